// The log window: the procedure runs once the window is shown, writes status
// lines, bars and log lines, and the window clears its status and closes by
// itself or stays; a procedure that raises leaves it open with what it wrote.
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>
#include <gtest/gtest.h>

#include "masks/widgets/logform.h"
#include "platform/dialogs.h"
#include "platform/errors.h"

namespace {

class LogFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qrv::DialogService::instance().setMode(qrv::DialogMode::Scripted);
        qrv::DialogService::instance().reset();
    }
    void TearDown() override
    {
        EXPECT_EQ(qrv::DialogService::instance().pendingExpectations(), 0);
        EXPECT_TRUE(qrv::DialogService::instance().unexpected().empty());
    }
    // Closes the window left open once its procedure has ended (`finita`),
    // keeping what it shows then.
    void chiudiDopo(const bool& finita, QString& log, QString& label1, bool& barra)
    {
        auto* t = new QTimer;
        t->setInterval(0);
        QObject::connect(t, &QTimer::timeout, [t, &finita, &log, &label1, &barra] {
            TLogForm* f = LogFormCorrente();
            if (!f || !finita)
                return;
            log = f->RichEdit1->toPlainText();
            label1 = f->Label1->text();
            barra = !f->ProgressBar1->isHidden();
            t->stop();
            t->deleteLater();
            f->reject();
        });
        t->start();
    }
};

} // namespace

TEST_F(LogFormTest, ProcedureWritesAndTheStatusIsClearedAfter)
{
    bool visibileDurante = false;
    int valore = -1;
    bool nascosta = false;
    bool chiamata = false;
    CreateLogForm(
        [&](TLogForm* f) {
            chiamata = f->isVisible();
            f->StatusLabel1(QStringLiteral("Elaborazione"));
            f->StatusMeter1(40);
            visibileDurante = !f->ProgressBar1->isHidden();
            valore = f->ProgressBar1->value();
            f->StatusMeter1(0);
            nascosta = f->ProgressBar1->isHidden();
            f->StatusMeter2(70);
            f->AddText(QStringLiteral("riga uno"));
            f->AddText(QStringLiteral("riga due"));
        },
        true);  // closes by itself
    EXPECT_TRUE(chiamata) << "the procedure ran before the window was on screen";
    EXPECT_TRUE(visibileDurante);
    EXPECT_EQ(valore, 40);
    EXPECT_TRUE(nascosta);
    EXPECT_EQ(LogFormCorrente(), nullptr);

    // Without AutoClose it stays: the log keeps its lines, the status is empty.
    QString log, label1;
    bool barra = true;
    bool finita = false;
    chiudiDopo(finita, log, label1, barra);
    CreateLogForm(
        [&finita](TLogForm* f) {
            f->StatusLabel1(QStringLiteral("Elaborazione"));
            f->StatusMeter1(50);
            f->AddText(QStringLiteral("fatto"));
            finita = true;
        },
        false);
    EXPECT_EQ(log, "fatto");
    EXPECT_TRUE(label1.isEmpty());
    EXPECT_FALSE(barra);
}

TEST_F(LogFormTest, AProcedureThatRaisesLeavesTheWindowOpenWithItsLines)
{
    QString log, label1;
    bool barra = false;
    bool finita = false;
    chiudiDopo(finita, log, label1, barra);
    qrv::DialogService::instance().expect(QStringLiteral("LogFormCallBack"));
    CreateLogForm(
        [&finita](TLogForm* f) {
            f->StatusLabel1(QStringLiteral("Tabella 3 di 9"));
            f->StatusMeter1(30);
            f->AddText(QStringLiteral("prima del guasto"));
            finita = true;
            throw qrv::EEccezione(QStringLiteral("guasto"));
        },
        true);  // AutoClose is skipped after a failure
    EXPECT_EQ(log, "prima del guasto");
    EXPECT_EQ(label1, "Tabella 3 di 9");
    EXPECT_TRUE(barra);

    // No procedure with AutoClose: an empty window that closes at once.
    CreateLogForm(nullptr, true);
    EXPECT_EQ(LogFormCorrente(), nullptr);
}
