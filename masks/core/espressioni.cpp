#include "masks/core/espressioni.h"

#include <QVector>
#include <algorithm>
#include <cmath>

#include "masks/core/valutatore.h"

namespace {

using qrv::Cifre;
using qrv::EsitoValutazione;

constexpr double kLimite = 1e37;     // overflow beyond this
constexpr double kCifreMax = 1e36;   // a further digit beyond this is too big
constexpr double kEsponenteMax = 37;

thread_local QString g_ultimoErrore;

bool isLettera(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}
double log10Abs(double x) { return std::log(std::fabs(x)) / std::log(10.0); }

// The evaluator's arithmetic: binary floating point, every operation guarded
// against overflow beyond 10^37, underflow giving 0 silently.
struct AritmeticaReale {
    using Numero = double;
    static constexpr bool kFunzioni = true;

    static bool lettera(QChar c) { return isLettera(c); }

    // An integer part or an exponent takes a further digit while its value
    // is at most 10^36.
    static bool cifraAmmessa(double& letto, QChar c)
    {
        if (letto > kCifreMax)
            return false;
        letto = letto * 10 + (c.unicode() - '0');
        return true;
    }

    static double numero(const Cifre& t, EsitoValutazione& e)
    {
        double esponente = 0;
        for (QChar c : t.Esponente)
            esponente = esponente * 10 + (c.unicode() - '0');
        if (esponente > kEsponenteMax) {
            e.Segnala("magnitude of exponent is too large");
            return 0.0;
        }
        if (t.EsponenteNegativo)
            esponente = -esponente;
        // The mantissa is read as the decimal it is written as, so 0.1 is the
        // nearest double to a tenth.
        const QString mantissa = t.Decimali.isEmpty() ? t.Intero : t.Intero + QLatin1Char('.') + t.Decimali;
        const double m = mantissa.toDouble();
        if (m == 0.0)
            return 0.0;
        const double lg = std::log10(m) + esponente;
        if (lg < -kEsponenteMax)
            return 0.0;
        if (lg > kEsponenteMax) {
            e.Segnala("constant is too big");
            return 0.0;
        }
        return (mantissa + QLatin1Char('e') + QString::number(int(esponente))).toDouble();
    }

    static double troppoProfondo(EsitoValutazione& e)
    {
        e.Segnala("expressions nested too deeply");
        return 0.0;
    }

    static double funzione(const QString& nome, const QVector<double>& argomenti, EsitoValutazione& e)
    {
        auto errore = [&e](const QString& testo) {
            e.Segnala(testo);
            return 0.0;
        };
        const QString citato = QLatin1Char('"') + nome + QLatin1Char('"');
        static const QStringList kUnArgomento = {QStringLiteral("ABS"), QStringLiteral("ARCTAN"), QStringLiteral("COS"),
                                                 QStringLiteral("EXP"), QStringLiteral("LN"), QStringLiteral("SIN"),
                                                 QStringLiteral("SQR"), QStringLiteral("SQRT")};
        if (nome == QLatin1String("PI")) {
            if (!argomenti.isEmpty())
                return errore(QStringLiteral("extraneous argument supplied to function ") + citato);
            return 4.0 * std::atan(1.0);
        }
        if (!kUnArgomento.contains(nome))
            return errore(QStringLiteral("the function ") + citato + QStringLiteral(" is unrecognized"));
        if (argomenti.isEmpty())
            return errore(QStringLiteral("argument to ") + citato + QStringLiteral(" is missing"));
        if (argomenti.size() > 1)
            return errore(QStringLiteral("extraneous argument supplied to function ") + citato);
        const double x = argomenti.front();
        if (nome == QLatin1String("ABS"))
            return std::fabs(x);
        if (nome == QLatin1String("ARCTAN"))
            return std::atan(x);
        if (nome == QLatin1String("COS"))
            return std::cos(x);
        if (nome == QLatin1String("SIN"))
            return std::sin(x);
        if (nome == QLatin1String("EXP")) {
            const double lg = x / std::log(10.0);
            if (lg < -kEsponenteMax)
                return 0.0;
            if (lg > kEsponenteMax)
                return errore(QStringLiteral("overflow detected while calculating ") + citato);
            return std::exp(x);
        }
        if (nome == QLatin1String("LN")) {
            if (x <= 0)
                return errore(QStringLiteral("argument to ") + citato + QStringLiteral(" is other than positive"));
            return std::log(x);
        }
        if (nome == QLatin1String("SQR")) {
            if (x == 0)
                return 0.0;
            const double lg = 2 * log10Abs(x);
            if (lg < -kEsponenteMax)
                return 0.0;
            if (lg > kEsponenteMax)
                return errore(QStringLiteral("overflow detected during calculation of ") + citato);
            return x * x;
        }
        // SQRT
        if (x < 0)
            return errore(QStringLiteral("argument to ") + citato + QStringLiteral(" is negative"));
        return std::sqrt(x);
    }

    static double opposto(double a) { return -a; }

    static double somma(double a, double b, EsitoValutazione& e)
    {
        if ((a > 0 && b > 0 && a > kLimite - b) || (a < 0 && b < 0 && a < -b - kLimite)) {
            e.Segnala("overflow detected during addition");
            return 0.0;
        }
        return a + b;
    }

    static double differenza(double a, double b, EsitoValutazione& e)
    {
        if ((a < 0 && b > 0 && a < b - kLimite) || (a > 0 && b < 0 && a > b + kLimite)) {
            e.Segnala("overflow detected during subtraction");
            return 0.0;
        }
        return a - b;
    }

    static double prodotto(double a, double b, EsitoValutazione& e)
    {
        if (a == 0 || b == 0)
            return 0.0;
        const double lg = log10Abs(a) + log10Abs(b);
        if (lg < -kEsponenteMax)
            return 0.0;
        if (lg > kEsponenteMax) {
            e.Segnala("overflow detected during multiplication");
            return 0.0;
        }
        return a * b;
    }

    static double quoziente(double a, double b, EsitoValutazione& e)
    {
        if (b == 0) {
            e.Segnala("division by zero attempted");
            return 0.0;
        }
        if (a == 0)
            return 0.0;
        const double lg = log10Abs(a) - log10Abs(b);
        if (lg < -kEsponenteMax)
            return 0.0;
        if (lg > kEsponenteMax) {
            e.Segnala("overflow detected during division");
            return 0.0;
        }
        return a / b;
    }
};

} // namespace

void EvaluateExpression(const QString& espressione, double& valore, int& posizioneErrore, bool virgolaDecimale)
{
    qrv::Valutatore<AritmeticaReale> v(espressione, virgolaDecimale);
    const double x = v.espressione();
    posizioneErrore = 0;
    if (v.esito().Errore) {
        posizioneErrore = v.posizione();
        g_ultimoErrore = QStringLiteral("Error:  ") + v.esito().Testo + QLatin1Char('.');
    } else {
        v.spazi();
        if (!v.fine())
            posizioneErrore = v.posizione();  // text after a complete expression
    }
    valore = x;
}

void EvaluateExpression(const QString& espressione, double& valore, quint8& posizioneErrore, bool virgolaDecimale)
{
    int posizione = 0;
    EvaluateExpression(espressione, valore, posizione, virgolaDecimale);
    posizioneErrore = quint8(std::min(posizione, 255));
}

QString UltimoErroreEspressione()
{
    return g_ultimoErrore;
}
