#include "platform/system.h"

#include <QSysInfo>

#include <arpa/inet.h>
#include <grp.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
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
    ifaddrs* lista = nullptr;
    if (::getifaddrs(&lista) != 0)
        return QString();
    QString ip;
    for (const ifaddrs* i = lista; i && ip.isEmpty(); i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || (i->ifa_flags & IFF_LOOPBACK))
            continue;
        const in_addr a = reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr;
        if ((ntohl(a.s_addr) >> 24) == 127)
            continue;
        char testo[INET_ADDRSTRLEN] = {};
        if (::inet_ntop(AF_INET, &a, testo, sizeof testo))
            ip = QString::fromLatin1(testo);
    }
    ::freeifaddrs(lista);
    return ip;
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
