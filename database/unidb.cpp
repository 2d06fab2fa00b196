// The database object: connection, databases, the register of datasets,
// statements and the lock time-out retry.
#include "database/unidb.h"

#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "database/dataapi.h"
#include "database/dbui.h"
#include "database/dbvalue.h"
#include "database/locks.h"
#include "database/pgconnection.h"
#include "database/sqliteconnection.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "platform/dialogs.h"

using namespace qrv;

namespace {

const QString kNomeProvider = QStringLiteral("SQL Server");

// A database on a PostgreSQL server, its name compared without regard to
// case, as on the server the program was made for.
const QString kNomeSulServer = QStringLiteral("select datname from pg_database where lower(datname) = lower($1)");

// The database a server connection sits on when none is chosen.

// The information of a table lock: when the caller gives none, the
// taxpayer in hand.
QString infoLockTabella(const QString& InfoLock)
{
    if (!InfoLock.isEmpty())
        return InfoLock;
    const QString cf = qrv::codiceFiscaleCorrente();
    return cf.isEmpty() ? QString() : QStringLiteral("Codice fiscale: ") + cf;
}

} // namespace

// ================================================================ the retry

namespace {

const QString kTimeoutBlocco =
    QStringLiteral("Timeout della richiesta di blocco: Transazione in corso da un'altra applicazione");

// A batch run that waited for a lock as long as it may: what the person will
// read in the log, with whoever holds the lock where the engine tells it.
QStringList righeAttesaFinita(TUniDB* db, int secondi)
{
    const QString database = db ? db->GetDatabase() : QString();
    const QString tempo = secondi == 1 ? QStringLiteral("1 secondo") : QStringLiteral("%1 secondi").arg(secondi);
    QStringList righe{QStringLiteral("Il database %1 è occupato da un'altra connessione da più di %2.").arg(database, tempo)};
    const QStringList detentori = db ? db->DetentoriBlocchi() : QStringList();
    if (db && db->dialetto().DatabaseSuFile) {
        righe << QStringLiteral("File: ") + db->FileDatabase(database)
              << QStringLiteral("Chiudere il programma che lo sta usando, poi ripetere l'operazione.");
    } else if (detentori.isEmpty()) {
        righe << QStringLiteral("Il server non indica quale connessione tiene il blocco.");
    } else {
        righe << detentori;
    }
    righe << kTimeoutBlocco;
    return righe;
}

} // namespace

void ReExecuteDataSetOnError(const std::function<void()>& op)
{
    TUniDB* db = GetUniDB();
    const int interval = 1000;
    TWaitForm* wait = nullptr;
    int attempt = 0;
    const int askEvery = 30;
    // Nobody answers a batch run: it waits for a lock a bounded time, then
    // names who holds it and stops, as a person who gives up a wait does.
    const bool senzaRisposta = qrv::DialogService::instance().mode() == qrv::DialogMode::NonInteractive;
    QElapsedTimer attesa;
    struct Closer {
        TWaitForm*& w;
        ~Closer() { dbChiudiAttesa(w); }
    } closer{wait};
    for (;;) {
        try {
            op();
            return;
        } catch (const DbError& e) {
            if (!e.isLockTimeout())
                throw;
            // The program is stopping: nothing waits for a lock any more.
            if (ApplicazioneTerminata)
                throw qrv::EAbort();
            if (attempt == 0) {
                attesa.start();
                wait = dbApriAttesa();
                dbRigaAttesa(wait, 1, kTimeoutBlocco);
                dbRigaAttesa(wait, 2, QStringLiteral("Numero transazioni in corso: %1").arg(db ? db->ProfonditaTransazione() : 0));
            }
            ++attempt;
            dbRigaAttesa(wait, 3, QStringLiteral("Tentativo numero: %1").arg(attempt));
            dbProcessaMessaggi();
            const int limite = db ? db->AttesaSenzaRisposta() : TUniDB::kAttesaSenzaRisposta;
            if (senzaRisposta && attesa.elapsed() >= limite) {
                dbChiudiAttesa(wait);
                const QStringList righe = righeAttesaFinita(db, (limite + 999) / 1000);
                try {
                    throw DbError(DbErrorKind::LockTimeout, righe.join(QStringLiteral("\r\n")), e.sqlState(),
                                  e.nativeCode());
                } catch (...) {
                    GestisciEccezioneRighe(QStringLiteral("ReExecuteDataSetOnError"),
                                           {QStringLiteral("Tentativo numero: %1").arg(attempt)});
                }
                TerminaApplicazione(false, QString());
                throw qrv::EAbort();  // when the program was stopping already
            }
            // A wait without end is no answer: after a while the user may give up,
            // and the caller then gets the lock time-out as its error.
            const int every = db ? db->RetryAskEvery() : askEvery;
            if (!senzaRisposta && every > 0 && attempt % every == 0) {
                const int r = ViewQueryMessaggioRighe(
                    {kTimeoutBlocco, QStringLiteral("Tentativo numero: %1").arg(attempt), QString(),
                     QStringLiteral("Continuare ad attendere?")},
                    QString(), mtWarning, {mbRetry, mbCancel}, mbCancel);
                if (r != mrRetry)
                    throw;
            }
            dbAttendi(db ? db->RetryInterval() : interval);
        }
    }
}

void ReExecuteDataSetOnError(TDataSet* DataSet)
{
    if (!DataSet)
        return;
    if (dynamic_cast<TUniQuery*>(DataSet) == nullptr)
        RaiseEccezioneRighe({QStringLiteral("DataSet non valido: ") + DataSet->className()},
                            QStringLiteral("ReExecuteDataSetOnError"));
    // An open dataset stays as it is; a failed attempt leaves it closed, so
    // every attempt repeats the whole open.
    ReExecuteDataSetOnError([DataSet] { DataSet->Open(); });
}

// ================================================================ life and connection

TUniDB::TUniDB() : FNomeProvider(kNomeProvider)
{
    bool ok = false;
    const int secondi = qEnvironmentVariableIntValue("QRV_ATTESA_BLOCCHI", &ok);
    if (ok && secondi > 0)
        attesaSenzaRispostaMs_ = secondi * 1000;
}

TUniDB::~TUniDB()
{
    SvuotaListaItem();
    DisconnettiServer();
}

DbConnection& TUniDB::connection()
{
    if (!conn_)
        throw DbError(DbErrorKind::ConnectionLost, QStringLiteral("Database non connesso"));
    return *conn_;
}

