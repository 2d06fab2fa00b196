// The filing file written from returns kept in the database, on both engines:
// the shipped descriptions of the frontispiece, the registry and the
// intermediaries, two multi-element sections of the test's own.
#include <gtest/gtest.h>

#include "generati.h"
#include "supporto.h"

#include "database/dataapi.h"
#include "database/locks.h"
#include "database/resinfo.h"
#include "database/tablecreate.h"
#include "filing/anagraficaunica.h"
#include "filing/filetelematico.h"
#include "filing/intermediari.h"
#include "filing/quadritelematico.h"
#include "framework/globals.h"
#include "platform/dialogs.h"
#include "filing/sorgentedatabase.h"
#include "tests/support/db/fontememoria.h"
#include "tests/support/db/testdb.h"
#include "tests/support/db/fixturedb.h"

using namespace supporto;

namespace {

QString descrizione(const QString& tabella, const QList<QStringList>& colonne)
{
    QString t = "[globale]\nFileDBF=" + tabella + "\n";
    int pos = 0;
    QList<QStringList> tutte = colonne;
    tutte << QStringList{"newstatus", "A", "10"} << QStringList{"ultmoddate", "A", "12"} << QStringList{"username", "A", "30"};
    for (const QStringList& c : tutte)
        t += qrvtest::colonnaRes(c[0], ++pos, c[1], c[2].toInt());
    return t;
}

class SorgenteDatabase : public qrvtest::FixtureDatabase {
protected:
    QTemporaryDir dir;

    void SetUp() override
    {
        if (!apriDatabase())
            return;
        prepara(fonte);
    }

    // The shipped descriptions and two sections of the test's own, on the
    // database the data API reaches.
    static void prepara(qrvtest::FonteMemoria& fonte)
    {
        ASSERT_TRUE(fonte.AggiungiSpediti());
        fonte.file["qrv-2025.inf"] = "[3]\nFileRes=qrv-2025-fd.res\n[17]\nFileRes=t-rk.res\n[66]\nFileRes=t-rl.res\n";
        fonte.file["t-rk.res"] = descrizione("t_rk", {{"key1", "A", "16"}, {"key2", "S", "0"}, {"rk001001", "N", "15"},
                                                      {"rk001002", "A", "40"}, {"rk002001", "D", "0"}});
        // The table's columns in another order than the description's.
        fonte.file["t-rl.res"] = descrizione("t_rl", {{"key1", "A", "16"}, {"key2", "S", "0"}, {"rl001001", "N", "15"},
                                                      {"rl002001", "A", "1"}, {"rl003001", "A", "20"}});
        fonte.file["qrv-2025-rk.def"] = QString::fromLatin1(LeggiFile(Fixture("qrv-2025-RK.DEF")));
        fonte.file["qrv-2025-rl.def"] = QString::fromLatin1(LeggiFile(Fixture("qrv-2025-RL.DEF")));
        ImpostaFonteDefinizioni(&fonte);
        InstallaServiziRisorse();
        ASSERT_TRUE(CreaResInfoList("QRV-2025.INF"));
        for (int id : {0, 500, 201, 3, 17})
            ASSERT_TRUE(CreaTabellaDiPartenza(id, false, {}, 0)) << id;
        ASSERT_TRUE(EseguiSQL("create table t_rl (rl003001 varchar(20), key2 integer, rl002001 varchar(1), "
                              "key1 varchar(16), rl001001 numeric(15,2))"));
    }

    static void inserisci(const QString& tabella, const QStringList& campi, const QVariantList& valori)
    {
        ASSERT_TRUE(InsertValoreCampo(tabella, campi, valori)) << tabella.toStdString();
    }
};

} // namespace

