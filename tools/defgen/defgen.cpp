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
//   indice <file>.INF <id>...       its ids in another definition index (a
//                                   shared archive's), apart from the above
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
//   fonte  <kind> [<reference>]     where the line (right after "rigo") or the
//                                   box (right after its column) comes from:
//                                   2025 <address> (a source of this year's
//                                   model), 2026 (the next edition's box list),
//                                   regole (the program's own rules), dedotto
//                                   (inferred); a box without one takes its line's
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
// "--modello <boxes.tsv>" checks every filed code of a mapped section against
// the Agency's box list (a tab-separated file with the columns code, section,
// line, cells and format): the code is a box of the list, and the column can
// fill a box of its format (an NP amount takes no sign and needs a column with
// room for the largest amount, an N1..N8 code does not come from an amount, a
// CB box from a tick, AN text fits the box's cells, ...), else the column or
// its line names "fonte 2025 <reference>". A box the next edition added for its
// own year ("solo-2026.txt" beside the list: codes, or "PREFIX*") is refused
// in any case. "--salta <manifest>..." leaves manifests out of that check.
// "--copertura" (with --modello) also asks every box of a filed section to
// have a field that files it and every field on a layout a caption in words
// (save the fields the list of "--didascalie" names).
// "--provenienze <file>" writes, per section, how many lines come from each
// kind of source, the lines not confirmed for 2025 and (with --modello) the
// model's lines the section files nothing from.
//
// "--didascalie <list>" checks that every field a layout shows is captioned
// in words, not by its mask id, its place in record B or a bare number; the
// list names, with the reason, the fields no source gives words for.
//
// "--precedente <folder>" names the manifests of last year's edition: every
// description whose manifest says "riporto <name>.TRC" gets its carry-over
// map of that name from last year's description of the same id (columns
// matched by name; last year's manifest may say "rinomina <column> <new
// name>" for a column the new edition renamed). A carried description
// without last year's is refused.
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
#include "tools/defgen/defgen.h"

