// Last year's tables carried into this year's at the first start: a
// database that the test edition "qrv-2024" left with its companies, this
// edition's tables created as a start creates them, the rows carried by the
// shipped maps and brought up to this year, and a start that finds nothing
// left to do.
#include <algorithm>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "database/dataapi.h"
#include "database/deffiles.h"
#include "database/resinfo.h"
#include "database/tablecreate.h"
#include "framework/events.h"
#include "framework/globals.h"
#include "framework/importo.h"
#include "framework/messages.h"
#include "platform/encoding.h"
#include "product/shell/anni.h"
#include "product/shell/riporto.h"
#include "tests/filing/generati.h"
#include "product/sections/quadrorx.h"
#include "product/sections/quadrorn.h"
#include "product/sections/quadrorf.h"
#include "tests/product/ambiente.h"
#include "tests/product/dichiarazioneprova.h"

using namespace qrvtest;
using qrv::calcoli::TImporto;

namespace {

const QString kInf = QStringLiteral("qrv-2024.inf");
// Last year's tables: the carried ones, RX and the advances.
constexpr int kVecchie[] = {3, 4, 5, 6, 7, 8, 15, 16, 33, 95, 96};
constexpr int kAziende = 50;

QString cartellaPrecedente()
{
    return qEnvironmentVariable("QRV_BINARY_DIR") + QStringLiteral("/resources/precedente/");
}

QString cf(int i)
{
    return QString::number(10000000000LL + i);
}

} // namespace

class Riporto : public DichiarazioneProva {
protected:
    // The test edition's descriptions and index, as its start stored them.
    void aggiungiDefinizioni(FonteMemoria& fonte) override
    {
        const QDir d(cartellaPrecedente());
        for (const QString& n : d.entryList(QDir::Files)) {
            QFile f(d.filePath(n));
            if (f.open(QIODevice::ReadOnly))
                fonte.file.insert(n.toLower(), qrv::fromCp1252(f.readAll()));
        }
    }

    // Only what SetUp writes: the start of the test makes the others.
    QList<int> tabelle() const override { return {3, 0, 500, 495}; }
    bool creaTutteLeSezioni() const override { return false; }

    void SetUp() override
    {
        DichiarazioneProva::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(temp_.isValid());
        PrgConf.AppInfo.Sigla = QStringLiteral("QRV");
        PrgConf.Dirs.Temp = temp_.path() + QLatin1Char('/');
        ASSERT_TRUE(QFile::exists(cartellaPrecedente() + QStringLiteral("qrv-2024.INF"))) << cartellaPrecedente().toStdString();
        // This edition's carried tables are not there yet (the frontispiece SetUp made).
        ASSERT_TRUE(EliminaTabella(GetNomeTabellaRes(3)));
        // Last year's tables, made as that edition's start made them.
        FreeResInfoList();
        ASSERT_TRUE(CreaResInfoList(kInf));
        for (int id : kVecchie)
            ASSERT_TRUE(CreaTabellaDaIdRes(id, QString(), QString(), false, true)) << id;
        FreeResInfoList();
        ASSERT_TRUE(CreaResInfoList(QStringLiteral("QRV-2025.INF")));
        // The stored definition files: last year's index and the maps shipped.
        QFile inf(cartellaPrecedente() + QStringLiteral("qrv-2024.INF"));
        ASSERT_TRUE(inf.open(QIODevice::ReadOnly));
        memorizza(kInf, qrv::fromCp1252(inf.readAll()));
        for (const TRiportoTabella& t : TabelleRiportate()) {
            bool spedito = false;
            const QByteArray dati = FileDefinizioneSpedito(QLatin1String(t.Mappa), &spedito);
            ASSERT_TRUE(spedito) << t.Mappa;
            memorizza(QLatin1String(t.Mappa), qrv::fromCp1252(dati));
        }
        // As the start sets them, before it creates the tables.
        ImpostaAnniPrecedenti(PrgConf.Dirs.Base, PrgConf.OldDirs.Info);
        InstallaServiziRiporto();
        GlobalHandleEvent = &HandleEventPrg;
    }
    void TearDown() override
    {
        GlobalHandleEvent = nullptr;
        AzzeraAnniPrecedenti();
        DichiarazioneProva::TearDown();
    }

