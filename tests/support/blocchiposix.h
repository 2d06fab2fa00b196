#pragma once
// The record locks (fcntl, "POSIX" in /proc/locks) a process holds on a file,
// as the kernel lists them: what another process sees of them, whatever the
// process itself believes it holds.

#include <QString>
#include <QStringList>

namespace qrvtest {

// The lines of /proc/locks of process `pid` on the file `file` (by its
// device and inode), each as the kernel writes it ("POSIX ADVISORY READ 1234
// 08:01:5678 1073741826 1073742335"); empty when there are none
// or the file is not there. The kernel's line number is left out.
QStringList blocchiPosix(qint64 pid, const QString& file);

} // namespace qrvtest
