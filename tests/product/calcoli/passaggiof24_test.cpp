// The passage of the return's payments to F24, from rows held in memory to a
// recorder of the archive's calls and of the log lines.
#include <gtest/gtest.h>

#include <QSet>

#include "database/dataapi.h"
#include "database/locks.h"
#include "database/resinfo.h"
#include "database/tabellegenerali.h"
#include "database/tablecreate.h"
#include "framework/globals.h"
#include "masks/widgets/lockforms.h"
#include "platform/italian.h"
#include "product/calcoli/passaggiof24.h"
#include "property/f24/archiviof24.h"
#include "property/f24/debitif24.h"
#include "tests/product/calcoli/importoprova.h"
#include "tests/support/db/fixturedb.h"

using namespace qrv::calcoli;

namespace {

// The archive's calls in the order they came: "D<type>" or "C<code>".
struct RegistroF24 {
    QList<TDebitoF24> debiti;
    QList<TCreditoF24> crediti;
    QStringList ordine;
    QList<TRigaLogF24> log;
    QStringList rifiuto;
    TUscitaF24 uscita()
    {
        return TUscitaF24{[this](const TRigaLogF24& r) { log << r; },
                          [this](const TDebitoF24& d) {
                              debiti << d;
                              ordine << QStringLiteral("D%1").arg(d.TipoImposta);
                          },
                          [this](const TCreditoF24& c) {
                              crediti << c;
                              ordine << QStringLiteral("C") + c.CodiceTributo;
                          },
                          [this](const QStringList& righe) { rifiuto << righe; }};
    }
    const TDebitoF24* debito(int tipo) const
    {
        for (const auto& d : debiti)
            if (d.TipoImposta == tipo)
                return &d;
        return nullptr;
    }
};

// The return's rows by section; a section absent has no row, one in
// `guaste` cannot be read.
struct RigheF24 {
    QHash<int, QHash<QString, QString>> righe;
    QSet<int> guaste;
    QString regione;
    TFontiF24 fonti()
    {
        return TFontiF24{[this](int id, TRigaF24& r) {
                             r = TRigaF24();
                             if (guaste.contains(id))
                                 return false;
                             r.Trovata = righe.contains(id);
                             r.Valori = righe.value(id);
                             return true;
                         },
                         [this] { return regione; }};
    }
};

const QDate Oggi(2025, 6, 30);

} // namespace

