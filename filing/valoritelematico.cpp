#include "filing/valoritelematico.h"

#include <QHash>

#include <array>

#include "framework/textutils.h"

QString AddZeri(long long Valore, int QuantiCaratteri)
{
    return PadSinistra(QString::number(Valore), QuantiCaratteri, QLatin1Char('0'));
}

QString CheckDec(const QString& AStr)
{
    if (!AStr.contains(QLatin1Char('.')))
        return AStr;
    QString s = AStr;
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    s[s.indexOf(QLatin1Char('.'))] = QLatin1Char(',');
    if (s.endsWith(QLatin1Char(',')))
        s.chop(1);
    return s;
}

QString CheckQuota(const QString& AStr)
{
    if (AStr.contains(QLatin1Char(',')))
        return AStr;
    if (AStr.contains(QLatin1Char('.'))) {
        QString s = AStr;
        s[s.indexOf(QLatin1Char('.'))] = QLatin1Char(',');
        s.chop(1);
        return s;
    }
    return AStr + QStringLiteral(",00");
}

void Telefono(const QString& NumeroUnico, QString& Prefisso, QString& Numero)
{
    Prefisso.clear();
    Numero.clear();
    bool separato = false;
    for (QChar c : NumeroUnico) {
        if (c.isDigit() && c.unicode() < 0x80)
            (separato ? Numero : Prefisso) += c;
        else
            separato = true;
    }
    if (!separato)
        std::swap(Prefisso, Numero);
}

QString TrattaNumeroTelefono(const QString& Dettaglio, const QString& Cosa)
{
    QString p, n;
    Telefono(Dettaglio, p, n);
    if (Cosa == QLatin1String("P"))
        return p;
    if (Cosa == QLatin1String("L"))
        return n;
    return {};
}

QString TrasformoData(const QString& Valore)
{
    QString s = Valore;
    return s.remove(QLatin1Char('/'));
}

QString TrasformoTel(const QString& Valore)
{
    QString s = Valore;
    s.remove(QLatin1Char('-')).remove(QLatin1Char('/')).remove(QLatin1Char('.'));
    return s.trimmed();
}

QString TrasformoBarrata(const QString& Valore) { return Valore == QLatin1String("X") ? QStringLiteral("1") : QStringLiteral("0"); }

QString DammiMMAAAA(const QString& Valore)
{
    if (Valore.size() != 10)
        return {};
    return Valore.mid(3, 2) + Valore.mid(6, 4);
}

QString TrasformoMMAAAA(const QString& Valore1, const QString& Valore2)
{
    return Valore1 + (Valore2.size() == 2 ? QStringLiteral("19") + Valore2 : Valore2);
}

QString TrattaLinea(QString& Riga)
{
    const qsizetype p = Riga.indexOf(QLatin1Char('|'));
    if (p < 0)
        return {};
    const QString parte = Riga.left(p);
    Riga.remove(0, p + 1);
    return parte;
}

