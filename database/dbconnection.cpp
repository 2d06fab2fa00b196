#include "database/dbconnection.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <vector>

#include <sys/stat.h>

#include "database/dbvalue.h"
#include "database/pgconnection.h"
#include "database/sqliteconnection.h"
#include "platform/memoria.h"

namespace qrv {

namespace {
std::function<void(const QString&)>& monitorSink()
{
    static std::function<void(const QString&)> sink;
    return sink;
}

// Whether a monitor is set: asked by every statement, on any thread, while
// the sink itself is the main thread's.
std::atomic<bool> monitorAcceso{false};
} // namespace

QString fieldKindName(FieldKind k)
{
    static const char* names[] = {"ftUnknown", "ftString", "ftMemo", "ftBCD", "ftFMTBcd", "ftLargeint",
                                  "ftFloat", "ftDate", "ftDateTime", "ftBoolean", "ftBlob"};
    return QString::fromLatin1(names[int(k)]);
}

quint64 NuovaDescrizioneColonne()
{
    static std::atomic<quint64> ultima{0};
    return ++ultima;
}

int ResultSet::columnIndex(const QString& name) const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

namespace {

std::atomic<quint64>& generazioneSchema()
{
    static std::atomic<quint64> g{0};
    return g;
}

std::atomic<quint64>& generazioneScritture()
{
    static std::atomic<quint64> g{0};
    return g;
}

std::atomic<quint64>& generazioneDati()
{
    static std::atomic<quint64> g{0};
    return g;
}

// Whether `t` begins with the lower-case ASCII word `parola` without
// regard to case, as startsWith(parola, Qt::CaseInsensitive) tells: ASCII
// characters are compared lower-cased (which is their folding), and the
// library's comparison answers as soon as a character is not ASCII (a few
// fold to an ASCII letter). Every statement is asked this; most are
// answered at their first letter.
bool iniziaCon(QStringView t, QLatin1StringView parola)
{
    if (t.size() < parola.size())
        return t.startsWith(parola, Qt::CaseInsensitive);
    for (qsizetype i = 0; i < parola.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c >= 0x80)
            return t.startsWith(parola, Qt::CaseInsensitive);
        const char16_t minuscola = c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
        if (minuscola != char16_t(uchar(parola[i].toLatin1())))
            return false;
    }
    return true;
}

// A savepoint opened or released alone: a level of the transaction begins
// or ends, no row changes ("rollback to" is not one).
bool soloLivello(const QString& sql)
{
    const QStringView t = QStringView(sql).trimmed();
    return (iniziaCon(t, QLatin1StringView("savepoint ")) || iniziaCon(t, QLatin1StringView("release "))) &&
           !t.contains(QLatin1Char(';'));
}

// A single select: it starts with "select" and holds no ";" before its end
// (a literal with one makes it count as a write, which only costs a read).
bool soloLettura(const QString& sql)
{
    qsizetype i = 0, n = sql.size();
    while (i < n && sql.at(i).isSpace())
        ++i;
    while (n > i && (sql.at(n - 1).isSpace() || sql.at(n - 1) == QLatin1Char(';')))
        --n;
    return iniziaCon(QStringView(sql).sliced(i, n - i), QLatin1StringView("select")) &&
           !QStringView(sql).sliced(i, n - i).contains(QLatin1Char(';'));
}

std::unique_ptr<DbConnection>& parcheggiata()
{
    static std::unique_ptr<DbConnection> c;
    return c;
}

struct Preparata {
    ConnectParams params;
    std::future<std::unique_ptr<DbConnection>> connessione;
    // Its attempt ended without a session because the database was not
    // there, with this many databases made by this process before it was asked.
    bool senzaDatabase = false;
    quint64 databasiPrima = 0;
};

std::atomic<quint64>& databasiCreati()
{
    static std::atomic<quint64> n{0};
    return n;
}

// What an attempt that has ended gave, read without taking it: an attempt
// that failed keeps its failure for whoever takes it, and tells whether the
// database it was asked on was missing.
void leggiEsito(Preparata& p)
{
    if (p.senzaDatabase || !p.connessione.valid() ||
        p.connessione.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    std::promise<std::unique_ptr<DbConnection>> esito;
    try {
        esito.set_value(p.connessione.get());
    } catch (const DbError& e) {
        p.senzaDatabase = e.sqlState() == QLatin1String("3D000");
        esito.set_exception(std::current_exception());
    } catch (...) {
        esito.set_exception(std::current_exception());
    }
    p.connessione = esito.get_future();
}

// The file a database of the embedded engine is, as the system knows it (the
// same name may come to be another file: a damaged one set aside and a copy
// put in its place).
std::optional<std::pair<dev_t, ino_t>> identitaFile(const QString& file)
{
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return std::nullopt;
    return std::pair{st.st_dev, st.st_ino};
}

std::vector<Preparata>& preparate()
{
    static std::vector<Preparata> p;
    return p;
}

bool stessoServer(const ConnectParams& a, const ConnectParams& b)
{
    // a server connection without a database goes to the service database
    const auto db = [](const ConnectParams& p) { return p.database.isEmpty() ? QStringLiteral("postgres") : p.database; };
    return a.engine == b.engine && a.host == b.host && a.port == b.port && db(a) == db(b) &&
           a.user == b.user && a.password == b.password && a.osAuthentication == b.osAuthentication &&
           a.file == b.file;
}

// A prepared connection serves only a request made exactly as its own.
bool stessaRichiesta(const ConnectParams& a, const ConnectParams& b)
{
    return stessoServer(a, b) && a.applicationName == b.applicationName && a.tipiColonne == b.tipiColonne;
}

} // namespace

void DbConnection::park(std::unique_ptr<DbConnection> connection)
{
    parcheggiata() = std::move(connection);
}

std::unique_ptr<DbConnection> DbConnection::takeParkedOnServer(const ConnectParams& server)
{
    auto& c = parcheggiata();
    if (!c || !c->isOpen() || c->inTransaction())
        return nullptr;
    ConnectParams suo = server;
    suo.database = c->params_.database;
    if (!stessoServer(c->params_, suo))
        return nullptr;
    return std::move(c);
}

quint64 DbConnection::writeGeneration()
{
    return generazioneScritture().load();
}

quint64 DbConnection::dataGeneration()
{
    return generazioneDati().load();
}

quint64 DbConnection::schemaGeneration()
{
    return generazioneSchema().load();
}

void DbConnection::schemaChanged()
{
    ++generazioneSchema();
}

std::optional<ResultSet> DbConnection::takeAhead(const QString& sql)
{
    for (auto it = ahead_.begin(); it != ahead_.end(); ++it) {
        if (it->sql != sql)
            continue;
        std::optional<ResultSet> rs;
        if (it->generation == schemaGeneration())
            rs = std::move(it->result);
        ahead_.erase(it);
        return rs;
    }
    return std::nullopt;
}

std::optional<ResultSet> DbConnection::takeBeside(const QString& sql, const std::vector<QVariant>& params)
{
    if (beside_.empty())
        return std::nullopt;
    // Another select asked leaves them for their own callers.
    const auto it = std::find_if(beside_.begin(), beside_.end(),
                                 [&](const Beside& b) { return b.sql == sql && b.params == params; });
    if (it == beside_.end())
        return std::nullopt;
    Beside letta = std::move(*it);
    beside_.erase(it);
    if (letta.writes != writeGeneration() || letta.schema != schemaGeneration())
        return std::nullopt;
    return std::move(letta.result);
}

int DbConnection::attesaServerMuto()
{
    static const int secondi = [] {
        bool ok = false;
        const int s = qEnvironmentVariableIntValue("QRV_ATTESA_SERVER", &ok);
        return ok && s > 0 ? std::max(s, 2) : 10;
    }();
    return secondi;
}

void DbConnection::prepare(const ConnectParams& params, const QStringList& ahead)
{
    // A statement of a wide row takes and gives back a few megabytes of
    // working memory every time it runs: the process keeps it. Here too,
    // since open() hands on a connection made ahead before it gets there.
    PreparaMemoriaProcesso();
    if (params.engine == DbEngine::SQLite) {
        // Only an existing file: opening it reads its whole structure, the
        // slow part; a database to create is made where it is asked for.
        if (params.file.isEmpty() || params.create || !identitaFile(params.file))
            return;
        SqliteConnection::configuraLibreria();  // before any thread uses the library
    }
    auto& lista = preparate();
    for (auto it = lista.begin(); it != lista.end(); ++it) {
        if (!stessaRichiesta(it->params, params))
            continue;
        // One on its way, or made, serves. One that failed is asked again:
        // a session on a database asked for before the start made it. Until
        // this process has made a database, one that found its database
        // missing would find it missing again: its failure is kept, and the
        // open() that takes it connects anew, as it does after any failure.
        if (it->connessione.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return;
        leggiEsito(*it);
        if (it->senzaDatabase && it->databasiPrima == databasiCreati().load())
            return;
        std::unique_ptr<DbConnection> fatta;
        try {
            fatta = it->connessione.get();
        } catch (...) {
            // made again below
        }
        if (fatta && fatta->isOpen()) {
            std::promise<std::unique_ptr<DbConnection>> pronta;
            pronta.set_value(std::move(fatta));
            it->connessione = pronta.get_future();
            return;
        }
        lista.erase(it);
        break;
    }
    const quint64 chiesta = schemaGeneration();
    // Whoever lets a session made ahead go waits for its attempt to end (a
    // start that failed its check, before it closes): a server that does not
    // answer is waited for no longer than the start's check waits for it.
    // The open() that finds it failed connects again, with its own wait.
    const int attesa = params.connectTimeoutSeconds;
    ConnectParams anticipata = params;
    anticipata.connectTimeoutSeconds = std::min(attesa, attesaServerMuto());
    const quint64 databasi = databasiCreati().load();
    lista.push_back({params, std::async(std::launch::async, [params = anticipata, attesa, ahead, chiesta]() -> std::unique_ptr<DbConnection> {
                               std::unique_ptr<DbConnection> c;
                               if (params.engine == DbEngine::SQLite) {
                                   // the file it opened, unless the name changed file meanwhile
                                   const auto prima = identitaFile(params.file);
                                   c = std::make_unique<SqliteConnection>(params, SqliteConnection::SenzaScritture{});
                                   c->fileIdentity_ = identitaFile(params.file);
                                   if (!prima || c->fileIdentity_ != prima)
                                       return nullptr;
                               } else {
                                   c = std::make_unique<PgConnection>(params);
                               }
                               c->params_.connectTimeoutSeconds = attesa;  // its own, once it is open
                               c->preparedAt_ = chiesta;
                               for (const QString& sql : ahead) {
                                   const quint64 g = schemaGeneration();
                                   try {
                                       c->ahead_.push_back({sql, g, c->exec(sql)});
                                   } catch (const DbError&) {
                                       // asked again where it is needed, and reported there;
                                       // a script that failed half-way leaves no transaction open
                                       try {
                                           if (c->inTransaction())
                                               c->rollback();
                                       } catch (const DbError&) {
                                           return nullptr;  // a session in an unknown state is not handed on
                                       }
                                   }
                               }
                               // a statement run ahead may have made the text type it found missing
                               if (auto* pg = dynamic_cast<PgConnection*>(c.get());
                                   pg && params.tipiColonne && !ahead.isEmpty() && pg->citextOid() == 0) {
                                   try {
                                       pg->refreshTypes();
                                   } catch (const DbError&) {
                                       return nullptr;
                                   }
                               }
                               return c;
                           }),
                     false, databasi});
}

bool DbConnection::preparedDatabaseMissing(const ConnectParams& params)
{
    for (Preparata& p : preparate()) {
        if (!stessaRichiesta(p.params, params))
            continue;
        leggiEsito(p);
        return p.senzaDatabase && p.databasiPrima == databasiCreati().load();
    }
    return false;
}

void DbConnection::databaseAppeared()
{
    ++databasiCreati();
}

std::unique_ptr<DbConnection> DbConnection::takePrepared(const ConnectParams& params, bool failureThrown)
{
    auto& p = preparate();
    for (auto it = p.begin(); it != p.end(); ++it) {
        if (!stessaRichiesta(it->params, params))
            continue;
        auto pronta = std::move(it->connessione);
        p.erase(it);
        try {
            // A file opened ahead serves only while its name still is that file.
            if (auto c = pronta.get(); c && c->isOpen()
                && (!c->fileIdentity_ || c->fileIdentity_ == identitaFile(params.file))) {
                // what was left out not to write to a file not checked yet
                if (auto* file = dynamic_cast<SqliteConnection*>(c.get()))
                    file->completaApertura();
                return c;
            }
        } catch (...) {
            if (failureThrown)
                throw;
            // the caller makes it again, where a failure is reported
        }
        break;
    }
    return nullptr;
}

void DbConnection::dropPrepared()
{
    std::vector<Preparata> via = std::move(preparate());
    preparate().clear();
    for (Preparata& p : via) {
        try {
            p.connessione.get();
        } catch (...) {
            // a connection that failed has nothing to close
        }
    }
}

std::unique_ptr<DbConnection> DbConnection::open(const ConnectParams& params)
{
    if (auto c = std::move(parcheggiata()); c && c->isOpen() && stessoServer(c->params_, params) && !c->inTransaction())
        return c;
    if (auto c = takePrepared(params)) {
        // made before this moment: what the database has now, if this
        // process has changed a structure since
        if (auto* pg = dynamic_cast<PgConnection*>(c.get());
            pg && params.tipiColonne && c->preparedAt_ != schemaGeneration())
            pg->refreshTypes();
        return c;
    }
    PreparaMemoriaProcesso();
    if (params.engine == DbEngine::SQLite)
        return std::make_unique<SqliteConnection>(params);
    return std::make_unique<PgConnection>(params);
}

void DbConnection::insertRows(const QString& table, const QStringList& columns, const std::vector<Row>& rows, size_t& done)
{
    QStringList marks;
    for (int i = 1; i <= columns.size(); ++i)
        marks << placeholder(i);
    const QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                            .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    // Inside a transaction the rows go under a savepoint of their own, so
    // that a failed row takes the ones before it away too, as a bulk copy does.
    const bool punto = inTransaction() && done < rows.size();
    if (punto)
        exec(QStringLiteral("savepoint qrv_righe"));
    const size_t inizio = done;
    // What the engine says it inserted: a row it passed over (a trigger that
    // skips it) is not counted, and a load that came short is no load.
    size_t inseriti = 0;
    try {
        inseriti = insertEach(sql, rows, done);
        if (inseriti != rows.size() - inizio)
            throw DbError(DbErrorKind::Generic, caricoIncompleto(inseriti, rows.size() - inizio));
    } catch (...) {
        if (punto) {
            try {
                exec(QStringLiteral("rollback to savepoint qrv_righe"));
                exec(QStringLiteral("release savepoint qrv_righe"));
                done = inizio;
            } catch (...) {
            }
        }
        throw;
    }
    if (punto)
        exec(QStringLiteral("release savepoint qrv_righe"));
}

void DbConnection::iniziaInserimento(const QString& table, const QStringList& columns, const std::vector<Row>& rows)
{
    caricati_ = 0;
    caricoFallito_ = nullptr;
    try {
        insertRows(table, columns, rows, caricati_);
    } catch (...) {
        caricoFallito_ = std::current_exception();
    }
}

void DbConnection::concludiInserimento(size_t& done)
{
    if (std::exception_ptr e = std::exchange(caricoFallito_, nullptr))
        std::rethrow_exception(e);
    done = std::exchange(caricati_, 0);
}

size_t DbConnection::insertEach(const QString& sql, const std::vector<Row>& rows, size_t& done)
{
    size_t inseriti = 0;
    for (; done < rows.size(); ++done)
        inseriti += size_t(exec(sql, rows[done]).rowsAffected);
    return inseriti;
}

QString DbConnection::caricoIncompleto(size_t caricati, size_t righe)
{
    return QStringLiteral("Numero records differenti: %1 caricati su %2").arg(caricati).arg(righe);
}

bool DbConnection::makesDomain(const QString& sql)
{
    // "create domain <name> as <type>[(p[,s])] [default '' | 0] [check (...)]",
    // alone or in a block that passes over a domain already there, or gives
    // it the default when an earlier version made it without.
    static const QRegularExpression dominio(
        QStringLiteral("^\\s*(do\\s+\\$\\$\\s*begin\\s+)?create\\s+domain\\s+[a-z0-9_]+\\s+as\\s+[a-z0-9_]+"
                       "(\\s*\\(\\s*\\d+\\s*(,\\s*\\d+\\s*)?\\))?(\\s+default\\s+(''|0))?"
                       "(\\s+check\\s*\\([^;]*\\))?\\s*;?(\\s*exception\\s+when\\s+duplicate_object\\s+then\\s+"
                       "(null|alter\\s+domain\\s+[a-z0-9_]+\\s+set\\s+default\\s+(''|0))\\s*;"
                       "\\s*end\\s*\\$\\$)?\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    return dominio.match(sql).hasMatch();
}

bool DbConnection::onlyCreates(const QString& sql)
{
    // One statement, no temporary table (it would hide a table of the same
    // name), or a new domain.
    static const QRegularExpression crea(
        QStringLiteral("^\\s*(create\\s+(unique\\s+)?index\\s[^;]*|create\\s+table\\s[^;]*)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    return crea.match(sql).hasMatch() || makesDomain(sql);
}

bool DbConnection::changesSchema(const QString& sql)
{
    qsizetype i = 0;
    while (i < sql.size() && sql[i].isSpace())
        ++i;
    // Asked of every statement run: one that starts with any other plain
    // letter (a select, an insert, an update) is answered at once.
    if (i < sql.size() && sql[i].unicode() < 0x80) {
        const char16_t c = sql[i].unicode() | 0x20;
        if (c != u'c' && c != u'a' && c != u'd')
            return false;
    }
    qsizetype j = i;
    while (j < sql.size() && sql[j].isLetter())
        ++j;
    const QStringView head = QStringView(sql).mid(i, j - i);
    for (const char* w : {"create", "alter", "drop"})
        if (head.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

DbConnection::Registratore& DbConnection::registratore()
{
    static Registratore r;
    return r;
}

void DbConnection::setRegistratore(Registratore r)
{
    registratore() = std::move(r);
}

void DbConnection::setMonitor(std::function<void(const QString&)> sink)
{
    monitorSink() = std::move(sink);
    monitorAcceso.store(bool(monitorSink()), std::memory_order_relaxed);
}

void DbConnection::monitor(const QString& sql)
{
    // What a text is (a lone select, a savepoint alone, a write) is worked
    // out once for a text the caller keeps: a run sends the same few
    // statements, each scanned to its end for a ";" otherwise. Per thread,
    // as statements come from the connections made in the background too.
    enum : quint8 { kLettura = 1, kLivello = 2 };
    thread_local PostiPerIndirizzo<quint8> tipi;
    quint8 tipo = 0;
    if (const quint8* noto = tipi.trova(sql)) {
        tipo = *noto;
    } else {
        tipo = quint8((soloLettura(sql) ? kLettura : 0) | (soloLivello(sql) ? kLivello : 0));
        tipi.metti(sql, tipo);
    }
    if (!(tipo & kLettura)) {
        ++generazioneScritture();
        if (!(tipo & kLivello))
            ++generazioneDati();
    }
    if (!monitorAcceso.load(std::memory_order_relaxed))
        return;
    // The monitor is the main thread's; a connection made beforehand in the
    // background (the lock list's, at start) sends only its session settings.
    // A thread's object stays the same for the thread's life.
    thread_local QThread* const corrente = QThread::currentThread();
    if (const auto* app = QCoreApplication::instance(); app && corrente != app->thread())
        return;
    if (monitorSink())
        monitorSink()(sql);
}

size_t DbConnection::execConta(const QString& sql, const std::vector<QVariant>& params)
{
    return exec(sql, params).rows.size();
}

void DbConnection::execRighe(const QString& sql, const std::vector<QVariant>& params, const LettoreRiga& riga)
{
    const ResultSet rs = exec(sql, params);
    for (size_t i = 0; i < rs.rows.size(); ++i)
        if (!riga(i, rs.rows[i]))
            return;
}

void DbConnection::monitor(const QString& sql, const std::vector<QVariant>& params) const
{
    // Writes are counted whether or not a monitor shows them: the values are
    // written in only for one that does.
    if (!monitorAcceso.load(std::memory_order_relaxed) || params.empty()) {
        monitor(sql);
        return;
    }
    monitor(withValuesWrittenIn(sql, params, dialetto().SegnapostoNumerati));
}

namespace {

QString literal(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("null");
    if (isValoreNumerico(v) || v.typeId() == QMetaType::Bool)
        return testoSqlValore(v);
    if (v.typeId() == QMetaType::QByteArray)
        return QStringLiteral("X'") + QString::fromLatin1(v.toByteArray().toHex()) + QLatin1Char('\'');
    QString t = testoSqlValore(v);
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

} // namespace

QString DbConnection::withValuesWrittenIn(const QString& sql, const std::vector<QVariant>& params, bool numbered)
{
    QString out;
    out.reserve(sql.size() + 16 * qsizetype(params.size()));
    QChar aperto;  // the quote of the literal or name the character is in
    size_t prossimo = 0;
    const auto valore = [&](size_t i) { return i < params.size() ? literal(params[i]) : QStringLiteral("?"); };
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (aperto.isNull() && (c == QLatin1Char('\'') || c == QLatin1Char('"'))) {
            aperto = c;
        } else if (c == aperto) {
            aperto = QChar();
        } else if (aperto.isNull() && !numbered && c == QLatin1Char('?')) {
            out += valore(prossimo++);
            continue;
        } else if (aperto.isNull() && numbered && c == QLatin1Char('$') && i + 1 < sql.size() && sql[i + 1].isDigit()) {
            qsizetype j = i + 1;
            size_t n = 0;
            while (j < sql.size() && sql[j].isDigit())
                n = n * 10 + size_t(sql[j++].digitValue());
            if (n >= 1 && n <= params.size()) {
                out += valore(n - 1);
                i = j - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

PackedText DbConnection::execPacked(const QString& sql, const std::vector<QVariant>& params)
{
    return PackedText::from(execText(sql, params));
}

QString PackedText::value(size_t row, size_t column) const
{
    if (isNull(row, column))
        return QString();
    // An empty text is not a null one, as QString::fromUtf8() gives it.
    static const char16_t vuoto = 0;
    const QStringView v = view(row, column);
    return v.isEmpty() ? QString(reinterpret_cast<const QChar*>(&vuoto), 0) : v.toString();
}

void PackedText::appendNull()
{
    ends_.push_back(quint32(text_.size()));
    nulls_.push_back(1);
}

void PackedText::endValue()
{
    if (text_.size() > std::numeric_limits<quint32>::max())
        throw DbError(DbErrorKind::Generic, QStringLiteral("Risultato troppo grande"));
    ends_.push_back(quint32(text_.size()));
    nulls_.push_back(0);
}

void PackedText::append(QStringView text)
{
    text_.insert(text_.end(), text.utf16(), text.utf16() + text.size());
    endValue();
}

void PackedText::append(const QString& text)
{
    if (text.isNull())
        appendNull();
    else
        append(QStringView(text));
}

void PackedText::appendUtf8(const char* utf8, qsizetype bytes)
{
    // Stateless: every value is converted on its own, a byte order mark
    // at its start dropped and a broken sequence replaced, as fromUtf8() does.
    static thread_local QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const size_t prima = text_.size();
    // Most values are plain ASCII (codes, amounts, dates): each byte is its
    // character, widened where it goes without the decoder's work.
    const auto* b = reinterpret_cast<const unsigned char*>(utf8);
    unsigned char alti = 0;
    for (qsizetype i = 0; i < bytes; ++i)
        alti |= b[i];
    if (alti < 0x80) {
        text_.insert(text_.end(), b, b + bytes);
        endValue();
        return;
    }
    text_.resize(prima + size_t(bytes));  // UTF-16 never takes more units than UTF-8 bytes
    QChar* inizio = reinterpret_cast<QChar*>(text_.data() + prima);
    QChar* fine = decoder.appendToBuffer(inizio, QByteArrayView(utf8, bytes));
    text_.resize(prima + size_t(fine - inizio));
    endValue();
}

PackedText PackedText::from(TextResult&& rows)
{
    PackedText t;
    t.columns = std::move(rows.columns);
    for (const QStringList& r : rows.rows)
        for (size_t c = 0; c < t.columns.size(); ++c)
            t.append(c < size_t(r.size()) ? r.at(qsizetype(c)) : QString());
    rows.rows.clear();
    return t;
}

TextResult DbConnection::execText(const QString& sql, const std::vector<QVariant>& params)
{
    ResultSet rs = exec(sql, params);
    TextResult t;
    t.rows.reserve(rs.rows.size());
    for (const Row& r : rs.rows) {
        QStringList testi(qsizetype(r.size()));
        for (size_t c = 0; c < r.size(); ++c)
            testi[qsizetype(c)] = testoValore(r[c]);
        t.rows.push_back(std::move(testi));
    }
    t.columns = std::move(rs.columns);
    return t;
}

} // namespace qrv