// An advance row with plan 5 and three instalments: the first advances
// and the balances that follow the plan go with flag 5 and three instalments,
// the second advances with flag 1 and one; every line keeps its threshold
// kind, its description and its amount, and debts carry the return's origin.
TEST(PassaggioF24, AdvancesAndBalancesTakeTheirPlanAndKind)
{
    RigheF24 r;
    r.righe[3] = {{"daperiodo", "01/01/2024"}};
    r.righe[16] = {{"flag", "5"},       {"rate", "3"},           {"rata1irpeg", "1000.5"}, {"rata2irpeg", "1500"},
                   {"addires1", "40"},  {"rm642acc", "7.25"},     {"ivastudi", "12"}};
    r.righe[15] = {{"rx001001", "1234.50"}, {"rx001005", "300"}, {"rx028001", "80"}, {"rx005001", "9"}};
    r.regione = QStringLiteral("08");
    RegistroF24 reg;
    TPassaggioF24 p(QStringLiteral("01234567890"), Oggi, r.fonti(), reg.uscita());
    ASSERT_TRUE(p.PassaDatiF24());

    struct Caso {
        int tipo;
        const char* descrizione;
        int flag, rate, kind;
        const char* importo;
    };
    const Caso casi[] = {
        {2, "Primo acconto IRES", 5, 3, 4, "1000.5"},
        {3, "Secondo acconto IRES", 1, 1, 4, "1500"},
        {84, "Primo acconto Addizionale IRES", 5, 3, 4, "40"},
        {85, "Secondo acconto Addizionale IRES", 1, 1, 4, "0"},
        {87, "Maggiorazione CPB", 1, 1, 4, "0"},
        {18, "IVA PARAMETRI", 5, 1, 0, "0"},
        {19, "IVA STUDI", 5, 3, 0, "12"},
        {26, "Maggiorazione studi", 5, 1, 0, "0"},
        {22, "RM5 1 ACCONTO", 5, 1, 4, "0"},
        {47, "RQ62 2 ACCONTO", 1, 1, 4, "7.25"},
        {48, "RQ48 1 ACCONTO", 5, 3, 4, "0"},
        {1, "Saldo IRES", 5, 3, 1, "1234.5"},
        {45, "RQ sez XVIII", 5, 3, 3, "80"},
        {52, "RM sez I", 5, 1, 3, "9"},
        {89, "CPB - imposta sostitutiva 4071", 5, 1, 3, "0"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.tipo);
        const TDebitoF24* d = reg.debito(c.tipo);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Descrizione, QString::fromUtf8(c.descrizione));
        EXPECT_EQ(d->FlagRate, c.flag);
        EXPECT_EQ(d->Rate, c.rate);
        EXPECT_EQ(d->TipoMinimo, c.kind);
        EXPECT_EQ(d->Importo, E(c.importo));
        EXPECT_EQ(d->CodiceFiscale, QStringLiteral("01234567890"));
        EXPECT_EQ(d->Provenienza, QStringLiteral("3"));
        EXPECT_EQ(d->AnnoProvenienza, QStringLiteral("2025"));
        EXPECT_TRUE(d->CodiceTributo.isEmpty());
        EXPECT_EQ(d->CodiceRegione, QStringLiteral("08"));
        EXPECT_EQ(d->RegRip, 100);
    }
    ASSERT_FALSE(reg.crediti.isEmpty());
    const TCreditoF24& ires = reg.crediti.first();
    EXPECT_EQ(ires.CodiceTributo, QStringLiteral("2003"));
    EXPECT_EQ(ires.Descrizione, QStringLiteral("IRES"));
    EXPECT_EQ(ires.Importo, E("300"));
    EXPECT_EQ(ires.DataRiferimento, QStringLiteral("30/06/2025"));
    EXPECT_EQ(ires.MaxData, QStringLiteral("31/12/2025"));
    EXPECT_EQ(ires.Anno, QStringLiteral("2024"));
    EXPECT_EQ(ires.Provenienza, QStringLiteral("3"));
    EXPECT_EQ(ires.CodiceFiscale, QStringLiteral("01234567890"));
}

// The archive receives the advances first, then RX line by line, each debt
// before the credit of its line; section XXV's debt is followed by no credit.
// Credits without a tribute code are told apart by their descriptions.
TEST(PassaggioF24, OrderOfTheArchiveCalls)
{
    RigheF24 r;
    r.righe[16] = {};
    r.righe[15] = {};
    RegistroF24 reg;
    TPassaggioF24 p(QStringLiteral("01234567890"), Oggi, r.fonti(), reg.uscita());
    ASSERT_TRUE(p.PassaDatiF24());
    EXPECT_EQ(reg.ordine.join(QLatin1Char(' ')),
              QStringLiteral("D2 D3 D84 D85 D87 D18 D19 D26 D22 D28 D46 D47 D48 D49 "
                             "C2003 D1 D52 C2114 D55 D56 C1120 D57 C D58 C D62 C D63 C1821 D64 C1823 D65 C1822 "
                             "D66 C D68 C2025 D69 C2006 D70 C2729 D71 C1682 D45 C2020 D77 C1847 D78 C1836 "
                             "D81 C1813 D83 D86 D89"));
    QStringList senzaCodice;
    for (const auto& c : reg.crediti)
        if (c.CodiceTributo.isEmpty())
            senzaCodice << c.Descrizione;
    EXPECT_EQ(senzaCodice, (QStringList{"RQ sez III ", "RQ sez III-plusvalenze ", "RQ sez VI-A ", "RQ sez IX"}));
    // Every amount 0: every line passed, no amount logged.
    for (const auto& l : reg.log)
        EXPECT_FALSE(l.Testo.contains(QStringLiteral("€"))) << l.Testo.toStdString();
}

