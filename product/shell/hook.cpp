#include "product/shell/hook.h"

#include "database/backup.h"
#include "database/dataapi.h"
#include "database/dbstartup.h"
#include "database/resinfo.h"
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

// Consecutive years' names: the first variable gets year Primo, the next one
// the year after, each Prefisso + Modello with the year for "%1".
void PerAnno(std::initializer_list<QString*> Variabili, int Primo, const QString& Prefisso, const QString& Modello)
{
    for (QString* v : Variabili)
        *v = Prefisso + Modello.arg(Primo++);
}

// Where the earlier years' programs kept their data and indexes.
void ImpostaAnniPrecedenti()
{
    const QString base = PrgConf.Dirs.Base;
    PerAnno({&CartellaDati2005, &CartellaDati2006, &CartellaDati2007}, 2005, base, QStringLiteral("%1/dati/"));
    FileInf2003 = base + QStringLiteral("2003/03qrv/INFO/03qrv.INF");
    PerAnno({&FileInf2004, &FileInf2005, &FileInf2006, &FileInf2007}, 2004, base, QStringLiteral("%1/INFO/qrv-%1.INF"));
    PerAnno({&FileInf2009, &FileInf2010, &FileInf2011, &FileInf2012}, 2009, PrgConf.OldDirs.Info,
            QStringLiteral("qrv-%1.INF"));
    FileInf2013 = QStringLiteral("qrv-2013.INF");
    PerAnno({&FileInf2014, &FileInf2015, &FileInf2016, &FileInf2017, &FileInf2018, &FileInf2019, &FileInf2020,
             &FileInf2021, &FileInf2022, &FileInf2023, &FileInf2024},
            2014, QString(), QStringLiteral("qrv-%1.inf"));
}

// The taxpayer-selection configuration: the list shows two columns, name and
// tax code.
void ImpostaSelezione()
{
    auto& c = PrgConf;
    c.SelDich.LabelCaption = QStringLiteral("Dichiarante");
    c.SelDich.IdRes = 3;
    c.SelDich.FiltroCF = tlSocieta;
    c.SelDich.View.ListaNomeCampi = QStringLiteral("denominazi,key1");
    c.SelDich.View.Filtro = 63;
    c.SelDich.View.NomeCampoIndice = QStringLiteral("key1");
    c.CurrDich.NomeCampoCognome = QStringLiteral("denominazi");
    c.CurrDich.NomeCampoNome.clear();
    ImpostaAnniPrecedenti();
}

// The columns of the property tables' lists, buildings first.
void ImpostaListeImmobili()
{
    ImpostaViewListaRes(51, QStringLiteral("key2,soggirpef,soggici,idfabbrica,idcontinua,codicecomu,indirizzo,possesso1_,"
                                           "categoriac,rendita,fitto,partitacat,sezione,foglio,numero,subalterno,notaricord"),
                        1, QString(), QString());
    ImpostaViewListaRes(50, QStringLiteral("key2,soggirpef,soggici,idterreno,idcontinua,codicecomu,notaricord"), 1, QString(),
                        QString());
}

// Section RX after its table was restructured: the elements of every
// taxpayer numbered again 1..n.
constexpr int ResRX = 15;

} // namespace

std::int32_t HandleEventPrg(std::uint32_t Msg, std::int32_t wParam, std::int32_t, THandleEventParams&)
{
    switch (Msg) {
    case MSG_INIT_APP:
        ImpostaIdentita();
        break;
    case MSG_INIT_VIEW_LISTA_NOME_CAMPI:
        ImpostaListeImmobili();
        break;
    case MSG_INIT_PRG:
        ImpostaSelezione();
        break;
    case MSG_AFTER_RESTRUCTURE_FILE_DBF:
        if (wParam == ResRX)
            RicompattaElementiTutti(GetNomeTabellaRes(ResRX));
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
