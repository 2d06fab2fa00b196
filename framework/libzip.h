#pragma once
// The ZIP library is opened when an archive is first read or written instead
// of being linked: a start never loads it, nor the cipher and compression
// libraries that come with it. The libzip functions the program calls are
// defined in libzip.cpp under their own names and forward to the library's,
// so callers include <zip.h> and call them as usual, after load() said yes.
#include <QString>

#include "platform/libreriadinamica.h"

namespace qrv::libzip {

// The library as the dynamic loader finds it.
inline constexpr char kLibrary[] = "libzip.so.4";

// The library, opened when first needed; tests name another file with
// LibreriaDinamica::NomeTemporaneo.
LibreriaDinamica& libreria();

// Opens the library and resolves its functions, once for the process. False
// when it cannot be had, with the reason in the program's words in `error`.
bool load(QString* error = nullptr);

} // namespace qrv::libzip
