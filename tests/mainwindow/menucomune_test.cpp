// The common menu's commands that open the program's folders.
#include <gtest/gtest.h>

#include "framework/globals.h"
#include "mainwindow/menucomune.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

namespace {

// The desktop's opener, replaced for the test by one that accepts everything.
struct Apertura {
    Apertura() { qputenv("QRV_OPENER", "/bin/true"); }
    ~Apertura() { qunsetenv("QRV_OPENER"); }
};

} // namespace

// A folder the program has not made yet (no filing file, no document so far)
// opens empty; one that cannot be made is named with the system's reason.
TEST(MenuComune, FoldersOpenEvenBeforeTheirFirstFileOrSayWhyNot)
{
    QTemporaryDir dir;
    const Apertura apertura;
    QFile intralcio(dir.filePath("intralcio"));
    ASSERT_TRUE(intralcio.open(QIODevice::WriteOnly));
    intralcio.close();
    auto& d = PrgConf.Dirs;
    const auto vecchie = d;
    struct Caso {
        int comando;
        QString* cartella;
    };
    for (const Caso& c : {Caso{9706, &d.Telematici}, Caso{9707, &d.TelematiciTemp}, Caso{19907, &d.Documenti}}) {
        SCOPED_TRACE(c.comando);
        *c.cartella = dir.filePath(QStringLiteral("nuova %1/").arg(c.comando));
        EseguiComandoMenuComune(c.comando);
        EXPECT_TRUE(QDir(*c.cartella).exists());

        *c.cartella = dir.filePath("intralcio/cartella/");
        auto& dialoghi = qrv::DialogService::instance();
        dialoghi.expect("Impossibile creare la cartella " + *c.cartella);
        EseguiComandoMenuComune(c.comando);
        EXPECT_EQ(dialoghi.pendingExpectations(), 0);
        EXPECT_TRUE(dialoghi.shown().back().text.endsWith("Motivo: " + QString::fromLocal8Bit(std::strerror(ENOTDIR))))
            << dialoghi.shown().back().text.toStdString();
    }
    d = vecchie;
}

// The Agency's desktop software is opened from its ribbon item, which asks
// where it is installed; without an answer it says so instead of opening nothing.
TEST(MenuComune, DesktopSoftwareWithoutItsProgram)
{
    auto& d = qrv::DialogService::instance();
    const QString vecchia = PrgConf.Impostazioni.SuDisco.PathDesktopTelematico;
    PrgConf.Impostazioni.SuDisco.PathDesktopTelematico.clear();
    d.expectButton(QStringLiteral("Selezionare il percorso di installazione"), 0);
    d.expect(QStringLiteral("Programma non installato"));
    EseguiComandoMenuComune(9745);
    EXPECT_EQ(d.pendingExpectations(), 0);
    PrgConf.Impostazioni.SuDisco.PathDesktopTelematico = vecchia;
}
