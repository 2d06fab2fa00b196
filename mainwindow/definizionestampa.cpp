#include "mainwindow/definizionestampa.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace {

const QLatin1String kTipoDefinizione{"qrv-stampa-personalizzata"};
constexpr int kVersioneDefinizione = 1;

// A column of a description: a letter or an underscore, then letters, digits
// and underscores, at most 64 in all. A taxpayer's code: letters and digits.
bool NomeColonnaDefinizione(const QString& Nome)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
    return re.match(Nome).hasMatch();
}

bool CodiceDefinizione(const QString& Codice)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9]{1,32}$"));
    return re.match(Codice).hasMatch();
}

std::optional<TDefinizioneStampa> RifiutaDefinizione(QString* Errore, const QString& Motivo)
{
    if (Errore)
        *Errore = QStringLiteral("Definizione della stampa non valida: ") + Motivo;
    return std::nullopt;
}

} // namespace

QByteArray ScriviDefinizioneStampa(const TDefinizioneStampa& D)
{
    QJsonObject o;
    o.insert(QStringLiteral("tipo"), kTipoDefinizione);
    o.insert(QStringLiteral("versione"), kVersioneDefinizione);
    o.insert(QStringLiteral("formato"), D.Orizzontale ? QStringLiteral("Orizzontale") : QStringLiteral("Verticale"));
    o.insert(QStringLiteral("dichiaranti"), QJsonArray::fromStringList(D.Dichiaranti));
    QJsonArray quadri;
    for (const auto& q : D.Quadri) {
        QJsonObject jq;
        jq.insert(QStringLiteral("idres"), q.IdRes);
        jq.insert(QStringLiteral("campi"), QJsonArray::fromStringList(q.Campi));
        quadri.append(jq);
    }
    o.insert(QStringLiteral("quadri"), quadri);
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

std::optional<TDefinizioneStampa> LeggiDefinizioneStampa(const QByteArray& Testo, QString* Errore)
{
    if (Testo.size() > kMaxFileDefinizioneStampa)
        return RifiutaDefinizione(Errore, QStringLiteral("file troppo grande"));
    QJsonParseError e{};
    const QJsonDocument doc = QJsonDocument::fromJson(Testo, &e);
    if (e.error != QJsonParseError::NoError || !doc.isObject())
        return RifiutaDefinizione(Errore, QStringLiteral("il file non contiene una definizione"));
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("tipo")).toString() != kTipoDefinizione)
        return RifiutaDefinizione(Errore, QStringLiteral("il file non contiene una definizione"));
    if (o.value(QStringLiteral("versione")).toInt(-1) != kVersioneDefinizione)
        return RifiutaDefinizione(Errore, QStringLiteral("versione del file non gestita"));
    TDefinizioneStampa d;
    const QString formato = o.value(QStringLiteral("formato")).toString();
    if (formato != QLatin1String("Verticale") && formato != QLatin1String("Orizzontale"))
        return RifiutaDefinizione(Errore, QStringLiteral("formato di stampa sconosciuto"));
    d.Orizzontale = formato == QLatin1String("Orizzontale");
    const QJsonArray dich = o.value(QStringLiteral("dichiaranti")).toArray();
    if (dich.size() > kMaxDichiarantiDefinizione)
        return RifiutaDefinizione(Errore, QStringLiteral("troppi dichiaranti"));
    QSet<QString> visti;
    for (const QJsonValue& v : dich) {
        const QString c = v.toString();
        if (!CodiceDefinizione(c))
            return RifiutaDefinizione(Errore, QStringLiteral("codice del dichiarante non valido: ") + c.left(40));
        if (!visti.contains(c)) {
            visti.insert(c);
            d.Dichiaranti << c;
        }
    }
    const QJsonArray quadri = o.value(QStringLiteral("quadri")).toArray();
    int campi = 0;
    QSet<int> quadriVisti;
    for (const QJsonValue& v : quadri) {
        const QJsonObject jq = v.toObject();
        TDefinizioneStampa::TQuadro q;
        q.IdRes = jq.value(QStringLiteral("idres")).toInt(0);
        if (q.IdRes < 3 || q.IdRes > 99 || quadriVisti.contains(q.IdRes))
            return RifiutaDefinizione(Errore, QStringLiteral("numero del quadro non valido: ") +
                                                  QString::number(q.IdRes));
        quadriVisti.insert(q.IdRes);
        for (const QJsonValue& c : jq.value(QStringLiteral("campi")).toArray()) {
            if (++campi > kMaxCampiDefinizione)
                return RifiutaDefinizione(Errore, QStringLiteral("troppi campi"));
            const QString n = c.toString();
            if (!NomeColonnaDefinizione(n))
                return RifiutaDefinizione(Errore, QStringLiteral("nome del campo non valido: ") + n.left(40));
            if (!q.Campi.contains(n))
                q.Campi << n;
        }
        d.Quadri.push_back(std::move(q));
    }
    return d;
}
