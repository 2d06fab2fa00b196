/*
 * Composes pieces of SQL text by plain string joining; nothing here runs a statement or keeps
 * state between calls. The condition builders share one shape, a field name, an operator and a
 * value inside parentheses, and differ in how the value becomes text. The comparisons take their
 * operator from OperatoreSQL, so a bad code raises its error before any text is returned. Field
 * names, table names and whole conditions are inserted exactly as received.
 */
#include "database/sqlbuilders.h"

#include <QDate>
#include <cmath>

#include "database/dataapi.h"
#include "database/dberror.h"
#include "platform/italian.h"

namespace {
// The position is the operator code, so the order is fixed: 0 gives "=", 5 gives ">=". An entry
// added here also needs the bound in OperatoreSQL raised.
const char* const kOperatori[] = {"=", "<>", "<", ">", "<=", ">="};
}

QString OperatoreSQL(TOperatoreSQL Operatore)
{
    if (Operatore > 5)
        throw qrv::DbError(qrv::DbErrorKind::Usage, QStringLiteral("Operatore SQL non valido: %1").arg(int(Operatore)));
    return QString::fromLatin1(kOperatori[Operatore]);
}

QString SQLSelect(const QStringList& NomiCampi)
{
    // An empty list means every column, not none.
    if (NomiCampi.isEmpty())
        return QStringLiteral("select * ");
    return QStringLiteral("select ") + NomiCampi.join(QLatin1Char(',')) + QLatin1Char(' ');
}

QString SQLFrom(const QString& NomeTabella)
{
    return QStringLiteral("from ") + NomeTabella + QLatin1Char(' ');
}

QString SQLWhere(const QString& Condizione)
{
    return QStringLiteral("where ") + Condizione + QLatin1Char(' ');
}

QString SQLOrderBy(const QStringList& NomiCampi, bool Ascendente)
{
    // Without names the piece vanishes, so a caller can join the result unconditionally.
    if (NomiCampi.isEmpty())
        return QString();
    return QStringLiteral("order by ") + NomiCampi.join(QLatin1Char(',')) +
           (Ascendente ? QStringLiteral(" asc ") : QStringLiteral(" desc "));
}

QString SQLAnd(const QString& Condizione)
{
    // With no condition only the bare connective comes out, ready for a piece that follows;
    // otherwise the parentheses keep an "or" inside Condizione from regrouping with its
    // neighbours.
    return Condizione.isEmpty() ? QStringLiteral("and ") : QStringLiteral("and ( ") + Condizione + QStringLiteral(") ");
}

QString SQLOr(const QString& Condizione)
{
    return Condizione.isEmpty() ? QStringLiteral("or ") : QStringLiteral("or ( ") + Condizione + QStringLiteral(") ");
}

QString SQLCondizione(const QString& NomeCampo, TOperatoreSQL Operatore, const QString& Valore)
{
    return QStringLiteral("( ") + NomeCampo + QLatin1Char(' ') + OperatoreSQL(Operatore) + QLatin1Char(' ') +
           Virgolette(Valore) + QStringLiteral(" ) ");
}

QString SQLCondizioneInteger(const QString& NomeCampo, TOperatoreSQL Operatore, qint32 Valore)
{
    return QStringLiteral("( ") + NomeCampo + QLatin1Char(' ') + OperatoreSQL(Operatore) + QLatin1Char(' ') +
           QString::number(Valore) + QStringLiteral(" ) ");
}

namespace {
QString senzaZeri(QString t)
{
    // Without a point the zeros are part of the integer: "100" must not become "1".
    if (t.contains('.')) {
        while (t.endsWith('0'))
            t.chop(1);
        if (t.endsWith('.'))
            t.chop(1);
    }
    return t;
}
} // namespace

// The general number format: at most 15 significant digits, no trailing
// zeros, fixed notation for magnitudes from 0.00001 up to 15 integer digits,
// otherwise mantissa, "E" and exponent; '.' as separator whatever the locale.
// The notation is chosen on the value rounded to 15 digits, so that
// 999999999999999.9 (rounded: 1E15, 16 integer digits) is written "1E15".
QString TestoNumeroSQL(double Valore)
{
    // Negative zero also compares equal to 0, so it is written without a sign.
    if (Valore == 0 || !std::isfinite(Valore))
        return Valore == 0 ? QStringLiteral("0") : QString::number(Valore);
    // One digit before the point and 14 after make the 15 significant digits; rounding happens
    // here, so the exponent read below already includes any carry.
    const QString e = QString::number(Valore, 'e', 14);
    const int pos = int(e.indexOf('e'));
    const int esponente = e.mid(pos + 1).toInt();
    // The decimals shrink as the integer part grows, keeping 15 significant digits: 1234.5 has
    // exponent 3, gets 11 decimals and is trimmed to "1234.5".
    if (esponente >= -5 && esponente <= 14)
        return senzaZeri(QString::number(Valore, 'f', 14 - esponente));
    // For 1E20 the mantissa "1.00000000000000" is trimmed to "1", and the exponent passed through
    // an int loses its plus sign and leading zeros.
    return senzaZeri(e.left(pos)) + QLatin1Char('E') + QString::number(esponente);
}

QString SQLCondizioneFloat(const QString& NomeCampo, TOperatoreSQL Operatore, double Valore)
{
    return QStringLiteral("( ") + NomeCampo + QLatin1Char(' ') + OperatoreSQL(Operatore) + QLatin1Char(' ') +
           TestoNumeroSQL(Valore) + QStringLiteral(" ) ");
}

QString SQLCondizioneData(const QString& NomeCampo, TOperatoreSQL Operatore, const QString& Data)
{
    const QDate d = qrv::parseDateIt(Data);
    if (!d.isValid())
        throw qrv::DbError(qrv::DbErrorKind::InvalidValue, QStringLiteral("'%1' non è una data valida").arg(Data));
    // Year first with padded month and day: 5 March 2024 becomes "2024/03/05", between double
    // quotes.
    return QStringLiteral("( ") + NomeCampo + QLatin1Char(' ') + OperatoreSQL(Operatore) + QLatin1Char(' ') + QLatin1Char('"') +
           d.toString(QStringLiteral("yyyy/MM/dd")) + QLatin1Char('"') + QStringLiteral(" ) ");
}

QString SQLCondizioneLike(const QString& NomeCampo, TTipoLike TipoLike, const QString& Valore)
{
    QString pattern;
    switch (TipoLike) {
    // The code decides where the wildcard goes: 0 matches a beginning, 1 any position, 2 leaves
    // Valore as given, 3 an ending. The % is added before quoting, so it falls inside the literal.
    case 0: pattern = Virgolette(Valore + QLatin1Char('%')); break;
    case 1: pattern = Virgolette(QLatin1Char('%') + Valore + QLatin1Char('%')); break;
    case 2: pattern = Virgolette(Valore); break;
    case 3: pattern = Virgolette(QLatin1Char('%') + Valore); break;
    default: break;
    }
    return QStringLiteral("( ") + NomeCampo + QStringLiteral(" LIKE ") + QLatin1Char(' ') + pattern + QStringLiteral(" ) ");
}
