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
//   <column> <type> <len> <input> <mask> [caption [| description [| Key=Value;...]]]
// where <type> is A N S $ D M E, <len> a number or "-" (types other than A
// and M take their length from the type), <input> a TipoInput or "-", <mask>
// the IdMask (0: not on the mask).

#include <QCoreApplication>
#include <QDir>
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
};

struct Descrizione {
    QString file;       // output name
    QString manifest;   // source path
    QList<int> idres;
    QList<QPair<QString, QString>> globale;
    QList<Colonna> colonne;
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

QString testoRes(const Descrizione& d)
{
    QStringList r;
    r << QStringLiteral("[globale]");
    for (const auto& [k, v] : d.globale)
        r << k + QLatin1Char('=') + v;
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
         "#define QRV_POS(idres, nome) (qrv::def::Posizione((idres), (nome)))\n";
    return h;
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "uso: qrv_defgen <cartella manifesti> <cartella file> <cartella di uscita>\n");
        return 2;
    }
    const QDir manifesti(args.at(1)), files(args.at(2)), uscita(args.at(3));
    QDir().mkpath(uscita.path());

    QList<Descrizione> tutte;
    QMap<QString, int> perId;
    for (const QString& m : manifesti.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        Descrizione d = leggiManifest(manifesti.filePath(m));
        controlla(d);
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

    bool ok = errori.isEmpty();
    for (const Descrizione& d : tutte) {
        const QByteArray dati = cp1252(testoRes(d), d.manifest, &ok);
        const QString dest = uscita.filePath(d.file);
        if (!scriviSeDiverso(dest, dati))
            errori << QStringLiteral("impossibile scrivere ") + dest;
        // The file carries the stamp of its manifest, as an installer copies it.
        QFile out(dest);
        if (out.open(QIODevice::ReadWrite))
            out.setFileTime(QFileInfo(d.manifest).lastModified(), QFileDevice::FileModificationTime);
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
