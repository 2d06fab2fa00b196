// The other product line's side of the porting: the tool's files and command
// lines, the reading of its result file, and the steps that need Windows,
// which answer plainly that they cannot run here.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "framework/globals.h"
#include "mainwindow/strumentoporting.h"
#include "platform/dialogs.h"

namespace {

// Runs the porting routines against a throwaway application folder and checks their return values,
// the texts they build and the dialogs they raise. The fixture points the global PrgConf.Dirs at a
// temporary tree for each test and puts the old paths back afterwards, so the routines under test
// find their files without being given a folder. A test announces each dialog before the call that
// raises it, and the teardown fails if one is still pending. Files written into the tree decide
// which branch a routine takes: absent, empty or filled.
class StrumentoPorting : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The assertion comes first because the paths below are built on dir_.
        ASSERT_TRUE(dir_.isValid());
        app_ = PrgConf.Dirs.App;
        porting_ = PrgConf.Dirs.Porting;
        // Both paths end in a slash because file names are appended to them by plain
        // concatenation.
        PrgConf.Dirs.App = dir_.path() + QStringLiteral("/app/");
        PrgConf.Dirs.Porting = dir_.path() + QStringLiteral("/app/Porting/");
        QDir().mkpath(PrgConf.Dirs.Porting);
    }
    void TearDown() override
    {
        // Catches a dialog that was announced but never raised, which the return values alone
        // would not show.
        EXPECT_EQ(dialoghi().pendingExpectations(), 0) << "an expected dialog was not shown";
        PrgConf.Dirs.App = app_;
        PrgConf.Dirs.Porting = porting_;
    }
    static qrv::DialogService& dialoghi() { return qrv::DialogService::instance(); }
    QString scrivi(const QString& nome, const QByteArray& testo)
    {
        // The caller gets the full path, ready to hand to the reading routines.
        const QString f = PrgConf.Dirs.Porting + nome;
        QFile file(f);
        // WriteOnly truncates, so a name used again holds only the new text; without the Text flag
        // the CR LF pairs reach the disk as given. The file closes when the function returns,
        // before the caller reads it.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(testo);
        return f;
    }
    QTemporaryDir dir_;
    QString app_, porting_;
};

// Only a first line "0" is a failure; an empty report is no success, since
// the tool that leaves it never said how its import went.
TEST_F(StrumentoPorting, IlFileDiRisultatoDiceLEsito)
{
    // The first line alone decides: "\r\n1\r\n" counts as empty although a 1 follows, and a first
    // line such as "OK" is a success because it is neither blank nor "0".
    const struct {
        const char* Testo;
        TEsitoStrumentoSV Esito;
    } casi[] = {
        {"0\r\n", TEsitoStrumentoSV::Fallito},   {"0", TEsitoStrumentoSV::Fallito},
        {"1\r\nX:\\\r\n", TEsitoStrumentoSV::Riuscito}, {"OK", TEsitoStrumentoSV::Riuscito},
        {"", TEsitoStrumentoSV::Vuoto},          {"\r\n1\r\n", TEsitoStrumentoSV::Vuoto},
        {"  \n", TEsitoStrumentoSV::Vuoto},
    };
    for (const auto& c : casi)
        EXPECT_EQ(LeggiEsitoStrumentoSV(scrivi(QStringLiteral("out.txt"), c.Testo)), c.Esito) << c.Testo;
    // A file that does not exist has its own outcome, distinct from one that exists but is empty.
    EXPECT_EQ(LeggiEsitoStrumentoSV(PrgConf.Dirs.Porting + QStringLiteral("nessuno.txt")), TEsitoStrumentoSV::Mancante);
    // The drive is the second line of the report; with only "1" in the file the answer is an empty
    // string.
    EXPECT_EQ(LeggiDriveStrumentoSV(scrivi(QStringLiteral("drive.txt"), "1\r\nX:\\\r\n")), QStringLiteral("X:\\"));
    EXPECT_EQ(LeggiDriveStrumentoSV(scrivi(QStringLiteral("drive.txt"), "1\r\n")), QString());

    // The two failures carry different texts: an empty report means the outcome was not told,
    // while an absent one is taken as a process that did not start.
    const QString vuoto = scrivi(QStringLiteral("Out_ImportAnagrafica_x.txt"), "");
    dialoghi().expect(QStringLiteral("Esito dell'importazione anagrafica non riportato dal programma di porting"));
    EXPECT_FALSE(ConcludiImportazioneSV(QStringLiteral("anagrafica"), vuoto, QString()));
    dialoghi().expect(QStringLiteral("Impossibile avviare il processo di importazione immobili"));
    EXPECT_FALSE(ConcludiImportazioneSV(QStringLiteral("immobili"), PrgConf.Dirs.Porting + QStringLiteral("no.txt"), QString()));
}