using namespace defgen;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString albero, modello, provenienze, precedente, lacune;
    QStringList sorgenti, salta;
    bool copertura = false;
    for (int i = 4; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--copertura"))
            copertura = true;
        else if (args.at(i) == QLatin1String("--albero") && i + 1 < args.size())
            albero = args.at(++i);
        else if (args.at(i) == QLatin1String("--modello") && i + 1 < args.size())
            modello = args.at(++i);
        else if (args.at(i) == QLatin1String("--provenienze") && i + 1 < args.size())
            provenienze = args.at(++i);
        else if (args.at(i) == QLatin1String("--precedente") && i + 1 < args.size())
            precedente = args.at(++i);
        else if (args.at(i) == QLatin1String("--didascalie") && i + 1 < args.size())
            lacune = args.at(++i);
        else if (args.at(i) == QLatin1String("--salta"))
            while (i + 1 < args.size() && !args.at(i + 1).startsWith(QLatin1String("--")))
                salta << args.at(++i);
        else if (args.at(i) == QLatin1String("--codice"))
            while (i + 1 < args.size() && !args.at(i + 1).startsWith(QLatin1String("--")))
                sorgenti << args.at(++i);
        else
            sorgenti << QStringLiteral("?");
    }
    if (args.size() < 4 || sorgenti.contains(QStringLiteral("?"))) {
        std::fprintf(stderr, "uso: qrv_defgen <cartella manifesti> <cartella file> <cartella di uscita> "
                             "[--albero <elenco>] [--codice <cartella>...] [--modello <caselle.tsv> "
                             "[--salta <manifesto>...] [--copertura]] [--provenienze <file>] [--precedente <cartella>] "
                             "[--didascalie <elenco delle mancanti>]\n");
        return 2;
    }
    const QDir manifesti(args.at(1)), files(args.at(2)), uscita(args.at(3));
    QDir().mkpath(uscita.path());

    Modello caselle;
    if (!modello.isEmpty())
        caselle = leggiModello(modello);
    QList<Descrizione> tutte;
    QMap<QString, int> perId;
    for (const QString& m : manifesti.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        Descrizione d = leggiManifest(manifesti.filePath(m));
        controlla(d);
        risolviMappa(d);
        controllaLayout(d);
        // An unreadable list has been named once; its codes are not all refused.
        if (!caselle.caselle.isEmpty() && !salta.contains(m))
            controllaModello(d, caselle);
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
                bool dichiarato = i >= 0 && tutte.at(i).file.toLower() == nome;
                for (const Descrizione& d : tutte)
                    dichiarato = dichiarato || (d.file.toLower() == nome
                                                && d.altriIndici.value(f.toLower()).contains(sezione.toInt()));
                if (!dichiarato)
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
        // A description that also serves a built-in id (an alias of the same
        // table) shows its layout through the id an index names.
        for (const Descrizione& d : tutte) {
            if (d.versione.isEmpty())
                continue;
            bool indicizzato = false;
            for (int id : d.idres)
                indicizzato = indicizzato || indicizzati.contains(QString::number(id));
            for (int id : d.idres)
                if (!idRegistro(id) && !indicizzato)
                    errore(d.manifest, 0, QStringLiteral("il quadro %1 manca dall'indice delle definizioni").arg(id));
        }
    }
    // Last year's descriptions, by id, for the carry-over maps.
    QMap<int, Descrizione> vecchie;
    if (!precedente.isEmpty()) {
        const QDir dir(precedente);
        for (const QString& m : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
            Descrizione v = leggiManifest(dir.filePath(m));
            controlla(v);
            for (auto it = v.rinomine.cbegin(); it != v.rinomine.cend(); ++it) {
                bool c = false;
                for (const Colonna& col : v.colonne)
                    c = c || col.nome.compare(it.key(), Qt::CaseInsensitive) == 0;
                if (!c)
                    errore(v.manifest, 0, QStringLiteral("rinomina: colonna non descritta: ") + it.key());
            }
            for (int id : v.idres)
                vecchie.insert(id, v);
        }
    }
    struct MappaRiporto {
        QString nome, testo;
        QDateTime stampa;  // the later of the two manifests' stamps
    };
    QList<MappaRiporto> mappeRiporto;
    // Without last year's edition (a check of the manifests alone) no map is made.
    for (const Descrizione& d : tutte) {
        if (d.riporto.isEmpty() || precedente.isEmpty())
            continue;
        const int id = d.idres.isEmpty() ? -1 : d.idres.first();
        if (!vecchie.contains(id))
            errore(d.manifest, 0,
                   QStringLiteral("riporto %1: manca il manifesto dell'anno precedente per idres %2").arg(d.riporto).arg(id));
        else
            mappeRiporto << MappaRiporto{d.riporto, testoRiporto(d, vecchie.value(id)),
                                         std::max(stampa(d.manifest), stampa(vecchie.value(id).manifest))};
    }
    if (copertura && !caselle.caselle.isEmpty()) {
        QList<Descrizione> controllate;
        for (const Descrizione& d : tutte)
            if (!salta.contains(QFileInfo(d.manifest).fileName()))
                controllate << d;
        controllaCopertura(controllate, caselle, lacune);
    }
    if (!sorgenti.isEmpty())
        controllaCodice(sorgenti, tutte);
    if (!lacune.isEmpty())
        controllaDidascalie(tutte, lacune);
    if (!provenienze.isEmpty()) {
        QFile out(provenienze);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            errori << QStringLiteral("impossibile scrivere ") + provenienze;
        else
            out.write(testoProvenienze(tutte, caselle).toUtf8());
    }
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
    for (const MappaRiporto& m : mappeRiporto) {
        const QString dest = uscita.filePath(m.nome);
        if (!scriviSeDiverso(dest, cp1252(m.testo, m.nome, &ok)))
            errori << QStringLiteral("impossibile scrivere ") + dest;
        QFile o2(dest);
        if (o2.open(QIODevice::ReadWrite))
            o2.setFileTime(m.stampa, QFileDevice::FileModificationTime);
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
