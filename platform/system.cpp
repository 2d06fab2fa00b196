#include "platform/system.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QSysInfo>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace qrv {

QString currentUserName()
{
    struct passwd pw {};
    struct passwd* res = nullptr;
    char buf[1024];
    if (getpwuid_r(::geteuid(), &pw, buf, sizeof buf, &res) == 0 && res)
        return QString::fromLocal8Bit(res->pw_name);
    return qEnvironmentVariable("USER");
}

QString computerName() { return QSysInfo::machineHostName(); }

QString ipAddress()
{
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            return a.toString();
    return QString();
}

bool is64BitSystem() { return QSysInfo::currentCpuArchitecture().contains(QLatin1String("64")); }

QString systemName() { return QSysInfo::prettyProductName(); }

QString systemKernel() { return QSysInfo::kernelType() + ' ' + QSysInfo::kernelVersion(); }

bool isAdministrator()
{
    if (::geteuid() == 0)
        return true;
    const int n = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(size_t(n > 0 ? n : 0));
    if (n > 0 && ::getgroups(n, groups.data()) == n) {
        for (gid_t g : groups) {
            const struct group* gr = ::getgrgid(g);
            if (gr && (qstrcmp(gr->gr_name, "sudo") == 0 || qstrcmp(gr->gr_name, "wheel") == 0
                       || qstrcmp(gr->gr_name, "admin") == 0))
                return true;
        }
    }
    return false;
}

} // namespace qrv
