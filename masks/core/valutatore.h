#pragma once
// The grammar of the arithmetic expressions, written once over the number
// type that computes them: expression = [sign] term {(+|-) term}, term =
// factor {(*|/) factor}, factor = "(" expression ")" | number | function
// [ "(" expression {"," expression} ")" ]; numbers with an optional decimal
// part and exponent; spaces anywhere between. The arithmetic (a class given
// as the template's parameter) reads the numbers, combines them and applies
// the functions; the grammar reads the text, keeps the position and applies
// the rule for errors: evaluation stops at the first one, and the value
// combined before the operand in which it occurred stands.
//
// The arithmetic provides:
//   Numero                          the number type; Numero{} is zero;
//   kFunzioni                       false: a factor beginning with a letter
//                                   gives the evaluation up (Abbandona);
//   bool lettera(QChar)             the first letter of a function's name;
//   bool cifraAmmessa(double&, QChar) whether one more digit of a number's
//                                   integer part or exponent may be read
//                                   ("constant is too big" when not), the
//                                   double carrying what was read so far;
//   Numero numero(const Cifre&, EsitoValutazione&);
//   Numero opposto(Numero), somma, differenza, prodotto, quoziente
//                                   (a, b, EsitoValutazione&);
//   Numero troppoProfondo(EsitoValutazione&) a bracket nested too deeply;
//   Numero funzione(const QString& nome, const QVector<Numero>&, EsitoValutazione&)
//                                   (only when kFunzioni).

#include <QString>
#include <QVector>

namespace qrv {

// How an evaluation ended: at its first error (with its text), or given up
// by an arithmetic that cannot compute what the text asks.
struct EsitoValutazione {
    bool Errore = false;
    bool Abbandonata = false;
    QString Testo;

    void Segnala(const QString& testo)
    {
        if (!Errore) {
            Errore = true;
            Testo = testo;
        }
    }
    void Segnala(const char* testo) { Segnala(QString::fromLatin1(testo)); }
    void Abbandona() { Abbandonata = Errore = true; }
};

// The digits of a number as written: integer part, decimal part (empty when
// there is none) and exponent (empty when there is none).
struct Cifre {
    QString Intero, Decimali, Esponente;
    bool EsponenteNegativo = false;
};

template <class Aritmetica>
class Valutatore {
public:
    using Numero = typename Aritmetica::Numero;

    // With `virgola` a comma inside a number is its decimal separator.
    Valutatore(const QString& s, bool virgola, Aritmetica aritmetica = {})
        : a_(aritmetica), s_(s), len_(int(s.size())), virgola_(virgola)
    {
    }

