// A bare Qt main window, started and shown as the program shows its own: the
// yardstick of the program's start (bench_startup_bench starts both and takes
// the same moment, the trace line written once the window is on screen).
#include <QApplication>
#include <QTimer>

#include "finestra.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    qrvbench::MostraFinestra(w);
    qrvbench::SegnaFinestraMostrata();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