TEST_P(SorgenteDatabase, RowsInDescriptionOrderAsItalianText)
{
    inserisci("t_rk", {"key1", "key2", "rk001001", "rk001002", "rk002001"},
              {"02222222222", 2, 200.0, "SECONDO", QDate(2024, 2, 2)});
    inserisci("t_rk", {"key1", "key2", "rk001001", "rk001002", "rk002001"},
              {"02222222222", 1, 1234.56, "l'anno \"x\"", QDate(2024, 1, 1)});
    inserisci("t_rl", {"key1", "key2", "rl001001", "rl002001", "rl003001"}, {"02222222222", 1, 10.5, "X", "NOTE"});
    TSorgenteDatabase s;
    EXPECT_EQ(s.NomeTabellaRes(17), "t_rk");
    EXPECT_EQ(s.NomeTabellaRes(18), "");
    TTabellaDati d;
    ASSERT_TRUE(s.LeggiRighe("t_rk", "02222222222", 0, d));
    EXPECT_EQ(d.Colonne, (QStringList{"key1", "key2", "rk001001", "rk001002", "rk002001", "newstatus", "ultmoddate",
                                      "username"}));
    ASSERT_EQ(d.Righe.size(), 2);
    EXPECT_EQ(d.Righe[0].mid(0, 5), (QStringList{"02222222222", "1", "1234,56", "l'anno \"x\"", "01/01/2024"}));
    ASSERT_TRUE(s.LeggiRighe("t_rk", "02222222222", 2, d));
    EXPECT_EQ(d.Righe.size(), 1);
    EXPECT_EQ(d.Valore(0, 4), "SECONDO");
    ASSERT_TRUE(s.LeggiRighe("t_rl", "02222222222", 0, d));
    EXPECT_EQ(d.Righe.value(0), (QStringList{"02222222222", "1", "10,5", "X", "NOTE", "", "", ""}));
    QString testo;
    EXPECT_TRUE(s.LeggiFileDefinizione("QRV-2025-RK.DEF", testo));
    EXPECT_TRUE(testo.startsWith("RK001001|3|NU|"));
    EXPECT_FALSE(s.LeggiFileDefinizione("qrv-2025-XX.DEF", testo));
}

TEST_P(SorgenteDatabase, WritesTheFileOfTheReturnsInTheDatabase)
{
    inserisci("tel_fornitori_v12", {"key1", "tipo_utent", "cognome"}, {"01234567897", "10", "STUDIO ROSSI SRL"});
    for (const QString cf : {"02222222222", "01111111111"}) {
        inserisci("au_2025", {"key1", "cogn_rag_s"}, {cf, "SOCIETA " + cf});
        inserisci("au_2025_altro", {"key1", "cod_nat_gi"}, {cf, "3"});
        inserisci("qrv_2025_fd", {"key1", "daperiodo", "aperiodo", "key9"}, {cf, QDate(2024, 1, 1), QDate(2024, 12, 31), "X"});
    }
    inserisci("t_rk", {"key1", "key2", "rk001001", "rk001002", "rk002001"},
              {"02222222222", 1, 1234.56, "PRIMO RIGO DI TESTO LUNGO", QDate(2024, 1, 1)});
    inserisci("t_rl", {"key1", "key2", "rl001001", "rl002001", "rl003001"}, {"02222222222", 1, 10, "X", "NOTE"});

    IntermediarioAttivo = {};
    TOpzioniTelematico o;
    o.CartellaTemp = dir.path();
    o.NomeRisultato = dir.filePath("RSC25.tel");
    const TEsitoTelematico e = CreaFileTelematico({"02222222222", "01111111111"}, o);
    ASSERT_TRUE(e.Completato) << e.Riepilogo().join('\n').toStdString();
    const QByteArrayList rec = Record(LeggiFile(o.NomeRisultato));
    QStringList ordine;
    for (const QByteArray& x : rec)
        ordine << QString::fromLatin1(x.left(1) + (x[0] == 'A' || x[0] == 'Z' ? QByteArray() : " " + Pos(x, 2, 12)));
    EXPECT_EQ(ordine, (QStringList{"A", "B 01111111111", "B 02222222222", "C 02222222222", "Z"}));
    EXPECT_EQ(Pos(rec[1], 95, 95), "1");
    EXPECT_EQ(Pos(rec[1], 151, 171), "SOCIETA 01111111111  ");
    EXPECT_EQ(Pos(rec[1], 709, 724), "0101202431122024");
    // Module 1 of RK and of RL share one record.
    EXPECT_EQ(Pos(rec[3], 90, 257), "RK001001            1234RK001002PRIMO RIGO DI TERK001002+STO LUNGO      "
                                    "RK002001        01012024"
                                    "RL001001              10RL002001               1RL003001NOTE            ");
    EXPECT_EQ(Pos(rec[0], 16, 38), "RSC251001234567897     ");

    ASSERT_TRUE(GetAnagraficaUnica("02222222222"));
    EXPECT_EQ(AUdati.Cognome_denominazione, "SOCIETA 02222222222");
    EXPECT_EQ(AUdati.Cod_natura_giuridica, "3");
}

TEST_P(SorgenteDatabase, NonResidentEntityAndRegistryWithoutItsSecondTable)
{
    inserisci("au_2025", {"key1", "cogn_rag_s"}, {"02222222222", "ALFA LTD"});
    inserisci("au_2025_altro", {"key1", "cod_nat_gi"}, {"02222222222", "35"});
    inserisci("qrv_2025_fd", {"key1", "daperiodo"}, {"02222222222", QDate(2024, 1, 1)});
    TSorgenteDatabase s;
    auto w = ScrittoreStampa(s, dir.path());
    w->IniziaDichiarazione("02222222222");
    EXPECT_TRUE(IsNonResidenteDal2015(*w));

    // The second table's resource stays defined, its table is gone: the
    // record is read without it, and nothing is told.
    ASSERT_TRUE(EseguiSQL("drop table au_2025_altro"));
    const size_t mostrati = qrv::DialogService::instance().shown().size();
    TAUdati d;
    EXPECT_TRUE(GetAnagraficaUnica(s, "02222222222", d));
    EXPECT_EQ(d.Cognome_denominazione, "ALFA LTD");
    EXPECT_EQ(d.Cod_natura_giuridica, "");
    EXPECT_EQ(qrv::DialogService::instance().shown().size(), mostrati);
}