// The command lines keep their literal pieces, double blanks included, and
// point the tool at the porting folder and at its own two files.
TEST_F(StrumentoPorting, LeRigheDiComando)
{
    const QString p = PrgConf.Dirs.Porting;
    const QString out = FileRisultatoStrumentoSV(TOperazioneStrumentoSV::Anagrafica, QStringLiteral("20251215101010123"));
    const QString log = FileLogStrumentoSV(TOperazioneStrumentoSV::Anagrafica, QStringLiteral("20251215101010123"));
    EXPECT_EQ(out, p + QStringLiteral("Out_ImportAnagrafica_20251215101010123.txt"));
    EXPECT_EQ(log, p + QStringLiteral("Log_ImportAnagrafica_20251215101010123.txt"));
    // The drive query has no log file, so its name is empty, and the command line below carries no
    // log switch.
    EXPECT_EQ(FileLogStrumentoSV(TOperazioneStrumentoSV::Drive, QStringLiteral("1")), QString());
    EXPECT_EQ(RigaComandoStrumentoSV(TOperazioneStrumentoSV::Drive, QStringLiteral("o.txt"), QString(), QString()),
              QStringLiteral("/RetDriveLMRProc /NomeFileOut=o.txt"));
    // Unlike the drive query, the import lines begin with a blank and have two blanks after the
    // operation switch.
    EXPECT_EQ(RigaComandoStrumentoSV(TOperazioneStrumentoSV::Anagrafica, QStringLiteral("o"), QStringLiteral("l"), QStringLiteral("X:\\")),
              QStringLiteral(" /ImportAnagrafica  /PathFileAna=") + p + QStringLiteral(" /NomeFileOut=o /NomeFileLog=l /DriveVandrel=X:\\"));
    // Number 2 selects RSC182025 in the porting folder, and the file type goes last.
    EXPECT_EQ(RigaComandoStrumentoSV(TOperazioneStrumentoSV::Telematico, QStringLiteral("o"), QStringLiteral("l"), QStringLiteral("X:\\"),
                                     FileTelematicoSV(2), QStringLiteral("IMPTEL760")),
              QStringLiteral(" /ImportTelematico  /NomeFileTelematico=") + p
                  + QStringLiteral("RSC182025 /NomeFileOut=o /NomeFileLog=l /DriveVandrel=X:\\ /TipoFileTelematico=IMPTEL760"));
    EXPECT_EQ(RigaComandoStrumentoSV(TOperazioneStrumentoSV::Immobili, QStringLiteral("o"), QStringLiteral("l"), QStringLiteral("X:\\")),
              QStringLiteral(" /ImportImmobili  /NomeFileImmobili=") + p + QStringLiteral(" /NomeFileOut=o /NomeFileLog=l /DriveVandrel=X:\\"));
}

