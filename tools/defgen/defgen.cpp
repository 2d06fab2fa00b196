// Build-time generator and checker of the shipped definition files.
//
//   qrv_defgen <manifest folder> <files folder> <output folder>
//
// Each manifest "<name>.txt" of the manifest folder describes one resource
// description "<name>" (a ".res" file) as a readable table, one column per
// line; every file of the files folder (the definition index and any other
// definition file written by hand) is shipped as it is. The tool writes the
// ".res" files (Windows-1252, as the program's own single-byte formats are),
// copies the other files, and writes "qrv_definizioni.h": the columns and mask
// ids of every description as constants, with consteval lookups through which
// code names a column or a mask id, so that a name its description does not
// define fails the build. It refuses (exit status 1, one line per fault) any
// manifest that breaks the rules the program checks when it loads the files.
//
// Manifest lines:
//   # comment                       (also after " #" at the end of a line)
//   file   <name>.res               (optional; defaults to the manifest name)
//   idres  <id> [<id>...]           resource ids this description serves
//   globale <Key>=<Value>           a key of the [globale] section
//   <column> <type> <len> <input> <mask> [caption [| description [| Key=Value;... [| filing]]]]
// where <type> is A N S $ D M E, <len> a number or "-" (types other than A
// and M take their length from the type), <input> a TipoInput or "-", <mask>
// the IdMask (0: not on the mask).
//
// A section of the return adds:
//   sigla  <XX>                     its letters in the filing codes ("RF")
//   versione <a.b.c>                its layout version; with it the layout text
//                                   "<name>.msk" is generated and FileMSK set
//   mappa  <map name>               its field map "<map name>.DEF" is generated
//   pagina <title>                  starts a page of the layout
//   rigo   <label> [caption]        starts a line of the model ("RF1"); the
//                                   columns that follow are its boxes
// The layout places every field that has an input type and a mask id, in the
// order of the columns, line by line; a caption shown on the layout holds none
// of the characters the layout reads as markers (: # ~ $ = [ ]).
// With "mappa", every column named <sigla><3-digit line><3-digit column>
// ("rf054001") goes into the map under its code ("RF054001"), in the format its
// type gives (amounts NU, check boxes CB, dates D, text AN). The filing part of
// a column overrides that: "-" leaves it out, "<format>" changes the format,
// "<CODE> <format> [parameters]" gives the code of a column whose name does not
// follow the pattern. Every code is 8 capitals or digits and begins with the
// section's letters.
//
// The section tree (optional third folder argument "--albero <file>"): lines
//   gruppo <caption>
//   <value> <idres> <name> | <description>
// give the file named like the list without ".txt".
//
// "--codice <folder>..." checks the sources of those folders: a field-API call
// by mask id with a number, or a text that names a box column ("rf054001",
// "key84"), must be defined by some manifest. Two checks keep the figures the
// program computes reaching their readers:
//  - a column of a section read by name (QRV_COL(6, "rf062001"), the section
//    given by a number or by a "constexpr int NAME = n;" of the same file)
//    is a field of that section: it has a mask id, an input type and a place
//    on the layout, so that some field computes or accepts it;
//  - a field that a computation treats as an amount (its mask id passed,
//    through the unit's "#define K(n) QRV_MASK(<idres>, n)", to Importo or
//    SetImporto of the fields, or to a local helper that calls them) is an
//    amount column (N) with an input type that holds one, in its section and
//    in any page of the same letters that repeats the column.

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

