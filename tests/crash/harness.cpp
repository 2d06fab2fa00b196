#include "tests/crash/harness.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>
#include <map>
#include <sqlite3.h>

#include "database/dataapi.h"
#include "database/dbresources.h"
#include "database/locks.h"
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

} // namespace

struct Connessione {
    virtual ~Connessione() = default;
    virtual QStringList run(const QString& sql) = 0;
};

namespace {

struct Pg : Connessione {
    PGconn* c;
    explicit Pg(const QString& ci) : c(PQconnectdb(ci.toUtf8().constData()))
    {
        if (PQstatus(c) != CONNECTION_OK) {
            const QString e = QString::fromUtf8(PQerrorMessage(c));
            PQfinish(c);
            fail(QStringLiteral("connessione non riuscita: ") + e);
        }
    }
    ~Pg() override { PQfinish(c); }
    QStringList run(const QString& sql) override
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

struct Lite : Connessione {
    sqlite3* db = nullptr;
    explicit Lite(const QString& file)
    {
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(db);
            fail(QStringLiteral("database non apribile: ") + file);
        }
        sqlite3_busy_timeout(db, 10000);
    }
    ~Lite() override { sqlite3_close_v2(db); }
    QStringList run(const QString& sql) override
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

std::shared_ptr<Connessione> Motore::connessione() const
{
    if (sessione_)
        return sessione_;
    if (sqlite())
        return std::make_shared<Lite>(fileSqlite());
    return std::make_shared<Pg>(conninfo(pg, database));
}

void Motore::apriSessione() const
{
    sessione_.reset();
    sessione_ = connessione();
}

void Motore::chiudiSessione() const { sessione_.reset(); }

QStringList Motore::righe(const QString& sql) const { return connessione()->run(sql); }

QString Motore::integrita() const
{
    try {
        const std::shared_ptr<Connessione> c = connessione();
        if (sqlite()) {
            const QStringList r = c->run(QStringLiteral("pragma integrity_check"));
            return r == QStringList{QStringLiteral("ok")} ? QString() : r.join("; ");
        }
        // The server survives its clients: what matters is that the database
        // answers and every table can be read whole.
        for (const QString& t : c->run(QStringLiteral("select tablename from pg_tables where schemaname = 'public'")))
            c->run(QStringLiteral("select count(*) from \"") + t + '"');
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

namespace {

QString cartellaPartenza(const Motore& m) { return m.cartella + QStringLiteral(".partenza"); }
QString databasePartenza(const Motore& m) { return m.database + QStringLiteral("_partenza"); }

void copiaCartella(const QString& da, const QString& a)
{
    QDir(a).removeRecursively();
    QDir().mkpath(a);
    QDirIterator it(da, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString dove = a + '/' + QDir(da).relativeFilePath(f);
        if (it.fileInfo().isDir() ? !QDir().mkpath(dove) : !QFile::copy(f, dove))
            fail(QStringLiteral("copia non riuscita: ") + f);
    }
}

} // namespace

void Motore::salvaPartenza() const
{
    eliminaPartenza();
    copiaCartella(cartella, cartellaPartenza(*this));
    if (!sqlite())
        Pg(conninfo(pg, QStringLiteral("postgres")))
            .run(QStringLiteral("create database \"%1\" template \"%2\"").arg(databasePartenza(*this), database));
}

void Motore::ripristinaPartenza() const
{
    elimina();
    copiaCartella(cartellaPartenza(*this), cartella);
    if (!sqlite())
        Pg(conninfo(pg, QStringLiteral("postgres")))
            .run(QStringLiteral("create database \"%1\" template \"%2\"").arg(database, databasePartenza(*this)));
}

void Motore::eliminaPartenza() const
{
    QDir(cartellaPartenza(*this)).removeRecursively();
    if (!sqlite())
        Pg(conninfo(pg, QStringLiteral("postgres")))
            .run(QStringLiteral("drop database if exists \"%1\" with (force)").arg(databasePartenza(*this)));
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

namespace {
Impianto g_impianto = Impianto::Intero;
}

void ImpostaImpianto(Impianto i) { g_impianto = i; }

bool ImpiantoFatto() { return g_impianto == Impianto::Fatto; }

void Pronto()
{
    if (g_impianto != Impianto::Solo) {
        di(QStringLiteral("PRONTO"));
        return;
    }
    DoneLocks();
    TUniDB* db = GetUniDB();
    SetUniDB(nullptr);
    delete db;
    std::exit(0);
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

Esito esegui(const QStringList& comando, const Momento& quando, const std::function<void()>& durante)
{
    Esito e;
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(programma(), comando);
    if (!p.waitForStarted(10000))
        fail(QStringLiteral("processo non avviato: ") + comando.join(' '));
    QElapsedTimer t;
    t.start();
    // The steps acknowledged before the window began are not its own.
    bool finestra = false;
    const auto us = [&t] { return t.nsecsElapsed() / 1000; };
    auto leggi = [&] {
        while (p.canReadLine()) {
            e.righe << QString::fromUtf8(p.readLine()).trimmed();
            if (finestra && e.righe.last().startsWith(QLatin1String("OK ")))
                e.usPassi.push_back(us());
        }
    };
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
        // Steps told in the same read as "PRONTO" open the window; those
        // told while `durante` ran precede it.
        if (!durante)
            for (qsizetype i = e.righe.indexOf(QStringLiteral("PRONTO")) + 1; i < e.righe.size(); ++i)
                if (e.righe[i].startsWith(QLatin1String("OK ")))
                    e.usPassi.push_back(0);
        leggi();
        finestra = true;
        // The moment of the kill in microseconds from the window's start; -1
        // while the step it follows is still awaited.
        const auto scadenza = [&]() -> qint64 {
            if (quando.passo < 0)
                return qint64(quando.dopoMs) * 1000;
            if (quando.passo == 0)
                return qint64(quando.quota * double(quando.usPasso));
            if (int(e.usPassi.size()) < quando.passo)
                return -1;
            const qint64 fatto = e.usPassi[size_t(quando.passo - 1)];
            return fatto + qint64(quando.quota * double(fatto) / quando.passo);
        };
        // A worker that stops progressing is killed all the same.
        while (p.state() == QProcess::Running && t.elapsed() < 60000) {
            const qint64 fine = scadenza();
            const qint64 resta = fine < 0 ? 20000 : fine - us();
            if (resta <= 0)
                break;
            // The last stretch slept through, not cut short by the worker's
            // lines: a kill timed from a step lands inside the next one
            // even when it is shorter than a millisecond.
            if (fine >= 0 && resta < 20000) {
                QThread::usleep(quint64(resta));
                p.waitForFinished(0);
                break;
            }
            p.waitForReadyRead(20);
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

namespace {

// A scenario's checks after a run, through one connection for them all (a
// database that cannot even be opened is the checks' own finding).
QStringList verifica(const Scenario& s, const Motore& m, const Esito& e)
{
    try {
        m.apriSessione();
    } catch (const qrv::EEccezione&) {
        m.chiudiSessione();
    }
    struct Chiudi {
        const Motore& m;
        ~Chiudi() { m.chiudiSessione(); }
    } chiudi{m};
    return s.verifica(m, e);
}

// The steps after which a scenario's workers are killed, one per run: none,
// one and `massimo` among them (and `lunghi` when given), the rest at random,
// never none in the first run (it measures the step within which a run with
// none is killed).
std::vector<int> passiDelleUccisioni(int uccisioni, int massimo, int lunghi, std::mt19937& rnd)
{
    std::vector<int> k;
    for (int i = 0; i < uccisioni; ++i)
        k.push_back(i < 2 ? i
                    : i == 2 ? massimo
                    : i == 3 && lunghi > 0 ? lunghi
                             : std::uniform_int_distribution<int>(0, massimo)(rnd));
    std::shuffle(k.begin(), k.end(), rnd);
    if (!k.empty() && k[0] == 0) {
        const auto altro = std::find_if(k.begin(), k.end(), [](int n) { return n > 0; });
        if (altro != k.end())
            std::swap(k[0], *altro);
        else
            k[0] = 1;
    }
    return k;
}

} // namespace

int corri(const std::vector<Scenario>& scenari, const std::vector<Motore>& motori, int uccisioni, unsigned seme)
{
    std::mt19937 rnd(seme);
    int problemi = 0;
    struct Riga {
        QString scenario, motore;
        int uccisioni = 0, passi = 0, problemi = 0, aMeta = 0;
        int minPassi = -1, maxPassi = 0;  // the fewest and the most steps a run acknowledged
        // Milliseconds spent preparing the database, in the workers' own
        // setting up, in their work up to the kill, and in the checks.
        qint64 prepara = 0, avvio = 0, lavoro = 0, verifica = 0;
    };
    std::vector<Riga> tabella;
    di(QStringLiteral("qrv_crash: seme %1, %2 uccisioni per scenario e motore").arg(seme).arg(uccisioni));
    for (const Scenario& s : scenari) {
        for (const Motore& m : motori) {
            Riga r{s.nome, m.nome};
            bool salvata = false;  // the starting state is kept aside
            QStringList impianto;  // what the run that made it told
            const std::vector<int> passi = s.passi > 0 ? passiDelleUccisioni(uccisioni, s.passi, m.sqlite() ? s.passiLunghi : 0, rnd) : std::vector<int>();
            // The first steps the runs saw in their windows: how many, how long in all.
            int primi = 0;
            qint64 usPrimi = 0;
            for (int k = 0; k < uccisioni; ++k) {
                const int dopo = std::uniform_int_distribution<int>(s.minMs, s.maxMs)(rnd);
                Momento quando{dopo};
                if (!passi.empty()) {
                    quando.quota = std::uniform_real_distribution<double>(0, 1)(rnd);
                    // Before any step was seen its length is unknown: the clock's window then.
                    if (passi[size_t(k)] > 0 || primi > 0) {
                        quando.passo = passi[size_t(k)];
                        quando.usPasso = primi > 0 ? usPrimi / primi : 0;
                    }
                }
                QStringList trovati;
                Esito e;
                int confermati = 0;
                QElapsedTimer orologio;
                qint64 msPrepara = 0, msVerifica = 0;
                try {
                    orologio.start();
                    if (s.partenza == Partenza::OgniVolta)
                        s.prepara(m);
                    else if (!salvata) {
                        // The first run makes the starting state and keeps it aside.
                        s.prepara(m);
                        if (s.partenza == Partenza::Impiantata) {
                            const Esito i = esegui(s.comando(m) + QStringList{QStringLiteral("--impianto"), QStringLiteral("solo")}, Momento{});
                            if (i.ucciso || i.codice != 0)
                                fail(QStringLiteral("preparazione del lavoro non riuscita (codice %1): %2").arg(i.codice).arg(i.righe.join(" / ")));
                            impianto = i.righe;
                        }
                        m.salvaPartenza();
                        salvata = true;
                    } else
                        m.ripristinaPartenza();
                    msPrepara = orologio.restart();
                    const QStringList comando = s.partenza == Partenza::Impiantata
                                                    ? s.comando(m) + QStringList{QStringLiteral("--impianto"), QStringLiteral("fatto")}
                                                    : s.comando(m);
                    e = esegui(comando, quando, s.durante ? std::function<void()>([&] { s.durante(m); }) : nullptr);
                    // The steps of this run's own (not those of the setting up).
                    confermati = int(e.con(QStringLiteral("OK ")).size());
                    // What the worker would have told while setting up, told by the run that did.
                    e.righe = impianto + e.righe;
                    if (e.ucciso)
                        ++r.uccisioni;
                    else if (e.codice != 0)
                        trovati << QStringLiteral("il processo è terminato con codice %1: %2").arg(e.codice).arg(e.righe.join(" / "));
                    r.passi += confermati;
                    r.minPassi = r.minPassi < 0 ? confermati : std::min(r.minPassi, confermati);
                    r.maxPassi = std::max(r.maxPassi, confermati);
                    if (!e.usPassi.empty()) {
                        usPrimi += e.usPassi.front();
                        ++primi;
                    }
                    orologio.restart();
                    trovati += verifica(s, m, e);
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
                const QString momento = quando.passo < 0
                                            ? QStringLiteral("%1 ms").arg(dopo)
                                            : QStringLiteral("il passo %1 e %2 del seguente").arg(quando.passo).arg(quando.quota, 0, 'f', 2);
                di(QStringLiteral("  %1 %2 #%3: ucciso dopo %4, %5 passi confermati%6%7; tempi (ms): preparazione %8, "
                                  "avvio %9, lavoro %10, verifica %11")
                       .arg(s.nome, m.nome)
                       .arg(k + 1)
                       .arg(momento)
                       .arg(confermati)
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
            if (s.partenza != Partenza::OgniVolta) {
                try {
                    m.eliminaPartenza();
                } catch (const qrv::EEccezione&) {
                }
            }
            problemi += r.problemi;
            tabella.push_back(r);
        }
    }
    di(QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11")
           .arg("scenario", -14).arg("motore", -11).arg("uccisioni", 10).arg("a metà", 7).arg("passi", 8).arg("min-max", 9).arg("problemi", 9)
           .arg("prep. s", 8).arg("avvio s", 8).arg("lavoro s", 9).arg("verif. s", 9));
    const auto secondi = [](qint64 ms) { return QString::number(double(ms) / 1000, 'f', 1); };
    for (const Riga& r : tabella)
        di(QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11")
               .arg(r.scenario, -14).arg(r.motore, -11).arg(r.uccisioni, 10).arg(r.aMeta, 7).arg(r.passi, 8)
               .arg(QStringLiteral("%1-%2").arg(std::max(r.minPassi, 0)).arg(r.maxPassi), 9).arg(r.problemi, 9)
               .arg(secondi(r.prepara), 8).arg(secondi(r.avvio), 8).arg(secondi(r.lavoro), 9).arg(secondi(r.verifica), 9));
    for (const Scenario& s : scenari)
        di(QStringLiteral("  %1: %2").arg(s.nome, s.descrizione));
    return problemi;
}

} // namespace crash
