#include <gtest/gtest.h>

#include "stampa_qt.h"

#include "masks/core/controllouscita.h"

namespace {

// Records every warning and answers them in turn (the last answer repeats).
struct Dialoghi {
    std::vector<int> risposte{RispostaCorreggi};
    std::vector<QStringList> avvisi;
    std::vector<TEsitoControllo> codici;

    TContestoUscita contesto()
    {
        TContestoUscita c;
        c.oggi = QDate(2025, 3, 7);
        c.avviso = [this](const QStringList& righe) {
            avvisi.push_back(righe);
            const size_t i = std::min(avvisi.size() - 1, risposte.size() - 1);
            return risposte[i];
        };
        c.messaggioCodice = [this](const TEsitoControllo& e) { codici.push_back(e); };
        return c;
    }
};

TCampoMaschera campo(int tipo, const QString& digitato)
{
    TResInfoData d;
    d.TipoInput = tipo;
    d.LenCampo = 20;
    d.IdMask = 3;
    TCampoMaschera c(d);
    c.AssignDefaultValues(QDate(2025, 3, 7));
    c.SetTestoDigitato(digitato);
    return c;
}

} // namespace

TEST(ControlloUscita, FailedChecksGiveTheExactLines)
{
    struct Caso { int tipo; const char* digitato; QStringList righe; };
    const QStringList formato = {"Formato data non valido", "Es.: ", "07/03/2025 - 07032025"};
    const Caso casi[] = {
        {2, "-1", {"Valore fuori dai limiti.", "Min: 0,00", "Max: 9999999999,00"}},
        {3, "99999999999", {"Valore fuori dai limiti.", "Min: -9999999999,00", "Max: 9999999999,00"}},
        {6, "100,5", {"Valore fuori dai limiti.", "Min: 0,00", "Max: 100,00"}},
        {9, "-3", {"Valore fuori dai limiti.", "Min: 0", "Max: 99999"}},
        {7, "31/12/2100", {"Data fuori dai limiti.", "Min: 01/01/1900", "Max: 31/12/2099"}},
        {7, "310299", {"Data inesistente: 31/02/1999"}},  // the shape is right, the day does not exist
        {11, "1234567", formato},
        {7, "31/02/2024", {"Data inesistente: 31/02/2024"}},
        {50, "00002024", {"Data inesistente: 00/00/2024"}},
        {7, "3102202", formato},
        {19, "302", {"Formato data non valido", "Esempio: 1805"}},
        {19, "3002", {"Data inesistente: 30/02/2025"}},
        {19, "2902", {"Data inesistente: 29/02/2025"}},  // 2025 is not a leap year
        {20, "12345", {"Formato data non valido", "Es.: 102010"}},
        {20, "132025", {"Data inesistente: 13/2025"}},
        {13, "X", {"Valore non presente nella lista."}},
        {14, "s", {"Valore non presente nella lista."}},  // the list compares with case
        {10, "-100000", {"Valore fuori dai limiti.", "Min: -99999", "Max: 99999"}},
        {24, "-1", {"Valore fuori dai limiti.", "Min: 0,00", "Max: 9999999999,00"}},
        {26, "-99999999999", {"Valore fuori dai limiti.", "Min: -9999999999,00", "Max: 9999999999,00"}},
        {50, "31121899", {"Data fuori dai limiti.", "Min: 01/01/1900", "Max: 31/12/2099"}},
        {7, "290225", {"Data inesistente: 29/02/2025"}},
        {15, "13", {"Valore non presente nella lista."}},
    };
    for (const auto& c : casi) {
        Dialoghi dlg;
        TCampoMaschera f = campo(c.tipo, QString::fromUtf8(c.digitato));
        const TRisultatoUscita r = ControllaUscitaCampo(f, dlg.contesto());
        EXPECT_FALSE(r.procedi) << c.tipo << " " << c.digitato;
        ASSERT_EQ(dlg.avvisi.size(), 1u) << c.tipo << " " << c.digitato;
        EXPECT_EQ(dlg.avvisi[0], c.righe) << c.tipo << " " << c.digitato;
    }
}

