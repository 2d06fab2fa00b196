// The definition generator: reading a manifest and checking it against the
// rules the loader applies, the field map's codes and the layout's texts.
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

// Turns a manifest into a Descrizione and checks it. leggiManifest parses the text, controlla
// tests ids, table name and columns, risolviMappa settles the code and format of the filed
// columns, and controllaLayout tests the texts a layout shows. A fault does not stop the work: it
// is added to the shared list errori and the checks go on, so one run can report many.
// risolviMappa needs the columns as leggiManifest left them and rewrites their "-" marker, so it
// comes after the reading, once per description, and before the checks that look at codes and
// formats.
QStringList errori;

// Appends "file:line: message" to errori and returns, so the caller decides whether to go on. A
// line of 0 is used for a fault of the whole file, such as a missing idres.
void errore(const QString& dove, int riga, const QString& msg)
{
    errori << QStringLiteral("%1:%2: %3").arg(dove).arg(riga).arg(msg);
}

// The kinds a "fonte" line may name. leggiManifest refuses a kind not listed here, and
// testoProvenienze prints its counts in this order, so a new kind added here reaches both.
const QStringList& TipiFonte()
{
    static const QStringList t{QStringLiteral("2025"), QStringLiteral("2026"), QStringLiteral("regole"),
                               QStringLiteral("dedotto")};
    return t;
}

// The test for empty is needed because all_of is true on an empty range, which would let a missing
// name through.
bool nomeValido(const QString& n)
{
    return !n.isEmpty() && std::all_of(n.begin(), n.end(), IsCarattereNomeColonna);
}

// Windows-1252, the program's own encoder: a character the set does not hold
// is refused, so that no file is shipped with a character it cannot hold.
QByteArray cp1252(const QString& s, const QString& dove, bool* ok)
{
    // The flag ok is lowered on failure and never raised here, so a caller sets it to true once
    // and can gather the outcome of several texts in it.
    bool buono = false;
    QChar cattivo;
    const QByteArray r = qrv::toCp1252(s, &buono, &cattivo);
    if (!buono) {
        // The character is reported as at least four hexadecimal digits padded with zeros: U+0416,
        // not U+416.
        errori << QStringLiteral("%1: carattere non rappresentabile in Windows-1252: U+%2")
                      .arg(dove)
                      .arg(cattivo.unicode(), 4, 16, QLatin1Char('0'));
        *ok = false;
    }
    // The bytes are returned after a failure too, so the caller has to look at ok before using
    // them.
    return r;
}

