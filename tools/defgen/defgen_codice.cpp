// The definition generator: the checks of the code that names columns and
// mask ids, and of the fields a computation reads.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "database/resinforegole.h"
#include "platform/encoding.h"
#include "tools/defgen/defgen.h"

namespace defgen {

// Whether a column is a field of its section: something on the layout
// computes it or takes it from the user.
QString nonCampo(const Descrizione& d, const Colonna* c)
{
    if (!c)
        return QStringLiteral("la colonna non esiste");
    if (c->mask <= 0)
        return QStringLiteral("la colonna non ha un id maschera");
    if (c->input.isEmpty() || c->input == QLatin1String("0"))
        return QStringLiteral("la colonna non ha un tipo input");
    if (!placeabile(*c))
        return QStringLiteral("la colonna non è sul layout");
    return {};
}

// Columns that a program step writes outside any field, read as the row's
// state: the keys, the row's status and, in the returns' table (the
// frontispiece's), the Agency's protocol that the receipt import writes.
bool colonnaDiStato(const QString& nome)
{
    static const QSet<QString> stato{QStringLiteral("key1"),       QStringLiteral("key2"),
                                     QStringLiteral("newstatus"),  QStringLiteral("ultmoddate"),
                                     QStringLiteral("username"),   QStringLiteral("key99")};
    return stato.contains(nome);
}

// An amount column: N holds the model's largest amount, 9.999.999.999, with
// its sign and cents; the input types are the number edits of amounts.
bool colonnaImporto(const Colonna& c)
{
    static const QSet<QString> tipi{QStringLiteral("2"),  QStringLiteral("3"),  QStringLiteral("4"),
                                    QStringLiteral("5"),  QStringLiteral("24"), QStringLiteral("25")};
    return c.tipo == QLatin1Char('N') && (c.input.isEmpty() || tipi.contains(c.input));
}

QString descriviColonna(const Colonna& c)
{
    return QStringLiteral("%1 %2 tipo input %3")
        .arg(c.tipo)
        .arg(c.len > 0 ? QString::number(c.len) : QStringLiteral("-"))
        .arg(c.input.isEmpty() ? QStringLiteral("-") : c.input);
}

// The code without its comments, strings kept: one text per line.
QStringList senzaCommenti(const QString& testo)
{
    QString r;
    r.reserve(testo.size());
    bool blocco = false, stringa = false;
    for (int i = 0; i < testo.size(); ++i) {
        const QChar ch = testo.at(i);
        const QChar dopo = i + 1 < testo.size() ? testo.at(i + 1) : QChar();
        if (blocco) {
            if (ch == QLatin1Char('*') && dopo == QLatin1Char('/')) {
                blocco = false;
                ++i;
            } else if (ch == QLatin1Char('\n')) {
                r += ch;
            }
            continue;
        }
        if (stringa) {
            r += ch;
            if (ch == QLatin1Char('\\') && !dopo.isNull()) {
                r += dopo;
                ++i;
            } else if (ch == QLatin1Char('"') || ch == QLatin1Char('\n')) {
                stringa = false;
            }
            continue;
        }
        if (ch == QLatin1Char('/') && dopo == QLatin1Char('/')) {
            while (i < testo.size() && testo.at(i) != QLatin1Char('\n'))
                ++i;
            if (i < testo.size())
                r += QLatin1Char('\n');
            continue;
        }
        if (ch == QLatin1Char('/') && dopo == QLatin1Char('*')) {
            blocco = true;
            ++i;
            continue;
        }
        if (ch == QLatin1Char('"'))
            stringa = true;
        r += ch;
    }
    return r.split(QLatin1Char('\n'));
}

// The readers and the computations of one source file, against the sections.
void controllaLettoriEImporti(const QString& path, const QStringList& righe, const QList<Descrizione>& tutte)
{
    // The descriptions of a resource id, and its section when it is one.
    auto descrizioni = [&](int id) {
        QList<const Descrizione*> r;
        for (const Descrizione& d : tutte)
            if (d.idres.contains(id))
                r << &d;
        return r;
    };
    auto colonna = [](const Descrizione& d, const QString& nome) -> const Colonna* {
        for (const Colonna& c : d.colonne)
            if (c.nome == nome)
                return &c;
        return nullptr;
    };
    // Names of resource ids given in the file: constexpr int ID_RES_RN = 5;
    static const QRegularExpression costante(QStringLiteral("\\bconstexpr\\s+int\\s+(\\w+)\\s*=\\s*([0-9]+)\\s*;"));
    QMap<QString, int> costanti;
    for (const QString& l : righe)
        for (auto m = costante.globalMatch(l); m.hasNext();) {
            const auto x = m.next();
            costanti.insert(x.captured(1), x.captured(2).toInt());
        }

    // Columns of a section read by name.
    static const QRegularExpression lettura(QStringLiteral("\\bQRV_COL\\s*\\(\\s*(\\w+)\\s*,\\s*\"(\\w+)\"\\s*\\)"));
    for (int i = 0; i < righe.size(); ++i)
        for (auto m = lettura.globalMatch(righe.at(i)); m.hasNext();) {
            const auto x = m.next();
            bool numero = false;
            int id = x.captured(1).toInt(&numero);
            if (!numero) {
                if (!costanti.contains(x.captured(1)))
                    continue;  // a name this file does not give: the compiler checks it
                id = costanti.value(x.captured(1));
            }
            const QString nome = x.captured(2);
            if (colonnaDiStato(nome))
                continue;
            for (const Descrizione* d : descrizioni(id)) {
                if (d->versione.isEmpty() || idRegistro(id))
                    continue;  // not a section of the return
                const QString perche = nonCampo(*d, colonna(*d, nome));
                if (!perche.isEmpty())
                    errore(path, i + 1,
                            QStringLiteral("la colonna %1 del quadro %2 letta qui non è di un campo che la calcoli o "
                                           "la accetti (%3, %4)")
                                .arg(nome)
                                .arg(id)
                                .arg(perche, QFileInfo(d->manifest).fileName()));
            }
        }

    // The amounts of a computation unit.
    static const QRegularExpression macro(QStringLiteral("#\\s*define\\s+(\\w+)\\s*\\(\\s*(\\w+)\\s*\\)\\s+QRV_MASK\\s*\\(\\s*([0-9]+)\\s*,\\s*\\2\\s*\\)"));
    static const QRegularExpression aiuto(QStringLiteral(
        "\\bauto\\s+(\\w+)\\s*=\\s*\\[[^\\]]*\\]\\s*\\(\\s*int\\s+\\w+[^)]*\\)\\s*\\{\\s*(?:return\\s+)?\\w+\\s*(?:\\.|->)\\s*(?:Importo|SetImporto)\\s*\\("));
    QMap<QString, int> macri;  // K -> idres
    QSet<QString> aiuti{QStringLiteral("Importo"), QStringLiteral("SetImporto")};
    for (const QString& l : righe) {
        for (auto m = macro.globalMatch(l); m.hasNext();) {
            const auto x = m.next();
            macri.insert(x.captured(1), x.captured(3).toInt());
        }
        for (auto m = aiuto.globalMatch(l); m.hasNext();)
            aiuti.insert(m.next().captured(1));
    }
    QStringList nomiAiuti(aiuti.begin(), aiuti.end());
    nomiAiuti.sort();
    QStringList nomiMacri = macri.keys();
    const QRegularExpression uso(
        QStringLiteral("\\b(%1)\\s*\\(\\s*(?:(%2)\\s*\\(\\s*([0-9]+)\\s*\\)|QRV_MASK\\s*\\(\\s*([0-9]+)\\s*,\\s*([0-9]+)\\s*\\))")
            .arg(nomiAiuti.join(QLatin1Char('|')),
                 nomiMacri.isEmpty() ? QStringLiteral("(?!)") : nomiMacri.join(QLatin1Char('|'))));
    QSet<QPair<int, int>> visti;
    for (int i = 0; i < righe.size(); ++i)
        for (auto m = uso.globalMatch(righe.at(i)); m.hasNext();) {
            const auto x = m.next();
            const int id = x.captured(2).isEmpty() ? x.captured(4).toInt() : macri.value(x.captured(2));
            const int mask = x.captured(2).isEmpty() ? x.captured(5).toInt() : x.captured(3).toInt();
            if (visti.contains({id, mask}))
                continue;
            visti.insert({id, mask});
            for (const Descrizione* d : descrizioni(id)) {
                const Colonna* c = nullptr;
                for (const Colonna& k : d->colonne)
                    if (k.mask == mask)
                        c = &k;
                if (!c)
                    continue;  // the compiler refuses a mask id its description lacks
                // The section's own description and the pages of the same
                // letters that repeat the column.
                QList<QPair<const Descrizione*, const Colonna*>> dove{{d, c}};
                for (const Descrizione& altra : tutte)
                    if (&altra != d && !d->sigla.isEmpty() && altra.sigla == d->sigla)
                        if (const Colonna* k = colonna(altra, c->nome); k && k->mask == mask)
                            dove << qMakePair(&altra, k);
                for (const auto& [dd, cc] : dove)
                    if (!colonnaImporto(*cc))
                        errore(dd->manifest, cc->riga,
                                QStringLiteral("il campo %1 (%2) è un importo per il calcolo di %3:%4 ma è dichiarato "
                                               "%5; serve un importo N che tenga 9.999.999.999")
                                    .arg(mask)
                                    .arg(cc->nome, QFileInfo(path).fileName())
                                    .arg(i + 1)
                                    .arg(descriviColonna(*cc)));
            }
        }
}

// Product code names mask ids and box columns that some manifest defines.
void controllaCodice(const QStringList& cartelle, const QList<Descrizione>& tutte)
{
    QSet<QString> colonne;
    QSet<int> maschere;
    for (const Descrizione& d : tutte)
        for (const Colonna& c : d.colonne) {
            colonne.insert(c.nome);
            if (c.mask > 0)
                maschere.insert(c.mask);
        }
    // A call of the field API by a literal mask id: GetIdMaskAsFloat(1148), SetIdMaskRange(120, ...).
    static const QRegularExpression chiamata(QStringLiteral("\\b(\\w*IdMask\\w*|GetMaskObj)\\s*\\(\\s*([0-9]+)\\b"));
    // A text that names a box column ("rf054001", "rs116012n", "key84").
    static const QRegularExpression testo(QStringLiteral("\"((?:[a-z]{2}[0-9]{3,}[a-z0-9_]*)|(?:key[0-9]+))\""));
    for (const QString& cartella : cartelle) {
        QDirIterator it(cartella, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString sorgente = QString::fromUtf8(f.readAll());
            const QStringList righe = sorgente.split(QLatin1Char('\n'));
            controllaLettoriEImporti(path, senzaCommenti(sorgente), tutte);
            for (int i = 0; i < righe.size(); ++i) {
                const QString& l = righe.at(i);
                const QString codice = l.section(QLatin1String("//"), 0, 0);
                for (auto m = chiamata.globalMatch(codice); m.hasNext();) {
                    const auto x = m.next();
                    if (!maschere.contains(x.captured(2).toInt()))
                        errore(path, i + 1, QStringLiteral("id maschera %1 non definito da nessun manifesto").arg(x.captured(2)));
                }
                for (auto m = testo.globalMatch(codice); m.hasNext();) {
                    const auto x = m.next();
                    if (!colonne.contains(x.captured(1)))
                        errore(path, i + 1, QStringLiteral("colonna %1 non definita da nessun manifesto").arg(x.captured(1)));
                }
            }
        }
    }
}

} // namespace defgen
