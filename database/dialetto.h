#pragma once
// What differs between the engines, one record per engine: each connection
// class fills its own, and the rest of the data layer asks it instead of
// comparing engines. A new engine is a new record, not a new branch in every
// routine.

#include <QHash>
#include <QString>

#include "database/sqltranslate.h"

namespace qrv {

// The name of the check that refuses what is not a date (where the engine
// has no date type), and the message the user reads when it refuses.
inline constexpr char kVincoloData[] = "Data non valida";

// The versions the program needs of an engine's client library and server,
// with the names and the advice its messages give.
struct TRequisitiVersioni {
    QString Client;            // the client library as the messages name it
    QString Server;            // the server as the messages name it
    int ClientMaggiore = 0;
    int ClientMinore = -1;     // with the same major; -1: any
    int ServerMaggiore = 0;
    int ServerMinore = -1;     // with the same major; -1: any
    QString InstallaClient;
    QString InstallaServer;
};

struct TDialetto {
    QString Nome;         // as shown to the user and in the server's report ("SQLite")
    QString RowId;        // the column that names a row, for editing ("rowid", "ctid")
    QString CastRowId;    // what a row id given as a parameter is cast with
    bool SegnapostoNumerati = false;  // "$1", "$2"... instead of "?"
    bool NomiMinuscoli = false;       // identifiers are folded to lower case

    // The embedded engine keeps each database in a file of the data folder:
    // the "server" is that folder, a database is created, dropped and
    // measured as a file, its sessions and its locks live in side files,
    // and its backup is a copy of the file. A server engine answers all of
    // that through its own statements.
    bool DatabaseSuFile = false;
    QString DatabaseDiServizio;  // the database a server connection opens before choosing one
    TRequisitiVersioni Versioni;  // checked at every start

    // Types and clauses of table definitions ("%1" the quoted column,
    // "%2" the numeric type or the text's length).
    QString ColonnaNumero;
    QString ColonnaTesto;
    QString ColonnaMemo;
    QString TipoBinario;             // a column holding a file
    // Every column's type but a date's is a domain of the program's, which
    // carries the column's default (the Colonna texts are then not used).
    bool Domini = false;
    // The engine has no date type: a table's date columns are checked by a
    // check named kVincoloData and rewritten as yyyy-mm-dd by triggers.
    bool TriggerDate = false;
    bool VincoliRicostruendo = false;  // defaults change only by rebuilding the table
    QString Reindex;                 // the statement's head before an index name
    // The statement's head that samples a table anew after a large load, for
    // an engine whose plans go by samples taken in the background (empty:
    // none is needed).
    QString Statistiche;
    // Set in the transaction of Statistiche when a small sample is enough (a
    // column read by its values through an index): sampling fewer rows
    // (empty: the engine's own sample).
    QString StatisticheCampioneRidotto;
    // Added to a statement that makes a temporary table outside a
    // transaction: a change that dies with the session need not wait for
    // the disk at its commit (empty: the engine does not wait for it).
    QString SenzaAttesaDisco;
    // The session's commits stop waiting for the disk while a start prepares
    // the database it has just created, and wait again when it is done
    // (empty: the engine's commits do not wait for it already).
    QString SessioneSenzaAttesaDisco;
    QString SessioneConAttesaDisco;

    // Translation of the program's statements.
    QString Adesso;                  // the server's time in a statement
    // The database's clock in a statement, in milliseconds since 1970 (UTC),
    // as a whole number: what every workstation judges a shared wait by. It
    // goes into the program's statements before their translation, so it
    // holds no quoted text.
    QString AdessoMs;
    QString ParteData;               // "%1": the part's name in ParteNomi; the date follows, then ")"
    QHash<QString, QString> ParteNomi;  // year, month, day as ParteData names them
    QString Posizione;               // "%1" the text, "%2" what is looked for
    QString DataComeTesto;           // "%1" a date column: its value as the program shows it (dd/mm/yyyy)