// What needs Windows says so and gives false; a missing tool or sibling
// program is told as missing first, as on Windows.
TEST_F(StrumentoPorting, IPassiDiWindowsDiconoCheQuiNonSiEseguono)
{
    // Both start filled so that the check below proves the failed call clears them.
    QString drive = QStringLiteral("Z:\\"), unc = QStringLiteral("x");
    dialoghi().expect(QString::fromUtf8("Operazione non disponibile su questo sistema: assegnazione della lettera di unità univoca (richiede Windows)."));
    EXPECT_FALSE(MappaUnitaDiReteUnivocaSV(drive, unc));
    EXPECT_TRUE(drive.isEmpty() && unc.isEmpty());
    // An empty drive is refused with its own message, before the one about the system.
    dialoghi().expect(QStringLiteral("Drive di installazione non assegnato"));
    EXPECT_FALSE(InstallazioneSV(QString()));
    dialoghi().expect(QStringLiteral("Operazione non disponibile su questo sistema: installazione su X:\\"));
    EXPECT_FALSE(InstallazioneSV(QStringLiteral("X:\\")));

    // The tool: its library is looked for first, then the program.
    dialoghi().expect(QStringLiteral("File non trovato: ") + PrgConf.Dirs.App + QString::fromLatin1(kLibreriaStrumentoSV));
    EXPECT_EQ(GetDriveServerConfig(), QString());
    // Opening for writing creates an empty file, which is enough to get past the presence check;
    // the next call then stops at the program instead.
    QFile(PrgConf.Dirs.App + QString::fromLatin1(kLibreriaStrumentoSV)).open(QIODevice::WriteOnly);
    dialoghi().expect(QStringLiteral("File non trovato: ") + PrgConf.Dirs.App + QString::fromLatin1(kStrumentoSV));
    EXPECT_EQ(GetDriveServerConfig(), QString());
    QFile(PrgConf.Dirs.App + QString::fromLatin1(kStrumentoSV)).open(QIODevice::WriteOnly);
    dialoghi().expect(QStringLiteral("Operazione non disponibile su questo sistema: avvio di ZTrascoSV.exe (richiede Windows)."));
    EXPECT_EQ(GetDriveServerConfig(), QString());

    QStringList righe, note;
    // The first callback adds a row and returns its index, the second writes a note at that index.
    // Both lists grow together, so note[r] belongs to righe[r]; they are captured by reference and
    // must outlive lista.
    TListaPortingSV lista{[&](const QString& d) {
                              righe << d;
                              note << QString();
                              return int(righe.size()) - 1;
                          },
                          [&](int r, const QString& n) { note[r] = n; }};
    const QString qra = PrgConf.Dirs.App + QStringLiteral("qra_2018.exe");
    // With the program absent the call still returns true and raises no dialog; the reason is left
    // in the row's note.
    EXPECT_TRUE(GeneraTelematicoSV(qra, QString(), 0, lista, nullptr));
    QFile(qra).open(QIODevice::WriteOnly);
    dialoghi().expect(QStringLiteral("Impossibile avviare l'applicazione: ") + qra);
    EXPECT_FALSE(GeneraTelematicoSV(qra, QString(), 0, lista, nullptr));
    // This call fails without a dialog, and the three generation calls together leave just two
    // rows in the list checked below.
    EXPECT_FALSE(GeneraTelematicoSV(qra, QString(), 0, lista, [] { return true; }));
    // A filing file that is not there is noted and the chain goes on.
    EXPECT_TRUE(ImportaTelematicoDaDLL(QStringLiteral("X:\\"), 4, QStringLiteral("IMPTEL770"), lista));
    // The parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    EXPECT_EQ(righe, (QStringList{QStringLiteral("Generazione telematici: qra_2018"), QStringLiteral("Generazione telematici: qra_2018"),
                                  QStringLiteral("Importazione telematico: 770182025")}));
    EXPECT_EQ(note[0], QStringLiteral("Programma non installato"));
    EXPECT_TRUE(note[1].startsWith(QStringLiteral("Operazione non disponibile su questo sistema")));
    EXPECT_EQ(note[2], QStringLiteral("File telematico non trovato: ") + PrgConf.Dirs.Porting + QStringLiteral("770182025"));
    // With the file in place the same import no longer skips it: it tries to start the process,
    // raises the dialog and returns false.
    scrivi(QStringLiteral("770182025"), "A");
    dialoghi().expect(QStringLiteral("Impossibile avviare il processo di importazione telematico"));
    EXPECT_FALSE(ImportaTelematicoDaDLL(QStringLiteral("X:\\"), 4, QStringLiteral("IMPTEL770"), lista));
}

} // namespace
