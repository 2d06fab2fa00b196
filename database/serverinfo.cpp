#include "database/serverinfo.h"

#include <algorithm>

#include <QSysInfo>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <climits>
#include <sys/statvfs.h>
#include <sqlite3.h>

#include "database/dataapi.h"
#include "database/dberror.h"
#include "database/lockstore.h"
#include "database/unidb.h"
#include "framework/messages.h"

using namespace qrv;

namespace {

// The live programs of an SQLite database: the sessions of its lock file
// whose process still runs; this process is always one of them.
TListaUtentiConnessi sessioniSqlite(TUniDB& db)
{
    // The result holds at least one entry, since this process is added at the end if the lock file
    // did not give it.
    TListaUtentiConnessi out;
    const ProcessIdentity io = ProcessIdentity::current();
    bool ioPresente = false;
    const QFileInfo main(db.FileDatabase(db.GetDatabase()));
    // The lock file lies beside the database and only the last suffix is dropped: /dati/studio.db
    // gives /dati/studio-locks.db, and a.b.db gives a.b-locks.db.
    const QString file = main.absolutePath() + QLatin1Char('/') + main.completeBaseName() + QStringLiteral("-locks.db");
    sqlite3* h = nullptr;
    // Opened read-only, so that asking who is connected neither creates nor alters the lock file.
    // When a file is missing h stays null, and the close below accepts that.
    if (main.exists() && QFileInfo::exists(file) &&
        sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // Another program may be writing its locks at this moment; the read waits up to two
        // seconds for it instead of failing at once.
        sqlite3_busy_timeout(h, 2000);
        sqlite3_stmt* st = nullptr;
        // The column order matters: the loop below reads the values by position, 0 for host up to
        // 6 for sigla.
        if (sqlite3_prepare_v2(h, "select host, pid, started, boot_id, username, computer, sigla from lock_sessions order by id",
                               -1, &st, nullptr) == SQLITE_OK) {
            // A NULL column comes back as a null pointer, which fromUtf8 turns into an empty
            // string; the computer name below relies on this to fall back to the host.
            auto testo = [st](int i) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))); };
            while (sqlite3_step(st) == SQLITE_ROW) {
                ProcessIdentity p;
                p.host = testo(0);
                p.pid = sqlite3_column_int64(st, 1);
                p.startTime = testo(2);
                p.bootId = testo(3);
                if (!p.alive())
                    continue;
                // The pid alone is not enough, because two workstations sharing the database can
                // have the same one.
                const bool sono = p.host == io.host && p.pid == io.pid;
                if (sono && ioPresente)
                    continue;  // one session per program
                ioPresente = ioPresente || sono;
                out.push_back({testo(5).isEmpty() ? p.host : testo(5), testo(6), QString::number(p.pid), testo(4)});
            }
        }
        // The statement must be finalized before its connection is closed; it is still null if the
        // prepare failed, which is harmless.
        sqlite3_finalize(st);
    }
    // Also needed after a failed open, since SQLite may hand out a handle even then.
    sqlite3_close_v2(h);
    if (!ioPresente)
        out.insert(out.begin(), TUtenteConnesso{QSysInfo::machineHostName(), QCoreApplication::applicationName(),
                                 QString::number(io.pid), QString::fromLocal8Bit(qgetenv("USER"))});
    return out;
}

// Gives the helper names as an SQL list, 'qrv-locks', 'qrv-backup', to stand inside "not in
// (...)". The names are not escaped, so those in kSessioniAusiliarie must contain no quote.
QString esclusioni()
{
    QStringList q;
    for (const QString& s : kSessioniAusiliarie)
        q << QLatin1Char('\'') + s + QLatin1Char('\'');
    return q.join(QStringLiteral(", "));
}

} // namespace

