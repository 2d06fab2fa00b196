// The origins of the F24 debts and the year's tables each of them chooses.
#include <gtest/gtest.h>

#include "property/f24/originif24.h"

namespace {

TEST(OriginiF24, TabelleDellOrigine)
{
    const struct {
        int codice;
        const char* testo;
        const char* tipi;
        const char* piani;
    } casi[] = {
        {3, "Quarvel SC", "_tdqrv", "_rtqrv"},
        {6, "Consolidato nazionale", "_tdqrv", "_rtqrv"},
        {7, "Minimale INPS (Commercianti/Artigiani)", "_tdinps", "_rtinps"},
        {95, "Imu/Tasi 2° acconto", "_tdici", "_rtici"},
        {11, "Liquid. iva /01", "_tdper", "_rtper"},
        {26, "Liquid. iva /Trim.04", "_tdper", "_rtper"},
        {30, "Compensi /01", "", "_rtsk"},
        {41, "Compensi /12", "", "_rtsk"},
        {42, "", "", "_rtsk"},
        {90, "Cedolare secca immobili", "_tdced", "_rtqra"},
        {96, "Credito SX 770", "", ""},
        {0, "", "", ""},
        {27, "", "", ""}, // outside the list: no table
    };
    for (const auto& c : casi) {
        const TOrigineF24 o = OrigineF24(c.codice);
        EXPECT_EQ(o.Testo, QString::fromUtf8(c.testo)) << c.codice;
        EXPECT_EQ(o.TipiImposta, QString::fromLatin1(c.tipi)) << c.codice;
        EXPECT_EQ(o.Piani, QString::fromLatin1(c.piani)) << c.codice;
    }
    ASSERT_FALSE(OriginiF24().isEmpty());
    EXPECT_TRUE(OriginiF24().front().Codice.isEmpty());
    EXPECT_EQ(OriginiF24().front().Testo, QStringLiteral("Pagamento gestito dall'utente"));
}

TEST(OriginiF24, OrigineCheTieneLaSceltaDelleTabelle)
{
    for (int codice : {0, 45, 50, 56})
        EXPECT_FALSE(OrigineSceglieTabelle(codice)) << codice;
    for (int codice : {3, 44, 57, 95})
        EXPECT_TRUE(OrigineSceglieTabelle(codice)) << codice;
}

} // namespace
