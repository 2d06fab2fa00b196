// The join of filing files from the menu: the join dialog gives the two
// files and the result, and the join runs inside the shared wait window.
#include <gtest/gtest.h>

#include "product/telematico/unionefile.h"
#include "framework/globals.h"
#include "framework/services.h"
#include "framework/waitform.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

QByteArray R(char Tipo, const char* Cf = "")
{
    QByteArray r(1900, ' ');
    r[0] = Tipo;
    r.replace(1, int(qstrlen(Cf)), Cf);
    if (Tipo != 'A' && Tipo != 'Z')
        r.replace(17, 8, "00000001");
    r.replace(1897, 3, "A\r\n");
    return r;
}

void Scrivi(const QString& Nome, const QByteArrayList& Record)
{
    QFile f(Nome);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Record.join());
}

// The record types of a file, in order.
QByteArray Tipi(const QString& Nome)
{
    QFile f(Nome);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    QByteArray t;
    for (qsizetype i = 0; i + 1900 <= b.size(); i += 1900)
        t += b[i];
    return t;
}

// Drives the join dialog once it is up.
void SulDialogo(const std::function<void(TaduniscifilesForm&)>& Script)
{
    QTimer::singleShot(0, [Script] {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        auto* f = qobject_cast<TaduniscifilesForm*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        Script(*f);
        if (f->isVisible())
            f->reject();
    });
}

class UnioneFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString uno, due, out;

    void SetUp() override
    {
        PrgConf.AppInfo.Titolo = QStringLiteral("Redditi SC 2025");
        PrgConf.Dirs.Telematici = dir.path() + QStringLiteral("/");
        uno = dir.filePath("uno");
        due = dir.filePath("due");
        out = dir.filePath("unito");
        Scrivi(uno, {R('A'), R('B', "11"), R('Z')});
        Scrivi(due, {R('A'), R('C', "11"), R('Z')});
    }
    void TearDown() override
    {
        qrv::services().CreaWaitForm = nullptr;
        PrgConf.Dirs.Telematici.clear();
    }
};

} // namespace

TEST_F(UnioneFile, TheDialogGivesThreeNamesOnlyWhenConfirmed)
{
    qrv::DialogAnswer scelta = qrv::DialogService::okAnswer();
    scelta.value = uno;
    qrv::DialogService::instance().expect("Selezione file", scelta);
    SulDialogo([&](TaduniscifilesForm& f) {
        EXPECT_EQ(f.windowTitle(), "Redditi SC 2025");
        for (QLineEdit* e : {f.Edit1, f.Edit2, f.Edit3})
            EXPECT_EQ(e->text(), PrgConf.Dirs.Telematici);
        // Ok only with all three names.
        EXPECT_TRUE(f.ButtonOk->isEnabled());
        f.Edit2->clear();
        EXPECT_FALSE(f.ButtonOk->isEnabled());
        f.Edit2->setText(due);
        EXPECT_TRUE(f.ButtonOk->isEnabled());
        f.Sfoglia1->click();  // the file chooser's pick fills the first edit
        EXPECT_EQ(f.Edit1->text(), uno);
        f.Edit3->setText(out);
        f.ButtonOk->click();
    });
    QString a = "x", b = "x", c = "x";
    ScegliFileDaUnire(a, b, c);
    EXPECT_EQ(QStringList({a, b, c}), QStringList({uno, due, out}));

    // Cancelled after choosing: three empty names.
    SulDialogo([&](TaduniscifilesForm& f) {
        f.Edit1->setText(uno);
        f.Edit2->setText(due);
        f.Edit3->setText(out);
        f.ButtonAnnulla->click();
    });
    ScegliFileDaUnire(a, b, c);
    EXPECT_EQ(QStringList({a, b, c}), QStringList({"", "", ""}));
}

TEST_F(UnioneFile, TheMenuCommandJoinsInsideTheWaitWindow)
{
    // The window, as the join sees it: opened before the result exists and
    // closed once it is written.
    struct Finestra : TWaitForm {
        std::function<void()> chiusa;
        ~Finestra() override { chiusa(); }
    };
    QStringList visto;
    qrv::services().CreaWaitForm = [&]() -> TWaitForm* {
        visto << QStringLiteral("aperta, risultato %1").arg(QFile::exists(out));
        auto* f = new Finestra;
        f->chiusa = [&visto, f, this] {
            visto << QStringLiteral("%1, risultato %2").arg(f->Titolo).arg(QFile::exists(out));
        };
        return f;
    };
    SulDialogo([&](TaduniscifilesForm& f) {
        f.Edit1->setText(uno);
        f.Edit2->setText(due);
        f.Edit3->setText(out);
        f.ButtonOk->click();
    });
    UnisciFileTelematici();
    EXPECT_EQ(Tipi(out), "ABCZ");
    EXPECT_EQ(visto, QStringList({"aperta, risultato 0", "Attenzione, risultato 1"}));

    // A failing join closes the window too; a cancelled dialog opens none.
    visto.clear();
    qrv::DialogService::instance().expect("Manca il file: manca");
    SulDialogo([&](TaduniscifilesForm& f) {
        f.Edit1->setText(dir.filePath("manca"));
        f.Edit2->setText(due);
        f.Edit3->setText(dir.filePath("altro"));
        f.ButtonOk->click();
    });
    UnisciFileTelematici();
    EXPECT_EQ(visto.size(), 2);
    EXPECT_FALSE(QFile::exists(dir.filePath("altro")));

    // A result left at the filing folder names no file: said, and nothing joined.
    visto.clear();
    qrv::DialogService::instance().expect("Indicare il nome del file risultato");
    SulDialogo([&](TaduniscifilesForm& f) {
        f.Edit1->setText(uno);
        f.Edit2->setText(due);
        f.ButtonOk->click();
    });
    UnisciFileTelematici();
    EXPECT_TRUE(visto.isEmpty());

    SulDialogo([](TaduniscifilesForm& f) { f.ButtonAnnulla->click(); });
    UnisciFileTelematici();
    EXPECT_TRUE(visto.isEmpty());
    EXPECT_EQ(qrv::DialogService::instance().pendingExpectations(), 0);
}
