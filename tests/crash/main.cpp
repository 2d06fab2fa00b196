// qrv_crash: helper process of the crash and contention tests.
//
//   qrv_crash hold-semaforo FILE        takes the semaphore file, prints
//                                       "PRESO", then sleeps until killed
//   qrv_crash wait-semaforo FILE SEC    prints "OCCUPATO" when busy, waits
//                                       at most SEC seconds retrying once a
//                                       second; prints "PRESO n" (attempts)
//                                       and exits 0, or "NON PRESO" and 1
//
// Every line is flushed at once: the parent reads them to know when to kill.
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <unistd.h>

#include "framework/semaforo.h"

namespace {

void say(const QString& line)
{
    std::fputs((line + '\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

int holdSemaforo(const QString& file)
{
    qrv::LockFile lf;
    while (lf.tryAcquire(file) != qrv::LockFile::Esito::Preso)
        ::usleep(100000);
    say("PRESO");
    for (;;)
        ::pause();
}

int waitSemaforo(const QString& file, int seconds)
{
    qrv::LockFile lf;
    if (lf.tryAcquire(file) == qrv::LockFile::Esito::Preso) {
        say("PRESO 0");
        return 0;
    }
    say("OCCUPATO");
    int tentativi = 0;
    const bool ok = qrv::attendiSenzaFinestra([&] { return lf.tryAcquire(file) == qrv::LockFile::Esito::Preso; },
                                              1000, seconds * 1000, [&](int n) { tentativi = n; });
    say(ok ? QStringLiteral("PRESO %1").arg(tentativi) : QStringLiteral("NON PRESO"));
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    const QString cmd = a.value(1);
    if (cmd == "hold-semaforo" && a.size() == 3)
        return holdSemaforo(a[2]);
    if (cmd == "wait-semaforo" && a.size() == 4)
        return waitSemaforo(a[2], a[3].toInt());
    std::fprintf(stderr, "uso: qrv_crash hold-semaforo FILE | wait-semaforo FILE SEC\n");
    return 2;
}
