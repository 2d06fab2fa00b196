#include "platform/fonts.h"

#include <clocale>
#include <dlfcn.h>
#include <locale.h>

namespace qrv {

namespace {

// The locale the program runs with once started: the environment's, with
// numbers in "C" (or all "C" when the environment names no valid locale).
locale_t localeDelProgramma()
{
    locale_t base = newlocale(LC_ALL_MASK, "", locale_t(nullptr));
    if (!base)
        base = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    if (!base)
        return locale_t(nullptr);
    locale_t numeri = newlocale(LC_NUMERIC_MASK, "C", base);
    return numeri ? numeri : base;
}

} // namespace

bool loadFontConfiguration()
{
    // fontconfig is the library of Qt's font database, loaded with it: its
    // loader is found among the process's symbols rather than linked to the
    // program, which would add the library to the lookup of every symbol
    // the program's start resolves. Without it Qt has no use for it either.
    using FcInitFn = int (*)();
    const auto fcInit = reinterpret_cast<FcInitFn>(dlsym(RTLD_DEFAULT, "FcInit"));
    if (!fcInit)
        return false;
    // The configuration holds decimal numbers (sizes, factors), read with
    // the decimal point of the locale. A start loads it while another thread
    // creates the application object, which sets the process's locale from
    // the environment before the program sets numbers back to "C": this
    // thread reads in the program's locale, whatever moment the other one is
    // at, as the font check read it after both.
    locale_t locale = localeDelProgramma();
    locale_t prima = locale ? uselocale(locale) : locale_t(nullptr);
    // FcInit publishes the configuration it loads atomically: a second
    // caller meanwhile (Qt's font database) keeps one of the two, equal.
    const bool ok = fcInit() != 0;
    if (locale) {
        uselocale(prima);
        freelocale(locale);
    }
    return ok;
}

} // namespace qrv