QString TUniDB::FileDatabase(const QString& NomeDatabase) const
{
    if (!dialetto().DatabaseSuFile)
        return QString();
    return FileDatabase(params_.Server, NomeDatabase);
}

QString TUniDB::FileDatabase(const QString& Cartella, const QString& NomeDatabase)
{
    if (NomeDatabase.trimmed().isEmpty())
        return QString();
    QDir dir(Cartella);
    // Names compare without regard to case, as on a server.
    const QString wanted = NomeDatabase.trimmed() + QStringLiteral(".db");
    for (const QString& f : dir.entryList({QStringLiteral("*.db")}, QDir::Files))
        if (f.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(f);
    return dir.filePath(wanted);
}

ConnectParams ParametriConnessione(const TServerParams& Server, const QString& Database)
{
    ConnectParams cp;
    cp.engine = Server.Engine;
    if (Dialetto(Server.Engine).DatabaseSuFile) {
        cp.file = Database.isEmpty() ? QString() : TUniDB::FileDatabase(Server.Server, Database);
        return cp;
    }
    cp.host = Server.Server;
    cp.port = Server.Port;
    cp.database = Database.isEmpty() ? Dialetto(Server.Engine).DatabaseDiServizio : Database;
    cp.user = Server.Utente;
    cp.password = Server.Password;
    cp.osAuthentication = Server.Authentication.compare(QLatin1String("auWindows"), Qt::CaseInsensitive) == 0;
    cp.applicationName = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("qrv")
                                                                       : QCoreApplication::applicationName();
    return cp;
}

void TUniDB::openConnection(const QString& database, bool create)
{
    ConnectParams cp = ParametriConnessione(params_, database);
    cp.create = create && dialetto().DatabaseSuFile;
    usaConnessione(DbConnection::open(cp), database);
}

void TUniDB::usaConnessione(std::unique_ptr<DbConnection> c, const QString& database)
{
    c->setLockTimeout(lockTimeoutMs_);
    azzeraCatalogo();
    if (auto* pg = dynamic_cast<PgConnection*>(c.get()))
        pg->setVarcharSource([this](unsigned oid, QHash<int, int>& sizes) {
            const auto it = catalogoOid_.constFind(oid);
            if (it == catalogoOid_.constEnd() || !catalogo_.contains(*it))
                return false;
            sizes = catalogo_.value(*it).varchar;
            return true;
        });
    conn_ = std::move(c);
    currentDb_ = database.isEmpty() ? dialetto().DatabaseDiServizio : conn_->currentDatabase();
    domains_.clear();
}

bool TUniDB::ConnettiServer(const TServerParams& p)
{
    DisconnettiServer();
    FServer = p.Server;
    FUtente = p.Utente;
    traduzioni_.clear();  // the texts are translated for the engine
    selectPreparate_.clear();
    try {
        params_ = p;
        if (dialetto().DatabaseSuFile) {
            // The "server" of the embedded engine is the data folder.
            if (p.Server.trimmed().isEmpty() || !QDir().mkpath(p.Server))
                throw DbError(DbErrorKind::ConnectionLost,
                              QStringLiteral("Cartella dei dati non disponibile: %1").arg(p.Server));
        }
        // The session the start-up's check of the server opened on a database
        // of this server serves as the server's connection: each new session
        // costs the server a process, the slowest part of a start.
        if (auto c = dialetto().DatabaseSuFile ? nullptr
                                               : DbConnection::takeParkedOnServer(ParametriConnessione(p, QString()))) {
            const QString suo = c->currentDatabase();
            usaConnessione(std::move(c), QString());
            sessioneSuDatabase_ = suo;
        } else {
            openConnection(QString(), false);
        }
        FServer = p.Server;
        FUtente = dialetto().DatabaseSuFile ? QString() : p.Utente;
        FPassword = p.Password;
        FAuthentication = p.Authentication;
        FConnesso = conn_ && conn_->isOpen();
        if (FConnesso) {
            FSPID = GetSPID();
            return true;
        }
        DisconnettiServer();
        return false;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("ConnettiAlServer"),
                               {QStringLiteral("Nome server: ") + FServer, QStringLiteral("Nome utente: ") + FUtente,
                                QStringLiteral("Nome provider: ") + FNomeProvider});
        DisconnettiServer();
        return false;
    }
}

void TUniDB::DisconnettiServer()
{
    try {
        if (conn_ && conn_->inTransaction())
            conn_->rollback();
    } catch (...) {
        // a connection already gone has nothing to roll back
    }
    conn_.reset();
    FConnesso = false;
    depth_ = 0;
    doomed_ = false;
    levelCommitted_.clear();
    currentDb_.clear();
    sessioneSuDatabase_.clear();
}

int TUniDB::GetSPID()
{
    try {
        return conn_ ? conn_->sessionId() : 0;
    } catch (...) {
        GestisciEccezione(QStringLiteral("GetSPID"));
        return 0;
    }
}

bool TUniDB::handleConnectionLost(const QString& component, const QString& operation)
{
    const int r = ViewQueryMessaggioRigheCaption(
        {QStringLiteral("Impossibile connettersi al server."), QString(), QStringLiteral("Nome server: ") + FServer,
         QStringLiteral("Nome database: ") + currentDb_, QStringLiteral("Nome componente: ") + component,
         QStringLiteral("Tipo operazione: ") + operation},
        QString(), mtError, {mbRetry, mbCancel}, mbRetry, {QStringLiteral("Riprova"), QStringLiteral("Annulla")});
    if (r != mrRetry)
        return false;
    if (!conn_ || !conn_->reconnect())
        return false;
    azzeraCatalogo();  // a new session: its temporary tables are gone
    FSPID = GetSPID();  // a new connection is a new server process
    return true;
}

ResultSet TUniDB::runOnce(const QString& nativeSql, const std::vector<QVariant>& params)
{
    mancante_.clear();
    dimenticaCatalogo(nativeSql);
    if (depth_ > 0 && !strutturaInTransazione_ && DbConnection::changesSchema(nativeSql))
        strutturaInTransazione_ = true;
    return connection().exec(nativeSql, params);
}

ResultSet TUniDB::run(const QString& nativeSql, const std::vector<QVariant>& params, const QString& componente,
                      const QString& operazione)
{
    for (;;) {
        try {
            ResultSet rs;
            ReExecuteDataSetOnError([&] { rs = runOnce(nativeSql, params); });
            return rs;
        } catch (const DbError& e) {
            if (e.kind() != DbErrorKind::ConnectionLost || !conn_)
                throw;
            // A transaction does not survive its connection: no repeat then.
            if (depth_ > 0) {
                doomed_ = true;
                throw;
            }
            if (!handleConnectionLost(componente, operazione))
                throw;
        }
    }
}

