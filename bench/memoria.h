#pragma once
// The process's memory as the benchmarks print it, read from /proc/self.

#include <QByteArray>
#include <QFile>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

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

// The heap the program holds now, in MB: what malloc has handed out and not
// had back (an engine's page cache among it). Unlike the resident pages it
// leaves out memory malloc keeps for reuse and pages of mapped files.
inline double heapMB()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// The peak of heapMB() while it lives, sampled every 5 ms on a thread of
// its own: often enough for a run's plateaus, rarely enough that its
// wake-ups stay out of the run's figures.
class PiccoHeap {
public:
    PiccoHeap() : picco_(heapMB())
    {
        thread_ = std::thread([this] {
            while (!fine_.load()) {
                const double h = heapMB();
                if (h > picco_.load())
                    picco_.store(h);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~PiccoHeap() { Ferma(); }
    double Ferma()
    {
        if (thread_.joinable()) {
            fine_.store(true);
            thread_.join();
        }
        return std::max(picco_.load(), heapMB());
    }

private:
    std::atomic<double> picco_;
    std::atomic<bool> fine_{false};
    std::thread thread_;
};

} // namespace qrvbench
