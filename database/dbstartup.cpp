#include "database/dbstartup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QCursor>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <unistd.h>
#include <memory>
#include <optional>

#include "database/dataapi.h"
#include "database/dbintegrita.h"
#include "database/deffiles.h"
#include "database/dblogin.h"
#include "database/libpq.h"
#include "database/locks.h"
#include "database/resinfo.h"
#include "database/systables.h"
#include "database/lockstore.h"
#include "database/unidb.h"
#include "framework/files.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/services.h"
#include "framework/splash.h"

Q_LOGGING_CATEGORY(qrvSql, "qrv.sql", QtInfoMsg)

namespace {

std::unique_ptr<TDBMonitor>& monitorGlobale()
{
    static std::unique_ptr<TDBMonitor> m;
    return m;
}

void informa(const QStringList& righe)
{
    ViewMessaggio(righe, QString(), mtInformation);
}

int intero(const QString& t)
{
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok)
        RaiseEccezione(QStringLiteral("'%1' non è un valore intero valido").arg(t));
    return v;
}

// The major number of the client's or the server's version (Mostrata is how
// the message shows it); nothing, with the user told, when the version is
// missing or empty before its first dot. A major that is not a number raises.
std::optional<int> numeroMaggiore(const QString& Nome, const QString& Versione, const QString& Mostrata)
{
    if (Versione.isEmpty()) {
        informa({QStringLiteral("Versione %1 non trovata").arg(Nome)});
        return std::nullopt;
    }
    const QString major = Versione.section('.', 0, 0);
    if (major.isEmpty()) {
        informa({QStringLiteral("Versione %1 non corretta: ").arg(Nome) + Mostrata});
        return std::nullopt;
    }
    return intero(major);
}

// The database-wait cursor while the server is reached; the cursor shown
// before comes back however the attempt ends.
class CursoreAttesaDatabase {
public:
    CursoreAttesaDatabase() : attivo_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (attivo_)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~CursoreAttesaDatabase()
    {
        if (attivo_)
            QGuiApplication::restoreOverrideCursor();
    }
    CursoreAttesaDatabase(const CursoreAttesaDatabase&) = delete;
    CursoreAttesaDatabase& operator=(const CursoreAttesaDatabase&) = delete;

private:
    bool attivo_;
};

} // namespace

TServerParams ParametriServer(const TDBParams& p)
{
    TServerParams s;
    s.Engine = p.Engine == dePostgreSQL ? qrv::DbEngine::PostgreSQL : qrv::DbEngine::SQLite;
    s.Server = p.Engine == dePostgreSQL ? p.Server : p.CartellaDati;
    s.Port = p.Porta > 0 ? p.Porta : 5432;
    s.Utente = p.Username;
    s.Password = p.Password;
    s.Authentication = p.Authentication.isEmpty() ? QStringLiteral("auServer") : p.Authentication;
    return s;
}

namespace {
// The session that holds the start lock.
const QString kApplicazioneAvvio = QStringLiteral("qrv-avvio");

// The server check's session, on `database` or the service database: it
// waits for a server that does not answer less than the program's sessions do.
qrv::ConnectParams sessioneVerifica(const TServerParams& s, const QString& database = QString())
{
    qrv::ConnectParams cp = ParametriConnessione(s, database);
    cp.connectTimeoutSeconds = qrv::DbConnection::attesaServerMuto();
    return cp;
}

// The session that holds the start lock, on the service database.
qrv::ConnectParams sessioneAvvio(const TServerParams& s)
{
    qrv::ConnectParams cp = sessioneVerifica(s);
    cp.applicationName = kApplicazioneAvvio;
    cp.tipiColonne = false;  // the start lock only
    return cp;
}
} // namespace