TEST(ControlloUscita, ValidValuesPassAndAreTidied)
{
    struct Caso { int tipo; const char* digitato; const char* mostrato; };
    const Caso casi[] = {
        {2, "1234,5", "1.234,50"}, {9, "0", ""}, {7, "010225", "01/02/2025"}, {7, "", ""},
        {15, "3", "03"}, {19, "1802", "1802"}, {20, "022025", "022025"}, {13, "M", "M"},
        {23, "qualsiasi", "qualsiasi"},  // a list the section left empty accepts any value
        {25, "-1", "-1"}, {9, "-0", ""}, {15, "00", ""}, {11, "01011900", "01/01/1900"},
        {2, "9.999.999.999,004", "9.999.999.999,00"},  // rounded to the cent before the check
        {20, "0225", "0225"},                          // 01 put in front: 01/02/2025
        {1, "testo", "testo"},
    };
    for (const auto& c : casi) {
        Dialoghi dlg;
        TCampoMaschera f = campo(c.tipo, QString::fromUtf8(c.digitato));
        EXPECT_TRUE(ControllaUscitaCampo(f, dlg.contesto()).procedi) << c.tipo << " " << c.digitato;
        EXPECT_TRUE(dlg.avvisi.empty()) << c.tipo << " " << c.digitato;
        EXPECT_EQ(f.TestoControllo(), QString::fromUtf8(c.mostrato)) << c.tipo << " " << c.digitato;
    }

    // Zero is never range-checked; 4 is outside 5..10, 0 is not.
    Dialoghi dlg;
    TCampoMaschera i = campo(9, "0");
    i.SetIntRange(5, 10);
    EXPECT_TRUE(ControllaUscitaCampo(i, dlg.contesto()).procedi);
    i.SetTestoDigitato("4");
    EXPECT_FALSE(ControllaUscitaCampo(i, dlg.contesto()).procedi);
}

// A text that is no number is refused with its kind's words, and the field
// keeps the value it had, whatever the answer: it is never read as 0.
TEST(ControlloUscita, ATextThatIsNoNumberKeepsTheValueTheFieldHad)
{
    struct Caso {
        int tipo;
        double prima;        // the value before the user typed
        const char* digitato;
        QStringList righe;
        const char* mostrato;  // the field afterwards
    };
    const Caso casi[] = {
        {2, 1000, "12ABC", {"Importo non valido: 12ABC", "Es.: 1.234,56"}, "1.000,00"},
        {3, 0, "12ABC", {"Importo non valido: 12ABC", "Es.: 1.234,56"}, ""},
        {4, 1500, "1,2,3", {"Importo non valido: 1,2,3", "Es.: 1.234"}, "1.500,00"},
        {24, 1500, "-", {"Importo non valido: -", "Es.: 1.234"}, "1.500"},
        {6, 10, "12.5", {"Percentuale non valida: 12.5", "Es.: 12,50"}, "10,00"},
        {16, 2.5, "DUE", {"Numero non valido: DUE", "Es.: 1234,567"}, "2,5"},
        {26, 2.5, "1E", {"Numero non valido: 1E", "Es.: 1234,567"}, "2,5"},
        {9, 7, "12,5", {"Numero intero non valido: 12,5", "Es.: 12"}, "7"},
        {10, -3, "1O", {"Numero intero non valido: 1O", "Es.: 12"}, "-3"},
        // Digits beyond any integer are out of range, not 0.
        {10, -3, "99999999999", {"Valore fuori dai limiti.", "Min: -99999", "Max: 99999"}, "-3"},
    };
    for (const int risposta : {RispostaCorreggi, RispostaContinua})
        for (const auto& c : casi) {
            SCOPED_TRACE(std::to_string(c.tipo) + " " + c.digitato + " " + std::to_string(risposta));
            Dialoghi dlg;
            dlg.risposte = {risposta};
            TCampoMaschera f = campo(c.tipo, QString());
            f.SetAsFloat(c.prima);
            f.PreparaModifica();  // entered: the number shown plain
            f.SetTestoDigitato(QString::fromUtf8(c.digitato));
            EXPECT_EQ(ControllaUscitaCampo(f, dlg.contesto()).procedi, risposta == RispostaContinua);
            ASSERT_EQ(dlg.avvisi.size(), 1u);
            EXPECT_EQ(dlg.avvisi[0], c.righe);
            EXPECT_EQ(f.TestoControllo(), QString::fromUtf8(c.mostrato));
        }

    // Numbers as the user writes them still read: thousands dots, a percent
    // sign, a sign, blanks around.
    for (const auto& [tipo, digitato, mostrato] : std::vector<std::tuple<int, QString, QString>>{
             {2, " 1.234,5 ", "1.234,50"}, {6, "12,5%", "12,50"}, {3, "-7", "-7,00"}, {9, "+12", "12"}}) {
        Dialoghi dlg;
        TCampoMaschera f = campo(tipo, digitato);
        f.SetFloatRange(-10, 10000);
        EXPECT_TRUE(ControllaUscitaCampo(f, dlg.contesto()).procedi) << digitato.toStdString();
        EXPECT_TRUE(dlg.avvisi.empty()) << digitato.toStdString();
        EXPECT_EQ(f.TestoControllo(), mostrato);
    }
}

