#include "tests/crash/harness.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <cstdio>
#include <libpq-fe.h>
#include <map>
#include <sqlite3.h>

#include "database/dataapi.h"
#include "database/dbresources.h"
#include "framework/globals.h"
#include "platform/errors.h"

namespace crash {

namespace {

[[noreturn]] void fail(const QString& t) { throw qrv::EEccezione(t); }

QString conninfo(const qrv::backup::PgServer& s, const QString& db)
{
    return QStringLiteral("host=%1 port=%2 user=%3 dbname='%4' connect_timeout=10 application_name=qrv-crash-check")
        .arg(s.host)
        .arg(s.port)
        .arg(s.user, db);
}

struct Pg {
    PGconn* c;
    explicit Pg(const QString& ci) : c(PQconnectdb(ci.toUtf8().constData()))
    {
        if (PQstatus(c) != CONNECTION_OK)
            fail(QStringLiteral("connessione non riuscita: ") + QString::fromUtf8(PQerrorMessage(c)));
    }
    ~Pg() { PQfinish(c); }
    QStringList run(const QString& sql)
    {
        PGresult* r = PQexec(c, sql.toUtf8().constData());
        const auto st = PQresultStatus(r);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
            const QString e = QString::fromUtf8(PQresultErrorMessage(r));
            PQclear(r);
            fail(e.trimmed() + QStringLiteral(" in ") + sql);
        }
        QStringList out;
        for (int i = 0; i < PQntuples(r); ++i) {
            QStringList row;
            for (int j = 0; j < PQnfields(r); ++j)
                row << QString::fromUtf8(PQgetvalue(r, i, j));
            out << row.join('|');
        }
        PQclear(r);
        return out;
    }
};

struct Lite {
    sqlite3* db = nullptr;
    explicit Lite(const QString& file)
    {
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            fail(QStringLiteral("database non apribile: ") + file);
        sqlite3_busy_timeout(db, 10000);
    }
    ~Lite() { sqlite3_close_v2(db); }
    QStringList run(const QString& sql)
    {
        QStringList out;
        const QByteArray text = sql.toUtf8();
        const char* tail = text.constData();
        while (tail && *tail) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, tail, -1, &st, &tail) != SQLITE_OK)
                fail(QString::fromUtf8(sqlite3_errmsg(db)) + QStringLiteral(" in ") + sql);
            if (!st)
                continue;
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                QStringList row;
                for (int i = 0; i < sqlite3_column_count(st); ++i)
                    row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
                out << row.join('|');
            }
            sqlite3_finalize(st);
            if (rc != SQLITE_DONE)
                fail(QString::fromUtf8(sqlite3_errmsg(db)) + QStringLiteral(" in ") + sql);
        }
        return out;
    }
};

} // namespace

QStringList Motore::argomenti() const
{
    return {nome, cartella, database, pg.host, QString::number(pg.port), pg.user};
}

Motore Motore::daArgomenti(const QStringList& a, int& i)
{
    Motore m;
    m.nome = a.value(i++);
    m.cartella = a.value(i++);
    m.database = a.value(i++);
    m.pg.host = a.value(i++);
    m.pg.port = a.value(i++).toInt();
    m.pg.user = a.value(i++);
    return m;
}

void Motore::esegui(const QString& sql) const { righe(sql); }

QStringList Motore::righe(const QString& sql) const
{
    if (sqlite())
        return Lite(fileSqlite()).run(sql);
    return Pg(conninfo(pg, database)).run(sql);
}

QString Motore::integrita() const
{
    try {
        if (sqlite()) {
            const QStringList r = Lite(fileSqlite()).run(QStringLiteral("pragma integrity_check"));
            return r == QStringList{QStringLiteral("ok")} ? QString() : r.join("; ");
        }
        // The server survives its clients: what matters is that the database
        // answers and every table can be read whole.
        Pg p(conninfo(pg, database));
        for (const QString& t : p.run(QStringLiteral("select tablename from pg_tables where schemaname = 'public'")))
            p.run(QStringLiteral("select count(*) from \"") + t + '"');
        return {};
    } catch (const qrv::EEccezione& e) {
        return e.message();
    }
}

void Motore::crea() const
{
    elimina();
    if (sqlite()) {
        QDir().mkpath(cartella);
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(fileSqlite()).constData(), &db);
        sqlite3_exec(db, "pragma journal_mode=wal", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return;
    }
    Pg(conninfo(pg, QStringLiteral("postgres"))).run(QStringLiteral("create database \"") + database + '"');
}