// Parses one manifest, line by line, in the order of the file, which matters: a column takes the
// page and line named before it, and a source belongs to what precedes it. An unreadable file
// gives a description with just its names, and an entry in errori.
Descrizione leggiManifest(const QString& path)
{
    Descrizione d;
    d.manifest = path;
    d.file = QFileInfo(path).fileName();
    // Takes off four characters whatever they are, so the manifest's name has to end in a
    // three-letter extension. The "file" line is compared with the result.
    d.file.chop(4);  // ".txt"
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        errore(path, 0, QStringLiteral("impossibile leggere il manifesto"));
        return d;
    }
    const QStringList righe = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    static const QRegularExpression spazi(QStringLiteral("\\s+"));
    // What the last "rigo" or column line was: a "fonte" line belongs to it.
    enum class Ultimo { Niente, Rigo, Colonna } ultimo = Ultimo::Niente;
    for (int i = 0; i < righe.size(); ++i) {
        QString r = righe.at(i);
        // A note inside a line needs a space before its "#", so a "#" within a word stays part of
        // the text. Captions and values of "globale" are cut by the same rule.
        const int nota = r.indexOf(QLatin1String(" #"));
        if (nota >= 0)
            r.truncate(nota);
        r = r.trimmed();
        if (r.isEmpty() || r.startsWith(QLatin1Char('#')))
            continue;
        const int n = i + 1;
        const QString primo = r.section(spazi, 0, 0);
        const QString resto = r.section(spazi, 1).trimmed();
        // These first four keywords are tested before the column pattern, so a column cannot be
        // named file, idres, indice or globale. The later keywords give way to a line shaped like
        // a column.
        if (primo == QLatin1String("file")) {
            if (resto != d.file)
                errore(path, n, QStringLiteral("il nome del file deve essere quello del manifesto: ") + d.file);
            continue;
        }
        if (primo == QLatin1String("idres")) {
            // Ids are added across several "idres" lines. A bad one is reported and left out,
            // while the good ones beside it are kept.
            for (const QString& t : resto.split(spazi, Qt::SkipEmptyParts)) {
                bool ok = false;
                const int id = t.toInt(&ok);
                if (!ok || id < 0 || id > 1000)
                    errore(path, n, QStringLiteral("idres non valido: ") + t);
                else
                    d.idres << id;
            }
            continue;
        }
        if (primo == QLatin1String("indice")) {
            // The ids of this description in a definition index of its own
            // (a shared archive's), apart from the product's ids.
            const QStringList p = resto.split(spazi, Qt::SkipEmptyParts);
            // The size is tested first, so first() is not called on an empty list. The loop below
            // starts at 1 because place 0 holds the index's name.
            if (p.size() < 2 || !p.first().endsWith(QLatin1String(".inf"), Qt::CaseInsensitive))
                errore(path, n, QStringLiteral("indice: atteso <file .INF> <id>..."));
            for (qsizetype k = 1; k < p.size(); ++k) {
                bool ok = false;
                const int id = p.at(k).toInt(&ok);
                if (!ok || id < 0 || id > 1000)
                    errore(path, n, QStringLiteral("idres non valido: ") + p.at(k));
                else
                    d.altriIndici[p.first().toLower()] << id;
            }
            continue;
        }
        if (primo == QLatin1String("globale")) {
            // The first "=" divides key and value, so a value may hold others: "a=b=c" gives key
            // "a" and value "b=c". A position of 0 is refused too, since the key would be empty;
            // an empty value is accepted.
            const int eq = resto.indexOf(QLatin1Char('='));
            if (eq <= 0)
                errore(path, n, QStringLiteral("globale: atteso Chiave=Valore"));
            else
                d.globale << qMakePair(resto.left(eq).trimmed(), resto.mid(eq + 1).trimmed());
            continue;
        }
        // A column line may be named like a keyword ("versione A 30 1 106").
        static const QRegularExpression colonna(QStringLiteral("^\\S+\\s+[ANS$DME]\\s+(\\d+|-)\\s+(\\d+|-)\\s+\\d+(\\s|$)"));
        // A column is known by its shape: a name, one type letter, length and input as digits or
        // "-", then a numeric mask id. "versione A 30 1 106" fits and is a column; "versione 1.2"
        // does not and is the keyword.
        const bool eColonna = colonna.match(r).hasMatch();
        if (!eColonna && primo == QLatin1String("sigla")) {
            // Stored even when it is refused below, so the later checks still have letters to
            // compare codes with.
            d.sigla = resto;
            if (resto.size() != 2 || resto != resto.toUpper())
                errore(path, n, QStringLiteral("sigla: attese due lettere maiuscole"));
            continue;
        }
        if (!eColonna && primo == QLatin1String("versione")) {
            d.versione = resto;
            continue;
        }
        if (!eColonna && primo == QLatin1String("mappa")) {
            d.mappa = resto;
            continue;
        }
        if (!eColonna && primo == QLatin1String("rinomina")) {
            // Last year's column that this year's table keeps under another name.
            const QStringList p = resto.split(spazi, Qt::SkipEmptyParts);
            if (p.size() != 2)
                errore(path, n, QStringLiteral("rinomina: attesi il nome della colonna e il suo nome nell'edizione successiva"));
            else
                d.rinomine.insert(p.at(0).toLower(), p.at(1).toLower());
            continue;
        }
        if (!eColonna && primo == QLatin1String("riporto")) {
            d.riporto = resto;
            if (!resto.endsWith(QLatin1String(".trc"), Qt::CaseInsensitive) || resto.contains(spazi))
                errore(path, n, QStringLiteral("riporto: atteso il nome di una mappa .TRC"));
            continue;
        }
        if (!eColonna && primo == QLatin1String("pagina")) {
            d.pagine << resto;
            continue;
        }
        if (!eColonna && primo == QLatin1String("fonte")) {
            const QString tipo = resto.section(spazi, 0, 0);
            const QString rif = resto.section(spazi, 1).trimmed();
            // The tests run from the kind to the place, so one line gives one message. Only the
            // kind "2025" must also say where it comes from.
            if (!TipiFonte().contains(tipo))
                errore(path, n, QStringLiteral("fonte: attesa una di %1, non \"%2\"").arg(TipiFonte().join(QLatin1String(", ")), tipo));
            else if (tipo == QLatin1String("2025") && rif.isEmpty())
                errore(path, n, QStringLiteral("fonte 2025: manca l'indirizzo o il nome della fonte"));
            else if (ultimo == Ultimo::Rigo && !d.righi.isEmpty() && d.righi.last().fonte.isEmpty()) {
                // Taken only while the line has no source yet. A second "fonte" for the same line
                // falls through to the error below instead of replacing the first.
                d.righi.last().fonte = tipo;
                d.righi.last().riferimento = rif;
            } else if (ultimo == Ultimo::Colonna && !d.colonne.isEmpty() && d.colonne.last().fonte.isEmpty()) {
                d.colonne.last().fonte = tipo;
                d.colonne.last().riferimento = rif;
            } else
                errore(path, n, QStringLiteral("fonte: va subito dopo il rigo o la colonna di cui dice la provenienza"));
            continue;
        }
        if (!eColonna && primo == QLatin1String("rigo")) {
            // A line named before any page opens an untitled one, so the page index stored in the
            // line is at least 0 and points to an existing entry.
            if (d.pagine.isEmpty())
                d.pagine << QString();
            Rigo g;
            g.etichetta = resto.section(spazi, 0, 0);
            g.caption = resto.section(spazi, 1).trimmed();
            g.pagina = int(d.pagine.size()) - 1;
            d.righi << g;
            ultimo = Ultimo::Rigo;
            continue;
        }
        // A column.
        const QStringList campi = r.split(spazi);
        // Reached by whatever no keyword claimed, so a misspelt keyword is reported as a bad
        // column.
        if (campi.size() < 5) {
            errore(path, n, QStringLiteral("colonna: attesi nome, tipo, lunghezza, tipo input e id maschera"));
            continue;
        }
        Colonna c;
        c.riga = n;
        c.nome = campi.at(0);
        // The length is tested first because contains() would also accept a run of neighbouring
        // letters, such as "NS".
        if (campi.at(1).size() != 1 || !QStringLiteral("ANS$DME").contains(campi.at(1))) {
            errore(path, n, QStringLiteral("tipo campo non valido: ") + campi.at(1));
            continue;
        }
        c.tipo = campi.at(1).at(0);
        // One flag serves the three conversions below, each of which sets it again. It starts true
        // so that a length of "-", which converts nothing, is not taken for a failure.
        bool ok = true;
        if (campi.at(2) == QLatin1String("-"))
            c.len = -1;
        else
            c.len = campi.at(2).toInt(&ok);
        if (!ok)
            errore(path, n, QStringLiteral("lunghezza non valida: ") + campi.at(2));
        // With "-" the input stays empty, which placeabile reads as no field on the layout. A
        // number is stored as rewritten by the conversion, so "07" becomes "7" and compares equal
        // to the plain strings used elsewhere.
        if (campi.at(3) != QLatin1String("-")) {
            const int ti = campi.at(3).toInt(&ok);
            if (!ok || !IsTipoInputAmmesso(ti))
                errore(path, n, QStringLiteral("tipo input non ammesso: ") + campi.at(3));
            c.input = QString::number(ti);
        }
        c.mask = campi.at(4).toInt(&ok);
        if (!ok || c.mask < 0)
            errore(path, n, QStringLiteral("id maschera non valido: ") + campi.at(4));
        // Caption, description and extra keys follow the five fields.
        static const QRegularExpression cinque(QStringLiteral("^\\S+\\s+\\S+\\s+\\S+\\s+\\S+\\s+\\S+\\s*(.*)$"));
        // The tail is taken from the whole line, not from campi, to keep the spacing inside a
        // caption. From "rf005001 N - 2 105 Ricavi | Totale | a=1; b=2 | RF005001 NP" it gives
        // caption "Ricavi", description "Totale", extras "a=1" and "b=2", code RF005001 and format
        // NP.
        const QString coda = cinque.match(r).captured(1);
        const QStringList parti = coda.split(QLatin1Char('|'));
        c.caption = parti.value(0).trimmed();
        c.descrizione = parti.value(1).trimmed();
        if (parti.size() > 2)
            for (const QString& kv : parti.at(2).split(QLatin1Char(';'), Qt::SkipEmptyParts))
                c.extra << kv.trimmed();
        if (parti.size() > 3) {
            // Set as soon as the fourth part exists, even if blank. risolviMappa uses it to tell a
            // column meant to be filed but lacking a code, an error, from one that is simply not
            // filed.
            c.filingDato = true;
            const QStringList f = parti.at(3).trimmed().split(spazi, Qt::SkipEmptyParts);
            if (f.value(0) == QLatin1String("-")) {
                // The "-" keeps the column out of the map. A code after it is kept apart in
                // codiceScritto, which controllaCopertura counts as a covered box.
                c.formato = QStringLiteral("-");
                c.codiceScritto = f.value(1);
            } else if (f.size() >= 2) {
                c.codice = f.at(0);
                c.formato = f.at(1);
                c.parametri = f.mid(2);
            } else {
                // A single word is a format; risolviMappa then takes the code from the column's
                // name.
                c.formato = f.value(0);
            }
        }
        // Before any page is named the count is 0 and the index would be -1, so it is held at 0.
        c.pagina = std::max(0, int(d.pagine.size()) - 1);
        // A column belongs to the last line only on that line's page: a new
        // page begins without a line of the model until one is named.
        c.rigo = !d.righi.isEmpty() && d.righi.last().pagina == c.pagina ? int(d.righi.size()) - 1 : -1;
        d.colonne << c;
        ultimo = Ultimo::Colonna;
    }
    return d;
}

