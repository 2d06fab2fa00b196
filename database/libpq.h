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

#include "platform/libreriadinamica.h"

namespace qrv::libpq {

// The library as the dynamic loader finds it: the major version of the client
// interface, which every server version speaks.
inline constexpr char kLibrary[] = "libpq.so.5";

// The library, opened when first needed (load(), or the first call of one of
// its functions); tests name another file with LibreriaDinamica::NomeTemporaneo.
LibreriaDinamica& libreria();

// Opens the library and resolves its functions, once for the process,
// whichever thread asks first (the others wait for it). False when it cannot
// be had, with the reason in the program's words in `error`; a failed attempt
// is not repeated.
bool load(QString* error = nullptr);

} // namespace qrv::libpq
