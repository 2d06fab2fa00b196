#pragma once
// Shared by the sources of the definition generator: a manifest as read, the
// faults found, and the steps main() runs (reading and checking a manifest:
// defgen_manifest.cpp; the texts it writes: defgen_testi.cpp; the checks of
// the code that reads the columns: defgen_codice.cpp; the check against the
// Agency's box list: defgen_modello.cpp).

#include <QByteArray>
#include <QChar>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

namespace defgen {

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
    QString codiceScritto;    // "- CODE": filed under CODE by a writer of its own, not through the map
    QStringList parametri;
    int rigo = -1;            // index of its model line, -1: none
    int pagina = 0;           // index of its page
    QString fonte;            // where the box comes from (see "fonte"); empty: its line's
    QString riferimento;      // the source's address or name
};

struct Rigo {
    QString etichetta;
    QString caption;
    int pagina = 0;  // index into Descrizione::pagine
    QString fonte;        // 2025, 2026, regole, dedotto; empty: not said
    QString riferimento;  // the source's address or name
};

struct Descrizione {
    QString file;       // output name
    QString manifest;   // source path
    QList<int> idres;
    QMap<QString, QList<int>> altriIndici;  // lower-case index file -> its ids there
    QList<QPair<QString, QString>> globale;
    QList<Colonna> colonne;
    QString sigla;
    QString versione;
    QString mappa;
    QMap<QString, QString> rinomine;  // a column of this description -> its name in the next edition
    QString riporto;  // its carry-over map from last year's table (".TRC"); empty: not carried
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

// The faults found so far, one line each.
extern QStringList errori;

void errore(const QString& dove, int riga, const QString& msg);
// The kinds of source a "fonte" line may name.
const QStringList& TipiFonte();
QByteArray cp1252(const QString& s, const QString& dove, bool* ok);
Descrizione leggiManifest(const QString& path);
void controlla(const Descrizione& d);
bool placeabile(const Colonna& c);
void risolviMappa(Descrizione& d);
bool idRegistro(int id);
void controllaLayout(const Descrizione& d);

QString testoMsk(const Descrizione& d);
QString testoDef(const Descrizione& d);
QString testoRes(const Descrizione& d);
QString intestazione(const QList<Descrizione>& tutte);
QDateTime stampa(const QString& sorgente);
bool scriviSeDiverso(const QString& path, const QByteArray& dati);
QString testoAlbero(const QString& path, const QMap<QString, int>& perId);

void controllaCodice(const QStringList& cartelle, const QList<Descrizione>& tutte);
// The list of gaps ("<manifest> <column> <why>"): manifest file name -> column
// (lower case) -> line of the list; a line that does not parse is an error.
QMap<QString, QMap<QString, int>> leggiLacune(const QString& lacune);
// Every field a layout shows has a caption in words, or a line of the list of
// gaps says why it has none.
void controllaDidascalie(const QList<Descrizione>& tutte, const QString& lacune);

// The carry-over map of a description from last year's description of the
// same id: one line "old>new" per column of this year's table that last
// year's also has, by name or by last year's "rinomina" (positions from 1 in
// column order, "n>" when the position is the same). A column new this year
// gets no line.
QString testoRiporto(const Descrizione& nuova, const Descrizione& vecchia);

// A box of the Agency's model: its code, section letters, line ("RF4"),
// character cells (0: free) and format.
struct Casella {
    QString codice;
    QString sezione;
    QString rigo;
    int celle = 0;
    QString formato;
};

struct Modello {
    QMap<QString, Casella> caselle;  // by code
    QStringList solo2026;            // codes (or "PREFIX*") the next edition added for its own year
};

// The box list (a tab-separated file with the columns code, section, line,
// cells, format) and the "solo-2026.txt" beside it.
Modello leggiModello(const QString& path);
// Every filed code of a mapped section is a box of the model with a format
// its column can fill, or its column or line names a 2025 source.
void controllaModello(const Descrizione& d, const Modello& m);
// Per section: its lines by kind of source, the lines not confirmed for 2025
// and the model's lines it files nothing from.
QString testoProvenienze(const QList<Descrizione>& tutte, const Modello& m);
// Every box of the model (the next edition's own aside) of a section the
// program files has a field that files it, and every field on a layout has a
// caption in words; each box or field that does not is named, with why. A
// field the list of gaps names (read when given) is left to that list.
void controllaCopertura(const QList<Descrizione>& tutte, const Modello& m, const QString& lacune = QString());

} // namespace defgen
