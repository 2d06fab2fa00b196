#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QCursor>
#include <QGuiApplication>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

#include "framework/files.h"
#include "framework/messages.h"
#include "framework/registry.h"
#include "framework/services.h"
#include "framework/shell.h"
#include "helpers.h"

using namespace qrv;

namespace {

void Scrivi(const QString& path, const QByteArray& dati)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dati);
}

} // namespace

TEST(File, FolderRemovalDescendsIntoSubfolders)
{
    StatoPulito stato;
    QTemporaryDir dir;
    for (const char* f : {"a/uno.txt", "a/b/due.txt", "a/b/c/tre.txt", "a/.nascosto"})
        Scrivi(dir.filePath(f), "x");
    // A link to a folder outside is removed, never followed.
    QTemporaryDir fuori;
    Scrivi(fuori.filePath("salvo.txt"), "x");
    ASSERT_TRUE(QFile::link(fuori.path(), dir.filePath("a/b/collegamento")));
    SafeRemoveDir(dir.filePath("a"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("a")));
    EXPECT_TRUE(QFileInfo::exists(fuori.filePath("salvo.txt")));

    for (const char* f : {"e/uno.txt", "e/b/c/tre.txt"})
        Scrivi(dir.filePath(f), "x");
    EliminaCartella(dir.filePath("e/"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("e")));
    EliminaCartella(dir.filePath("manca"));  // silent
}

TEST(File, WhatAnotherProgramRemovesMeanwhileIsNotAnError)
{
    // Two runs of the same user clean the same orphan folder at once: each
    // finds entries the other has just removed.
    StatoPulito stato;
    QTemporaryDir dir;
    for (const char* f : {"o/uno.txt", "o/s/due.txt", "o/s/tre.txt"})
        Scrivi(dir.filePath(f), "x");
    auto& controllo = qrv::services().CheckFileInUso;
    const auto prima = controllo;
    controllo = [&dir](const QString& file, const QStringList&) {
        QFile::remove(file);
        QDir(dir.filePath("o/s")).removeRecursively();
        return true;
    };
    SafeRemoveDir(dir.filePath("o"));
    controllo = prima;
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("o")));
    EXPECT_TRUE(DialogService::instance().shown().empty());
}

TEST(File, SafeRoutinesRaiseWithTheirLinesOthersReport)
{
    StatoPulito stato;
    QTemporaryDir dir;
    try {
        SafeDeleteFile(dir.filePath("manca.txt"));
        FAIL();
    } catch (const EEccezione& e) {
        EXPECT_EQ(e.errorCode(), ENOENT);
        EXPECT_TRUE(e.message().contains(" SafeDeleteFile\r\nFile: " + dir.filePath("manca.txt")));
    }
    Scrivi(dir.filePath("file"), "x");
    EXPECT_THROW(SafeForceDirectories(dir.filePath("file/sotto")), EErroreSistema);
    EXPECT_THROW(CreaCartella(dir.filePath("file/sotto")), EErroreSistema);
    CreaCartella(dir.filePath("x/y/z"));
    EXPECT_TRUE(QFileInfo(dir.filePath("x/y/z")).isDir());

    // A folder that cannot be removed is reported under "SafeRemoveDir".
    QDir().mkpath(dir.filePath("bloccata/dentro"));
    Scrivi(dir.filePath("bloccata/dentro/f.txt"), "x");
    ::chmod(QFile::encodeName(dir.filePath("bloccata/dentro")).constData(), 0500);
    if (::geteuid() != 0) {
        DialogService::instance().expect("Eccezione catturata dalla funzione: SafeRemoveDir");
        SafeRemoveDir(dir.filePath("bloccata"));
        EXPECT_EQ(DialogService::instance().pendingExpectations(), 0);
    }
    ::chmod(QFile::encodeName(dir.filePath("bloccata/dentro")).constData(), 0700);

    SafeSetFileAttributes(dir.filePath("file"), faReadOnly);
    EXPECT_FALSE(QFileInfo(dir.filePath("file")).permission(QFile::WriteOwner));
    SafeSetFileAttributes(dir.filePath("file"), faNormal);
    EXPECT_TRUE(QFileInfo(dir.filePath("file")).permission(QFile::WriteOwner));
}

