#pragma once
// The ZIP library is opened when an archive is first read or written instead
// of being linked: a start never loads it, nor the cipher and compression
// libraries that come with it. The libzip functions the program calls are
// defined in libzip.cpp under their own names and forward to the library's,
// so callers include <zip.h> and call them as usual, after load() said yes.
#include <QString>

namespace qrv::libzip {

// The library as the dynamic loader finds it.
inline constexpr char kLibrary[] = "libzip.so.4";

// Opens the library and resolves its functions, once for the process,
// whichever thread asks first. False when it cannot be had, with the reason
// in the program's words in `error`; a failed attempt is not repeated.
bool load(QString* error = nullptr);

// Tests: while it lives the library is looked for under another name, as if
// the process had not tried yet; the state before comes back when it goes.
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

} // namespace qrv::libzip
