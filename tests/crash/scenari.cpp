// The scenarios of the crash harness: each a worker (run in the child that
// gets killed) and a check (run by the harness afterwards).
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <map>

#include "database/backup_engine.h"
#include "database/locks.h"
#include "database/statosq.h"
#include "framework/semaforo.h"
#include "platform/errors.h"
#include "tests/crash/scenari.h"

namespace crash {

namespace {

// ------------------------------------------------------------------ restore
//
// The database holds one of three contents (A, B, C: different rows); the
// worker restores the backups of A and B in turn. After the kill the
// database must open, pass its integrity check and hold exactly the content
// it had before the restore under way or the one that restore brings.

QString firma(const Motore& m)
{
    const QStringList r = m.righe(QStringLiteral("select count(*), coalesce(sum(k), 0), min(v), max(v) from t"));
    const QString s = r.value(0);
    if (s.startsWith(QLatin1String("2000|")) && s.endsWith(QLatin1String("|A1|A999")))
        return QStringLiteral("A");
    if (s.startsWith(QLatin1String("3000|")) && s.endsWith(QLatin1String("|B1|B999")))
        return QStringLiteral("B");
    if (s.startsWith(QLatin1String("1000|")) && s.endsWith(QLatin1String("|C1|C999")))
        return QStringLiteral("C");
    return QStringLiteral("?(") + s + ')';
}

void riempi(const Motore& m, const QString& lettera, int n)
{
    m.esegui(QStringLiteral("delete from t"));
    m.esegui(QStringLiteral("insert into t (k, v) select g, '%1' || g from %2")
                 .arg(lettera, m.sqlite() ? QStringLiteral("(with recursive s(g) as (select 1 union all select g + 1 from s where g < %1) select g from s)").arg(n)
                                          : QStringLiteral("generate_series(1, %1) g").arg(n)));
}

QString fileBackup(const Motore& m, const QString& lettera)
{
    return m.cartella + QStringLiteral("/restore_") + m.nome + '_' + lettera + QStringLiteral(".bak");
}

void backupMotore(const Motore& m, const QString& file)
{
    if (m.sqlite())
        qrv::backup::sqliteBackup(m.fileSqlite(), file);
    else
        qrv::backup::pgBackup(m.pg, m.database, file);
}

void restoreMotore(const Motore& m, const QString& file)
{
    if (m.sqlite())
        qrv::backup::sqliteRestore(m.fileSqlite(), file);
    else
        qrv::backup::pgRestore(m.pg, m.database, file);
}

std::map<QString, QString> g_primaDelRestore;  // engine -> content before the run

void preparaRestore(const Motore& m)
{
    QDir().mkpath(m.cartella);
    if (!QFileInfo::exists(fileBackup(m, "B"))) {
        m.crea();
        m.esegui(QStringLiteral("create table t (k integer primary key, v varchar(20) not null)"));
        riempi(m, "A", 2000);
        backupMotore(m, fileBackup(m, "A"));
        riempi(m, "B", 3000);
        backupMotore(m, fileBackup(m, "B"));
        riempi(m, "C", 1000);
    }
    g_primaDelRestore[m.nome] = firma(m);
}

int lavoraRestore(const Motore& m)
{
    di(QStringLiteral("PRONTO"));
    for (int i = 0;; ++i) {
        const QString lettera = i % 2 ? QStringLiteral("B") : QStringLiteral("A");
        di(QStringLiteral("INIZIO ") + lettera);
        restoreMotore(m, fileBackup(m, lettera));
        di(QStringLiteral("OK ") + lettera);
    }
}

QStringList verificaRestore(const Motore& m, const Esito& e)
{
    QStringList problemi;
    const QString integ = m.integrita();
    if (!integ.isEmpty())
        return {QStringLiteral("integrità: ") + integ};
    const QStringList fatti = e.con(QStringLiteral("OK ")), iniziati = e.con(QStringLiteral("INIZIO "));
    // Before: the last completed restore (or what the run started from);
    // after: the restore under way, if one had begun.
    const QString prima = fatti.isEmpty() ? g_primaDelRestore[m.nome] : fatti.last();
    const QString inCorso = iniziati.size() > fatti.size() ? iniziati.last() : prima;
    const QString ora = firma(m);
    if (ora != prima && ora != inCorso)
        problemi << QStringLiteral("contenuto %1, atteso %2 o %3").arg(ora, prima, inCorso);
    return problemi;
}

// ---------------------------------------------------------------- semaforo
//
// The worker takes the work semaphore and holds it; once killed, another
// process must get it within a few seconds.

QString fileSemaforo(const Motore& m) { return m.cartella + QStringLiteral("/semaforo.txt"); }

int lavoraSemaforo(const Motore& m)
{
    qrv::LockFile s;
    while (s.tryAcquire(fileSemaforo(m)) != qrv::LockFile::Esito::Preso)
        QThread::msleep(20);
    di(QStringLiteral("OK preso"));
    di(QStringLiteral("PRONTO"));
    for (;;)
        QThread::sleep(1);
}

QStringList verificaSemaforo(const Motore& m, const Esito&)
{
    QElapsedTimer t;
    t.start();
    qrv::LockFile s;
    while (s.tryAcquire(fileSemaforo(m)) != qrv::LockFile::Esito::Preso) {
        if (t.elapsed() > 5000)
            return {QStringLiteral("semaforo non ripreso entro 5 secondi")};
        QThread::msleep(50);
    }
    return {};
}

} // namespace

std::vector<Scenario> scenari()
{
    std::vector<Scenario> v;
    v.push_back({QStringLiteral("restore"),
                 QStringLiteral("restore continui di due backup: il database resta quello di prima o quello ripristinato, integro"),
                 preparaRestore, [](const Motore& m) { return QStringList{"lavora", "restore"} + m.argomenti(); }, 0, 1500,
                 verificaRestore});
    v.push_back({QStringLiteral("semaforo"),
                 QStringLiteral("semaforo di lavoro tenuto: dopo l'uccisione un altro processo lo prende entro pochi secondi"),
                 [](const Motore& m) { QDir().mkpath(m.cartella); },
                 [](const Motore& m) { return QStringList{"lavora", "semaforo"} + m.argomenti(); }, 0, 300,
                 verificaSemaforo});
    return v;
}

// Marks sections from..to to recalculate, one save at a time, as a
// workstation does while another one works on the same return.
int marca(const Motore& m, int da, int a)
{
    connetti(m);
    di(QStringLiteral("PRONTO"));
    for (int q = da; q <= a; ++q) {
        if (!SetQuadriDaRivedere(QStringLiteral("RSSMRA80A01H501U"), {q}))
            return 1;
        di(QStringLiteral("OK %1").arg(q));
    }
    return 0;
}

int sessione(const Motore& m)
{
    connetti(m);
    if (!InitLocks(m.database))
        return 1;
    di(QStringLiteral("PRONTO"));
    for (;;)
        QThread::sleep(1);
}

int lavora(const QString& scenario, const Motore& m)
{
    if (scenario == QLatin1String("restore"))
        return lavoraRestore(m);
    if (scenario == QLatin1String("semaforo"))
        return lavoraSemaforo(m);
    di(QStringLiteral("scenario sconosciuto: ") + scenario);
    return 2;
}

} // namespace crash
