#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <QFile>

#include "platform/dialogs.h"

using namespace qrv;

TEST(DialogService, ScriptedAnswersByTextAndRecordsUnexpected)
{
    auto& d = DialogService::instance();
    d.expectButton("Salvare", 6);
    DialogRequest q;
    q.kind = DialogKind::Question;
    q.text = "Salvare le modifiche?";
    q.buttons = {{"&Si", 6}, {"&No", 7}};
    q.defaultResult = 7;
    EXPECT_EQ(d.show(q).result, 6);
    EXPECT_EQ(d.pendingExpectations(), 0);

    // Not expected: answered with its default and recorded; the guard of the
    // test main would fail the test, so clear it here.
    EXPECT_EQ(d.show(q).result, 7);
    ASSERT_EQ(d.unexpected().size(), 1u);
    d.reset();
    d.setMode(DialogMode::Scripted);
}

TEST(DialogService, NonInteractiveTakesDefaultAndLogs)
{
    QTemporaryDir dir;
    const QString log = dir.filePath("dialogs.log");
    qputenv("QRV_DIALOG_LOG", log.toUtf8());
    auto& d = DialogService::instance();
    d.setMode(DialogMode::NonInteractive);
    DialogRequest q;
    q.kind = DialogKind::Question;
    q.caption = "QRV";
    q.text = "Continuare?\r\nSeconda riga";
    q.buttons = {{"&Si", 6}, {"&No", 7}};
    q.defaultResult = 6;
    EXPECT_EQ(d.show(q).result, 6);
    qunsetenv("QRV_DIALOG_LOG");
    d.setMode(DialogMode::Scripted);

    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString line = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(line.startsWith("kind=question\tcaption=QRV"));
    EXPECT_TRUE(line.contains("text=Continuare?\\nSeconda riga"));
    EXPECT_TRUE(line.contains("buttons=&Si=6,&No=7\tanswer=6"));
    EXPECT_TRUE(line.endsWith("mode=batch\n"));
}