    void memorizza(const QString& nome, const QString& testo, const QString& stamp = QStringLiteral("20250101080000"))
    {
        const QString t = GetNomeFileTabella(nome);
        ASSERT_TRUE(EsisteTabella(t) || CreaFileTabella(t));
        ASSERT_TRUE(AggiornaFileTabella(t, nome.toLower(), testo, stamp));
    }
    QString vecchia(int id) { return GetNomeTabellaRes(id, 0, kInf); }
    QString nuova(int id) { return GetNomeTabellaRes(id, 0); }

    // The companies of last year's edition, written as its sections write them.
    void aziende(int quante = kAziende)
    {
        ASSERT_TRUE(InizioTransazione());
        for (int i = 1; i <= quante; ++i) {
            const QStringList timbri{QStringLiteral("newstatus"), QStringLiteral("ultmoddate"), QStringLiteral("username")};
            const QVariantList stato{i % 2 ? QStringLiteral("C") : QStringLiteral("CR"), QStringLiteral("240501120000"),
                                     QStringLiteral("mario")};
            // A period from July to June, one of last year, one of two years before.
            const QDate dal = i == 1 ? QDate(2022, 7, 1) : i == 2 ? QDate(2021, 1, 1) : QDate(2023, 1, 1);
            const QDate al = i == 1 ? QDate(2023, 6, 30) : i == 2 ? QDate(2021, 12, 31) : QDate(2023, 12, 31);
            inserisci(vecchia(3), QStringList{"key1", "daperiodo", "aperiodo", "statosq"} + timbri,
                      QVariantList{cf(i), dal, al, QStringLiteral("VVCCCCC")} + stato);
            inserisci(vecchia(4), QStringList{"key1", "key2", "nominativo", "qualifica"} + timbri,
                      QVariantList{cf(i), 1, QStringLiteral("ROSSI MARIO"), QStringLiteral("A")} + stato);
            inserisci(vecchia(5), QStringList{"key1", "rnsoppressa", "rn2202", "acconto"} + timbri,
                      QVariantList{cf(i), 99, 100, 42} + stato);
            inserisci(vecchia(6), QStringList{"key1", "rf004001", "rf005001"} + timbri, QVariantList{cf(i), 10, 1234.56} + stato);
            inserisci(vecchia(7), QStringList{"key1", "key2", "rs044002"} + timbri, QVariantList{cf(i), 1, 7} + stato);
            inserisci(vecchia(8), QStringList{"key1", "key2", "rs_m370", "rs_m371", "rs_m2370", "rs_m2371"} + timbri,
                      QVariantList{cf(i), 1, "5", "3", "3", "3"} + stato);
            inserisci(vecchia(33), QStringList{"key1", "key2", "tn_m105"} + timbri, QVariantList{cf(i), 1, 500} + stato);
            inserisci(vecchia(95), QStringList{"key1", "key2", "ac001002"} + timbri,
                      QVariantList{cf(i), 1, QStringLiteral("CONDOMINIO")} + stato);
            inserisci(vecchia(96), QStringList{"key1", "key2", "ac_m104"} + timbri, QVariantList{cf(i), 1, 80} + stato);
            // Advances paid by the even companies, a credit left to the first ten.
            if (i % 2 == 0)
                inserisci(vecchia(16), {"key1", "rata1irpeg", "rata2irpeg"}, {cf(i), 300.5, 200});
            if (i <= 10)
                inserisci(vecchia(15), {"key1", "key2", "rx001005"}, {cf(i), 1, 75});
        }
        ASSERT_TRUE(ConsolidaTransazione());
        FineTransazione();
    }
    QString testo(const QString& sql) { return valore(sql).toString().trimmed(); }
    TImporto importo(const QString& sql) { return TImporto::DaValore(valore(sql)); }
    int righe(int id) { return GetNumeroRecord(nuova(id)); }

    QTemporaryDir temp_;
};
QRV_DB_SUITE(Riporto);