QString TUniDB::translate(const QString& sql) const
{
    if (const QString* done = traduzioni_.find(sql))
        return *done;
    return traduzioni_.insert(sql, translateSql(sql, params_.Engine));
}

QString TUniDB::prepareSelect(const QString& sql, QString* table) const
{
    const SelectPreparata* done = selectPreparate_.find(sql);
    if (!done) {
        SelectPreparata p;
        p.sql = editableSelect(translate(sql), params_.Engine, &p.table);
        done = &selectPreparate_.insert(sql, p);
    }
    if (table)
        *table = done->table;
    return done->sql;
}

bool TUniDB::NomeValido(const QString& nome)
{
    static const QRegularExpression re(QStringLiteral("^#{0,2}[A-Za-z_][A-Za-z0-9_]*$|^[0-9]+$"));
    return re.match(nome).hasMatch();
}

QHash<QString, TUniDB::TipoColonna> TUniDB::TipiColonne(const QString& NomeTabella)
{
    const QString key = stripOwner(NomeTabella).toLower();
    auto it = strutture_.find(key);
    if (it != strutture_.end())
        return *it;
    QHash<QString, TipoColonna> cols;
    if (!requireConnected() || !NomeValido(key))
        return cols;
    try {
        std::vector<ColumnInfo> columns;
        if (dialetto().CatalogoInMemoria) {
            // asked at every save: the catalogue answers, and is itself kept
            // up to date with this process's changes
            const TabellaCatalogo* t = tabellaCatalogo(key);
            if (!t)
                return cols;
            columns = t->colonne;
        } else {
            columns = run(QStringLiteral("select * from %1 limit 1").arg(engineTableName(key)), {}).columns;
        }
        for (const auto& c : columns) {
            if (c.rowId)
                continue;
            TipoColonna t;
            switch (c.kind) {
            case FieldKind::String: t.tipo = tcText; t.size = c.size; break;
            case FieldKind::Memo: t.tipo = tcMemo; break;
            case FieldKind::Date: t.tipo = tcDate; break;
            case FieldKind::BCD: t.tipo = c.size == 0 ? tcInteger : tcPercent; break;
            case FieldKind::FMTBCD: t.tipo = c.size == 6 ? tcExtended : tcFloat; break;
            default: break;
            }
            cols.insert(c.name.toLower(), t);
        }
        if (!dialetto().CatalogoInMemoria)
            strutture_.insert(key, cols);
    } catch (const DbError&) {
        // not a table (yet): values are written as they are
    }
    return cols;
}

int TUniDB::RetryAskEvery() const
{
    return retryAskEvery_;
}

int TUniDB::RetryInterval() const
{
    return retryIntervalMs_;
}

QStringList TUniDB::DetentoriBlocchi()
{
    QStringList righe;
    const QString sql = dialetto().SqlDetentoriBlocchi;
    if (sql.isEmpty() || !conn_)
        return righe;
    try {
        for (const Row& r : conn_->exec(sql, {lockTimeoutMs_}).rows) {
            const QString indirizzo = r[1].toString().isEmpty() ? QStringLiteral("locale") : r[1].toString();
            righe << QStringLiteral("Blocco tenuto da: applicazione \"%1\", indirizzo %2, utente %3, processo %4, "
                                    "transazione aperta dal %5")
                         .arg(r[0].toString(), indirizzo, r[2].toString(), r[3].toString(), r[4].toString());
        }
    } catch (const DbError&) {
        // the server's lists could not be read: nobody is named
    }
    return righe;
}

void TUniDB::SetLockTimeout(int ms)
{
    lockTimeoutMs_ = ms;
    if (conn_)
        conn_->setLockTimeout(ms);
}

// ================================================================ databases

QString TUniDB::GetDatabase()
{
    try {
        return conn_ ? currentDb_ : QString();
    } catch (...) {
        GestisciEccezione(QStringLiteral("GetNomeDatabase"));
        return QString();
    }
}

QString TUniDB::nomeSulServer(const QString& nome)
{
    const ResultSet rs = run(kNomeSulServer, {nome});
    return rs.rows.empty() ? QString() : rs.rows[0][0].toString();
}

void TUniDB::riapri(const QString& database)
{
    SvuotaListaItem();
    // The server's connection that is already a session on this database
    // goes on as its connection.
    std::unique_ptr<DbConnection> stessa;
    if (!sessioneSuDatabase_.isEmpty() && sessioneSuDatabase_ == database && conn_ && conn_->isOpen() &&
        !conn_->inTransaction())
        stessa = std::move(conn_);
    sessioneSuDatabase_.clear();
    conn_.reset();
    depth_ = 0;
    doomed_ = false;
    levelCommitted_.clear();
    if (stessa)
        usaConnessione(std::move(stessa), database);
    else
        openConnection(database, false);
}

bool TUniDB::ConnettiDatabase(const QString& NomeDatabase)
{
    if (!requireConnected())
        return false;
    try {
        if (!EsisteDatabase(NomeDatabase))
            throw DbError(DbErrorKind::UndefinedObject, QStringLiteral("Database inesistente: %1").arg(NomeDatabase));
        QString nome = NomeDatabase.trimmed();
        if (!dialetto().DatabaseSuFile)
            if (const QString reale = nomeSulServer(nome); !reale.isEmpty())
                nome = reale;
        riapri(nome);
        if (!CheckDatabaseCollate(nome, QStringLiteral("Latin1_General_CI_AS")))
            ChangeDatabaseCollate(nome, QStringLiteral("Latin1_General_CI_AS"));
        ImpostaPropietaFileDatabase(nome);
        ImpostaPropietaFileDatabaseTempDB();
        FSPID = GetSPID();
        return true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("ConnettiDatabase"), {QStringLiteral("Nome database: ") + NomeDatabase});
        // Stay usable on the server connection.
        try {
            if (!conn_)
                openConnection(QString(), false);
        } catch (...) {
            FConnesso = false;
        }
        return false;
    }
}

bool TUniDB::DisconnettiDatabase()
{
    if (!requireConnected())
        return false;
    try {
        riapri(QString());
        return true;
    } catch (...) {
        GestisciEccezione(QStringLiteral("DisconnettiDatabase"));
        return false;
    }
}

