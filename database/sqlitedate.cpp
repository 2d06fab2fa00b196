#include "database/sqlitedate.h"

#include <sqlite3.h>

#include <cstring>

// Both functions say what the triggers' SQL said before them, value for
// value: the engine's text functions read a text up to its first NUL, count
// characters as the engine does, and a date is a day of the proleptic
// Gregorian calendar of years 0000 to 9999 written back the same.

namespace qrv {
namespace {

bool cifre(const unsigned char* s, int da, int n)
{
    for (int i = da; i < da + n; ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

int numero(const unsigned char* s, int da, int n)
{
    int v = 0;
    for (int i = da; i < da + n; ++i)
        v = v * 10 + (s[i] - '0');
    return v;
}

// The first ten characters of `s` (`n` of them at least) as dd/mm/yyyy or
// yyyy/mm/dd, as the triggers' glob patterns read them.
bool formaGma(const unsigned char* s, size_t n)
{
    return n >= 10 && cifre(s, 0, 2) && s[2] == '/' && cifre(s, 3, 2) && s[5] == '/' && cifre(s, 6, 4);
}

bool formaAmgBarre(const unsigned char* s, size_t n)
{
    return n >= 10 && cifre(s, 0, 4) && s[4] == '/' && cifre(s, 5, 2) && s[7] == '/' && cifre(s, 8, 2);
}

bool giornoEsistente(int anno, int mese, int giorno)
{
    static const int giorni[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mese < 1 || mese > 12 || giorno < 1)
        return false;
    const bool bisestile = (anno % 4 == 0 && anno % 100 != 0) || anno % 400 == 0;
    return giorno <= giorni[mese - 1] + (mese == 2 && bisestile ? 1 : 0);
}

// Whether the first ten characters name a day of the calendar in the form
// they have: dd/mm/yyyy, yyyy/mm/dd or yyyy-mm-dd.
bool giornoValido(const unsigned char* s, size_t n)
{
    if (formaGma(s, n))
        return giornoEsistente(numero(s, 6, 4), numero(s, 3, 2), numero(s, 0, 2));
    if (formaAmgBarre(s, n))
        return giornoEsistente(numero(s, 0, 4), numero(s, 5, 2), numero(s, 8, 2));
    return n >= 10 && cifre(s, 0, 4) && s[4] == '-' && cifre(s, 5, 2) && s[7] == '-' && cifre(s, 8, 2) &&
           giornoEsistente(numero(s, 0, 4), numero(s, 5, 2), numero(s, 8, 2));
}

// 1 when a value may not be stored in a date column: not null and either not
// a text, or a text whose first ten characters are no day in their form, or
// followed by anything but a space or a T.
void dataErrata(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int tipo = sqlite3_value_type(argv[0]);
    if (tipo == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    if (tipo != SQLITE_TEXT) {
        sqlite3_result_int(ctx, 1);
        return;
    }
    const unsigned char* s = sqlite3_value_text(argv[0]);
    if (!s) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    const size_t n = std::strlen(reinterpret_cast<const char*>(s));
    // a valid day is ten characters of one byte each: the eleventh starts at byte 10
    const bool errata = !giornoValido(s, n) || (n > 10 && s[10] != ' ' && s[10] != 'T');
    sqlite3_result_int(ctx, errata ? 1 : 0);
}

// The value as yyyy-mm-dd: the day of a dd/mm/yyyy or yyyy/mm/dd form, else
// its first ten characters (bytes of a blob).
void dataIso(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int tipo = sqlite3_value_type(argv[0]);
    if (tipo == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // a blob matches neither pattern: its first ten bytes (none of an empty one)
    if (tipo == SQLITE_BLOB) {
        const void* b = sqlite3_value_blob(argv[0]);
        const int lunghezza = sqlite3_value_bytes(argv[0]);
        if (b)
            sqlite3_result_blob(ctx, b, lunghezza < 10 ? lunghezza : 10, SQLITE_TRANSIENT);
        else
            sqlite3_result_null(ctx);
        return;
    }
    const unsigned char* s = sqlite3_value_text(argv[0]);
    if (!s) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    const size_t n = std::strlen(reinterpret_cast<const char*>(s));
    char iso[10];
    if (formaGma(s, n)) {
        std::memcpy(iso, s + 6, 4);
        iso[4] = '-';
        std::memcpy(iso + 5, s + 3, 2);
        iso[7] = '-';
        std::memcpy(iso + 8, s, 2);
        sqlite3_result_text(ctx, iso, 10, SQLITE_TRANSIENT);
        return;
    }
    if (formaAmgBarre(s, n)) {
        std::memcpy(iso, s, 10);
        iso[4] = iso[7] = '-';
        sqlite3_result_text(ctx, iso, 10, SQLITE_TRANSIENT);
        return;
    }
    // ten characters as the engine counts them: a byte from 0xc0 up with the
    // continuation bytes after it
    const unsigned char* z = s;
    for (int i = 0; i < 10 && *z; ++i)
        if (*z++ >= 0xc0)
            while ((*z & 0xc0) == 0x80)
                ++z;
    sqlite3_result_text(ctx, reinterpret_cast<const char*>(s), int(z - s), SQLITE_TRANSIENT);
}

} // namespace

bool RegistraFunzioniDate(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    return sqlite3_create_function_v2(db, kFunzioneDataErrata, 1, flags, nullptr, dataErrata, nullptr, nullptr, nullptr) ==
               SQLITE_OK &&
           sqlite3_create_function_v2(db, kFunzioneDataIso, 1, flags, nullptr, dataIso, nullptr, nullptr, nullptr) ==
               SQLITE_OK;
}

} // namespace qrv
