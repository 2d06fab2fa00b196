// The settings table: one row per setting of each scope after the first
// start, stored values read with their rules, a bad value taking its default,
// last year's table carried over, and saves that write only what changed.
#include <QDate>
#include <gtest/gtest.h>

#include "database/dataapi.h"
#include "database/systables.h"
#include "database/systables_impostazioni.h"
#include "framework/globals.h"
#include "framework/settings.h"
#include "platform/italian.h"
#include "tests/database/systables_fixture.h"

using namespace qrvtest;

class Impostazioni : public DefTest {
protected:
    void SetUp() override
    {
        DefTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        StatoImpostazioni().Azzera();
        ASSERT_TRUE(CreaTabellaImpostazioni());
    }
    void TearDown() override
    {
        StatoImpostazioni().Azzera();
        DefTest::TearDown();
    }
    int righe(const QString& ambito)
    {
        return scalar("select count(*) from tbl_impostazioni_2025 where key1 = \"" + ambito + "\"").toInt();
    }
    QString valore(const QString& id)
    {
        return scalar("select valore from tbl_impostazioni_2025 where identificativo = \"" + id + "\"").toString();
    }
    void scrivi(const QString& ambito, const QString& id, const QString& v, const QString& app = {}, const QString& ute = {})
    {
        exec(QStringLiteral("insert into tbl_impostazioni_2025 (key1, key2, applicazione, utente, identificativo, valore) "
                            "values (\"%1\", 2025, \"%2\", \"%3\", \"%4\", \"%5\")")
                 .arg(ambito, app, ute, id, v));
    }
};
QRV_DB_SUITE(Impostazioni);

TEST_P(Impostazioni, TheFirstStartWritesEverySettingOfEachScope)
{
    ASSERT_TRUE(CaricaImpostazioni());
    const auto& imp = PrgConf.Impostazioni;
    EXPECT_TRUE(imp.Globale.CheckUpgradeOnStart);
    EXPECT_EQ(imp.Globale.GiorniBackup, 15);
    EXPECT_EQ(imp.Globale.GiorniBackupSupp[4], 15);
    EXPECT_EQ(imp.Utente.CurrentSkin, 0);
    EXPECT_EQ(imp.Applicazione.F24.GiorniDaConsiderare, 365);
    EXPECT_EQ(imp.Applicazione.F24.DataDaConsiderare, qrv::formatDateIt(QDate::currentDate().addDays(365)));
    EXPECT_TRUE(imp.ApplicazioneUtente.RicordaInfoBackup);
    ASSERT_TRUE(SalvaImpostazioni());
    EXPECT_EQ(righe("globale"), 19);
    EXPECT_EQ(righe("utente"), 7);
    EXPECT_EQ(righe("applicazione"), 8);
    EXPECT_EQ(righe("applicazione_utente"), 7);
    EXPECT_EQ(valore("CheckUpgradeOnStart"), "True");
    EXPECT_EQ(scalar("select applicazione from tbl_impostazioni_2025 where identificativo = \"UltimoCF\"").toString(), "QRV");
    EXPECT_EQ(scalar("select utente from tbl_impostazioni_2025 where identificativo = \"UltimoCF\"").toString(), "mario");
    EXPECT_EQ(scalar("select utente from tbl_impostazioni_2025 where identificativo = \"GiorniBackup\"").toString(), "");

    // A second user and another application of the family see their own rows.
    PrgConf.AppInfo.UserName = "luigi";
    PrgConf.Impostazioni.ApplicazioneUtente.UltimoCF = "X";
    ASSERT_TRUE(CaricaImpostazioni());
    EXPECT_TRUE(PrgConf.Impostazioni.ApplicazioneUtente.UltimoCF.isEmpty());
    ASSERT_TRUE(SalvaImpostazioni());
    EXPECT_EQ(righe("globale"), 19);
    EXPECT_EQ(righe("utente"), 14);
    EXPECT_EQ(righe("applicazione_utente"), 14);
}