bool TUniDB::EsisteDatabase(const QString& NomeDatabase)
{
    if (!requireConnected())
        return false;
    const QString name = NomeDatabase.trimmed();
    QString sql;
    try {
        if (name.isEmpty())
            return false;
        if (dialetto().DatabaseSuFile)
            return QFileInfo::exists(FileDatabase(name));
        sql = kNomeSulServer;
        return !nomeSulServer(name).isEmpty();
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("EsisteDatabase"), {QStringLiteral("SQL: ") + sql});
        return false;
    }
}

bool TUniDB::CreaDatabase(const QString& NomeDatabase)
{
    const QString name = NomeDatabase.trimmed();
    QString sql;
    try {
        if (name.isEmpty()) {
            ViewMessaggioTesto(QStringLiteral("Nome database non assegnato"), QString(), mtInformation);
            return false;
        }
        if (!requireConnected())
            return false;
        if (EsisteDatabase(name))
            return true;
        if (!NomeValido(name))
            throw DbError(DbErrorKind::Usage, QStringLiteral("Nome database non valido: %1").arg(name));
        bool ok = true;
        if (dialetto().DatabaseSuFile) {
            sql = QStringLiteral("create database ") + name;
            // Made under another name and renamed once its header is written:
            // a file under the database's name always holds a database, so an
            // empty one is damage, never a creation cut short.
            ConnectParams cp;
            cp.engine = params_.Engine;
            const QString finale = FileDatabase(name);
            cp.file = finale + QStringLiteral(".nuovo");
            for (const char* lato : {"", "-wal", "-shm"})
                QFile::remove(cp.file + QLatin1String(lato));
            cp.create = true;
            DbConnection::open(cp).reset();  // WAL is set by the connection
            if (::rename(QFile::encodeName(cp.file).constData(), QFile::encodeName(finale).constData()) != 0)
                throw DbError(DbErrorKind::ConnectionLost, QStringLiteral("Impossibile creare il database: ") + finale);
        } else {
            sql = QStringLiteral("create database \"%1\" encoding 'UTF8' template template0").arg(name);
            int rows = 0;
            ok = eseguiNativo({sql}, {}, rows, QString(), QString(), true, sql);
        }
        ImpostaPropietaFileDatabase(name);
        ImpostaPropietaFileDatabaseTempDB();
        return ok;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CreaDatabase"), {QStringLiteral("SQL: ") + sql});
        return false;
    }
}

bool TUniDB::EliminaDatabase(const QString& NomeDatabase)
{
    if (!requireConnected())
        return false;
    const QString name = NomeDatabase.trimmed();
    try {
        if (name.compare(currentDb_, Qt::CaseInsensitive) == 0)
            throw DbError(DbErrorKind::Generic, QStringLiteral("Impossibile eliminare il database in uso: %1").arg(name));
        if (dialetto().DatabaseSuFile) {
            const QString file = FileDatabase(name);
            if (!QFileInfo::exists(file))
                throw DbError(DbErrorKind::UndefinedObject, QStringLiteral("Database inesistente: %1").arg(name));
            for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(file + suffix);
            return !QFileInfo::exists(file);
        }
        QString real = nomeSulServer(name);
        if (real.isEmpty())
            real = name;
        // The name as the server keeps it, quoted but not folded.
        run(QStringLiteral("drop database \"%1\"").arg(real.replace('"', QLatin1String("\"\""))), {});
        return true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("EliminaDatabase"), {QStringLiteral("Database: ") + name});
        return false;
    }
}

bool TUniDB::SvuotaDatabase(const QString& NomeDatabase)
{
    if (!requireConnected())
        return false;
    QString current;
    try {
        if (NomeDatabase.compare(currentDb_, Qt::CaseInsensitive) != 0)
            return false;
        bool ok = false;
        const QStringList tables = GetListaTabelle(QString(), false, &ok);
        if (!ok)
            return false;
        for (const QString& t : tables) {
            current = t;
            if (!EliminaTabella(t))
                return false;
        }
        return true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("SvuotaDatabase"),
                               {QStringLiteral("Database: ") + NomeDatabase, QStringLiteral("Nome tabella: ") + current});
        return false;
    }
}

// The case-insensitive comparison of texts is what the collation gives on a
// server; here it is the text type of the columns (citext on PostgreSQL,
// NOCASE on SQLite). The check is that the database can have it.
bool TUniDB::CheckDatabaseCollate(const QString& NomeDatabase, const QString& Collate)
{
    if (!requireConnected())
        return false;
    try {
        Q_UNUSED(Collate);
        const QString estensione = dialetto().SqlEstensioneCollazione;
        if (estensione.isEmpty())
            return true;
        if (NomeDatabase.compare(currentDb_, Qt::CaseInsensitive) != 0)
            return false;
        return !run(QStringLiteral("select 1 from pg_extension where extname = $1"), {estensione}).rows.empty();
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CheckDatabaseCollate"), {QStringLiteral("SQL: select extname from pg_extension")});
        return false;
    }
}

bool TUniDB::ChangeDatabaseCollate(const QString& NomeDatabase, const QString& Collate)
{
    if (!requireConnected())
        return false;
    const QString estensione = dialetto().SqlEstensioneCollazione;
    const QString sql = QStringLiteral("create extension if not exists ") + estensione;
    try {
        Q_UNUSED(Collate);
        if (estensione.isEmpty())
            return true;
        if (NomeDatabase.compare(currentDb_, Qt::CaseInsensitive) != 0)
            return false;
        run(sql, {});
        if (auto* pg = dynamic_cast<PgConnection*>(conn_.get()))
            pg->refreshTypes();
        return true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("ChangeDatabaseCollate"), {QStringLiteral("SQL: ") + sql});
        return false;
    }
}

bool TUniDB::ModificaLinguaDatabase()
{
    if (!requireConnected())
        return false;
    try {
        // Dates typed day/month/year are read as such on every connection.
        if (const QString sql = dialetto().SqlLinguaDatabase; !sql.isEmpty() && !currentDb_.isEmpty())
            run(sql.arg(currentDb_), {});
        return true;
    } catch (...) {
        GestisciEccezione(QStringLiteral("ModificaLinguaDatabase"));
        return false;
    }
}

