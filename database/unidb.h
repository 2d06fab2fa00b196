#pragma once
// The database object: the process's one connection to its database engine
// (an SQLite file in the data folder, or a PostgreSQL server), the register
// of the datasets it has handed out, statements under table locks with the
// lock time-out retry, tables, indexes, temporary and in-memory tables, and
// the transaction the process may have open. Every other layer reaches it
// through the data API (database/dataapi.h), never directly.

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "database/dataset.h"
#include "database/dbconnection.h"
#include "database/dialetto.h"
#include "database/dbresources.h"
#include "database/dbtypes.h"


struct TElemento {
    TDataSet* DataSet = nullptr;
    TTipoItem Tipo = tiQuery;
    bool LockAbilitato = false;
};

struct TUtenteConnesso {
    QString HostName;
    QString ProgramName;
    QString HostProcess;
    QString LoginName;
};
using TListaUtentiConnessi = std::vector<TUtenteConnesso>;

// Where the server is: the engine, then for SQLite the data folder and for
// PostgreSQL host and port.
struct TServerParams {
    qrv::DbEngine Engine = qrv::DbEngine::SQLite;
    QString Server;  // PostgreSQL host; SQLite: the data folder
    int Port = 5432;
    QString Utente;
    QString Password;
    QString Authentication = QStringLiteral("auServer");  // "auWindows": the operating-system user
};

// How the program's connection reaches `database` with these parameters: on a
// server its own session (the service database when `database` is empty), on
// the embedded engine the database's file in the data folder (none when
// `database` is empty). Every connection of the program starts from it, so
// that one made ahead is the one asked for later.
qrv::ConnectParams ParametriConnessione(const TServerParams& Server, const QString& Database);

class TUniDB {
public:
    TUniDB();
    ~TUniDB();
    TUniDB(const TUniDB&) = delete;
    TUniDB& operator=(const TUniDB&) = delete;

    // ------------------------------------------------ connection and databases
    bool ConnettiServer(const TServerParams& params);
    void DisconnettiServer();
    int GetSPID();

