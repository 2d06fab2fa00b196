// The update of the IMU rates table from the rates service, on both engines:
// a municipality's rows loaded, the changes and the elements they concern
// in the report read back from its PDF, locked municipalities and the
// office's own choices left alone, a replacement that fails leaving the old
// rows whole, and two workstations updating at once.
#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

#include "database/dataapi.h"
#include "database/locks.h"
#include "database/resinfo.h"
#include "database/systables_trace.h"
#include "framework/globals.h"
#include "masks/widgets/lockforms.h"
#include "platform/dialogs.h"
#include "property/aliquoteimu/aggiornamento.h"
#include "property/aliquoteimu/estrattoimu.h"
#include "property/aliquoteimu/servizioaliquote.h"
#include "property/immobili/immobili.h"
#include "tests/property/aggiornamentoimu.h"
#include "tests/support/aliquoteimufake.h"
#include "tests/support/db/fontememoria.h"
#include "tests/support/db/helperprocess.h"

using namespace qrvtest;

namespace {

const QString kHelper = QStringLiteral("DISABLED_AggiornamentoHelper.Run");

class AggiornamentoAliquote : public AliquoteImuTest {
protected:
    qrv::DialogService& dialogs() { return qrv::DialogService::instance(); }
    // Runs an update that finds changes.
    bool aggiorna(const QStringList& codici)
    {
        dialogs().expect(QStringLiteral("Aggiornamento tabella aliquote IMU completato"));
        return AggiornaAliquoteImu(codici);
    }
    QString report()
    {
        const QStringList f = pdf(QStringLiteral("EstrattoAliquoteImu_"));
        return f.size() == 1 ? testoPdf(f.front()) : QStringLiteral("<%1 report>").arg(f.size());
    }
    // Sixty municipalities of the shipped table, with rates of their own:
    // more than one block of the update.
    void sessantaComuni(QStringList& codici, std::vector<TComuneProva>& comuni)
    {
        qrv::ResultSet rs;
        ASSERT_TRUE(EseguiSelectParametri(QStringLiteral("select key1 from tbgen_cfdati15 where key1 > ? order by key1"),
                                          {QStringLiteral("A")}, rs));
        ASSERT_GE(rs.rows.size(), size_t(60));
        for (size_t i = 0; i < 60; ++i) {
            codici << rs.rows[i][0].toString();
            comuni.push_back(ComuneDiProva(codici.back()));
        }
    }
};

TEST_P(AggiornamentoAliquote, OneMunicipalityIsLoadedWithTheInstallationsLogin)
{
    TImpostazioniServizioAliquote servizio;
    servizio.Utente = QStringLiteral("studio.prova");
    servizio.Password = QStringLiteral("segreta");
    ASSERT_TRUE(SalvaImpostazioniServizioAliquote(servizio));
    servizioRisponde(EstrattoProva({ComuneDiProva("A001")}));
    ASSERT_TRUE(aggiorna({QStringLiteral("A001")}));
    EXPECT_EQ(richieste, QStringList{QStringLiteral("A001")});
    EXPECT_EQ(utenti, QStringList{QStringLiteral("studio.prova")});
    EXPECT_EQ(righe("A001", "C"), 1);
    EXPECT_EQ(righe("A001", "A"), 3);
    EXPECT_EQ(righe("A001", "D"), 1);
    EXPECT_EQ(righe("A001", "P"), 1);
    EXPECT_EQ(valore("A001", "C", "comune"), QStringLiteral("ABANO TERME"));
    EXPECT_EQ(valore("A001", "A", "a_aliquota", "a_codaliq = 5"), QStringLiteral("0,96"));
    EXPECT_EQ(valore("A001", "A", "a_subaliq", "a_codaliq = 5"), QStringLiteral("001"));
    const QString testo = report();
    EXPECT_TRUE(testo.contains(QStringLiteral("Estratto Aliquote IMU 2025 del: "))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Comune aggiunto: A001 - ABANO TERME - PD"))) << testo.toStdString();
    // the report was handed to the desktop
    ASSERT_EQ(aperti.size(), 1);
    EXPECT_EQ(aperti.front(), pdf(QStringLiteral("EstrattoAliquoteImu_")).value(0));
    // the same extract again changes nothing and writes no report
    svuotaDocumenti();
    dialogs().expect(QStringLiteral("Non sono state trovate variazioni"));
    EXPECT_TRUE(AggiornaAliquoteImu({QStringLiteral("A001")}));
    EXPECT_TRUE(pdf(QString()).isEmpty());
    EXPECT_EQ(righe("A001", "A"), 3);
}

TEST_P(AggiornamentoAliquote, SecondUpdateReportsExactlyTheTwoChangedRatesAndWhomTheyConcern)
{
    servizioRisponde(EstrattoProva({ComuneDiProva("A001"), ComuneDiProva("B002")}));
    ASSERT_TRUE(aggiorna({QStringLiteral("A001"), QStringLiteral("B002")}));
    // the office's own rate (code 12) is never touched by the service
    exec("insert into ici_2025_aliquote_imu (key1, key2, tiporec, a_codaliq, a_subaliq, a_aliquota) values "
         "(\"A001\", 9, \"A\", 12, \"\", \"0,5\")");
    // who uses the rates of A001: land on rate 1, a building on rate 5/001, one elsewhere
    exec("insert into qrv_2025_terreni (key1, key2, codicecomu, a_codaliq, a_subaliq) values "
         "(\"RSSMRA80A01H501U\", 3, \"A001\", \"1\", \"\"), (\"01234567890\", 1, \"B002\", \"1\", \"\")");
    exec("insert into qrv_2025_fabbricati (key1, key2, codicecomu, codaliq, subaliq) values "
         "(\"01234567890\", 2, \"A001\", \"5\", \"001\"), (\"01234567890\", 4, \"A001\", \"2\", \"\")");
    exec("insert into ici_2025_bollettino_28 (key1, codicecomu) values (\"RSSMRA80A01H501U\", \"A001\"), "
         "(\"01234567890\", \"B002\")");
    svuotaDocumenti();

    TComuneProva a = ComuneDiProva("A001");
    a.Aliquote[0].Valore = QStringLiteral("1,14");
    a.Aliquote[2].Valore = QStringLiteral("1,06");
    servizioRisponde(EstrattoProva({a, ComuneDiProva("B002")}));
    ASSERT_TRUE(aggiorna({QStringLiteral("A001"), QStringLiteral("B002")}));

    const QString testo = report();
    EXPECT_EQ(testo.count(QStringLiteral("Aliquota variata: A001 - ABANO TERME - PD")), 2) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Codice: 1 - Sub codice:"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Aliquota: precedente = 1,06; attuale = 1,14")));
    EXPECT_TRUE(testo.contains(QStringLiteral("Codice: 5 - Sub codice: 001")));
    EXPECT_TRUE(testo.contains(QStringLiteral("Aliquota: precedente = 0,96; attuale = 1,06")));
    EXPECT_FALSE(testo.contains(QStringLiteral("B002"))) << "an unchanged municipality is not reported";
    EXPECT_FALSE(testo.contains(QStringLiteral("Nuova")));
    // the elements on the changed rates, with their owners
    EXPECT_TRUE(testo.contains(QStringLiteral("Elenco terreni:")));
    EXPECT_TRUE(testo.contains(QStringLiteral("RSSMRA80A01H501U - ROSSI - MARIO"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Elenco fabbricati:")));
    EXPECT_EQ(testo.count(QStringLiteral("01234567890")), 1) << "only the building on rate 5/001";
    // the table holds the new rates, and the office's rate 12
    EXPECT_EQ(valore("A001", "A", "a_aliquota", "a_codaliq = 1"), QStringLiteral("1,14"));
    EXPECT_EQ(valore("A001", "A", "a_aliquota", "a_codaliq = 12"), QStringLiteral("0,5"));
    EXPECT_EQ(righe("A001", "A"), 4);
    EXPECT_EQ(righe("B002", "A"), 3);
    // the taxpayers paying IMU to the changed municipality
    const QStringList importi = pdf(QStringLiteral("ImportiPerComuneImu_"));
    ASSERT_EQ(importi.size(), 1);
    const QString testoImporti = testoPdf(importi.front());
    EXPECT_TRUE(testoImporti.contains(QStringLiteral("Importi per Comune IMU 2025 del: ")));
    EXPECT_TRUE(testoImporti.contains(QStringLiteral("Comune: A001 - ABANO TERME - PD")));
    EXPECT_TRUE(testoImporti.contains(QStringLiteral("ROSSI - MARIO")));
    EXPECT_FALSE(testoImporti.contains(QStringLiteral("B002")));
}

// The office's choices on a municipality: a locked one keeps everything; the
// deduction cap and the minimum flag survive a replaced municipality row.
TEST_P(AggiornamentoAliquote, LockedMunicipalityAndTheOfficesFlagsAreKept)
{
    servizioRisponde(EstrattoProva({ComuneDiProva("A001"), ComuneDiProva("B002")}));
    ASSERT_TRUE(aggiorna({QStringLiteral("A001"), QStringLiteral("B002")}));
    exec("update ici_2025_aliquote_imu set c_bloccato = \"x\" where key1 = \"A001\" and tiporec = \"C\"");
    exec("update ici_2025_aliquote_imu set c_detrmax = \"X\", c_checkmin = \"X\" where key1 = \"B002\" and tiporec = \"C\"");
    svuotaDocumenti();

    TComuneProva a = ComuneDiProva("A001");
    a.Aliquote[0].Valore = QStringLiteral("2,00");
    a.ImportoMinimo = QStringLiteral("99");
    TComuneProva b = ComuneDiProva("B002");
    b.ImportoMinimo = QStringLiteral("15");
    b.HaDeliberato = QString();
    servizioRisponde(EstrattoProva({a, b}));
    ASSERT_TRUE(aggiorna({QStringLiteral("A001"), QStringLiteral("B002")}));

    EXPECT_EQ(valore("A001", "A", "a_aliquota", "a_codaliq = 1"), QStringLiteral("1,06"));
    EXPECT_EQ(valore("A001", "C", "c_minimo"), QStringLiteral("12"));
    EXPECT_EQ(valore("B002", "C", "c_minimo"), QStringLiteral("15"));
    EXPECT_EQ(valore("B002", "C", "c_delibera"), QString());
    EXPECT_EQ(valore("B002", "C", "c_detrmax"), QStringLiteral("X"));
    EXPECT_EQ(valore("B002", "C", "c_checkmin"), QStringLiteral("X"));
    const QString testo = report();
    EXPECT_FALSE(testo.contains(QStringLiteral("A001"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Comune variato: B002 - BORGIA - CZ")));
    EXPECT_TRUE(testo.contains(QStringLiteral("Importo minimo : precedente = 12; attuale = 15")));
    EXPECT_TRUE(testo.contains(QStringLiteral("Il comune ha deliberato : precedente = Si; attuale = No")));
}

// The record types of a municipality that changed are replaced in one
// transaction: when the engine refuses a row half-way the old rates are all
// still there, and so is the document whose change came with them; the
// report says the update did not take, and the next municipality is updated.
TEST_P(AggiornamentoAliquote, FailureHalfWayLeavesTheOldRatesWhole)
{
    servizioRisponde(EstrattoProva({ComuneDiProva("A001"), ComuneDiProva("B002")}));
    ASSERT_TRUE(aggiorna({QStringLiteral("A001"), QStringLiteral("B002")}));
    const auto aliquote = [this] {
        QStringList v;
        for (const char* c : {"1", "2", "5"})
            v << valore("A001", "A", "a_aliquota", QStringLiteral("a_codaliq = ") + QLatin1String(c));
        return v;
    };
    const QStringList prima = aliquote();
    // the engine refuses the third rate's new value (after the old rows are gone and two new ones are in)
    if (GetParam() == qrv::DbEngine::SQLite) {
        tdb->db()->connection().exec(QStringLiteral(
            "create trigger guasto_imu before insert on ici_2025_aliquote_imu when new.a_aliquota = '9,99' "
            "begin select raise(abort, 'aliquota rifiutata'); end"));
    } else {
        tdb->db()->connection().exec(QStringLiteral(
            "create function guasto_imu() returns trigger language plpgsql as $$ begin "
            "if new.a_aliquota = '9,99' then raise exception 'aliquota rifiutata'; end if; return new; end $$"));
        tdb->db()->connection().exec(QStringLiteral("create trigger guasto_imu before insert on ici_2025_aliquote_imu "
                                                    "for each row execute function guasto_imu()"));
    }
    // an IMU taxpayer of each: the marks go and come with the rates
    exec("insert into qrv_2025_fabbricati (key1, key2, codicecomu, soggici) values "
         "(\"RSSMRA80A01H501U\", 1, \"A001\", \"X\"), (\"01234567890\", 1, \"B002\", \"X\")");
    svuotaDocumenti();
    TComuneProva a = ComuneDiProva("A001");
    a.Aliquote[0].Valore = QStringLiteral("1,14");
    a.Aliquote[2].Valore = QStringLiteral("9,99");
    a.Documenti[0].DataEliminazione = QStringLiteral("01/03/2025");
    TComuneProva b = ComuneDiProva("B002");
    b.Aliquote[1].Valore = QStringLiteral("0,7");
    servizioRisponde(EstrattoProva({a, b}));
    dialogs().expect(QStringLiteral("CheckVariazioneAliquota"));
    ASSERT_TRUE(aggiorna({QStringLiteral("A001"), QStringLiteral("B002")}));
    EXPECT_EQ(aliquote(), prima);
    EXPECT_EQ(righe("A001", "A"), 3);
    // the municipality's other record type that changed is kept as it was too
    EXPECT_EQ(valore("A001", "P", "dataelimin"), QString());
    EXPECT_EQ(righe("A001", "P"), 1);
    // the next municipality is updated
    EXPECT_EQ(valore("B002", "A", "a_aliquota", "a_codaliq = 2"), QStringLiteral("0,7"));
    EXPECT_FALSE(EsisteTraceLog(MarcaRicalcoloImu(QStringLiteral("RSSMRA80A01H501U"))));
    EXPECT_TRUE(EsisteTraceLog(MarcaRicalcoloImu(QStringLiteral("01234567890"))));
    const QString testo = report();
    EXPECT_TRUE(testo.contains(QStringLiteral("Aggiornamento non riuscito: A001 - ABANO TERME - PD"))) << testo.toStdString();
    EXPECT_FALSE(testo.contains(QStringLiteral("Aggiornamento non riuscito: B002"))) << testo.toStdString();
}

// Municipalities are written fifty at a time: when the engine refuses one
// municipality's row, the others of its block are still written, marked and
// reported, and the refusal is said right below the refused municipality's
// own lines, before the next municipality's.
TEST_P(AggiornamentoAliquote, ARefusedMunicipalityLeavesTheRestOfItsBlockWritten)
{
    QStringList codici;
    std::vector<TComuneProva> comuni;
    ASSERT_NO_FATAL_FAILURE(sessantaComuni(codici, comuni));
    servizioRisponde(EstrattoProva(comuni));
    ASSERT_TRUE(aggiorna(codici));
    for (const QString& c : {codici.front(), codici.at(55), codici.back()})
        EXPECT_EQ(righe(c, "A"), 3) << c.toStdString();
    EXPECT_TRUE(report().contains(QStringLiteral("Comune aggiunto: ") + codici.back())) << report().toStdString();

    // The second block: the 56th refused, its neighbours and the first block changed.
    if (GetParam() == qrv::DbEngine::SQLite) {
        tdb->db()->connection().exec(QStringLiteral(
            "create trigger guasto_imu before insert on ici_2025_aliquote_imu when new.a_aliquota = '9,99' "
            "begin select raise(abort, 'aliquota rifiutata'); end"));
    } else {
        tdb->db()->connection().exec(QStringLiteral(
            "create function guasto_imu() returns trigger language plpgsql as $$ begin "
            "if new.a_aliquota = '9,99' then raise exception 'aliquota rifiutata'; end if; return new; end $$"));
        tdb->db()->connection().exec(QStringLiteral("create trigger guasto_imu before insert on ici_2025_aliquote_imu "
                                                    "for each row execute function guasto_imu()"));
    }
    exec(QStringLiteral("insert into qrv_2025_fabbricati (key1, key2, codicecomu, soggici) values "
                        "(\"RSSMRA80A01H501U\", 1, \"%1\", \"X\"), (\"01234567890\", 1, \"%2\", \"X\")")
             .arg(codici.at(55), codici.at(56)));
    svuotaDocumenti();
    for (const int i : {3, 54, 55, 56})
        comuni[size_t(i)].Aliquote[0].Valore = i == 55 ? QStringLiteral("9,99") : QStringLiteral("1,14");
    servizioRisponde(EstrattoProva(comuni));
    dialogs().expect(QStringLiteral("CheckVariazioneAliquota"));
    ASSERT_TRUE(aggiorna(codici));
    EXPECT_EQ(valore(codici.at(55), "A", "a_aliquota", "a_codaliq = 1"), QStringLiteral("1,06"));
    EXPECT_EQ(righe(codici.at(55), "A"), 3);
    for (const int i : {3, 54, 56}) {
        EXPECT_EQ(valore(codici.at(i), "A", "a_aliquota", "a_codaliq = 1"), QStringLiteral("1,14")) << i;
        EXPECT_EQ(righe(codici.at(i), "A"), 3) << i;
    }
    EXPECT_FALSE(EsisteTraceLog(MarcaRicalcoloImu(QStringLiteral("RSSMRA80A01H501U"))));
    EXPECT_TRUE(EsisteTraceLog(MarcaRicalcoloImu(QStringLiteral("01234567890"))));
    const QString testo = report();
    const auto posizione = [&](const QString& t) { return testo.indexOf(t); };
    const qsizetype variata = posizione(QStringLiteral("Aliquota variata: ") + codici.at(55));
    const qsizetype rifiutata = posizione(QStringLiteral("Aggiornamento non riuscito: ") + codici.at(55));
    ASSERT_GE(variata, 0) << testo.toStdString();
    EXPECT_GT(rifiutata, variata) << testo.toStdString();
    EXPECT_GT(posizione(QStringLiteral("Aliquota variata: ") + codici.at(56)), rifiutata) << testo.toStdString();
    EXPECT_GT(variata, posizione(QStringLiteral("Aliquota variata: ") + codici.at(54)));
    EXPECT_EQ(testo.count(QStringLiteral("Aggiornamento non riuscito")), 1) << testo.toStdString();
    EXPECT_EQ(testo.count(QStringLiteral("Aliquota variata: ")), 4) << testo.toStdString();
}

// A commit the server refuses takes back every municipality written in its
// transaction, whichever block wrote it: each keeps its old rates and marks
// nobody, and the report names each one as not updated.
TEST_P(AggiornamentoAliquote, ARefusedCommitNamesEveryMunicipalityItHeld)
{
    if (GetParam() == qrv::DbEngine::SQLite)
        GTEST_SKIP() << "a check deferred to the commit is the server's";
    QStringList codici;
    std::vector<TComuneProva> comuni;
    ASSERT_NO_FATAL_FAILURE(sessantaComuni(codici, comuni));
    servizioRisponde(EstrattoProva(comuni));
    ASSERT_TRUE(aggiorna(codici));

    // The server refuses the commit of a transaction that wrote the rate 9,99.
    tdb->db()->connection().exec(QStringLiteral(
        "create function guasto_imu() returns trigger language plpgsql as $$ begin "
        "if new.a_aliquota = '9,99' then raise exception 'aliquota rifiutata al commit'; end if; return new; end $$"));
    tdb->db()->connection().exec(QStringLiteral(
        "create constraint trigger guasto_imu after insert on ici_2025_aliquote_imu deferrable initially deferred "
        "for each row execute function guasto_imu()"));
    exec(QStringLiteral("insert into qrv_2025_fabbricati (key1, key2, codicecomu, soggici) values "
                        "(\"RSSMRA80A01H501U\", 1, \"%1\", \"X\")")
             .arg(codici.at(3)));
    svuotaDocumenti();
    // in the first block and in the second: one transaction holds both
    for (const int i : {3, 54, 55, 56})
        comuni[size_t(i)].Aliquote[0].Valore = i == 55 ? QStringLiteral("9,99") : QStringLiteral("1,14");
    servizioRisponde(EstrattoProva(comuni));
    dialogs().expect(QStringLiteral("ConsolidaTransazione"));
    ASSERT_TRUE(aggiorna(codici));
    const QString testo = report();
    for (const int i : {3, 54, 55, 56}) {
        EXPECT_EQ(valore(codici.at(i), "A", "a_aliquota", "a_codaliq = 1"), QStringLiteral("1,06")) << i;
        EXPECT_EQ(righe(codici.at(i), "A"), 3) << i;
        EXPECT_TRUE(testo.contains(QStringLiteral("Aggiornamento non riuscito: ") + codici.at(i))) << i << testo.toStdString();
    }
    EXPECT_EQ(testo.count(QStringLiteral("Aggiornamento non riuscito")), 4) << testo.toStdString();
    EXPECT_FALSE(EsisteTraceLog(MarcaRicalcoloImu(QStringLiteral("RSSMRA80A01H501U"))));
}

// A municipality whose rates change marks, under the real tax code, every
// taxpayer with a land or building row there subject to IMU, for his screens'
// recomputation; a change of its documents alone marks nobody.
TEST_P(AggiornamentoAliquote, ChangedRatesMarkTheMunicipalitysImuTaxpayers)
{
    servizioRisponde(EstrattoProva({ComuneDiProva("A001"), ComuneDiProva("B002")}));
    ASSERT_TRUE(aggiorna({QStringLiteral("A001"), QStringLiteral("B002")}));
    struct Riga {
        const char *Tabella, *Key1, *Comune, *Imu, *Marca;
        bool Segnato;
    };
    const Riga righe[] = {
        {"qrv_2025_terreni", "09876543210_2", "A001", "X", "09876543210", true},  // a second return
        {"qrv_2025_fabbricati", "01234567890", "a001", "x", "01234567890", true},
        {"qrv_2025_fabbricati", "BNCLRA80A01F205X", "B002", "X", "BNCLRA80A01F205X", false},  // unchanged there
        {"qrv_2025_terreni", "VRDGPP80A01H501Z", "A001", "", "VRDGPP80A01H501Z", false},      // no IMU
    };
    for (const Riga& r : righe)
        exec(QStringLiteral("insert into %1 (key1, key2, codicecomu, soggici) values (\"%2\", 1, \"%3\", \"%4\")")
                 .arg(QLatin1String(r.Tabella), QLatin1String(r.Key1), QLatin1String(r.Comune), QLatin1String(r.Imu)));
    const auto segnati = [&] {
        QStringList l;
        for (const Riga& r : righe)
            if (EsisteTraceLog(MarcaRicalcoloImu(QLatin1String(r.Marca))))
                l << QLatin1String(r.Marca);
        return l;
    };
    TComuneProva a = ComuneDiProva("A001");
    a.Documenti[0].DataEliminazione = QStringLiteral("01/03/2025");
    servizioRisponde(EstrattoProva({a, ComuneDiProva("B002")}));
    ASSERT_TRUE(aggiorna({QStringLiteral("A001"), QStringLiteral("B002")}));
    EXPECT_EQ(valore("A001", "P", "dataelimin"), QStringLiteral("01/03/2025"));
    EXPECT_EQ(segnati(), QStringList());

    a.Detrazioni[0].Valore = QStringLiteral("250");
    servizioRisponde(EstrattoProva({a, ComuneDiProva("B002")}));
    ASSERT_TRUE(aggiorna({QStringLiteral("A001"), QStringLiteral("B002")}));
    EXPECT_EQ(segnati(), (QStringList{"09876543210", "01234567890"}));
    EXPECT_FALSE(EsisteTraceLog(MarcaRicalcoloImu(QStringLiteral("09876543210_2"))));
}

// The whole road against the fake service: the request carries the
// installation's login, the answer lands in the table; an error answer of
// the service leaves the table as it was and the named lock free.
TEST_P(AggiornamentoAliquote, FromTheServiceToTheTable)
{
    AliquoteImuFake fake;
    ASSERT_TRUE(fake.Avvia());
    TImpostazioniServizioAliquote servizio;
    servizio.Indirizzo = fake.Indirizzo();
    servizio.Namespace = QStringLiteral("http://aliquote.prova/");
    servizio.Utente = QStringLiteral("studio");
    servizio.Password = QStringLiteral("segreta");
    ASSERT_TRUE(SalvaImpostazioniServizioAliquote(servizio));
    ScaricaEstrattoImu() = ScaricaFileXML;
    fake.RisultatoComune = EstrattoProva({ComuneDiProva("A001")});
    ASSERT_TRUE(aggiorna({QStringLiteral("A001")}));
    ASSERT_EQ(fake.richieste.size(), 1);
    EXPECT_EQ(fake.richieste[0].Operazione, QStringLiteral("EstrattoXmlAliquoteImu"));
    EXPECT_EQ(fake.richieste[0].Parametri.value(QStringLiteral("Username")), QStringLiteral("studio"));
    EXPECT_EQ(fake.richieste[0].Parametri.value(QStringLiteral("Password")), QStringLiteral("segreta"));
    EXPECT_EQ(fake.richieste[0].Parametri.value(QStringLiteral("Comuni")), QStringLiteral("A001"));
    EXPECT_EQ(righe("A001", "A"), 3);
    EXPECT_TRUE(report().contains(QStringLiteral("Comune aggiunto: A001 - ABANO TERME - PD")));

    fake.RisultatoComune = QStringLiteral("ERRORE: servizio sospeso");
    dialogs().expect(QStringLiteral("ERRORE: servizio sospeso"));
    EXPECT_FALSE(AggiornaAliquoteImu({QStringLiteral("A001")}));
    EXPECT_EQ(righe("A001", "A"), 3);
    EXPECT_EQ(valore("A001", "A", "a_aliquota", "a_codaliq = 1"), QStringLiteral("1,06"));
    ASSERT_TRUE(AcquisisciLock(LockAggiornaAliquotaImu, QString(), false));
    EXPECT_TRUE(RilasciaLock(LockAggiornaAliquotaImu));
}

// Municipalities asked for that the extract does not hold are listed.
TEST_P(AggiornamentoAliquote, MissingMunicipalitiesAreListedAndNothingAskedSaysSo)
{
    servizioRisponde(EstrattoProva({ComuneDiProva("A001")}));
    ASSERT_TRUE(aggiorna({QStringLiteral("A001"), QStringLiteral("C003")}));
    const QString testo = report();
    EXPECT_TRUE(testo.contains(QStringLiteral("Lista comuni non estratti")));
    EXPECT_TRUE(testo.contains(QStringLiteral("C003 - CASSANO D'ADDA - MI")));
    EXPECT_TRUE(testo.contains(QStringLiteral("Totale comuni: 2")));
    EXPECT_TRUE(testo.contains(QStringLiteral("Totale comuni non estratti: 1")));
    // every municipality known: those of the property tables and of the rates table
    exec("insert into qrv_2025_fabbricati (key1, key2, codicecomu) values (\"01234567890\", 1, \"b002\")");
    EXPECT_EQ(GetCodiceComuni(NomeTabellaAliquoteImu), QStringLiteral("A001,b002"));
    exec("delete from qrv_2025_fabbricati");
    exec("delete from ici_2025_aliquote_imu");
    dialogs().expect(QStringLiteral("Nessun comune specificato"));
    EXPECT_TRUE(AggiornaAliquoteImu({}));
}

// A second workstation that starts an update while the first is at it waits
// on the named lock, shown who holds it, and updates after it: the table
// ends with one set of rows.
TEST_P(AggiornamentoAliquote, SecondWorkstationWaitsForTheNamedLock)
{
    TLockIdentita id;
    id.NomeUtente = QStringLiteral("mario");
    id.Computer = QStringLiteral("pc1");
    id.Sigla = QStringLiteral("RSC");
    id.Applicazione = QStringLiteral("Redditi SC");
    SetIdentitaLocks(id);
    DoneLocks();
    ASSERT_TRUE(InitLocks(tdb->name()));
    const QString fixture = dir.filePath(QStringLiteral("estratto-altro.xml"));
    {
        QFile f(fixture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(EstrattoProva({ComuneDiProva("A001")}).toUtf8());
    }
    QDir().mkpath(dir.filePath(QStringLiteral("altro")));
    HelperProcess altro(kHelper, *tdb, GetParam(), QStringLiteral("aggiorna"),
                        {QStringLiteral("QRV_HELPER_USER=anna"), QStringLiteral("QRV_HELPER_COMPUTER=pc9"),
                         QStringLiteral("QRV_HELPER_ESTRATTO=") + fixture,
                         QStringLiteral("QRV_HELPER_CARTELLA=") + dir.filePath(QStringLiteral("altro"))},
                        HelperProcess::Ending::SayExit);
    ASSERT_TRUE(altro.waitFor(QStringLiteral("SCARICO"))) << altro.output().toStdString();

    servizioRisponde(EstrattoProva({ComuneDiProva("A001")}));
    QStringList righeAttesa;
    int ticks = 0;
    bool finito = false;
    TLockForm::TickHook() = [&](TLockForm* w) {
        if (++ticks == 1) {
            righeAttesa = w->Righe();
            altro.send(QStringLiteral("continua"));
            finito = altro.waitFor(QStringLiteral("FINITO"), 60000);
        }
    };
    dialogs().expect(QStringLiteral("Non sono state trovate variazioni"));
    EXPECT_TRUE(AggiornaAliquoteImu({QStringLiteral("A001")}));
    TLockForm::TickHook() = nullptr;
    EXPECT_TRUE(finito) << altro.output().toStdString();
    EXPECT_GE(ticks, 1);
    EXPECT_TRUE(righeAttesa.contains(QStringLiteral("Dettaglio=Aggiornamento tabella aliquota IMU")))
        << righeAttesa.join('|').toStdString();
    EXPECT_TRUE(righeAttesa.contains(QStringLiteral("Nome utente=anna"))) << righeAttesa.join('|').toStdString();
    EXPECT_EQ(righe("A001", "C"), 1);
    EXPECT_EQ(righe("A001", "A"), 3);
    EXPECT_EQ(righe("A001", "D"), 1);
    EXPECT_EQ(righe("A001", "P"), 1);
}

QRV_DB_SUITE(AggiornamentoAliquote);

// The other workstation: it updates the same municipality and stops in its
// download until the test says "continua", holding the named lock.
TEST(DISABLED_AggiornamentoHelper, Run)
{
    const QString action = helperEnv("QRV_HELPER_ACTION");
    if (action.isEmpty())
        GTEST_SKIP() << "run by the multi-process tests only";
    TUniDB db;
    QString why;
    ASSERT_TRUE(helperOpen(db, &why)) << why.toStdString();
    FonteMemoria fonte;
    ASSERT_TRUE(fonte.AggiungiSpediti());
    ImpostaFonteDefinizioni(&fonte);
    InstallaServiziRisorse();
    ASSERT_TRUE(CreaResInfoList(QStringLiteral("QRV-2025.INF")));
    ASSERT_TRUE(qrvtest::helperLocks(db, QStringLiteral("RSC"), QStringLiteral("Redditi SC")));
    PrgConf.Dirs.Temp = helperEnv("QRV_HELPER_CARTELLA");
    PrgConf.Dirs.DocumentiImmobili = helperEnv("QRV_HELPER_CARTELLA");
    qputenv("QRV_OPENER", "/bin/true");
    qrv::DialogService::instance().setMode(qrv::DialogMode::NonInteractive);
    ScaricaEstrattoImu() = [](const QString& NomeFile, const QString&, const QString&, const QString&, const QString&,
                              const QString&, TWaitForm*) {
        helperSay("SCARICO");
        std::string line;
        while (std::getline(std::cin, line) && line != "continua") {
        }
        return QFile::copy(helperEnv("QRV_HELPER_ESTRATTO"), NomeFile);
    };
    const bool fatto = AggiornaAliquoteImu({QStringLiteral("A001")});
    helperSay(fatto ? "FINITO" : "FALLITO");
    std::string line;
    while (std::getline(std::cin, line) && line != "exit") {
    }
    DoneLocks();
    FreeResInfoList();
    ImpostaFonteDefinizioni(nullptr);
    SetUniDB(nullptr);
}

} // namespace
