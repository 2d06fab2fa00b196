// The IMU of a building and the income-tax values of its row, on fields held
// in memory: the figures are worked out by hand.
#include <gtest/gtest.h>

#include <map>

#include "property/immobili/imufabbricato.h"
#include "property/immobili/vocifabbricati.h"

using namespace qrv::immobili;
using qrv::calcoli::TCampiTabella;

namespace {

// The default for fabbricato's third argument: no field beyond the basic ones.
const std::map<int, QString> kVuoto;

// The amounts the screen keeps with all their decimals.
const int kImporti[] = {cfBaseImponibile, cfAliquotaBase, cfAliquota,        cfImpostaStato,      cfImpostaComune,
                        cfAccontoStato,   cfAccontoComune, cfAccontoDetrazione, cfSaldoStato,     cfSaldoComune,
                        cfSaldoDetrazione, cfDetrazioneAnno, cfSuccessivoStato, cfSuccessivoComune, cfRenditaImu,
                        cfPercImu,        cfPercDetrazione, cfRendita,        cfRenditaRivalutata, cfCanone,
                        cfCanoneNetto,    cfDetrazioneCanone, cfConsistenza,  cfTariffa};

// Builds a buildings record in memory from field numbers and texts, so the calculations run
// without a table or a screen.
TCampiTabella riga(const std::map<int, QString>& valori)
{
    TCampiTabella c(51);
    // The decimals are set before the values are written. Six are enough for the expected figures,
    // which go down to four, as in 153.5625.
    for (int id : kImporti)
        c.SetDecimali(id, 6);
    for (const auto& [id, v] : valori)
        c.Imposta(id, v);
    return c;
}

// A building of Roma (H501) subject to IMU, held all year at 100 %, cadastral
// income 1000, rate code 1.
std::map<int, QString> fabbricato(const QString& categoria, const QString& uso,
                                  const std::map<int, QString>& altri = kVuoto)
{
    std::map<int, QString> v{{cfComune, "H501"},  {cfCategoria, categoria}, {cfUtilizzoImu, uso},
                             {cfSoggettoImu, "X"}, {cfRenditaImu, "1000"},  {cfPercImu, "100"},
                             {cfCodAliquota, "1"}};
    // Later values replace the basic ones: a case can choose rate code 2 instead of 1, or pass an
    // empty cfSoggettoImu to take the building out of IMU.
    for (const auto& [id, x] : altri)
        v[id] = x;
    return v;
}

// Roma's rates: code 1 at 1.06 %, code 2 at 0.6 % with a deduction of 200
// (code "1"); code 3 carries a deduction under the same code that must not be
// taken for code 2.
TRigheComune roma(bool finoImposta = false)
{
    TRigheComune r;
    r.Comune = "H501";
    r.RigaC = true;
    r.DetrazioneFinoImposta = finoImposta;
    // Code 3 appears twice, without a sub-code at 0.9 % and with sub-code A at 1.14 %, so the code
    // alone does not settle the rate.
    r.Aliquote = {{"1", "", "Altri fabbricati", TImporto::Da("1.06")},
                  {"2", "", "Abitazione principale di lusso", TImporto::Da("0.6")},
                  {"3", "", "Fabbricati sfitti", TImporto::Da("0.9")},
                  {"3", "A", "Fabbricati sfitti da oltre due anni", TImporto::Da("1.14")}};
    // The first column is the rate code the deduction belongs to and the third is the deduction's
    // own code. Both rows have "1" there, so a search by deduction code alone could return 50
    // where 200 is due.
    r.Detrazioni = {{"2", "", "1", "Detrazione abitazione principale", TImporto(200)},
                    {"3", "", "1", "Altra detrazione", TImporto(50)}};
    return r;
}

// The value is compared as text, so an empty string (field not filled) and "0" (computed as zero)
// are different expectations.
struct Atteso {
    int id;
    const char* valore;
};

// One row of the calculation test: the building's fields, the municipality's rates, the deduction
// already used on other buildings, and the fields to check afterwards. Fields not listed in attesi
// are not compared.
struct Caso {
    const char* nome;
    std::map<int, QString> campi;
    TRigheComune righe;
    TImporto detrazioneAltri;
    std::vector<Atteso> attesi;
};

// The base is the cadastral income raised by 5 % and multiplied by the category's factor. For D7
// that is 1000 x 1.05 x 65 = 68250: the state takes 0.76 %, or 518.70, and the municipality the
// remaining 0.30 %, or 204.75. For A2 it is 1000 x 1.05 x 160 = 168000, and 1.06 % of it, 1780.80,
// goes wholly to the municipality.
TEST(ImuFabbricato, ComputesBaseSharesInstalmentsAndBalance)
{
    // Shares keep their decimals and instalments are rounded to cents. The balance is the share
    // less the rounded June amount: half of 204.75 is 102.375, paid as 102.38 in June and 102.37
    // later. With three months in the first half and six in the second, the state share is 518.70
    // x 9/12 = 389.025. June takes 3/9 of it, 129.675 rounded to 129.68, and 259.345 is left,
    // rounded to 259.35.
    const std::vector<Caso> casi{
        {"D7 all year: state 0.76 %, the rest of 1.06 % to the municipality, June half of each in cents",
         fabbricato("D7", "0"), roma(), {},
         {{cfTipoFabbricato, "3"}, {cfBaseImponibile, "68250"}, {cfAliquotaBase, "0.76"}, {cfAliquota, "1.06"},
          {cfImpostaStato, "518.7"}, {cfImpostaComune, "204.75"}, {cfAccontoStato, "259.35"},
          {cfAccontoComune, "102.38"}, {cfSaldoStato, "259.35"}, {cfSaldoComune, "102.37"},
          {cfModoVersamento, "0"}, {cfMesiPrimo, "6"}, {cfMesiSecondo, "6"}}},
        {"A2: no state share, the whole tax to the municipality", fabbricato("A/2", "0"), roma(), {},
         {{cfTipoFabbricato, "0"}, {cfBaseImponibile, "168000"}, {cfImpostaStato, "0"}, {cfImpostaComune, "1780.8"},
          {cfAccontoStato, "0"}, {cfAccontoComune, "890.4"}, {cfSaldoComune, "890.4"}}},
        {"special case 4: municipal share less 25 %", fabbricato("D7", "0", {{cfCasoImu, "4"}}), roma(), {},
         {{cfImpostaStato, "518.7"}, {cfImpostaComune, "153.5625"}, {cfAccontoComune, "76.78"}}},
        {"special case 1: base halved", fabbricato("D7", "0", {{cfCasoImu, "1"}}), roma(), {},
         {{cfBaseImponibile, "34125"}, {cfImpostaStato, "259.35"}, {cfImpostaComune, "102.375"}}},
        {"special case 2: the base entered is kept", fabbricato("D7", "0", {{cfCasoImu, "2"}, {cfBaseImponibile, "100000"}}),
         roma(), {}, {{cfBaseImponibile, "100000"}, {cfImpostaStato, "760"}, {cfImpostaComune, "300"}}},
        {"single payment: the whole year's tax is due in June", fabbricato("D7", "0", {{cfModoVersamento, "1"}}), roma(),
         {},
         {{cfAccontoStato, "518.7"}, {cfAccontoComune, "204.75"}, {cfSaldoStato, "0"}, {cfSaldoComune, "0"}}},
        {"first half 0, second 6: June nothing, the half year in the balance",
         fabbricato("D7", "0", {{cfMesiPrimo, "0"}, {cfMesiSecondo, "6"}}), roma(), {},
         {{cfImpostaStato, "259.35"}, {cfImpostaComune, "102.375"}, {cfAccontoStato, "0"}, {cfAccontoComune, "0"},
          {cfSaldoStato, "259.35"}, {cfSaldoComune, "102.38"}}},
        {"bought in April: June is the tax of the three first-half months",
         fabbricato("D7", "0", {{cfMesiPrimo, "3"}, {cfMesiSecondo, "6"}}), roma(), {},
         {{cfImpostaStato, "389.025"}, {cfImpostaComune, "153.5625"}, {cfAccontoStato, "129.68"},
          {cfAccontoComune, "51.19"}, {cfSaldoStato, "259.35"}, {cfSaldoComune, "102.37"}}},
        {"no month held: no tax, the base stays",
         fabbricato("D7", "0", {{cfMesiPrimo, "0"}, {cfMesiSecondo, "0"}, {cfAccontoStato, "9"}, {cfSaldoComune, "9"}}),
         roma(), {},
         {{cfBaseImponibile, "68250"}, {cfImpostaStato, "0"}, {cfImpostaComune, "0"}, {cfAccontoStato, "0"},
          {cfSaldoComune, "0"}}},
        {"no month held: a base and a June instalment entered by hand stay",
         fabbricato("D7", "0", {{cfMesiPrimo, "0"}, {cfMesiSecondo, "0"}, {cfCasoImu, "2"}, {cfBaseImponibile, "5000"},
                                {cfAccontoManuale, "X"}, {cfAccontoStato, "12.5"}}),
         roma(), {}, {{cfBaseImponibile, "5000"}, {cfImpostaStato, "0"}, {cfAccontoStato, "12.5"}}},
        {"goods built for sale by the builder are exempt", fabbricato("D7", "7"), roma(), {},
         {{cfBaseImponibile, "68250"}, {cfImpostaStato, "0"}, {cfImpostaComune, "0"}, {cfAccontoStato, "0"},
          {cfSaldoStato, "0"}}},
        {"the rates of another municipality are not applied", fabbricato("A2", "0", {{cfComune, "F205"}}), roma(), {},
         {{cfAliquota, ""}, {cfImpostaComune, "0"}}},
        {"a rate code with a sub-code", fabbricato("A2", "0", {{cfCodAliquota, "3"}, {cfSubAliquota, "a"}}), roma(), {},
         {{cfAliquota, "1.14"}, {cfImpostaComune, "1915.2"}}},
        {"luxury main dwelling A8: deduction of its rate code, half in June",
         fabbricato("A8", "1", {{cfCodAliquota, "2"}, {cfCodDetrazione, "1"}}), roma(), {},
         {{cfAliquotaBase, "0.5"}, {cfImpostaComune, "1008"}, {cfMesiDetrazione, "12"}, {cfPercDetrazione, "100"},
          {cfDetrazioneAnno, "200"}, {cfAccontoDetrazione, "100"}, {cfAccontoComune, "404"},
          {cfSaldoDetrazione, "100"}, {cfSaldoComune, "404"}}},
        {"luxury main dwelling: the deduction the other buildings used is taken off",
         fabbricato("A8", "1", {{cfCodAliquota, "2"}, {cfCodDetrazione, "1"}}), roma(), TImporto(150),
         {{cfDetrazioneAnno, "50"}, {cfAccontoDetrazione, "25"}, {cfAccontoComune, "479"}, {cfSaldoDetrazione, "25"},
          {cfSaldoComune, "479"}}},
        {"the deduction code of another rate code is not taken",
         fabbricato("A8", "1", {{cfCodAliquota, "1"}, {cfCodDetrazione, "1"}}), roma(), {},
         {{cfDetrazioneAnno, "0"}, {cfImpostaComune, "1780.8"}, {cfAccontoComune, "890.4"}}},
        {"deduction up to the tax: the deduction is the municipal share",
         fabbricato("A8", "1", {{cfCodAliquota, "2"}, {cfCodDetrazione, "1"}}), roma(true), {},
         {{cfDetrazioneAnno, "1008"}, {cfAccontoDetrazione, "504"}, {cfAccontoComune, "0"}, {cfSaldoDetrazione, "504"},
          {cfSaldoComune, "0"}}},
        {"usage 91: the deduction entered is kept",
         fabbricato("A1", "91", {{cfCodAliquota, "2"}, {cfDetrazioneAnno, "300"}}), roma(), {},
         {{cfDetrazioneAnno, "300"}, {cfAccontoDetrazione, "150"}, {cfAccontoComune, "354"}, {cfSaldoComune, "354"}}},
        {"ordinary main dwelling A2 is exempt", fabbricato("A2", "1", {{cfCodDetrazione, "1"}}), roma(), {},
         {{cfImpostaComune, "0"}, {cfDetrazioneAnno, "0"}, {cfAccontoComune, "0"}, {cfSaldoComune, "0"}}},
        {"not subject to IMU: no defaults, the shares are still computed from the fields",
         fabbricato("D7", "0", {{cfSoggettoImu, ""}, {cfTipoFabbricato, "3"}, {cfMesiPrimo, "6"}, {cfMesiSecondo, "6"},
                                {cfAliquota, "1.06"}, {cfAliquotaBase, "0.76"}}),
         roma(), {}, {{cfModoVersamento, ""}, {cfImpostaStato, "518.7"}}},
    };
    for (const Caso& k : casi) {
        TCampiTabella c = riga(k.campi);
        // A new state for each case, since the calculation keeps deductions and the luxury mark in
        // it and one case would otherwise affect the next.
        TStatoImuFabbricato s;
        // Lowers the deduction still available. With 150 used elsewhere, 200 - 150 = 50 is left,
        // 25 for each instalment. Half of the tax of 1008 is 504, so June pays 504 - 25 = 479.
        s.DetrazioneAltri = k.detrazioneAltri;
        DeterminoAliquotaIMU(c, k.righe, s);
        // The instalments are net of the deduction while cfImpostaComune stays gross: 1008 of tax
        // with a deduction of 200 gives two payments of 504 - 100 = 404. When the deduction
        // reaches up to the tax, it becomes 1008 itself and both payments are 0.
        CalcoloImuFabbricato(c, k.righe, s);
        for (const Atteso& a : k.attesi)
            EXPECT_EQ(c.Testo(a.id), QString::fromUtf8(a.valore)) << k.nome << " - field " << a.id;
    }
}

// The exemption depends on usage, category and the taxpayer's other buildings. Usage 1 is exempt
// for A2 but not for A1, and a C6 with usage 2 is exempt unless the dwelling it goes with is a
// luxury one.
TEST(ImuFabbricato, MainDwellingPertinenceOfALuxuryDwellingIsNotExempt)
{
    // The last row, usage 7, is not exempt by this function, although the calculation test expects
    // no tax for that usage: it is exempted separately.
    struct {
        const char* categoria;
        const char* uso;
        bool lussoAltrove;
        bool esente;
    } casi[] = {
        {"C6", "2", true, false}, {"C6", "2", false, true}, {"A1", "1", false, false}, {"A2", "1", false, true},
        {"A9", "91", false, false}, {"A3", "92", false, true}, {"D7", "8", false, true}, {"C2", "0", true, false},
        {"A2", "7", false, false},
    };
    for (const auto& k : casi) {
        TCampiTabella c = riga(fabbricato(k.categoria, k.uso));
        TStatoImuFabbricato s;
        // Set by hand here to test the rule alone; further down the mark comes from the list of
        // other buildings.
        s.AbitazioneLusso = k.lussoAltrove;
        EXPECT_EQ(EsenteAbitazionePrincipale(c, s), k.esente) << k.categoria << " " << k.uso;
    }
    // A pertinence of a luxury dwelling pays.
    TCampiTabella c = riga(fabbricato("C6", "2", {{cfRenditaImu, "100"}, {cfCodAliquota, "2"}}));
    TStatoImuFabbricato s;
    // An A/1 with usage 1 among the other buildings is enough to set the luxury mark, even with no
    // deduction used on it. The category is written with a slash here and without one in other
    // cases, and both forms are understood.
    DetrazioneAltriFabbricati({{"1", "A/1", true, TImporto(), TImporto(), TImporto(12), TImporto(100)}}, s);
    EXPECT_TRUE(s.AbitazioneLusso);
    // The rate is found without calling DeterminoAliquotaIMU first: the record holds only code 2,
    // and the tax comes out at 0.6 %.
    CalcoloImuFabbricato(c, roma(), s);
    EXPECT_EQ(c.Testo(cfImpostaComune), "100.8");  // 100 x 1.05 x 160 x 0.6 %
}

TEST(ImuFabbricato, OtherBuildingsDeductionsAndShares)
{
    TStatoImuFabbricato s;
    // The deduction for the whole year must be in the state before the call, since the quotas and
    // the remainder are worked out from it.
    s.Detrazione = TImporto(200);
    // Each row gives usage, category, whether it is subject to IMU, the deduction taken in June
    // and in the balance, months and percentage. The second row is left out for its usage, 92, and
    // the third because it is not subject.
    DetrazioneAltriFabbricati({{"1", "A2", true, TImporto(50), TImporto(50), TImporto(12), TImporto(50)},
                               {"92", "A2", true, TImporto(30), TImporto(30), TImporto(12), TImporto(100)},
                               {"2", "C6", false, TImporto(40), TImporto(40), TImporto(12), TImporto(100)},
                               {"1", "A3", true, TImporto(0), TImporto(10), TImporto(6), TImporto(100)}},
                              s);
    EXPECT_EQ(s.DetrazioneAltri, TImporto(110));      // 50 + 50 + 0 + 10; usage 92 and not subject left out
    EXPECT_EQ(s.QuoteAbitazioniAltri, TImporto(200));  // 200 x 50 % x 12/12 + 200 x 100 % x 6/12
    // What is left for this building: 200 less the 110 used on the others.
    EXPECT_EQ(s.DetrazioneResidua, TImporto(90));
    // The main dwellings counted are A2 and A3, neither of them a luxury category.
    EXPECT_FALSE(s.AbitazioneLusso);
}

// Checks what is filled in when the user has left fields blank, and what must stay blank.
TEST(ImuFabbricato, DefaultsFromCategoryAndIncomeTaxUsage)
{
    // The first letter does not settle the group: A/10 leaves the other A categories for group 2,
    // C1, C2 and C3 fall in three different groups, and D5 has 80 where D1 has 65. F2 has no
    // group, so its factor is 0 and no base can arise from it.
    const struct {
        const char* categoria;
        const char* gruppo;
        int moltiplicatore;
    } gruppi[] = {{"A2", "0", 160}, {"A/10", "2", 80}, {"C2", "0", 160}, {"C6", "0", 160}, {"B1", "1", 140},
                  {"C3", "1", 140}, {"D5", "2", 80},   {"D1", "3", 65},  {"C1", "4", 55},  {"F2", "", 0}};
    for (const auto& g : gruppi) {
        EXPECT_EQ(GruppoMoltiplicatore(g.categoria), g.gruppo) << g.categoria;
        EXPECT_EQ(Moltiplicatore(GruppoMoltiplicatore(g.categoria)), g.moltiplicatore) << g.categoria;
    }
    // How the income-tax usage becomes an IMU usage: 1 stays 1, 5 becomes 2, 3 and 4 become 6, and
    // 9 or blank gives 0. The base rate follows the result, 0.5 for usages 1 and 2 and 0.76 for
    // the others listed.
    const struct {
        const char* irpef;
        const char* imu;
        const char* base;
    } usi[] = {{"1", "1", "0.5"}, {"5", "2", "0.5"}, {"3", "6", "0.76"}, {"4", "6", "0.76"}, {"9", "0", "0.76"},
               {"", "0", "0.76"}};
    for (const auto& u : usi) {
        TCampiTabella c = riga({{cfSoggettoImu, "X"}, {cfCategoria, "A2"}, {cfUtilizzo, u.irpef}, {cfPercImu, "50"}});
        TStatoImuFabbricato s;
        ImpostazioniImuFabbricato(c, roma(), s);
        EXPECT_EQ(c.Testo(cfUtilizzoImu), u.imu) << u.irpef;
        EXPECT_EQ(c.Testo(cfAliquotaBase), u.base) << u.irpef;
        EXPECT_EQ(c.Testo(cfModoVersamento), "0");
        // Without purchase or sale dates the building counts as held all year, six months in each
        // half.
        EXPECT_EQ(c.Testo(cfMesiPrimo), "6");
        EXPECT_EQ(c.Testo(cfCodAliquota), "1");
        // The share of the deduction is copied from the share of possession, 50 here, but just for
        // usages 1 and 2; for the others it stays empty.
        EXPECT_EQ(c.Testo(cfPercDetrazione), QString(QLatin1String(u.imu) == "1" || QLatin1String(u.imu) == "2" ? "50" : ""))
            << u.irpef;
    }
    // A date given: the months are the day calculator's, not defaulted; a
    // missing category with an income: the message, and no group.
    TCampiTabella c = riga({{cfSoggettoImu, "X"}, {cfRenditaImu, "10"}, {cfDataAcquisto, "01/03/2025"}});
    TStatoImuFabbricato s;
    // The message is returned to the caller, not shown, so the test can compare the list. It
    // appears because there is an income but no category to choose a factor by.
    EXPECT_EQ(ImpostazioniImuFabbricato(c, roma(), s),
              QStringList{"IMU non calcolabile : impostare la categoria catastale"});
    EXPECT_EQ(c.Testo(cfMesiPrimo), "");
    EXPECT_EQ(c.Testo(cfTipoFabbricato), "");
    EXPECT_EQ(c.Testo(cfModoVersamento), "");
}

TEST(ImuFabbricato, RateListsOfTheMunicipality)
{
    const TRigheComune r = roma();
    // Four rate rows but three entries: the two rows of code 3 count once here and are told apart
    // in the list of sub-codes.
    EXPECT_EQ(VociCodiciAliquota(r).size(), 3);
    EXPECT_EQ(VociCodiciAliquota(r).at(0).Descrizione, "Altri fabbricati (1.06%)");
    // The row without a sub-code is an entry too, so code 3 offers two choices. A blank rate code
    // offers none.
    EXPECT_EQ(VociSubAliquota(r, "3").size(), 2);
    EXPECT_TRUE(VociSubAliquota(r, "").isEmpty());
    // True when the code can be used without choosing a sub-code. Code 3 gives False even though
    // one of its rows has none, because the other has A.
    EXPECT_TRUE(AliquotaSenzaSubCodice(r, "1"));
    EXPECT_FALSE(AliquotaSenzaSubCodice(r, "3"));
    // The list is filtered by rate code: both deductions are coded "1", but one belongs to rate
    // code 2 and the other to 3. The size is asserted because at(0) on an empty list would stop
    // the program.
    ASSERT_EQ(VociDetrazioni(r, "2", "").size(), 1);
    EXPECT_EQ(VociDetrazioni(r, "2", "").at(0).Descrizione, "Detrazione abitazione principale (200)");
    EXPECT_TRUE(VociDetrazioni(r, "1", "").isEmpty());
}

// The net rent is the rent times the percentage of its code: 12000 x 95 % = 11400 for code 1, 1000
// x 75 % = 750 for code 2, 12000 x 65 % = 7800 for code 4. With code 1, a deduction borne takes
// the place of the 5 %, so 12000 - 500 = 11500, while code 4 ignores it. The revalued income is
// the cadastral income plus 5 %, 1000 becoming 1050.
TEST(RedditiFabbricato, NetRentCongruityAndComputedIncome)
{
    const struct {
        const char* nome;
        std::map<int, QString> campi;
        // The declaration type decides whether the rent is checked against the minimum income: the
        // QRA cases expect a note, and the QRV case expects none even for a rent of 1.
        const char* tipo;
        std::vector<Atteso> attesi;
    } casi[] = {
        {"usage 3, rent 12000, code 1: 95 %",
         {{cfSoggettoIrpef, "X"}, {cfUtilizzo, "3"}, {cfCanone, "12000"}, {cfRendita, "1000"}},
         "QRV",
         {{cfCodiceCanone, "1"}, {cfCanoneNetto, "11400"}, {cfRenditaRivalutata, "1050"}}},
        {"code 4: 65 %, even with a deduction borne",
         {{cfSoggettoIrpef, "X"}, {cfUtilizzo, "3"}, {cfCanone, "12000"}, {cfCodiceCanone, "4"},
          {cfDetrazioneCanone, "500"}},
         "QRV",
         {{cfCanoneNetto, "7800"}}},
        {"a deduction borne replaces the 5 %",
         {{cfSoggettoIrpef, "X"}, {cfUtilizzo, "3"}, {cfCanone, "12000"}, {cfCodiceCanone, "1"},
          {cfDetrazioneCanone, "500"}},
         "QRV",
         {{cfCanoneNetto, "11500"}}},
        {"code 2: 75 %", {{cfSoggettoIrpef, "X"}, {cfUtilizzo, "4"}, {cfCanone, "1000"}, {cfCodiceCanone, "2"}}, "QRV",
         {{cfCanoneNetto, "750"}}},
        {"flat-rate tax: code 3, the whole rent",
         {{cfSoggettoIrpef, "X"}, {cfUtilizzo, "3"}, {cfCanone, "1000"}, {cfCedolareSecca, "1"}}, "QRA",
         {{cfCodiceCanone, "3"}, {cfCanoneNetto, "1000"}, {cfCedolareSecca, "1"},
          {cfNotaCanone, "Gli importi della cedolare secca sono riportati nel quadro Debiti"}}},
        {"business building: no default code",
         {{cfSoggettoImpresa, "X"}, {cfUtilizzo, "3"}, {cfCanone, "1000"}}, "QRV",
         {{cfCodiceCanone, ""}, {cfCanoneNetto, "1000"}}},
        {"usage 9: rent cleared",
         {{cfSoggettoIrpef, "X"}, {cfUtilizzo, "9"}, {cfCanone, "1000"}, {cfCodiceCanone, "1"}}, "QRV",
         {{cfCodiceCanone, ""}, {cfCanone, "0"}, {cfCanoneNetto, "0"}}},
        {"usage 16: the revalued income is not recomputed",
         {{cfSoggettoIrpef, "X"}, {cfUtilizzo, "16"}, {cfRendita, "1000"}, {cfRenditaRivalutata, "7"}}, "QRV",
         {{cfRenditaRivalutata, "7"}}},
        {"not subject to income tax: nothing changes",
         {{cfUtilizzo, "3"}, {cfCanone, "1000"}, {cfRendita, "1000"}}, "QRV",
         {{cfRenditaRivalutata, ""}, {cfCanoneNetto, ""}}},
        {"congruous rent for other declaration types",
         {{cfSoggettoIrpef, "X"}, {cfUtilizzo, "3"}, {cfCanone, "1000"}, {cfCodiceCanone, "3"}, {cfRendita, "50"},
          {cfGiorni, "365"}, {cfCategoria, "A2"}},
         "QRA",
         {{cfNotaCanone, "Canone di locazione congruo rispetto al redd.minimo calcolato (legge 311/2004)"}}},
        {"rent below the minimum",
         {{cfSoggettoIrpef, "X"}, {cfUtilizzo, "3"}, {cfCanone, "1000"}, {cfCodiceCanone, "3"}, {cfGiorni, "365"},
          {cfCategoria, "C1"}, {cfRendita, "1000"}},
         "QRA",
         {{cfNotaCanone, "Canone di locazione NON congruo rispetto al red.min. calcolato (legge 311/2004)"}}},
        {"QRV: no congruity note",
         {{cfSoggettoIrpef, "X"}, {cfUtilizzo, "3"}, {cfCanone, "1"}, {cfRendita, "1000"}, {cfGiorni, "365"}}, "QRV",
         {{cfNotaCanone, ""}}},
    };
    for (const auto& k : casi) {
        TCampiTabella c = riga(k.campi);
        // Works on the record in place, filling a blank rent code before it computes the net rent.
        // That is why a case can leave cfCodiceCanone out and still expect 1, or 3 under the
        // flat-rate tax.
        CalcoloRedditiFabbricato(c, QString::fromLatin1(k.tipo));
        for (const Atteso& a : k.attesi)
            EXPECT_EQ(c.Testo(a.id), QString::fromUtf8(a.valore)) << k.nome << " - field " << a.id;
    }
    // With the mark set, the income is size times tariff, 5.5 x 120.3 = 661.65, and it goes into
    // both the income-tax field and the IMU one, so the two taxes start from the same figure.
    TCampiTabella c = riga({{cfRenditaCalcolata, "X"}, {cfConsistenza, "5.5"}, {cfTariffa, "120.3"}});
    CalcoloRenditaFabbricato(c);
    EXPECT_EQ(c.Testo(cfRendita), "661.65");
    EXPECT_EQ(c.Testo(cfRenditaImu), "661.65");
    // Without the mark, 5 x 10 = 50 is not written and the income entered by hand, 3, is kept.
    TCampiTabella nulla = riga({{cfConsistenza, "5"}, {cfTariffa, "10"}, {cfRendita, "3"}});
    CalcoloRenditaFabbricato(nulla);
    EXPECT_EQ(nulla.Testo(cfRendita), "3");
}

} // namespace