// The files of a database: the data file bears its name, the log file its
// name followed by "_log" (on SQLite the write-ahead log).
namespace {
enum class FileDb { Nessuno, Dati, Log };
FileDb fileDatabase(const QString& NomeDatabase, const QString& NomeFile)
{
    if (NomeDatabase.trimmed().isEmpty())
        return FileDb::Nessuno;
    if (NomeFile.compare(NomeDatabase, Qt::CaseInsensitive) == 0)
        return FileDb::Dati;
    if (NomeFile.compare(NomeDatabase + QStringLiteral("_log"), Qt::CaseInsensitive) == 0)
        return FileDb::Log;
    return FileDb::Nessuno;
}
} // namespace

double TUniDB::GetSizeDatabaseFile(const QString& NomeDatabase, const QString& NomeFile)
{
    try {
        const FileDb quale = fileDatabase(NomeDatabase, NomeFile);
        if (quale == FileDb::Nessuno)
            return 0;
        if (dialetto().DatabaseSuFile) {
            const QString file = FileDatabase(NomeDatabase);
            const QString path = quale == FileDb::Log ? file + QStringLiteral("-wal") : file;
            return double(QFileInfo(path).size()) / (1024.0 * 1024.0);
        }
        // The server keeps one log for all its databases: none of its own.
        if (!requireConnected() || quale == FileDb::Log)
            return 0;
        ResultSet rs = run(QStringLiteral("select pg_database_size($1)"), {NomeDatabase});
        return rs.rows.empty() ? 0 : rs.rows[0][0].toDouble() / (1024.0 * 1024.0);
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("GetSizeDatabaseFile"),
                               {QStringLiteral("Nome database: ") + NomeDatabase, QStringLiteral("Nome file: ") + NomeFile});
        return 0;
    }
}

double TUniDB::GetMaxSizeDatabaseFile(const QString& NomeDatabase, const QString& NomeFile)
{
    // The engines set no limit on their files: an unlimited file is -1 page.
    TGrowthType tipo = gtInMB;
    int valore = 0;
    return GetGrowthDatabaseFile(NomeDatabase, NomeFile, tipo, valore) ? -8.0 / 1024.0 : 0;
}

bool TUniDB::GetGrowthDatabaseFile(const QString& NomeDatabase, const QString& NomeFile, TGrowthType& GrowthType,
                                   int& Valore)
{
    // The engines grow their files by themselves: reported as 10 %.
    Valore = 0;
    GrowthType = gtInMB;
    if (fileDatabase(NomeDatabase, NomeFile) == FileDb::Nessuno)
        return false;
    try {
        if (dialetto().DatabaseSuFile) {
            if (!QFileInfo::exists(FileDatabase(NomeDatabase)))
                return false;
        } else if (!requireConnected() || nomeSulServer(NomeDatabase.trimmed()).isEmpty()) {
            return false;
        }
    } catch (...) {
        GestisciEccezione(QStringLiteral("GetGrowthDatabaseFile"));
        return false;
    }
    Valore = 10;
    GrowthType = gtInPerc;
    return true;
}

bool TUniDB::ChangeGrowthDatabaseFile(const QString&, const QString&, int, TGrowthType)
{
    return requireConnected();
}

void TUniDB::ImpostaPropietaFileDatabase(const QString& NomeDatabase)
{
    // The write-ahead log of SQLite stands for the transaction log: past
    // 120 MB it is folded back into the database.
    if (!dialetto().DatabaseSuFile || !requireConnected())
        return;
    if (GetSizeDatabaseFile(NomeDatabase, NomeDatabase + QStringLiteral("_log")) > 120 &&
        NomeDatabase.compare(currentDb_, Qt::CaseInsensitive) == 0) {
        try {
            run(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), {});
        } catch (...) {
            GestisciEccezione(QStringLiteral("ImpostaPropietaFileDatabase"));
        }
    }
}

void TUniDB::ImpostaPropietaFileDatabaseTempDB() {}

// ================================================================ register

void TUniDB::AggiungiElemento(TDataSet* DataSet, bool LockAbilitato)
{
    if (!DataSet)
        return;
    TElemento e;
    e.DataSet = DataSet;
    if (dynamic_cast<TUniTable*>(DataSet))
        e.Tipo = tiTabella;
    else if (dynamic_cast<TUniQuery*>(DataSet))
        e.Tipo = tiQuery;
    else if (dynamic_cast<TVirtualTable*>(DataSet)) {
        e.Tipo = tiTabellaVirtuale;
        LockAbilitato = false;
    } else
        return;
    e.LockAbilitato = LockAbilitato;
    FListaElementi.push_back(e);
}

int TUniDB::IndexOfElemento(TDataSet* DataSet) const
{
    for (size_t i = 0; i < FListaElementi.size(); ++i)
        if (FListaElementi[i].DataSet == DataSet)
            return int(i);
    return -1;
}

TElemento* TUniDB::GetElemento(TDataSet* DataSet)
{
    const int i = IndexOfElemento(DataSet);
    return i < 0 ? nullptr : &FListaElementi[size_t(i)];
}

void TUniDB::RimuoviElemento(TDataSet* DataSet)
{
    const int i = IndexOfElemento(DataSet);
    if (i >= 0)
        FListaElementi.erase(FListaElementi.begin() + i);
}

void TUniDB::SvuotaListaItem()
{
    try {
        if (FListaElementi.empty())
            return;
        QStringList lines{QStringLiteral("Lista Items non vuota! Num. Items = %1").arg(FListaElementi.size())};
        for (const auto& e : FListaElementi) {
            switch (e.Tipo) {
            case tiQuery: lines << QStringLiteral("Query: ") + static_cast<TUniQuery*>(e.DataSet)->SQL; break;
            case tiTabella: lines << QStringLiteral("Tabella: ") + static_cast<TUniTable*>(e.DataSet)->TableName; break;
            case tiTabellaVirtuale: lines << QStringLiteral("Tabella virtuale: "); break;
            }
        }
        ViewMessaggio(lines, QString(), mtInformation);
        while (!FListaElementi.empty()) {
            TElemento e = FListaElementi.front();
            switch (e.Tipo) {
            case tiQuery: {
                auto* q = static_cast<TUniQuery*>(e.DataSet);
                ChiudiDataSet(q);
                break;
            }
            case tiTabella: {
                auto* t = static_cast<TUniTable*>(e.DataSet);
                ChiudiDataSet(t);
                break;
            }
            case tiTabellaVirtuale: {
                auto* v = static_cast<TVirtualTable*>(e.DataSet);
                ChiudiDataSet(v);
                break;
            }
            }
            RimuoviElemento(e.DataSet);  // in case closing could not
        }
    } catch (...) {
        GestisciEccezione(QStringLiteral("SvuotaListaItem"));
    }
}

