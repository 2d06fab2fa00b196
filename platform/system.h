#pragma once
// Facts about the machine and the user that the program records.

#include <QString>

namespace qrv {

QString currentUserName();
QString computerName();
QString ipAddress();          // the first non-loopback IPv4 address, empty when none
bool is64BitSystem();
QString systemName();         // the distribution's name and version
QString systemKernel();       // the kernel's name and version
bool isAdministrator();       // the super-user or a member of the administrators' groups

} // namespace qrv
