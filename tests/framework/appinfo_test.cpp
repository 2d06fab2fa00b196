// Application information: executable versions, the shared applications
// file, configuration values under the work semaphore, product lookups and
// version comparison.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "framework/appinfo.h"
#include "framework/memini.h"
#include "helpers.h"

TEST(AppInfo, ReadsTheVersionAnExecutableCarries)
{
    QString v;
    GetInfoBuild(QCoreApplication::applicationFilePath(), v);
    EXPECT_EQ(v, VersioneProgramma());
    EXPECT_EQ(v.count('.'), 3);

    // A copy is read from its bytes.
    QTemporaryDir dir;
    const QString copia = dir.filePath("copia");
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), copia));
    TBuildWord b{};
    EXPECT_TRUE(GetInfoBuild(copia, b));
    GetInfoBuild(copia, v);
    EXPECT_EQ(QStringLiteral("%1.%2.%3.%4").arg(b[0]).arg(b[1]).arg(b[2]).arg(b[3]), v);

    // No version, or no file.
    QFile f(dir.filePath("senza"));
    f.open(QIODevice::WriteOnly);
    f.write("nessuna versione qui");
    f.close();
    GetInfoBuild(f.fileName(), v);
    EXPECT_TRUE(v.isEmpty());
    EXPECT_FALSE(GetInfoBuild(f.fileName(), b));
    GetInfoBuild(dir.filePath("manca"), v);
    EXPECT_TRUE(v.isEmpty());
}

TEST(AppInfo, ComparesVersionsByTheirFirstThreeNumbers)
{
    struct Caso {
        const char* a;
        const char* b;
        int atteso;
    } casi[] = {{"2025.1.2.300", "2025.1.2.100", 1}, {"2025.1.10.0", "2025.1.9.9", 2}, {"2025.1", "2025.1.0.5", 1},
                {"2025.3.1.7", "2026.0.0.0", 0},     {"x.1.1", "0.1.1", 1},            {"10.2.0.1533", "9.99.99.99", 2}};
    for (const auto& c : casi)
        EXPECT_EQ(ConfrontaVersioni(c.a, c.b), c.atteso) << c.a << " " << c.b;
}

TEST(AppInfo, LooksUpTheSuiteProducts)
{
    EXPECT_EQ(TabellaProdotti().size(), 25u);
    EXPECT_EQ(IndiceProdotto("qrv"), 8);
    EXPECT_EQ(GetGruppoProdotto("qRv"), 8);
    EXPECT_EQ(GetIdProdotto("QRV"), 3307);
    EXPECT_EQ(QString::fromUtf8(TabellaProdotti()[7].Descrizione), QString::fromUtf8("Quarvel Società di Capitali"));
    EXPECT_EQ(GetGruppoProdotto("ZZZ"), 0);
    EXPECT_EQ(GetIdProdotto(""), 0);
}

TEST(AppInfo, EachProductRewritesOnlyItsSectionAndKeepsItsFirstRun)
{
    StatoPulito stato;
    QTemporaryDir dir;
    PrgConf.Apps.FileName = dir.filePath("Apps-2025.txt");
    {
        TMemIniFile ini(PrgConf.Apps.FileName);
        ini.WriteString("Società di Capitali - 2025", "FirstRun", "01/01/2025 08:00:00");
        ini.WriteString("Società di Capitali - 2025", "Vecchia", "x");
        ini.WriteString("Persone Fisiche - 2025", "Sigla", "QRA");
        ini.UpdateFile();
    }
    PrgConf.AppInfo.Titolo = QString::fromUtf8("Società di Capitali - 2025");
    PrgConf.AppInfo.Sigla = "QRV";
    PrgConf.NomeFileRes = "QRV-2025.INF";
    PrgConf.GestioneVerificata = true;
    PrgConf.SelDich.IdRes = 3;
    NomeTabellaRisorsa() = [](int id) { return id == 3 ? QString("qrv_2025_fd") : QString(); };
    int presi = 0, lasciati = 0;
    SemaforoLavoro() = {[&](const QString& info) {
                            EXPECT_EQ(info, "Aggiornamento info applicazioni");
                            ++presi;
                            return true;
                        },
                        [&] { ++lasciati; }};
    EXPECT_TRUE(AggiornaInfoApplicazioni());
    SemaforoLavoro() = {};
    NomeTabellaRisorsa() = nullptr;
    EXPECT_EQ(presi, 1);
    EXPECT_EQ(lasciati, 1);

    TMemIniFile ini(PrgConf.Apps.FileName);
    ASSERT_TRUE(ini.Load());
    const QString s = PrgConf.AppInfo.Titolo;
    EXPECT_EQ(ini.ReadString(s, "FirstRun", ""), "01/01/2025 08:00:00");
    EXPECT_FALSE(ini.ValueExists(s, "Vecchia"));
    EXPECT_EQ(ini.ReadSection(s), (QStringList{"Version", "FirstRun", "LastRun", "Sigla", "FileSQ", "FileRes",
                                                "FileFrd", "LastUserName", "LibVer", "ExeBuild", "ExeName",
                                                "Chiusura", "Gruppo"}));
    EXPECT_EQ(ini.ReadString(s, "FileFrd", ""), "qrv_2025_fd");
    EXPECT_EQ(ini.ReadString(s, "Chiusura", ""), "1");
    EXPECT_EQ(ini.ReadString(s, "LibVer", ""), "04.12.2023");
    EXPECT_EQ(ini.ReadString("Persone Fisiche - 2025", "Sigla", ""), "QRA");
}