// ================================================================ datasets and statements

TUniQuery* TUniDB::EseguiQuery(const QString& SQL, bool AbilitaLock, const QString& InfoLock, bool ViewError)
{
    if (!requireConnected())
        return nullptr;
    if (SQL.contains('#'))
        AbilitaLock = false;
    QString table;
    if (AbilitaLock) {
        table = GetNomeTabellaFromQuery(SQL);
        if (!table.isEmpty() && !StartLockTab(table, InfoLock, false))
            return nullptr;
    }
    auto* q = new TUniQuery(this);
    try {
        q->SQL = SQL;
        q->Open();
        AggiungiElemento(q, AbilitaLock && !table.isEmpty());
        return q;
    } catch (...) {
        RimuoviElemento(q);
        delete q;
        if (ViewError)
            GestisciEccezioneRighe(QStringLiteral("EseguiQuery"), {QStringLiteral("SQL: ") + SQL});
        if (AbilitaLock && !table.isEmpty())
            EndLockTab(table);
        return nullptr;
    }
}

TUniTable* TUniDB::ApriTabella(const QString& NomeTabella, const QString& InfoLock, bool Apri, bool AbortLockOp,
                               bool AbilitaLock, bool CheckExists)
{
    if (!requireConnected())
        return nullptr;
    if (NomeTabella.trimmed().isEmpty()) {
        ViewMessaggioTesto(QStringLiteral("Nome tabella non specificata"), QString(), mtError);
        return nullptr;
    }
    if (CheckExists && !EsisteTabella(NomeTabella, true))
        return nullptr;
    if (NomeTabella.contains('#'))
        AbilitaLock = false;
    if (AbilitaLock && !StartLockTab(NomeTabella, infoLockTabella(InfoLock), AbortLockOp))
        return nullptr;
    auto* t = new TUniTable(this);
    try {
        if (!NomeValido(NomeTabella))
            throw DbError(DbErrorKind::Usage, QStringLiteral("Nome tabella non valido: %1").arg(NomeTabella));
        t->TableName = NomeTabella;
        t->SQL = QStringLiteral("select * from ") + NomeTabella;
        if (Apri)
            t->Open();
        AggiungiElemento(t, AbilitaLock);
        return t;
    } catch (...) {
        RimuoviElemento(t);
        delete t;
        GestisciEccezioneRighe(QStringLiteral("ApriTabella"), {QStringLiteral("NomeTabella: ") + NomeTabella});
        if (AbilitaLock)
            EndLockTab(NomeTabella);
        return nullptr;
    }
}

void TUniDB::ChiudiDataSet(TUniQuery*& Q)
{
    if (!Q)
        return;
    auto* table = dynamic_cast<TUniTable*>(Q);
    QString lockTable;
    if (TElemento* e = GetElemento(Q); e && e->LockAbilitato)
        lockTable = table ? table->TableName : GetNomeTabellaFromQuery(Q->SQL);
    try {
        RimuoviElemento(Q);
        Q->Close();
    } catch (...) {
        if (table)
            GestisciEccezioneRighe(QStringLiteral("ChiudiDataSet"), {QStringLiteral("Nome tabella: ") + table->TableName});
        else
            GestisciEccezione(QStringLiteral("ChiudiDataSet"));
    }
    delete Q;
    Q = nullptr;
    if (!lockTable.isEmpty())
        EndLockTab(lockTable);
}

void TUniDB::ChiudiDataSet(TUniTable*& T)
{
    TUniQuery* q = T;
    ChiudiDataSet(q);
    T = nullptr;
}

void TUniDB::ChiudiDataSet(TVirtualTable*& V)
{
    if (!V)
        return;
    try {
        RimuoviElemento(V);
        V->Close();
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("ChiudiDataSet"), {QStringLiteral("Nome tabella: Tabella Virtuale")});
    }
    delete V;
    V = nullptr;
}

void TUniDB::segnalaEseguiSQL(const QString& testo, const QStringList& NomeTabelleLock, const QString& InfoLock,
                              const QString& NomeFunzione)
{
    GestisciEccezioneRighe(QStringLiteral("EseguiSQL"),
                           {QStringLiteral("SQL: ") + testo, QStringLiteral("Nome tabelle di lock: ") + righe(NomeTabelleLock),
                            QStringLiteral("Info lock: ") + InfoLock, QStringLiteral("Nome funzione: ") + NomeFunzione});
}

bool TUniDB::eseguiNativo(const QStringList& statements, const QStringList& NomeTabelleLock, int& RowsAffected,
                          const QString& InfoLock, const QString& NomeFunzione, bool ViewError, const QString& testo)
{
    RowsAffected = 0;
    if (!requireConnected())
        return false;
    // Only the locks this call took are released: another holder's stay.
    QStringList taken;
    for (const QString& t : NomeTabelleLock) {
        if (t.contains('#'))
            continue;
        if (!StartLockTab(t, InfoLock, false)) {
            EndLockTabelle(taken);
            return false;
        }
        taken << t;
    }
    bool ok = false;
    try {
        qint64 rows = 0;
        for (const QString& s : statements) {
            if (DbConnection::changesSchema(s))
                strutture_.clear();
            rows += run(s, {}).rowsAffected;
        }
        RowsAffected = int(rows);
        ok = true;
    } catch (...) {
        if (ViewError)
            segnalaEseguiSQL(testo, NomeTabelleLock, InfoLock, NomeFunzione);
    }
    EndLockTabelle(taken);
    return ok;
}

bool TUniDB::EseguiSQL(const QString& SQL, const QStringList& NomeTabelleLock, int& RowsAffected, const QString& InfoLock,
                       const QString& NomeFunzione, bool ViewError)
{
    RowsAffected = 0;
    if (!requireConnected())
        return false;
    QString native;
    try {
        native = translate(SQL);
    } catch (...) {
        if (ViewError)
            segnalaEseguiSQL(SQL, NomeTabelleLock, InfoLock, NomeFunzione);
        return false;
    }
    return eseguiNativo({native}, NomeTabelleLock, RowsAffected, InfoLock, NomeFunzione, ViewError, SQL);
}

bool TUniDB::EseguiSQL(const QString& SQL, int& RowsAffected, const QString& NomeFunzione, bool ViewError)
{
    return EseguiSQL(SQL, QStringList(), RowsAffected, QString(), NomeFunzione, ViewError);
}

