// The tax computation section through its open form: what its openers refuse,
// what it carries in from RF and RS, and how a save of RF and RN's
// recalculation move its "to review" mark.
#include <gtest/gtest.h>

#include <tuple>

#include "database/dataapi.h"
#include "database/deffiles.h"
#include "database/resinfo.h"
#include "database/statosq.h"
#include "framework/globals.h"
#include "masks/engine/fieldapi.h"
#include "masks/engine/maskdefs.h"
#include "masks/widgets/maskwindow.h"
#include "framework/importo.h"
#include "product/sections/quadri.h"
#include "tests/product/ambiente.h"
#include "tests/product/apertura.h"
#include "tests/product/calcoli/importoprova.h"
#include "tests/support/tastiera.h"

using namespace qrvtest;
using qrv::calcoli::TImporto;

namespace {

// The shipped descriptions of every section, as the program runs.
class QuadroRNForm : public ProdottoTest {
protected:
    // With the F24 archive's credits, credit usages and forms.
    QList<int> tabelle() const override { return {3, 0, 500, 495, 75, 82, 85}; }
    std::vector<Aperta> aperte;

    static QString fd() { return GetNomeTabellaRes(3); }
    // The letter of section IdRes in one of the two status texts.
    static QString relazione(int IdRes) { return ReadRelazioniQuadri(Contribuente).mid(IdRes - 1, 1); }
    static QString stato(int IdRes) { return ReadStatusSQ(Contribuente).mid(IdRes - 1, 1); }
};
QRV_DB_SUITE(QuadroRNForm);


} // namespace

TEST_P(QuadroRNForm, OpenersRefuseWithTheirMessages)
{
    const QString comune = QStringLiteral("Quadro da non compilare");
    const QString nonResidente =
        QStringLiteral("Quadro da non compilare. Ente non residente e barrata la casella Trasparenza o Trust = 2");
    struct Caso {
        bool nonResidente;
        const char *traspare, *consolida, *trust;
        const QString* messaggio;  // nullptr: the section opens
    };
    const Caso casi[] = {
        {false, "X", "", "", &comune},
        {false, "", "X", "", &comune},
        {false, "", "", "2", &comune},
        {false, "", "", "3", nullptr},
        {false, "", "", "", nullptr},
        {true, "X", "", "", &nonResidente},
        {true, "", "", "2", &nonResidente},
        // Consolidation alone does not refuse a non-resident.
        {true, "", "X", "", nullptr},
    };
    scriptSezioni(aperte);
    anagrafica(QStringLiteral("35"));
    for (bool (*apri)() : {ApriQuadroRN, ApriQuadroRN64}) {
        for (const Caso& c : casi) {
            SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4").arg(c.nonResidente).arg(c.traspare, c.consolida, c.trust).toStdString());
            // A period from 2024 makes the registry's non-resident nature count.
            aggiorna(fd(), {"traspare", "consolida", "trust", "daperiodo"},
                     {c.traspare, c.consolida, c.trust,
                      c.nonResidente ? QStringLiteral("01/01/2024") : QStringLiteral("01/01/2014")});
            const size_t prima = aperte.size(), mostrati = dialoghi().shown().size();
            if (c.messaggio)
                dialoghi().expect(*c.messaggio);
            apri();
            if (c.messaggio) {
                EXPECT_EQ(aperte.size(), prima);
                ASSERT_EQ(dialoghi().shown().size(), mostrati + 1);
                EXPECT_EQ(dialoghi().shown().back().text, *c.messaggio);
                EXPECT_EQ(dialoghi().shown().back().icon, qrv::DialogIcon::Information);
            } else {
                EXPECT_EQ(aperte.size(), prima + 1);
                EXPECT_EQ(dialoghi().shown().size(), mostrati);
            }
        }
    }
    // A taxpayer without a frontispiece row: nothing opens, nothing is said.
    PrgConf.CurrDich.CodFiscEsteso = QStringLiteral("99999999999");
    const size_t prima = aperte.size(), mostrati = dialoghi().shown().size();
    ApriQuadroRN();
    EXPECT_EQ(aperte.size(), prima);
    EXPECT_EQ(dialoghi().shown().size(), mostrati);
}