// Checks what the program needs of the table itself, apart from filing and layout. It reports and
// changes nothing.
void controlla(const Descrizione& d)
{
    const QString& p = d.manifest;
    if (d.idres.isEmpty())
        errore(p, 0, QStringLiteral("manca idres"));
    QString tabella;
    // There is no break, so the last FileDBF wins when the key is repeated.
    for (const auto& [k, v] : d.globale)
        if (k == QLatin1String("FileDBF"))
            tabella = v;
    if (tabella.isEmpty() || !nomeValido(tabella) || tabella.at(0).isDigit())
        errore(p, 0, QStringLiteral("FileDBF mancante o non valido: ") + tabella);
    // 28 characters are accepted, 29 refused.
    if (tabella.size() > 28)
        errore(p, 0, QStringLiteral("nome tabella oltre 28 caratteri: ") + tabella);
    if (d.colonne.isEmpty())
        errore(p, 0, QStringLiteral("nessuna colonna"));
    QSet<QString> nomi;
    QMap<int, QString> maschere;
    for (const Colonna& c : d.colonne) {
        if (!nomeValido(c.nome))
            errore(p, c.riga, QStringLiteral("nome colonna non valido: ") + c.nome);
        if (IsNomeColonnaRiservato(c.nome))
            errore(p, c.riga, QStringLiteral("nome colonna riservato: ") + c.nome);
        if (nomi.contains(c.nome))
            errore(p, c.riga, QStringLiteral("colonna duplicata: ") + c.nome);
        nomi.insert(c.nome);
        // A length written "-" is stored as -1, so it fails here and in the test for M. An M
        // column may have 0, an A column may not.
        if (c.tipo == QLatin1Char('A') && c.len < 1)
            errore(p, c.riga, QStringLiteral("una colonna A vuole una lunghezza di almeno 1"));
        if (c.tipo == QLatin1Char('M') && c.len < 0)
            errore(p, c.riga, QStringLiteral("una colonna M vuole una lunghezza (0 per nessun limite)"));
        // A mask id of 0 means no box, so many columns may share it; a positive one has to be
        // unique.
        if (c.mask > 0) {
            if (maschere.contains(c.mask))
                errore(p, c.riga, QStringLiteral("id maschera %1 già usato da %2").arg(c.mask).arg(maschere.value(c.mask)));
            maschere.insert(c.mask, c.nome);
        }
        if (c.mask == 15)
            errore(p, c.riga, QStringLiteral("l'id maschera 15 è la casella del codice della scheda, non una colonna"));
    }
    // The four columns are asked of ids 1 to 99. An id of 0 or from 100 up asks for none of them.
    for (int id : d.idres)
        if (id >= 1 && id <= 99)
            for (const char* k : {"key1", "newstatus", "ultmoddate", "username"})
                if (!nomi.contains(QLatin1String(k)))
                    errore(p, 0, QStringLiteral("la risorsa %1 vuole la colonna %2").arg(id).arg(QLatin1String(k)));
    if (d.idres.contains(3))
        for (const char* k : {"statosq", "relazsq"})
            if (!nomi.contains(QLatin1String(k)))
                errore(p, 0, QStringLiteral("il frontespizio vuole la colonna %1").arg(QLatin1String(k)));
    // Skipped on an empty list, already reported above, because first() needs an element.
    if (!d.colonne.isEmpty() && d.colonne.first().nome != QLatin1String("key1"))
        errore(p, 0, QStringLiteral("la prima colonna deve essere key1"));
}