namespace {

// The exemption list depends on the usage and the declaration type; the
// contract years run from the year before the return's down to 2004.
TEST(VociFabbricati, ListsFollowUsageAndDeclarationType)
{
    const struct {
        const char* tipo;
        const char* uso;
        QStringList codici;
    } casi[] = {{"QRV", "3", {"1", "2", "3"}}, {"QRV", "1", {"2"}}, {"QRB", "1", {"1"}}};
    for (const auto& k : casi) {
        // Emptied for each case; the comparison covers the order of the codes as well as which
        // ones are offered.
        QStringList codici;
        for (const auto& v : VociEsenteImu(QString::fromLatin1(k.tipo), QString::fromLatin1(k.uso)))
            codici << v.Codice;
        EXPECT_EQ(codici, k.codici) << k.tipo << " " << k.uso;
    }
    const QStringList anni = AnniPresentazione(2025);
    // From 2024 down to 2004 with both ends included makes 21 years, newest first. The size is
    // asserted because first() and last() need a list that is not empty.
    ASSERT_EQ(anni.size(), 21);
    EXPECT_EQ(anni.first(), "2024");
    EXPECT_EQ(anni.last(), "2004");
    EXPECT_EQ(VociUtilizzoImu().size(), 11);
    // The entry at position 7 has code 7, which ties the order of the list to the codes at that
    // place.
    EXPECT_EQ(VociUtilizzoImu().at(7).Codice, "7");
}

} // namespace
