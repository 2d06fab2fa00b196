// The settings of the four scopes as rows, and the disk settings file with
// last year's file carried over.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "framework/appinfo.h"
#include "framework/folders.h"
#include "framework/memini.h"
#include "framework/settings.h"
#include "helpers.h"

// Checks settings both as rows and as an ini file. The tests share the global PrgConf:
// ApplicaImpostazioni fills it through a lookup callback and RigheImpostazioni turns it back into
// rows, while CaricaImpostazioniDaDisco and SalvaImpostazioniSuDisco move its SuDisco part from
// and to the file named in NomeFileSuDisco. Each test declares a StatoPulito before touching that
// state. The disk functions also ask SemaforoLavoro first, so a test can record or refuse their
// work.
TEST(Settings, EveryScopeHasItsSettingsInTheRecordsOrder)
{
    StatoPulito stato;
    EXPECT_EQ(IdentificativiImpostazioni(aiGlobale).size(), 19);
    EXPECT_EQ(IdentificativiImpostazioni(aiUtente).size(), 7);
    EXPECT_EQ(IdentificativiImpostazioni(aiApplicazione).size(), 8);
    // The 30 are the numbered DocumentiRecenti identifiers. RigheImpostazioni gives a row just for
    // the entries held, hence 7 + 2 in the total below.
    EXPECT_EQ(IdentificativiImpostazioni(aiApplicazioneUtente).size(), 7 + 30);
    EXPECT_EQ(IdentificativiImpostazioni(aiGlobale).mid(7, 4),
              (QStringList{"PathBackup1", "PathBackup2", "PathBackup3", "PathBackup4"}));
    // Defaults applied to an empty table, then the rows that would be written.
    ApplicaImpostazioni([](TAmbitoImpostazione, const QString&) { return std::optional<QString>(); });
    PrgConf.Impostazioni.ApplicazioneUtente.DocumentiRecenti = QStringList{"A*b*c*d", "E*f*g*h"};
    const auto righe = RigheImpostazioni();
    ASSERT_EQ(righe.size(), size_t(19 + 7 + 8 + 7 + 2));
    EXPECT_EQ(righe.front().Identificativo, "CheckUpgradeOnStart");
    EXPECT_EQ(righe.front().Valore, "True");
    // The last scope starts at index 34. The recent entries take 38 and 39, between its first four
    // single settings and its last three, so adding an entry shifts the rows after it.
    EXPECT_EQ(righe[size_t(19 + 7 + 8 + 4)].Identificativo, "DocumentiRecenti1");  // after RicordaInfoBackup
    EXPECT_EQ(righe[size_t(19 + 7 + 8 + 5)].Valore, "E*f*g*h");
    EXPECT_EQ(NomeAmbitoImpostazione(aiApplicazioneUtente), "applicazione_utente");

    // The user's folders are stored empty while they are the default ones,
    // whatever the case of their letters.
    PrgConf.Dirs.App = "/opt/qrv/";
    PrgConf.AppInfo.Titolo = "Redditi";
    QString telematici, documenti;
    GetPathTelematiciPredefinito(telematici);
    GetPathDocumentiPredefinito(documenti);
    PrgConf.Dirs.Telematici = telematici.toUpper();
    // One more folder level makes this path differ from the default, so it must be stored in full.
    PrgConf.Dirs.Documenti = documenti + "altri/";
    PrgConf.Dirs.ImpExpDich = "/dati/scambio";
    QMap<QString, QString> valori;
    // Building the rows also writes to PrgConf: the missing final slash of ImpExpDich is added
    // there as well as in the row.
    for (const auto& r : RigheImpostazioni())
        valori.insert(r.Identificativo, r.Valore);
    // The fallback "x" tells a row holding an empty value from a row that is absent.
    EXPECT_EQ(valori.value("PathTelematici", "x"), "");
    EXPECT_EQ(valori.value("PathDocumenti"), documenti + "altri/");
    EXPECT_EQ(valori.value("PathImpExpDich"), "/dati/scambio/");
    EXPECT_EQ(PrgConf.Dirs.ImpExpDich, "/dati/scambio/");  // in memory too
}

TEST(Settings, RecentTaxpayersAreReadUpToTheFirstEmptyEntry)
{
    StatoPulito stato;
    // The fourth row is absent and ends the list, so the fifth is ignored. The second has text but
    // a blank first field: it is dropped without ending the list. The spaces in the third are
    // kept.
    const QMap<QString, QString> righe{{"DocumentiRecenti1", "A*b*c*d"},
                                       {"DocumentiRecenti2", "*x*y*z"},  // no code: skipped
                                       {"DocumentiRecenti3", " C * d "},
                                       {"DocumentiRecenti5", "E*f*g*h"}};  // after the empty 4th
    // This old entry must be gone afterwards: reading replaces the list and does not append to it.
    PrgConf.Impostazioni.ApplicazioneUtente.DocumentiRecenti = QStringList{"vecchio"};
    const QStringList guasti =
        ApplicaImpostazioni(aiApplicazioneUtente, [&](TAmbitoImpostazione a, const QString& id) -> std::optional<QString> {
            EXPECT_EQ(a, aiApplicazioneUtente);
            // Absent rows give nullopt, which is not reported among the failures in guasti.
            if (!righe.contains(id))
                return std::nullopt;
            return righe.value(id);
        });
    EXPECT_TRUE(guasti.isEmpty());
    EXPECT_EQ(PrgConf.Impostazioni.ApplicazioneUtente.DocumentiRecenti, (QStringList{"A*b*c*d", " C * d "}));
}

