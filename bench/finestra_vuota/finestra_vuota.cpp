// A bare Qt main window, started and shown as the program shows its own: the
// yardstick of the program's start (bench_startup_bench starts both and takes
// the same moment, the trace line written once the window is on screen).
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.resize(1024, 768);
    w.show();
    w.repaint();
    w.raise();
    w.activateWindow();
    QFile trace(qEnvironmentVariable("QRV_EVENT_TRACE"));
    if (trace.open(QIODevice::Append))
        trace.write("event\t13\tMSG_BEFORE_RUN_PRG\t\t0\t0\n");
    trace.close();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
