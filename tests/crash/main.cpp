// qrv_crash: the crash harness and the helper process of the contention tests.
//
//   qrv_crash run [--kills N] [--seed S] [--engines sqlite,postgresql] [--scenari a,b]
//       runs every scenario N times per engine, killing its worker (SIGKILL)
//       at a random point, checks what survived and prints the scenarios, the
//       kills and the problems found; exit code 1 when anything was lost, 2
//       for a scenario name it does not know.
//       PostgreSQL is reached through QRV_TEST_PG; without it the PostgreSQL
//       runs are skipped, unless QRV_REQUIRE_PG=1, where that is an error.
//   qrv_crash run --copre a,b,...
//       exit code 0 when the list names every scenario and nothing else.
//   qrv_crash lavora SCENARIO ENGINE... [--impianto solo|fatto]
//                                         a scenario's worker (started by run):
//                                         only its setting up, or its work on a
//                                         setting up already made
//   qrv_crash marca ENGINE... DA A       marks sections DA..A to recalculate
//   qrv_crash sessione ENGINE...          a program's session on the database, until killed
//   qrv_crash seconda ENGINE...           a second workstation: starts, imports a general
//                                         table once and ends normally
//   qrv_crash prendi-locks ENGINE... SEC  takes the locks a killed worker held
//   qrv_crash hold-semaforo FILE          takes the semaphore file, prints
//                                         "PRESO", then sleeps until killed
//   qrv_crash wait-semaforo FILE SEC      prints "OCCUPATO" when busy, waits at
//                                         most SEC seconds retrying once a
//                                         second; prints "PRESO n" and exits 0,
//                                         or "NON PRESO" and 1
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

#include "framework/semaforo.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "tests/crash/scenari.h"