void PreparaSessioniAvvio(const TDBParams& Params)
{
    const TServerParams s = ParametriServer(Params);
    if (qrv::Dialetto(s.Engine).DatabaseSuFile) {
        // The database's file, opened as the connection to it will be: the
        // open reads the structure of every table, the longest step of a start.
        if (!s.Server.trimmed().isEmpty() && !Params.Database.trimmed().isEmpty())
            qrv::DbConnection::prepare(ParametriConnessione(s, Params.Database));
        return;
    }
    // The sessions of the start's first steps are asked side by side. A
    // server spends a process on each; starting one is the slowest part of a
    // connection, and the more start together the slower each: a start whose
    // database is there asks for two. The database's own, asked first, is
    // also the server's check and its connection until the database is
    // connected, and reads the catalogue as soon as it is open; the other is
    // the lock list's. The sessions on the service database (the check's
    // and the start lock's) are asked only for a database that is not there
    // yet, when the start finds so. Those that fail, or that the start does
    // not use, are let go at its end; the steps that need them connect again
    // and report the failure. Asked twice with the same parameters, nothing
    // more is made.
    const QString database = Params.Database.trimmed();
    if (database.isEmpty()) {
        qrv::DbConnection::prepare(sessioneVerifica(s));
        return;
    }
    // Whether another start was preparing the database is read before the
    // catalogue: only a catalogue read when none was tells what the database is.
    qrv::DbConnection::prepare(sessioneVerifica(s, database), {SqlPreparazioneInCorso(database), TUniDB::SqlCatalogo()});
    qrv::LockStore::prepare(s, database);
    // Asked again once the first attempt found the database missing: the
    // start goes on to the service database, whose sessions are made now.
    if (qrv::DbConnection::preparedDatabaseMissing(sessioneVerifica(s, database))) {
        qrv::DbConnection::prepare(sessioneVerifica(s));
        qrv::DbConnection::prepare(sessioneAvvio(s));
    }
}

QString& motivoConnessione()
{
    static QString motivo;
    return motivo;
}

bool VerificaConnessioneSQLServer(const TDBParams& Params)
{
    motivoConnessione().clear();
    try {
        CursoreAttesaDatabase cursore;
        const TServerParams s = ParametriServer(Params);
        if (qrv::Dialetto(s.Engine).DatabaseSuFile) {
            if (s.Server.trimmed().isEmpty()) {
                motivoConnessione() = QStringLiteral("cartella dei dati non indicata");
                return false;
            }
            // The folder must take new files: the database, its log, its backups.
            errno = 0;
            if (!QDir().mkpath(s.Server)) {
                motivoConnessione() = MotivoErroreFile(errno ? errno : EACCES);
                return false;
            }
            QByteArray prova = QFile::encodeName(QDir(s.Server).filePath(QStringLiteral(".verifica-XXXXXX")));
            const int fd = ::mkstemp(prova.data());
            if (fd < 0) {
                motivoConnessione() = MotivoErroreFile(errno);
                return false;
            }
            ::close(fd);
            ::unlink(prova.constData());
            return true;
        }
        try {
            PreparaSessioniAvvio(Params);
            // The database's own session answers for the server; parked, it
            // becomes the server's connection.
            if (const QString database = Params.Database.trimmed(); !database.isEmpty()) {
                try {
                    if (auto c = qrv::DbConnection::takePrepared(sessioneVerifica(s, database), true); c && c->isOpen()) {
                        qrv::DbConnection::park(std::move(c));
                        return true;
                    }
                } catch (const qrv::DbError& e) {
                    // A server that did not answer is not waited for again.
                    if (e.nativeCode() == ETIMEDOUT)
                        throw;
                    // A database not there yet, or not open to this login:
                    // the service database's session answers for the server.
                }
            }
            const qrv::ConnectParams cp = sessioneVerifica(s);
            auto c = qrv::DbConnection::takePrepared(cp, true);
            if (!c)
                c = qrv::DbConnection::open(cp);
            const bool ok = c && c->isOpen();
            // the database object's connection to the server, a moment later
            if (ok)
                qrv::DbConnection::park(std::move(c));
            return ok;
        } catch (const qrv::DbError& e) {
            // Kept for the start-up's message: the server's own words.
            motivoConnessione() = e.message().trimmed();
            return false;
        }
    } catch (...) {
        GestisciEccezione(QStringLiteral("VerificaConnessioneSQLServer"));
        return false;
    }
}