namespace {

enum class TConversione {
    Nessuna,
    Intero,      // the text before the first ","
    Quota,       // CheckQuota
    Decimali,    // CheckDec
    Data,        // "/" removed
    Data4,       // "/" removed, first 4 characters
    Data6,       // "/" removed, characters 3-8
    Barrata,     // "1"
    Prefisso,    // the phone prefix
    Numero,      // the phone number
    Costante,    // part 4 of the map line, aligned by part 5
    Uguale,      // part 5 when the value equals part 4, aligned by part 6
    Ultimo,      // the last character
    Zeri,        // "0" in front up to a width
};

struct TFormato {
    const char* codice;
    TConversione conversione;
    TAllineamento allineamento;
    TClasseValore classe;
    int larghezza;  // Zeri: the width
};

using A = TAllineamento;
using C = TClasseValore;
using V = TConversione;

// The format codes of the field maps. A code not listed (AN, none) keeps the
// value as it is, left-aligned, and may continue in "+" pieces.
constexpr std::array<TFormato, 30> FORMATI{{
    {"NU", V::Intero, A::Destra, C::Intero, 0},
    {"NP", V::Intero, A::Destra, C::Intero, 0},
    {"VP", V::Quota, A::Destra, C::Decimale, 0},
    {"VN", V::Quota, A::Destra, C::Decimale, 0},
    {"NV", V::Quota, A::Destra, C::Decimale, 0},
    {"Q", V::Quota, A::Sinistra, C::Decimale, 0},
    {"QU", V::Quota, A::Destra, C::Decimale, 0},
    {"$", V::Decimali, A::Destra, C::Decimale, 0},
    {"PC", V::Decimali, A::Destra, C::Decimale, 0},
    {"D", V::Data, A::Destra, C::Cifre, 0},
    {"DT", V::Data, A::Destra, C::Cifre, 0},
    {"D4", V::Data4, A::Destra, C::Cifre, 0},
    {"D6", V::Data6, A::Destra, C::Cifre, 0},
    {"CB", V::Barrata, A::Destra, C::Cifre, 0},
    {"P", V::Prefisso, A::Sinistra, C::Cifre, 0},
    {"L", V::Numero, A::Sinistra, C::Cifre, 0},
    {"C", V::Costante, A::Destra, C::Testo, 0},
    {"UG", V::Uguale, A::Destra, C::Testo, 0},
    {"N1", V::Ultimo, A::Destra, C::Cifre, 0},
    {"N2", V::Zeri, A::Destra, C::Cifre, 2},
    {"N3", V::Zeri, A::Destra, C::Cifre, 3},
    {"N5", V::Zeri, A::Destra, C::Cifre, 5},
    {"N6", V::Zeri, A::Destra, C::Cifre, 6},
    {"N10", V::Zeri, A::Destra, C::Cifre, 10},
    {"N11", V::Zeri, A::Destra, C::Cifre, 11},
    // N4 and N keep the value as it is: a whole number, its sign included.
    {"N4", V::Nessuna, A::Destra, C::Intero, 0},
    {"N", V::Nessuna, A::Destra, C::Intero, 0},
    // DA is right-aligned but its content is not known to be numeric.
    {"DA", V::Nessuna, A::Destra, C::Testo, 0},
    // O and FZ are NU written also when empty or zero (handled before the table).
    {"O", V::Intero, A::Destra, C::Intero, 0},
    {"FZ", V::Intero, A::Destra, C::Intero, 0},
}};

int cercaFormato(const QString& tipo)
{
    static const QHash<QString, int> perCodice = [] {
        QHash<QString, int> h;
        for (int i = 0; i < int(FORMATI.size()); ++i)
            h.insert(QString::fromLatin1(FORMATI[size_t(i)].codice), i);
        return h;
    }();
    return perCodice.value(tipo, -1);
}

TAllineamento allineamentoDa(const QString& parte) { return parte == QLatin1String("SX") ? A::Sinistra : A::Destra; }

// Appends the text without its "/".
void senzaBarre(QStringView v, QString& r)
{
    for (qsizetype da = 0; da <= v.size();) {
        qsizetype a = v.indexOf(QLatin1Char('/'), da);
        if (a < 0)
            a = v.size();
        r.append(v.mid(da, a - da));
        da = a + 1;
    }
}

} // namespace

TFormatoDettaglio FormatoDettaglio(const QString& Tipo)
{
    const QString tipo = Tipo.trimmed();
    TFormatoDettaglio f;
    f.Voce = cercaFormato(tipo);
    f.Sempre = tipo == QLatin1String("O") || tipo == QLatin1String("FZ");
    f.ZeroInQuattro = tipo == QLatin1String("O");
    return f;
}

TValoreFormattato FormattaDettaglio(const QString& Valore, const QString& Tipo, const QStringList& Parametri)
{
    TValoreFormattato r;
    FormattaDettaglio(Valore, FormatoDettaglio(Tipo), Parametri, r);
    return r;
}

