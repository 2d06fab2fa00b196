#include "product/shell/hook.h"
#include "product/sections/sezione.h"
#include "product/telematico/aggctrltelemform.h"
#include "product/telematico/entratetelematico.h"

#include "database/backup.h"
#include "database/dataapi.h"
#include "database/dbstartup.h"
#include "database/resinfo.h"
#include "database/statosq.h"
#include "database/systables_avvio.h"
#include "database/systables_trace.h"
#include "framework/app.h"
#include "framework/globals.h"
#include "framework/semaforo.h"
#include "masks/widgets/barre.h"
#include "masks/widgets/dbgridform.h"
#include "masks/widgets/editdbgridform.h"
#include "mainwindow/finestraprincipale.h"
#include "mainwindow/mascheraanagrafica.h"
#include "masks/engine/createmaskform.h"
#include "masks/widgets/maskwindow.h"
#include "product/sections/acconti.h"
#include "product/sections/frontespizio.h"
#include "product/sections/prospettosoci.h"
#include "product/shell/anni.h"
#include "product/shell/apriquadro.h"
#include "product/shell/finestraf24.h"
#include "product/shell/immobili.h"
#include "product/shell/importazioneavvio.h"
#include "product/shell/menu.h"
#include "product/shell/passaggiorh.h"
#include "product/shell/ricalcoloquadrorn.h"
#include "product/shell/riepilogoacconti.h"
#include "product/shell/riporto.h"
#include "product/shell/servizi.h"
#include "product/shell/verifiche.h"
#include "product/shell/stampeelenchi.h"
#include "product/shell/verifichedefinizioni.h"
#include "product/shell/wizardacconti.h"
#include "product/stampe/stampamodelli.h"
#include "product/stampe/stampaprospettosoci.h"
#include "framework/services.h"
#include "property/f24/archiviof24.h"
#include "property/immobili/fabbricati.h"
#include "property/immobili/immobili.h"
#include "property/immobili/serviziimmobili.h"
#include "property/immobili/terreni.h"
#include "property/immobili/redditiimmobili.h"
#include "property/immobili/ricalcoloimu.h"

#include <functional>
#include <map>
#include <type_traits>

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
    // No update address of the product's own: updates, of the program and of
    // the control programs, are looked for only at the address of the
    // installation's configuration file ([Upgrade] Url), and without it
    // nothing is looked up, at start or later.
    c.ElencoVariazioniImmobili.IdResTerreni = 50;
    c.ElencoVariazioniImmobili.IdResFabbricati = 51;
    c.RintraccioImmobili.IdResTerreni = 50;
    c.RintraccioImmobili.IdResFabbricati = 51;
    ImpostaElencoCodici({QStringLiteral("03-5"), QStringLiteral("70-5"), QStringLiteral("71-5"), QStringLiteral("73-5"),
                         QStringLiteral("75-5"), QStringLiteral("76-5")});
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
    ImpostaAnniPrecedenti(c.Dirs.Base, c.OldDirs.Info);
    CreaMenuPrg();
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

// A slot of an automatic event: nothing happens while its layer is missing.
template <class... A>
void Silenzioso(const std::function<void(A...)>& Slot, A... Argomenti)
{
    if (Slot)
        Slot(Argomenti...);
}

// Last year's data of a table carried over, then its states rebuilt.
void CatenaRipresa(int IdTabella)
{
    auto& s = ServiziProdotto();
    Silenzioso(s.RiprendiAnagraficaAltriDati, IdTabella);
    Silenzioso(s.RipresaAnnoPrecedente, IdTabella);
    Silenzioso(s.RicostuisciStatusCompletoByIdFile, IdTabella);
    Silenzioso<int, const QList<int>&>(s.ImpostaStatiAnnoPrecedente, IdTabella, QList<int>{});
}

// What the hook does on an event, and its answer to the framework: 0, or
// -1 from the few events whose work can fail in a way the framework acts on.
// An action without an answer of its own answers 0.
struct TAzioneEvento {
    std::function<std::int32_t(std::int32_t wParam)> Esegui;
    template <class F>
        requires std::is_invocable_v<F, std::int32_t>
    TAzioneEvento(F Azione)
    {
        if constexpr (std::is_void_v<std::invoke_result_t<F, std::int32_t>>)
            Esegui = [Azione](std::int32_t w) {
                Azione(w);
                return std::int32_t(0);
            };
        else
            Esegui = Azione;
    }
};

