/*
 * Holds the program's single set of resource slots, built on first use.
 */
#include "database/dbresources.h"

namespace qrv {

DbResourceSlots& dbResources()
{
    static DbResourceSlots istanza;
    return istanza;
}

} // namespace qrv
