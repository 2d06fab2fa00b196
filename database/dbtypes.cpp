/*
 * Answers scale and precision questions about column types by searching one small constant table.
 */
#include "database/dbtypes.h"

namespace qrv {

namespace {
struct NumberType {
    TTipoCampo tipo;
    int precision;
    int scale;
};
// A type without a row here counts as not numeric.
constexpr NumberType kNumberTypes[] = {
    {tcFloat, 15, 5},
    {tcInteger, 6, 0},
    {tcPercent, 6, 3},
    {tcExtended, 20, 6},
};
} // namespace

int scalaTipoCampo(TTipoCampo tipo)
{
    for (const auto& n : kNumberTypes)
        if (n.tipo == tipo)
            return n.scale;
    return -1;
}

int precisioneTipoCampo(TTipoCampo tipo)
{
    for (const auto& n : kNumberTypes)
        if (n.tipo == tipo)
            return n.precision;
    return 0;
}

bool isNumeroTipoCampo(TTipoCampo tipo)
{
    // Scale 0 still means a number: tcInteger gives 0, tcText gives -1.
    return scalaTipoCampo(tipo) >= 0;
}

} // namespace qrv