// Tells whether a column becomes a field of the layout: it needs an input type other than 0 and a
// positive mask id, and must not be one of the two keys. The checks on captions use the same test,
// so a change here moves them together.
bool placeabile(const Colonna& c)
{
    return !c.input.isEmpty() && c.input != QLatin1String("0") && c.mask > 0 && c.nome != QLatin1String("key1")
           && c.nome != QLatin1String("key2");
}

bool codiceValido(const QString& k)
{
    static const QRegularExpression re(QStringLiteral("^[A-Z0-9]{8}$"));
    return re.match(k).hasMatch();
}

// The box a column's name stands for: letters, 3-digit line, 3-digit column.
QString codiceDaNome(const QString& sigla, const QString& nome)
{
    // With letters "RF", "rf001002" gives "RF001002". With letters "RS" the same name gives
    // nothing, and so does a name in capitals or with five digits.
    static const QRegularExpression re(QStringLiteral("^([a-z]{2})([0-9]{6})$"));
    const auto m = re.match(nome);
    if (!m.hasMatch() || m.captured(1).toUpper() != sigla)
        return {};
    return nome.toUpper();
}

// Input 12 is tested before the type, so a tick box files as CB whether its column is text or a
// number.
QString formatoDaTipo(const Colonna& c)
{
    if (c.input == QLatin1String("12"))
        return QStringLiteral("CB");
    switch (c.tipo.unicode()) {
    case 'N':
    case '$':
    case 'S':
    case 'E': return QStringLiteral("NU");
    case 'D': return QStringLiteral("D");
    default: return QStringLiteral("AN");
    }
}