    QString GetDatabase();
    bool ConnettiDatabase(const QString& NomeDatabase);
    // A number no other connection of the process has had: it changes each
    // time this object takes a connection, so what was read through an
    // earlier one (perhaps of another database) is known for what it is.
    quint64 NumeroConnessione() const { return numeroConnessione_; }
    // Reads the server's catalogue now, when the engine keeps one and it has
    // not been read: the start reads it while the lock list's connection is
    // still being set up. A failure is left to the first question to report.
    void PreparaCatalogo();
    // The statement that reads the whole catalogue: a connection prepared
    // ahead for a database runs it as soon as it is open (DbConnection::prepare).
    static QString SqlCatalogo();
    // Another program may have changed the structure of the database since
    // this connection looked at it (a workstation that prepared it while this
    // one started): what was read of it, also ahead, is read again when asked.
    void DimenticaStruttura();
    bool DisconnettiDatabase();
    bool EsisteDatabase(const QString& NomeDatabase);
    bool CreaDatabase(const QString& NomeDatabase);
    // A database the start has just created holds nothing but what the
    // start makes from the program's files, which a later start makes again
    // if a crash of the server loses it: until ConcludiPreparazione, the
    // commits of the connection to it do not wait for the disk (on a server
    // each would wait for a write of its own log).
    void PreparaSenzaAttesaDisco(const QString& NomeDatabase);
    // The commits wait for the disk again; the first that does writes all
    // the earlier ones too. Whatever the start writes that it did not make
    // from the program's files (rows carried over, imported, typed) may
    // exist nowhere else: the waiting is back before its first write. Asked
    // inside a transaction, the waiting is back for that transaction's
    // commit, and asked again by the next call should it be rolled back.
    void ConcludiPreparazione();
    // SQLite: the tables of an earlier form (dates checked by triggers,
    // numbers by a longer check) made again in the present one, which
    // refuses and stores the same, all in one transaction with their rows,
    // row numbers, indexes and other triggers. False when they could not be:
    // the earlier ones stay whole and keep working, and the next start tries
    // again. A file already in the present form costs one look at its catalogue.
    bool AggiornaFormaTabelle();
    // A table a start is about to create, with its columns.
    struct TTabellaNuova {
        QString Nome;
        TListaCampiDef Campi;
    };
    // In a database the start created on a server (PreparaSenzaAttesaDisco),
    // the tables it is about to create are made beforehand, each with the
    // index CreaIndice would give it, side by side on sessions of their own,
    // one text a session and one transaction a table: the server works at
    // them all at once instead of one after the other, while the start goes
    // on. A table made so stays unseen until the start creates it
    // (CreaTabella with the same columns, which waits for it, then
    // CreaIndice), which then only takes it; a creation rolled back drops it
    // again, as the table it made would be gone. Elsewhere nothing is made.
    // Asked again while the sessions work, the tables not asked for before
    // follow on the same sessions.
    void PreparaTabelleNuove(const std::vector<TTabellaNuova>& Tabelle);
    // Whether PreparaTabelleNuove would make anything now: a caller need not
    // put the tables' columns together otherwise (every later start).
    bool PreparaTabelleNuoveAttiva() const;
    // Drops the tables made beforehand that the start did not create.
    void ScartaTabellePreparate();
    // The sessions PreparaTabelleNuove works on, asked for in the background.
    void PreparaSessioniTabelle(const QString& NomeDatabase);
    bool EliminaDatabase(const QString& NomeDatabase);
    bool SvuotaDatabase(const QString& NomeDatabase);
    bool CheckDatabaseCollate(const QString& NomeDatabase, const QString& Collate);
    bool ChangeDatabaseCollate(const QString& NomeDatabase, const QString& Collate);
    bool ModificaLinguaDatabase();
    double GetSizeDatabaseFile(const QString& NomeDatabase, const QString& NomeFile);
    double GetMaxSizeDatabaseFile(const QString& NomeDatabase, const QString& NomeFile);
    bool GetGrowthDatabaseFile(const QString& NomeDatabase, const QString& NomeFile, TGrowthType& GrowthType, int& Valore);
    bool ChangeGrowthDatabaseFile(const QString& NomeDatabase, const QString& NomeFile, int Valore, TGrowthType GrowthType);
    void ImpostaPropietaFileDatabase(const QString& NomeDatabase);
    void ImpostaPropietaFileDatabaseTempDB();

    const QString& Server() const { return FServer; }
    const QString& Utente() const { return FUtente; }
    const QString& Password() const { return FPassword; }
    const QString& Authentication() const { return FAuthentication; }
    const QString& NomeProvider() const { return FNomeProvider; }
    bool Connesso() const { return FConnesso; }
    int SPID() const { return FSPID; }
    QString Database() { return GetDatabase(); }
    TStatoTransazione StatoTransazione = stNessunaTransazione;
    bool SQLDebug = false;
    qrv::DbEngine Engine() const { return params_.Engine; }
    // What the engine's SQL and storage differ in: ask it, never the engine.
    const qrv::TDialetto& dialetto() const { return qrv::Dialetto(params_.Engine); }
    const TServerParams& ServerParams() const { return params_; }
    // The server's connection is a session on this database (see ConnettiServer).
    bool SessioneSulDatabase(const QString& NomeDatabase) const
    {
        return !sessioneSuDatabase_.isEmpty() && sessioneSuDatabase_ == NomeDatabase.trimmed();
    }
    // Path of the file of a database (SQLite); empty on a server.
    QString FileDatabase(const QString& NomeDatabase) const;
    // The file of a database of the embedded engine in a data folder.
    static QString FileDatabase(const QString& Cartella, const QString& NomeDatabase);

