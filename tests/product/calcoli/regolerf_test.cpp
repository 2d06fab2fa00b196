// Section RF's field rules on a table of fields: what closes a field, the
// bounds given when it is left, what leaving or pressing a field writes, the
// code lists offered on entry, and the save check. Bounds worked out by hand.
#include <gtest/gtest.h>

#include <QMap>
#include <optional>

#include "product/calcoli/regolerf.h"

using namespace qrv::calcoli;

namespace {

constexpr int Entrata = 0, Uscita = 1, Bottone = 3;

struct CasoRegoleRF {
    const char* nome;
    QMap<int, QString> campi;
    int id, modo;
    int risultato;
    std::optional<std::pair<const char*, const char*>> limiti = {};  // none: no bounds given
    QMap<int, QString> attesi = {};                                   // fields written
    bool isa = false, parametri = false;
};

TImporto I(const char* t) { return TImporto::Da(QString::fromLatin1(t)); }

} // namespace

TEST(RegoleRF, ReadOnlyBoundsAndActions)
{
    const char* max = "9999999999";
    const std::vector<CasoRegoleRF> casi = {
        // An amount waits for its code; a computed field is always closed.
        {"amount without code", {}, 162, Entrata, 1},
        {"amount with code", {{161, "13"}}, 162, Entrata, 0},
        {"decrease amount without code", {}, 9018, Entrata, 1},
        {"computed", {}, 132, Entrata, 1},
        // The amounts of lines the model does not have are never typed; RF37
        // is a line of the model, open to the user.
        {"old RF28", {}, 156, Entrata, 1},
        {"old RF45", {}, 2205, Entrata, 1},
        {"old RF52", {}, 197, Entrata, 1},
        {"RF37", {}, 185, Entrata, 0},
        {"106 with an exclusion cause", {{104, "3"}}, 106, Entrata, 1},
        {"106 without", {}, 106, Entrata, 0},
        {"111 without 110", {}, 111, Entrata, 1},
        {"111 with 110", {{110, "500"}}, 111, Entrata, 0},
        {"125 with 124 at 0", {}, 125, Entrata, 1},
        // The ISA adjustments need one of the two boxes.
        {"1112 without boxes", {}, 1112, Entrata, 1},
        {"1112 with ISA", {}, 1112, Entrata, 0, {}, {}, true},
        {"1113 entered without boxes", {}, 1113, Entrata, 1},
        {"1113 with PARAMETRI", {}, 1113, Entrata, 0, {}, {}, false, true},
        {"1113 left without boxes", {}, 1113, Uscita, 0},
        {"236 with 235 at 0", {}, 236, Entrata, 1},
        {"236 within 235", {{235, "800"}}, 236, Entrata, 0, {{"0", "800"}}},
        // Lower bounds from the parts of a total.
        {"120", {{119, "300"}}, 120, Uscita, 0, {{"300", max}}},
        {"149", {{1148, "100"}, {148, "50"}}, 149, Entrata, 0, {{"150", max}}},
        {"205", {{204, "10"}, {1204, "5"}}, 205, Uscita, 0, {{"15", max}}},
        {"227 left", {}, 227, Uscita, 0, {{"0", max}}},
        {"229 left", {{227, "100"}, {228, "20"}}, 229, Uscita, 0, {{"0", "120"}}},
        {"229 entered", {{227, "100"}}, 229, Entrata, 0},
        // 241 - 240 = -200: 239 goes from -200 to 0; 241 - 239 = 70.
        {"239", {{241, "100"}, {240, "300"}}, 239, Entrata, 0, {{"-200", "0"}}},
        {"240", {{241, "100"}, {239, "30"}}, 240, Entrata, 0, {{"0", "70"}}},
        // 30 % of 1,000 = 300: 434 up to 10 + 5 + 300 - 100 = 215; 435 up to 200.
        {"434", {{432, "1000"}, {433, "100"}, {21432, "10"}, {1432, "5"}}, 434, Entrata, 0, {{"0", "215"}}},
        {"435", {{432, "1000"}, {433, "100"}}, 435, Entrata, 0, {{"0", "200"}}},
        // 433 within 30 % of 432: 2438 up to 1432; beyond it by 400 - 300 - 20
        // = 80: up to 500 - 80 + 1 = 421.
        {"2438 within", {{432, "1000"}, {433, "100"}, {1432, "50"}}, 2438, Entrata, 0, {{"0", "50"}}},
        {"2438 beyond", {{432, "1000"}, {433, "400"}, {21432, "20"}, {1432, "500"}}, 2438, Entrata, 0, {{"0", "421"}}},
        {"1434 left", {{2435, "1"}, {2436, "2"}, {2437, "3"}}, 1434, Uscita, 0, {{"0", "6"}}},
        {"1434 left with 2438", {{2435, "1"}, {2436, "2"}, {2437, "3"}, {2438, "4"}}, 1434, Uscita, 0, {{"0", "10"}}},
        {"436 left", {{437, "1000"}, {1436, "300"}}, 436, Uscita, 0, {{"0", "700"}}},
        {"7021", {{7020, "40"}}, 7021, Entrata, 0, {{"0", "40"}}},
        {"7037 year", {}, 7037, Uscita, 0, {{"2011", "2024"}}},
        // Profit and loss exclude each other when left; buttons write 0.
        {"113 clears 114", {{113, "500"}, {114, "300"}}, 113, Uscita, 0, {}, {{114, "0"}, {113, "500"}}},
        {"114 at 0 keeps 113", {{113, "500"}}, 114, Uscita, 0, {}, {{113, "500"}}},
        {"227 button", {{227, "900"}}, 227, Bottone, 0, {}, {{227, "0"}}},
        {"229 button", {{229, "900"}}, 229, Bottone, 0, {}, {{229, "0"}}},
    };
    for (const CasoRegoleRF& k : casi) {
        SCOPED_TRACE(k.nome);
        TCampiTabella f(6);
        for (auto it = k.campi.begin(); it != k.campi.end(); ++it)
            f.Imposta(it.key(), it.value());
        TStatoRF st;
        st.Isa = k.isa;
        st.Parametri = k.parametri;
        EXPECT_EQ(RegoleCampoRF(f, k.id, k.modo, st), k.risultato);
        EXPECT_EQ(f.HaLimiti(k.id), k.limiti.has_value());
        if (k.limiti) {
            EXPECT_EQ(f.Limiti(k.id).first, I(k.limiti->first));
            EXPECT_EQ(f.Limiti(k.id).second, I(k.limiti->second));
        }
        for (auto it = k.attesi.begin(); it != k.attesi.end(); ++it)
            EXPECT_EQ(f.Importo(it.key()), TImporto::Da(it.value())) << it.key();
    }
}