// Balances carry the year of the period (a period begun in 2023 counts as
// 2024), advances the year after; no period gives 2024 and 2025.
TEST(PassaggioF24, ReferenceYears)
{
    struct Caso {
        const char* daPeriodo;  // nullptr: no frontispiece row
        const char* saldo;
        const char* acconto;
    };
    const Caso casi[] = {{"01/07/2023", "2024", "2025"}, {"01/01/2025", "2025", "2026"}, {"01/01/2024", "2024", "2025"},
                         {nullptr, "2024", "2025"},      {"", "2024", "2025"},           {"2024", "2024", "2025"}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.daPeriodo ? c.daPeriodo : "(none)");
        RigheF24 r;
        if (c.daPeriodo)
            r.righe[3] = {{"daperiodo", QString::fromLatin1(c.daPeriodo)}};
        r.righe[16] = {};
        r.righe[15] = {};
        RegistroF24 reg;
        TPassaggioF24 p(QStringLiteral("X"), Oggi, r.fonti(), reg.uscita());
        ASSERT_TRUE(p.PassaDatiF24());
        // Balances of RX and the advances' own balances (18, 19, 26).
        for (int saldo : {1, 18, 19, 26, 45, 52, 55, 71, 78, 81, 83, 86, 89})
            EXPECT_EQ(reg.debito(saldo)->Periodo, QString::fromLatin1(c.saldo)) << saldo;
        for (int acconto : {2, 3, 22, 28, 46, 47, 48, 49, 84, 85, 87})
            EXPECT_EQ(reg.debito(acconto)->Periodo, QString::fromLatin1(c.acconto)) << acconto;
    }
}

// A missing section passes its amounts as 0 (what an earlier passage wrote of
// it leaves the archive) and the passage goes on; without an advance row the
// plan is flag 0 in one instalment and no region. A section that cannot be
// read ends the passage without its closing line.
TEST(PassaggioF24, MissingAndUnreadableRows)
{
    const QString chiusura = QStringLiteral("Passaggio dati terminato... Per continuare chiudere la finestra");
    {
        RigheF24 r;
        r.righe[15] = {{"rx001005", "10"}, {"rx028005", "5"}};
        r.regione = QStringLiteral("05");
        RegistroF24 reg;
        TPassaggioF24 p(QStringLiteral("X"), Oggi, r.fonti(), reg.uscita());
        ASSERT_TRUE(p.PassaDatiF24());
        ASSERT_NE(reg.debito(2), nullptr);
        EXPECT_TRUE(reg.debito(2)->Importo.Zero());
        ASSERT_NE(reg.debito(1), nullptr);
        EXPECT_EQ(reg.debito(1)->FlagRate, 0);
        EXPECT_EQ(reg.debito(1)->Rate, 1);
        EXPECT_EQ(reg.debito(45)->Rate, 1);
        EXPECT_TRUE(reg.debito(1)->CodiceRegione.isEmpty()) << "the registry is read only with an advance row";
        EXPECT_EQ(reg.crediti.size(), 18);
        EXPECT_EQ(reg.log.last().Testo, chiusura);
    }
    {
        RigheF24 r;
        r.righe[16] = {{"flag", "2"}, {"rata1irpeg", "10"}};
        RegistroF24 reg;
        TPassaggioF24 p(QStringLiteral("X"), Oggi, r.fonti(), reg.uscita());
        ASSERT_TRUE(p.PassaDatiF24());
        EXPECT_EQ(reg.debiti.size(), 36);
        EXPECT_EQ(reg.crediti.size(), 18);
        for (const auto& c : reg.crediti)
            EXPECT_TRUE(c.Importo.Zero()) << c.Descrizione.toStdString();
        EXPECT_EQ(reg.log.last().Testo, chiusura);
    }
    for (int guasta : {16, 15}) {
        RigheF24 r;
        r.righe[16] = {{"rata1irpeg", "10"}};
        r.righe[15] = {{"rx001001", "10"}};
        r.guaste << guasta;
        RegistroF24 reg;
        TPassaggioF24 p(QStringLiteral("X"), Oggi, r.fonti(), reg.uscita());
        EXPECT_FALSE(p.PassaDatiF24());
        EXPECT_EQ(reg.debito(1), nullptr) << guasta;
        EXPECT_NE(reg.log.last().Testo, chiusura) << guasta;
    }
}

