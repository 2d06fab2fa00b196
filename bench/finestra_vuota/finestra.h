#pragma once
// The bare main window of the yardsticks, shown as the program shows its own,
// and the trace line bench_startup_bench waits for.
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QTimer>
#include <thread>

namespace qrvbench {

inline void MostraFinestra(QMainWindow& w)
{
    w.resize(1024, 768);
    w.show();
    w.repaint();
    w.raise();
    w.activateWindow();
}

inline void SegnaFinestraMostrata()
{
    QFile trace(qEnvironmentVariable("QRV_EVENT_TRACE"));
    if (trace.open(QIODevice::Append))
        trace.write("event\t13\tMSG_BEFORE_RUN_PRG\t\t0\t0\n");
}

// The bare window beside `lavoro`, which runs on a thread of its own started
// before the application object, so that it overlaps the window's whole
// start; the trace line is written once the window is on screen and
// `lavoro` has answered true (1 is returned when it answered false).
template <class Lavoro>
int MostraFinestraAccanto(int& argc, char** argv, Lavoro lavoro)
{
    bool risposta = false;
    std::thread accanto([&] { risposta = lavoro(); });
    QApplication app(argc, argv);
    QMainWindow w;
    MostraFinestra(w);
    accanto.join();
    if (!risposta)
        return 1;
    SegnaFinestraMostrata();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}

} // namespace qrvbench
