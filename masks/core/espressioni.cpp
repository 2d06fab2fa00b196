#include "masks/core/espressioni.h"

#include <QVector>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kLimite = 1e37;     // overflow beyond this
constexpr double kCifreMax = 1e36;   // a further digit beyond this is too big
constexpr double kEsponenteMax = 37;
// Brackets (those of function arguments too) nest at most this deep: each
// level is a call of the evaluator, and the stack is not unlimited.
constexpr int kProfonditaMax = 100;

thread_local QString g_ultimoErrore;

bool isCifra(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isLettera(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}
double log10Abs(double x) { return std::log(std::fabs(x)) / std::log(10.0); }

class Valutatore {
public:
    Valutatore(const QString& s, bool virgola) : s_(s), len_(int(s.size())), virgola_(virgola) {}

    double espressione()
    {
        spazi();
        if (fine())
            return errore("end of expression encountered where simple expression expected");
        bool negativo = false;
        if (c() == QLatin1Char('+') || c() == QLatin1Char('-')) {
            negativo = c() == QLatin1Char('-');
            ++pos_;
        }
        double v = termine();
        if (errore_)
            return v;
        if (negativo)
            v = -v;  // the sign belongs to the first term only
        for (;;) {
            spazi();
            if (fine() || (c() != QLatin1Char('+') && c() != QLatin1Char('-')))
                return v;
            const QChar op = c();
            ++pos_;
            const double t = termine();
            if (errore_)
                return v;
            const double r = op == QLatin1Char('+') ? somma(v, t) : differenza(v, t);
            if (errore_)
                return v;
            v = r;
        }
    }

    void spazi()
    {
        while (!fine() && c() == QLatin1Char(' '))
            ++pos_;
    }
    bool fine() const { return pos_ > len_; }
    int posizione() const { return pos_; }
    bool haErrore() const { return errore_; }
    const QString& testoErrore() const { return testoErrore_; }

private:
    QChar c() const { return fine() ? QChar() : s_.at(pos_ - 1); }

    // One level of brackets, for as long as the bracket is being read.
    struct Livello {
        explicit Livello(Valutatore& v) : v_(v) { ++v_.profondita_; }
        ~Livello() { --v_.profondita_; }
        Valutatore& v_;
    };
    bool troppoProfondo() const { return profondita_ > kProfonditaMax; }

    double errore(const QString& testo)
    {
        if (!errore_) {
            errore_ = true;
            testoErrore_ = testo;
        }
        return 0.0;
    }
    double errore(const char* testo) { return errore(QString::fromLatin1(testo)); }

    double termine()
    {
        spazi();
        if (fine())
            return errore("end of expression encountered where term was expected");
        double v = fattore();
        if (errore_)
            return v;
        for (;;) {
            spazi();
            if (fine() || (c() != QLatin1Char('*') && c() != QLatin1Char('/')))
                return v;
            const QChar op = c();
            ++pos_;
            const double f = fattore();
            if (errore_)
                return v;
            const double r = op == QLatin1Char('*') ? prodotto(v, f) : quoziente(v, f);
            if (errore_)
                return v;
            v = r;
        }
    }

    double fattore()
    {
        spazi();
        if (fine())
            return errore("end of expression encountered where factor expected");
        if (c() == QLatin1Char('(')) {
            const Livello livello(*this);
            if (troppoProfondo())
                return errore("expressions nested too deeply");
            ++pos_;
            const double v = espressione();
            if (errore_)
                return v;
            spazi();
            if (fine()) {
                errore("end of expression encountered where \")\" was expected");
                return v;
            }
            if (c() != QLatin1Char(')')) {
                errore("expression not followed by \")\"");
                return v;
            }
            ++pos_;
            return v;
        }
        if (isCifra(c()))
            return numero();
        if (isLettera(c()))
            return funzione();
        return errore("function, unsigned number, or \"(\" expected");
    }

    // Digits read like an integer part: each one while the running value is at
    // most 10^36.
    bool cifre(double& v, QString* testo)
    {
        while (!fine() && isCifra(c())) {
            if (v > kCifreMax) {
                errore("constant is too big");
                return false;
            }
            v = v * 10 + (c().unicode() - '0');
            if (testo)
                *testo += c();
            ++pos_;
        }
        return true;
    }

    double numero()
    {
        double intero = 0;
        QString mantissa;
        if (!cifre(intero, &mantissa))
            return 0.0;
        if (!fine() && (c() == QLatin1Char('.') || (virgola_ && c() == QLatin1Char(',')))) {
            ++pos_;
            if (fine())
                return errore("end of expression encountered where decimal part expected");
            if (!isCifra(c()))
                return errore("decimal part of real number is missing");
            mantissa += QLatin1Char('.');
            while (!fine() && isCifra(c())) {
                mantissa += c();
                ++pos_;
            }
        }
        double esponente = 0;
        if (!fine() && (c() == QLatin1Char('e') || c() == QLatin1Char('E'))) {
            ++pos_;
            if (fine())
                return errore("end of expression encountered where exponent expected");
            bool negativo = false;
            if (c() == QLatin1Char('+') || c() == QLatin1Char('-')) {
                negativo = c() == QLatin1Char('-');
                ++pos_;
                if (fine())
                    return errore("end of expression encountered where exponent magnitude expected");
            }
            if (!isCifra(c()))
                return errore("nonnumeric exponent encountered");
            if (!cifre(esponente, nullptr))
                return 0.0;
            if (esponente > kEsponenteMax)
                return errore("magnitude of exponent is too large");
            if (negativo)
                esponente = -esponente;
        }
        // The mantissa is read as the decimal it is written as, so 0.1 is the
        // nearest double to a tenth.
        const double m = mantissa.toDouble();
        if (m == 0.0)
            return 0.0;
        const double lg = std::log10(m) + esponente;
        if (lg < -kEsponenteMax)
            return 0.0;
        if (lg > kEsponenteMax)
            return errore("constant is too big");
        return (mantissa + QLatin1Char('e') + QString::number(int(esponente))).toDouble();
    }

    double funzione()
    {
        QString nome;
        while (!fine() && isLettera(c())) {
            nome += c().toUpper();
            ++pos_;
        }
        spazi();
        QVector<double> argomenti;
        if (!fine() && c() == QLatin1Char('(')) {
            const Livello livello(*this);
            if (troppoProfondo())
                return errore("expressions nested too deeply");
            ++pos_;
            for (;;) {
                const double a = espressione();
                if (errore_)
                    return 0.0;
                argomenti << a;
                spazi();
                if (fine())
                    return errore("\")\" to terminate function arguments is missing");
                if (c() == QLatin1Char(')')) {
                    ++pos_;
                    break;
                }
                if (c() != QLatin1Char(','))
                    return errore("comma missing from function arguments");
                ++pos_;
            }
        }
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

    double somma(double a, double b)
    {
        if ((a > 0 && b > 0 && a > kLimite - b) || (a < 0 && b < 0 && a < -b - kLimite))
            return errore("overflow detected during addition");
        return a + b;
    }

    double differenza(double a, double b)
    {
        if ((a < 0 && b > 0 && a < b - kLimite) || (a > 0 && b < 0 && a > b + kLimite))
            return errore("overflow detected during subtraction");
        return a - b;
    }

    double prodotto(double a, double b)
    {
        if (a == 0 || b == 0)
            return 0.0;
        const double lg = log10Abs(a) + log10Abs(b);
        if (lg < -kEsponenteMax)
            return 0.0;
        if (lg > kEsponenteMax)
            return errore("overflow detected during multiplication");
        return a * b;
    }

    double quoziente(double a, double b)
    {
        if (b == 0)
            return errore("division by zero attempted");
        if (a == 0)
            return 0.0;
        const double lg = log10Abs(a) - log10Abs(b);
        if (lg < -kEsponenteMax)
            return 0.0;
        if (lg > kEsponenteMax)
            return errore("overflow detected during division");
        return a / b;
    }

    QString s_;
    int len_;
    int pos_ = 1;
    bool virgola_;
    bool errore_ = false;
    int profondita_ = 0;
    QString testoErrore_;
};

} // namespace

void EvaluateExpression(const QString& espressione, double& valore, int& posizioneErrore, bool virgolaDecimale)
{
    Valutatore v(espressione, virgolaDecimale);
    const double x = v.espressione();
    posizioneErrore = 0;
    if (v.haErrore()) {
        posizioneErrore = v.posizione();
        g_ultimoErrore = QStringLiteral("Error:  ") + v.testoErrore() + QLatin1Char('.');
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