namespace {

int holdSemaforo(const QString& file)
{
    qrv::LockFile lf;
    while (lf.tryAcquire(file) != qrv::LockFile::Esito::Preso)
        ::usleep(100000);
    crash::di("PRESO");
    for (;;)
        ::pause();
}

int waitSemaforo(const QString& file, int seconds)
{
    qrv::LockFile lf;
    if (lf.tryAcquire(file) == qrv::LockFile::Esito::Preso) {
        crash::di("PRESO 0");
        return 0;
    }
    crash::di("OCCUPATO");
    int tentativi = 0;
    const bool ok = qrv::attendiSenzaFinestra([&] { return lf.tryAcquire(file) == qrv::LockFile::Esito::Preso; },
                                              1000, seconds * 1000, [&](int n) { tentativi = n; });
    crash::di(ok ? QStringLiteral("PRESO %1").arg(tentativi) : QStringLiteral("NON PRESO"));
    return ok ? 0 : 1;
}

QString opzione(const QStringList& a, const QString& nome, const QString& predefinito)
{
    const int i = a.indexOf(nome);
    return i >= 0 && i + 1 < a.size() ? a[i + 1] : predefinito;
}

int run(const QStringList& a)
{
    // The suite runs the scenarios as cases of their own, named in its
    // list: a scenario left out of it would never run there.
    if (a.contains("--copre")) {
        const QStringList copre = opzione(a, "--copre", "").split(',', Qt::SkipEmptyParts);
        QStringList mancanti, noti;
        for (const crash::Scenario& s : crash::scenari())
            noti << s.nome;
        for (const QString& n : noti)
            if (!copre.contains(n))
                mancanti << n;
        for (const QString& n : copre)
            if (!noti.contains(n))
                mancanti << n + QStringLiteral(" (sconosciuto)");
        crash::di(mancanti.isEmpty() ? QStringLiteral("ogni scenario è nell'elenco")
                                     : QStringLiteral("scenari non nell'elenco: ") + mancanti.join(", "));
        return mancanti.isEmpty() ? 0 : 1;
    }
    const int kills = opzione(a, "--kills", "5").toInt();
    const unsigned seed = opzione(a, "--seed", QString::number(QDateTime::currentMSecsSinceEpoch() % 100000)).toUInt();
    const QStringList engines = opzione(a, "--engines", "sqlite,postgresql").split(',');
    const QStringList nomi = opzione(a, "--scenari", "").split(',', Qt::SkipEmptyParts);
    QTemporaryDir dir;
    std::vector<crash::Motore> motori;
    for (const QString& e : engines) {
        crash::Motore m;
        m.nome = e;
        m.cartella = dir.filePath(e);
        m.database = QStringLiteral("qrv_crash_%1").arg(::getpid());
        if (e == "postgresql") {
            const QString ci = qEnvironmentVariable("QRV_TEST_PG");
            if (ci.isEmpty()) {
                if (qEnvironmentVariable("QRV_REQUIRE_PG") == "1") {
                    crash::di("QRV_TEST_PG non impostato");
                    return 1;
                }
                crash::di("postgresql saltato: QRV_TEST_PG non impostato");
                continue;
            }
            for (const QString& kv : ci.split(' ', Qt::SkipEmptyParts)) {
                const QString k = kv.section('=', 0, 0), v = kv.section('=', 1);
                if (k == "host")
                    m.pg.host = v;
                else if (k == "port")
                    m.pg.port = v.toInt();
                else if (k == "user")
                    m.pg.user = v;
            }
        }
        motori.push_back(m);
    }
    std::vector<crash::Scenario> scelti;
    QStringList noti;
    for (const crash::Scenario& s : crash::scenari()) {
        noti << s.nome;
        if (nomi.isEmpty() || nomi.contains(s.nome))
            scelti.push_back(s);
    }
    // A name that is no scenario would make a run that checks nothing.
    for (const QString& n : nomi)
        if (!noti.contains(n)) {
            crash::di(QStringLiteral("scenario sconosciuto: ") + n);
            return 2;
        }
    const int problemi = crash::corri(scelti, motori, kills, seed);
    for (const crash::Motore& m : motori) {
        try {
            m.elimina();
        } catch (...) {
        }
    }
    crash::di(problemi ? QStringLiteral("PROBLEMI TROVATI: %1").arg(problemi) : QStringLiteral("nessun dato perso"));
    return problemi ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Nobody answers a worker's dialogs: they take their default answer and,
    // with QRV_DIALOG_LOG, are written down.
    qrv::DialogService::instance().setMode(qrv::DialogMode::NonInteractive);
    const QStringList a = app.arguments();
    const QString cmd = a.value(1);
    try {
        if (cmd == "run")
            return run(a);
        if (cmd == "lavora" && a.size() >= 9) {
            int i = 3;
            const crash::Motore m = crash::Motore::daArgomenti(a, i);
            if (a.value(i) == "--impianto")
                crash::ImpostaImpianto(a.value(i + 1) == "solo" ? crash::Impianto::Solo : crash::Impianto::Fatto);
            return crash::lavora(a[2], m);
        }
        if (cmd == "marca" && a.size() == 10) {
            int i = 2;
            const crash::Motore m = crash::Motore::daArgomenti(a, i);
            return crash::marca(m, a[8].toInt(), a[9].toInt());
        }
        if (cmd == "sessione" && a.size() == 8) {
            int i = 2;
            return crash::sessione(crash::Motore::daArgomenti(a, i));
        }
        if (cmd == "seconda" && a.size() == 8) {
            int i = 2;
            return crash::seconda(crash::Motore::daArgomenti(a, i));
        }
        if (cmd == "prendi-locks" && a.size() == 9) {
            int i = 2;
            const crash::Motore m = crash::Motore::daArgomenti(a, i);
            return crash::prendi(m, a[8].toInt());
        }
        if (cmd == "hold-semaforo" && a.size() == 3)
            return holdSemaforo(a[2]);
        if (cmd == "wait-semaforo" && a.size() == 4)
            return waitSemaforo(a[2], a[3].toInt());
    } catch (const qrv::EEccezione& e) {
        crash::di(QStringLiteral("ERRORE ") + e.message());
        return 3;
    }
    std::fprintf(stderr, "uso: qrv_crash run [--kills N] [--seed S] [--engines ...] [--scenari ...] | lavora ... | "
                         "hold-semaforo FILE | wait-semaforo FILE SEC\n");
    return 2;
}