// The legal form alone, read for every return of a batch, against the whole
// card's reading it stands for: the same result, form and warnings, on the
// rows as they are at each call (changed between calls, a table gone).
TEST_P(SorgenteDatabase, TheLegalFormAloneIsWhatTheWholeCardGives)
{
    const QString cf = "02222222222";
    auto& dialoghi = qrv::DialogService::instance();
    // Both readings, each with what it showed.
    const auto confronta = [&](const std::string& caso, int avvisi) {
        for (int i = 0; i < 2 * avvisi; ++i)
            dialoghi.expect(cf);
        const size_t prima = dialoghi.shown().size();
        AUdati = TAUdati();
        const bool intera = GetAnagraficaUnica(cf);
        const QString naturaIntera = AUdati.Cod_natura_giuridica;
        const size_t mezzo = dialoghi.shown().size();
        QString natura = "vecchia";
        AUdati = TAUdati();
        EXPECT_EQ(GetNaturaGiuridicaAU(cf, natura), intera) << caso;
        EXPECT_EQ(natura, naturaIntera) << caso;
        ASSERT_EQ(dialoghi.shown().size() - mezzo, mezzo - prima) << caso;
        EXPECT_EQ(mezzo - prima, size_t(avvisi)) << caso;
        for (size_t i = 0; i < mezzo - prima; ++i)
            EXPECT_EQ(dialoghi.shown()[mezzo + i].text, dialoghi.shown()[prima + i].text) << caso;
        EXPECT_EQ(dialoghi.pendingExpectations(), 0) << caso;
    };
    struct Caso {
        const char* nome;
        bool scheda;
        const char* natura;  // nullptr: no row in the second table
        int avvisi;
    };
    const Caso casi[] = {
        {"card and form", true, "35", 0},
        {"a form with a space", true, " 3", 0},
        {"a form that is no number", true, "X", 0},
        {"an empty form", true, "", 0},
        {"no second row", true, nullptr, 0},
        {"no card, a form", false, "40", 1},
        {"no card, nothing", false, nullptr, 1},
    };
    for (const Caso& c : casi) {
        ASSERT_TRUE(EseguiSQL("delete from au_2025"));
        ASSERT_TRUE(EseguiSQL("delete from au_2025_altro"));
        if (c.scheda)
            inserisci("au_2025", {"key1", "cogn_rag_s"}, {cf, "ALFA LTD"});
        if (c.natura)
            inserisci("au_2025_altro", {"key1", "cod_nat_gi"}, {cf, QString::fromLatin1(c.natura)});
        confronta(c.nome, c.avvisi);
    }
    // The user's setting keeps the warning quiet for both.
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = true;
    confronta("warning switched off", 0);
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = false;

    // The second table gone, then the card's own: the same each time, the
    // failed read told as the whole card's reading tells it.
    inserisci("au_2025", {"key1", "cogn_rag_s"}, {cf, "ALFA LTD"});
    inserisci("au_2025_altro", {"key1", "cod_nat_gi"}, {cf, "35"});
    confronta("both tables", 0);
    ASSERT_TRUE(EseguiSQL("drop table au_2025_altro"));
    confronta("second table gone", 0);
    ASSERT_TRUE(EseguiSQL("drop table au_2025"));
    for (int i = 0; i < 2; ++i)
        dialoghi.expect("au_2025");
    const size_t prima = dialoghi.shown().size();
    QString natura;
    EXPECT_EQ(GetNaturaGiuridicaAU(cf, natura), GetAnagraficaUnica(cf));
    ASSERT_EQ(dialoghi.shown().size(), prima + 2);
    EXPECT_EQ(dialoghi.shown()[prima].text, dialoghi.shown()[prima + 1].text);
}

namespace {

// Reads every key with a statement of its own, as before blocks.
class SorgenteChiavePerChiave : public TSorgenteDatabase {
public:
    void PrevediChiavi(const QStringList&, const QVector<int>&) override {}
};

QString testo(const TTabellaDati& d)
{
    QStringList r{d.Colonne.join('|')};
    for (const QStringList& x : d.Righe)
        r << x.join('|');
    return r.join('\n');
}

} // namespace