// Counts the connected programs, or only those named ExeName when it is not empty. SQLite filters
// the list of live sessions here, while the server filters in the query.
int TUniDB::GetNumeroUtentiConnessi(const QString& ExeName)
{
    if (!Connesso())
        return 0;
    // Backslashes are turned first because QFileInfo does not split on them outside Windows:
    // C:\Prog\Abc.exe becomes Abc.exe.
    const QString exe = QFileInfo(QString(ExeName).replace('\\', '/')).fileName();
    const QString sql = QStringLiteral("select count(*) from pg_stat_activity where datname = current_database() "
                                       "and backend_type = 'client backend' and application_name not in (") +
                        esclusioni() + ')' + (exe.isEmpty() ? QString() : QStringLiteral(" and lower(application_name) = lower($1)"));
    try {
        if (dialetto().DatabaseSuFile) {
            // Program names compare as file names of the workstations do: without regard to letter case.
            const TListaUtentiConnessi s = sessioniSqlite(*this);
            return int(exe.isEmpty() ? s.size() : std::count_if(s.begin(), s.end(), [&exe](const TUtenteConnesso& u) {
                return u.ProgramName.compare(exe, Qt::CaseInsensitive) == 0;
            }));
        }
        // The query contains $1 only when a name was given, so the parameter list has to stay
        // empty otherwise.
        std::vector<QVariant> p;
        if (!exe.isEmpty())
            p.push_back(exe);
        ResultSet rs = run(sql, p);
        return rs.rows.empty() ? 0 : rs.rows[0][0].toInt();
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("GetNumeroUtentiConnessi"),
                               {QStringLiteral("SQL: ") + sql, QStringLiteral("Exe name: ") + ExeName});
        return 0;
    }
}

TListaUtentiConnessi TUniDB::GetListaUtentiConnessi()
{
    if (!Connesso())
        return {};
    // client_hostname is usually null unless the server resolves names, and client_addr is null on
    // a local socket; the host is then an empty text. The columns follow the field order of
    // TUtenteConnesso.
    const QString sql = QStringLiteral("select coalesce(client_hostname, client_addr::text, ''), application_name, pid::text, "
                                       "usename from pg_stat_activity where datname = current_database() "
                                       "and backend_type = 'client backend' and application_name not in (") +
                        esclusioni() + QStringLiteral(") order by backend_start");
    try {
        if (dialetto().DatabaseSuFile)
            return sessioniSqlite(*this);
        TListaUtentiConnessi out;
        for (const Row& r : run(sql, {}).rows)
            out.push_back({r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString()});
        return out;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("GetListaUtentiConnessi"), {QStringLiteral("SQL: ") + sql});
        return {};
    }
}

// True with -1 means that the question was answered but there is no such disk; false leaves Valore
// at 0.
bool GetDiskFree(const QString& Drive, int& Valore)
{
    Valore = 0;
    if (!Connesso())
        return false;
    try {
        QString percorso = Drive;
        percorso.replace('\\', '/');
        // Matches "C", "C:" and "C:/", so a folder given by a single letter counts as a drive too.
        // "/" does not match and is measured.
        const bool letteraWindows = percorso.size() <= 3 && percorso.size() >= 1 && percorso.at(0).isLetter() &&
                                    (percorso.size() == 1 || percorso.at(1) == ':');
        if (letteraWindows || !QFileInfo(percorso).isDir()) {
            Valore = -1;
            return true;
        }
        // The file system itself answers: the mount table may not list the
        // folder at all (inside a chroot or a container).
        struct statvfs st {};
        if (::statvfs(QFile::encodeName(percorso).constData(), &st) != 0) {
            Valore = -1;
            return true;
        }
        // f_bavail counts the blocks an ordinary user may still take, in units of f_frsize. The
        // cast keeps the product in 64 bits: 2621440 blocks of 4096 bytes are 10737418240 bytes,
        // that is 10240 megabytes.
        const unsigned long long libero = static_cast<unsigned long long>(st.f_bavail) * st.f_frsize;
        // Capped before the conversion, as a very large volume would not fit in an int.
        Valore = int(std::min<unsigned long long>(libero / (1024 * 1024), unsigned(INT_MAX)));
        return true;
    } catch (...) {
        GestisciEccezione(QStringLiteral("GetDiskFree"));
        return false;
    }
}