TEST(File, FolderNamesEndWithOneSlashAndAnUnsetFolderStaysUnset)
{
    EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\Dati"), "C:/Dati/");
    EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
    EXPECT_EQ(CartellaConSeparatore("C:\\Dati\\"), "C:/Dati/");
    EXPECT_EQ(CartellaConSeparatore("/tmp/x"), "/tmp/x/");
    EXPECT_EQ(CartellaConSeparatore(""), "");
}

TEST(File, SizeIsSixtyFourBits)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("grande.bin");
    {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(3) << 30));  // sparse: no disk space used
    }
    EXPECT_EQ(DimensioneFile(f), qint64(3) << 30);
    EXPECT_EQ(DimensioneFile(dir.filePath("manca")), -1);
    QDir().mkpath(dir.filePath("cartella"));
    EXPECT_EQ(DimensioneFile(dir.filePath("cartella")), 0);  // a folder's entry has no size
}

TEST(File, FolderWalk)
{
    QTemporaryDir dir;
    for (const char* f : {"uno.txt", "sotto/due.txt", "sotto/piu/tre.txt"})
        Scrivi(dir.filePath(f), "abc");
    QStringList visti;
    auto cb = [&visti](const QString& cartella, const TSearchRec& r, void*, void*) {
        visti << QDir(cartella).dirName() + '/' + r.Name + (r.Directory ? "/" : "");
    };
    ScansionaCartella(dir.filePath("*.*"), false, cb);
    const QString base = QDir(dir.path()).dirName();
    EXPECT_EQ(visti, QStringList({base + "/sotto/", base + "/uno.txt"}));
    visti.clear();
    ScansionaCartella(dir.path() + '/', true, cb);
    visti.sort();
    EXPECT_EQ(visti, QStringList({"piu/tre.txt", "sotto/due.txt", base + "/uno.txt"}));
}

TEST(File, TextAndIniFiles)
{
    StatoPulito stato;
    QTemporaryDir dir;
    Scrivi(dir.filePath("t.txt"), "uno\r\ndue\nl'anno \"x\"");
    QString testo;
    ReadTextFile(dir.filePath("t.txt"), testo);
    EXPECT_EQ(testo, "uno\r\ndue\r\nl'anno \"x\"\r\n");
    struct T { const char* dati; const char* testo; };
    for (const T& t : {T{"", ""}, T{"a\rb", "a\r\nb\r\n"}, T{"a\n\n", "a\r\n\r\n"}, T{"a\r\n\rb\n", "a\r\n\r\nb\r\n"}}) {
        Scrivi(dir.filePath("righe.txt"), t.dati);
        ReadTextFile(dir.filePath("righe.txt"), testo);
        EXPECT_EQ(testo, t.testo) << t.dati;
    }
    ReadTextFile(dir.filePath("manca.txt"), testo);
    EXPECT_EQ(testo, "");
    Scrivi(dir.filePath("ansi.txt"), "citt\xE0");  // Windows-1252
    ReadTextFile(dir.filePath("ansi.txt"), testo);
    EXPECT_EQ(testo, "città\r\n");

    const QString ini = dir.filePath("conf/opzioni.ini");
    QDir().mkpath(dir.filePath("conf"));
    WriteStringToIni(ini, "Globale", "Percorso", "C:\\Dati\\");
    WriteStringToIni(ini, "globale", "Versione", "25.0.1.0");
    QString v;
    ReadStringToIni(ini, "GLOBALE", "percorso", v, "def");
    EXPECT_EQ(v, "C:\\Dati\\");
    ReadStringToIni(ini, "Globale", "Manca", v, "def");
    EXPECT_EQ(v, "def");
    EXPECT_EQ(leggiFile(ini), "[Globale]\nPercorso=C:\\Dati\\\nVersione=25.0.1.0\n");

    DialogService::instance().expect("Eccezione catturata dalla funzione: WriteStringToIni");
    WriteStringToIni(dir.filePath("manca/x.ini"), "S", "I", "V");
    EXPECT_NE(ultimoDialogo().text.indexOf("Nome file: " + dir.filePath("manca/x.ini")), -1);

    QFile f;
    CreaFileTesto(f, dir.filePath("nuovo.txt"));
    f.write("riga\n");
    ChiudiFileTesto(f);
    ChiudiFileTesto(f);
    EXPECT_EQ(leggiFile(dir.filePath("nuovo.txt")), "riga\n");
    EXPECT_THROW(CreaFileTesto(f, dir.filePath("manca/nuovo.txt")), EFileCreateError);

    Scrivi(dir.filePath("coda.txt"), "B");
    EXPECT_TRUE(AppendSecondFile(dir.filePath("coda.txt"), dir.filePath("testa.txt")));
    EXPECT_TRUE(AppendSecondFile(dir.filePath("coda.txt"), dir.filePath("testa.txt")));
    EXPECT_EQ(leggiFile(dir.filePath("testa.txt")), "BB");
    DialogService::instance().expect("AppendSecondFile");
    EXPECT_FALSE(AppendSecondFile(dir.filePath("manca.txt"), dir.filePath("testa.txt")));
}