TEST_P(Riporto, TheFirstStartCarriesLastYearsTablesAndTheSecondNothing)
{
    aziende();
    dialoghi().expectButton("l'eventuale dettaglio del quadro AC?", mrYes);
    ASSERT_TRUE(CreaTabelleDiPartenza(true, nullptr));
    for (const TRiportoTabella& t : TabelleRiportate())
        EXPECT_EQ(righe(t.IdRes), kAziende) << t.IdRes;

    const QString fd = nuova(3);
    // The stamps: last year's user with the product's mark, "R" in front of a state without it.
    EXPECT_EQ(testo("select username from " + nuova(4) + " where key1 = \"" + cf(1) + "\""), "mario VRZ-QRV");
    EXPECT_EQ(testo("select newstatus from " + nuova(5) + " where key1 = \"" + cf(1) + "\""), "RC");
    EXPECT_EQ(testo("select newstatus from " + nuova(6) + " where key1 = \"" + cf(2) + "\""), "CR");
    EXPECT_EQ(testo("select ultmoddate from " + nuova(7) + " where key1 = \"" + cf(3) + "\""), "240501120000");
    // The period moves on to this return's; one of three years ago stays.
    const struct {
        int azienda;
        QDate dal, al;
    } periodi[] = {{1, {2023, 7, 1}, {2024, 6, 30}}, {2, {2021, 1, 1}, {2021, 12, 31}}, {3, {2024, 1, 1}, {2024, 12, 31}}};
    for (const auto& p : periodi) {
        const QString dove = " from " + fd + " where key1 = \"" + cf(p.azienda) + "\"";
        EXPECT_EQ(valore("select daperiodo" + dove).toDate(), p.dal) << p.azienda;
        EXPECT_EQ(valore("select aperiodo" + dove).toDate(), p.al) << p.azienda;
    }
    // Columns matched by name: a renamed one, one moved, one dropped last year
    // (the next one still lands right), one new this year left empty.
    EXPECT_EQ(testo("select nome from " + nuova(4) + " where key1 = \"" + cf(5) + "\""), "ROSSI MARIO");
    EXPECT_TRUE(valore("select datacarica from " + nuova(4) + " where key1 = \"" + cf(5) + "\"").isNull());
    EXPECT_EQ(importo("select rf005001 from " + nuova(6) + " where key1 = \"" + cf(5) + "\""), TImporto::Da("1234.56"));
    EXPECT_EQ(importo("select rf004001 from " + nuova(6) + " where key1 = \"" + cf(5) + "\""), TImporto::Da("10"));
    EXPECT_EQ(importo("select acconto from " + nuova(5) + " where key1 = \"" + cf(5) + "\""), TImporto::Da("42"));
    EXPECT_EQ(importo("select ac_m104 from " + nuova(96) + " where key1 = \"" + cf(5) + "\""), TImporto::Da("80"));
    // RN: the advances paid last year replace the copied ones where there were
    // any, last year's RX credit comes in.
    const QString rn = nuova(5);
    EXPECT_EQ(importo("select rn2202 from " + rn + " where key1 = \"" + cf(4) + "\""), TImporto::Da("500.5"));
    EXPECT_EQ(importo("select rn2202 from " + rn + " where key1 = \"" + cf(5) + "\""), TImporto::Da("100"));
    EXPECT_EQ(importo("select rn19 from " + rn + " where key1 = \"" + cf(10) + "\""), TImporto::Da("75"));
    EXPECT_EQ(importo("select rn19 from " + rn + " where key1 = \"" + cf(11) + "\""), TImporto::Da("0"));
    // RS second part: the third of five instalments is followed by the fourth;
    // the last of three stays.
    EXPECT_EQ(testo("select rs_m371 from " + nuova(8) + " where key1 = \"" + cf(7) + "\""), "4");
    EXPECT_EQ(testo("select rs_m2371 from " + nuova(8) + " where key1 = \"" + cf(7) + "\""), "3");
    // The carried sections' states say so: from last year (the frontispiece)
    // and carried over (the others).
    const QString stato = testo("select statosq from " + fd + " where key1 = \"" + cf(7) + "\"");
    EXPECT_EQ(stato.mid(2, 6), "ORRRRR") << stato.toStdString();
    EXPECT_EQ(stato.mid(32, 1), "R") << stato.toStdString();
    EXPECT_EQ(stato.mid(94, 2), "RR") << stato.toStdString();

    // A second start finds every table there: nothing is copied again.
    ASSERT_TRUE(EseguiSQL("update " + rn + " set rn2202 = 1 where key1 = \"" + cf(4) + "\""));
    ASSERT_TRUE(CreaTabelleDiPartenza(true, nullptr));
    for (const TRiportoTabella& t : TabelleRiportate())
        EXPECT_EQ(righe(t.IdRes), kAziende) << t.IdRes;
    EXPECT_EQ(importo("select rn2202 from " + rn + " where key1 = \"" + cf(4) + "\""), TImporto::Da("1"));
}