TEST_P(Impostazioni, ReadsStoredValuesWithTheirRulesAndABadOneTakesItsDefault)
{
    scrivi("globale", "GiorniBackup", "3");
    scrivi("globale", "GiorniBackup1", "3");
    scrivi("globale", "BackupUscita", "true");
    scrivi("globale", "ControlloTelematico", "forse");  // no Boolean
    scrivi("utente", "Skin", "tre", "", "mario");        // no integer
    scrivi("utente", "PathImpExpDich", "/dati/scambio", "", "mario");
    scrivi("applicazione", "F24_GiorniDaConsiderare", "30", "QRV");
    scrivi("applicazione", "F24_AbilitaLog", "True", "ALTRA");  // another application's
    scrivi("applicazione_utente", "DocumentiRecenti1", "CF1 * Rossi * Mario * 01/01/2025", "QRV", "mario");
    scrivi("applicazione_utente", "DocumentiRecenti2", " * * * ", "QRV", "mario");
    scrivi("applicazione_utente", "DocumentiRecenti3", "CF3*Bianchi**", "QRV", "mario");
    scrivi("applicazione_utente", "DocumentiRecenti5", "CF5*dopo il vuoto**", "QRV", "mario");
    scrivi("globale", "TestoEMail", "nome vecchio");
    dialogs().expect("Impostazioni non valide: sono stati usati i valori predefiniti");
    ASSERT_TRUE(CaricaImpostazioni());
    const auto& r = dialogs().shown().back();
    EXPECT_TRUE(r.text.contains("globale/ControlloTelematico=forse"));
    EXPECT_TRUE(r.text.contains("utente/Skin=tre"));
    const auto& imp = PrgConf.Impostazioni;
    EXPECT_EQ(imp.Globale.GiorniBackup, 7);
    EXPECT_EQ(imp.Globale.GiorniBackupSupp[1], 3);
    EXPECT_TRUE(imp.Globale.BackupUscita);
    EXPECT_TRUE(imp.Globale.ControlloTelematico);  // the default
    EXPECT_EQ(imp.Utente.CurrentSkin, 0);
    EXPECT_EQ(PrgConf.Dirs.ImpExpDich, "/dati/scambio/");
    EXPECT_EQ(imp.Applicazione.F24.GiorniDaConsiderare, 30);
    EXPECT_EQ(imp.Applicazione.F24.DataDaConsiderare, qrv::formatDateIt(QDate::currentDate().addDays(30)));
    EXPECT_FALSE(imp.Applicazione.F24.AbilitaLog);
    // Entries are kept as stored; an empty 4th ends the list.
    EXPECT_EQ(imp.ApplicazioneUtente.DocumentiRecenti,
              (QStringList{"CF1 * Rossi * Mario * 01/01/2025", "CF3*Bianchi**"}));
    EXPECT_EQ(scalar("select count(*) from tbl_impostazioni_2025 where identificativo = \"TestoEMail\"").toInt(), 0);

    // The bad values are written back as their defaults; the good ones are left alone.
    ASSERT_TRUE(SalvaImpostazioni());
    EXPECT_EQ(valore("ControlloTelematico"), "True");
    EXPECT_EQ(valore("BackupUscita"), "true");  // the same value: not written again
    EXPECT_EQ(valore("GiorniBackup"), "3");     // read as 7 whatever is stored
    EXPECT_EQ(scalar("select count(*) from tbl_impostazioni_2025 where identificativo like \"DocumentiRecenti%\"").toInt(), 2);
}

TEST_P(Impostazioni, TheEndOfRunSaveWritesOnlyWhatChanged)
{
    ASSERT_TRUE(CaricaImpostazioni());
    ASSERT_TRUE(SalvaImpostazioni());
    // Another workstation changes a setting of all applications meanwhile.
    exec("update tbl_impostazioni_2025 set valore = \"30\" where identificativo = \"GiorniBackup\"");
    PrgConf.Impostazioni.Utente.BoldInput = true;
    PrgConf.Impostazioni.ApplicazioneUtente.DocumentiRecenti = QStringList{"CF1*A*B*C"};
    ASSERT_TRUE(SalvaImpostazioni());
    EXPECT_EQ(valore("GiorniBackup"), "30");  // not written back over
    EXPECT_EQ(valore("BoldInput"), "True");
    EXPECT_EQ(valore("DocumentiRecenti1"), "CF1*A*B*C");
    // A shorter list removes the rows it no longer has.
    QStringList molti;
    for (int i = 1; i <= 35; ++i)
        molti << QString("CF%1*x*y*z").arg(i);
    PrgConf.Impostazioni.ApplicazioneUtente.DocumentiRecenti = molti;
    ASSERT_TRUE(SalvaImpostazioni());
    EXPECT_EQ(scalar("select count(*) from tbl_impostazioni_2025 where identificativo like \"DocumentiRecenti%\"").toInt(), 30);
    PrgConf.Impostazioni.ApplicazioneUtente.DocumentiRecenti = QStringList{"CF9*x*y*z"};
    ASSERT_TRUE(SalvaImpostazioni());
    EXPECT_EQ(scalar("select count(*) from tbl_impostazioni_2025 where identificativo like \"DocumentiRecenti%\"").toInt(), 1);
    EXPECT_EQ(valore("DocumentiRecenti1"), "CF9*x*y*z");
}

