#include "framework/services.h"

namespace qrv {

Services& services()
{
    static Services s;
    return s;
}

} // namespace qrv