TEST_P(QuadroRNForm, CarriesInFromRFAndRSAndComputesTheTax)
{
    anagrafica(QStringLiteral("1"));
    inserisci(GetNomeTabellaRes(6), {"key1", "rf062001", "rf065005", "rf065003"}, {Contribuente, 100000, 700, 100});
    inserisci(GetNomeTabellaRes(7), {"key1", "key2", "rs116012n", "rs142006", "rs114008"}, {Contribuente, 1, 2000, 1500, 10});
    inserisci(GetNomeTabellaRes(7), {"key1", "key2", "rs142006"}, {Contribuente, 2, 1000});
    // Another taxpayer's rows are not read.
    inserisci(GetNomeTabellaRes(6), {"key1", "rf062001"}, {QStringLiteral("09876543210"), 777});
    inserisci(GetNomeTabellaRes(7), {"key1", "key2", "rs142006"}, {QStringLiteral("09876543210"), 1, 99999});

    struct Atteso {
        int idMask;
        const char* valore;
    };
    // By hand: income 100,000 from RF; the ACE excess of RS, 2,000, comes off
    // it (98,000) and is taxed at 24 %: 23,520. Withholdings 1,500 + 1,000 =
    // 2,500; other credits 100 (RF) + 10 (RS) = 110; advances from RF 700;
    // what goes against the tax 110 + 2,500 + 700 = 3,310; due 20,210.
    const Atteso attesi[] = {{102, "100000"}, {1201, "2000"}, {116, "23520"}, {1123, "2500"},
                             {122, "110"},    {124, "700"},   {125, "3310"},  {126, "20210"}};
    std::vector<std::pair<int, TImporto>> letti;
    scriptSezioni(aperte, [&](TMaskForm&) {
        for (const Atteso& a : attesi)
            letti.push_back({a.idMask, Campo(a.idMask)});
    });
    ApriQuadroRN();
    ASSERT_EQ(aperte.size(), 1u);
    EXPECT_EQ(aperte[0].idRes, 5);
    EXPECT_EQ(aperte[0].versione, "10.3.10");
    ASSERT_EQ(letti.size(), std::size(attesi));
    for (size_t i = 0; i < letti.size(); ++i)
        EXPECT_EQ(letti[i].second, E(attesi[i].valore)) << attesi[i].idMask;
}

TEST_P(QuadroRNForm, SavingRFMarksRNToReviewAndItsRecalculationClearsIt)
{
    anagrafica(QStringLiteral("1"));
    // A saved RF row: the profit of RF4 and the income RF computed from it.
    inserisci(GetNomeTabellaRes(6), {"key1", "rf004001", "rf062001"}, {Contribuente, 50000, 50000});
    // RN computed and saved once: compiled, nothing to review.
    scriptSezioni(aperte, [](TMaskForm& f) { f.PremiComando(cmSalva); });
    ApriQuadroRN();
    ASSERT_EQ(aperte.size(), 1u);
    EXPECT_EQ(stato(5), "C");
    EXPECT_EQ(relazione(5), "V");

    // A change in RF, saved: RN must be computed again.
    int modifica = 0;
    scriptSezioni(aperte, [&modifica](TMaskForm& f) {
        SetIdMaskAsString(1227, QString::number(++modifica * 10));  // RF12 column 2
        f.PremiComando(cmSalva);
    });
    ApriQuadroRF();
    ASSERT_EQ(aperte.size(), 2u);
    EXPECT_EQ(relazione(5), "R");

    // RN's recalculation clears the mark.
    EXPECT_TRUE(RicalcoloQuadroRN());
    EXPECT_EQ(relazione(5), "V");
    EXPECT_EQ(stato(5), "C");

    // The same through the open form: RF saved again, RN opened and saved.
    ApriQuadroRF();
    EXPECT_EQ(relazione(5), "R");
    scriptSezioni(aperte, [](TMaskForm& f) { f.PremiComando(cmSalva); });
    ApriQuadroRN();
    EXPECT_EQ(relazione(5), "V");
}