TEST_P(SorgenteDatabase, AnnouncedKeysReadInBlocksGiveTheRowsOfEachKey)
{
    // t_rk compares keys without regard to case, t_rl (made by hand) with it.
    const QStringList rk{"key1", "key2", "rk001001", "rk001002", "rk002001"};
    const QStringList rl{"key1", "key2", "rl001001", "rl002001", "rl003001"};
    // Rows stored out of key2 order, keys stored in another case, a key nobody announces.
    inserisci("t_rk", rk, {"01111111111", 3, 3.0, "TERZO", QVariant()});
    inserisci("t_rk", rk, {"rssmra80a01h501u", 1, 1.0, "MINUSCOLO", QVariant()});
    inserisci("t_rk", rk, {"01111111111", 1, 1.0, "PRIMO", QVariant()});
    inserisci("t_rk", rk, {"CfMisto", 1, 4.0, "MISTO", QVariant()});
    inserisci("t_rk", rk, {"03333333333", 1, 5.0, "ALTRO", QVariant()});
    inserisci("t_rk", rk, {"01111111111", 2, 2.0, "SECONDO", QVariant()});
    inserisci("t_rk", rk, {"09999999999", 1, 9.0, "NON ANNUNCIATO", QVariant()});
    inserisci("t_rl", rl, {"rssmra80a01h501u", 2, 2.0, "m", "MINUSCOLO"});
    inserisci("t_rl", rl, {"RSSMRA80A01H501U", 1, 1.0, "M", "MAIUSCOLO"});
    inserisci("t_rl", rl, {"cfmisto", 1, 4.0, "m", "MINUSCOLO"});
    for (const QString cf : {"01111111111", "RSSMRA80A01H501U", "03333333333", "CITTÀ"})
        inserisci("au_2025", {"key1", "cogn_rag_s"}, {cf, "SOCIETA " + cf});

    // Blocks of three: [0111, CFMISTO, cfmisto], [RSSM, 0333, 0444]; the key
    // beyond ASCII and the repeated one are in none.
    TSorgenteDatabase s(3);
    SorgenteChiavePerChiave rif;
    s.PrevediChiavi({"01111111111", "CFMISTO", "cfmisto", "RSSMRA80A01H501U", "CITTÀ", "03333333333", "04444444444",
                     "01111111111"});
    const struct {
        const char* tabella;
        const char* key1;
        int key2;
    } letture[] = {
        {"t_rk", "01111111111", 0},      {"t_rk", "01111111111", 2},      {"au_2025", "01111111111", 0},
        {"t_rk", "CFMISTO", 0},          {"t_rk", "cfmisto", 0},          {"t_rl", "CFMISTO", 0},
        {"t_rl", "cfmisto", 0},          {"t_rk", "RSSMRA80A01H501U", 0},
        {"t_rl", "RSSMRA80A01H501U", 0}, {"t_rk", "rssmra80a01h501u", 1}, {"au_2025", "RSSMRA80A01H501U", 0},
        {"au_2025", "CITTÀ", 0},         {"t_rk", "03333333333", 1},      {"au_2025", "03333333333", 0},
        {"t_rk", "09999999999", 0},      {"t_rk", "01111111111", 3},      {"t_rk", "04444444444", 0},
        {"au_2025", "04444444444", 0},
    };
    for (const auto& l : letture) {
        TTabellaDati d, atteso;
        ASSERT_TRUE(s.LeggiRighe(l.tabella, l.key1, l.key2, d)) << l.tabella << " " << l.key1;
        ASSERT_TRUE(rif.LeggiRighe(l.tabella, l.key1, l.key2, atteso));
        EXPECT_EQ(testo(d), testo(atteso)) << l.tabella << " " << l.key1 << " " << l.key2;
    }
    TTabellaDati d;
    ASSERT_TRUE(s.LeggiRighe("t_rk", "01111111111", 0, d));
    EXPECT_EQ(d.Valore(0, "rk001002") + d.Valore(1, "rk001002") + d.Valore(2, "rk001002"), "PRIMOSECONDOTERZO");
    ASSERT_TRUE(s.LeggiRighe("t_rl", "RSSMRA80A01H501U", 0, d));
    EXPECT_EQ(d.Righe.size(), 1);
    // One statement per block and table; alone: the two keys of one block
    // that differ only in case, a key asked in another case than announced,
    // the key beyond ASCII, the key not announced and the two reads of a
    // block already left.
    EXPECT_EQ(s.LettureLotto(), 6);
    EXPECT_EQ(s.LettureSingole(), 9);
    // Once the run is over, every read is a key's own again.
    s.PrevediChiavi({});
    ASSERT_TRUE(s.LeggiRighe("t_rk", "04444444444", 0, d));
    EXPECT_EQ(s.LettureSingole(), 10);
}