const std::map<std::uint32_t, TAzioneEvento>& Eventi()
{
    static const std::map<std::uint32_t, TAzioneEvento> eventi{
        {MSG_INIT_APP, [](int) { ImpostaIdentita(); }},
        {MSG_INIT_VIEW_LISTA_NOME_CAMPI, [](int) { ImpostaListeImmobili(); }},
        {MSG_INIT_PRG, [](int) { ImpostaSelezione(); }},
        {MSG_BEFORE_RUN_PRG, [](int) { ImportazioneFromContabilita(); }},
        {MSG_INIT_SQ_FORM, [](int) { CreaMenuAvanzate(); }},
        {MSG_ON_NEW_DICH, [](int) { ApriFrontespizio(); }},
        {MSG_ON_MENU,
         [](int comando) {
             EseguiComandoMenuPrg(comando);
             Silenzioso(ServiziProdotto().EseguiComandoMenuComune, comando);
         }},
        {MSG_OPEN_MASKFORM,
         [](int valore) {
             AggiornaImmobiliDaTraccia();
             ApriQuadroPrg(valore);
         }},
        {MSG_MODIFICA_AU,
         [](int) {
             ChiamaServizio(ServiziProdotto().ApriAnagraficaUnicaDaModificare, QStringLiteral("ApriAnagraficaUnicaDaModificare"));
         }},
        {MSG_AFTER_CONVALIDA_DICHIARANTE, [](int) { AggiornaImmobiliDaTraccia(); }},
        {MSG_AFTER_FREE_MASKFORM, [](int idRes) { AfterFreeMaskFormPrg(idRes); }},
        {MSG_DICHIARAZIONE_VERIFICATA, [](int) { AbilitaPassaggioF24(); }},
        {MSG_AFTER_CREATE_FILE_DBF, CatenaRipresa},
        {MSG_AFTER_RESTRUCTURE_FILE_DBF,
         [](int idRes) {
             if (idRes == ResRX)
                 RicompattaElementiTutti(GetNomeTabellaRes(ResRX));
         }},
        {MSG_DISTURBA, [](int) { SetBarItemEnabled(GetBarManager(), 915, false); }},
        {MSG_IMPORTA_DA_TELEMATICO, CatenaRipresa},
        // The batch export that made no file it was asked for (or could not
        // run) answers -1: the program then ends with a failure code.
        {MSG_GENERA_TELEMATICO_TUTTI,
         [](int) -> std::int32_t {
             return ChiamaServizio(ServiziProdotto().createlematicoSV, QStringLiteral("createlematicoSV")) ? 0 : -1;
         }},
    };
    return eventi;
}

} // namespace

std::int32_t HandleEventPrg(std::uint32_t Msg, std::int32_t wParam, std::int32_t, THandleEventParams&)
{
    const auto& eventi = Eventi();
    if (auto it = eventi.find(Msg); it != eventi.end())
        return it->second.Esegui(wParam);
    return 0;
}

void AggiornaImmobiliDaTraccia()
{
    const QString cf = PrgConf.CurrDich.CodFiscReale;
    const QString chiave = MarcaRicalcoloImmobili(cf);
    if (!EsisteTraceLog(chiave))
        return;
    // Without the income runs the trace stays, so that the incomes are
    // recomputed once the property layer is there.
    if (!ServiziProdotto().CalcoloTerreniIrpef || !ServiziProdotto().CalcoloFabbricatiIrpef)
        return;
    RicalcolaTerreniIrpef();
    RicalcolaFabbricatiIrpef();
    UpdateStatusSQ(0, cf);
    CancellaTraceLog(chiave);
}

int AfterFreeMaskFormPrg(int IdRes)
{
    if (IdRes == 50) {
        // Land added from a tracing reply gets its IMU before the incomes.
        RicalcoloImuSegnalato();
        AggiornaImmobiliDaTraccia();
    }
    else if (IdRes == 51) {
        AggiornaImmobiliDaTraccia();
        RicalcoloImmobiliImportati(PrgConf.CurrDich.CodFiscReale);
    }
    return 0;
}

// A disabled command says what enables it.
void AbilitaPassaggioF24()
{
    const bool verificata = IsDichiarazioneVerificata(PrgConf.CurrDich.CodFiscReale);
    SetBarItemEnabled(GetBarManager(), 406, verificata);
    if (QAction* voce = GetBarItemByData(GetBarManager(), 406))
        voce->setToolTip(verificata ? TestoPassaggioF24
                                    : TestoPassaggioF24 + QStringLiteral(": per attivarlo agire sul flag di "
                                                                         "\"Dichiarazione verificata\""));
}