void Motore::elimina() const
{
    if (sqlite()) {
        for (const char* ext : {"", "-wal", "-shm", "-journal"})
            QFile::remove(fileSqlite() + QLatin1String(ext));
        return;
    }
    Pg p(conninfo(pg, QStringLiteral("postgres")));
    // Also the work databases a killed restore left behind.
    for (const QString& n : p.run(QStringLiteral("select datname from pg_database")))
        if (n == database || n.startsWith(database + '$'))
            p.run(QStringLiteral("drop database if exists \"") + n + QStringLiteral("\" with (force)"));
}

// The tables of the scenarios that do not start the program (AvviaProgramma
// replaces these names with the shipped ones) stand for a return's, the
// registry's and the bank archive's under names of their own: what they show
// is the engine's behaviour under a kill, on the few columns the workers
// write, never the shape of the tables the program ships.
void impostaRisorse()
{
    static const std::map<int, std::pair<QString, bool>> tabelle{
        {3, {QStringLiteral("prova_fd"), false}}, {5, {QStringLiteral("sez_5"), false}},
        {12, {QStringLiteral("sez_12"), true}}, {15, {QStringLiteral("sez_15"), false}},
        {0, {QStringLiteral("prova_au"), false}}, {500, {QStringLiteral("prova_au_altro"), false}},
        // The registry's aliases and the F24 bank archive, whose ids lie among the sections'.
        {99, {QStringLiteral("prova_au"), false}}, {98, {QStringLiteral("prova_au_altro"), false}},
        {2, {QStringLiteral("prova_f24_banca"), true}}};
    qrv::dbResources().nomeTabella = [](int id, bool, const QString&) {
        const auto it = tabelle.find(id);
        return it == tabelle.end() ? QString() : it->second.first;
    };
    qrv::dbResources().descrizione = [](int id, bool) -> std::shared_ptr<const TMemIniFile> {
        const auto it = tabelle.find(id);
        if (it == tabelle.end())
            return nullptr;
        auto d = std::make_shared<TMemIniFile>();
        d->SetText(QStringLiteral("[globale]\nTitolo=Quadro %1\n[key1]\nTipo=A\n%2[newstatus]\nTipo=A\n")
                       .arg(id)
                       .arg(it->second.second ? "[key2]\nTipo=S\n" : ""));
        return d;
    };
    PrgConf.SelDich.IdRes = 3;
}

void connetti(const Motore& m)
{
    TServerParams p;
    p.Engine = m.sqlite() ? qrv::DbEngine::SQLite : qrv::DbEngine::PostgreSQL;
    p.Server = m.sqlite() ? m.cartella : m.pg.host;
    p.Port = m.pg.port;
    p.Utente = m.pg.user;
    auto* db = new TUniDB();  // lives as long as the worker
    if (!db->ConnettiServer(p) || !db->ConnettiDatabase(m.database))
        fail(QStringLiteral("connessione al database non riuscita: ") + m.database);
    SetUniDB(db);
    impostaRisorse();
}

QStringList Esito::con(const QString& prefix) const
{
    QStringList out;
    for (const QString& r : righe)
        if (r.startsWith(prefix))
            out << r.mid(prefix.size());
    return out;
}

int Esito::ultimoConfermato() const
{
    const QStringList ok = con(QStringLiteral("OK "));
    return ok.isEmpty() ? 0 : ok.last().toInt();
}

QString programma() { return QCoreApplication::applicationFilePath(); }