TEST(Registro, StoreReadsWritesAndKeepsViewsApart)
{
    StatoPulito stato;
    QTemporaryDir dir;
    qputenv("QRV_REGISTRY", dir.filePath("registro.ini").toUtf8());
    PrgConf.AppInfo.Windows64 = true;
    QString v;
    ReadRegString(HKEY_LOCAL_MACHINE, "\\Software\\JavaSoft\\", "JavaHome", v, false, "nessuno");
    EXPECT_EQ(v, "nessuno");

    EXPECT_TRUE(WriteRegString(HKEY_LOCAL_MACHINE, "Software\\JavaSoft\\", "JavaHome", false, "/usr/lib/jvm/java"));
    EXPECT_TRUE(WriteRegInteger(HKEY_CURRENT_USER, "Software\\Norvestrande", "Conta", true, 42));
    EXPECT_TRUE(WriteRegString(HKEY_CURRENT_USER, "Software\\Norvestrande", "Vuoto", true, ""));
    ReadRegString(HKEY_LOCAL_MACHINE, "Software\\JavaSoft", "JavaHome", v, false, "d");
    EXPECT_EQ(v, "/usr/lib/jvm/java");
    ReadRegString(HKEY_LOCAL_MACHINE, "Software\\JavaSoft", "JavaHome", v, true, "d");  // the 64-bit view
    EXPECT_EQ(v, "d");
    ReadRegString(HKEY_CURRENT_USER, "Software\\Norvestrande", "Conta", v, true, "d");
    EXPECT_EQ(v, "42");
    ReadRegString(HKEY_CURRENT_USER, "Software\\Norvestrande", "Vuoto", v, true, "d");
    EXPECT_EQ(v, "d");  // an empty value gives the default
    EXPECT_TRUE(leggiFile(dir.filePath("registro.ini")).contains("[HKEY_LOCAL_MACHINE]"));

    // A store that cannot be written: the write fails and says so.
    if (::geteuid() != 0) {
        QDir().mkpath(dir.filePath("solalettura"));
        ::chmod(QFile::encodeName(dir.filePath("solalettura")).constData(), 0500);
        qputenv("QRV_REGISTRY", dir.filePath("solalettura/registro.ini").toUtf8());
        EXPECT_FALSE(WriteRegString(HKEY_CURRENT_USER, "Software\\X", "Y", true, "Z"));
        ::chmod(QFile::encodeName(dir.filePath("solalettura")).constData(), 0700);
    }
    qunsetenv("QRV_REGISTRY");
}

