#include "product/shell/hook.h"

#include "database/backup.h"
#include "database/dbstartup.h"
#include "database/systables_avvio.h"
#include "framework/app.h"
#include "framework/globals.h"
#include "framework/semaforo.h"
#include "masks/widgets/maskwindow.h"

QString CartellaDati2005, CartellaDati2006, CartellaDati2007;
QString FileInf2003, FileInf2004, FileInf2005, FileInf2006, FileInf2007, FileInf2009, FileInf2010, FileInf2011,
    FileInf2012, FileInf2013, FileInf2014, FileInf2015, FileInf2016, FileInf2017, FileInf2018, FileInf2019, FileInf2020,
    FileInf2021, FileInf2022, FileInf2023, FileInf2024;

namespace {

// The product's identity.
void ImpostaIdentita()
{
    auto& c = PrgConf;
    c.AppInfo.Sigla = QStringLiteral("QRV");
    c.AppInfo.Titolo = QStringLiteral("Società di Capitali - 2025");
    c.AppInfo.SiglaTel = QStringLiteral("RSC25");
    c.NomeFileSQ = QStringLiteral("QRV-2025-SQ.MSK");
    c.AppInfo.ResRicevute = 202;
    c.NomeFileRes = QStringLiteral("QRV-2025.INF");
    c.GestioneVerificata = true;
    c.SelDich.FiltroCF = tlSocieta;
    c.UpgradeInfo.UrlFileIni = QStringLiteral("https://aggiornamenti.norvestrande.it/uptxt/set-qrv-25-kt.txt");
    c.ElencoVariazioniImmobili.IdResTerreni = 50;
    c.ElencoVariazioniImmobili.IdResFabbricati = 51;
    ImpostaElencoCodici({QStringLiteral("03-5"), QStringLiteral("70-5"), QStringLiteral("71-5"), QStringLiteral("73-5"),
                         QStringLiteral("75-5"), QStringLiteral("76-5")});
}

void ImpostaAnniPrecedenti()
{
    const QString base = PrgConf.Dirs.Base;
    const QString info = PrgConf.OldDirs.Info;
    CartellaDati2005 = base + QStringLiteral("2005/dati/");
    CartellaDati2006 = base + QStringLiteral("2006/dati/");
    CartellaDati2007 = base + QStringLiteral("2007/dati/");
    FileInf2003 = base + QStringLiteral("2003/03qrv/INFO/03qrv.INF");
    FileInf2004 = base + QStringLiteral("2004/INFO/qrv-2004.INF");
    FileInf2005 = base + QStringLiteral("2005/INFO/qrv-2005.INF");
    FileInf2006 = base + QStringLiteral("2006/INFO/qrv-2006.INF");
    FileInf2007 = base + QStringLiteral("2007/INFO/qrv-2007.INF");
    FileInf2009 = info + QStringLiteral("qrv-2009.INF");
    FileInf2010 = info + QStringLiteral("qrv-2010.INF");
    FileInf2011 = info + QStringLiteral("qrv-2011.INF");
    FileInf2012 = info + QStringLiteral("qrv-2012.INF");
    FileInf2013 = QStringLiteral("qrv-2013.INF");
    QString* recenti[] = {&FileInf2014, &FileInf2015, &FileInf2016, &FileInf2017, &FileInf2018, &FileInf2019,
                          &FileInf2020, &FileInf2021, &FileInf2022, &FileInf2023, &FileInf2024};
    int anno = 2014;
    for (QString* f : recenti)
        *f = QStringLiteral("qrv-%1.inf").arg(anno++);
}

// The taxpayer-selection configuration, in the order the later assignments
// replace the earlier ones.
void ImpostaSelezione()
{
    auto& c = PrgConf;
    c.SelDich.LabelCaption = QStringLiteral("Dichiarante");
    c.CurrDich.NomeCampoCognome = QStringLiteral("denominazi");
    c.CurrDich.NomeCampoNome.clear();
    c.SelDich.IdRes = 3;
    c.SelDich.View.ListaNomeCampi = QStringLiteral("denominazi,key1,key3,key20,key21,key22");
    c.SelDich.View.NomeCampoIndice = QStringLiteral("key1");
    c.CurrDich.NomeCampoCognome = QStringLiteral("denominazi");
    c.CurrDich.NomeCampoNome.clear();
    c.SelDich.FiltroCF = tlSocieta;
    ImpostaAnniPrecedenti();
    c.SelDich.View.ListaNomeCampi = QStringLiteral("denominazi,key1");
    c.SelDich.View.Filtro = 63;
    c.SelDich.View.NomeCampoIndice = QStringLiteral("key1");
}

} // namespace

std::int32_t HandleEventPrg(std::uint32_t Msg, std::int32_t, std::int32_t, THandleEventParams&)
{
    switch (Msg) {
    case MSG_INIT_APP:
        ImpostaIdentita();
        break;
    case MSG_INIT_PRG:
        ImpostaSelezione();
        break;
    default:
        break;
    }
    return 0;
}

void InstallaServizi()
{
    // Each layer above the framework installs its slots here as it is built.
    InstallaServiziDatabase();
    InstallaServiziDefinizioni();
    InstallaServiziBackup();
    qrv::installaServiziSemaforo();
    InstallaServiziMaschere();
}
