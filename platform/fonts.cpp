#include "platform/fonts.h"

#include <fontconfig/fontconfig.h>

namespace qrv {

bool loadFontConfiguration()
{
    // FcInit publishes the configuration it loads atomically: a second
    // caller meanwhile (Qt's font database) keeps one of the two, equal.
    return FcInit() == FcTrue;
}

} // namespace qrv
