#include "property/f24/originif24.h"

namespace {

QList<TOrigineF24> costruisciOrigini()
{
    QList<TOrigineF24> o;
    const auto voce = [&o](const QString& codice, const QString& testo, const char* tipi, const char* piani) {
        o.append({codice, testo, QString::fromLatin1(tipi), QString::fromLatin1(piani)});
    };
    voce(QString(), QStringLiteral("Pagamento gestito dall'utente"), "", "");
    voce(QStringLiteral("1"), QStringLiteral("Quarvel PF"), "_tdqra", "_rtqra");
    voce(QStringLiteral("2"), QStringLiteral("Quarvel SP"), "_tdqrb", "_rtqrb");
    voce(QStringLiteral("3"), QStringLiteral("Quarvel SC"), "_tdqrv", "_rtqrv");
    voce(QStringLiteral("4"), QStringLiteral("Quarvel QRC"), "_tdqrc", "_rtqrc");
    voce(QStringLiteral("5"), QStringLiteral("Dichiarazione iva"), "_tdiva", "_rtiva");
    voce(QStringLiteral("6"), QStringLiteral("Consolidato nazionale"), "_tdqrv", "_rtqrv");
    voce(QStringLiteral("7"), QStringLiteral("Minimale INPS (Commercianti/Artigiani)"), "_tdinps", "_rtinps");
    voce(QStringLiteral("8"), QStringLiteral("Imu/Tasi acconto"), "_tdici", "_rtici");
    voce(QStringLiteral("9"), QStringLiteral("Imu/Tasi saldo"), "_tdici", "_rtici");
    voce(QStringLiteral("95"), QStringLiteral("Imu/Tasi 2° acconto"), "_tdici", "_rtici");
    voce(QStringLiteral("10"), QStringLiteral("Irap"), "_tdirap", "_rtirap");
    for (int m = 1; m <= 12; ++m)
        voce(QString::number(10 + m), QStringLiteral("Liquid. iva /%1").arg(m, 2, 10, QLatin1Char('0')), "_tdper",
             "_rtper");
    for (int t = 1; t <= 4; ++t)
        voce(QString::number(22 + t), QStringLiteral("Liquid. iva /Trim.%1").arg(t, 2, 10, QLatin1Char('0')), "_tdper",
             "_rtper");
    for (int m = 1; m <= 12; ++m)
        voce(QString::number(29 + m), QStringLiteral("Compensi /%1").arg(m, 2, 10, QLatin1Char('0')), "", "_rtsk");
    voce(QStringLiteral("58"), QStringLiteral("Acconto Tasi Giugno"), "_tdici", "_rtici");
    voce(QStringLiteral("59"), QStringLiteral("Acconto Tasi Ottobre"), "_tdici", "_rtici");
    voce(QStringLiteral("60"), QStringLiteral("Saldo Tasi"), "_tdici", "_rtici");
    voce(QStringLiteral("61"), QStringLiteral("Diritto camerale QRA"), "_tdqra", "_rtqra");
    voce(QStringLiteral("62"), QStringLiteral("Diritto camerale QRB"), "_tdqrb", "_rtqrb");
    voce(QStringLiteral("63"), QStringLiteral("Diritto camerale QRV"), "_tdqrv", "_rtqrv");
    voce(QStringLiteral("64"), QStringLiteral("Diritto camerale QRC"), "_tdqrc", "_rtqrc");
    voce(QStringLiteral("90"), QStringLiteral("Cedolare secca immobili"), "_tdced", "_rtqra");
    voce(QStringLiteral("96"), QStringLiteral("Credito SX 770"), "", "");
    return o;
}

} // namespace

const QList<TOrigineF24>& OriginiF24()
{
    static const QList<TOrigineF24> origini = costruisciOrigini();
    return origini;
}

TOrigineF24 OrigineF24(int Codice)
{
    if (Codice == 42)
        return {QStringLiteral("42"), QString(), QString(), QStringLiteral("_rtsk")};
    if (Codice != 0)
        for (const TOrigineF24& o : OriginiF24())
            if (o.Codice == QString::number(Codice))
                return o;
    return {};
}

bool OrigineSceglieTabelle(int Codice)
{
    return Codice != 0 && (Codice < 45 || Codice > 56);
}