namespace {

struct Colonna {
    QString nome;
    QChar tipo;
    int len = 0;
    QString input;  // empty: absent
    int mask = 0;
    QString caption;
    QString descrizione;
    QStringList extra;  // Key=Value
    int riga = 0;
    bool filingDato = false;  // the manifest gave the filing part
    QString codice;           // filing code; empty: not mapped
    QString formato;
    QStringList parametri;
    int rigo = -1;            // index of its model line, -1: none
    int pagina = 0;           // index of its page
};

struct Rigo {
    QString etichetta;
    QString caption;
    int pagina = 0;  // index into Descrizione::pagine
};

struct Descrizione {
    QString file;       // output name
    QString manifest;   // source path
    QList<int> idres;
    QList<QPair<QString, QString>> globale;
    QList<Colonna> colonne;
    QString sigla;
    QString versione;
    QString mappa;
    QStringList pagine;
    QList<Rigo> righi;
    QString fileMsk() const
    {
        QString n = file;
        if (n.endsWith(QLatin1String(".res"), Qt::CaseInsensitive))
            n.chop(4);
        return n + QStringLiteral(".msk");
    }
};

QStringList errori;

void errore(const QString& dove, int riga, const QString& msg)
{
    errori << QStringLiteral("%1:%2: %3").arg(dove).arg(riga).arg(msg);
}

bool nomeValido(const QString& n)
{
    return !n.isEmpty() && std::all_of(n.begin(), n.end(), IsCarattereNomeColonna);
}

// Windows-1252, the program's own encoder: a character the set does not hold
// is refused, so that no file is shipped with a character it cannot hold.
QByteArray cp1252(const QString& s, const QString& dove, bool* ok)
{
    bool buono = false;
    QChar cattivo;
    const QByteArray r = qrv::toCp1252(s, &buono, &cattivo);
    if (!buono) {
        errori << QStringLiteral("%1: carattere non rappresentabile in Windows-1252: U+%2")
                      .arg(dove)
                      .arg(cattivo.unicode(), 4, 16, QLatin1Char('0'));
        *ok = false;
    }
    return r;
}

Descrizione leggiManifest(const QString& path)
{
    Descrizione d;
    d.manifest = path;
    d.file = QFileInfo(path).fileName();
    d.file.chop(4);  // ".txt"
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        errore(path, 0, QStringLiteral("impossibile leggere il manifesto"));
        return d;
    }
    const QStringList righe = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    static const QRegularExpression spazi(QStringLiteral("\\s+"));
    for (int i = 0; i < righe.size(); ++i) {
        QString r = righe.at(i);
        const int nota = r.indexOf(QLatin1String(" #"));
        if (nota >= 0)
            r.truncate(nota);
        r = r.trimmed();
        if (r.isEmpty() || r.startsWith(QLatin1Char('#')))
            continue;
        const int n = i + 1;
        const QString primo = r.section(spazi, 0, 0);
        const QString resto = r.section(spazi, 1).trimmed();
        if (primo == QLatin1String("file")) {
            if (resto != d.file)
                errore(path, n, QStringLiteral("il nome del file deve essere quello del manifesto: ") + d.file);
            continue;
        }
        if (primo == QLatin1String("idres")) {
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
        if (primo == QLatin1String("globale")) {
            const int eq = resto.indexOf(QLatin1Char('='));
            if (eq <= 0)
                errore(path, n, QStringLiteral("globale: atteso Chiave=Valore"));
            else
                d.globale << qMakePair(resto.left(eq).trimmed(), resto.mid(eq + 1).trimmed());
            continue;
        }
        // A column line may be named like a keyword ("versione A 30 1 106").
        static const QRegularExpression colonna(QStringLiteral("^\\S+\\s+[ANS$DME]\\s+(\\d+|-)\\s+(\\d+|-)\\s+\\d+(\\s|$)"));
        const bool eColonna = colonna.match(r).hasMatch();
        if (!eColonna && primo == QLatin1String("sigla")) {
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
        if (!eColonna && primo == QLatin1String("pagina")) {
            d.pagine << resto;
            continue;
        }
        if (!eColonna && primo == QLatin1String("rigo")) {
            if (d.pagine.isEmpty())
                d.pagine << QString();
            Rigo g;
            g.etichetta = resto.section(spazi, 0, 0);
            g.caption = resto.section(spazi, 1).trimmed();
            g.pagina = int(d.pagine.size()) - 1;
            d.righi << g;
            continue;
        }
        // A column.
        const QStringList campi = r.split(spazi);
        if (campi.size() < 5) {
            errore(path, n, QStringLiteral("colonna: attesi nome, tipo, lunghezza, tipo input e id maschera"));
            continue;
        }
        Colonna c;
        c.riga = n;
        c.nome = campi.at(0);
        if (campi.at(1).size() != 1 || !QStringLiteral("ANS$DME").contains(campi.at(1))) {
            errore(path, n, QStringLiteral("tipo campo non valido: ") + campi.at(1));
            continue;
        }
        c.tipo = campi.at(1).at(0);
        bool ok = true;
        if (campi.at(2) == QLatin1String("-"))
            c.len = -1;
        else
            c.len = campi.at(2).toInt(&ok);
        if (!ok)
            errore(path, n, QStringLiteral("lunghezza non valida: ") + campi.at(2));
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
        const QString coda = cinque.match(r).captured(1);
        const QStringList parti = coda.split(QLatin1Char('|'));
        c.caption = parti.value(0).trimmed();
        c.descrizione = parti.value(1).trimmed();
        if (parti.size() > 2)
            for (const QString& kv : parti.at(2).split(QLatin1Char(';'), Qt::SkipEmptyParts))
                c.extra << kv.trimmed();
        if (parti.size() > 3) {
            c.filingDato = true;
            const QStringList f = parti.at(3).trimmed().split(spazi, Qt::SkipEmptyParts);
            if (f.value(0) == QLatin1String("-")) {
                c.formato = QStringLiteral("-");
            } else if (f.size() >= 2) {
                c.codice = f.at(0);
                c.formato = f.at(1);
                c.parametri = f.mid(2);
            } else {
                c.formato = f.value(0);
            }
        }
        c.rigo = int(d.righi.size()) - 1;
        c.pagina = std::max(0, int(d.pagine.size()) - 1);
        d.colonne << c;
    }
    return d;
}

void controlla(const Descrizione& d)
{
    const QString& p = d.manifest;
    if (d.idres.isEmpty())
        errore(p, 0, QStringLiteral("manca idres"));
    QString tabella;
    for (const auto& [k, v] : d.globale)
        if (k == QLatin1String("FileDBF"))
            tabella = v;
    if (tabella.isEmpty() || !nomeValido(tabella) || tabella.at(0).isDigit())
        errore(p, 0, QStringLiteral("FileDBF mancante o non valido: ") + tabella);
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
        if (c.tipo == QLatin1Char('A') && c.len < 1)
            errore(p, c.riga, QStringLiteral("una colonna A vuole una lunghezza di almeno 1"));
        if (c.tipo == QLatin1Char('M') && c.len < 0)
            errore(p, c.riga, QStringLiteral("una colonna M vuole una lunghezza (0 per nessun limite)"));
        if (c.mask > 0) {
            if (maschere.contains(c.mask))
                errore(p, c.riga, QStringLiteral("id maschera %1 già usato da %2").arg(c.mask).arg(maschere.value(c.mask)));
            maschere.insert(c.mask, c.nome);
        }
        if (c.mask == 15)
            errore(p, c.riga, QStringLiteral("l'id maschera 15 è la casella del codice della scheda, non una colonna"));
    }
    for (int id : d.idres)
        if (id >= 1 && id <= 99)
            for (const char* k : {"key1", "newstatus", "ultmoddate", "username"})
                if (!nomi.contains(QLatin1String(k)))
                    errore(p, 0, QStringLiteral("la risorsa %1 vuole la colonna %2").arg(id).arg(QLatin1String(k)));
    if (d.idres.contains(3))
        for (const char* k : {"statosq", "relazsq"})
            if (!nomi.contains(QLatin1String(k)))
                errore(p, 0, QStringLiteral("il frontespizio vuole la colonna %1").arg(QLatin1String(k)));
    if (!d.colonne.isEmpty() && d.colonne.first().nome != QLatin1String("key1"))
        errore(p, 0, QStringLiteral("la prima colonna deve essere key1"));
}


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
    static const QRegularExpression re(QStringLiteral("^([a-z]{2})([0-9]{6})$"));
    const auto m = re.match(nome);
    if (!m.hasMatch() || m.captured(1).toUpper() != sigla)
        return {};
    return nome.toUpper();
}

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
        if (c.formato == QLatin1String("-")) {
            c.formato.clear();
            continue;
        }
        if (d.mappa.isEmpty()) {
            if (c.filingDato)
                errore(p, c.riga, QStringLiteral("codice telematico in un quadro senza mappa: ") + c.nome);
            continue;
        }
        if (c.codice.isEmpty())
            c.codice = codiceDaNome(d.sigla, c.nome);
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
        codici.insert(c.codice, c.nome);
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
    for (QChar ch : t)
        if (QStringLiteral(":#~$=[];").contains(ch))
            return false;
    return !t.endsWith(QLatin1Char('_'));
}