// One run hands nothing to the next: the same passage run again on a return
// without an advance row starts from flag 0, one instalment and no region.
TEST(PassaggioF24, NothingCarriesOverBetweenRuns)
{
    RigheF24 r;
    r.righe[3] = {{"daperiodo", "01/01/2025"}};
    r.righe[16] = {{"flag", "1"}, {"rate", "5"}};
    r.righe[15] = {};
    r.regione = QStringLiteral("08");
    RegistroF24 reg;
    TPassaggioF24 p(QStringLiteral("X"), Oggi, r.fonti(), reg.uscita());
    ASSERT_TRUE(p.PassaDatiF24());
    EXPECT_EQ(reg.debito(1)->FlagRate, 1);
    EXPECT_EQ(reg.debito(1)->Rate, 5);
    EXPECT_EQ(reg.debito(1)->Periodo, QStringLiteral("2025"));

    r.righe.remove(16);
    r.righe.remove(3);
    reg = RegistroF24();
    TPassaggioF24 q(QStringLiteral("X"), Oggi, r.fonti(), reg.uscita());
    for (TPassaggioF24* run : {&p, &q}) {
        reg.debiti.clear();
        ASSERT_TRUE(run->PassaDatiF24());
        EXPECT_EQ(reg.debito(1)->FlagRate, 0);
        EXPECT_EQ(reg.debito(1)->Rate, 1);
        EXPECT_TRUE(reg.debito(1)->CodiceRegione.isEmpty());
        EXPECT_EQ(reg.debito(1)->Periodo, QStringLiteral("2024"));
    }
}

// The log: its heading, a green bulleted line per debt and a red one per
// credit that is not 0 (the description in lower case, two decimals with a
// comma), and the closing lines.
TEST(PassaggioF24, LogLines)
{
    RigheF24 r;
    r.righe[16] = {{"flag", "2"}};
    r.righe[15] = {{"rx001001", "1234.50"}, {"rx005001", "11.50"}, {"rx009005", "0.005"}, {"rx010005", "-3"}};
    RegistroF24 reg;
    TPassaggioF24 p(QStringLiteral("X"), Oggi, r.fonti(), reg.uscita());
    ASSERT_TRUE(p.PassaDatiF24());
    using C = TColoreF24;
    const QList<TRigaLogF24> attese = {
        {QStringLiteral("Passaggio dati a F24 ver. 13.4.9"), C::Normale, false, 0},
        {QString(), C::Normale, false, 0},
        {QString(), C::Normale, false, 0},
        {QStringLiteral("Cancellazione rate precedenti"), C::Grigio, true, 0},
        {QStringLiteral("saldo ires - € 1234,50"), C::Verde, true, 10},
        // RM's tax is a tax of the return: up to 12 euro it is not paid and
        // leaves the archive (11.50 passed with the old 10.33)
        {QStringLiteral("rm sez i - € 11,50 (non passato: non supera il minimo di 12,00)"), C::Grigio, true, 10},
        {QStringLiteral("rq sez ii  - € 0,01"), C::Rosso, true, 10},
        {QStringLiteral("rq sez iii  - € -3,00"), C::Rosso, true, 10},
        {QString(), C::Normale, false, 10},
        {QStringLiteral("Passaggio dati terminato... Per continuare chiudere la finestra"), C::Normale, false, 10},
    };
    ASSERT_EQ(reg.log.size(), attese.size());
    for (int i = 0; i < attese.size(); ++i)
        EXPECT_EQ(reg.log[i], attese[i]) << i << ' ' << reg.log[i].Testo.toStdString();
}

