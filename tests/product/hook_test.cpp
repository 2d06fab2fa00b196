#include <gtest/gtest.h>

#include "framework/globals.h"
#include "product/shell/hook.h"

namespace {
std::int32_t Invia(std::uint32_t msg, std::int32_t w = 0)
{
    THandleEventParams p;
    return HandleEventPrg(msg, w, 0, p);
}
} // namespace

TEST(HookProdotto, IdentityAtEventOne)
{
    AzzeraPrgConf();
    EXPECT_EQ(Invia(MSG_INIT_APP), 0);
    const auto& c = PrgConf;
    EXPECT_EQ(c.AppInfo.Sigla, "QRV");
    EXPECT_EQ(c.AppInfo.Titolo, "Società di Capitali - 2025");
    EXPECT_EQ(c.AppInfo.SiglaTel, "RSC25");
    EXPECT_EQ(c.NomeFileSQ, "QRV-2025-SQ.MSK");
    EXPECT_EQ(c.NomeFileRes, "QRV-2025.INF");
    EXPECT_EQ(c.AppInfo.ResRicevute, 202);
    EXPECT_TRUE(c.GestioneVerificata);
    EXPECT_EQ(c.SelDich.FiltroCF, tlSocieta);
    EXPECT_TRUE(c.UpgradeInfo.UrlFileIni.endsWith("/uptxt/set-qrv-25-kt.txt"));
    EXPECT_EQ(c.ElencoVariazioniImmobili.IdResTerreni, 50);
    EXPECT_EQ(c.ElencoVariazioniImmobili.IdResFabbricati, 51);
}

TEST(HookProdotto, SelectionAtEventTenAndNothingElsewhere)
{
    AzzeraPrgConf();
    PrgConf.Dirs.Base = "/srv/Norvestrande/";
    PrgConf.OldDirs.Info = "/srv/Norvestrande/Fiscali/Info/";
    // Events the product does not handle answer 0 and change nothing.
    for (std::uint32_t ev : {2u, 3u, 4u, 6u, 11u, 12u, 20u, 51u, 999u})
        EXPECT_EQ(Invia(ev), 0) << ev;
    EXPECT_TRUE(PrgConf.SelDich.LabelCaption.isEmpty());

    EXPECT_EQ(Invia(MSG_INIT_PRG), 0);
    const auto& c = PrgConf;
    EXPECT_EQ(c.SelDich.LabelCaption, "Dichiarante");
    EXPECT_EQ(c.SelDich.IdRes, 3);
    EXPECT_EQ(c.SelDich.View.ListaNomeCampi, "denominazi,key1");  // two columns, not six
    EXPECT_EQ(c.SelDich.View.NomeCampoIndice, "key1");
    EXPECT_EQ(c.SelDich.View.Filtro, 63);
    EXPECT_EQ(c.SelDich.FiltroCF, tlSocieta);
    EXPECT_EQ(c.CurrDich.NomeCampoCognome, "denominazi");
    EXPECT_TRUE(c.CurrDich.NomeCampoNome.isEmpty());
    EXPECT_EQ(CartellaDati2006, "/srv/Norvestrande/2006/dati/");
    EXPECT_EQ(FileInf2003, "/srv/Norvestrande/2003/03qrv/INFO/03qrv.INF");
    EXPECT_EQ(FileInf2012, "/srv/Norvestrande/Fiscali/Info/qrv-2012.INF");
    EXPECT_EQ(FileInf2013, "qrv-2013.INF");
    EXPECT_EQ(FileInf2020, "qrv-2020.inf");
    EXPECT_EQ(FileInf2024, "qrv-2024.inf");
}
