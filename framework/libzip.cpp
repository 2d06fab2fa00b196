#include "framework/libzip.h"

#include <dlfcn.h>
#include <memory>
#include <zip.h>

#include "platform/libreriadinamica.h"

// The functions of libzip the program calls: the result type, the name, the
// parameters as the header declares them, the arguments passed on, and the
// answer while the library cannot be had (libzip's own answer to a failure).
// Callers ask load() first; the answers only keep a caller that did not from
// going further. A function missing here shows as an undefined name when
// linking.
#define QRV_LIBZIP_FUNZIONI(X)                                                                                        \
    X(zip_t*, zip_open, (const char* path, int flags, int* errorp), (path, flags, errorp), noArchive(errorp))          \
    X(zip_t*, zip_fdopen, (int fd, int flags, int* errorp), (fd, flags, errorp), noArchive(errorp))              \
    X(int, zip_close, (zip_t * za), (za), -1)                                                                         \
    X(void, zip_discard, (zip_t * za), (za), void())                                                                  \
    X(const char*, zip_strerror, (zip_t * za), (za), absentMessage())                                                 \
    X(const char*, zip_file_strerror, (zip_file_t * zf), (zf), absentMessage())                                       \
    X(void, zip_error_init, (zip_error_t * error), (error), void())                                                  \
    X(void, zip_error_init_with_code, (zip_error_t * error, int ze), (error, ze), void())                            \
    X(void, zip_error_fini, (zip_error_t * error), (error), void())                                                  \
    X(const char*, zip_error_strerror, (zip_error_t * error), (error), absentMessage())                               \
    X(zip_int64_t, zip_get_num_entries, (zip_t * za, zip_flags_t flags), (za, flags), -1)                             \
    X(const char*, zip_get_name, (zip_t * za, zip_uint64_t index, zip_flags_t flags), (za, index, flags), nullptr)    \
    X(zip_int64_t, zip_name_locate, (zip_t * za, const char* fname, zip_flags_t flags), (za, fname, flags), -1)       \
    X(int, zip_file_get_external_attributes,                                                                          \
      (zip_t * za, zip_uint64_t idx, zip_flags_t flags, zip_uint8_t * opsys, zip_uint32_t * attributes),              \
      (za, idx, flags, opsys, attributes), -1)                                                                        \
    X(void, zip_stat_init, (zip_stat_t * st), (st), void())                                                          \
    X(int, zip_stat_index, (zip_t * za, zip_uint64_t index, zip_flags_t flags, zip_stat_t * st),                     \
      (za, index, flags, st), -1)                                                                                     \
    X(zip_file_t*, zip_fopen_index, (zip_t * za, zip_uint64_t index, zip_flags_t flags), (za, index, flags), nullptr) \
    X(zip_int64_t, zip_fread, (zip_file_t * zf, void* buf, zip_uint64_t nbytes), (zf, buf, nbytes), -1)               \
    X(int, zip_fclose, (zip_file_t * zf), (zf), -1)                                                                   \
    X(zip_source_t*, zip_source_buffer_create, (const void* data, zip_uint64_t len, int freep, zip_error_t* error),   \
      (data, len, freep, error), nullptr)                                                                             \
    X(void, zip_source_free, (zip_source_t * src), (src), void())                                                    \
    X(zip_int64_t, zip_file_add, (zip_t * za, const char* name, zip_source_t* src, zip_flags_t flags),               \
      (za, name, src, flags), -1)

namespace {

struct Functions {
#define QRV_LIBZIP_PUNTATORE(R, name, params, args, absent) decltype(&::name) name = nullptr;
    QRV_LIBZIP_FUNZIONI(QRV_LIBZIP_PUNTATORE)
#undef QRV_LIBZIP_PUNTATORE
};

const void* risolvi(void* handle)
{
    auto f = std::make_unique<Functions>();
#define QRV_LIBZIP_RISOLVI(R, name, params, args, absent)                       \
    f->name = reinterpret_cast<decltype(f->name)>(dlsym(handle, #name));      \
    if (!f->name)                                                            \
        return nullptr;
    QRV_LIBZIP_FUNZIONI(QRV_LIBZIP_RISOLVI)
#undef QRV_LIBZIP_RISOLVI
    return f.release();
}

const Functions* functions() { return qrv::libzip::libreria().funzioni<Functions>(); }

const char* absentMessage() { return qrv::libzip::libreria().motivo(); }

zip_t* noArchive(int* errorp)
{
    if (errorp)
        *errorp = ZIP_ER_INTERNAL;
    return nullptr;
}

} // namespace

namespace qrv::libzip {

// Never destroyed: an archive may still be read on a thread when the process ends.
LibreriaDinamica& libreria()
{
    static auto* l = new LibreriaDinamica(kLibrary, "Libreria ZIP", &risolvi);
    return *l;
}

bool load(QString* error) { return libreria().carica(error); }

} // namespace qrv::libzip

// libzip's names, defined here in its place: each passes its call on to the
// library, opening it first if nobody has yet.
#define QRV_LIBZIP_INOLTRA(R, name, params, args, absent) \
    extern "C" R name params                              \
    {                                                     \
        const Functions* f = functions();                 \
        return f ? f->name args : absent;                 \
    }
QRV_LIBZIP_FUNZIONI(QRV_LIBZIP_INOLTRA)
#undef QRV_LIBZIP_INOLTRA
