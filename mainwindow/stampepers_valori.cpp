// The values of a custom print as its cells show them.
#include "mainwindow/stampepers.h"

#include <QDate>
#include <QDateTime>
#include <optional>

#include "framework/importo.h"
#include "framework/inputtypes.h"
#include "framework/textutils.h"
#include "platform/italian.h"

using qrv::calcoli::TImporto;

namespace {

bool NumeroNelDato(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// A number written as text, with whatever separators it carries: when both
// a point and a comma appear, the last one written is the decimal separator
// and the other one groups thousands; one kind written more than once only
// groups thousands; a lone comma or a lone point is the decimal separator
// (the database's form and the typed form alike). Nothing when the text is
// not a number.
std::optional<TImporto> NumeroDaTesto(const QString& Testo)
{
    QString t = Testo.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    QString segno;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        segno = t.left(1);
        t.remove(0, 1);
    }
    const qsizetype punti = t.count(QLatin1Char('.'));
    const qsizetype virgole = t.count(QLatin1Char(','));
    QChar decimale;
    if (punti && virgole)
        decimale = t.lastIndexOf(QLatin1Char('.')) > t.lastIndexOf(QLatin1Char(',')) ? QLatin1Char('.') : QLatin1Char(',');
    else if (punti == 1)
        decimale = QLatin1Char('.');
    else if (virgole == 1)
        decimale = QLatin1Char(',');
    if (!decimale.isNull() && t.count(decimale) > 1)
        return std::nullopt;
    QString cifre;
    bool unaCifra = false;
    for (QChar c : t) {
        if (c.isDigit() && c.unicode() < 128) {
            cifre += c;
            unaCifra = true;
        } else if (c == decimale) {
            cifre += QLatin1Char('.');
        } else if (c != QLatin1Char('.') && c != QLatin1Char(',')) {
            return std::nullopt;
        }
    }
    // Beyond what a millionth-exact amount holds, the text is no amount.
    const qsizetype intere = cifre.indexOf(QLatin1Char('.')) < 0 ? cifre.size() : cifre.indexOf(QLatin1Char('.'));
    if (!unaCifra || intere > 12)
        return std::nullopt;
    return TImporto::Da(segno + cifre);
}

// A stored value as an exact amount: numbers as the engine gives them, texts
// read as above; 0 when it is no number.
TImporto NumeroDaValore(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (NumeroNelDato(v))
        return TImporto::DaValore(v);
    return NumeroDaTesto(v.toString()).value_or(TImporto());
}

// "-1234.5" (TImporto's text) as "-1.234,50": at least `Minimi` decimals,
// those beyond them kept when not zero, thousands grouped when asked.
QString TestoItaliano(TImporto Valore, int Minimi, bool Migliaia)
{
    QString t = Valore.Testo();
    qsizetype p = t.indexOf(QLatin1Char('.'));
    if (Minimi > 0) {
        if (p < 0) {
            t += QLatin1Char('.');
            p = t.size() - 1;
        }
        while (t.size() - p - 1 < Minimi)
            t += QLatin1Char('0');
    }
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return Migliaia ? FormattaMigliaia(t) : t;
}

QString TestoDato(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QDate)
        return qrv::formatDateIt(v.toDate());
    if (v.typeId() == QMetaType::QDateTime)
        return qrv::formatDateIt(v.toDateTime().date());
    if (NumeroNelDato(v))
        return TImporto::DaValore(v).Testo().replace(QLatin1Char('.'), QLatin1Char(','));
    return v.toString();
}

// A whole number from a stored value: a number's whole part, or the digits
// and sign of a text (a separator of thousands in it is no decimal); 0 when
// there is none.
QString TestoIntero(const QVariant& v, bool ConSegno)
{
    if (NumeroNelDato(v))
        return TImporto::DaValore(v).Arrotonda(0).Testo();
    QString cifre;
    for (QChar c : v.toString())
        if ((c.isDigit() && c.unicode() < 128) || (ConSegno && (c == QLatin1Char('+') || c == QLatin1Char('-'))))
            cifre += c;
    bool ok = false;
    const qlonglong n = cifre.toLongLong(&ok);
    return QString::number(ok ? n : 0);
}

} // namespace

QString FormattaStringa(int TipoInput, const QVariant& Valore, TAllineamento& Allinea)
{
    Allinea = TAllineamento::Destra;
    switch (TipoInput) {
    case TIPO_INPUT_DOUBLE_0_MAX_NO_ARR:
    case TIPO_INPUT_DOUBLE_MIN_MAX_NO_ARR:
        return TestoItaliano(NumeroDaValore(Valore).Arrotonda(2), 2, true);
    case TIPO_INPUT_DOUBLE_0_MAX_ARR:
    case TIPO_INPUT_DOUBLE_MIN_MAX_ARR:
        return TestoItaliano(NumeroDaValore(Valore).Arrotonda(0), 2, true);
    case TIPO_INPUT_DECIMAL_0_100: {
        // A percentage may be stored with its sign.
        QVariant v = Valore;
        if (!NumeroNelDato(v))
            v = v.toString().remove(QLatin1Char('%'));
        return TestoItaliano(NumeroDaValore(v), 2, false) + QLatin1Char('%');
    }
    case TIPO_INPUT_DATA:
    case TIPO_INPUT_DATA_DAY:
    case TIPO_INPUT_DATA_AAAA_MM_GG: {
        const QString stored = TestoDato(Valore);
        if (Valore.typeId() == QMetaType::QDate || Valore.typeId() == QMetaType::QDateTime)
            return stored;
        const QDate iso = qrv::parseDateStored(stored);
        if (iso.isValid() && stored.contains(QLatin1Char('-')))
            return qrv::formatDateIt(iso);
        const QString n = NormalizzaData(stored);
        return IsDataValida(n) ? n : stored;
    }
    case TIPO_INPUT_INT_0_MAX:
    case TIPO_INPUT_INT_MIN_MAX:
        return TestoIntero(Valore, true);
    case TIPO_INPUT_MESI:
        return TestoIntero(Valore, false);
    case TIPO_INPUT_CHECKBOX:
        Allinea = TAllineamento::Centro;
        return TestoDato(Valore).trimmed() == QLatin1String("X") ? QStringLiteral("Si") : QStringLiteral("No");
    case TIPO_INPUT_DOUBLE_0_MAX_NO_ARR_NO_DEC:
    case TIPO_INPUT_DOUBLE_MIN_MAX_NO_ARR_NO_DEC: {
        // The decimals are dropped, not rounded.
        const TImporto v = NumeroDaValore(Valore);
        const TImporto intero = TImporto::DaMilionesimi(v.Milionesimi() / TImporto::Scala * TImporto::Scala);
        return TestoItaliano(intero, 0, true);
    }
    case TIPO_INPUT_STRINGA_NUMERICA_DECIMAL:
        return TestoItaliano(NumeroDaValore(Valore), 0, true);
    default:
        Allinea = TAllineamento::Sinistra;
        return TestoDato(Valore);
    }
}
