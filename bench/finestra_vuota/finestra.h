#pragma once
// The bare main window of the yardsticks, shown as the program shows its own,
// and the trace line bench_startup_bench waits for.
#include <QFile>
#include <QMainWindow>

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

} // namespace qrvbench