bool TUniDB::EseguiSQL(const QString& SQL, const QStringList& NomeTabelleLock, const QString& InfoLock,
                       const QString& NomeFunzione, bool ViewError)
{
    int rows = 0;
    return EseguiSQL(SQL, NomeTabelleLock, rows, InfoLock, NomeFunzione, ViewError);
}

bool TUniDB::EseguiSQL(const QString& SQL, const QString& NomeFunzione, bool ViewError)
{
    int rows = 0;
    return EseguiSQL(SQL, QStringList(), rows, QString(), NomeFunzione, ViewError);
}

bool TUniDB::EseguiScript(const QString& Script, int& RowsAffected, bool Preconnetti, const QString& NomeFunzione)
{
    Q_UNUSED(Preconnetti);
    Q_UNUSED(NomeFunzione);
    RowsAffected = 0;
    if (!requireConnected())
        return false;
    try {
        RowsAffected = int(run(translate(Script), {}).rowsAffected);
        return true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("EseguiScriptSQL"), {QStringLiteral("Script: ") + Script});
        return false;
    }
}

bool TUniDB::EseguiScript(const QString& Script, bool Preconnetti, const QString& NomeFunzione)
{
    int rows = 0;
    return EseguiScript(Script, rows, Preconnetti, NomeFunzione);
}

bool TUniDB::LoadFromDataSet(const QString& NomeTabellaDest, TDataSet* DataSet)
{
    if (!requireConnected() || !DataSet)
        return false;
    // Inside a transaction a missing table is told as such, before its
    // columns are asked for.
    if (TransazioneAperta() && !EsisteTabella(NomeTabellaDest, true))
        return false;
    try {
        bool ok = false;
        const QStringList destCols = GetListaNomeCampi(NomeTabellaDest, &ok);
        if (!ok)
            throw DbError(DbErrorKind::UndefinedObject, QStringLiteral("Tabella non trovata: %1").arg(NomeTabellaDest));
        std::vector<int> colonne;
        QStringList nomi;
        for (int f = 0; f < DataSet->FieldCount(); ++f) {
            const QString n = DataSet->Field(f)->FieldName();
            if (!destCols.contains(n, Qt::CaseInsensitive))
                continue;
            colonne.push_back(DataSet->columnIndexOfField(f));
            nomi << n;
        }
        if (colonne.empty())
            return true;
        std::vector<Row> righe;
        righe.reserve(size_t(DataSet->RecordCount()));
        for (int r = 0; r < DataSet->RecordCount(); ++r) {
            const Row& row = DataSet->Rows()[size_t(r)];
            Row valori;
            valori.reserve(colonne.size());
            for (int c : colonne)
                valori.push_back(row[size_t(c)]);
            righe.push_back(std::move(valori));
        }
        return inserisciRighe(NomeTabellaDest, nomi, righe);
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("LoadFromDataSet"),
                               {QStringLiteral("Nome tabella src: ") + GetNomeTabellaFromDataSet(DataSet),
                                QStringLiteral("Nome tabella dest: ") + NomeTabellaDest,
                                QStringLiteral("SQL: ") + GetSQLFromDataSet(DataSet)});
        return false;
    }
}

bool TUniDB::InserisciRighe(const QString& NomeTabella, const QStringList& Colonne, const std::vector<Row>& Righe)
{
    if (!requireConnected())
        return false;
    try {
        return inserisciRighe(NomeTabella, Colonne, Righe);
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("InserisciRighe"), {QStringLiteral("Nome tabella: ") + NomeTabella,
                                                                  QStringLiteral("Colonne: ") + Colonne.join(QStringLiteral(", "))});
        return false;
    }
}

bool TUniDB::inserisciRighe(const QString& NomeTabellaDest, const QStringList& Colonne, const std::vector<Row>& Righe)
{
    if (Colonne.isEmpty())
        return true;
    // Inside a transaction the rows go to the table as to a table opened
    // with its lock: a missing table is told, the lock is held while loading.
    QString locked;
    if (TransazioneAperta()) {
        if (!EsisteTabella(NomeTabellaDest, true))
            return false;
        if (!IsTabellaTemporanea(NomeTabellaDest)) {
            if (!StartLockTab(NomeTabellaDest, infoLockTabella(QString()), false))
                return false;
            locked = NomeTabellaDest;
        }
    }
    struct Sblocca {
        const QString& t;
        ~Sblocca()
        {
            if (!t.isEmpty())
                EndLockTab(t);
        }
    } sblocca{locked};
    QStringList names;
    for (const QString& c : Colonne)
        names << conn_->quote(c);
    // One transaction for the whole load when none is open: all or nothing,
    // and fast; no rows, nothing to hold together.
    bool began = false;
    if (depth_ == 0 && !Righe.empty()) {
        ReExecuteDataSetOnError([&] { conn_->begin(); });
        began = true;
    }
    try {
        // The rows in one operation of the engine (a bulk copy on a server):
        // a failure leaves the table as the failure of one row's insert did.
        const QString tabella = conn_->quote(stripOwner(NomeTabellaDest));
        size_t fatte = 0;
        try {
            ReExecuteDataSetOnError([&] { conn_->insertRows(tabella, names, Righe, fatte); });
        } catch (const DbError& e) {
            // A transaction does not survive its connection.
            if (e.kind() == DbErrorKind::ConnectionLost && depth_ > 0)
                doomed_ = true;
            throw;
        }
        if (began)
            conn_->commit();
    } catch (...) {
        if (began) {
            try {
                conn_->rollback();
            } catch (...) {
            }
        }
        throw;
    }
    return true;
}

bool TUniDB::CopiaDataSet(TDataSet* Src, TDataSet* Dest, const TProgressCallBack& cb)
{
    if (!requireConnected() || !Src || !Dest)
        return false;
    bool result = false;
    try {
        const QString srcName = GetNomeTabellaFromDataSet(Src);
        const QString dstName = GetNomeTabellaFromDataSet(Dest);
        Src->First();
        const int total = Src->RecordCount();
        result = true;
        for (int i = 1; i <= total; ++i) {
            if (i % 50 == 0 && cb)
                cb(QStringLiteral("Copia dati in corso...: da ") + srcName + QStringLiteral(" a ") + dstName, i, total);
            Dest->Append();
            for (int f = 0; f < Src->FieldCount(); ++f) {
                TField* sf = Src->Field(f);
                TField* df = Dest->FindField(sf->FieldName());
                if (!df)
                    continue;
                try {
                    const QVariant v = sf->Value();
                    if (!isValoreVuoto(v))
                        df->SetValue(v);
                    else
                        df->SetValue(QString());
                } catch (...) {
                    // a field that cannot take the value keeps its own
                }
            }
            try {
                Dest->Post();
            } catch (...) {
                Dest->Cancel();
                GestisciEccezioneRighe(QStringLiteral("CopiaDataSet"),
                                       {QStringLiteral("Nome tabella src: ") + GetSQLFromDataSet(Src),
                                        QStringLiteral("Nome tabella dst: ") + GetSQLFromDataSet(Dest)});
                result = false;
                break;
            }
            Src->Next();
        }
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CopiaDataSet"),
                               {QStringLiteral("DataSet source: ") + GetSQLFromDataSet(Src),
                                QStringLiteral("DataSet dest: ") + GetSQLFromDataSet(Dest)});
        result = false;
    }
    if (cb)
        cb(QString(), 0, 0);
    return result;
}