TEST(ControlloUscita, ContinueGoesOnAndCorrectStops)
{
    Dialoghi dlg;
    dlg.risposte = {RispostaContinua};
    TCampoMaschera f = campo(3, "-5");
    f.SetFloatRange(0, 10);
    const TRisultatoUscita r = ControllaUscitaCampo(f, dlg.contesto());
    EXPECT_TRUE(r.procedi);
    EXPECT_EQ(f.TestoControllo(), "-5,00");
    EXPECT_TRUE(f.TestoRosso());

    // A date in the wrong format: the normalised text stays for the user to correct.
    Dialoghi d2;
    TCampoMaschera d = campo(7, "31/02/99");
    EXPECT_FALSE(ControllaUscitaCampo(d, d2.contesto()).procedi);
    EXPECT_EQ(d.TestoControllo(), "31/02/1999");

    // A list value passed over moves the focus to the control that was active.
    Dialoghi d3;
    d3.risposte = {RispostaContinua};
    TCampoMaschera l = campo(14, "X");
    const TRisultatoUscita rl = ControllaUscitaCampo(l, d3.contesto());
    EXPECT_TRUE(rl.procedi);
    EXPECT_TRUE(rl.focusControlloAttivo);

    // Without an answer the user corrects.
    TContestoUscita muto;
    TCampoMaschera m = campo(2, "-1");
    EXPECT_FALSE(ControllaUscitaCampo(m, muto).procedi);
}

TEST(ControlloUscita, ControlTableAndTaxCodes)
{
    Dialoghi dlg;
    TCampoMaschera f = campo(1, "b2");
    f.SetValoriTabellaDiControllo({"A1", "B2"});
    EXPECT_TRUE(ControllaUscitaCampo(f, dlg.contesto()).procedi);  // found without regard to case
    f.SetTestoDigitato("C3");
    EXPECT_FALSE(ControllaUscitaCampo(f, dlg.contesto()).procedi);
    ASSERT_EQ(dlg.avvisi.size(), 1u);
    EXPECT_EQ(dlg.avvisi[0], QStringList{"Valore non presente in tabella"});

    // A registry code field shows the check's message, and a code it
    // refuses keeps the user in the field (the section never hears of the
    // exit; no "Continua" is offered); the code typed stays there to correct.
    struct Errato {
        int tipo;
        const char* codice;
        const char* messaggio;
    };
    for (const Errato& e : {Errato{100, "RSSMRA80A01H501X", "Codice fiscale errato."},
                            Errato{121, "RSSMRA80A01H501X", "Codice fiscale errato."},
                            Errato{101, "12345678901", "Partita IVA: errata"}}) {
        SCOPED_TRACE(e.tipo);
        Dialoghi d2;
        d2.risposte = {RispostaContinua};
        TCampoMaschera cf = campo(e.tipo, e.codice);
        EXPECT_FALSE(ControllaUscitaCampo(cf, d2.contesto()).procedi);
        ASSERT_EQ(d2.codici.size(), 1u);
        EXPECT_EQ(d2.codici[0].righe, QStringList{e.messaggio});
        EXPECT_TRUE(d2.avvisi.empty());
        EXPECT_EQ(cf.AsString(), e.codice);
    }

    Dialoghi d3;
    TCampoMaschera iva = campo(101, "12345678903");
    EXPECT_TRUE(ControllaUscitaCampo(iva, d3.contesto()).procedi);
    EXPECT_TRUE(d3.codici.empty());
}