TEST_P(Impostazioni, LastYearsTableIsCarriedOverOnce)
{
    ASSERT_TRUE(CreaTabella("tbl_impostazioni_2024", db()->GetListaCampiTabella("tbl_impostazioni_2025")));
    exec("insert into tbl_impostazioni_2024 (key1, key2, applicazione, utente, identificativo, valore) "
         "values (\"globale\", 2024, \"\", \"\", \"GiorniBackup\", \"20\")");
    exec("insert into tbl_impostazioni_2024 (key1, key2, applicazione, utente, identificativo, valore) "
         "values (\"applicazione_utente\", 2024, \"QRV\", \"mario\", \"RicordaInfoBackup\", \"False\")");
    exec("insert into tbl_impostazioni_2024 (key1, key2, applicazione, utente, identificativo, valore) "
         "values (\"utente\", 2024, \"\", \"mario\", \"RicordaPathBackupSupplementare\", \"False\")");
    ASSERT_TRUE(CaricaImpostazioni());
    EXPECT_EQ(PrgConf.Impostazioni.Globale.GiorniBackup, 20);
    EXPECT_TRUE(PrgConf.Impostazioni.ApplicazioneUtente.RicordaInfoBackup);
    EXPECT_TRUE(PrgConf.Impostazioni.Utente.RicordaPathBackupSupplementare);
    EXPECT_EQ(scalar("select count(*) from tbl_impostazioni_2025 where key2 = 2025").toInt(), 3);
    EXPECT_EQ(scalar("select key1 from tbl_impostazioni_2025 where identificativo = \"RicordaInfoBackup\"").toString(),
              "applicazione_utente");
    // Once this year's table has rows, last year's is not looked at again.
    exec("update tbl_impostazioni_2024 set valore = \"99\" where identificativo = \"GiorniBackup\"");
    ASSERT_TRUE(CaricaImpostazioni());
    EXPECT_EQ(PrgConf.Impostazioni.Globale.GiorniBackup, 20);
}

TEST_P(Impostazioni, EachGroupReadsAndWritesOnlyItsScope)
{
    scrivi("globale", "GiorniBackup", "9");
    scrivi("utente", "Skin", "4", "", "mario");
    scrivi("utente", "Skin", "6", "", "luigi");  // another user's
    scrivi("applicazione", "F24_GiorniDaConsiderare", "30", "QRV");
    scrivi("applicazione_utente", "UltimoCF", "CF1", "QRV", "mario");
    scrivi("applicazione_utente", "AccountUsername", "", "QRV", "mario");  // an empty value keeps the default
    auto& imp = PrgConf.Impostazioni;
    imp.Globale.GiorniBackup = 1;
    imp.Utente.CurrentSkin = -1;
    imp.Applicazione.F24.GiorniDaConsiderare = 1;
    imp.ApplicazioneUtente.UltimoCF = "X";
    imp.ApplicazioneUtente.NomeAccount = "Y";

    TUniQuery* q = EseguiQuery("select * from tbl_impostazioni_2025 where key2 = 2025", false, QString(), true);
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(CaricaImpostazioniUtente(q).isEmpty());
    EXPECT_EQ(imp.Utente.CurrentSkin, 4);
    EXPECT_EQ(imp.Globale.GiorniBackup, 1);  // the other scopes are untouched
    EXPECT_EQ(imp.ApplicazioneUtente.UltimoCF, "X");
    CaricaImpostazioniGlobale(q);
    CaricaImpostazioniApplicazione(q);
    CaricaImpostazioniApplicazioneUtente(q);
    EXPECT_EQ(imp.Globale.GiorniBackup, 9);
    EXPECT_EQ(imp.Applicazione.F24.GiorniDaConsiderare, 30);
    EXPECT_EQ(imp.ApplicazioneUtente.UltimoCF, "CF1");
    EXPECT_EQ(imp.ApplicazioneUtente.NomeAccount, "");

    // The row routines: located case-insensitively on the columns of the scope.
    const struct {
        TAmbitoImpostazione ambito;
        QString id;
        bool trovata;
        QString valore;
    } casi[] = {
        {aiGlobale, "giorniBACKUP", true, "9"},
        {aiUtente, "Skin", true, "4"},
        {aiApplicazione, "F24_GiorniDaConsiderare", true, "30"},
        {aiApplicazioneUtente, "AccountUsername", true, "predefinito"},  // empty: the default
        {aiApplicazioneUtente, "Skin", false, "predefinito"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(TrovaImpostazione(q, c.ambito, c.id), c.trovata);
        QVariant v;
        LeggiImpostazione(q, c.ambito, c.id, v, QStringLiteral("predefinito"));
        EXPECT_EQ(v.toString(), c.valore);
    }
    ChiudiQuery(q);

    // A writer stores its own scope only.
    imp.Globale.GiorniBackup = 12;
    imp.Utente.BoldInput = true;
    TUniTable* t = ApriTabella("tbl_impostazioni_2025", QString(), true, false, true, true);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(SalvaImpostazioniUtente(t));
    ChiudiTabella(t);
    EXPECT_EQ(valore("BoldInput"), "True");
    EXPECT_EQ(valore("GiorniBackup"), "9");
    EXPECT_EQ(righe("globale"), 1);
}

TEST_P(Impostazioni, WithoutTheTableNothingIsReadOrWritten)
{
    exec("drop table tbl_impostazioni_2025");
    EXPECT_FALSE(CaricaImpostazioni());
    EXPECT_FALSE(SalvaImpostazioni());
}