    // ------------------------------------------------ column types and tables
    static TTipoCampo ParadoxToTipoCampo(QChar TipoCampo);
    static TListaCampiDef CreaListaCampi(std::initializer_list<TCampoDef> CampiDef);
    static void AggiungiCampoListaCampi(TListaCampiDef& ListaCampi, const QString& Nome, TTipoCampo Tipo, int Size);
    TListaCampiDef GetListaCampiTabella(const TMemIniFile& FileRes);
    TListaCampiDef GetListaCampiTabella(int IdRes);
    TListaCampiDef GetListaCampiTabella(TDataSet* DataSet);
    TListaCampiDef GetListaCampiTabella(const QString& NomeTabella);
    QString ListaCampiToSQL(const TListaCampiDef& ListaCampi);
    static TTipoCampo GetTipoCampo(const TListaCampiDef& ListaCampi, const QString& NomeCampo);
    TTipoCampo GetTipoCampo(const QString& NomeTabella, const QString& NomeCampo);

    bool EsisteTabella(const QString& NomeTabella, bool ShowError);
    QStringList GetListaTabelle(const QString& NomeDatabase, bool Sorted, bool* ok = nullptr);
    bool CreaTabella(const QString& NomeTabella, const TListaCampiDef& ListaCampi);
    bool CreaTabella(const QString& NomeTabella, TDataSet* DataSet);
    bool CreaTabella(const QString& NomeTabellaDest, const QString& NomeTabellaSrc);
    bool CreaTabella(int IdRes, const QString& PathAlternativa, const QString& NomeAlternativo, bool GeneraMessaggio,
                     bool GeneraIndice);
    bool EliminaTabella(const QString& NomeTabella);
    bool RinominaTabella(const QString& NomeTabellaOld, const QString& NomeTabellaNew);
    int GetNumeroCampi(TDataSet* DataSet);
    int GetNumeroCampi(const QString& NomeTabella);
    QStringList GetListaNomeCampi(const QString& NomeTabella, bool* ok = nullptr);
    bool EsisteCampo(TDataSet* DataSet, const QStringList& NomeCampo);
    static bool EsisteCampo(const TListaCampiDef& ListaCampi, const QStringList& NomeCampo);
    bool EsisteCampo(const QString& NomeTabella, const QStringList& NomeCampo);

    static QString CreaNomeIndice(const QString& NomeTabella) { return NomeTabella + QStringLiteral("_idx"); }
    bool EsisteIndice(const QString& NomeTabella);
    // A fingerprint of the structure the named tables have now: each one's
    // columns in order with their kinds, lengths and decimals, and its
    // indexes (a table that is not there counts as missing). It changes
    // whenever one of them changes. Empty when it cannot be read.
    QByteArray ImprontaStruttura(const QStringList& NomiTabelle);
    bool EliminaIndice(const QString& NomeTabella);
    bool RebuildIndice(const QString& NomeTabella);
    bool CreaIndiceDaIdRes(int IdRes);
    bool CreaIndiceDaFileRes(const QString& NomeFileRes);
    bool CreaIndice(const QString& NomeTabella);

    bool GetNumeroVincoliTabella(const QString& NomeTabella, int& NumeroVincoli);
    bool EliminaVincoliTabella(const QString& NomeTabella);
    bool CreaVincoliTabella(const QString& NomeTabella);

