#pragma once
// PostgreSQL's client library is opened when first needed instead of being
// linked: a start on the embedded engine never loads it, nor the TLS,
// Kerberos and LDAP libraries that come with it, and a start on a server
// loads it on the threads that make its sessions ahead. The libpq functions
// the program calls are defined in libpq.cpp under their own names and
// forward to the library's, so callers include <libpq-fe.h> and call them as
// usual; one called while the library cannot be had answers as libpq answers
// a null connection or result (no connection, a failed result, the reason as
// the error message).
#include <QString>

namespace qrv::libpq {

// The library as the dynamic loader finds it: the major version of the client
// interface, which every server version speaks.
inline constexpr char kLibrary[] = "libpq.so.5";

// Opens the library and resolves its functions, once for the process,
// whichever thread asks first (the others wait for it). False when it cannot
// be had, with the reason in the program's words in `error`; a failed attempt
// is not repeated.
bool load(QString* error = nullptr);

// Tests: while it lives the library is looked for under another name, as if
// the process had not tried yet (a name that does not exist shows the program
// without its client library); the state before comes back when it goes. Not
// for use while other threads talk to a server.
class ScopedLibraryName {
public:
    explicit ScopedLibraryName(const char* name);
    ~ScopedLibraryName();
    ScopedLibraryName(const ScopedLibraryName&) = delete;
    ScopedLibraryName& operator=(const ScopedLibraryName&) = delete;

private:
    struct Saved;
    Saved* saved_;
};

} // namespace qrv::libpq