// A debt to pay without the plan it is paid by (an advance row whose plan
// was never chosen, or no advance row at all) refuses the whole return before
// anything is written: the refusal names the field by its caption and lists
// the amounts that need it; a debt of 0 or a credit needs no plan.
TEST(PassaggioF24, ADebtWithoutAPlanRefusesTheReturnWhole)
{
    const struct {
        const char* caso;
        bool riga16;
        const char *flag, *rata1, *saldo;
        int attesi;  // amounts listed, 0: passed
    } casi[] = {
        {"plan never chosen", true, "", "400.10", "0", 1},
        {"plan 0", true, "0", "400.10", "1234.50", 2},
        {"no advance row, a balance", false, "", "0", "1234.50", 1},
        {"plan never chosen, nothing to pay", true, "", "0", "0", 0},
        {"plan chosen", true, "2", "400.10", "1234.50", 0},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        RigheF24 r;
        if (c.riga16)
            r.righe[16] = {{"flag", QString::fromLatin1(c.flag)}, {"rata1irpeg", QString::fromLatin1(c.rata1)},
                           {"rata2irpeg", "600.15"}};
        r.righe[15] = {{"rx001001", QString::fromLatin1(c.saldo)}, {"rx001005", "20"}};
        RegistroF24 reg;
        TPassaggioF24 p(QStringLiteral("X"), Oggi, r.fonti(), reg.uscita());
        const bool passata = p.PassaDatiF24();
        EXPECT_EQ(passata, c.attesi == 0);
        if (passata) {
            EXPECT_TRUE(reg.rifiuto.isEmpty());
            EXPECT_FALSE(reg.crediti.isEmpty());
            continue;
        }
        EXPECT_TRUE(reg.debiti.isEmpty());
        EXPECT_TRUE(reg.crediti.isEmpty());
        ASSERT_EQ(reg.rifiuto.size(), 2 + c.attesi);
        EXPECT_TRUE(reg.rifiuto[0].contains(QStringLiteral("\"Piano di rateazione\""))) << reg.rifiuto[0].toStdString();
        // in the order of the passage: the advances, then RX
        EXPECT_TRUE(reg.rifiuto[2].endsWith(c.riga16 ? QStringLiteral("€ 400,10") : QStringLiteral("€ 1234,50")));
        EXPECT_TRUE(reg.rifiuto.last().endsWith(c.attesi == 2 || !c.riga16 ? QStringLiteral("€ 1234,50")
                                                                            : QStringLiteral("€ 400,10")));
        // Nothing green: nothing was written.
        for (const auto& l : reg.log)
            EXPECT_NE(l.Colore, TColoreF24::Verde) << l.Testo.toStdString();
        EXPECT_EQ(reg.log.last().Testo,
                  QStringLiteral("Passaggio dati non eseguito... Per continuare chiudere la finestra"));
    }
}

// RN owes IRES (or has a base for the advances) while RX (or the advance
// screen) has no row: passing the rest would leave the balance (or the
// advances) out of F24 without a word. The return is refused whole, naming
// the section missing and what to do, and RN's figure; a missing section
// with nothing owed in RN, or no RN at all, passes as before.
TEST(PassaggioF24, ASectionThatRNFeedsMissingRefusesTheReturn)
{
    const struct {
        const char* caso;
        bool rx, acconti, rn;
        const char *debito, *base;
        const char* motivo;  // empty: passed
        QStringList importi;
    } casi[] = {
        {"no RX, a balance", false, true, true, "24000", "24000", "Il quadro RX non è compilato",
         {"imposta a debito - € 24000,00"}},
        {"no RX, the balance all paid on account", false, true, true, "0", "24000", "", {}},
        {"no advance screen", true, false, true, "0", "24000", "Il quadro Acconti non è compilato",
         {"base degli acconti - € 24000,00"}},
        {"neither", false, false, true, "24000", "24000", "I quadri RX e Acconti non sono compilati",
         {"imposta a debito - € 24000,00", "base degli acconti - € 24000,00"}},
        {"no RN", false, false, false, "", "", "", {}},
        {"both there", true, true, true, "24000", "24000", "", {}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        RigheF24 r;
        if (c.acconti)
            r.righe[16] = {{"flag", "2"}, {"rata1irpeg", "9600"}};
        if (c.rx)
            r.righe[15] = {{"rx001001", "24000"}};
        if (c.rn)
            r.righe[5] = {{"rn23", QString::fromLatin1(c.debito)}, {"rn23dicui", "0"}, {"acconto", QString::fromLatin1(c.base)}};
        RegistroF24 reg;
        TPassaggioF24 p(QStringLiteral("X"), Oggi, r.fonti(), reg.uscita());
        const QString motivo = QString::fromUtf8(c.motivo);
        EXPECT_EQ(p.PassaDatiF24(), motivo.isEmpty());
        if (motivo.isEmpty()) {
            EXPECT_TRUE(reg.rifiuto.isEmpty());
            EXPECT_FALSE(reg.debiti.isEmpty());
            continue;
        }
        EXPECT_TRUE(reg.debiti.isEmpty());
        EXPECT_TRUE(reg.crediti.isEmpty());
        ASSERT_EQ(reg.rifiuto.size(), 2 + c.importi.size());
        EXPECT_TRUE(reg.rifiuto[0].startsWith(motivo)) << reg.rifiuto[0].toStdString();
        EXPECT_TRUE(reg.rifiuto[0].contains(QStringLiteral("eseguire il Ricalcolo della dichiarazione")));
        EXPECT_EQ(reg.rifiuto.mid(2), c.importi);
        EXPECT_EQ(reg.log.last().Testo,
                  QStringLiteral("Passaggio dati non eseguito... Per continuare chiudere la finestra"));
    }
}

// ---------------------------------------------------------------- from the database

namespace {

class PassaggioF24Db : public qrvtest::FixtureDatabase {
protected:
    void SetUp() override
    {
        if (!apriDatabase() || !caricaSpediti())
            return;
        for (int id : {3, 15, 16, 0, 500})
            ASSERT_TRUE(CreaTabellaDiPartenza(id, false, {}, 0)) << id;
    }
    static void riga(int idRes, const QStringList& campi, const QVariantList& valori)
    {
        ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(idRes), campi, valori)) << idRes;
    }
};

} // namespace