    // ------------------------------------------------ datasets and statements
    TUniQuery* EseguiQuery(const QString& SQL, bool AbilitaLock, const QString& InfoLock, bool ViewError);
    // The same with values for the "?" of SQL (TUniQuery::Parametri); a
    // failure is reported naming the text `segnalato` gives, when there is one.
    TUniQuery* EseguiQuery(const QString& SQL, const std::vector<QVariant>& Parametri, bool AbilitaLock,
                           const QString& InfoLock, bool ViewError, const std::function<QString()>& segnalato = {});
    TUniTable* ApriTabella(const QString& NomeTabella, const QString& InfoLock, bool Apri, bool AbortLockOp,
                           bool AbilitaLock, bool CheckExists);
    // Takes on a query opened without one the table lock EseguiQuery takes
    // with AbilitaLock, released as its own when the query is closed.
    bool BloccaQuery(TUniQuery* Q, const QString& InfoLock);
    void ChiudiDataSet(TUniQuery*& Q);
    void ChiudiDataSet(TUniTable*& T);
    void ChiudiDataSet(TVirtualTable*& V);
    bool EseguiSQL(const QString& SQL, const QStringList& NomeTabelleLock, int& RowsAffected, const QString& InfoLock,
                   const QString& NomeFunzione, bool ViewError);
    bool EseguiSQL(const QString& SQL, int& RowsAffected, const QString& NomeFunzione, bool ViewError);
    bool EseguiSQL(const QString& SQL, const QStringList& NomeTabelleLock, const QString& InfoLock,
                   const QString& NomeFunzione, bool ViewError);
    bool EseguiSQL(const QString& SQL, const QString& NomeFunzione, bool ViewError);
    // One statement already in the engine's SQL (TestoSQLParametri's) with
    // its values bound, under the locks of the listed tables; a failure is
    // reported as EseguiSQL reports it, naming `testo` and the values, or
    // only the text `segnalato` gives when there is one.
    bool EseguiSQLNativoParametri(const QString& nativo, const std::vector<QVariant>& valori,
                                  const QStringList& NomeTabelleLock, int& RowsAffected, const QString& InfoLock,
                                  bool ViewError, const QString& testo,
                                  const std::function<QString()>& segnalato = {});
    bool EseguiScript(const QString& Script, int& RowsAffected, bool Preconnetti, const QString& NomeFunzione);
    bool EseguiScript(const QString& Script, bool Preconnetti, const QString& NomeFunzione);
    // A failure is told unless ViewError is false (a caller that tries a
    // batch whole and falls back to its parts tells its own).
    bool LoadFromDataSet(const QString& NomeTabellaDest, TDataSet* DataSet, bool ViewError = true);
    // Rows given as values, in the order of Colonne, added to a table in one
    // operation of the engine: all of them or, on a failure (told), none.
    bool InserisciRighe(const QString& NomeTabella, const QStringList& Colonne, const std::vector<qrv::Row>& Righe);
    bool CopiaDataSet(TDataSet* DataSetSrc, TDataSet* DataSetDest, const TProgressCallBack& ProgressCallBack);
    bool ImportaTabella(const QString& NomeTabellaDest, TDataSet* DataSetSrc, const TProgressCallBack& ProgressCallBack);
    bool ImportaTabella(const QString& NomeTabellaDest, const QString& NomeTabellaSrc,
                        const TProgressCallBack& ProgressCallBack);
    bool CopiaTabella(const QString& NomeTabellaSource, const QString& NomeTabellaDest);
    bool CopiaTabella(TDataSet* DataSetSrc, const QString& NomeTabellaDest, TCRBatchMode Mode);
    bool FilterSQL(TDataSet* DataSet, const QString& Filter);
    static QString GetNomeTabellaFromQuery(const QString& SQL);
    QString GetSQLFromDataSet(TDataSet* DataSet);
    QString GetNomeTabellaFromDataSet(TDataSet* DataSet);

    // ------------------------------------------------ temporary and in-memory tables
    static bool IsTabellaTemporanea(const QString& NomeTabella) { return NomeTabella.contains('#'); }
    static bool IsTabellaTempGlobale(const QString& NomeTabella) { return NomeTabella.contains(QLatin1String("##")); }
    static bool IsTabellaTempLocale(const QString& NomeTabella)
    {
        return IsTabellaTemporanea(NomeTabella) && !IsTabellaTempGlobale(NomeTabella);
    }
    bool CreaTabellaTemp(const QString& NomeTabellaTemp, const TListaCampiDef& ListaCampi);
    bool CreaTabellaTemp(TDataSet* DataSet, const QString& NomeTabellaTemp, TCRBatchMode Mode, bool SoloStruttura);
    bool CreaTabellaTemp(const QString& NomeTabellaSource, const QString& NomeTabellaTemp, bool SoloStruttura);
    TVirtualTable* CreaTabellaVirtuale();
    TVirtualTable* CreaTabellaVirtuale(const TListaCampiDef& ListaCampi);
    TVirtualTable* CreaTabellaVirtuale(TDataSet* DataSet, bool SoloStruttura);
    TVirtualTable* CreaTabellaVirtuale(const QString& NomeTabellaSource, bool SoloStruttura);
    TVirtualTable* CreaTabellaVirtualeIdRes(int IdRes, bool SoloStruttura);
    TVirtualTable* CreaTabellaVirtualeSQL(const QString& SQL);
    bool AggiungiCampoTabellaVirtuale(TDataSet* DataSet, const QString& NomeCampo, TTipoCampo TipoCampo, int Len);
    static void HandleOnNewRecord(TDataSet* DataSet);
    // The initial values of an in-memory table's new rows, worked out by
    // HandleOnNewRecord once for its fields and then given as they are.
    struct TValoriIniziali {
        // Each field as it was when its value was worked out: a field made
        // anew may take the address of one let go, so its type and size count too.
        struct TCampo {
            const TField* Campo;
            qrv::FieldKind Tipo;
            int Dimensione;
            bool operator==(const TCampo&) const = default;
        };
        std::vector<TCampo> Campi;
        std::vector<QVariant> Valori;
    };
    static void HandleOnNewRecord(TDataSet* DataSet, TValoriIniziali& Iniziali);

