// The shared dialogs and window helpers.
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "framework/finestre.h"
#include "framework/mainform.h"
#include "framework/globals.h"
#include "platform/dialogs.h"

namespace {

// Answers are queued on this shared instance before the call that opens the dialog, so that the
// call finds its reply waiting and no user is needed.
qrv::DialogService& dialoghi()
{
    return qrv::DialogService::instance();
}

// The defaults describe an answer with no text and no list entry: a null string and index -1. A
// result of 0 stands for a dialog left without pressing a button.
qrv::DialogAnswer risposta(int risultato, const QString& valore = QString(), int indice = -1)
{
    qrv::DialogAnswer a;
    a.result = risultato;
    a.value = valore;
    a.index = indice;
    return a;
}

// The input question: the pressed button's result and the typed text; no
// button pressed leaves the text as it was; a list gives the chosen entry.
TEST(Finestre, InputQuestion)
{
    // One variable runs through the three calls, so each check also depends on the one before:
    // "prima" becomes "42", stays "42", then becomes "B".
    QString valore = QStringLiteral("prima");
    dialoghi().expect(QStringLiteral("Inserire codice"), risposta(mrOk, QStringLiteral("42")));
    EXPECT_EQ(ViewInputMessaggio(QStringLiteral("Inserire codice"), QString(), valore, {}, mtInformation, {mbOK, mbCancel}, mbOK),
              mrOk);
    EXPECT_EQ(valore, "42");
    // The answer carries "x" on purpose: the text must be dropped because the result is 0, not
    // because nothing was typed.
    dialoghi().expect(QStringLiteral("Inserire codice"), risposta(0, QStringLiteral("x")));
    EXPECT_EQ(ViewInputMessaggio(QStringLiteral("Inserire codice"), QString(), valore, {}, mtInformation, {mbOK, mbCancel}, mbOK),
              0);
    EXPECT_EQ(valore, "42");
    // The answer has no text, only index 1. Counted from zero in {"A", "B"}, that is "B".
    dialoghi().expect(QStringLiteral("Scegliere"), risposta(mrYes, QString(), 1));
    EXPECT_EQ(ViewInputMessaggio(QStringLiteral("Scegliere"), QString(), valore, {"A", "B"}, mtConfirmation, {mbYes, mbNo}, mbNo,
                                 {QStringLiteral("Scegli")}),
              mrYes);
    EXPECT_EQ(valore, "B");
}

// A chosen folder comes back with its trailing "/" only when it exists; a
// chosen file only when it exists.
TEST(Finestre, FolderAndFileChoices)
{
    QTemporaryDir dir;
    const QString cartella = dir.path() + QStringLiteral("/dati");
    ASSERT_TRUE(QDir().mkpath(cartella));
    QFile f(cartella + QStringLiteral("/a.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    dialoghi().expect(QStringLiteral("Cartella"), risposta(mrOk, cartella));
    EXPECT_EQ(GetSelDirectory(dir.path(), QStringLiteral("Cartella")), cartella + "/");
    // This folder was never created, so even an answer of mrOk must give an empty string.
    dialoghi().expect(QStringLiteral("Cartella"), risposta(mrOk, cartella + QStringLiteral("/sparita")));
    EXPECT_EQ(GetSelDirectory(dir.path(), QStringLiteral("Cartella")), QString());
    dialoghi().expect(QStringLiteral("File"), risposta(mrOk, cartella + QStringLiteral("/a.txt")));
    EXPECT_EQ(GetSelFileFilter(QStringLiteral("Testi|*.txt"), QStringLiteral("File"), cartella), cartella + "/a.txt");
    // The path exists but is a folder, which does not count as a file.
    dialoghi().expect(QStringLiteral("File"), risposta(mrOk, cartella));
    EXPECT_EQ(GetSelFile(QStringLiteral("File")), QString());
    // Cancelling gives the same empty string as a missing file, so a caller cannot tell the two
    // apart from the return value.
    dialoghi().expect(QStringLiteral("File"), risposta(mrCancel));
    EXPECT_EQ(GetSelFile(QStringLiteral("File")), QString());
}

// Each line of the text is one option with its choices, and the asterisk marks the current one.
// Two-sided printing counts as available when the Duplex line offers something besides None, and
// as active when the asterisk is on such a choice.
TEST(Finestre, TwoSidedPrintingOptions)
{
    struct Caso {
        const char* opzioni;
        bool disponibile, attivo;
    };
    const Caso casi[] = {
        {"PageSize/Media Size: *A4 Letter\nDuplex/2-Sided Printing: *None DuplexNoTumble DuplexTumble\n", true, false},
        {"Duplex/2-Sided Printing: None *DuplexNoTumble DuplexTumble\n", true, true},
        {"Duplex/2-Sided Printing: *None\n", false, false},
        {"PageSize/Media Size: *A4\n", false, false},
    };
    for (const Caso& c : casi) {
        // Both flags start as true, so a case that expects false passes only if the function
        // really writes them.
        bool d = true, a = true;
        LeggiOpzioniFronteRetro(QString::fromUtf8(c.opzioni), d, a);
        EXPECT_EQ(d, c.disponibile) << c.opzioni;
        EXPECT_EQ(a, c.attivo) << c.opzioni;
    }
}

// The export writes the captions and the chosen rows, and replaces a file of
// the same name without asking.
TEST(Finestre, ExportOfAList)
{
    QStandardItemModel m(3, 2);
    m.setHorizontalHeaderLabels({QStringLiteral("Codice"), QStringLiteral("Importo")});
    for (int r = 0; r < 3; ++r) {
        // The angle brackets make the export escape the text, since a raw "<" would break the XML.
        m.setData(m.index(r, 0), QStringLiteral("C<%1>").arg(r));
        m.setData(m.index(r, 1), 10.5 * r);
    }
    QTemporaryDir dir;
    PrgConf.Dirs.Documenti = dir.path();
    const QString nome = dir.filePath(QStringLiteral("lista.xls"));
    // The file exists beforehand with known content, so that a leftover "vecchio" would show that
    // it was not replaced.
    QFile vecchio(nome);
    ASSERT_TRUE(vecchio.open(QIODevice::WriteOnly));
    vecchio.write("vecchio");
    vecchio.close();
    // The export asks for the file name first and then whether to open the result; the No keeps
    // the test from opening it.
    dialoghi().expect(QStringLiteral("Nome file XLS"), risposta(mrOk, nome));
    dialoghi().expectButton(QStringLiteral("Vuoi aprire il file: ") + nome, mrNo);
    // The list holds row numbers from zero: rows 0 and 2 are written and row 1 must be missing.
    EsprtaInXLS(&m, QString(), false, {0, 2});
    QFile f(nome);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString testo = QString::fromUtf8(f.readAll());
    EXPECT_FALSE(testo.contains("vecchio"));
    EXPECT_TRUE(testo.contains("<Data ss:Type=\"String\">Codice</Data>")) << testo.toStdString();
    EXPECT_TRUE(testo.contains("C&lt;0&gt;"));
    EXPECT_FALSE(testo.contains("C&lt;1&gt;"));
    // Row 2 holds 10.5 * 2 = 21, and it must be written as a number cell, not as text.
    EXPECT_TRUE(testo.contains("<Data ss:Type=\"Number\">21</Data>"));
}

// A search that finds nothing gives a null pointer, an invalid date or false. The character height
// depends on the system, so it is only required not to be zero.
TEST(Finestre, SmallHelpers)
{
    EXPECT_EQ(TrovaFinestra(QStringLiteral("Nessuna finestra con questo titolo"), 3), nullptr);
    EXPECT_FALSE(GetDataFile(QStringLiteral("/non/esiste")).isValid());
    EXPECT_EQ(TrovaForm(QStringLiteral("nessuna")), nullptr);
    EXPECT_FALSE(EsisteForm(nullptr));
    EXPECT_NE(GetAltezzaCarattereSistema(), 0);
}

} // namespace

// A window made over the main window takes its place inside it before it is
// shown: the main window's width less 60 from the left edge at 30, and the
// height below the ribbon.
TEST(Finestre, AWindowIsPlacedInsideTheMainWindowWhileItIsMade)
{
    TMainForm principale;
    principale.resize(1000, 700);
    // The global pointer is put back before the checks, because principale is destroyed at the end
    // of the test and MainForm would be left pointing at it.
    TMainForm* prima = MainForm;
    MainForm = &principale;
    // Declared after its parent, the dialog is destroyed first. In the opposite order the parent
    // would delete a child that lives on the stack.
    QDialog finestra(&principale);
    finestra.resize(200, 150);
    DimensionaForm(&finestra, true, true);
    MainForm = prima;
    EXPECT_FALSE(finestra.isVisible());
    // The width comes from the central widget when there is one. Starting at 30 and being 60
    // narrower leaves 30 on each side: a width of 1000 gives 940.
    const int larghezza = principale.centralWidget() ? principale.centralWidget()->width() : principale.width();
    EXPECT_EQ(finestra.geometry().left(), 30);
    EXPECT_EQ(finestra.geometry().width(), larghezza - 60);
    // The exact height depends on the ribbon, so the test only asks that it grew from the initial
    // 150.
    EXPECT_GT(finestra.geometry().height(), 150);
}