TEST(AppInfo, ConfigurationValuesWaitForTheSemaphore)
{
    StatoPulito stato;
    QTemporaryDir dir;
    PrgConf.Impostazioni.NomeFileSuDisco = dir.filePath("Impostazioni_2025.txt");
    PrgConf.UserOptions.FileName = dir.filePath("utente.txt");
    ScriviFileConfigurazione(0, "Globale", "EseguiBackup", "1");
    QString v;
    LeggiFileConfigurazione(0, "globale", "eseguibackup", v, "0");
    EXPECT_EQ(v, "1");

    // The semaphore stays taken: nothing is written, the read gives the default.
    SemaforoLavoro() = {[](const QString&) { return false; }, [] { ADD_FAILURE() << "released without being taken"; }};
    ScriviFileConfigurazione(0, "Globale", "EseguiBackup", "0");
    LeggiFileConfigurazione(0, "Globale", "EseguiBackup", v, "predefinito");
    EXPECT_EQ(v, "predefinito");
    // The user's own file takes no semaphore.
    ScriviFileConfigurazione(2, "Opzioni", "Colonne", "3");
    LeggiFileConfigurazione(2, "Opzioni", "Colonne", v, "");
    EXPECT_EQ(v, "3");
    SemaforoLavoro() = {};
    LeggiFileConfigurazione(0, "Globale", "EseguiBackup", v, "");
    EXPECT_EQ(v, "1");

    // A file that cannot be written is reported by the INI routine with all its lines.
    PrgConf.UserOptions.FileName = dir.filePath("manca/utente.txt");
    qrv::DialogService::instance().expect("Eccezione catturata dalla funzione: WriteStringToIni");
    ScriviFileConfigurazione(2, "Opzioni", "Colonne", "4");
    const QString testo = qrv::DialogService::instance().shown().back().text;
    for (const QString& riga : {"Nome file: " + dir.filePath("manca/utente.txt"), QString("Section: Opzioni"),
                                QString("Ident: Colonne"), QString("Value: 4")})
        EXPECT_TRUE(testo.contains(riga)) << riga.toStdString();
}

TEST(AppInfo, GivesTheLastWriteOfAFileOrReportsIt)
{
    StatoPulito stato;
    QTemporaryDir dir;
    QFile f(dir.filePath("a.res"));
    f.open(QIODevice::WriteOnly);
    f.close();
    const QDateTime t(QDate(2024, 3, 5), QTime(10, 20, 30));
    {
        QFile g(f.fileName());
        g.open(QIODevice::ReadWrite);
        g.setFileTime(t, QFileDevice::FileModificationTime);
    }
    EXPECT_EQ(GetDataUltimaModifica(f.fileName()), t);
    qrv::DialogService::instance().expect("GetDataUltimaModifica");
    EXPECT_FALSE(GetDataUltimaModifica(dir.filePath("manca")).isValid());
    EXPECT_FALSE(FileTimeToDataOra(0).isValid());
}