    // ------------------------------------------------ server information
    int GetNumeroUtentiConnessi(const QString& ExeName);
    TListaUtentiConnessi GetListaUtentiConnessi();
    QDateTime GetDataOraServer();
    QString GetNomeIstanza();
    QStringList GetListaDatabase(bool* ok = nullptr);
    QString GetSQLVersion();
    QString VersioneClient();
    QString VersioneServer();

    // ------------------------------------------------ transactions
    // Depth of the open transaction (0: none).
    int ProfonditaTransazione() const { return depth_; }
    bool TransazioneAperta() const;
    bool InizioTransazione();
    bool ConsolidaTransazione();
    bool FineTransazione();
    // A transaction for a batch over many returns (see dataapi.h).
    bool InizioTransazioneBlocco();
    bool InizioTransazioneRipristinabile();
    // True once an inner level ended without committing: the whole
    // transaction will be rolled back.
    bool TransazioneCompromessa() const { return doomed_; }

    // ------------------------------------------------ the lock time-out retry
    // Time a statement waits for another connection's lock before retrying:
    // 2 seconds, or the milliseconds of QRV_ATTESA_ISTRUZIONE (which also
    // bounds the pause between attempts).
    void SetLockTimeout(int ms);
    int LockTimeout() const { return lockTimeoutMs_; }
    // After this many attempts the user is asked whether to go on waiting.
    void SetRetryAskEvery(int attempts) { retryAskEvery_ = attempts; }
    // Seconds between two attempts (1000 ms).
    void SetRetryInterval(int ms) { retryIntervalMs_ = ms; }
    int RetryAskEvery() const;
    int RetryInterval() const;
    // How long a run nobody answers (a batch run) waits for a lock held by
    // another connection before it names the holder and stops: 30 seconds,
    // or the seconds of QRV_ATTESA_BLOCCHI.
    static constexpr int kAttesaSenzaRisposta = 30000;
    int AttesaSenzaRisposta() const { return attesaSenzaRispostaMs_; }
    void SetAttesaSenzaRisposta(int ms) { attesaSenzaRispostaMs_ = ms; }
    // Who holds locks in the current database, as the engine tells it: one
    // line per other connection whose transaction has held them for longer
    // than a statement waits for a lock; none when the engine cannot tell.
    QStringList DetentoriBlocchi();