namespace {

// Runs `copia` on a dataset of a whole table, for both forms of ImportaTabella.
bool importaConTabella(TUniDB& db, const QString& tabella, const QString& dest, const std::function<bool(TUniQuery*)>& copia)
{
    TUniQuery* q = nullptr;
    bool ok = false;
    try {
        q = db.EseguiQuery(QStringLiteral("select * from ") + tabella, false, QString(), true);
        if (q)
            ok = copia(q);
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("ImportaTabella"), {QStringLiteral("Nome tabella dest: ") + dest});
        ok = false;
    }
    db.ChiudiDataSet(q);
    return ok;
}

} // namespace

bool TUniDB::ImportaTabella(const QString& NomeTabellaDest, TDataSet* DataSetSrc, const TProgressCallBack& cb)
{
    if (!requireConnected() || !DataSetSrc)
        return false;
    return importaConTabella(*this, NomeTabellaDest, NomeTabellaDest,
                             [&](TUniQuery* q) { return CopiaDataSet(DataSetSrc, q, cb); });
}

bool TUniDB::ImportaTabella(const QString& NomeTabellaDest, const QString& NomeTabellaSrc, const TProgressCallBack& cb)
{
    if (!requireConnected())
        return false;
    return importaConTabella(*this, NomeTabellaSrc, NomeTabellaDest,
                             [&](TUniQuery* q) { return ImportaTabella(NomeTabellaDest, q, cb); });
}

bool TUniDB::CopiaTabella(const QString& NomeTabellaSource, const QString& NomeTabellaDest)
{
    if (!requireConnected())
        return false;
    if (!EsisteTabella(NomeTabellaDest, false)) {
        const TListaCampiDef cols = GetListaCampiTabella(NomeTabellaSource);
        if (cols.empty() || !CreaTabella(NomeTabellaDest, cols))
            return false;
    }
    return EseguiSQL(QStringLiteral("insert into ") + NomeTabellaDest + QStringLiteral(" select * from ") + NomeTabellaSource,
                     {NomeTabellaDest, NomeTabellaSource}, QStringLiteral("Copia tabella in corso..."), QString(), true);
}

bool TUniDB::CopiaTabella(TDataSet* DataSetSrc, const QString& NomeTabellaDest, TCRBatchMode Mode)
{
    if (!requireConnected() || !DataSetSrc)
        return false;
    if (Mode != batAppend && Mode != batCopy) {
        ViewMessaggio({QStringLiteral("CopiaTabella"), QStringLiteral("Parametro <> da (batCopy, batAppend)")}, QString(),
                      mtInformation);
        return false;
    }
    try {
        if (Mode == batAppend) {
            if (!EsisteTabella(NomeTabellaDest, false) && !CreaTabella(NomeTabellaDest, DataSetSrc))
                return false;
        } else {
            if (!EliminaTabella(NomeTabellaDest) || !CreaTabella(NomeTabellaDest, DataSetSrc))
                return false;
        }
        return LoadFromDataSet(NomeTabellaDest, DataSetSrc);
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CopiaTabella"),
                               {QStringLiteral("Nome tabella src: ") + GetNomeTabellaFromDataSet(DataSetSrc),
                                QStringLiteral("Nome tabella dst: ") + NomeTabellaDest,
                                QStringLiteral("Nome tabella glb: "),
                                QStringLiteral("DataSet: ") + GetSQLFromDataSet(DataSetSrc)});
        return false;
    }
}

bool TUniDB::FilterSQL(TDataSet* DataSet, const QString& Filter)
{
    if (!DataSet)
        return false;
    try {
        if (auto* q = dynamic_cast<TUniQuery*>(DataSet)) {
            // The condition goes into the statement; an open dataset is
            // opened again with it, a closed one takes it when opened.
            q->FilterSQL = Filter;
            if (q->Active()) {
                q->Close();
                ReExecuteDataSetOnError(q);
            }
            return true;
        }
        if (dynamic_cast<TVirtualTable*>(DataSet))
            RaiseEccezione(QStringLiteral("Funzione non disponibile in \"Tabella virtuale\""));
        return true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("FilterSQL"), {QStringLiteral("Filter: ") + Filter});
        return false;
    }
}

QString TUniDB::GetNomeTabellaFromQuery(const QString& SQL)
{
    return tableOfStatement(SQL);
}

QString TUniDB::GetSQLFromDataSet(TDataSet* DataSet)
{
    try {
        if (auto* t = dynamic_cast<TUniTable*>(DataSet))
            return t->SQL.isEmpty() ? QStringLiteral("select * from ") + t->TableName : t->SQL;
        if (auto* q = dynamic_cast<TUniQuery*>(DataSet))
            return q->SQL;
        if (dynamic_cast<TVirtualTable*>(DataSet))
            return QStringLiteral("Tabella virtuale");
        return QString();
    } catch (...) {
        GestisciEccezione(QStringLiteral("GetSQLFromDataSet"));
        return QString();
    }
}

QString TUniDB::GetNomeTabellaFromDataSet(TDataSet* DataSet)
{
    try {
        if (auto* t = dynamic_cast<TUniTable*>(DataSet))
            return t->TableName;
        if (auto* q = dynamic_cast<TUniQuery*>(DataSet))
            return GetNomeTabellaFromQuery(q->SQL);
        if (dynamic_cast<TVirtualTable*>(DataSet))
            return QStringLiteral("Tabella virtuale");
        return QString();
    } catch (...) {
        GestisciEccezione(QStringLiteral("GetNomeTabellaFromDataSet"));
        return QString();
    }
}
