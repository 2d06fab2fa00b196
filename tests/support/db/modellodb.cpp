#include "tests/support/db/modellodb.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "database/dataapi.h"
#include "database/locks.h"
#include "database/unidb.h"

namespace qrvtest {

namespace {

// The test executable as it shapes the tables: the program's code and the
// shipped definitions are linked into it, so a new link is a new build.
const QFileInfo& eseguibile()
{
    static const QFileInfo f(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    return f;
}

QByteArray improntaEseguibile()
{
    const QFileInfo& f = eseguibile();
    return (f.absoluteFilePath() + QLatin1Char('\n') + QString::number(f.size()) + QLatin1Char('\n') +
            QString::number(f.lastModified().toMSecsSinceEpoch()))
        .toUtf8();
}

QByteArray sha1(const QByteArray& b)
{
    return QCryptographicHash::hash(b, QCryptographicHash::Sha1);
}

// An exclusive lock on a file among processes, released at its end or at
// the process's.
class BloccoFile {
public:
    explicit BloccoFile(const QString& file) : fd_(::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644))
    {
        if (fd_ < 0)
            return;
        int r;
        while ((r = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (r != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~BloccoFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    BloccoFile(const BloccoFile&) = delete;
    BloccoFile& operator=(const BloccoFile&) = delete;
    bool ok() const { return fd_ >= 0; }

private:
    int fd_;
};

// A template's tables made by `crea` on a new database, the process's while
// it runs. The database is left closed and holds no lock and no session of
// the lock manager; on the server its list stays made, as a start leaves it,
// so that a copy's first start only reads its version.
std::unique_ptr<TestDatabase> fai(DbEngine engine, const CreaModello& crea, QString* why)
{
    auto t = std::make_unique<TestDatabase>(engine);
    if (!t->ok()) {
        *why = t->why();
        return nullptr;
    }
    TUniDB* prima = GetUniDB();
    SetUniDB(t->db());
    QString errore = crea(*t);
    DoneLocks();
    t->db()->DisconnettiServer();
    SetUniDB(prima);
    if (!errore.isEmpty()) {
        *why = QStringLiteral("the template's tables cannot be made: ") + errore;
        return nullptr;
    }
    return t;
}

std::unique_ptr<TestDatabase> daModelloSqlite(const QByteArray& chiave, const CreaModello& crea, QString* why)
{
    const QString base = qEnvironmentVariable("QRV_BINARY_DIR");
    const QString cartella = (base.isEmpty() ? QDir::tempPath() + QStringLiteral("/qrv-modelli") : base + QStringLiteral("/tests/modelli")) +
                             QLatin1Char('/') + eseguibile().fileName();
    if (!QDir().mkpath(cartella)) {
        *why = QStringLiteral("cannot make the templates' folder ") + cartella;
        return nullptr;
    }
    const QString build = QString::fromLatin1(sha1(improntaEseguibile()).toHex().left(8));
    const QString file = cartella + QLatin1Char('/') + build + QLatin1Char('-') +
                         QString::fromLatin1(sha1(chiave).toHex().left(16)) + QStringLiteral(".db");
    BloccoFile blocco(cartella + QStringLiteral("/.blocco"));
    if (!blocco.ok()) {
        *why = QStringLiteral("cannot lock the templates' folder ") + cartella;
        return nullptr;
    }
    if (!QFileInfo::exists(file)) {
        const auto t = fai(DbEngine::SQLite, crea, why);
        if (!t)
            return nullptr;
        const QString fatto = TUniDB::FileDatabase(t->dataFolder(), t->name());
        if (QFileInfo(fatto + QStringLiteral("-wal")).size() > 0) {
            *why = QStringLiteral("the template's log was not folded into its file: ") + fatto;
            return nullptr;
        }
        // The templates of an earlier build of this executable go.
        for (const QString& vecchio : QDir(cartella).entryList(QDir::Files))
            if (!vecchio.startsWith(build) && !vecchio.startsWith(QLatin1Char('.')))
                QFile::remove(cartella + QLatin1Char('/') + vecchio);
        const QString parziale = file + QStringLiteral(".parziale");
        QFile::remove(parziale);
        if (!QFile::copy(fatto, parziale) ||
            std::rename(QFile::encodeName(parziale).constData(), QFile::encodeName(file).constData()) != 0) {
            *why = QStringLiteral("cannot keep the template ") + file + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
            return nullptr;
        }
    }
    auto db = std::make_unique<TestDatabase>(DbEngine::SQLite, TestDatabase::Waits::Short, file);
    if (!db->ok()) {
        *why = db->why();
        return nullptr;
    }
    return db;
}

std::unique_ptr<TestDatabase> daModelloServer(const QByteArray& chiave, const CreaModello& crea, QString* why)
{
    TServerParams params;
    if (!serverParams(DbEngine::PostgreSQL, QString(), &params, why))
        return nullptr;
    const QByteArray impronta = sha1(improntaEseguibile() + '\n' + chiave);
    const QString nome = QStringLiteral("qrv_m_") + QString::fromLatin1(impronta.toHex().left(20));
    // A template found under its name is whole: its copy needs no other
    // session. Only the first test of a set of tables goes on to make it.
    if (auto db = std::make_unique<TestDatabase>(DbEngine::PostgreSQL, TestDatabase::Waits::Short, nome); db->ok())
        return db;
    qint64 numero = 0;
    std::memcpy(&numero, impronta.constData(), sizeof numero);
    TUniDB admin;
    if (!admin.ConnettiServer(params)) {
        *why = QStringLiteral("cannot connect to the server");
        return nullptr;
    }
    try {
        qrv::DbConnection& c = admin.connection();
        // Held by this session: the server lets it go if the process dies.
        // Another test may be making the same template: it is waited for as
        // long as its making takes (on a busy machine longer than the
        // connection's usual wait for a lock).
        c.exec(QStringLiteral("set lock_timeout = 0"));
        c.exec(QStringLiteral("select pg_advisory_lock(%1)").arg(numero));
        const bool esiste = !c.exec(QStringLiteral("select 1 from pg_database where datname = '%1'").arg(nome)).rows.empty();
        if (!esiste) {
            const auto t = fai(DbEngine::PostgreSQL, crea, why);
            if (!t)
                return nullptr;
            // Under its own name once whole; the end of `t` drops nothing.
            c.exec(QStringLiteral("alter database \"%1\" rename to \"%2\"").arg(t->name(), nome));
        }
        c.exec(QStringLiteral("select pg_advisory_unlock(%1)").arg(numero));
    } catch (const std::exception& e) {
        *why = QStringLiteral("the template on the server: ") + QString::fromUtf8(e.what());
        return nullptr;
    }
    admin.DisconnettiServer();
    auto db = std::make_unique<TestDatabase>(DbEngine::PostgreSQL, TestDatabase::Waits::Short, nome);
    if (!db->ok()) {
        *why = db->why();
        return nullptr;
    }
    return db;
}

} // namespace

std::unique_ptr<TestDatabase> databaseDaModello(DbEngine engine, const QByteArray& chiave, const CreaModello& crea,
                                                QString* why)
{
    return engine == DbEngine::SQLite ? daModelloSqlite(chiave, crea, why) : daModelloServer(chiave, crea, why);
}

QByteArray definizioniDiverse(const QMap<QString, QString>& spediti, const QMap<QString, QString>& fonte)
{
    QByteArray diverse;
    if (fonte.isSharedWith(spediti))
        return diverse;
    for (auto it = fonte.cbegin(); it != fonte.cend(); ++it) {
        const auto s = spediti.constFind(it.key());
        if (s != spediti.cend() && (s->constData() == it->constData() || *s == *it))
            continue;
        diverse += '+' + it.key().toUtf8() + '\0' + it->toUtf8() + '\0';
    }
    for (auto it = spediti.cbegin(); it != spediti.cend(); ++it)
        if (!fonte.contains(it.key()))
            diverse += '-' + it.key().toUtf8() + '\0';
    return diverse;
}

} // namespace qrvtest