TEST_P(QuadroRNForm, FieldRulesAndTheSaveCheck)
{
    anagrafica(QStringLiteral("1"));
    inserisci(GetNomeTabellaRes(34), {"key1", "key2"}, {Contribuente, 1});
    inserisci(GetNomeTabellaRes(7), {"key1", "key2", "rs116013n"}, {Contribuente, 1, 300});
    struct Caso {
        std::uint32_t msg;
        int idMask;
        int risultato;  // 1: read-only for this visit
    };
    const Caso casi[] = {
        // The taxpayer has GN rows: 102 and 103 are emptied and closed.
        {MSG_ON_ENTER, 102, 1}, {MSG_ON_EXIT, 103, 1},
        {MSG_ON_ENTER, 105, 1}, {MSG_ON_ENTER, 118, 1}, {MSG_ON_ENTER, 126, 1},
        // 1111 is closed while 103 is 0.
        {MSG_ON_ENTER, 1111, 1},
        // Without trust code "3" and for a resident company.
        {MSG_ON_ENTER, 1130, 1}, {MSG_ON_ENTER, 2002, 1}, {MSG_ON_ENTER, 2005, 1},
        {MSG_ON_ENTER, 116, 0}, {MSG_ON_ENTER, 106, 0},
    };
    std::vector<int> risultati;
    QString v102;
    scriptSezioni(aperte, [&](TMaskForm& f) {
        SetIdMaskAsString(102, QStringLiteral("500"));
        THandleEventParams p;
        for (const Caso& c : casi)
            risultati.push_back(HandleEventQuadroRN(c.msg, c.idMask, 0, p));
        v102 = GetIdMaskAsString(102);
        // An ACE excess used here while RS still carries one: warned, saved.
        SetIdMaskAsString(1201, QStringLiteral("100"));
        dialoghi().expect(QStringLiteral("Presenza di eccedenza ripotatbile in RS113015 con RN006006 compilata. "
                                         "Ricalcolare il quadro RS"));
        f.PremiComando(cmSalva);
    });
    ApriQuadroRN();
    ASSERT_EQ(risultati.size(), std::size(casi));
    for (size_t i = 0; i < risultati.size(); ++i)
        EXPECT_EQ(risultati[i], casi[i].risultato) << casi[i].idMask;
    EXPECT_EQ(TImporto::Da(v102), E("0"));
    EXPECT_EQ(dialoghi().shown().back().icon, qrv::DialogIcon::Warning);
    EXPECT_EQ(stato(5), "C");
}

TEST_P(QuadroRNForm, AdvancesButtonReadsRKAndLastYearsEdition)
{
    anagrafica(QStringLiteral("1"));
    inserisci(GetNomeTabellaRes(17), {"key1", "rk102", "rk104", "rk112", "rk114"}, {Contribuente, 1, 300, 1, 50});
    struct Letto {
        QString f991, f992;
    };
    std::vector<Letto> letti;
    // The table of stored definition files, as after a start.
    const QString tabella = GetNomeFileTabella(QStringLiteral("qrv-2024.inf"));
    ASSERT_TRUE(EsisteTabella(tabella) || CreaFileTabella(tabella));
    scriptSezioni(aperte, [&](TMaskForm&) {
        THandleEventParams p;
        auto premi = [&] {
            SetIdMaskAsString(991, QStringLiteral("9"));
            SetIdMaskAsString(992, QStringLiteral("7"));
            HandleEventQuadroRN(MSG_ON_CLICK_EDIT_BUTTON, 132, 116, p);
            letti.push_back({GetIdMaskAsString(991), GetIdMaskAsString(992)});
        };
        // Last year's edition not stored: nothing changes.
        premi();
        // Stored, without last year's advances table: 991 is 0; 992 takes
        // both flagged amounts, 300 + 50, then only the first.
        ASSERT_TRUE(AggiornaFileTabella(tabella, QStringLiteral("qrv-2024.inf"), QStringLiteral("[Generale]\n"), QString()));
        premi();
        ASSERT_TRUE(UpdateValoreCampo(GetNomeTabellaRes(17), QStringLiteral("key1"), Contribuente, {"rk112"}, {0}));
        premi();
    });
    ApriQuadroRN();
    ASSERT_EQ(letti.size(), 3u);
    const std::pair<const char*, const char*> attesi[] = {{"9", "7"}, {"0", "350"}, {"0", "300"}};
    for (size_t i = 0; i < letti.size(); ++i) {
        EXPECT_EQ(TImporto::Da(letti[i].f991), E(attesi[i].first)) << i;
        EXPECT_EQ(TImporto::Da(letti[i].f992), E(attesi[i].second)) << i;
    }
}