// The values of a row read from a block share their memory until one of
// them is changed: each still behaves as a text of its own, a null stays
// null and an empty one empty, and a value kept outlives its rows, its
// block and the source.
TEST_P(SorgenteDatabase, ValuesReadFromABlockAreTextsOfTheirOwn)
{
    const QStringList rk{"key1", "key2", "rk001001", "rk001002", "rk002001"};
    inserisci("t_rk", rk, {"01111111111", 1, 1.5, "PRIMO", QVariant()});
    inserisci("t_rk", rk, {"01111111111", 2, 0.0, "", QVariant()});
    inserisci("t_rk", rk, {"02222222222", 1, 7.0, "ALTRA", QVariant()});
    QString tenuto, cambiato;
    {
        TSorgenteDatabase s(2, false);
        s.PrevediChiavi({"01111111111", "02222222222"});
        TTabellaDati d;
        ASSERT_TRUE(s.LeggiRighe("t_rk", "01111111111", 0, d));
        ASSERT_EQ(s.LettureLotto(), 1);
        ASSERT_EQ(d.Righe.size(), 2);
        EXPECT_EQ(d.Valore(0, "key1"), "01111111111");
        EXPECT_EQ(d.Valore(0, "rk001001"), "1,5");
        EXPECT_EQ(d.Valore(0, "rk001002"), "PRIMO");
        EXPECT_TRUE(d.Valore(0, "rk002001").isNull());
        EXPECT_TRUE(d.Valore(1, "rk002001").isNull());
        EXPECT_TRUE(d.Valore(1, "rk001002").isEmpty());
        EXPECT_FALSE(d.Valore(1, "rk001002").isNull());
        // Changed in place, in every way a text is: its neighbours stay.
        QStringList& r = d.Righe[0];
        const int c = d.Indice("rk001002");
        r[c].append("-AGGIUNTO");
        r[c - 1].prepend("X");
        r[c - 1].chop(1);
        r[0].replace(0, 2, "ZZ");
        EXPECT_EQ(r.at(c), "PRIMO-AGGIUNTO");
        EXPECT_EQ(r.at(c - 1), "X1,");
        EXPECT_EQ(r.at(0), "ZZ111111111");
        EXPECT_EQ(d.Valore(0, "key2"), "1");
        EXPECT_EQ(QString(d.Valore(0, "key2").constData()), "1");  // still ends where it ends
        TTabellaDati ancora;
        ASSERT_TRUE(s.LeggiRighe("t_rk", "01111111111", 0, ancora));
        EXPECT_EQ(ancora.Valore(0, "rk001002"), "PRIMO");
        EXPECT_EQ(ancora.Valore(0, "key1"), "01111111111");
        tenuto = ancora.Valore(0, "rk001002");
        cambiato = ancora.Valore(0, "key1");
        // The last holder of a row's memory changes it where it stands.
        ancora = TTabellaDati();
        d = TTabellaDati();
        cambiato += QString(200, QChar('A'));
        ASSERT_TRUE(s.LeggiRighe("t_rk", "02222222222", 0, d));
        EXPECT_EQ(d.Valore(0, "rk001002"), "ALTRA");
    }
    EXPECT_EQ(tenuto, "PRIMO");
    EXPECT_EQ(tenuto.toLatin1(), "PRIMO");
    EXPECT_EQ(cambiato, "01111111111" + QString(200, QChar('A')));
}

