// The input-type facts all come from the framework's one table of codes: the
// codes a description may carry, the traits and the groups of the mask engine.
#include <gtest/gtest.h>

#include "framework/inputtypes.h"
#include "masks/core/tipiinput.h"

TEST(TipiInput, GroupsAndAdmittedCodesFollowTheOneTable)
{
    auto tra = [](int t, int da, int a) { return t >= da && t <= a; };
    for (int t = -2; t < 300; ++t) {
        const bool ammesso = tra(t, 0, 16) || t == 19 || t == 20 || tra(t, 23, 26) || t == 50 || t == 60 || t == 65 ||
                             t == 66 || tra(t, 100, 122);
        EXPECT_EQ(IsTipoInputAmmesso(t), ammesso) << t;
        EXPECT_EQ(GetTrattiTipoInput(t) != nullptr, ammesso) << t;
        EXPECT_EQ(IsTipoNumero(t), tra(t, 2, 6) || t == 16 || tra(t, 24, 26)) << t;
        EXPECT_EQ(IsTipoIntero(t), t == 9 || t == 10) << t;
        EXPECT_EQ(IsTipoData(t), t == 7 || t == 11 || t == 50) << t;
        EXPECT_EQ(IsTipoLista(t), t == 13 || t == 14 || t == 15 || t == 23) << t;
        EXPECT_EQ(IsTipoLookup(t), tra(t, 100, 122)) << t;
        EXPECT_EQ(IsTipoPopup(t), IsTipoData(t) || IsTipoLista(t)) << t;
        EXPECT_EQ(IsTipoCalcolatrice(t), IsTipoNumero(t) || IsTipoIntero(t)) << t;
    }
    static_assert(TIPO_INPUT_BUTTON == 66 && TIPO_INPUT_CODICEATTIVITA2025 == 122);
    EXPECT_EQ(GetTrattiTipoInput(TIPO_INPUT_BUTTON)->controllo, coBottone);
}