TEST(RegoleRF, LeavingAnInterestFieldAsksForTheRF54Compaction)
{
    TCampiTabella f(6);
    TStatoRF st;
    RegoleCampoRF(f, 428, Entrata, st);
    EXPECT_FALSE(st.CompattaRF54);
    RegoleCampoRF(f, 428, Uscita, st);
    EXPECT_TRUE(st.CompattaRF54);
}

TEST(RegoleRF, CodeListsOfferedOnEntry)
{
    struct Lista {
        int id;
        int voci;
        const char *primo, *ultimo;
    };
    const Lista liste[] = {{161, 54, "1", "99"}, {1316, 54, "1", "99"},  {206, 79, "1", "99"}, {9017, 79, "1", "99"},
                           {104, 12, "1", "14"}, {245, 3, "1", "3"},      {336, 22, "RF7", "RF30"},
                           {361, 16, "RF34", "RF54"}, {1233, 3, "1", "3"}, {7004, 2, "1", "2"}, {7008, 2, "1", "2"}};
    for (const Lista& l : liste) {
        SCOPED_TRACE(l.id);
        TCampiTabella f(6);
        TStatoRF st;
        RegoleCampoRF(f, l.id, Uscita, st);
        EXPECT_TRUE(f.Voci(l.id).isEmpty());  // only on entry
        RegoleCampoRF(f, l.id, Entrata, st);
        const TListaVoci v = f.Voci(l.id);
        ASSERT_EQ(v.size(), l.voci);
        EXPECT_EQ(v.first().Codice, QLatin1String(l.primo));
        EXPECT_EQ(v.last().Codice, QLatin1String(l.ultimo));
    }
    // The lines offered are the model's only; the increase code 72 has no
    // description, the 99s have the model's, the decreases 66 and 67 the
    // texts of the maggiorazione for new hires.
    QStringList aumento, diminuzione;
    for (const TVoceLista& v : *ListaCampoRF(336))
        aumento << v.Codice;
    for (const TVoceLista& v : *ListaCampoRF(355))
        diminuzione << v.Codice;
    for (const char* r : {"RF28", "RF29"})
        EXPECT_FALSE(aumento.contains(r)) << r;
    for (const char* r : {"RF35", "RF45", "RF49", "RF51", "RF52"})
        EXPECT_FALSE(diminuzione.contains(r)) << r;
    EXPECT_TRUE(diminuzione.contains("RF50"));
    for (const TVoceLista& v : *ListaCampoRF(206))
        if (v.Codice == "66" || v.Codice == "67")
            EXPECT_TRUE(v.Descrizione.startsWith(v.Codice == "66" ? "Maggiorazione 20%" : "Maggiorazione 30%")) << v.Codice.toStdString();
    const TListaVoci& aumenti = *ListaCampoRF(161);
    EXPECT_EQ(aumenti[52].Codice, "72");
    EXPECT_TRUE(aumenti[52].Descrizione.isEmpty());
    EXPECT_EQ(aumenti.last().Descrizione, "le altre variazioni in aumento non espressamente elencate.");
    EXPECT_EQ(ListaCampoRF(206)->last().Descrizione, "le altre variazioni in diminuzione non espressamente elencate.");
    EXPECT_TRUE(ListaCampoRF(104)->last().Descrizione.endsWith("n. 633 "));
    EXPECT_EQ(ListaCampoRF(162), nullptr);
}

TEST(RegoleRF, SaveCheckAsksForRF43WhenRF23IsFilled)
{
    struct CasoRegoleRF {
        const char *rf23, *rf43;
        bool avviso;
    };
    for (const CasoRegoleRF& k : {CasoRegoleRF{"100", "", true}, CasoRegoleRF{"100", "75", false}, CasoRegoleRF{"", "", false}}) {
        TCampiTabella f(6);
        f.Imposta(1148, k.rf23);
        f.Imposta(2191, k.rf43);
        const QStringList righe = ControlloSalvataggioRF(f);
        EXPECT_EQ(!righe.isEmpty(), k.avviso) << k.rf23 << " " << k.rf43;
        if (k.avviso) {
            ASSERT_EQ(righe.size(), 2);
            EXPECT_TRUE(righe[0].startsWith("Indicare in  RF43 colonna 1, il 75 per cento"));
            EXPECT_TRUE(righe[0].endsWith("alimenti e bevande "));
        }
    }
}