void FormattaDettaglio(QStringView Valore, const TFormatoDettaglio& Formato, const QStringList& Parametri,
                       TValoreFormattato& r)
{
    r.Scrivere = false;
    r.Allineamento = TAllineamento::Sinistra;
    r.Classe = TClasseValore::Testo;
    r.Spezzabile = false;
    // The text is rebuilt in the room it already has.
    r.Valore.resize(0);
    QStringView v = Valore;
    if (Formato.ZeroInQuattro && v == QLatin1String("0"))
        v = u"0000";
    if (!Formato.Sempre && (v.isEmpty() || v == QLatin1String("0") || v == QLatin1String("0,000")))
        return;
    r.Scrivere = true;

    if (Formato.Voce < 0) {
        // Plain text: unchanged, left-aligned, continued in "+" pieces when long.
        r.Valore.append(v);
        r.Spezzabile = true;
        return;
    }
    const TFormato* f = &FORMATI[size_t(Formato.Voce)];
    r.Allineamento = f->allineamento;
    r.Classe = f->classe;
    // Text kept as it is (DA) continues in "+" pieces like plain text: its
    // first 16 characters fill the value, so the alignment only counts for a
    // shorter one.
    r.Spezzabile = f->conversione == V::Nessuna && f->classe == C::Testo;
    QString& d = r.Valore;
    switch (f->conversione) {
    case V::Nessuna:
        d.append(v);
        break;
    case V::Intero: {
        const qsizetype p = v.indexOf(QLatin1Char(','));
        d.append(p >= 0 ? v.left(p) : v);
        break;
    }
    case V::Quota:
        // As CheckQuota.
        if (v.contains(QLatin1Char(','))) {
            d.append(v);
        } else if (const qsizetype p = v.indexOf(QLatin1Char('.')); p >= 0) {
            d.append(v.left(p)).append(QLatin1Char(',')).append(v.mid(p + 1));
            d.chop(1);
        } else {
            d.append(v).append(QLatin1String(",00"));
        }
        break;
    case V::Decimali:
        // As CheckDec.
        if (const qsizetype p = v.indexOf(QLatin1Char('.')); p >= 0) {
            QStringView s = v;
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            QStringView dopo = s.mid(p + 1);
            d.append(s.left(p));
            if (!dopo.isEmpty())
                d.append(QLatin1Char(',')).append(dopo);
        } else {
            d.append(v);
        }
        break;
    case V::Data:
        senzaBarre(v, d);
        break;
    case V::Data4:
        senzaBarre(v, d);
        d.truncate(4);
        break;
    case V::Data6:
        senzaBarre(v, d);
        d = d.mid(2, 6);
        break;
    case V::Barrata:
        d.append(QLatin1Char('1'));
        break;
    case V::Prefisso:
        d = TrattaNumeroTelefono(v.toString(), QStringLiteral("P"));
        break;
    case V::Numero:
        d = TrattaNumeroTelefono(v.toString(), QStringLiteral("L"));
        break;
    case V::Costante:
        d = Parametri.value(0);
        r.Allineamento = allineamentoDa(Parametri.value(1));
        break;
    case V::Uguale:
        if (v != Parametri.value(0)) {
            r.Scrivere = false;
            return;
        }
        d = Parametri.value(1);
        r.Allineamento = allineamentoDa(Parametri.value(2));
        break;
    case V::Ultimo:
        d.append(v.size() > 1 ? v.right(1) : v);
        break;
    case V::Zeri:
        if (v.size() < f->larghezza)
            d.fill(QLatin1Char('0'), f->larghezza - v.size());
        d.append(v);
        break;
    }
}

bool ValoreConforme(const QString& Valore, TClasseValore Classe)
{
    if (Classe == TClasseValore::Testo)
        return true;
    qsizetype i = 0;
    if (Classe != TClasseValore::Cifre && Valore.startsWith(QLatin1Char('-')))
        i = 1;
    bool cifra = false, virgola = false, dopo = false;
    for (; i < Valore.size(); ++i) {
        const QChar c = Valore.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            (virgola ? dopo : cifra) = true;
        } else if (c == QLatin1Char(',') && Classe == TClasseValore::Decimale && !virgola && cifra) {
            virgola = true;
        } else {
            return false;
        }
    }
    return cifra && (!virgola || dopo);
}