TUniDB* CreaConnessioneSQLServer(const TDBParams& Params)
{
    TUniDB* db = nullptr;
    try {
        CursoreAttesaDatabase cursore;
        db = new TUniDB();
        if (db->ConnettiServer(ParametriServer(Params)))
            return db;
        FreeConnessioneSQLServer(db);
        return nullptr;
    } catch (...) {
        FreeConnessioneSQLServer(db);
        GestisciEccezione(QStringLiteral("CreaConnessioneSQLServer"));
        return nullptr;
    }
}

void FreeConnessioneSQLServer(TUniDB*& DB)
{
    if (!DB)
        return;
    if (GetUniDB() == DB)
        SetUniDB(nullptr);
    delete DB;
    DB = nullptr;
}

bool VerificaVersioni(const qrv::TDialetto& Dialetto, const QString& VersioneClient, const QString& VersioneServer,
                      const QString& DescrizioneServer)
{
    const qrv::TRequisitiVersioni& r = Dialetto.Versioni;
    const QString& client = r.Client;
    const std::optional<int> major = numeroMaggiore(client, VersioneClient, VersioneClient);
    if (!major)
        return false;
    const int maj = *major;
    bool ok = true;
    if (maj < r.ClientMaggiore) {
        ok = false;
    } else if (maj == r.ClientMaggiore && r.ClientMinore >= 0) {
        // The minor number between the first and the second dot; one that is
        // missing or not a number counts as -1, which is accepted.
        bool conv = false;
        int minor = VersioneClient.section('.', 1, 1).toInt(&conv);
        if (!conv)
            minor = -1;
        if (minor != -1 && minor < r.ClientMinore)
            ok = false;
    }
    if (!ok) {
        informa({QStringLiteral("Versione %1 non valida: ").arg(client) + VersioneClient, QString(), r.InstallaClient});
        return false;
    }
    const QString& server = r.Server;
    const std::optional<int> smajor = numeroMaggiore(server, VersioneServer, DescrizioneServer);
    if (!smajor)
        return false;
    const int smaj = *smajor;
    bool sok = smaj > r.ServerMaggiore;
    if (smaj == r.ServerMaggiore) {
        // A minor number that is missing or not a number is accepted.
        bool conv = false;
        const int minor = VersioneServer.section('.', 1, 1).toInt(&conv);
        sok = r.ServerMinore < 0 || !conv || minor >= r.ServerMinore;
    }
    if (sok)
        return true;
    informa({QStringLiteral("Versione/istanza %1 non valida: ").arg(server) + DescrizioneServer, QString(), r.InstallaServer});
    return false;
}

bool VerificaVersioneSQLServer()
{
    TUniDB* db = GetUniDB();
    if (!db)
        return false;
    return VerificaVersioni(db->dialetto(), db->VersioneClient(), db->VersioneServer(),
                            db->GetSQLVersion());
}

// ---------------------------------------------------------------- SQL monitor

namespace {
TSQLMonitor* monitorAttivo = nullptr;  // the component the statements go to
}

TSQLMonitor::~TSQLMonitor()
{
    SetActive(false);
}

void TSQLMonitor::SetActive(bool Value)
{
    active_ = Value;
    if (Value) {
        monitorAttivo = this;
        QLoggingCategory::setFilterRules(QStringLiteral("qrv.sql.info=true"));
        qrv::DbConnection::setMonitor([this](const QString& sql) {
            qCInfo(qrvSql).noquote() << sql;
            if (OnSQL)
                OnSQL(this, sql, 0);
        });
    } else if (monitorAttivo == this) {
        monitorAttivo = nullptr;
        qrv::DbConnection::setMonitor(nullptr);
    }
}

TDBMonitor::TDBMonitor() : TDBMonitor(std::make_unique<TSQLMonitor>()) {}

TDBMonitor::TDBMonitor(std::unique_ptr<TSQLMonitor> Component) : FSQLMonitor(std::move(Component))
{
    if (FSQLMonitor)
        FSQLMonitor->OnSQL = [this](TSQLMonitor* Sender, const QString& Text, int Flag) { HandleOnDBEvent(Sender, Text, Flag); };
}

TDBMonitor::~TDBMonitor()
{
    SetAbilita(false);
}