    // The server's catalogue is read once per start and answered from
    // memory: there each question would be a round trip, while the
    // embedded engine answers its own statements in-process.
    bool CatalogoInMemoria = false;
    // Statements of the catalogue ("?1" or "$1": the table's name as
    // NomeNelCatalogo gives it).
    QString SqlEsisteTabella;        // without CatalogoInMemoria
    QString SqlIndici;               // the names of the table's indexes, quoted
    QString SqlNumeroDefault;
    QString SqlElencoTabelle;        // the tables of the current database
    QString OrdineElencoTabelle;     // its "order by" clause
    QString SqlColonneDefault;       // the names of the columns with a default (server engines)
    QString SqlPredefiniti;          // each column's name and default as the catalogue writes it
                                     // (null: none; a server's column of a domain: the domain's)
    QString SqlSchema;               // without CatalogoInMemoria: every definition of the schema
                                     // (table, kind, name, text), for a structure's fingerprint
    bool CatalogoNomiQuotati = false;  // the catalogue's functions read a quoted name
    QString SqlOraServer;            // empty: the workstation's clock stands for the server's
    QString SqlVersione;             // empty: the library's own version
    QString SqlElencoDatabase;       // the server's databases (not with DatabaseSuFile)
    QString SqlEstensioneCollazione; // empty: text compares without case by itself
    QString SqlLinguaDatabase;       // "%1" the database: dates typed day/month/year read as such
    // The other sessions of the current database whose transaction, open
    // for longer than $1 milliseconds, holds locks there: application,
    // client address, user, process, start of the transaction (dd/mm/yyyy
    // hh:mm:ss). Empty: the engine cannot tell who holds a lock.
    QString SqlDetentoriBlocchi;
    // Appended to a select of one table inside a transaction: the rows read
    // stay locked against other writers until it ends (" for update").
    // Empty: the engine has no such clause.
    QString BloccoRigheLette;

    // The placeholder of the n-th parameter (1-based).
    QString Segnaposto(int n) const
    {
        QString testo;
        AggiungiSegnaposto(testo, n);
        return testo;
    }
    // Appends Segnaposto(n) to `testo` ("?" without a text of its own).
    void AggiungiSegnaposto(QString& testo, int n) const
    {
        if (SegnapostoNumerati)
            testo += QLatin1Char('$') + QString::number(n);
        else
            testo += QLatin1Char('?');
    }
    // A table's name as the catalogue statements take it.
    QString NomeNelCatalogo(const QString& nome) const { return CatalogoNomiQuotati ? Quota(nome) : nome; }
    // A table or column name, quoted.
    QString Quota(const QString& nome) const
    {
        QString testo;
        testo.reserve(nome.size() + 2);
        AggiungiQuotato(testo, nome);
        return testo;
    }
    // Appends Quota(nome) to `testo`: a statement made of many names is
    // written in one string. A name of plain ASCII without quotes is written
    // in place, the text grown once, each character lower-cased where the
    // engine keeps names so; any other name is lower-cased as a whole and its
    // quotes doubled.
    void AggiungiQuotato(QString& testo, const QString& nome) const
    {
        const qsizetype inizio = testo.size();
        const qsizetype lunghezza = nome.size();
        testo.resize(inizio + lunghezza + 2);
        char16_t* out = reinterpret_cast<char16_t*>(testo.data()) + inizio;
        const char16_t* in = reinterpret_cast<const char16_t*>(nome.constData());
        *out++ = u'"';
        for (qsizetype i = 0; i < lunghezza; ++i) {
            const char16_t u = in[i];
            if (u >= 0x80 || u == u'"') {
                testo.truncate(inizio);
                QString n = NomiMinuscoli ? nome.toLower() : nome;
                n.replace(QLatin1Char('"'), QLatin1String("\"\""));
                testo += QLatin1Char('"') + n + QLatin1Char('"');
                return;
            }
            *out++ = NomiMinuscoli && u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
        }
        *out = u'"';
    }
};

// The record of an engine (the one place that tells the engines apart).
const TDialetto& Dialetto(DbEngine engine);

} // namespace qrv