TEST(Shell, OpenPrintAndProgramsReportTheirFailures)
{
    StatoPulito stato;
    ApplicazioneInizializzata = true;
    QTemporaryDir dir;
    const QByteArray pathSalvato = qgetenv("PATH");
    qputenv("PATH", dir.path().toUtf8());  // no desktop programs to be found
    qunsetenv("QRV_OPENER");
    Scrivi(dir.filePath("modello.pdf"), "%PDF-1.4");
    auto& d = DialogService::instance();
    // The failures name what a person has on this system: the desktop's
    // default program for the file's type, the print command.
    d.expect("Nessun programma per aprire i file PDF");
    EXPECT_FALSE(RunShellOpen(dir.filePath("modello.pdf")));
    EXPECT_EQ(ultimoDialogo().text, "Impossibile aprire il file\r\nMessaggio: Nessun programma per aprire i file PDF: "
                                    "installare un visualizzatore PDF e sceglierlo come applicazione predefinita per i PDF\r\n"
                                    "Nessuna applicazione associata a questa estensione di file\r\nNome file: "
                                        + dir.filePath("modello.pdf") + "\r\nParametri: \r\nDirectory: \r\nOperazione: open");
    d.expect("Nessun comando di stampa installato (lp)");
    EXPECT_FALSE(RunShellPrint(dir.filePath("modello.pdf")));
    EXPECT_TRUE(ultimoDialogo().text.startsWith("Impossibile stampare il file\r\n"));
    d.expect("File non trovato");
    EXPECT_FALSE(RunShellOpen(dir.filePath("manca.txt")));
    d.expect("Percorso non trovato");
    EXPECT_FALSE(RunShellPrint(dir.filePath("manca/manca.txt")));
    EXPECT_FALSE(RunShellExecute(dir.filePath("manca.txt"), false, "open", SW_SHOWNORMAL, "", ""));  // no message
    EXPECT_EQ(TestoErroreShell(99, "x"), "Errore: 99");

    // With an opener the request is accepted.
    qputenv("QRV_OPENER", "/bin/true");
    EXPECT_TRUE(RunShellOpen(dir.filePath("modello.pdf")));
    qunsetenv("QRV_OPENER");
    qputenv("PATH", pathSalvato);

    d.expect("Programma non trovato");
    EXPECT_FALSE(RunPrg("programma-che-non-esiste", "/x", SW_SHOW));
    EXPECT_EQ(ultimoDialogo().text, "Impossibile avviare il programma\r\nFile: programma-che-non-esiste /x\r\nProgramma non trovato");
    // The command line is the program, a blank and the parameters, also when there are none.
    d.expect("Programma non trovato");
    EXPECT_FALSE(RunPrg("programma-che-non-esiste", "", SW_SHOW));
    EXPECT_EQ(ultimoDialogo().text, "Impossibile avviare il programma\r\nFile: programma-che-non-esiste \r\nProgramma non trovato");
    EXPECT_TRUE(RunPrg("true", "", SW_HIDE));
    EXPECT_EQ(EseguiProgramma("sh -c \"exit 3\"", SW_HIDE, true), 3);
    EXPECT_EQ(EseguiProgramma("sh -c \"exit 3\"", SW_HIDE, false), 0);
    d.expect("Impossibile eseguire il programma");
    EXPECT_EQ(EseguiProgramma("/manca/programma", SW_HIDE, true), 0);
    // nothing of another system in any text these failures show
    for (const auto& r : DialogService::instance().shown())
        for (const char* altrove : {"Acrobat", "RunShellExecute", "RunPrg", ".EXE", ":\\"})
            EXPECT_FALSE(r.text.contains(altrove)) << altrove << " in " << r.text.toStdString();
}

TEST(Shell, SmallHelpers)
{
    struct C { const char* testo; int valore; };
    for (const C& c : {C{"", -1}, C{"$0000FF", 0xFF}, C{"$FF0000", 0xFF0000}, C{"clRed", 0xFF}, C{"CLBLUE", 0xFF0000},
                       C{"clMarrone", -1}, C{"$XYZ", -1}, C{"clBtnFace", int(0x8000000Fu)}, C{"clwindow", int(0x80000005u)},
                       C{"clInfoBk", int(0x80000018u)}})
        EXPECT_EQ(StrToColore(c.testo), c.valore) << c.testo;
    StartCronometro();
    QString t;
    GetTempoCronometro(t);
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d\\.\\d\\d\\d$").match(t).hasMatch()) << t.toStdString();

    SetCursoreSchermo(Qt::WaitCursor);
    SetCursoreSchermo(Qt::CrossCursor);  // nested: keeps the first
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    RipristinaCursoreSchermo();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    RipristinaCursoreSchermo();
}