TEST_P(QuadroRNForm, CreditButtonReadsTheUsesOfLastYearsIRESCredit)
{
    anagrafica(QStringLiteral("1"));
    std::vector<QString> letti;
    scriptSezioni(aperte, [&](TMaskForm&) {
        THandleEventParams p;
        SetIdMaskAsString(130, QStringLiteral("7"));
        HandleEventQuadroRN(MSG_ON_CLICK_EDIT_BUTTON, 130, 116, p);
        letti.push_back(GetIdMaskAsString(130));
    });
    // An empty archive: nothing has been used.
    ApriQuadroRN();

    const QString crediti = GetNomeTabellaRes(75), utilizzi = GetNomeTabellaRes(82), deleghe = GetNomeTabellaRes(85);
    const QStringList credito{"key1", "key2", "c_t_", "anno", "importo", "id_unico"};
    // Last year's IRES credit; this return's own credit (2024), another tax
    // code and another taxpayer's credit are not read.
    inserisci(crediti, credito, {Contribuente, 1, "2003", "2023", 5000, "C23"});
    inserisci(crediti, credito, {Contribuente, 2, "2003", "2024", 900, "C24"});
    inserisci(crediti, credito, {Contribuente, 3, "1001", "2023", 900, "CX"});
    inserisci(crediti, credito, {QStringLiteral("09876543210"), 1, "2003", "2023", 900, "CA"});
    const QStringList delega{"key1", "key2", "identif", "f24pagata", "key99"};
    inserisci(deleghe, delega, {Contribuente, 1, "PAGATA", "X", ""});
    inserisci(deleghe, delega, {Contribuente, 2, "APERTA", "", ""});
    inserisci(deleghe, delega, {Contribuente, 3, "QUIETANZA", "", "R123"});
    const QStringList utilizzo{"key1", "key2", "id_unico", "id_f24", "altro_sw", "importo"};
    // By hand: paid 100 + 150 (the form with a receipt) = 250; outside the
    // archive 40; the unpaid form's 100 does not count: 290.
    int n = 0;
    for (const auto& [id, f24, altro, importo] :
         {std::tuple{"C23", "PAGATA", "", 100}, {"C23", "APERTA", "", 100}, {"C23", "QUIETANZA", "", 150},
          {"C23", "", "X", 40}, {"C24", "PAGATA", "", 60}, {"CX", "PAGATA", "", 70}, {"CA", "PAGATA", "", 80}})
        inserisci(utilizzi, utilizzo, {Contribuente, ++n, id, f24, altro, importo});
    dialoghi().expect(QStringLiteral("Ripresa del tributo: 2003/2023\n\r\n\rDeleghe F24 pagate: 250,00\n\r\n\r"
                                     "Utilizzi esterni: 40,00\n\r\n\rTOTALE CALCOLATO..: 290,00"));
    ApriQuadroRN();
    ASSERT_EQ(letti.size(), 2u);
    EXPECT_EQ(TImporto::Da(letti[0]), E("0"));
    EXPECT_EQ(TImporto::Da(letti[1]), E("290"));
    EXPECT_EQ(dialoghi().shown().back().icon, qrv::DialogIcon::Information);
}