// Fills the code and format of every mapped column; refuses what cannot be filed.
void risolviMappa(Descrizione& d)
{
    const QString& p = d.manifest;
    if (!d.mappa.isEmpty() && d.sigla.isEmpty())
        errore(p, 0, QStringLiteral("mappa senza sigla del quadro"));
    QMap<QString, QString> codici;
    for (Colonna& c : d.colonne) {
        // The marker becomes an empty format, which later checks read as not filed. A second run
        // would no longer see it and could give the column a code from its name.
        if (c.formato == QLatin1String("-")) {
            c.formato.clear();
            continue;
        }
        if (d.mappa.isEmpty()) {
            if (c.filingDato)
                errore(p, c.riga, QStringLiteral("codice telematico in un quadro senza mappa: ") + c.nome);
            continue;
        }
        // A code written in the manifest wins over the one the name stands for.
        if (c.codice.isEmpty())
            c.codice = codiceDaNome(d.sigla, c.nome);
        // Having no code is a fault only if the manifest gave filing data; otherwise the column is
        // one the map leaves out, such as key1.
        if (c.codice.isEmpty()) {
            if (c.filingDato)
                errore(p, c.riga, QStringLiteral("colonna mappata senza codice di 8 caratteri: ") + c.nome);
            c.formato.clear();
            continue;
        }
        if (!codiceValido(c.codice))
            errore(p, c.riga, QStringLiteral("colonna mappata senza codice di 8 caratteri: %1 (%2)").arg(c.nome, c.codice));
        else if (!c.codice.startsWith(d.sigla))
            errore(p, c.riga, QStringLiteral("il codice %1 non è del quadro %2").arg(c.codice, d.sigla));
        if (codici.contains(c.codice))
            errore(p, c.riga, QStringLiteral("codice %1 già dato a %2").arg(c.codice, codici.value(c.codice)));
        // Recorded after the duplicate test. On a third use of a code the message names the second
        // column, since insert replaces the first.
        codici.insert(c.codice, c.nome);
        // Filled last, so a format given in the manifest is kept.
        if (c.formato.isEmpty())
            c.formato = formatoDaTipo(c);
    }
}

