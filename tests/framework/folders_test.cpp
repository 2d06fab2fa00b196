/*
 * Checks how the program works out its folders, command line and configuration file, all of which
 * end up in the global PrgConf. For the folders the order matters: the root parts are filled in,
 * ImpostaCartelleProgramma builds the paths from them, CreaCartelleProgramma makes them on disk,
 * and EliminaCartellaTemporanea removes the folder of the run. The command line and configuration
 * tests load PrgConf again and again, so they reset it before each load. Where a problem is
 * reported to the user, the expected message is queued in DialogService first and the text shown
 * is read back afterwards.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "framework/config.h"
#include "framework/folders.h"
#include "framework/services.h"
#include "framework/startupchecks.h"
#include "helpers.h"
#include "platform/errors.h"

using namespace qrv;

namespace {

// A program installation inside a temporary folder. Its path is kept in four parts that are joined
// in order: RootDrive, RootInst, RootBase and RootApp.
struct Installazione : StatoPulito {
    QTemporaryDir dir;
    Installazione()
    {
        auto& ai = PrgConf.AppInfo;
        ai.RootDrive = "/";
        // The first "/" is cut because RootDrive already supplies it: "/tmp/abc" becomes
        // "tmp/abc/".
        ai.RootInst = dir.path().mid(1) + "/";
        ai.RootBase = "Norvestrande/";
        ai.RootApp = "Fiscali";
        ai.Sigla = "QRV";
        ai.Titolo = "Società di Capitali - 2025";
        ai.UserName = "mario";
    }
    // RootApp has no final "/", while the folders built from it are expected to end with one.
    QString app() const { return dir.path() + "/Norvestrande/Fiscali/"; }
};

} // namespace

TEST(Cartelle, DerivedFromTheRootParts)
{
    Installazione i;
    ImpostaCartelleProgramma();
    const auto& d = PrgConf.Dirs;
    const QString app = i.app();
    // campo is a reference, so the table compares the fields of PrgConf themselves and not copies.
    struct C { const QString& campo; QString atteso; };
    const C casi[] = {
        {d.Base, i.dir.path() + "/Norvestrande/"},
        {d.App, app},
        {d.Documenti, app + "Documenti/Società di Capitali - 2025/"},
        {d.DocumentiImmobili, app + "Documenti/Immobili/2025/"},
        {d.Telematici, app + "Telematici/Società di Capitali - 2025/"},
        {d.TelematiciTemp, app + "Telematici/Società di Capitali - 2025/Telematici Non controllati/"},
        {d.Gerico, app + "Extra/Gerico/"},
        {d.Configs.AppConfig, app + "Configs/QRV/"},
        {d.Configs.UserConfig, app + "Configs/QRV/mario/"},
        {d.Documentale.EDoc.Ricevute, app + "Documentale/EDoc/Telematici/Ricevute/"},
        {d.DatiPredefinita, app + "Dati/"},
        {d.XBRL, i.dir.path() + "/Norvestrande/XBRL2025/"},
        {PrgConf.OldDirs.Trc, app + "Trc/"},
    };
    for (const C& c : casi)
        EXPECT_EQ(c.campo, c.atteso);
    // Only the beginning can be checked, because the name goes on after the process number with a
    // part this test does not know.
    EXPECT_TRUE(d.Temp.startsWith(QDir::tempPath() + "/QRV2025-mario-" + QString::number(QCoreApplication::applicationPid()) + "-"));
    EXPECT_EQ(GetFilePdfIstruzioni(0), "");
    // Not each number leads to a manual: 0 gives an empty string, 5 gives just the folder, 16 and
    // 20 give a complete file name.
    EXPECT_EQ(GetFilePdfIstruzioni(5), app + "PdfManuali/");
    EXPECT_EQ(GetFilePdfIstruzioni(16), app + "PdfManuali/Qrv-2025-istruzioni.pdf");
    EXPECT_EQ(GetFilePdfIstruzioni(20), app + "PdfManuali/Par-2025-impresa-istruzioni.pdf");
    EXPECT_EQ(GetFilePdfSecondario(3), "");

    // The names build on the folders worked out above, so this call comes after
    // ImpostaCartelleProgramma.
    ImpostaNomiFileConfigurazione();
    EXPECT_EQ(PrgConf.NomeFileLogEccezioni, app + "Configs/ErrorLog_QRV_2025.txt");
    // The settings of the year before are looked for as well: 2025 - 1 = 2024.
    EXPECT_EQ(PrgConf.Impostazioni.NomeFileSuDiscoAnnoPrecedente, app + "Configs/Impostazioni_2024.txt");
    EXPECT_EQ(PrgConf.UserOptions.FileName, app + "Configs/QRV/mario/mario-2025.txt");
    EXPECT_EQ(PrgConf.FileSemaforo.NomeFile, app + "semaforo.txt");
    // The registry path is written with backslashes, while the folders use "/".
    EXPECT_EQ(PrgConf.AppInfo.RootRegistry, "\\Software\\Norvestrande\\");
    EXPECT_TRUE(PrgConf.ShowSplashForm && PrgConf.ShowProgressMaskForm && PrgConf.CheckCFInStatoQuadri);
}

TEST(Cartelle, TemporaryFolderIsPrivatePerRunAndOrphansAreCleaned)
{
    Installazione i;
    ImpostaCartelleProgramma();
    // An orphan of a finished run of this user, and a folder of a live process;
    // named after this run, so that runs side by side do not share them.
    const QString run = QString::number(QCoreApplication::applicationPid());
    // The process number stands after the user name. 999999999 is higher than any process number
    // Linux gives out, so no such process can be running.
    const QString orfano = QDir::tempPath() + "/QRV2025-mario-999999999-" + run + "/";
    const QString vivo = QDir::tempPath() + "/QRV2025-mario-1-" + run + "/";  // pid 1 always runs
    QDir().mkpath(orfano + "sotto");
    QDir().mkpath(vivo);
    // Creating the folders also clears away the temporary folders of this user whose process no
    // longer runs. The number in the name decides, so the folder naming process 1 must stay.
    CreaCartelleProgramma();
    EXPECT_FALSE(QFileInfo::exists(orfano));
    EXPECT_TRUE(QFileInfo::exists(vivo));
    // The program rightly leaves this folder alone, so the test has to delete it.
    QDir(vivo).removeRecursively();

    const QString temp = PrgConf.Dirs.Temp;
    EXPECT_TRUE(QFileInfo(temp).isDir());
    // The result is 0 only if none of the three rights is set: others must be able neither to read
    // nor to write, and the group must not read.
    EXPECT_EQ(QFileInfo(temp).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    EXPECT_TRUE(IsCartellaTemporaneaPropria(temp));
    for (const char* c : {"Dati", "Configs/QRV/mario", "Porting", "ControlliTelematici", "ISA", "Extra/Gerico"})
        EXPECT_TRUE(QFileInfo(i.app() + c).isDir()) << c;

    // With a file inside, the folder goes away only if its content is deleted too; removing an
    // empty folder would prove less.
    QFile f(temp + "lavoro.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EliminaCartellaTemporanea();
    EXPECT_FALSE(QFileInfo::exists(temp));
}

TEST(Cartelle, ChosenFoldersFallBackToTheDefaults)
{
    Installazione i;
    ImpostaCartelleProgramma();
    CreaCartelleProgramma();
    const QString predefinita = PrgConf.Dirs.Telematici;

    // The current folder in another case: nothing changes.
    SetPathTelematici(predefinita.toUpper());
    // The comparison ignores case and the stored spelling wins, so the upper case form does not
    // end up in PrgConf.
    EXPECT_EQ(PrgConf.Dirs.Telematici, predefinita);

    // The path is given without a final "/" and stored with one. The subfolder for the files not
    // yet checked is created along with it.
    SetPathTelematici(i.dir.path() + "/Invii");
    EXPECT_EQ(PrgConf.Dirs.Telematici, i.dir.path() + "/Invii/");
    EXPECT_TRUE(QFileInfo(i.dir.path() + "/Invii/Telematici Non controllati").isDir());

    // A folder that cannot be created: the default comes back and the user is told.
    QFile blocco(i.dir.path() + "/file");
    // A plain file stands where a folder would be needed, so nothing can be created below it.
    // Unlike missing write permission, this also stops a user with full rights.
    ASSERT_TRUE(blocco.open(QIODevice::WriteOnly));
    blocco.close();
    ApplicazioneInizializzata = true;
    DialogService::instance().expect("Impossibile creare la directory telematici");
    SetPathTelematici(i.dir.path() + "/file/Invii");
    EXPECT_EQ(PrgConf.Dirs.Telematici, predefinita);
    // The message has eight lines. The count is asserted before they are read by index, because
    // reading past the end of the list is an error.
    const QStringList righe = ultimoDialogo().text.split("\r\n");
    ASSERT_EQ(righe.size(), 8);
    // The message names the folder that was tried, already with its final "/", and its last line
    // gives the default that takes its place.
    EXPECT_EQ(righe[1], "Percorso: " + i.dir.path() + "/file/Invii/");
    EXPECT_EQ(righe[4], "Strumenti-Impostazioni-Modifica-\"Applicazione utente\"");
    EXPECT_EQ(righe[6], "Attenzione il percorso telematici attuale verrà sostituito con quello predefinito");
    EXPECT_EQ(righe[7], predefinita);

    // The chosen folder is not used directly for the buildings: "Documenti/Immobili/" and the year
    // are added below it.
    SetPathDocumenti(i.dir.path() + "/Doc");
    EXPECT_EQ(PrgConf.Dirs.DocumentiImmobili, i.dir.path() + "/Doc/Documenti/Immobili/2025/");
    // An empty path means going back to the default folder.
    SetPathDocumenti("");
    EXPECT_EQ(PrgConf.Dirs.Documenti, i.app() + "Documenti/Società di Capitali - 2025/");
    // The documents' second folder comes back under the program's folder.
    DialogService::instance().expect("Impossibile creare la directory documenti");
    // This uses the same blocking file as above. The path for the buildings must also leave the
    // failed folder and return below the program's own.
    SetPathDocumenti(i.dir.path() + "/file/Doc");
    EXPECT_EQ(PrgConf.Dirs.DocumentiImmobili, i.app() + "Documenti/Immobili/2025/");
    // value(3) gives an empty string if the message is shorter, so a wrong text fails the check
    // without reading outside the list.
    EXPECT_EQ(ultimoDialogo().text.split("\r\n").value(3), "Verificare il percorso documenti alla voce di menu");
    EliminaCartellaTemporanea();
}

TEST(LineaComando, SwitchesAndTheirRules)
{
    StatoPulito stato;
    struct C {
        QStringList args;
        QString cf;
        bool barraCF;
        int quadro;
        bool expo;
        bool pdf;
        std::uint32_t handle;
    };
    // The order of the switches counts: /QUADRO=12 after /CF=X gives 12, but before it gives 0.
    // Numbers that cannot be read also give 0. /CF turns the code into capitals and sets barraCF,
    // while /PI fills the same field without setting it. /EXPOSV accepts TRUE in either case but
    // not 1.
    const C casi[] = {
        {{"/cf=abc"}, "ABC", true, 0, false, false, 0},
        {{"/QUADRO=12", "/CF=X"}, "X", true, 0, false, false, 0},
        {{"/CF=X", "/QUADRO=12"}, "X", true, 12, false, false, 0},
        {{"/CF=X", "/QUADRO=dodici"}, "X", true, 0, false, false, 0},
        {{"/PI=01234567890"}, "01234567890", false, 0, false, false, 0},
        {{"/EXPOSV=TRUE"}, "", false, 0, true, false, 0},
        {{"/exposv=true"}, "", false, 0, true, false, 0},
        {{"/EXPOSV=1"}, "", false, 0, false, false, 0},
        {{"/SHOWBOXPDF", "/RUNHANDLE=4711", "altro"}, "", false, 0, false, true, 4711},
        {{"/RUNHANDLE=finestra"}, "", false, 0, false, false, 0},
    };
    for (const C& c : casi) {
        // Without the reset the values of one case would stay for the next: the "X" left by /CF
        // would still be there in the /EXPOSV cases, which expect an empty text.
        AzzeraPrgConf();
        LeggiLineaComando(c.args);
        const auto& cl = PrgConf.CommandLine;
        EXPECT_EQ(PrgConf.SelDich.EditTextValue, c.cf) << c.args.join(' ').toStdString();
        EXPECT_EQ(cl.StartConBarraCF, c.barraCF) << c.args.join(' ').toStdString();
        EXPECT_EQ(cl.ApriQuadro, c.quadro) << c.args.join(' ').toStdString();
        EXPECT_EQ(cl.ExpoSV, c.expo) << c.args.join(' ').toStdString();
        // This function is given the arguments directly, and its answer must agree with the flag
        // that LeggiLineaComando stores.
        EXPECT_EQ(RichiestoExportBatch(c.args), c.expo) << c.args.join(' ').toStdString();
        EXPECT_EQ(cl.ShowBoxPDF, c.pdf);
        EXPECT_EQ(cl.RunHandle, c.handle);
    }
}

TEST(Configurazione, FileBesideTheProgram)
{
    StatoPulito stato;
    QTemporaryDir dir;
    const QString cfg = dir.filePath("qrv.cfg");
    // The environment decides which file is read and where the program is installed. It is shared
    // by the whole process, so both variables are removed again before the test ends.
    qputenv("QRV_CFG", cfg.toUtf8());
    qputenv("QRV_ROOT", (dir.path() + "/Studio/Fiscali").toUtf8());
    auto& c = PrgConf;
    // Loading overwrites the defaults, so each scenario puts them back first. Otherwise an address
    // emptied by one file would still be empty for the next.
    auto preparaDefault = [&c] {
        AzzeraPrgConf();
        c.AppInfo.RootBase = "Norvestrande/";
        c.AppInfo.RootApp = "Fiscali";
        c.Web.UrlNews = "https://news";
        c.UpgradeInfo.UrlFileIni = "https://set";
    };
    // No file: nothing changes.
    preparaDefault();
    CaricaConfigurazione();
    // The path is recorded even though the file does not exist yet.
    EXPECT_EQ(c.NomeFileEsterni, cfg);
    EXPECT_EQ(c.Web.UrlNews, "https://news");
    EXPECT_FALSE(c.UpgradeInfo.Disabled);

    QFile f(cfg);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file gives BaseDir with a final backslash, which must arrive as "Studio/". It leaves out
    // RootApp and the addresses, to show what happens to values that are not given.
    f.write("[App]\r\nBaseDir=Studio\\\r\n[Copyright]\r\nAzienda=Studio Rossi S.r.l.\r\nCitta=Padova\r\n");
    f.close();
    preparaDefault();
    CaricaConfigurazione();
    EXPECT_EQ(c.AppInfo.RootBase, "Studio/");
    // RootApp is not in the file and keeps its default, unlike the addresses checked below.
    EXPECT_EQ(c.AppInfo.RootApp, "Fiscali");
    EXPECT_EQ(c.Copyright.Azienda, "Studio Rossi S.r.l.");
    EXPECT_EQ(c.Copyright.Citta, "Padova");
    EXPECT_EQ(c.Copyright.Sito, "");
    // Once a file exists, an address it does not give is emptied and does not fall back to the
    // default.
    EXPECT_TRUE(c.Web.UrlNews.isEmpty());
    EXPECT_TRUE(c.UpgradeInfo.UrlFileIni.isEmpty());
    EXPECT_TRUE(c.UpgradeInfo.Disabled);  // no "Upgrade" section: no update checks
    c.AppInfo.RootDrive = "/";
    // RootInst is what remains of the installation folder without the drive, the base and the
    // program's folder: from "/tmp/abc/Studio/Fiscali" it is "tmp/abc/".
    EXPECT_EQ(GetRootInst(), dir.path().mid(1) + "/");
    EXPECT_TRUE(CheckRootBase());

    // The installation folder may come from the file, with '\' turned into '/'.
    qunsetenv("QRV_ROOT");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // These lines end with "\n" alone, while the earlier file used "\r\n"; both forms must be
    // read.
    f.write(("[App]\nRoot=" + dir.path() + "\\Norvestrande\\Fiscali\n[Upgrade]\nUrl=https://agg/set-qrv.txt\n").toUtf8());
    f.close();
    preparaDefault();
    CaricaConfigurazione();
    EXPECT_EQ(CartellaInstallazione(), dir.path() + "/Norvestrande/Fiscali/");
    EXPECT_EQ(c.UpgradeInfo.UrlFileIni, "https://agg/set-qrv.txt");
    // The Upgrade section is there this time, so the update checks stay on.
    EXPECT_FALSE(c.UpgradeInfo.Disabled);

    // A Root that is not an absolute path stops the start, named as written.
    for (const QString root : {QString("C:\\Programmi\\Norvestrande\\Fiscali"), QString("Norvestrande/Fiscali")}) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("[App]\nRoot=" + root + "\n").toUtf8());
        f.close();
        preparaDefault();
        // ADD_FAILURE stands right after the call, so a load that accepts the bad path fails the
        // test instead of passing unnoticed.
        try {
            CaricaConfigurazione();
            ADD_FAILURE() << "no exception for " << root.toStdString();
        } catch (const EEccezione& e) {
            // The message repeats the path with its backslashes as they were typed, so that the
            // user can find it in the file named in brackets.
            EXPECT_EQ(e.message(), "Eccezione generata dalla funzione: CaricaConfigurazione\r\n[Root] non valida: " + root +
                                       " non è un percorso assoluto (" + cfg + ")");
        }
        // A refused Root is not kept, so nothing later can work with it.
        EXPECT_TRUE(RootConfigurazione().isEmpty());
    }

    // A base folder that is not in the installation's path stops the start.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Root is a valid absolute path here, but it runs through "Norvestrande" and does not contain
    // "Altrove".
    f.write(("[App]\nRoot=" + dir.path() + "/Norvestrande/Fiscali\nBaseDir=Altrove\\\n").toUtf8());
    f.close();
    preparaDefault();
    try {
        CaricaConfigurazione();
        ADD_FAILURE() << "no exception";
    } catch (const EEccezione& e) {
        EXPECT_EQ(e.message(), "Eccezione generata dalla funzione: CaricaConfigurazione\r\n[RootBase] non valida: " + cfg);
    }

    // Misplaced installation: the checks say so.
    ApplicazioneInizializzata = true;
    // The same mismatch is now made after loading, by changing the field directly.
    c.AppInfo.RootBase = "Altrove/";
    // The two functions report the problem differently: GetRootInst throws, while CheckRootBase
    // shows a dialog and returns false.
    EXPECT_THROW(GetRootInst(), EEccezione);
    DialogService::instance().expect("[RootBase] non valida: " + dir.path() + "/Norvestrande/Fiscali/");
    EXPECT_FALSE(CheckRootBase());
    // The text names the installation folder and not the configuration file, with the function's
    // name on the second line.
    EXPECT_EQ(ultimoDialogo().text, "[RootBase] non valida: " + dir.path() + "/Norvestrande/Fiscali/\r\nCheckRootBase");
    qunsetenv("QRV_CFG");
}
