#include "masks/core/calcolatrice.h"

#include "masks/core/espressioni.h"
#include "masks/core/formaticampo.h"

#include "platform/italian.h"

namespace {
// A field value may carry thousands separators ("1.234,5").
double valoreCampo(const QString& testo)
{
    if (auto v = TestoANumeroOpt(testo))
        return *v;
    return qrv::parseNumberIt(testo).value_or(0.0);
}
} // namespace

QString CalcolatriceTestoIniziale(const QString& valore)
{
    const QString t = NumeroATesto(valoreCampo(valore));
    return t == QLatin1String("0") ? QString() : t;
}

QString CalcolatriceRisultato(const QString& espressione)
{
    double v = 0;
    int posizione = 0;
    EvaluateExpression(espressione, v, posizione, true);
    return NumeroATesto(v);
}

QString CalcolatriceRiporta(const QString& espressione, const QString& risultatoMostrato)
{
    const QString mostrato = risultatoMostrato.isEmpty() ? CalcolatriceRisultato(espressione) : risultatoMostrato;
    return NumeroATesto(TestoANumero(mostrato, 0.0));
}