void TDBMonitor::SetAbilita(bool Value)
{
    try {
        if (FSQLMonitor)
            FSQLMonitor->SetActive(Value);
    } catch (...) {
        GestisciEccezione(QStringLiteral("SetDBMonitor"));
    }
}

void TDBMonitor::HandleOnDBEvent(TSQLMonitor*, const QString&, int) {}

bool InitDBMonitor()
{
    try {
        FreeDBMonitor();
        monitorGlobale() = std::make_unique<TDBMonitor>();
        return true;
    } catch (...) {
        GestisciEccezione(QStringLiteral("InitDBMonitor"));
        return false;
    }
}

void FreeDBMonitor()
{
    try {
        if (monitorGlobale()) {
            monitorGlobale()->SetAbilita(false);
            monitorGlobale().reset();
        }
    } catch (...) {
        GestisciEccezione(QStringLiteral("FreeDBMonitor"));
    }
}

void SetDBMonitor(bool Abilita)
{
    if (monitorGlobale())
        monitorGlobale()->SetAbilita(Abilita);
}

TDBMonitor* GetDBMonitor()
{
    return monitorGlobale().get();
}

// ---------------------------------------------------------------- the start-up steps

namespace {

TUniDB*& dbAvvio()
{
    static TUniDB* db = nullptr;
    return db;
}

// Two workstations starting together on a server must not both create the
// same database and its tables: whoever prepares a database holds a lock of
// the server, in a session of its own on the maintenance database, until its
// start has ended. The others wait for it, then find the database complete.
std::unique_ptr<qrv::DbConnection>& sessionePreparazione()
{
    static std::unique_ptr<qrv::DbConnection> c;
    return c;
}

constexpr int kNamespacePreparazione = 1364350465;  // beside the lock manager's own
constexpr int kAttesaPreparazioneSecondi = 600;

// Waits (without a person: the other start ends by itself) until no other
// start prepares `database`; true with the lock held. Says why when it
// cannot be had.
bool attendiPreparazione(const TUniDB& db, const QString& database)
{
    sessionePreparazione().reset();
    auto c = qrv::DbConnection::open(sessioneAvvio(db.ServerParams()));
    const auto [spazio, chiave] = LockPreparazioneDatabase(database);
    const QString sql = QStringLiteral("select pg_try_advisory_lock(%1, %2)").arg(spazio).arg(chiave);
    QElapsedTimer t;
    t.start();
    bool avvisato = false;
    for (;;) {
        const qrv::ResultSet rs = c->exec(sql);
        if (!rs.rows.empty() && rs.rows[0][0].toBool())
            break;
        if (!avvisato) {
            SetSplashDescr(QStringLiteral("Attesa della preparazione del database ") + database +
                           QStringLiteral(" da parte di un'altra postazione..."));
            avvisato = true;
        }
        if (t.elapsed() > kAttesaPreparazioneSecondi * 1000) {
            ViewMessaggio({QStringLiteral("Il database ") + database +
                               QStringLiteral(" è in preparazione da un'altra postazione da più di 10 minuti."),
                           QStringLiteral("Riavviare l'applicazione quando l'altra postazione ha terminato l'avvio.")},
                          QString(), mtError);
            return false;
        }
        QEventLoop loop;
        QTimer::singleShot(250, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (avvisato)
        SetSplashDescr(QString());
    sessionePreparazione() = std::move(c);
    return true;
}

void finePreparazione() { sessionePreparazione().reset(); }

bool inCorso(const qrv::ResultSet& rs) { return rs.rows.empty() || rs.rows[0][0].toBool(); }

// Whether another start holds the lock of `database`'s preparation, asked on
// the server's connection. Asked once that session is on the database (so
// the database is there): a start that made it holds the lock until its
// tables are made, so a free lock means the database is complete.
bool preparazioneInCorso(TUniDB& db, const QString& database)
{
    return inCorso(db.connection().exec(SqlPreparazioneInCorso(database)));
}

} // namespace

QString SqlPreparazioneInCorso(const QString& database)
{
    const auto [spazio, chiave] = LockPreparazioneDatabase(database);
    QString servizio = qrv::Dialetto(qrv::DbEngine::PostgreSQL).DatabaseDiServizio;
    servizio.replace(QLatin1Char('\''), QLatin1String("''"));
    // the lock is taken in a session on the service database
    return QStringLiteral("select exists (select 1 from pg_locks l where l.locktype = 'advisory' and l.granted "
                          "and l.database = (select oid from pg_database where datname = '%1') "
                          "and l.classid = %2 and l.objid = %3 and l.objsubid = 2)")
        .arg(servizio)
        .arg(quint32(spazio))
        .arg(quint32(chiave));
}

std::pair<int, qint32> LockPreparazioneDatabase(const QString& database)
{
    // a stable number for the database's name
    quint32 h = 2166136261u;
    for (const char c : database.trimmed().toLower().toUtf8()) {
        h ^= quint8(c);
        h *= 16777619u;
    }
    return {kNamespacePreparazione, qint32(h)};
}

void InstallaServiziDatabase()
{
    auto& s = qrv::services();
    s.CaricaParametriDatabase = [](TDBParams& p) { return CaricaParametriDatabase(p); };
    // A server's sessions (and its client library), or the embedded
    // engine's database file, are opened while the splash comes up and the
    // start's first steps run, with the parameters the settings file holds
    // now; a step that asks with others makes its own.
    s.PreparaMotoreDatabase = [] {
        // The descriptions the list will load are read meanwhile too, and
        // the shipped files listed for their comparison with the stored ones.
        LeggiDescrizioniInAnticipo();
        ElencaFileSpeditiInAnticipo();
        TDBParams p;
        if (LeggiParametriDatabase(p, PrgConf.Impostazioni.NomeFileSuDisco))
            PreparaSessioniAvvio(p);
    };
    s.AnticipaMotoreDatabase = [](const QString& FileImpostazioni, const QString& CartellaDati) {
        TDBParams p;
        if (!LeggiParametriDatabase(p, FileImpostazioni))
            return;
        // the record holds no folders yet: the default one, as the start will name it
        if (p.CartellaDati.isEmpty())
            p.CartellaDati = CartellaDati;
        PreparaSessioniAvvio(p);
    };
    s.SalvaParametriDatabase = [](const TDBParams& p) { return SalvaParametriDatabase(p); };
    s.VerificaConnessioneSQLServer = [](const TDBParams& p) { return VerificaConnessioneSQLServer(p); };
    s.MotivoConnessioneFallita = [] { return motivoConnessione(); };
    // Only a server has parameters to choose; the embedded engine's folder is said in the failure.
    s.LoginSQLServer = [](TDBParams& p) { return p.Engine == dePostgreSQL && LoginSQLServer(p); };
    s.CreaConnessioneSQLServer = [] {
        FreeConnessioneSQLServer(dbAvvio());
        dbAvvio() = CreaConnessioneSQLServer(PrgConf.DBParams);
        SetUniDB(dbAvvio());
        return dbAvvio() != nullptr;
    };
    s.VerificaVersioneSQLServer = [] { return VerificaVersioneSQLServer(); };
    // The lock list lives in the database itself, so the lock manager is
    // created as soon as the connection reaches the database (step 70); at
    // its own step (50) the database may not exist yet.
    s.InitLocks = [](const QString&) { return EsisteConnessione(); };
    s.VerificaDatabase = [](const QString& database, bool& creato) {
        // A run that ended badly may have left the file damaged: its pages
        // are checked too, then.
        const bool interrotta = SegnaAvvio(PrgConf.Dirs.Configs.UserConfig);
        if (dbAvvio() && !VerificaFileDatabase(*dbAvvio(), database, interrotta))
            return false;
        // Starts of other workstations prepare a server's database at the
        // same time; a file of the embedded engine is made under a lock of its own.
        const bool server = dbAvvio() && !dbAvvio()->dialetto().DatabaseSuFile;
        bool sottoLock = false;
        const auto attendi = [&] {
            try {
                sottoLock = true;
                return attendiPreparazione(*dbAvvio(), database);
            } catch (...) {
                GestisciEccezioneRighe(QStringLiteral("VerificaDatabase"), {QStringLiteral("Nome database: ") + database});
                return false;
            }
        };
        if (server) {
            bool completo = false;
            try {
                if (dbAvvio()->SessioneSulDatabase(database)) {
                    // What the database's session read as it opened (its
                    // catalogue, its types) is the database's state only if no
                    // other start was preparing it then: that start may have
                    // ended since, and nothing here would wait for it.
                    const auto letto = dbAvvio()->connection().takeAhead(SqlPreparazioneInCorso(database));
                    if (!letto || inCorso(*letto))
                        dbAvvio()->DimenticaStruttura();
                    completo = !preparazioneInCorso(*dbAvvio(), database);
                }
            } catch (const qrv::DbError&) {
                // asked under the lock, as for a new database
            }
            if (!completo) {
                if (!attendi())
                    return false;
                // another start may have made the tables meanwhile
                dbAvvio()->DimenticaStruttura();
            }
        }
        creato = !EsisteDatabase(database);
        // gone since its session was opened: made under the lock, as any new one
        if (creato && server && !sottoLock) {
            if (!attendi())
                return false;
            creato = !EsisteDatabase(database);
        }
        // A database that is there needs no one to wait for this start; the
        // lock list's connection to it is made meanwhile.
        if (!creato) {
            finePreparazione();
            qrv::DbConnection::databaseAppeared();
            if (dbAvvio())
                qrv::LockStore::prepare(*dbAvvio(), database.trimmed());
        }
        if (creato && !CreaDatabase(database))
            return false;
        if (creato && dbAvvio()) {
            dbAvvio()->PreparaSenzaAttesaDisco(database);
            // the lock list's connection to the new database, and the list,
            // made while this start connects to it
            if (server)
                qrv::LockStore::prepare(*dbAvvio(), database.trimmed(), true);
        }
        // one found a moment ago is not asked for again
        return !creato || EsisteDatabase(database);
    };
    // The commits wait for the disk again from the first write that the
    // start does not make from the program's files.
    s.PreparazioneConclusa = [] {
        if (TUniDB* db = GetUniDB())
            db->ConcludiPreparazione();
        if (dbAvvio() && dbAvvio() != GetUniDB())
            dbAvvio()->ConcludiPreparazione();
    };
    s.AvvioConcluso = [PreparazioneConclusa = s.PreparazioneConclusa] {
        PreparazioneConclusa();
        finePreparazione();
        qrv::DbConnection::dropPrepared();  // what the start did not use
    };
    s.ConnettiDatabase = [](const QString& database) {
        // the lock list's connection is made meanwhile
        if (TUniDB* db = GetUniDB(); db && !database.trimmed().isEmpty())
            qrv::LockStore::prepare(*db, database.trimmed());
        if (!ConnettiDatabase(database))
            return false;
        // The catalogue is read on this connection while the lock list's
        // own is still opening: the first table asked for needs it anyway.
        if (TUniDB* db = GetUniDB())
            db->PreparaCatalogo();
        // on a database just created, the system tables are made meanwhile
        PreparaTabelleDiSistema();
        TLockIdentita id;
        id.NomeUtente = PrgConf.AppInfo.UserName;
        id.Computer = PrgConf.AppInfo.NomeComputer;
        id.Sigla = PrgConf.AppInfo.Sigla;
        id.Applicazione = PrgConf.AppInfo.Titolo;
        SetIdentitaLocks(id);
        return InitLocks(GetNomeDatabase());
    };
    s.EsisteConnessione = [] { return EsisteConnessione(); };
    s.GetNumeroUtentiConnessi = [] { return GetNumeroUtentiConnessi(QString()); };
    s.DoneLocks = [] { DoneLocks(); };
    s.FreeConnessioneSQLServer = [] {
        qrv::DbConnection::dropPrepared();
        finePreparazione();
        TogliSegnoAvvio();
        TUniDB* db = GetUniDB();
        if (db != dbAvvio())
            FreeConnessioneSQLServer(db);
        FreeConnessioneSQLServer(dbAvvio());
    };
    s.InitDBMonitor = [] {
        if (InitDBMonitor())
            SetDBMonitor(true);
    };
    s.FreeDBMonitor = [] { FreeDBMonitor(); };
}