    // ------------------------------------------------ plumbing for datasets and tools
    qrv::DbConnection& connection();
    // Runs one statement in the engine's SQL with the retry. A lost
    // connection is asked about naming the component and its operation.
    qrv::ResultSet run(const QString& nativeSql, const std::vector<QVariant>& params,
                       const QString& componente = QStringLiteral("TUniSQL"),
                       const QString& operazione = QStringLiteral("Execute"));
    // The same for a select whose values are wanted as texts only.
    qrv::TextResult runText(const QString& nativeSql, const std::vector<QVariant>& params,
                            const QString& componente = QStringLiteral("TUniSQL"),
                            const QString& operazione = QStringLiteral("Execute"));
    // The same for a select whose rows go one by one to `riga` (see
    // DbConnection::execRighe). A failure tried again comes before the first
    // row: the engine takes its locks at the first step.
    void runRighe(const QString& nativeSql, const std::vector<QVariant>& params, const qrv::LettoreRiga& riga,
                  const QString& componente = QStringLiteral("TUniSQL"),
                  const QString& operazione = QStringLiteral("Execute"));
    // The same for the number of rows a statement returns, none read
    // (DbConnection::execConta).
    size_t runConta(const QString& nativeSql, const std::vector<QVariant>& params);
    // The same with the texts packed.
    qrv::PackedText runPacked(const QString& nativeSql, const std::vector<QVariant>& params,
                              const QString& componente = QStringLiteral("TUniSQL"),
                              const QString& operazione = QStringLiteral("Execute"));
    // A statement in the engine's SQL with each "?" outside its literals
    // turned into the engine's placeholder.
    QString segnaposti(const QString& nativeSql) const;
    // Translates a statement of the program's SQL for the engine.
    QString translate(const QString& sql) const;
    // Translates a select and, when it reads one table, adds the row identity so
    // that its dataset can be edited.
    QString prepareSelect(const QString& sql, QString* table) const;
    const std::vector<TElemento>& ListaElementi() const { return FListaElementi; }
    // Checks that a table or column name that came from outside is a plain name.
    static bool NomeValido(const QString& nome);
    // A table name without owner prefixes ("dbo.", "tempdb..").
    static QString stripOwner(const QString& nome);

    // The column types of a table (kept until this process changes the
    // structure of any table); empty when the table cannot be read.
    struct TipoColonna {
        TTipoCampo tipo = tcUnknown;
        int size = 0;
    };
    QHash<QString, TipoColonna> TipiColonne(const QString& NomeTabella);
    // Each column's default as the catalogue writes it ("0", "''::citext",
    // "NULL::numeric"), by lower-case name; a null text for a column without
    // one. Empty when the table cannot be read.
    QHash<QString, QString> PredefinitiColonne(const QString& NomeTabella);
    void DimenticaStrutture() { strutture_.clear(); }


private:
    // InserisciRighe's work; throws what the engine says.
    bool inserisciRighe(const QString& NomeTabellaDest, const QStringList& Colonne, const std::vector<qrv::Row>& Righe);
    // register
    void AggiungiElemento(TDataSet* DataSet, bool LockAbilitato);
    void RimuoviElemento(TDataSet* DataSet);
    TElemento* GetElemento(TDataSet* DataSet);
    int IndexOfElemento(TDataSet* DataSet) const;
    void SvuotaListaItem();