// Two returns of one company, each read by its own extended code (the
// frontispiece's period included), the region from the company's registry
// record; the amounts come through exact to the cent.
TEST_P(PassaggioF24Db, EachReturnReadsItsOwnRows)
{
    const QString cf = QStringLiteral("01234567890");
    const QString secondo = cf + QStringLiteral("_1");
    riga(3, {"key1", "daperiodo"}, {cf, QDate(2023, 7, 1)});
    riga(3, {"key1", "daperiodo"}, {secondo, QDate(2025, 1, 1)});
    riga(16, {"key1", "flag", "rate", "rata1irpeg", "rata2irpeg"}, {cf, "1", 4, 100.10, 200});
    riga(16, {"key1", "flag", "rate", "rata1irpeg", "rata2irpeg"}, {secondo, "4", 3, 0.07, 5});
    riga(15, {"key1", "rx001001", "rx001005", "rx028001"}, {cf, 1234.5, 10, 1});
    riga(15, {"key1", "rx001001", "rx001005", "rx028001"}, {secondo, 999999.99, 0.01, 2});
    riga(0, {"key1"}, {cf});
    riga(500, {"key1", "cod_region"}, {cf, "08"});

    struct Caso {
        QString chiave;
        int flag, rate;
        const char *rata1, *saldo, *credito, *periodoSaldo, *periodoAcconto;
    };
    const Caso casi[] = {{cf, 1, 4, "100.1", "1234.5", "10", "2024", "2025"},
                         {secondo, 4, 3, "0.07", "999999.99", "0.01", "2025", "2026"}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.chiave.toStdString());
        RegistroF24 reg;
        TPassaggioF24 p(cf, Oggi, FontiDatabaseF24(c.chiave, cf), reg.uscita());
        ASSERT_TRUE(p.PassaDatiF24());
        ASSERT_NE(reg.debito(2), nullptr);
        EXPECT_EQ(reg.debito(2)->Importo, E(c.rata1));
        EXPECT_EQ(reg.debito(2)->FlagRate, c.flag);
        EXPECT_EQ(reg.debito(2)->Rate, c.rate);
        EXPECT_EQ(reg.debito(2)->Periodo, QString::fromLatin1(c.periodoAcconto));
        EXPECT_EQ(reg.debito(2)->CodiceRegione, QStringLiteral("08"));
        EXPECT_EQ(reg.debito(1)->Importo, E(c.saldo));
        EXPECT_EQ(reg.debito(1)->Periodo, QString::fromLatin1(c.periodoSaldo));
        EXPECT_EQ(reg.crediti.first().Importo, E(c.credito));
        EXPECT_EQ(reg.debito(1)->CodiceFiscale, cf);
    }

    // A key with a double quote in it reads its own row.
    const QString virgolette = QStringLiteral("AB\"CD");
    riga(15, {"key1", "rx001001"}, {virgolette, 42});
    riga(16, {"key1", "flag"}, {virgolette, "2"});
    riga(0, {"key1"}, {virgolette});
    {
        RegistroF24 reg;
        TPassaggioF24 p(virgolette, Oggi, FontiDatabaseF24(virgolette, virgolette), reg.uscita());
        ASSERT_TRUE(p.PassaDatiF24());
        ASSERT_NE(reg.debito(1), nullptr);
        EXPECT_EQ(reg.debito(1)->Importo, E("42"));
    }

    // A taxpayer without rows passes nothing but zeros and still closes.
    RegistroF24 reg;
    TPassaggioF24 p(QStringLiteral("99999999999"), Oggi, FontiDatabaseF24(QStringLiteral("99999999999"), cf),
                    reg.uscita());
    ASSERT_TRUE(p.PassaDatiF24());
    for (const auto& d : reg.debiti)
        EXPECT_TRUE(d.Importo.Zero()) << d.TipoImposta;
    for (const auto& c : reg.crediti)
        EXPECT_TRUE(c.Importo.Zero()) << c.Descrizione.toStdString();
    EXPECT_EQ(reg.log.size(), 6);
}

