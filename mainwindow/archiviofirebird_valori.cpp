// The values of an archive's rows as the program reads them: no call of
// the client library here.
#include <QDate>
#include <QDateTime>
#include <QStringDecoder>

#include "framework/textutils.h"
#include "mainwindow/archiviofirebird.h"
#include "platform/encoding.h"

QString TestoArchivio(const QByteArray& Byte)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(Byte);
    if (utf8.hasError())
        s = qrv::fromCp1252(Byte);
    return s;
}

int TQueryFirebird::IndiceCampo(const QString& Nome) const
{
    return int(Colonne.indexOf(Nome.toLower()));
}

QVariant TQueryFirebird::Valore(int Indice) const
{
    if (Riga < 0 || Riga >= Righe.size() || Indice < 0 || Indice >= Righe[Riga].size())
        return QVariant();
    return Righe[Riga][Indice];
}

QVariant TFirebird::GetValoreCampo(const TQueryFirebird* Query, const QString& NomeCampo, const QVariant& Default)
{
    if (!Query)
        return Default;
    const int i = Query->IndiceCampo(NomeCampo);
    if (i < 0)
        return Default;
    const QVariant v = Query->Valore(i);
    return v.isValid() && !v.isNull() ? v : Default;
}

QVariant TFirebird::GetValoreCampoData(const TQueryFirebird* Query, const QString& NomeCampo, const QVariant& Default)
{
    if (!Query || Query->IndiceCampo(NomeCampo) < 0)
        return Default;
    const QVariant v = GetValoreCampo(Query, NomeCampo, QVariant());
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().isValid() ? v.toDate().toString(QStringLiteral("yyyyMMdd")) : QString();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().isValid() ? v.toDateTime().date().toString(QStringLiteral("yyyyMMdd")) : QString();
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return QString();
    const QString d = NormalizzaData(t);
    return IsDataValida(d) ? DataToAAAAMMGG(d) : QString();
}

void TFirebird::ChiudiQuery(TQueryFirebird*& Query)
{
    delete Query;
    Query = nullptr;
}