TEST(Settings, ThisYearsDiskFileIsBuiltFromLastYearsOnce)
{
    StatoPulito stato;
    QTemporaryDir dir;
    auto& imp = PrgConf.Impostazioni;
    imp.NomeFileSuDisco = dir.filePath("Impostazioni_2025.txt");
    imp.NomeFileSuDiscoAnnoPrecedente = dir.filePath("Impostazioni_2024.txt");
    {
        QFile f(imp.NomeFileSuDiscoAnnoPrecedente);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Last year's general section is called Configurazione; the new file must hold the same
        // keys under Globale, with Database carried over.
        f.write("[Configurazione]\nEseguiBackup=0\nPathDesktopTelematico=/opt/dt/\n[Database]\nEngine=PostgreSQL\nServer=srv\n");
    }
    QStringList semaforo;
    SemaforoLavoro() = {[&](const QString& info) {
                            semaforo << info;
                            return true;
                        },
                        [] {}};
    ASSERT_TRUE(CaricaImpostazioniDaDisco());
    EXPECT_FALSE(imp.SuDisco.EseguiBackup);
    EXPECT_EQ(imp.SuDisco.PathDesktopTelematico, "/opt/dt/");
    // The order matters: one request for last year's file, then two for this year's.
    EXPECT_EQ(semaforo, (QStringList{"Lettura file: " + imp.NomeFileSuDiscoAnnoPrecedente, "Lettura file: " + imp.NomeFileSuDisco,
                                      "Lettura file: " + imp.NomeFileSuDisco}));
    TMemIniFile nuovo(imp.NomeFileSuDisco);
    ASSERT_TRUE(nuovo.Load());
    EXPECT_EQ(nuovo.ReadString("Globale", "EseguiBackup", ""), "0");
    EXPECT_EQ(nuovo.ReadString("Database", "Server", ""), "srv");
    EXPECT_EQ(nuovo.ReadString("Database", "Engine", ""), "PostgreSQL");

    // Saving writes the Globale keys and keeps the connection section.
    imp.SuDisco.EseguiBackup = true;
    ASSERT_TRUE(SalvaImpostazioniSuDisco());
    ASSERT_TRUE(nuovo.Load());
    EXPECT_EQ(nuovo.ReadString("Globale", "EseguiBackup", ""), "1");
    EXPECT_EQ(nuovo.ReadString("Database", "Server", ""), "srv");
    // Saved again unchanged, the file is left in place; a changed value is written.
    const auto inode = [&imp] {
        struct stat st {};
        return ::stat(imp.NomeFileSuDisco.toLocal8Bit().constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t prima = inode();
    ASSERT_TRUE(SalvaImpostazioniSuDisco());
    EXPECT_EQ(inode(), prima);
    imp.SuDisco.PathDesktopTelematico = "/opt/altro/";
    ASSERT_TRUE(SalvaImpostazioniSuDisco());
    EXPECT_NE(inode(), prima);
    ASSERT_TRUE(nuovo.Load());
    EXPECT_EQ(nuovo.ReadString("Globale", "PathDesktopTelematico", ""), "/opt/altro/");
    // Last year's file is not looked at again.
    imp.SuDisco.EseguiBackup = false;
    ASSERT_TRUE(CaricaImpostazioniDaDisco());
    EXPECT_TRUE(imp.SuDisco.EseguiBackup);

    // Without the semaphore nothing is read or written.
    SemaforoLavoro() = {[](const QString&) { return false; }, [] {}};
    EXPECT_FALSE(CaricaImpostazioniDaDisco());
    EXPECT_FALSE(SalvaImpostazioniSuDisco());
    // Empties the shared slot so that the refusing callback is not left installed.
    SemaforoLavoro() = {};
}

TEST(Settings, WithoutAnyFileTheDefaultsStand)
{
    StatoPulito stato;
    QTemporaryDir dir;
    PrgConf.Impostazioni.NomeFileSuDisco = dir.filePath("Impostazioni_2025.txt");
    PrgConf.Impostazioni.NomeFileSuDiscoAnnoPrecedente = dir.filePath("Impostazioni_2024.txt");
    // Having neither file counts as success, and loading alone must not create this year's file.
    ASSERT_TRUE(CaricaImpostazioniDaDisco());
    EXPECT_TRUE(PrgConf.Impostazioni.SuDisco.EseguiBackup);
    EXPECT_TRUE(PrgConf.Impostazioni.SuDisco.PathDesktopTelematico.isEmpty());
    EXPECT_FALSE(QFile::exists(PrgConf.Impostazioni.NomeFileSuDisco));
}