// Into the archive as a start makes it: the return's balance and advances
// land in the debts table with their types, plans and years, its credits in
// the credits table each with an id of its own; passed again after the
// return changed, the archive follows it.
TEST_P(PassaggioF24Db, TheReturnLandsInTheArchive)
{
    ASSERT_TRUE(CreaTabelleDiPartenza(false, nullptr));
    ASSERT_TRUE(AggiornaCodiciTributoF24());
    const QString cf = QStringLiteral("01234567890");
    riga(3, {"key1", "daperiodo"}, {cf, QDate(2023, 7, 1)});
    riga(16, {"key1", "flag", "rate", "rata1irpeg", "rata2irpeg"}, {cf, "1", 2, 600, 900.4});
    riga(15, {"key1", "rx001001", "rx001005", "rx009005"}, {cf, 1234.5, 300, 50});
    riga(0, {"key1"}, {cf});
    riga(500, {"key1", "cod_region"}, {cf, "08"});
    const QString debiti = GetNomeTabellaRes(86, 0, QStringLiteral("F24-v12.INF"));
    const QString crediti = GetNomeTabellaRes(75, 0, QStringLiteral("F24-v12.INF"));
    const auto passa = [&] {
        TPassaggioF24 p(cf, Oggi, FontiDatabaseF24(cf, cf), UscitaArchivioF24({}));
        return PassaDatiF24InTransazione(p);
    };
    const auto righe = [](const QString& sql) {
        QStringList out;
        TUniQuery* q = EseguiQuery(sql, false, QString(), false);
        EXPECT_NE(q, nullptr) << sql.toStdString();
        if (!q)
            return out;
        for (q->First(); !q->Eof(); q->Next()) {
            QStringList r;
            for (int i = 0; i < q->FieldCount(); ++i)
                r << (q->Field(i)->Value().typeId() == QMetaType::Double
                          ? TImporto::DaDouble(q->Field(i)->Value().toDouble()).Testo()
                          : q->Field(i)->AsString());
            out << r.join(QLatin1Char('|'));
        }
        ChiudiQuery(q);
        return out;
    };
    const QString selectDebiti = QStringLiteral("select tipoimpost, periodo, impostadeb, flagrate, rate, provenienz, "
                                                "annoprove, codiceregi from %1 where key1 = %2 order by tipoimpost")
                                     .arg(debiti, Virgolette(cf));
    ASSERT_TRUE(passa());
    EXPECT_EQ(righe(selectDebiti), (QStringList{"1|2024|1234.5|1|2|3|2025|08", "2|2025|600|1|2|3|2025|08",
                                                "3|2025|900.4|1|1|3|2025|08"}));
    EXPECT_EQ(righe(QStringLiteral("select c_t_, anno, importo from %1 where key1 = %2 order by c_t_").arg(crediti, Virgolette(cf))),
              (QStringList{"1120|2024|50", "2003|2024|300"}));
    EXPECT_EQ(righe(QStringLiteral("select count(distinct key2), count(distinct id_unico) from %1 where key1 = %2")
                        .arg(crediti, Virgolette(cf))),
              QStringList{"2|2"});
    EXPECT_EQ(righe(QStringLiteral("select count(distinct key2) from %1 where key1 = %2").arg(debiti, Virgolette(cf))),
              QStringList{"3"});

    // The balance paid off and an advance changed: passed again, the archive follows.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("update %1 set rx001001 = 0 where key1 = %2").arg(GetNomeTabellaRes(15), Virgolette(cf))));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("update %1 set rata1irpeg = 700 where key1 = %2").arg(GetNomeTabellaRes(16), Virgolette(cf))));
    ASSERT_TRUE(passa());
    EXPECT_EQ(righe(selectDebiti), (QStringList{"2|2025|700|1|2|3|2025|08", "3|2025|900.4|1|1|3|2025|08"}));
}