void controllaLayout(const Descrizione& d)
{
    if (d.versione.isEmpty()) {
        if (!d.pagine.isEmpty() || !d.righi.isEmpty())
            errore(d.manifest, 0, QStringLiteral("pagine e righi senza versione del layout"));
        return;
    }
    static const QRegularExpression ver(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
    if (!ver.match(d.versione).hasMatch())
        errore(d.manifest, 0, QStringLiteral("versione del layout non valida: ") + d.versione);
    for (const Rigo& g : d.righi)
        if (!testoPiano(g.etichetta) || !testoPiano(g.caption))
            errore(d.manifest, 0, QStringLiteral("testo del rigo %1 con caratteri riservati del layout").arg(g.etichetta));
    for (const QString& t : d.pagine)
        if (!testoPiano(t))
            errore(d.manifest, 0, QStringLiteral("titolo di pagina con caratteri riservati del layout: ") + t);
    for (const Colonna& c : d.colonne)
        if (placeabile(c) && !testoPiano(c.caption))
            errore(d.manifest, c.riga, QStringLiteral("caption con caratteri riservati del layout: ") + c.caption);
}

// The layout text: one page per "pagina", the label of each model line, then
// its boxes one to a text line; each ":" places the next field of the
// description, so the boxes follow the columns' order exactly.
QString testoMsk(const Descrizione& d)
{
    QStringList r;
    r << QStringLiteral("; Layout generated from the manifest of ") + d.file;
    const int pagine = std::max<int>(1, int(d.pagine.size()));
    auto casella = [](const Colonna& c) {
        QString t = c.caption.isEmpty() ? c.nome : c.caption;
        if (t.size() < 34)
            t = t.leftJustified(34);
        return t + QStringLiteral(" :");
    };
    for (int pg = 0; pg < pagine; ++pg) {
        r << QStringLiteral("[Pagina %1]").arg(pg + 1);
        QString titolo = d.pagine.value(pg);
        if (titolo.isEmpty())
            for (const auto& [k, v] : d.globale)
                if (k == QLatin1String("Titolo"))
                    titolo = v;
        if (!titolo.isEmpty())
            r << QStringLiteral("Titolo=") + titolo;
        r << QStringLiteral("###");
        int rigoCorrente = -2;
        QStringList riga;  // boxes waiting on the current text line
        auto chiudi = [&] {
            if (!riga.isEmpty())
                r << QStringLiteral("      ") + riga.join(QString(44, QLatin1Char(' ')));
            riga.clear();
        };
        bool vuota = true;
        for (const Colonna& c : d.colonne) {
            if (c.pagina != pg || !placeabile(c))
                continue;
            vuota = false;
            if (c.rigo != rigoCorrente) {
                chiudi();
                rigoCorrente = c.rigo;
                if (c.rigo >= 0) {
                    const Rigo& g = d.righi.at(c.rigo);
                    r << QStringLiteral("~%1~ %2").arg(g.etichetta, g.caption);
                }
            }
            riga << casella(c);
            chiudi();
        }
        chiudi();
        if (vuota)
            r << QStringLiteral("<>");
    }
    r << QString() << QStringLiteral("[Versione]") << QStringLiteral("Versione=") + d.versione;
    return r.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// The field map: code | column number as "select *" gives it | format | parameters.
QString testoDef(const Descrizione& d)
{
    QStringList r;
    for (int i = 0; i < d.colonne.size(); ++i) {
        const Colonna& c = d.colonne.at(i);
        if (c.codice.isEmpty() || c.formato.isEmpty())
            continue;
        QString l = QStringLiteral("%1|%2|%3|").arg(c.codice).arg(i + 1).arg(c.formato);
        for (const QString& x : c.parametri)
            l += x + QLatin1Char('|');
        r << l;
    }
    return r.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString testoRes(const Descrizione& d)
{
    QStringList r;
    r << QStringLiteral("[globale]");
    for (const auto& [k, v] : d.globale)
        r << k + QLatin1Char('=') + v;
    if (!d.versione.isEmpty())
        r << QStringLiteral("FileMSK=") + d.fileMsk();
    for (int i = 0; i < d.colonne.size(); ++i) {
        const Colonna& c = d.colonne.at(i);
        r << QString() << QLatin1Char('[') + c.nome + QLatin1Char(']');
        r << QStringLiteral("Posizione=%1").arg(i + 1);
        r << QStringLiteral("TipoCampo=%1").arg(c.tipo);
        const int len = (c.tipo == QLatin1Char('A') || c.tipo == QLatin1Char('M')) ? c.len : LenCampoDaLettera(c.tipo);
        r << QStringLiteral("LenCampo=%1").arg(len);
        if (!c.input.isEmpty())
            r << QStringLiteral("TipoInput=") + c.input;
        r << QStringLiteral("IdMask=%1").arg(c.mask);
        if (!c.caption.isEmpty())
            r << QStringLiteral("Caption=") + c.caption;
        if (!c.descrizione.isEmpty())
            r << QStringLiteral("Descrizione=") + c.descrizione;
        r << c.extra;
    }
    return r.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString cString(const QString& s)
{
    QString r = s;
    r.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    r.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

QString intestazione(const QList<Descrizione>& tutte)
{
    QString h;
    QTextStream o(&h);
    o << "#pragma once\n"
         "// Generated by qrv_defgen from resources/manifest: do not edit.\n"
         "// The columns and mask ids of every shipped resource description. Code\n"
         "// names them through QRV_COL and QRV_MASK, which are checked while the\n"
         "// program is compiled: a name that the description does not define stops\n"
         "// the build.\n\n"
         "#include <string_view>\n\n"
         "namespace qrv::def {\n\n"
         "struct Colonna {\n"
         "    std::string_view nome;\n"
         "    char tipo;\n"
         "    int len;\n"
         "    int mask;\n"
         "};\n\n"
         "struct Risorsa {\n"
         "    int idres;\n"
         "    std::string_view file;\n"
         "    std::string_view tabella;\n"
         "    const Colonna* colonne;\n"
         "    int numero;\n"
         "};\n\n";
    int k = 0;
    QStringList righeRisorse;
    for (const Descrizione& d : tutte) {
        QString tabella;
        for (const auto& [key, v] : d.globale)
            if (key == QLatin1String("FileDBF"))
                tabella = v;
        o << "inline constexpr Colonna colonne_" << k << "[] = {\n";
        for (const Colonna& c : d.colonne) {
            const int len = (c.tipo == QLatin1Char('A') || c.tipo == QLatin1Char('M')) ? c.len : LenCampoDaLettera(c.tipo);
            o << "    {" << cString(c.nome) << ", '" << c.tipo << "', " << len << ", " << c.mask << "},\n";
        }
        o << "};\n";
        for (int id : d.idres)
            righeRisorse << QStringLiteral("    {%1, %2, %3, colonne_%4, %5},")
                                .arg(id)
                                .arg(cString(d.file), cString(tabella))
                                .arg(k)
                                .arg(d.colonne.size());
        ++k;
    }
    o << "\ninline constexpr Risorsa risorse[] = {\n" << righeRisorse.join(QLatin1Char('\n')) << "\n};\n\n";
    o << "// The sections of the return: their layout version, layout text and\n"
         "// field map (empty: written by hand or not filed).\n"
         "struct Sezione {\n"
         "    int idres;\n"
         "    std::string_view sigla;\n"
         "    std::string_view versione;\n"
         "    std::string_view fileMsk;\n"
         "    std::string_view mappa;\n"
         "    std::string_view tabella;\n"
         "};\n\n"
         "inline constexpr Sezione sezioni[] = {\n";
    for (const Descrizione& d : tutte) {
        if (d.versione.isEmpty())
            continue;
        QString tabella;
        for (const auto& [key, v] : d.globale)
            if (key == QLatin1String("FileDBF"))
                tabella = v;
        for (int id : d.idres)
            if (!idRegistro(id))
                o << "    {" << id << ", " << cString(d.sigla) << ", " << cString(d.versione) << ", "
                  << cString(d.fileMsk()) << ", " << cString(d.mappa) << ", " << cString(tabella) << "},\n";
    }
    o << "};\n\n"
         "// The layout version of a section; a section without one stops the build.\n"
         "consteval const char* Versione(int idres)\n"
         "{\n"
         "    for (const Sezione& s : sezioni)\n"
         "        if (s.idres == idres)\n"
         "            return s.versione.data();\n"
         "    throw \"resource id without a layout version\";\n"
         "}\n\n";
    o << "// A description of a resource id; a missing one stops the build.\n"
         "consteval const Risorsa& RisorsaDi(int idres)\n"
         "{\n"
         "    for (const Risorsa& r : risorse)\n"
         "        if (r.idres == idres)\n"
         "            return r;\n"
         "    throw \"resource id without a shipped description\";\n"
         "}\n\n"
         "// The 1-based position of a column; a missing column stops the build.\n"
         "consteval int Posizione(int idres, std::string_view nome)\n"
         "{\n"
         "    const Risorsa& r = RisorsaDi(idres);\n"
         "    for (int i = 0; i < r.numero; ++i)\n"
         "        if (r.colonne[i].nome == nome)\n"
         "            return i + 1;\n"
         "    throw \"column not defined by its resource description\";\n"
         "}\n\n"
         "consteval const char* Col(int idres, std::string_view nome)\n"
         "{\n"
         "    const Risorsa& r = RisorsaDi(idres);\n"
         "    return r.colonne[Posizione(idres, nome) - 1].nome.data();\n"
         "}\n\n"
         "consteval int Mask(int idres, int mask)\n"
         "{\n"
         "    const Risorsa& r = RisorsaDi(idres);\n"
         "    for (int i = 0; i < r.numero; ++i)\n"
         "        if (r.colonne[i].mask == mask)\n"
         "            return mask;\n"
         "    throw \"mask id not defined by its resource description\";\n"
         "}\n\n"
         "// The column that carries a mask id.\n"
         "consteval const char* ColDiMask(int idres, int mask)\n"
         "{\n"
         "    const Risorsa& r = RisorsaDi(idres);\n"
         "    for (int i = 0; i < r.numero; ++i)\n"
         "        if (r.colonne[i].mask == mask)\n"
         "            return r.colonne[i].nome.data();\n"
         "    throw \"mask id not defined by its resource description\";\n"
         "}\n\n"
         "} // namespace qrv::def\n\n"
         "// QRV_COL(3, \"traspare\") is the column name, QRV_MASK(3, 961) the mask id,\n"
         "// QRV_POS(3, \"key1\") the column's position; each is a compile-time check.\n"
         "#define QRV_COL(idres, nome) (qrv::def::Col((idres), (nome)))\n"
         "#define QRV_MASK(idres, mask) (qrv::def::Mask((idres), (mask)))\n"
         "#define QRV_POS(idres, nome) (qrv::def::Posizione((idres), (nome)))\n"
         "// QRV_VERSIONE(6) is the layout version of section 6.\n"
         "#define QRV_VERSIONE(idres) (qrv::def::Versione((idres)))\n";
    return h;
}

// The stamp of a generated file: its source's, or the generator's own when that
// is newer, so that a change of the generator reaches the program (its files
// are handed over when newer) and the build steps that read the file.
QDateTime stampa(const QString& sorgente)
{
    const QDateTime s = QFileInfo(sorgente).lastModified();
    const QDateTime g = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
    return g > s ? g : s;
}

bool scriviSeDiverso(const QString& path, const QByteArray& dati)
{
    QFile f(path);
    if (f.open(QIODevice::ReadOnly) && f.readAll() == dati)
        return true;
    f.close();
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(dati);
    return true;
}


// The section tree: one INI section per group, NameN/DescrN/ValueN/IdResN.
QString testoAlbero(const QString& path, const QMap<QString, int>& perId)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        errore(path, 0, QStringLiteral("impossibile leggere l'albero dei quadri"));
        return {};
    }
    QStringList r;
    int n = 0;
    QSet<int> valori;
    static const QRegularExpression spazi(QStringLiteral("\\s+"));
    const QStringList righe = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (int i = 0; i < righe.size(); ++i) {
        QString l = righe.at(i);
        const int nota = l.indexOf(QLatin1String(" #"));
        if (nota >= 0)
            l.truncate(nota);
        l = l.trimmed();
        if (l.isEmpty() || l.startsWith(QLatin1Char('#')))
            continue;
        if (l.startsWith(QLatin1String("gruppo "))) {
            if (!r.isEmpty())
                r << QString();
            r << QLatin1Char('[') + l.mid(7).trimmed() + QLatin1Char(']');
            n = 0;
            continue;
        }
        const QString testa = l.section(QLatin1Char('|'), 0, 0).trimmed();
        const QString descr = l.section(QLatin1Char('|'), 1).trimmed();
        const QStringList t = testa.split(spazi, Qt::SkipEmptyParts);
        bool ok1 = false, ok2 = false;
        const int valore = t.value(0).toInt(&ok1);
        const int idres = t.value(1).toInt(&ok2);
        if (t.size() != 3 || !ok1 || !ok2 || r.isEmpty()) {
            errore(path, i + 1, QStringLiteral("atteso: <valore> <idres> <nome> | <descrizione>, dopo un gruppo"));
            continue;
        }
        if (idres > 0 && !perId.contains(QString::number(idres)))
            errore(path, i + 1, QStringLiteral("idres %1 senza manifesto").arg(idres));
        if (valore > 0 && valori.contains(valore))
            errore(path, i + 1, QStringLiteral("valore %1 già usato").arg(valore));
        valori.insert(valore);
        if (++n > 50)
            errore(path, i + 1, QStringLiteral("oltre 50 quadri nel gruppo"));
        r << QStringLiteral("Name%1=%2").arg(n).arg(t.at(2)) << QStringLiteral("Descr%1=%2").arg(n).arg(descr)
          << QStringLiteral("Value%1=%2").arg(n).arg(valore) << QStringLiteral("IdRes%1=%2").arg(n).arg(idres);
    }
    return r.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString albero;
    QStringList sorgenti;
    for (int i = 4; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--albero") && i + 1 < args.size())
            albero = args.at(++i);
        else if (args.at(i) == QLatin1String("--codice"))
            while (i + 1 < args.size() && !args.at(i + 1).startsWith(QLatin1String("--")))
                sorgenti << args.at(++i);
        else
            sorgenti << QStringLiteral("?");
    }
    if (args.size() < 4 || sorgenti.contains(QStringLiteral("?"))) {
        std::fprintf(stderr, "uso: qrv_defgen <cartella manifesti> <cartella file> <cartella di uscita> "
                             "[--albero <elenco>] [--codice <cartella>...]\n");
        return 2;
    }
    const QDir manifesti(args.at(1)), files(args.at(2)), uscita(args.at(3));
    QDir().mkpath(uscita.path());

    QList<Descrizione> tutte;
    QMap<QString, int> perId;
    for (const QString& m : manifesti.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        Descrizione d = leggiManifest(manifesti.filePath(m));
        controlla(d);
        risolviMappa(d);
        controllaLayout(d);
        for (int id : d.idres) {
            if (perId.contains(QString::number(id)))
                errore(d.manifest, 0, QStringLiteral("idres %1 già descritto da un altro manifesto").arg(id));
            perId.insert(QString::number(id), tutte.size());
        }
        tutte << d;
    }

    // The index files name descriptions that must be shipped.
    QSet<QString> spediti;
    for (const Descrizione& d : tutte)
        spediti.insert(d.file.toLower());
    for (const QString& f : files.entryList(QDir::Files))
        spediti.insert(f.toLower());
    for (const QString& f : files.entryList(QDir::Files)) {
        if (!f.endsWith(QLatin1String(".inf"), Qt::CaseInsensitive))
            continue;
        QFile in(files.filePath(f));
        in.open(QIODevice::ReadOnly);
        QString sezione;
        const QStringList righe = QString::fromLatin1(in.readAll()).split(QLatin1Char('\n'));
        for (QString r : righe) {
            r = r.trimmed();
            if (r.startsWith(QLatin1Char('[')) && r.endsWith(QLatin1Char(']')))
                sezione = r.mid(1, r.size() - 2);
            else if (r.startsWith(QLatin1String("FileRes="), Qt::CaseInsensitive)) {
                const QString nome = r.mid(8).trimmed().toLower();
                if (!spediti.contains(nome))
                    errore(files.filePath(f), 0, QStringLiteral("[%1] nomina un file non spedito: %2").arg(sezione, nome));
                const int i = perId.value(sezione, -1);
                if (i < 0 || tutte.at(i).file.toLower() != nome)
                    errore(files.filePath(f), 0,
                           QStringLiteral("[%1]: il manifesto di %2 deve dichiarare idres %1").arg(sezione, nome));
            }
        }
    }

    // Every section of the return is in the definition index.
    {
        QSet<QString> indicizzati;
        for (const QString& f : files.entryList(QDir::Files)) {
            if (!f.endsWith(QLatin1String(".inf"), Qt::CaseInsensitive))
                continue;
            QFile in(files.filePath(f));
            in.open(QIODevice::ReadOnly);
            for (QString r : QString::fromLatin1(in.readAll()).split(QLatin1Char('\n'))) {
                r = r.trimmed();
                if (r.startsWith(QLatin1Char('[')) && r.endsWith(QLatin1Char(']')))
                    indicizzati.insert(r.mid(1, r.size() - 2));
            }
        }
        for (const Descrizione& d : tutte)
            if (!d.versione.isEmpty())
                for (int id : d.idres)
                    if (!idRegistro(id) && !indicizzati.contains(QString::number(id)))
                        errore(d.manifest, 0, QStringLiteral("il quadro %1 manca dall'indice delle definizioni").arg(id));
    }
    if (!sorgenti.isEmpty())
        controllaCodice(sorgenti, tutte);
    QString testoAlb;
    if (!albero.isEmpty())
        testoAlb = testoAlbero(albero, perId);

    bool ok = errori.isEmpty();
    for (const Descrizione& d : tutte) {
        const QByteArray dati = cp1252(testoRes(d), d.manifest, &ok);
        const QString dest = uscita.filePath(d.file);
        if (!scriviSeDiverso(dest, dati))
            errori << QStringLiteral("impossibile scrivere ") + dest;
        // The file carries the stamp of its manifest, as an installer copies it.
        QFile out(dest);
        if (out.open(QIODevice::ReadWrite))
            out.setFileTime(stampa(d.manifest), QFileDevice::FileModificationTime);
        out.close();
        // The layout text and the field map come from the same manifest.
        QList<QPair<QString, QString>> altri;
        if (!d.versione.isEmpty())
            altri << qMakePair(d.fileMsk(), testoMsk(d));
        if (!d.mappa.isEmpty())
            altri << qMakePair(d.mappa + QStringLiteral(".DEF"), testoDef(d));
        for (const auto& [nome, testo] : altri) {
            const QString dest2 = uscita.filePath(nome);
            if (!scriviSeDiverso(dest2, cp1252(testo, d.manifest, &ok)))
                errori << QStringLiteral("impossibile scrivere ") + dest2;
            QFile o2(dest2);
            if (o2.open(QIODevice::ReadWrite))
                o2.setFileTime(stampa(d.manifest), QFileDevice::FileModificationTime);
        }
    }
    if (!albero.isEmpty()) {
        QString nome = QFileInfo(albero).fileName();
        nome.chop(4);
        const QString dest = uscita.filePath(nome);
        if (!scriviSeDiverso(dest, cp1252(testoAlb, albero, &ok)))
            errori << QStringLiteral("impossibile scrivere ") + dest;
        QFile o2(dest);
        if (o2.open(QIODevice::ReadWrite))
            o2.setFileTime(stampa(albero), QFileDevice::FileModificationTime);
    }
    for (const QString& f : files.entryList(QDir::Files)) {
        QFile in(files.filePath(f));
        in.open(QIODevice::ReadOnly);
        const QString dest = uscita.filePath(f);
        if (!scriviSeDiverso(dest, in.readAll()))
            errori << QStringLiteral("impossibile scrivere ") + dest;
        QFile out(dest);
        if (out.open(QIODevice::ReadWrite))
            out.setFileTime(QFileInfo(in).lastModified(), QFileDevice::FileModificationTime);
    }
    if (!scriviSeDiverso(uscita.filePath(QStringLiteral("qrv_definizioni.h")), intestazione(tutte).toUtf8()))
        errori << QStringLiteral("impossibile scrivere qrv_definizioni.h");

    for (const QString& e : errori)
        std::fprintf(stderr, "qrv_defgen: %s\n", e.toLocal8Bit().constData());
    return errori.isEmpty() ? 0 : 1;
}
