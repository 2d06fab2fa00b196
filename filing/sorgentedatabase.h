#pragma once
// The filing writers' data from the program's database: section rows through
// the data API, table names from the loaded resource descriptions, field maps
// from the definition files.

#include "filing/sorgentedati.h"

#include "database/dbconnection.h"
#include "database/letturaanticipata.h"

#include <QHash>

#include <algorithm>
#include <memory>
#include <vector>

class TSorgenteDatabase : public TSorgenteDati {
public:
    // Keys read together by one statement per table, when announced.
    static constexpr int CHIAVI_PER_LOTTO = 256;

    // With LetturaAnticipata, a run of more than one block reads each
    // table's next block on a session of its own while the writer works on
    // the current one (see TLetturaAnticipata); the rows are the same.
    explicit TSorgenteDatabase(int ChiaviPerLotto = CHIAVI_PER_LOTTO, bool LetturaAnticipata = true)
        : FChiaviPerLotto(std::max(1, ChiaviPerLotto)), FAnticipa(LetturaAnticipata)
    {
    }

    QString NomeTabellaRes(int IdRes) override;
    // Columns come in the order of the table's resource description, so that
    // a column number means the same column whatever order the table has in
    // the database; columns the description does not name follow.
    bool LeggiRighe(const QString& Tabella, const QString& Key1, int Key2, TTabellaDati& Dati) override;
    // The announced keys are read in blocks of ChiaviPerLotto, in the
    // order given: a block's rows of a table are read on the first read of
    // one of its keys in that table and kept until the next block's.
    void PrevediChiavi(const QStringList& Chiavi, const QVector<int>& Ordine = {}) override;
    bool EsisteTabella(const QString& Tabella) override;
    bool LeggiFileDefinizione(const QString& Nome, QString& Testo) override;
    QString Errore() const override { return FErrore; }
    // Statements run by LeggiRighe: the reads of one key and the reads of a block.
    int LettureSingole() const { return FLettureSingole; }
    int LettureLotto() const { return FLettureLotto; }
    // Blocks of those that were read ahead on the second session.
    int LettureAnticipate() const { return FLettureAnticipate; }

private:
    // Where the columns of a result go.
    struct Mappatura {
        QStringList Campi;         // the columns of the last result, as the engine named them
        std::vector<int> Posto;    // where each of them goes in Risultato (-1: left out)
        bool Identita = false;     // each goes where it is: the rows are taken as they come
        QStringList Risultato;     // the columns given to the writers
    };
    // The block of announced keys last read from a table. Its rows stay
    // packed as the statement gave them; a key's rows are made when they
    // are read, on the writer's thread, which uses them and lets them go.
    struct Lotto {
        int Numero = -1;       // -1: none read yet
        bool Letto = false;    // false: its statement failed, its keys are read one by one
        qrv::PackedText Testo;
        Mappatura Mappa;       // how its rows' columns are placed
        int Key2 = -1;         // key2's column in Testo (-1: none)
        // The rows of the block's i-th key, in order: Righe[Inizio[i]] up
        // to Righe[Inizio[i + 1]]. A reader finds its key's place in the
        // block from the run's order, without a lookup by text.
        std::vector<int> Inizio;
        std::vector<int> Righe;
        // Keys of the block that differ from another of its keys only in
        // case: the table may or may not tell them apart, so they are read
        // one by one.
        std::vector<bool> Ambigua;
    };
    struct Struttura {
        QStringList Colonne;  // description order; empty: as the table gives them
        bool ConKey2 = false;
        Mappatura Mappa;
        // No rows, Risultato's columns and their positions by name: every
        // read starts from a copy, so that the writers' lookups by name do
        // not index the columns again for each read.
        TTabellaDati Modello;
        Lotto Blocco;
        // The next block, asked of the second session: its number and its select's.
        int BloccoAnticipato = -1;
        int LetturaAnticipata = -1;
        // The select of a block, for the number of keys it was made for.
        QString SqlLotto;
        int ChiaviSqlLotto = -1;
    };
    Struttura& struttura(const QString& Tabella);
    // Works out where the result's columns go, when they differ from the last result's.
    static void mappaColonne(Struttura& st, const std::vector<qrv::ColumnInfo>& Colonne);
    static QStringList riga(const Mappatura& m, QStringList&& r);
    static QStringList riga(const Mappatura& m, const qrv::PackedText& t, size_t r);
    // A block's rows of a table by key: the block's keys (as announced) and
    // the rows of its statement, whose columns Mappa places. False when a
    // row cannot be told whose it is.
    static bool riempiLotto(Lotto& Blocco, const Mappatura& Mappa, const QStringList& Chiavi, qrv::PackedText&& Rs);
    QStringList chiaviDelLotto(int Numero) const;
    // Fills Dati from the block of Key1 when Key1 was announced and its block
    // can be read; false sends the read to the statement of one key.
    bool leggiDaLotto(Struttura& st, const QString& Tabella, const QString& Key1, int Key2, TTabellaDati& Dati);
    bool leggiLotto(Struttura& st, const QString& Tabella, int Numero);
    QVariantList chiaviLotto(int Numero) const;
    // Asks the second session for a table's block after Numero, if there is one.
    void anticipa(Struttura& st, const QString& Sql, int Numero);
    int chiaviPerLotto() const;

    int FChiaviPerLotto;
    QHash<QString, Struttura> FStrutture;
    QHash<QString, bool> FEsistenti;  // tables asked about, by lower-case name
    // Table names by resource id: asked for every section of every return,
    // while the loaded descriptions do not change during a run.
    QHash<int, QString> FNomiTabelle;
    // The announced keys as the caller gave them, and the places among them
    // of the keys read, in reading order (a key announced twice, or one
    // that cannot be read in a block, is left out). Both are shared with
    // the caller's lists when nothing is left out.
    QStringList FPreviste;
    QVector<int> FLettura;
    // Reading positions in the order of their keys: a run of many returns
    // keeps 4 bytes a key for finding a key's block, not a hash.
    std::vector<int> FOrdinate;
    const QString& letta(qsizetype r) const;   // the key read at position r
    int posizione(const QString& Key1) const;  // its reading position; -1: not announced
    // A return reads its key once per table: the last key's position is
    // kept for the next read.
    mutable QString FUltimaChiave;
    mutable int FUltimaPosizione = -1;
    QString FErrore;
    int FLettureSingole = 0;
    int FLettureLotto = 0;
    int FLettureAnticipate = 0;
    bool FAnticipa;
    std::unique_ptr<TLetturaAnticipata> FAnticipata;  // while a run of several blocks reads
};