// The central registry's masks (0, 98, 99, 500) and the intermediaries' mask
// (201): built into the program, with layouts of their own, but not sections
// of the return (the index does not name them and the list of sections leaves
// them out).
bool idRegistro(int id)
{
    return id == 0 || id == 98 || id == 99 || id == 500 || id == 201;
}

// Text the layout shows as it is: no marker, delimiter or key character.
bool testoPiano(const QString& t)
{
    // "Rigo RF5" passes, "Totale: ricavi" is refused for its colon, and "Totale_" for the
    // underscore at its end. An empty text passes.
    for (QChar ch : t)
        if (QStringLiteral(":#~$=[];").contains(ch))
            return false;
    return !t.endsWith(QLatin1Char('_'));
}

void controllaLayout(const Descrizione& d)
{
    // An empty version means the description has no layout, so pages or lines would have nowhere
    // to appear.
    if (d.versione.isEmpty()) {
        if (!d.pagine.isEmpty() || !d.righi.isEmpty())
            errore(d.manifest, 0, QStringLiteral("pagine e righi senza versione del layout"));
        return;
    }
    // Accepts groups of digits joined by single dots, such as "3" or "1.0.2"; "1." and "v1" are
    // refused.
    static const QRegularExpression ver(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
    if (!ver.match(d.versione).hasMatch())
        errore(d.manifest, 0, QStringLiteral("versione del layout non valida: ") + d.versione);
    for (const Rigo& g : d.righi)
        if (!testoPiano(g.etichetta) || !testoPiano(g.caption))
            errore(d.manifest, 0, QStringLiteral("testo del rigo %1 con caratteri riservati del layout").arg(g.etichetta));
    for (const QString& t : d.pagine)
        if (!testoPiano(t))
            errore(d.manifest, 0, QStringLiteral("titolo di pagina con caratteri riservati del layout: ") + t);
    // Only columns the layout shows are tested, so a caption that stays out of it may hold the
    // reserved characters.
    for (const Colonna& c : d.colonne)
        if (placeabile(c) && !testoPiano(c.caption))
            errore(d.manifest, c.riga, QStringLiteral("caption con caratteri riservati del layout: ") + c.caption);
}

} // namespace defgen