    Numero espressione()
    {
        spazi();
        if (fine())
            return errore("end of expression encountered where simple expression expected");
        bool negativo = false;
        if (c() == QLatin1Char('+') || c() == QLatin1Char('-')) {
            negativo = c() == QLatin1Char('-');
            ++pos_;
        }
        Numero v = termine();
        if (e_.Errore)
            return v;
        if (negativo)
            v = Aritmetica::opposto(v);  // the sign belongs to the first term only
        for (;;) {
            spazi();
            if (fine() || (c() != QLatin1Char('+') && c() != QLatin1Char('-')))
                return v;
            const QChar op = c();
            ++pos_;
            const Numero t = termine();
            if (e_.Errore)
                return v;
            const Numero r = op == QLatin1Char('+') ? a_.somma(v, t, e_) : a_.differenza(v, t, e_);
            if (e_.Errore)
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
    // 1-based: the character at which evaluation stopped, the length plus 1 at the end.
    int posizione() const { return pos_; }
    const EsitoValutazione& esito() const { return e_; }

private:
    // Brackets (those of function arguments too) nest at most this deep: each
    // level is a call of the evaluator, and the stack is not unlimited.
    static constexpr int kProfonditaMax = 100;

    QChar c() const { return fine() ? QChar() : s_.at(pos_ - 1); }
    static bool cifra(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

    // One level of brackets, for as long as the bracket is being read.
    struct Livello {
        explicit Livello(Valutatore& v) : v_(v) { ++v_.profondita_; }
        ~Livello() { --v_.profondita_; }
        Valutatore& v_;
    };
    bool troppoProfondo() const { return profondita_ > kProfonditaMax; }

    Numero errore(const QString& testo)
    {
        e_.Segnala(testo);
        return Numero{};
    }
    Numero errore(const char* testo) { return errore(QString::fromLatin1(testo)); }

    Numero termine()
    {
        spazi();
        if (fine())
            return errore("end of expression encountered where term was expected");
        Numero v = fattore();
        if (e_.Errore)
            return v;
        for (;;) {
            spazi();
            if (fine() || (c() != QLatin1Char('*') && c() != QLatin1Char('/')))
                return v;
            const QChar op = c();
            ++pos_;
            const Numero f = fattore();
            if (e_.Errore)
                return v;
            const Numero r = op == QLatin1Char('*') ? a_.prodotto(v, f, e_) : a_.quoziente(v, f, e_);
            if (e_.Errore)
                return v;
            v = r;
        }
    }

    Numero fattore()
    {
        spazi();
        if (fine())
            return errore("end of expression encountered where factor expected");
        if (c() == QLatin1Char('(')) {
            const Livello livello(*this);
            if (troppoProfondo())
                return a_.troppoProfondo(e_);
            ++pos_;
            const Numero v = espressione();
            if (e_.Errore)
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
        if (cifra(c()))
            return numero();
        if (a_.lettera(c())) {
            if constexpr (Aritmetica::kFunzioni)
                return funzione();
            e_.Abbandona();
            return Numero{};
        }
        return errore("function, unsigned number, or \"(\" expected");
    }

    // The digits of an integer part or an exponent, each one while the
    // arithmetic admits it.
    bool leggiCifre(QString& cifre)
    {
        double letto = 0;
        while (!fine() && cifra(c())) {
            if (!a_.cifraAmmessa(letto, c())) {
                errore("constant is too big");
                return false;
            }
            cifre += c();
            ++pos_;
        }
        return true;
    }

    Numero numero()
    {
        Cifre t;
        if (!leggiCifre(t.Intero))
            return Numero{};
        if (!fine() && (c() == QLatin1Char('.') || (virgola_ && c() == QLatin1Char(',')))) {
            ++pos_;
            if (fine())
                return errore("end of expression encountered where decimal part expected");
            if (!cifra(c()))
                return errore("decimal part of real number is missing");
            while (!fine() && cifra(c())) {
                t.Decimali += c();
                ++pos_;
            }
        }
        if (!fine() && (c() == QLatin1Char('e') || c() == QLatin1Char('E'))) {
            ++pos_;
            if (fine())
                return errore("end of expression encountered where exponent expected");
            if (c() == QLatin1Char('+') || c() == QLatin1Char('-')) {
                t.EsponenteNegativo = c() == QLatin1Char('-');
                ++pos_;
                if (fine())
                    return errore("end of expression encountered where exponent magnitude expected");
            }
            if (!cifra(c()))
                return errore("nonnumeric exponent encountered");
            if (!leggiCifre(t.Esponente))
                return Numero{};
        }
        return a_.numero(t, e_);
    }

    Numero funzione()
    {
        QString nome;
        while (!fine() && a_.lettera(c())) {
            nome += c().toUpper();
            ++pos_;
        }
        spazi();
        QVector<Numero> argomenti;
        if (!fine() && c() == QLatin1Char('(')) {
            const Livello livello(*this);
            if (troppoProfondo())
                return a_.troppoProfondo(e_);
            ++pos_;
            for (;;) {
                const Numero a = espressione();
                if (e_.Errore)
                    return Numero{};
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
        return a_.funzione(nome, argomenti, e_);
    }

    Aritmetica a_;
    QString s_;
    int len_;
    int pos_ = 1;
    bool virgola_;
    int profondita_ = 0;
    EsitoValutazione e_;
};

} // namespace qrv
