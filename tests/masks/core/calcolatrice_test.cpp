// The calculator's arithmetic: exact decimals for what goes back to a field,
// the evaluator's rule for errors, and the texts it starts from and returns.
#include <gtest/gtest.h>

#include "masks/core/calcolatrice.h"
#include "masks/core/espressioni.h"
#include "masks/core/formaticampo.h"

TEST(Calcolatrice, ResultsAreExactDecimals)
{
    struct Caso {
        const char* espressione;
        const char* risultato;
    };
    const Caso casi[] = {
        {"0.1*3-0.3", "0"},  // binary floating point leaves 5.55e-17 here
        {"0,1+0,2", "0,3"},
        {"1.1*1.1", "1,21"},
        {"1.15*100", "115"},
        {"123456789012.34+0.01", "123456789012,35"},
        {"10/3*3", "10"},
        {"2/3", "0,666666666666667"},  // shown to 15 significant digits
        {"-(2.5-4)*2", "3"},
        {"1e3/8", "125"},
        {"1.5e-2*100", "1,5"},
        {"(1+2)*(3+4)", "21"},
        {"2*-3", "2"},   // after an error the value combined so far
        {"7/0", "7"},    // division by zero is an error too
        {"5+", "5"},
        {"", "0"},
        {"SQRT(16)+0.5", "4,5"},  // functions: the binary evaluator
        {"1+0.0000000000000000000000000000001", "1"},  // decimals beyond the places kept
    };
    for (const Caso& c : casi)
        EXPECT_EQ(CalcolatriceRisultato(QString::fromUtf8(c.espressione)), QString::fromUtf8(c.risultato))
            << c.espressione;
}

TEST(Calcolatrice, StartTextAndCarriedBackValue)
{
    EXPECT_EQ(CalcolatriceTestoIniziale("1.234,56"), "1234,56");
    EXPECT_EQ(CalcolatriceTestoIniziale("0,00"), "");
    // The start text is read whole by the evaluator, decimals included.
    EXPECT_EQ(CalcolatriceRisultato(CalcolatriceTestoIniziale("1.000,10") + "*3"), "3000,3");
    // "Riporta" without "=" evaluates first; a shown value is taken as it is.
    EXPECT_EQ(CalcolatriceRiporta("0.1*3", ""), "0,3");
    EXPECT_EQ(CalcolatriceRiporta("1+1", "7,50"), "7,5");
    EXPECT_EQ(CalcolatriceRiporta("", ""), "0");
}

// The calculator and the expression evaluator read one grammar over two
// number types: where binary floating point is exact, both give the same
// value, errors stopping at the same operand; where it is not, only the
// calculator's decimals are exact.
TEST(Calcolatrice, AgreesWithTheEvaluatorWhereBinaryIsExact)
{
    struct Caso {
        const char* espressione;
        bool concordano;
    };
    const Caso casi[] = {
        {"1+2*3", true},
        {" ( 4 - 1 ) / 2 ", true},
        {"-(2,5-4)*2", true},
        {"1e3/8+2E-1*5", true},
        {"2*-3", true},        // an error after the first factor
        {"7/0", true},         // division by zero
        {"5+(2", true},        // a bracket left open
        {"3*(1+)", true},      // an operand missing inside a bracket
        {"4+2.", true},        // a decimal part missing
        {"6-1e", true},        // an exponent missing
        {"3+4 5", true},       // text after a complete expression
        {"SQRT(16)+0.5", true},  // functions: both binary
        {"0.1*3-0.3", false},  // binary leaves a remainder
        {"0,1+0,2-0,3", false},
    };
    for (const Caso& c : casi) {
        const QString e = QString::fromUtf8(c.espressione);
        double binario = 0;
        int posizione = 0;
        EvaluateExpression(e, binario, posizione, true);
        EXPECT_EQ(CalcolatriceRisultato(e) == NumeroATesto(binario), c.concordano)
            << c.espressione << ": " << CalcolatriceRisultato(e).toStdString() << " / "
            << NumeroATesto(binario).toStdString();
    }
}