// The advances passed and recalculated on the debts screen with the shipped
// plans: the first falls due with the plan the user chose (2: 30/06/2025, in
// the two instalments asked), the second ones with their own plan on
// 01/12/2025 (30/11/2025 is a Sunday), in one payment.
TEST_P(PassaggioF24Db, TheSecondAdvancesFallDueOnTheirOwnDate)
{
    ASSERT_TRUE(CreaTabelleDiPartenza(false, nullptr));
    ASSERT_TRUE(AggiornaTabelleGenerali());
    ASSERT_TRUE(AggiornaCodiciTributoF24());
    const QString cf = QStringLiteral("01234567890");
    riga(3, {"key1", "daperiodo", "aperiodo"}, {cf, QDate(2024, 1, 1), QDate(2024, 12, 31)});
    riga(16, {"key1", "flag", "rate", "rata1irpeg", "rata2irpeg", "addires2"}, {cf, "2", 2, 600, 900.4, 40});
    riga(0, {"key1"}, {cf});
    riga(500, {"key1"}, {cf});
    TPassaggioF24 p(cf, Oggi, FontiDatabaseF24(cf, cf), UscitaArchivioF24({}));
    ASSERT_TRUE(PassaDatiF24InTransazione(p));

    ASSERT_TRUE(InitLocks(tdb->name()));
    InstallaLockForm();
    PrgConf.AppInfo.Sigla = QStringLiteral("QRV");
    PrgConf.SelDich.IdRes = 3;
    PrgConf.CurrDich.CodFiscReale = cf;
    PrgConf.CurrDich.CodFiscEsteso = cf;
    RicalcoloDebitiF24();
    PrgConf.CurrDich.CodFiscReale.clear();
    PrgConf.CurrDich.CodFiscEsteso.clear();
    DoneLocks();

    QStringList righe;
    TUniQuery* q = EseguiQuery(QStringLiteral("select tipoimpost, rata1, rata2, scad1, scad2 from %1 where key1 = %2 "
                                              "order by tipoimpost")
                                   .arg(GetNomeTabellaRes(86), Virgolette(cf)),
                               false, QString(), false);
    ASSERT_NE(q, nullptr);
    for (q->First(); !q->Eof(); q->Next()) {
        QStringList r;
        for (int i = 0; i < q->FieldCount(); ++i) {
            const QVariant v = q->Field(i)->Value();
            r << (v.typeId() == QMetaType::QDate     ? qrv::formatDateIt(v.toDate())
                  : v.typeId() == QMetaType::Double ? TImporto::DaDouble(v.toDouble()).Testo()
                                                    : q->Field(i)->AsString().trimmed());
        }
        righe << r.join(QLatin1Char('|'));
    }
    ChiudiQuery(q);
    EXPECT_EQ(righe.join(QLatin1Char(' ')).toStdString(),
              "2|300|300|30/06/2025|16/07/2025 3|900.4|0|01/12/2025| 85|40|0|01/12/2025|");
}

QRV_DB_SUITE(PassaggioF24Db);