// The recalculation takes the flags of the taxpayer it recalculates: a
// refusal seen by an earlier opening does not clear RN's income.
TEST_P(QuadroRNForm, RecalculationDecidesForTheTaxpayerItRecalculates)
{
    anagrafica(QStringLiteral("1"));
    inserisci(GetNomeTabellaRes(6), {"key1", "rf062001"}, {Contribuente, 50000});
    // RN computed and saved, then the company marked transparent: refused.
    scriptSezioni(aperte, [](TMaskForm& f) { f.PremiComando(cmSalva); });
    ApriQuadroRN();
    ASSERT_EQ(aperte.size(), 1u);
    aggiorna(fd(), {"traspare"}, {QStringLiteral("X")});
    dialoghi().expect(QStringLiteral("Quadro da non compilare"));
    ApriQuadroRN();
    EXPECT_EQ(aperte.size(), 1u);
    // No longer transparent: the recalculation computes the income.
    aggiorna(fd(), {"traspare"}, {QString()});
    ASSERT_TRUE(RicalcoloQuadroRN());
    EXPECT_EQ(TImporto::DaDouble(valore(QStringLiteral("select rn1 from %1 where key1 = \"%2\"")
                                            .arg(GetNomeTabellaRes(5), Contribuente))
                                     .toDouble()),
              E("50000"));
}

// Losses of earlier years typed into RN4 in the section's window, as a user
// types them: 150,000 is kept whole (saved as typed, not cut to the width of a
// code) and the tax follows it.
TEST_P(QuadroRNForm, EarlierLossesTypedInTheWindowAreKeptWhole)
{
    anagrafica(QStringLiteral("1"));
    inserisci(GetNomeTabellaRes(6), {"key1", "rf062001"}, {Contribuente, 400000});
    QString digitato;
    std::vector<std::pair<int, TImporto>> letti;
    // By hand: income 400,000; the losses, 150,000, are within 80 % of it
    // (320,000) and come off whole: 250,000 taxed at 24 % is 60,000, all due.
    const std::pair<int, const char*> attesi[] = {{102, "400000"}, {1106, "150000"}, {106, "150000"},
                                                  {1200, "250000"}, {1113, "250000"}, {116, "60000"},
                                                  {117, "60000"},  {126, "60000"},  {134, "60000"}};
    int mostrate = 0;
    ServiziMaschere().EseguiMaskForm = [&](TMaskForm& f) {
        TMaskWindow w(f);
        w.show();
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        elabora();
        ++mostrate;
        QWidget* perdite = w.ControlloCampo(1106);
        EXPECT_NE(perdite, nullptr);
        if (perdite) {
            perdite->setFocus();
            elabora();
            scrivi(QStringLiteral("150000"));
            premi(Qt::Key_Tab);
        }
        digitato = GetIdMaskAsString(1106, false);
        for (const auto& [id, atteso] : attesi)
            letti.push_back({id, Campo(id)});
        f.PremiComando(cmSalva);
        elabora();
        if (w.isVisible())
            w.close();
        elabora();
        return w.result();
    };
    ApriQuadroRN();
    ASSERT_EQ(mostrate, 1);
    EXPECT_EQ(TImporto::Da(digitato), E("150000"));
    ASSERT_EQ(letti.size(), std::size(attesi));
    for (size_t i = 0; i < letti.size(); ++i)
        EXPECT_EQ(letti[i].second, E(attesi[i].second)) << attesi[i].first;
    // Saved whole, under the columns the other sections read.
    const QString riga = QStringLiteral(" from %1 where key1 = \"%2\"").arg(GetNomeTabellaRes(5), Contribuente);
    for (const auto& [colonna, atteso] : {std::pair{"rn004001", "150000"}, {"rn6reddito", "250000"}, {"rn10", "60000"},
                                         {"rn23", "60000"}})
        EXPECT_EQ(TImporto::DaDouble(valore(QStringLiteral("select %1").arg(QLatin1String(colonna)) + riga).toDouble()),
                  E(atteso))
            << colonna;
}