    bool requireConnected() const { return FConnesso && conn_; }
    // The column names of a table; a table that cannot be read gives none,
    // reported as GetListaNomeCampi only when `report` is set.
    QStringList columnNames(const QString& NomeTabella, bool report, bool* ok);
    // Runs statements in the engine's SQL under the locks of the listed tables,
    // as EseguiSQL does for the program's SQL.
    bool eseguiNativo(const QStringList& statements, const QStringList& NomeTabelleLock, int& RowsAffected,
                      const QString& InfoLock, const QString& NomeFunzione, bool ViewError, const QString& testo,
                      const std::vector<QVariant>& valori = {}, const std::function<QString()>& segnalato = {});
    // The report of a statement that failed, as EseguiSQL gives it.
    static void segnalaEseguiSQL(const QString& testo, const QStringList& NomeTabelleLock, const QString& InfoLock,
                                 const QString& NomeFunzione);
    void openConnection(const QString& database, bool create);
    // Makes `c` the connection: on `database`, or the server's when empty.
    void usaConnessione(std::unique_ptr<qrv::DbConnection> c, const QString& database);
    // Closes every dataset and the connection, and connects to a database.
    void riapri(const QString& database);
    // The name the PostgreSQL server gives a database; empty when it has none.
    QString nomeSulServer(const QString& nome);
    // The name of a database that exists, as EsisteDatabase finds it (on a
    // server as the server writes it); empty when there is none.
    QString nomeEsistente(const QString& NomeDatabase);
    qrv::ResultSet runOnce(const QString& nativeSql, const std::vector<QVariant>& params);
    // What a statement about to run changes of what is kept about tables.
    // `esitoNoto`: the caller tells the catalogue how the statement went.
    void prepareRun(const QString& nativeSql, bool esitoNoto = false);
    // Runs op, again after a lost connection when the user asks to retry.
    void conRipresa(qrv::RifOperazione op, const QString& componente, const QString& operazione);
    bool handleConnectionLost(const QString& component, const QString& operation);
    QString columnSql(const TCampoDef& def) const;
    struct Dominio {
        QString nome;         // empty: the column's type is the engine's own
        QString definizione;  // after "create domain <nome> as"
        QString predefinito;  // the default it carries
    };
    static QString nomeDominio(const TCampoDef& def);
    static Dominio dominioColonna(const TCampoDef& def);
    void ensureDomain(const TCampoDef& def);
    // Those of all the columns, the missing ones made in one statement.
    void ensureDomains(const TListaCampiDef& defs);
    // SQLite: the check of a table's date columns (empty without one), put
    // into the first column's definition among `cols`; the triggers that
    // rewrite its dates.
    QString sqliteDateCheck(const TListaCampiDef& defs) const;
    void aggiungiControlloDate(QStringList& cols, const TListaCampiDef& defs) const;
    QStringList sqliteDateTriggers(const QString& table, const TListaCampiDef& defs) const;
    // SQLite: the statements that make a table again with the present form
    // of its columns, its rows and row numbers, and its date triggers (not
    // its indexes), inside a transaction the caller opens.
    QStringList istruzioniRicostruzione(const QString& plain, const TListaCampiDef& defs, bool withDefaults) const;
    bool createTableFromDefs(const QString& name, const TListaCampiDef& defs, const QString& lockInfo,
                             const QString& routine);
    bool creaIndiceColonne(const QString& table, bool unique, const QStringList& columns);
    QString testoIndiceColonne(const QString& table, bool unique, const QStringList& columns) const;
    // The index a description asks for (unique, its columns); none when it asks for none.
    static std::optional<std::pair<bool, QStringList>> indiceDaDescrizione(const TMemIniFile& res);
    // The index of a table no description names, from its columns.
    static std::pair<bool, QStringList> indiceDaColonne(const QStringList& names);
    // The index CreaIndice gives `table` once created with `defs`, as its
    // statement; empty when it cannot be told beforehand.
    QString indiceNuovaTabella(const QString& table, const TListaCampiDef& defs);
    // A table made beforehand taken by its creation (true), or dropped when
    // asked with other columns.
    bool prendiPreparata(const QString& plain, const TListaCampiDef& defs);
    // Drops the tables taken at `livello` or deeper of the transaction.
    void scartaPrese(int livello);
    void eliminaPreparate(const QStringList& nomi);
    // The sessions still at work on the tables (unidb_preparate.cpp).
    struct TPreparazioneTabelle;
    std::shared_ptr<TPreparazioneTabelle> inPreparazione_;
    QSet<QString> inAttesa_;  // tables a session is making (lower case)
    // Waits until the sessions have made `chiave` (or gave up on it); every
    // table when empty.
    void attendiPreparate(const QString& chiave = QString());
    QHash<QString, TListaCampiDef> preparate_;  // lower-case name -> columns, not created yet
    QSet<QString> indiciPreparati_;             // tables made beforehand with their index
    std::vector<std::pair<QString, int>> prese_;  // taken inside the open transaction, at its level
    int sessioniTabelle_ = 0;                     // sessions asked for by PreparaSessioniTabelle
    bool rimuoviIndiceEsistente(const QString& table);
    bool creaIndiceDaDescrizione(const TMemIniFile& res, const QString& table, const QString& routine, int idRes);
    QString engineTableName(const QString& name) const;
    bool tableExistsNative(const QString& name);
    TListaCampiDef listaDaColonne(const std::vector<qrv::ColumnInfo>& cols, const QString& table, bool* ok);
    bool rebuildSqliteTable(const QString& table, bool withDefaults);