// A run of several blocks reads each table's next block on a second session
// while the writer works on the current one: the rows are the same. In a
// transaction nothing is read there, since another session would not see
// what the transaction wrote.
TEST_P(SorgenteDatabase, NextBlocksAreReadAheadWithTheSameRowsButNotInATransaction)
{
    const QStringList rk{"key1", "key2", "rk001001", "rk001002", "rk002001"};
    QStringList chiavi;
    for (int n = 1; n <= 7; ++n) {
        const QString cf = QString::number(10000000000LL + n * 1234567LL);
        chiavi << cf;
        for (int m = 1; m <= n % 3 + 1; ++m)
            inserisci("t_rk", rk, {cf, m, 10.5 * m, QString("RIGO %1 DI %2").arg(m).arg(n), QDate(2024, m, n)});
    }
    auto leggiTutte = [&](TSorgenteDati& s) {
        QStringList t;
        for (const QString& k : chiavi) {
            TTabellaDati d;
            EXPECT_TRUE(s.LeggiRighe("t_rk", k, 0, d)) << k.toStdString();
            t << testo(d);
        }
        return t;
    };
    SorgenteChiavePerChiave rif;
    const QStringList attese = leggiTutte(rif);

    TSorgenteDatabase avanti(2);
    avanti.PrevediChiavi(chiavi);
    EXPECT_EQ(leggiTutte(avanti), attese);
    EXPECT_EQ(avanti.LettureLotto(), 4);
    EXPECT_GT(avanti.LettureAnticipate(), 0);
    avanti.PrevediChiavi({});

    // The same reading order given as places in another list: the same
    // blocks and rows, with a place repeated or outside the list left out
    // as a repeated key is.
    QStringList rovescia(chiavi.rbegin(), chiavi.rend());
    for (const QVector<int>& ordine : {QVector<int>{6, 5, 4, 3, 2, 1, 0}, QVector<int>{6, 5, 6, 4, -1, 3, 2, 1, 0, 7}}) {
        TSorgenteDatabase perPosti(2);
        perPosti.PrevediChiavi(rovescia, ordine);
        EXPECT_EQ(leggiTutte(perPosti), attese);
        EXPECT_EQ(perPosti.LettureLotto(), avanti.LettureLotto());
        EXPECT_EQ(perPosti.LettureSingole(), avanti.LettureSingole());
        perPosti.PrevediChiavi({});
    }

    ASSERT_TRUE(InizioTransazione());
    inserisci("t_rk", rk, {chiavi.last(), 9, 9.0, "NON CONSOLIDATO", QVariant()});
    TSorgenteDatabase dentro(2);
    dentro.PrevediChiavi(chiavi);
    const QStringList viste = leggiTutte(dentro);
    dentro.PrevediChiavi({});
    FineTransazione();
    EXPECT_TRUE(viste.last().contains("NON CONSOLIDATO")) << viste.last().toStdString();
    EXPECT_EQ(dentro.LettureAnticipate(), 0);
}

TEST_P(SorgenteDatabase, ABlockThatCannotBeReadLeavesItsKeysToTheirOwnReads)
{
    TSorgenteDatabase s(2);
    ASSERT_TRUE(s.EsisteTabella("t_rk"));
    s.PrevediChiavi({"01111111111", "02222222222"});
    ASSERT_TRUE(EseguiSQL("drop table t_rk"));
    // The table's absence is told as the read of one key tells it: the
    // table is missing, without a message.
    TTabellaDati d;
    EXPECT_FALSE(s.LeggiRighe("t_rk", "01111111111", 0, d));
    EXPECT_TRUE(s.Errore().contains("key1 = ?")) << s.Errore().toStdString();
    EXPECT_FALSE(s.EsisteTabella("t_rk"));
    EXPECT_EQ(s.LettureLotto(), 1);
    EXPECT_EQ(s.LettureSingole(), 1);
}

// The file of returns read in blocks is the file of returns read key by key,
// with the same returns left out for the same reasons, on either engine.
TEST_P(SorgenteDatabase, FileFromBlocksIsTheFileReadKeyByKey)
{
    inserisci("tel_fornitori_v12", {"key1", "tipo_utent", "cognome"}, {"01234567897", "10", "STUDIO ROSSI SRL"});
    const QStringList rk{"key1", "key2", "rk001001", "rk001002", "rk002001"};
    const QStringList rl{"key1", "key2", "rl001001", "rl002001", "rl003001"};
    // Key, where its rows are kept, registry card, text of RK.
    const struct {
        const char* chiave;
        const char* righe;
        const char* registro;
        const char* testoRk;
    } dichiarazioni[] = {
        {"03333333333", "03333333333", "03333333333", "UN RIGO|ROTTO"},  // refused: left out
        {"RSSMRA80A01H501U", "rssmra80a01h501u", "RSSMRA80A01H501U", "RIGO IN MINUSCOLO"},
        {"02222222222_1", "02222222222_1", "02222222222", "RIGO DI UNA CHIAVE ESTESA"},
        {"01111111111", "01111111111", "01111111111", "RIGO DI TESTO PIU LUNGO DI UN CAMPO"},
        {"05555555555", "05555555555", "", ""},  // no registry card, no rows of RK
    };
    int n = 0;
    for (const auto& x : dichiarazioni) {
        ++n;
        if (*x.registro) {
            inserisci("au_2025", {"key1", "cogn_rag_s"}, {x.registro, QString("SOCIETA %1").arg(n)});
            inserisci("au_2025_altro", {"key1", "cod_nat_gi"}, {x.registro, "3"});
        }
        inserisci("qrv_2025_fd", {"key1", "daperiodo", "aperiodo", "key9"},
                  {x.righe, QDate(2024, 1, 1), QDate(2024, 12, 31), n % 2 ? "X" : ""});
        for (int m = *x.testoRk ? n : 0; m >= 1; --m)
            inserisci("t_rk", rk, {x.righe, m, 100.5 * m, x.testoRk, QDate(2024, m, 1)});
        inserisci("t_rl", rl, {x.righe, 1, 10.25 * n, "X", "NOTE"});
    }
    QStringList chiavi;
    for (const auto& x : dichiarazioni)
        chiavi << x.chiave;

    auto scrivi = [&](TSorgenteDatabase& s, QByteArray& file) {
        IntermediarioAttivo = {};
        TOpzioniTelematico o;
        o.CartellaTemp = dir.path();
        o.NomeRisultato = dir.filePath("RSC25.tel");
        const TEsitoTelematico e = CreaFileTelematico(s, chiavi, o);
        file = LeggiFile(o.NomeRisultato);
        return e;
    };
    TSorgenteDatabase aBlocchi(2);
    SorgenteChiavePerChiave unaPerUna;
    QByteArray f1, f2;
    const TEsitoTelematico e1 = scrivi(aBlocchi, f1);
    const TEsitoTelematico e2 = scrivi(unaPerUna, f2);
    ASSERT_TRUE(e1.Completato) << e1.Riepilogo().join('\n').toStdString();
    EXPECT_EQ(e1.InErrore, QStringList{"03333333333"});
    EXPECT_EQ(e1.Scritte, chiavi.mid(1));
    EXPECT_GT(aBlocchi.LettureLotto(), 0);
    EXPECT_EQ(unaPerUna.LettureLotto(), 0);
    EXPECT_EQ(e1.Completato, e2.Completato);
    EXPECT_EQ(e1.Scritte, e2.Scritte);
    EXPECT_EQ(e1.InErrore, e2.InErrore);
    EXPECT_EQ(e1.Riepilogo(), e2.Riepilogo());
    EXPECT_EQ(e1.ListaCodiciISA, e2.ListaCodiciISA);
    ASSERT_GE(f1.size(), 12 * 1900);
    EXPECT_EQ(f1, f2);
}

