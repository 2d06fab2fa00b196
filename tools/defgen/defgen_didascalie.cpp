// Every field a layout shows is captioned in words: not by its mask id
// ("Campo 103", "Casella 110"), its place in record B ("Casella del record B, posizione 90")
// or a bare number of a line or column ("Rigo 16"), nor left to its column's
// name. A field whose words no source gives is listed, with the reason, in the
// list of gaps; a listed field that has its words now, or that no layout
// shows, is a fault too, so the list only shrinks.

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include "tools/defgen/defgen.h"

namespace defgen {

namespace {

// The caption a layout shows for a field.
QString mostrata(const Colonna& c)
{
    return c.caption.isEmpty() ? c.nome : c.caption;
}

QString senzaParole(const Colonna& c)
{
    static const QRegularExpression numero(
        QStringLiteral("^(Campo|Casella|Rigo|(Casella|Codice) del record B, posizion[ei]) [0-9 ,-]+$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString t = mostrata(c).trimmed();
    if (c.caption.trimmed().isEmpty())
        return QStringLiteral("senza didascalia (mostra il nome della colonna)");
    if (numero.match(t).hasMatch())
        return QStringLiteral("didascalia senza parole: \"%1\"").arg(t);
    return QString();
}

} // namespace

QMap<QString, QMap<QString, int>> leggiLacune(const QString& lacune)
{
    QMap<QString, QMap<QString, int>> elencate;
    QFile in(lacune);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        errore(lacune, 0, QStringLiteral("elenco delle didascalie mancanti illeggibile"));
        return elencate;
    }
    int n = 0;
    for (const QString& riga : QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'))) {
        ++n;
        const QString r = riga.trimmed();
        if (r.isEmpty() || r.startsWith(QLatin1Char('#')))
            continue;
        const QStringList p = r.split(QRegularExpression(QStringLiteral("\\s+")));
        if (p.size() < 3) {
            errore(lacune, n, QStringLiteral("atteso: <manifesto> <colonna> <perché>"));
            continue;
        }
        elencate[p.at(0)].insert(p.at(1).toLower(), n);
    }
    return elencate;
}

void controllaDidascalie(const QList<Descrizione>& tutte, const QString& lacune)
{
    // manifest file name -> column -> line of the list
    QMap<QString, QMap<QString, int>> elencate = leggiLacune(lacune);
    for (const Descrizione& d : tutte) {
        if (d.versione.isEmpty())
            continue;
        const QString nome = QFileInfo(d.manifest).fileName();
        QMap<QString, int> daVedere = elencate.take(nome);
        for (const Colonna& c : d.colonne) {
            if (!placeabile(c))
                continue;
            const QString perche = senzaParole(c);
            const int elencata = daVedere.take(c.nome.toLower());
            if (!perche.isEmpty() && !elencata)
                errore(d.manifest, c.riga, QStringLiteral("il campo %1 (%2) è %3").arg(c.mask).arg(c.nome, perche));
            else if (perche.isEmpty() && elencata)
                errore(lacune, elencata,
                       QStringLiteral("%1 %2 ha ora la sua didascalia: togliere la riga").arg(nome, c.nome));
        }
        for (auto it = daVedere.cbegin(); it != daVedere.cend(); ++it)
            errore(lacune, it.value(), QStringLiteral("%1: nessun campo mostrato %2").arg(nome, it.key()));
    }
    for (auto it = elencate.cbegin(); it != elencate.cend(); ++it)
        for (int riga : it.value())
            errore(lacune, riga, QStringLiteral("nessun manifesto con layout ") + it.key());
}

} // namespace defgen