    // The server's catalogue of the tables this connection sees (PostgreSQL):
    // read in one statement at the first question, a table forgotten when a
    // statement of this process changes it, a table not there asked for on
    // its own (another program may have created it since).
    struct TabellaCatalogo {
        unsigned oid = 0;
        bool indice = false;
        std::vector<qrv::ColumnInfo> colonne;
        QHash<int, int> varchar;  // column number -> length of its text type
    };
    // The table (a plain name) as this connection resolves it; none when it
    // is not a table here or the engine keeps no catalogue.
    const TabellaCatalogo* tabellaCatalogo(const QString& nome);
    void leggiCatalogo(const QString& solo);
    void dimenticaCatalogo(const QString& sql, bool esitoNoto = false);
    void azzeraCatalogo();

    QString FNomeProvider;
    QString FServer;
    QString FUtente;
    QString FPassword;
    QString FAuthentication;
    int FSPID = 0;
    bool FConnesso = false;
    std::vector<TElemento> FListaElementi;

    TServerParams params_;
    std::unique_ptr<qrv::DbConnection> conn_;
    QString currentDb_;
    quint64 numeroConnessione_ = 0;
    // The database the server's connection sits on, when it is a session the
    // start-up opened on a database (empty otherwise): connecting to that
    // database keeps it instead of opening another.
    QString sessioneSuDatabase_;
    QString senzaAttesaDisco_;  // the database being prepared (PreparaSenzaAttesaDisco)
    bool senzaAttesaAttiva_ = false;  // the connection's commits do not wait now
    int depth_ = 0;
    bool doomed_ = false;
    // The open transaction changed the structure (a table, an index, a
    // domain): what was read of it since is forgotten if it rolls back.
    bool strutturaInTransazione_ = false;
    int lockTimeoutMs_ = 2000;
    int retryAskEvery_ = 30;
    int retryIntervalMs_ = 1000;
    int attesaSenzaRispostaMs_ = kAttesaSenzaRisposta;
    std::vector<bool> levelCommitted_;
    // Per level: it ends at its own savepoint (a level of a block).
    std::vector<bool> levelSavepoint_;
    // The open transaction is a block: its statements run without a
    // savepoint of their own.
    bool blocco_ = false;
    void fineBlocco();
    // The program's domains known to the database with their default, and
    // those an earlier version made without one (read once per connection).
    QSet<QString> domains_;
    QSet<QString> dominiSenzaDefault_;
    bool dominiLetti_ = false;
    QHash<QString, QHash<QString, TipoColonna>> strutture_;
    QHash<QString, TabellaCatalogo> catalogo_;  // lower-case name -> table
    QHash<unsigned, QString> catalogoOid_;
    bool catalogoLetto_ = false;
    // The table of the catalogue a statement about to run gives an index.
    QString indiceInArrivo_;
    // Every temporary table of the session is in the catalogue: it was read
    // whole and no statement since could have made one. Only the session
    // makes its temporary tables, so one missing from it is not there.
    bool temporaneeNote_ = false;
    // The table last looked up and found missing, until this object runs its
    // next statement: a creation asks twice before it creates.
    QString mancante_;
    // Tables this object's own statements made or changed since the catalogue
    // dropped them: they are read again without first asking whether they exist.
    QSet<QString> toccate_;
    // Translations of the statement texts that come again (the same row read
    // at every save, the same lookups): a text is translated once.
    struct SelectPreparata {
        QString sql;
        QString table;
    };
    static constexpr int kTestiTradotti = 256;
    mutable qrv::StatementCache<QString> traduzioni_{kTestiTradotti};
    mutable qrv::StatementCache<SelectPreparata> selectPreparate_{kTestiTradotti};
};

// The lock time-out retry: runs `op` again every second while it fails with
// a lock time-out, showing the wait window with the attempts; any other error
// goes to the caller at once. After a number of attempts the user may give up
// (the last error then goes to the caller).
void ReExecuteDataSetOnError(qrv::RifOperazione op);
// The dataset form: opens a query or table dataset through the retry; any
// other dataset raises "DataSet non valido: " with its class name.
void ReExecuteDataSetOnError(TDataSet* DataSet);
