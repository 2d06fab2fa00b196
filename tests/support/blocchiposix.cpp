#include "blocchiposix.h"

#include <QFile>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace qrvtest {

QStringList blocchiPosix(qint64 pid, const QString& file)
{
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return {};
    // "1: POSIX  ADVISORY  READ 1234 08:01:5678 1073741824 1073741825";
    // the device in hexadecimal, the inode in decimal.
    const QString dove = QStringLiteral("%1:%2:%3")
                             .arg(major(st.st_dev), 2, 16, QLatin1Char('0'))
                             .arg(minor(st.st_dev), 2, 16, QLatin1Char('0'))
                             .arg(quint64(st.st_ino));
    const auto leggi = [&]() {
        QStringList out;
        QFile f(QStringLiteral("/proc/locks"));
        if (!f.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray& riga : f.readAll().split('\n')) {
            const QStringList c = QString::fromLatin1(riga).simplified().split(QLatin1Char(' '));
            // A lock a process waits for is listed under its holder's with "->".
            if (c.size() >= 8 && c[1] == QLatin1String("POSIX") && c[4] == QString::number(pid) && c[5] == dove)
                out << c.mid(1).join(QLatin1Char(' '));  // the first column is the line's number
        }
        // The kernel writes the list a page at a time: other processes' locks
        // taken or let go between two pages move its lines, so one may come
        // twice (a process holds a range once) or be passed over.
        out.removeDuplicates();
        return out;
    };
    // Read until two readings agree.
    QStringList letti = leggi();
    for (int i = 0; i < 20; ++i) {
        QStringList ancora = leggi();
        if (ancora == letti)
            break;
        letti = std::move(ancora);
    }
    return letti;
}

} // namespace qrvtest