TEST_P(Riporto, ATableWithRowsOrWithoutLastYearsEditionIsLeftAlone)
{
    aziende(3);
    // This year's RF made and written before the carry-over is raised.
    ASSERT_TRUE(CreaTabellaDaIdRes(6, QString(), QString(), false, true));
    inserisci(nuova(6), {"key1", "rf004001"}, {cf(1), 3});
    RipresaAnnoPrecedente(6);
    EXPECT_EQ(righe(6), 1);
    EXPECT_EQ(importo("select rf004001 from " + nuova(6)), TImporto::Da("3"));
    // Without last year's index nothing happens, and no window is shown.
    ASSERT_TRUE(EseguiSQL("delete from " + GetNomeFileTabella(kInf) + " where key1 = \"" + kInf + "\""));
    ASSERT_TRUE(CreaTabellaDaIdRes(4, QString(), QString(), false, true));
    RipresaAnnoPrecedente(4);
    EXPECT_EQ(righe(4), 0);
    EXPECT_TRUE(dialoghi().shown().empty());
}

TEST_P(Riporto, ABrokenMapLineRollsTheTableBackAndSaysWhere)
{
    aziende(3);
    const struct {
        const char* mappa;
        const char* riga;
    } casi[] = {
        {"1>\r\n2>\r\nx>3\r\n", "Riga 3: x>3"},        // not a number
        {"1>\r\n\r\n4>999\r\n", "Riga 3: 4>999"},      // a column this year's table lacks
        {"1>\r\n4>7\r\n", "Riga 2: 4>7"},              // a name into the date column
    };
    ASSERT_TRUE(CreaTabellaDaIdRes(4, QString(), QString(), false, true));
    int versione = 0;
    for (const auto& c : casi) {
        memorizza(QStringLiteral("QRV-2025-AMM.TRC"), QString::fromLatin1(c.mappa),
                  QStringLiteral("202601010800%1").arg(++versione, 2, 10, QLatin1Char('0')));
        dialoghi().expect("TrascoFiles");
        RipresaAnnoPrecedente(4);
        ASSERT_FALSE(dialoghi().shown().empty());
        const auto& d = dialoghi().shown().back();
        const QString t = d.text + "\n" + d.detail.join("\n");
        EXPECT_TRUE(t.contains("File Transfer: QRV-2025-AMM.TRC")) << t.toStdString();
        EXPECT_TRUE(t.contains(QLatin1String(c.riga))) << t.toStdString();
        EXPECT_EQ(righe(4), 0) << c.mappa;
    }
}

// A table whose carry-over fails inside the first start's batch takes the
// batch down, and the tables are made again one at a time: the failure is
// told once and the question about AC asked once, its answer kept; every
// other table is carried.
TEST_P(Riporto, AFailureInTheFirstStartIsToldOnceAndTheOthersAreCarried)
{
    aziende(3);
    memorizza(QStringLiteral("QRV-2025-AMM.TRC"), QStringLiteral("1>\r\nx>3\r\n"), QStringLiteral("20260101080000"));
    dialoghi().expectButton("l'eventuale dettaglio del quadro AC?", mrYes);
    dialoghi().expect("TrascoFiles");
    ASSERT_TRUE(CreaTabelleDiPartenza(true, nullptr));
    const auto volte = [&](const char* testo) {
        return std::count_if(dialoghi().shown().begin(), dialoghi().shown().end(), [&](const qrv::DialogRequest& d) {
            return (d.text + d.caption + d.detail.join(' ')).contains(QLatin1String(testo));
        });
    };
    EXPECT_EQ(volte("TrascoFiles"), 1);
    EXPECT_EQ(volte("l'eventuale dettaglio del quadro AC?"), 1);
    EXPECT_TRUE(dialoghi().unexpected().empty());
    for (const TRiportoTabella& t : TabelleRiportate())
        EXPECT_EQ(righe(t.IdRes), t.IdRes == 4 ? 0 : 3) << t.IdRes;
}