// InfoServer cuts these lines at the first '=', so a name must not contain one, while a value may.
QStringList GetServerProperty()
{
    TUniDB* db = GetUniDB();
    if (!db || !db->Connesso())
        return {};
    try {
        QStringList out;
        const TServerParams& p = db->ServerParams();
        out << QStringLiteral("Motore=") + db->dialetto().Nome;
        out << QStringLiteral("Versione=") + db->VersioneServer();
        out << QStringLiteral("VersioneClient=") + db->VersioneClient();
        out << QStringLiteral("Database=") + db->GetDatabase();
        if (db->dialetto().DatabaseSuFile) {
            const QFileInfo f(db->FileDatabase(db->GetDatabase()));
            out << QStringLiteral("CartellaDati=") + QDir::toNativeSeparators(p.Server);
            out << QStringLiteral("DimensioneDatabase=") + QString::number(f.size());
            for (const char* pragma : {"page_size", "journal_mode", "encoding"}) {
                const ResultSet r = db->run(QStringLiteral("pragma ") + QLatin1String(pragma), {});
                out << QLatin1String(pragma) + QLatin1Char('=') + (r.rows.empty() ? QString() : r.rows[0][0].toString());
            }
        } else {
            out << QStringLiteral("Server=") + p.Server << QStringLiteral("Porta=") + QString::number(p.Port);
            const ResultSet r = db->run(
                QStringLiteral("select current_setting('server_encoding'), current_setting('max_connections'), "
                               "pg_database_size(current_database())::text, current_setting('TimeZone')"),
                {});
            if (!r.rows.empty()) {
                const Row& x = r.rows[0];
                out << QStringLiteral("Codifica=") + x[0].toString() << QStringLiteral("MaxConnessioni=") + x[1].toString()
                    << QStringLiteral("DimensioneDatabase=") + x[2].toString() << QStringLiteral("FusoOrario=") + x[3].toString();
            }
        }
        return out;
    } catch (...) {
        GestisciEccezione(QStringLiteral("GetServerProperty"));
        return {};
    }
}

// These captions are also the keys InfoServer compares with: one changed or added here needs the
// same change there, or the view ends as an unknown entry.
QStringList VociInfoServer()
{
    return {QStringLiteral("Versione"), QStringLiteral("Sessioni"), QStringLiteral("Databases"), QStringLiteral("Data ora")};
}

// Fills Vista according to Voce. Failures found here are thrown as DbError, so that they share the
// catch below with those of the queries; it reports them and empties Vista, and no half-filled
// view reaches the caller.
bool InfoServer(const QString& Voce, TVistaServer& Vista)
{
    Vista = {};
    try {
        TUniDB* db = GetUniDB();
        if (!db || !db->Connesso())
            throw DbError(DbErrorKind::ConnectionLost, QStringLiteral("Database non connesso"));
        if (Voce == QLatin1String("Versione")) {
            Vista.Colonne = {QStringLiteral("Proprietà"), QStringLiteral("Valore")};
            Vista.Righe.push_back({QStringLiteral("Versione"), db->GetSQLVersion()});
            // Only the first '=' separates: "CartellaDati=/a=b" gives the name CartellaDati and
            // the value /a=b.
            for (const QString& p : GetServerProperty())
                Vista.Righe.push_back({p.section(QLatin1Char('='), 0, 0), p.section(QLatin1Char('='), 1)});
        } else if (Voce == QLatin1String("Sessioni")) {
            Vista.Colonne = {QStringLiteral("Computer"), QStringLiteral("Programma"), QStringLiteral("Processo"),
                             QStringLiteral("Utente")};
            for (const TUtenteConnesso& u : db->GetListaUtentiConnessi())
                Vista.Righe.push_back({u.HostName, u.ProgramName, u.HostProcess, u.LoginName});
        } else if (Voce == QLatin1String("Databases")) {
            Vista.Colonne = {QStringLiteral("Database")};
            // The flag tells a listing that failed from one that is merely empty.
            bool ok = false;
            const QStringList l = db->GetListaDatabase(&ok);
            if (!ok)
                throw DbError(DbErrorKind::Generic, QStringLiteral("Elenco dei database non disponibile"));
            for (const QString& d : l)
                Vista.Righe.push_back({d});
        } else if (Voce == QLatin1String("Data ora")) {
            const QDateTime adesso = db->GetDataOraServer();
            if (!adesso.isValid())
                throw DbError(DbErrorKind::Generic, QStringLiteral("Data e ora del server non disponibili"));
            Vista.Colonne = {QStringLiteral("dataoraserver")};
            Vista.Righe.push_back({adesso.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))});
        } else {
            throw DbError(DbErrorKind::Usage, QStringLiteral("Voce sconosciuta: ") + Voce);
        }
        return true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("AggiornaTreeList"), {QStringLiteral("Voce: ") + Voce});
        Vista = {};
        return false;
    }
}