void InstallaServizi()
{
    // Each layer above the framework installs its slots here as it is built.
    InstallaServiziDatabase();
    InstallaServiziDefinizioni();
    // The F24 archive's tribute codes are loaded with the tables a start makes.
    if (auto crea = qrv::services().CreaTabelleDiPartenza)
        qrv::services().CreaTabelleDiPartenza = [crea] {
            const bool ok = crea();
            if (ok)
                AggiornaCodiciTributoF24();
            return ok;
        };
    InstallaVerificheDefinizioni();
    InstallaServiziBackup();
    qrv::installaServiziSemaforo();
    InstallaServiziMaschere();
    // The frontispiece's boxes of filled sections follow every save.
    ServiziMaschere().RigheQuadroCambiate = AggiornaBoxQuadroCompilato;
    ServiziMaschere().ColonneLette = ColonneLetteDaQuadro;
    InstallaServiziMainWindow();
    InstallaServiziImmobili();
    ServiziProdotto().ApriAnagraficaUnicaDaModificare = [] { ApriAnagraficaUnicaDaModificare(); };
    ServiziProdotto().ApriAnagraficaUnicaDaQuadri = [] { ApriAnagraficaUnicaDaQuadri(); };
    ServiziProdotto().RiprendiAnagraficaAltriDati = [](int IdTabella) { RiprendiAnagraficaAltriDati(IdTabella); };
    InstallaServiziRiporto();
    // The table browser's "Nuova" on a registry list: the registry mask on a new record.
    ServiziMaschere().NuovaAnagraficaUnica = [] { ApriAnagraficaUnica(); };
    // The product's read-only grids are the table browser.
    ServiziProdotto().ViewDBGridForm = [](qrv::TDataSet* DataSet, const QString& Intestazione, const QStringList& Captions,
                                          const QList<int>& Larghezze, bool EsportaExcel) {
        TParametriDBGrid p;
        p.PrefissoCaption = Intestazione;
        p.Titoli = Captions;
        p.Larghezze = Larghezze;
        p.EsportaExcel = EsportaExcel;
        ViewDBGridForm(DataSet, p);
    };
    // The product's general tables open in the table editor, the key column captioned.
    ServiziProdotto().ViewEditDBGridForm = [](const QString& NomeTabella, const QString& PrimaColonna) {
        ViewEditDBGridForm(NomeTabella, {PrimaColonna}, -1, QString(), true);
    };
    InstallaServiziTelematico();
    InstallaSceltaDichiarazioni();
    ServiziProdotto().ApriSelezioneModelli = ApriSelezioneModelli;
    // The shareholders' prospect: its generation and its print.
    ServiziProdotto().GeneraProspettoSociTrasparenza = GeneraProspettoSociTrasparenza;
    ServiziProdotto().ArchiviaStampaProspettoSoci = ArchiviaStampaProspettoSoci;
    ServiziProdotto().ApriTerreni = ApriTerreni;
    ServiziProdotto().CalcoloTerreniIrpef = CalcolaRedditiTerreni;
    ServiziProdotto().CalcoloFabbricatiIrpef = CalcolaRedditiFabbricati;
    InstallaServiziStampeElenchi();
    InstallaMenuComune();
    InstallaAggiornamentoControlli();
    ServiziProdotto().ApriFabbricati = qrv::immobili::ApriFabbricati;
    ServiziProdotto().RicalcoloFabbricati = qrv::immobili::RicalcoloFabbricati;
    // The advance-payment screen and the December run of the advances.
    ServiziProdotto().ApriAcconti = ApriAcconti;
    // The recalculation of the return also makes the advance screen that
    // RN asks for and was never opened.
    ServiziProdotto().RicalcoloAcconti = [] { return RicalcoloAccontiDaRN(); };
    ServiziProdotto().OpenWizardAccontiDicembre = [] { OpenWizardAccontiDicembre(); };
    ServiziProdotto().RicalcoloSecondiAcconti = RicalcoloSecondiAcconti;
    // RN over chosen returns, the advances' summary, the prospect into the individuals' RH.
    ServiziProdotto().RicalcoloQuadroRNSelezione = RicalcoloQuadroRNSelezione;
    ServiziProdotto().VisualizzaRiepilogoAcconti = VisualizzaRiepilogoAcconti;
    ServiziProdotto().PassaggioProspettoSociQuadroRH = PassaggioProspettoSociQuadroRH;
    ServiziProdotto().PassaggioF24 = PassaggioF24;
    // The returns left in the exchange folder in the filing layout, at start.
    ServiziProdotto().ImportazioneDaTelematico = ImportazioneDaTelematicoAvvio;
}
