#pragma once
// The process's memory as the benchmarks print it, read from /proc/self.

#include <QByteArray>
#include <QFile>
#include <malloc.h>

namespace qrvbench {

// A line of /proc/self/status in MB: "VmRSS:" what is resident now,
// "VmHWM:" the peak since the last reset. 0 when it cannot be read.
inline double rssMB(const char* voce = "VmRSS:")
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(voce))
            return l.mid(int(qstrlen(voce))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Starts the peak of resident memory again from what is resident now, after
// memory freed before (generated rows, a set-up) went back to the system, so
// that it does not count in the next run's peak.
inline void azzeraPicco()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

} // namespace qrvbench
