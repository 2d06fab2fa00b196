// The database object: connection, the engine's translation, the lock
// time-out retry (databases: unidb_database.cpp; datasets and statements:
// unidb_dataset.cpp).
#include "database/unidb.h"

#include <algorithm>
#include <atomic>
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

// The database a server connection sits on when none is chosen.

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

void ReExecuteDataSetOnError(qrv::RifOperazione op)
{
    // What the retries need is looked up at the first lock time-out: most
    // statements make one attempt.
    TUniDB* db = nullptr;
    const int interval = 1000;
    TWaitForm* wait = nullptr;
    int attempt = 0;
    const int askEvery = 30;
    bool senzaRisposta = false;
    QElapsedTimer attesa;
    struct Closer {
        TWaitForm*& w;
        ~Closer()
        {
            if (w)
                dbChiudiAttesa(w);
        }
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
                db = GetUniDB();
                // Nobody answers a batch run: it waits for a lock a bounded
                // time, then names who holds it and stops, as a person who
                // gives up a wait does.
                senzaRisposta = qrv::DialogService::instance().mode() == qrv::DialogMode::NonInteractive;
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
    // The tests of batch runs under a lock lower a statement's wait and the
    // pause between attempts as well, so that their bounded wait is not
    // mostly a statement's.
    const int ms = qEnvironmentVariableIntValue("QRV_ATTESA_ISTRUZIONE", &ok);
    if (ok && ms > 0) {
        lockTimeoutMs_ = ms;
        retryIntervalMs_ = std::min(retryIntervalMs_, ms);
    }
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
    static std::atomic<quint64> connessioni{0};
    numeroConnessione_ = ++connessioni;
    currentDb_ = database.isEmpty() ? dialetto().DatabaseDiServizio : conn_->currentDatabase();
    domains_.clear();
    dominiSenzaDefault_.clear();
    dominiLetti_ = false;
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
    levelSavepoint_.clear();
    blocco_ = false;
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

void TUniDB::prepareRun(const QString& nativeSql, bool esitoNoto)
{
    mancante_.clear();
    indiceInArrivo_.clear();
    dimenticaCatalogo(nativeSql, esitoNoto);
    if (depth_ > 0 && !strutturaInTransazione_ && DbConnection::changesSchema(nativeSql))
        strutturaInTransazione_ = true;
}

ResultSet TUniDB::runOnce(const QString& nativeSql, const std::vector<QVariant>& params)
{
    prepareRun(nativeSql, true);
    if (indiceInArrivo_.isEmpty())
        return connection().exec(nativeSql, params);
    // A new index on a table the catalogue holds: the table keeps its
    // columns, and has an index once the statement went through.
    const QString tabella = std::exchange(indiceInArrivo_, QString());
    ResultSet rs;
    try {
        rs = connection().exec(nativeSql, params);
    } catch (...) {
        if (auto it = catalogo_.find(tabella); it != catalogo_.end()) {
            catalogoOid_.remove(it->oid);
            catalogo_.erase(it);
        }
        throw;
    }
    if (auto it = catalogo_.find(tabella); it != catalogo_.end())
        it->indice = true;
    return rs;
}

ResultSet TUniDB::run(const QString& nativeSql, const std::vector<QVariant>& params, const QString& componente,
                      const QString& operazione)
{
    ResultSet rs;
    // What the run needs, behind one reference: the function it is handed
    // as is then kept without an allocation (a batch runs thousands).
    struct Esecuzione {
        TUniDB* db;
        ResultSet& rs;
        const QString& sql;
        const std::vector<QVariant>& valori;
    } e{this, rs, nativeSql, params};
    conRipresa([&e] { e.rs = e.db->runOnce(e.sql, e.valori); }, componente, operazione);
    return rs;
}

TextResult TUniDB::runText(const QString& nativeSql, const std::vector<QVariant>& params, const QString& componente,
                           const QString& operazione)
{
    TextResult rs;
    conRipresa(
        [&] {
            prepareRun(nativeSql);
            rs = connection().execText(nativeSql, params);
        },
        componente, operazione);
    return rs;
}

size_t TUniDB::runConta(const QString& nativeSql, const std::vector<QVariant>& params)
{
    size_t righe = 0;
    conRipresa(
        [&] {
            prepareRun(nativeSql, true);
            righe = connection().execConta(nativeSql, params);
        },
        QStringLiteral("TUniSQL"), QStringLiteral("Execute"));
    return righe;
}

void TUniDB::runRighe(const QString& nativeSql, const std::vector<QVariant>& params, const qrv::LettoreRiga& riga,
                      const QString& componente, const QString& operazione)
{
    // What the step needs, behind one reference: the function it is handed
    // as is then kept without an allocation.
    struct Lettura {
        TUniDB* db;
        const QString& sql;
        const std::vector<QVariant>& valori;
        const qrv::LettoreRiga& riga;
    } l{this, nativeSql, params, riga};
    conRipresa(
        [&l] {
            l.db->prepareRun(l.sql);
            l.db->connection().execRighe(l.sql, l.valori, l.riga);
        },
        componente, operazione);
}

qrv::PackedText TUniDB::runPacked(const QString& nativeSql, const std::vector<QVariant>& params,
                                  const QString& componente, const QString& operazione)
{
    qrv::PackedText rs;
    conRipresa(
        [&] {
            prepareRun(nativeSql);
            rs = connection().execPacked(nativeSql, params);
        },
        componente, operazione);
    return rs;
}

void TUniDB::conRipresa(qrv::RifOperazione op, const QString& componente, const QString& operazione)
{
    for (;;) {
        try {
            ReExecuteDataSetOnError(op);
            return;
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

QString TUniDB::segnaposti(const QString& nativeSql) const
{
    // An engine whose placeholder is the bare "?" takes the text as it is.
    if (!conn_->dialetto().SegnapostoNumerati)
        return nativeSql;
    QString out;
    out.reserve(nativeSql.size() + 8);
    bool literal = false;
    int n = 0;
    for (const QChar c : nativeSql) {
        if (c == QLatin1Char('\''))
            literal = !literal;
        if (c == QLatin1Char('?') && !literal)
            out += conn_->placeholder(++n);
        else
            out += c;
    }
    return out;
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

QHash<QString, QString> TUniDB::PredefinitiColonne(const QString& NomeTabella)
{
    QHash<QString, QString> out;
    const QString plain = stripOwner(NomeTabella);
    if (!requireConnected() || !NomeValido(plain))
        return out;
    try {
        for (const Row& r : run(dialetto().SqlPredefiniti, {dialetto().NomeNelCatalogo(plain)}).rows)
            out.insert(r.at(0).toString().toLower(), r.at(1).isNull() ? QString() : r.at(1).toString());
    } catch (const DbError&) {
        out.clear();
    }
    return out;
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
