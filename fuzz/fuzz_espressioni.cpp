// Typed expressions (the calculator and the computed fields): the first byte
// chooses the decimal comma, the rest is the expression.
#include "fuzz/comune.h"
#include "masks/core/calcolatrice.h"
#include "masks/core/espressioni.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n)
{
    qrvfuzz::Prepara();
    if (n == 0)
        return 0;
    const bool virgola = dati[0] & 1;
    const QString testo = QString::fromUtf8(reinterpret_cast<const char*>(dati + 1), qsizetype(n - 1));
    double v = 0;
    int pos = 0;
    EvaluateExpression(testo, v, pos, virgola);
    quint8 pos8 = 0;
    EvaluateExpression(testo, v, pos8, virgola);
    (void)UltimoErroreEspressione();
    const QString risultato = CalcolatriceRisultato(testo);
    (void)CalcolatriceRiporta(testo, risultato);
    (void)CalcolatriceTestoIniziale(testo);
    return 0;
}