QRV_DB_SUITE(SorgenteDatabase);

namespace {

class Uffici : public SorgenteDatabase {
public:
    // The fixture companies' file written on Engine, twice.
    static void Scrivi(qrv::DbEngine Engine, QByteArray& Primo, QByteArray& Secondo)
    {
        QTemporaryDir dir;
        qrvtest::TestDatabase tdb(Engine);
        ASSERT_TRUE(tdb.ok()) << tdb.why().toStdString();
        SetUniDB(tdb.db());
        qrvtest::FonteMemoria fonte;
        prepara(fonte);
        inserisci("tel_fornitori_v12", {"key1", "tipo_utent", "cognome"}, {"01234567897", "10", "STUDIO ROSSI SRL"});
        int n = 0;
        for (const QString cf : {"03333333333", "02222222222", "01111111111", "RSSMRA80A01H501U"}) {
            ++n;
            inserisci("au_2025", {"key1", "cogn_rag_s", "part_iva", "email"},
                      {cf, "SOCIETA " + cf + " L'ALTRA", "0123456789" + QString::number(n), "info@esempio.it"});
            inserisci("au_2025_altro", {"key1", "cod_nat_gi"}, {cf, "3"});
            inserisci("qrv_2025_fd", {"key1", "daperiodo", "aperiodo", "key9"},
                      {cf, QDate(2024, 1, 1), QDate(2024, 12, 31), n % 2 ? "X" : ""});
            for (int m = 1; m <= n; ++m)
                inserisci("t_rk", {"key1", "key2", "rk001001", "rk001002", "rk002001"},
                          {cf, m, 1000.5 * m, "RIGO " + QString::number(m) + " DI TESTO PIU LUNGO DEL CAMPO", QDate(2024, m, 1)});
            inserisci("t_rl", {"key1", "key2", "rl001001", "rl002001", "rl003001"}, {cf, 1, 10.25 * n, "X", "NOTE"});
        }
        QByteArray* file[] = {&Primo, &Secondo};
        for (QByteArray* f : file) {
            IntermediarioAttivo = {};
            TOpzioniTelematico o;
            o.CartellaTemp = dir.path();
            o.NomeRisultato = dir.filePath("RSC25.tel");
            const TEsitoTelematico e = CreaFileTelematico({"03333333333", "RSSMRA80A01H501U", "01111111111", "02222222222"}, o);
            ASSERT_TRUE(e.Completato) << e.Riepilogo().join('\n').toStdString();
            *f = LeggiFile(o.NomeRisultato);
        }
        FreeResInfoList();
        ImpostaFonteDefinizioni(nullptr);
        SetUniDB(nullptr);
    }
};

} // namespace