// A company carried from last year with advances paid and an RX credit left:
// RN opened through its form shows both, its recalculation takes them off
// the tax, RX opened and saved takes the credit that is left, and the
// filing file carries the figures in RN's and RX's boxes. By hand: a profit of 1,000 taxed at 24 %
// is 240; 240 less the credit of 75 and the advances of 300 + 200 leaves a
// credit of 335.
TEST_P(Riporto, CarriedAdvancesAndCreditReachRNAndTheFilingFile)
{
    const QString cf = QStringLiteral("01234567897");
    const QStringList timbri{"newstatus", "ultmoddate", "username"};
    const QVariantList stato{"C", "240501120000", "mario"};
    inserisci(vecchia(3), QStringList{"key1", "daperiodo", "aperiodo"} + timbri,
              QVariantList{cf, QDate(2023, 1, 1), QDate(2023, 12, 31)} + stato);
    inserisci(vecchia(5), QStringList{"key1", "rn2202"} + timbri, QVariantList{cf, 100} + stato);
    inserisci(vecchia(6), QStringList{"key1", "rf004001"} + timbri, QVariantList{cf, 5000} + stato);
    inserisci(vecchia(16), {"key1", "rata1irpeg", "rata2irpeg"}, {cf, 300, 200});
    inserisci(vecchia(15), {"key1", "key2", "rx001005"}, {cf, 1, 75});
    ASSERT_TRUE(CreaTabelleDiPartenza(true, nullptr));
    ASSERT_NO_FATAL_FAILURE(preparaArchivi());

    // The registry card and the frontispiece made ready to file, through their forms.
    scegli(cf);
    compila(ApriAnagraficaUnicaDaQuadri, {{101, cf}, {102, "ALFA SRL"}, {122, "20121"}, {125, "VIA DANTE 7"}});
    compila(ApriAnagraficaAltriDatiDaQuadri, {{138, "3"}});
    ASSERT_TRUE(UpdateValoreCampo(nuova(3), "key1", cf, {"key4"}, {Intermediario}));
    frontespizioDaTrasmettere();
    compila(ApriQuadroRF, {{113, "1000"}});

    // RN: the credit (129) and the advances (991) as carried.
    const QMap<int, QString> rn = leggi(ApriQuadroRN, {129, 991});
    EXPECT_EQ(DichiarazioneProva::importo(rn.value(129)), 75);
    EXPECT_EQ(DichiarazioneProva::importo(rn.value(991)), 500);
    ASSERT_TRUE(RicalcoloQuadroRN());
    const QMap<int, QString> saldo = leggi(ApriQuadroRN, {126, 134, 135});
    EXPECT_EQ(DichiarazioneProva::importo(saldo.value(126)), 240);
    EXPECT_EQ(DichiarazioneProva::importo(saldo.value(134)), 0);
    EXPECT_EQ(DichiarazioneProva::importo(saldo.value(135)), 335);
    // RX, not carried, is made by opening and saving it: its credit is RN's.
    compila(ApriQuadroRX, {});
    EXPECT_EQ(DichiarazioneProva::importo(leggi(ApriQuadroRX, {104}).value(104)), 335);

    QByteArrayList record;
    ASSERT_NO_FATAL_FAILURE(trasmetti(cf, record));
    generati::Campi file;
    file.DaFile(record);
    const std::pair<const char*, const char*> caselle[] = {
        {"RN019001", "75"}, {"RN022002", "500"}, {"RN024001", "335"}, {"RX001002", "335"}};
    for (const auto& [codice, atteso] : caselle)
        EXPECT_EQ(file.Valore(cf, 1, QString::fromLatin1(codice)), QString::fromLatin1(atteso)) << codice;
}

TEST(RiportoPeriodo, ADateMovesOnOneYearOnlyFromTheTwoYearsBefore)
{
    const std::pair<QDate, QDate> casi[] = {
        {{2023, 12, 31}, {2024, 12, 31}}, {{2022, 7, 1}, {2023, 7, 1}}, {{2021, 1, 1}, {2021, 1, 1}},
        {{2024, 1, 1}, {2024, 1, 1}},     {{2020, 2, 29}, {2020, 2, 29}}, {QDate(), QDate()},
    };
    for (const auto& [data, attesa] : casi)
        EXPECT_EQ(DataPeriodoRiportata(data), attesa) << data.toString().toStdString();
}