void di(const QString& riga)
{
    std::fputs((riga + '\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

Esito esegui(const QStringList& comando, int dopoMs, const std::function<void()>& durante)
{
    Esito e;
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(programma(), comando);
    if (!p.waitForStarted(10000))
        fail(QStringLiteral("processo non avviato: ") + comando.join(' '));
    auto leggi = [&] {
        while (p.canReadLine())
            e.righe << QString::fromUtf8(p.readLine()).trimmed();
    };
    QElapsedTimer t;
    t.start();
    bool pronto = false;
    while (!pronto && p.state() == QProcess::Running && t.elapsed() < 60000) {
        p.waitForReadyRead(50);
        leggi();
        pronto = e.righe.contains(QStringLiteral("PRONTO"));
    }
    e.msAvvio = t.elapsed();
    qint64 msDurante = 0;
    if (pronto) {
        if (durante)
            durante();
        msDurante = t.restart() - e.msAvvio;
        while (p.state() == QProcess::Running && t.elapsed() < dopoMs) {
            p.waitForReadyRead(std::max<int>(1, std::min<int>(20, dopoMs - int(t.elapsed()))));
            leggi();
        }
    }
    e.msLavoro = pronto ? msDurante + t.elapsed() : 0;
    if (p.state() == QProcess::Running) {
        ::kill(pid_t(p.processId()), SIGKILL);
        e.ucciso = true;
    }
    p.waitForFinished(30000);
    // Whatever the worker wrote before it died is still in the pipe.
    const QByteArray rest = p.readAll();
    for (const QByteArray& l : rest.split('\n'))
        if (!l.trimmed().isEmpty())
            e.righe << QString::fromUtf8(l).trimmed();
    if (!e.ucciso)
        e.codice = p.exitCode();
    return e;
}

int corri(const std::vector<Scenario>& scenari, const std::vector<Motore>& motori, int uccisioni, unsigned seme)
{
    std::mt19937 rnd(seme);
    int problemi = 0;
    struct Riga {
        QString scenario, motore;
        int uccisioni = 0, passi = 0, problemi = 0, aMeta = 0;
        // Milliseconds spent preparing the database, in the workers' own
        // setting up, in their work up to the kill, and in the checks.
        qint64 prepara = 0, avvio = 0, lavoro = 0, verifica = 0;
    };
    std::vector<Riga> tabella;
    di(QStringLiteral("qrv_crash: seme %1, %2 uccisioni per scenario e motore").arg(seme).arg(uccisioni));
    for (const Scenario& s : scenari) {
        for (const Motore& m : motori) {
            Riga r{s.nome, m.nome};
            for (int k = 0; k < uccisioni; ++k) {
                const int dopo = std::uniform_int_distribution<int>(s.minMs, s.maxMs)(rnd);
                QStringList trovati;
                Esito e;
                QElapsedTimer orologio;
                qint64 msPrepara = 0, msVerifica = 0;
                try {
                    orologio.start();
                    s.prepara(m);
                    msPrepara = orologio.restart();
                    e = esegui(s.comando(m), dopo, s.durante ? std::function<void()>([&] { s.durante(m); }) : nullptr);
                    if (e.ucciso)
                        ++r.uccisioni;
                    else if (e.codice != 0)
                        trovati << QStringLiteral("il processo è terminato con codice %1: %2").arg(e.codice).arg(e.righe.join(" / "));
                    r.passi += int(e.con(QStringLiteral("OK ")).size());
                    orologio.restart();
                    trovati += s.verifica(m, e);
                    msVerifica = orologio.elapsed();
                } catch (const qrv::EEccezione& ex) {
                    trovati << ex.message();
                }
                r.prepara += msPrepara;
                r.avvio += e.msAvvio;
                r.lavoro += e.msLavoro;
                r.verifica += msVerifica;
                // Where the kill landed: inside an operation the worker had
                // begun, or between two.
                const bool aMeta = e.con(QStringLiteral("INIZIO ")).size() > e.con(QStringLiteral("OK ")).size();
                if (aMeta)
                    ++r.aMeta;
                di(QStringLiteral("  %1 %2 #%3: ucciso dopo %4 ms, %5 passi confermati%6%7; tempi (ms): preparazione %8, "
                                  "avvio %9, lavoro %10, verifica %11")
                       .arg(s.nome, m.nome)
                       .arg(k + 1)
                       .arg(dopo)
                       .arg(e.con(QStringLiteral("OK ")).size())
                       .arg(aMeta ? QStringLiteral(", durante un'operazione") : QString())
                       .arg(e.ucciso ? QString() : QStringLiteral(" (finito da solo)"))
                       .arg(msPrepara)
                       .arg(e.msAvvio)
                       .arg(e.msLavoro)
                       .arg(msVerifica));
                for (const QString& t : trovati)
                    di(QStringLiteral("    PROBLEMA: ") + t);
                r.problemi += int(trovati.size());
            }
            problemi += r.problemi;
            tabella.push_back(r);
        }
    }
    di(QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10")
           .arg("scenario", -14).arg("motore", -11).arg("uccisioni", 10).arg("a metà", 7).arg("passi", 8).arg("problemi", 9)
           .arg("prep. s", 8).arg("avvio s", 8).arg("lavoro s", 9).arg("verif. s", 9));
    const auto secondi = [](qint64 ms) { return QString::number(double(ms) / 1000, 'f', 1); };
    for (const Riga& r : tabella)
        di(QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10")
               .arg(r.scenario, -14).arg(r.motore, -11).arg(r.uccisioni, 10).arg(r.aMeta, 7).arg(r.passi, 8).arg(r.problemi, 9)
               .arg(secondi(r.prepara), 8).arg(secondi(r.avvio), 8).arg(secondi(r.lavoro), 9).arg(secondi(r.verifica), 9));
    for (const Scenario& s : scenari)
        di(QStringLiteral("  %1: %2").arg(s.nome, s.descrizione));
    return problemi;
}

} // namespace crash