// No field of the file carries the run's date or time: the same companies
// give the same bytes on either engine and on any later run.
TEST(SorgenteDatabaseMotori, SameFileOnBothEnginesAndOnASecondRun)
{
    QByteArray sqlite, sqlite2;
    Uffici::Scrivi(qrv::DbEngine::SQLite, sqlite, sqlite2);
    // Record A, four records B, at least ten records C, record Z.
    ASSERT_GE(sqlite.size(), 16 * 1900);
    EXPECT_EQ(sqlite, sqlite2);
    QRV_REQUIRE_ENGINE(qrv::DbEngine::PostgreSQL);
    QByteArray pg, pg2;
    Uffici::Scrivi(qrv::DbEngine::PostgreSQL, pg, pg2);
    EXPECT_EQ(pg, pg2);
    EXPECT_EQ(pg, sqlite);
}

namespace {

// The shipped definitions whole, on the database the data API reaches.
class SezioniDatabase : public qrvtest::FixtureDatabase {
protected:
    QTemporaryDir dir;

    void SetUp() override
    {
        if (!apriDatabase() || !caricaSpediti())
            return;
        using namespace generati;
        for (int id : QList<int>{ID_REGISTRO, ID_REGISTRO_ALTRI, ID_INTERMEDIARI, ID_FRONTESPIZIO} + Sezioni())
            ASSERT_TRUE(CreaTabellaDiPartenza(id, false, {}, 0)) << id;
    }

    // A generated row, its texts turned into values by the column's type.
    static void inserisci(const generati::Riga& r)
    {
        QStringList campi;
        QVariantList valori;
        for (auto it = r.Valori.begin(); it != r.Valori.end(); ++it) {
            campi << it.key();
            const QString& v = it.value();
            switch (generati::Tipo(r.IdRes, it.key())) {
            case 'A':
            case 'M': valori << QVariant(v); break;
            case 'D': valori << QVariant(QDate::fromString(v, QStringLiteral("dd/MM/yyyy"))); break;
            case 'S': valori << QVariant(v.toInt()); break;
            default: valori << QVariant(QString(v).replace(QLatin1Char(','), QLatin1Char('.')).toDouble()); break;
            }
        }
        ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(r.IdRes), campi, valori)) << r.IdRes;
    }
};

} // namespace

// Generated returns kept in the shipped tables (whose numbers hold 0 when
// not typed): every one is written, no module holds a code twice, RS's
// totals come rounded in module 1 and record B names the signatory.
TEST_P(SezioniDatabase, GeneratedReturnsHoldEachCodeOncePerModule)
{
    using namespace generati;
    inserisci({ID_INTERMEDIARI, {{"key1", "01234567897"}, {"tipo_utent", "10"}, {"cognome", "STUDIO ROSSI SRL"}}});
    const Registro registro;
    for (const Riga& r : registro.Righe())
        inserisci(r);
    Generatore g(registro);
    QVector<Dichiarazione> dichiarazioni;
    QStringList chiavi;
    InizioTransazione();
    for (int n = 0; n < 40; ++n) {
        dichiarazioni << g.Genera(n);
        for (const Riga& r : dichiarazioni.last().Righe)
            inserisci(r);
        chiavi << dichiarazioni.last().Cf;
    }
    ConsolidaTransazione();

    IntermediarioAttivo = {};
    TOpzioniTelematico o;
    o.CartellaTemp = dir.path();
    o.NomeRisultato = dir.filePath("RSC25.tel");
    const TEsitoTelematico e = CreaFileTelematico(chiavi, o);
    ASSERT_TRUE(e.Completato) << e.Riepilogo().join('\n').left(3000).toStdString();
    EXPECT_EQ(e.Scritte.size(), chiavi.size()) << e.Riepilogo().join('\n').left(3000).toStdString();
    const QByteArrayList rec = Record(LeggiFile(o.NomeRisultato));
    Campi file;
    file.DaFile(rec);
    EXPECT_GT(file.Codici, 20 * chiavi.size());
    QHash<QString, QByteArray> recordB;
    for (const QByteArray& r : rec)
        if (r.at(0) == 'B')
            recordB.insert(QString::fromLatin1(r.mid(1, 16)).trimmed(), r);
    for (const Dichiarazione& d : dichiarazioni) {
        EXPECT_EQ(file.Valore(d.Cf, 1, "RS152001"), d.RS152001) << d.Cf.toStdString();
        EXPECT_EQ(file.Valore(d.Cf, 1, "RS520008"), d.RS520008) << d.Cf.toStdString();
        EXPECT_EQ(Pos(recordB.value(d.Cf), 1430, 1445), d.Firmatario.Cf.toLatin1()) << d.Cf.toStdString();
        EXPECT_EQ(Pos(recordB.value(d.Cf), 1467, 1490).trimmed(), d.Firmatario.Cognome.toLatin1()) << d.Cf.toStdString();
    }
}

QRV_DB_SUITE(SezioniDatabase);
