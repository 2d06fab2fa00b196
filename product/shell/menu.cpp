#include "product/shell/menu.h"

#include <QString>
#include <algorithm>
#include <functional>
#include <map>

#include "database/statosq.h"
#include "framework/folders.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/shell.h"
#include "filing/stampatelematico.h"
#include "product/telematico/unionefile.h"
#include "mainwindow/menucomune.h"
#include "mainwindow/paginagestionale.h"
#include "masks/widgets/barre.h"
#include "product/sections/frontespizio.h"
#include "product/sections/quadri.h"
#include "product/shell/flagfrontespizio.h"
#include "product/shell/importazioneblocchi.h"
#include "product/shell/servizi.h"
#include "product/telematico/displaytelematico.h"
#include "product/telematico/intermediarimask.h"
#include "product/telematico/inviotelematico.h"
#include "product/telematico/suitetelematica.h"
#include "product/stampe/lettereimpegno.h"
#include "product/telematico/formascii.h"
#include "product/telematico/ricevute.h"
#include "product/telematico/statoinvii.h"
#include "property/aliquoteimu/formaliquote.h"
#include "property/immobili/ricalcoloimu.h"
#include "property/rintraccio/elencoimmobili.h"
#include "property/rintraccio/impostazioniprepagatoform.h"
#include "property/rintraccio/rintraccio.h"
#include "product/shell/hook.h"
#include "property/f24/debitif24.h"
#include "property/utilizzicredito.h"

namespace {

// Images of the framework's shared list.
enum : int { imgDocumento = 217, imgIstruzioni = 38, imgStampa = 75, imgTelematico = 0, imgTabella = 84, imgCalcolo = 143 };

void Apri(const QString& File)
{
    RunShellOpen(File);
}

void ApriManuale(const char* Nome)
{
    Apri(PrgConf.Dirs.PdfManuali + QString::fromLatin1(Nome));
}

void ApriIstruzioni(int Indice)
{
    Apri(GetFilePdfIstruzioni(Indice));
}

void Comune(const std::function<void()>& Builder)
{
    if (Builder)
        Builder();
}

// The payments of the return pass to F24 while it is unmarked. The passage
// writes only the F24 archive, never the return, so a return that was
// verified is marked again afterwards (the date and user of its verification
// kept); one that was not stays as it was: passing its payments is no check
// of its content.
void PassaggioF24Prg()
{
    auto& passaggio = ServiziProdotto().PassaggioF24;
    if (!passaggio) {
        ServizioNonDisponibile(QStringLiteral("PassaggioF24"));
        return;
    }
    const QString cf = PrgConf.CurrDich.CodFiscReale;
    const bool verificata = IsDichiarazioneVerificata(cf);
    SetDichiarazioneVerificata(cf, false, false);
    passaggio();
    if (verificata)
        SetDichiarazioneVerificata(cf, true, false);
    AbilitaPassaggioF24();
}

// The debts the return passed to F24, with their instalments: the archive's
// rows of the current taxpayer, so nothing opens without one.
void DebitiF24Prg()
{
    if (!PrgConf.CurrDich.CodFiscReale.isEmpty())
        ApriDebitiF24();
}

// The return recalculated whole, and the user told so once at the end. The
// advances' step is part of the chain only where the installation has it:
// the other steps change the return all the same, so its absence is told
// beside the outcome, not as a failure of the command. RX and the advance
// screen, where the payments are read, are made from RN when the user never
// opened them.
void RicalcoloPrg()
{
    RicalcoloQuadroRF();
    RicalcoloQuadroRN();
    RicalcoloQuadroRXDaRN();
    const auto& acconti = ServiziProdotto().RicalcoloAcconti;
    if (acconti)
        acconti();
    RicalcoloFrontespizio();
    QStringList righe{QStringLiteral("Ricalcolo della dichiarazione eseguito.")};
    if (!acconti)
        righe << QStringLiteral("Acconti non ricalcolati: ") + TestoServizioNonDisponibile();
    ViewMessaggio(righe, QString(), mtInformation);
}

// The current taxpayer's credit usages whose F24 form was deleted go, and
// the user reads what was done.
void PulisciUtilizziCreditiPrg()
{
    if (PrgConf.CurrDich.CodFiscReale.isEmpty())
        return;
    QStringList log;
    EliminaUtilizzoCrediti_SenzaF24(&log);
    ViewMessaggio(log, QString(), mtInformation);
}

// The property tracing from the main window, for the current taxpayer: a
// new paid request, and the land or buildings added from the stored reply,
// with their IMU and incomes computed at once (no screen is open).
void AggiungiDaRintraccioPrg(bool Terreni)
{
    const QString cf = PrgConf.CurrDich.CodFiscEsteso.isEmpty() ? PrgConf.CurrDich.CodFiscReale : PrgConf.CurrDich.CodFiscEsteso;
    bool aggiornato = false;
    const bool ok = Terreni ? AggiungiTerreniDaElencoImmobili(cf, 0, PrgConf.RintraccioImmobili.IdResTerreni, aggiornato)
                            : AggiungiFabbricatiDaElencoImmobili(cf, 0, PrgConf.RintraccioImmobili.IdResFabbricati, aggiornato);
    if (!ok)
        return;
    RicalcoloImuSegnalato();
    AggiornaImmobiliDaTraccia();
}

template <class F>
std::function<void()> Servizio(F TServiziProdotto::*Slot, const char* Nome)
{
    return [Slot, Nome] { ChiamaServizio(ServiziProdotto().*Slot, QString::fromLatin1(Nome)); };
}

const std::map<int, std::function<void()>>& Comandi()
{
    using S = TServiziProdotto;
    static const std::map<int, std::function<void()>> comandi{
        {105, [] { ChiamaServizio(ServiziProdotto().ApriSelezioneModelli, QStringLiteral("ApriSelezioneModelli"), true); }},
        {106, [] { ChiamaServizio(ServiziProdotto().StampaDichiarazioneSostitutiva, QStringLiteral("StampaDichiarazioneSostitutiva"), true); }},
        {211, [] { ApriIstruzioni(16); }},
        {212, [] { ApriManuale("qrv-2025-mod.pdf"); }},
        {216, [] { ApriIstruzioni(17); }},
        {303, [] { ApriManuale("kt-qrv-2025.pdf"); }},
        {342, [] { ChiamaServizio(ServiziProdotto().CreaTelematicoSelezione, QStringLiteral("CreaTelematicoSelezione"), PrgConf.CurrDich.CodFiscReale); }},
        {406, PassaggioF24Prg},
        {407, DebitiF24Prg},
        {615, RicalcoloPrg},
        {704, [] { ChiamaServizio(ServiziProdotto().ViewEditDBGridForm, QStringLiteral("ViewEditDBGridForm"), QStringLiteral("TBGEN_f24_2025_rtqrv"), QStringLiteral("Codice")); }},
        {705, [] { ChiamaServizio(ServiziProdotto().ViewEditDBGridForm, QStringLiteral("ViewEditDBGridForm"), QStringLiteral("TBGEN_f24_2025_tdqrv"), QStringLiteral("Codice")); }},
        {706, [] { OpenAliquoteImuForm(QString()); }},
        {707, PulisciUtilizziCreditiPrg},
        {708, [] { ChiamaServizio(ServiziProdotto().StampaDichiarazioneSostitutiva, QStringLiteral("StampaDichiarazioneSostitutiva"), false); }},
        {709, Servizio(&S::VisualizzaRiepilogoAcconti, "VisualizzaRiepilogoAcconti")},
        {711, [] { ApriIstruzioni(20); }},
        {713, Servizio(&S::GeneraProspettoSociTrasparenza, "GeneraProspettoSociTrasparenza")},
        {714, Servizio(&S::VisualizzaRiepilogoAcconti, "VisualizzaRiepilogoAcconti")},
        {717, Servizio(&S::ArchiviaStampaProspettoSoci, "ArchiviaStampaProspettoSoci")},
        {718, [] { ChiamaServizio(ServiziProdotto().ApriSelezioneModelli, QStringLiteral("ApriSelezioneModelli"), false); }},
        {719, VediTabellaStudi},
        {720, Servizio(&S::RicalcoloQuadroRNSelezione, "RicalcoloQuadroRNSelezione")},
        {724, [] { AggiornaElencoImmobili(PrgConf.CurrDich.CodFiscEsteso.isEmpty() ? PrgConf.CurrDich.CodFiscReale
                                                                                    : PrgConf.CurrDich.CodFiscEsteso); }},
        {725, [] { AggiungiDaRintraccioPrg(true); }},
        {726, [] { AggiungiDaRintraccioPrg(false); }},
        {727, [] { ApriImpostazioniPrepagato(nullptr); }},
        {722, [] { Apri(PrgConf.Dirs.Extra + QStringLiteral("interpello.doc")); }},
        {723, Servizio(&S::PassaggioProspettoSociQuadroRH, "PassaggioProspettoSociQuadroRH")},
        {810, Servizio(&S::RicalcoloSecondiAcconti, "RicalcoloSecondiAcconti")},
        {915, Servizio(&S::OpenWizardAccontiDicembre, "OpenWizardAccontiDicembre")},
        {1212, [] { ApriManuale("qrv-2025-istruzionigenerali.pdf"); }},
        {1305, Servizio(&S::verificatramitetelematicoqrv, "verificatramitetelematicoqrv")},
    };
    return comandi;
}

} // namespace

void CreaMenuPrg()
{
    TRibbonTab* home = AddRibbonTab(QStringLiteral("Home"), true);
    if (!home)
        return;
    auto grande = [](QObject* contenitore, const char* caption, int comando, int immagine) {
        return AddBarButton(contenitore, QString::fromUtf8(caption), comando, immagine, true, false, true, glTop);
    };
    QToolBar* documentazione = AddRibbonGroup(home, QStringLiteral("Documentazione"), true);
    grande(documentazione, "Novità", 303, imgDocumento);
    // The other documents of the edition and the notes of the common menu.
    QMenu* documenti = AddBarSubItem(documentazione, QStringLiteral("Documenti"), 0, imgDocumento, true, true);
    grande(documenti, "Modello", 212, imgDocumento);
    grande(documenti, "Interpello", 722, imgDocumento);
    grande(documenti, "Note sul funzionamento in rete", 9503, imgDocumento);
    grande(documenti, "Supporto Clienti", 9504, imgDocumento);
    grande(documenti, "Note sul Sistema Operativo", 9505, imgDocumento);
    QToolBar* istruzioni = AddRibbonGroup(home, QStringLiteral("Istruzioni"), true);
    QMenu* voci = AddBarSubItem(istruzioni, QStringLiteral("Istruzioni"), 0, imgIstruzioni, true, true);
    grande(voci, "Redditi", 211, imgIstruzioni);
    grande(voci, "Istruzioni generali per le società e gli enti", 1212, imgIstruzioni);
    grande(voci, "Indicatori", 216, imgIstruzioni);
    grande(voci, "Istruzioni impresa", 711, imgIstruzioni);

    Comune(ServiziProdotto().CreaMenuStampe);
    QToolBar* modelli = AddRibbonGroup(home, QStringLiteral("Modelli"), true);
    grande(modelli, "Modelli Fiscali", 105, imgStampa);
    AddBarButton(modelli, QStringLiteral("Prospetto soci"), 717, imgStampa, true, true, true, glTop);
    // The two substitute declarations, named as RF's flags that select their returns.
    AddBarButton(modelli, QStringLiteral("Dichiarazione sostitutiva"), 106, imgStampa, true, true, true, glTop);
    AddBarButton(modelli, QStringLiteral("Dichiarazione sostitutiva non residenti"), 708, imgStampa, true, true, true, glTop);
    QToolBar* riepiloghi = AddRibbonGroup(home, QStringLiteral("Riepiloghi"), true);
    grande(riepiloghi, "Riepilogo", 714, imgCalcolo);
    grande(riepiloghi, "Acconti", 709, imgCalcolo);

    Comune(ServiziProdotto().CreaMenuTelematico);
    QToolBar* telematico = AddRibbonGroup(AddRibbonTab(QStringLiteral("Telematico"), true), QStringLiteral("Telematico"), true);
    grande(telematico, "Generazione", 342, imgTelematico);
    // The sent files and their receipts. The sending suite's group shows only
    // where the suite is installed, which it never is here, but its archive
    // folder may still hold receipts to take in, and its credentials are kept.
    QToolBar* ricevute = AddRibbonGroup(AddRibbonTab(QStringLiteral("Telematico"), true), QStringLiteral("Ricevute"), true);
    grande(ricevute, "Stato invii", 9712, imgTelematico);
    AddBarButton(ricevute, QStringLiteral("Preleva Ricevute"), 9728, imgTelematico, true, true, true, glLeft);
    AddBarButton(ricevute, QStringLiteral("Credenziali Telvanto Suite"), 9729, imgTelematico, true, true, true, glLeft);

    Comune(ServiziProdotto().CreaMenuArchivi);
    QToolBar* f24 = AddRibbonGroup(AddRibbonTab(QStringLiteral("Archivi"), true), QStringLiteral("Tabelle F24"), true);
    grande(f24, "Tabella rateizzazione", 704, imgTabella);
    grande(f24, "Tabella versamenti", 705, imgTabella);
    // The municipal IMU rates, shared by every taxpayer, beside the other shared tables.
    QToolBar* imu = AddRibbonGroup(AddRibbonTab(QStringLiteral("Archivi"), true), QStringLiteral("Tabelle IMU"), true);
    grande(imu, "Aliquote IMU", 706, imgTabella);
    // The property tracing (a paid service) and its settings; the last
    // caption is the program's own.
    QToolBar* rintraccio =
        AddRibbonGroup(AddRibbonTab(QStringLiteral("Archivi"), true), QStringLiteral("Rintraccio immobili"), true);
    grande(rintraccio, "Nuova richiesta", 724, imgTabella);
    AddBarButton(rintraccio, QStringLiteral("Aggiungi terreni"), 725, imgTabella, true, true, true, glLeft);
    AddBarButton(rintraccio, QStringLiteral("Aggiungi fabbricati"), 726, imgTabella, true, true, true, glLeft);
    AddBarButton(rintraccio, QStringLiteral("Impostazioni servizio rintraccio"), 727, imgTabella, true, true, true, glLeft);
    // The common menu's commands that each product places where it likes.
    QToolBar* tabelle = AddRibbonGroup(AddRibbonTab(QStringLiteral("Archivi"), true), QStringLiteral("Tabelle"), true);
    AddBarButton(tabelle, QStringLiteral("Addizionali 2014"), 9350, imgTabella, true, true, true, glLeft);
    AddBarButton(tabelle, QStringLiteral("Tabella studi"), 719, imgTabella, true, true, true, glLeft);
    QToolBar* anagrafiche = AddRibbonGroup(AddRibbonTab(QStringLiteral("Archivi"), true), QStringLiteral("Anagrafiche"), true);
    grande(anagrafiche, "Altri dati", 9301, imgDocumento);
    AddBarButton(anagrafiche, QStringLiteral("Anagrafiche inserite per denominazione"), 9100, imgTabella, true, true, true, glLeft);
    AddBarButton(anagrafiche, QStringLiteral("Anagrafiche inserite per codice"), 9102, imgTabella, true, true, true, glLeft);
    AddBarButton(anagrafiche, QStringLiteral("Ricostruzione stati"), 9307, imgCalcolo, true, true, true, glLeft);
    // The change of database, under its window's caption, in a group named as
    // the column of that window's list.
    QToolBar* database = AddRibbonGroup(AddRibbonTab(QStringLiteral("Archivi"), true), QStringLiteral("Database"), true);
    grande(database, "Selezione database", 9206, imgTabella);
    // The porting window, under its own caption: nothing else names the command.
    QToolBar* porting = AddRibbonGroup(AddRibbonTab(QStringLiteral("Archivi"), true), QStringLiteral("Porting"), true);
    grande(porting, "Porting", 50104, imgTabella);
}

void CreaMenuAvanzate()
{
    struct TVoce {
        const char* Caption;
        int Comando;
        const char* Hint;
    };
    constexpr TVoce voci[] = {
        {"Ricalcolo", 615, "Ricalcolo"},
        {"Passaggio F24", 406, "Passaggio F24"},  // its hint follows the verified state
        // The archive's debts and the clean-up of credit usages act on the
        // current taxpayer, who is chosen on this tab (the archives' tab has
        // none). No text of the program names the debts screen: its caption
        // is the December wizard's ("Ricalcolo il prospetto debiti"); the
        // clean-up is named as it names itself when it deletes.
        {"Prospetto debiti", 407, "Ricalcolo il prospetto debiti"},
        {"Elimina utilizzo crediti", 707, "Elimina utilizzo crediti"},
        // The run of the second advances over every return (it passes them
        // to F24), under the caption of its window.
        {"Procedura automatica di ricalcolo acconti", 915,
         "Ricalcola il secondo acconto di ogni dichiarazione e lo riporta nel prospetto debiti F24"},
        // The second advances' run, named in the words of the reduction box's warning.
        {"Riduzione delle seconde rate di acconto", 810, "Riduzione delle seconde rate di acconto"},
        // RN recomputed over chosen returns, named in the words of its own question.
        {"Ricalcolo del quadro RN", 720, "Ricalcolo del quadro RN"},
        {"Prospetto Soci trasparenza", 713, "Generazione del prospetto soci in trasparenza"},
        {"TN --> RH/QRA", 723, ""},
        {"Stampa modelli", 718, ""},
        {"Controllo ENTRATEL", 1305, ""},
    };
    // The recalculations that choose their own returns need no current one.
    constexpr int senzaDichiarante[] = {720, 810, 915};
    const int ultima = int(std::size(voci)) - 1;
    for (int i = 0; i <= ultima; ++i) {
        QAction* a = AddMenuButton(nullptr, QString::fromUtf8(voci[i].Caption), voci[i].Comando,
                                   QString::fromUtf8(voci[i].Hint), imgCalcolo, i != ultima, true, false, glTop);
        if (std::find(std::begin(senzaDichiarante), std::end(senzaDichiarante), voci[i].Comando) != std::end(senzaDichiarante))
            SetBarItemSenzaDichiarante(a);
    }
}

void EseguiComandoMenuPrg(int Comando)
{
    const auto& comandi = Comandi();
    if (auto it = comandi.find(Comando); it != comandi.end())
        it->second();
}

std::vector<int> ComandiPrg()
{
    std::vector<int> numeri;
    for (const auto& [n, azione] : Comandi())
        numeri.push_back(n);
    return numeri;
}

void InstallaMenuComune()
{
    auto& s = ServiziProdotto();
    s.EseguiComandoMenuComune = EseguiComandoMenuComune;
    s.CreaMenuStampe = CreaMenuStampe;
    s.CreaMenuTelematico = CreaMenuTelematico;
    s.CreaMenuArchivi = CreaMenuArchivi;
    CollegaPaginaGestionale();
    ImpostaAzioneMenuComune(9700, [] { ApriIntermediari(); });
    ImpostaAzioneMenuComune(9701, SelezionaIntermediario);
    ImpostaAzioneMenuComune(9703, ApriDisplayTelematico);
    ImpostaAzioneMenuComune(9711, [] { StampaFileTelematico(); });
    ImpostaAzioneMenuComune(9712, ApriFormInvii);
    ImpostaAzioneMenuComune(9715, ElaboraRicevuteEntratel);
    ImpostaAzioneMenuComune(9878, [] { UnisciFileTelematici(); });
    ImpostaAzioneMenuComune(9709, FirmaAutomatica);
    ImpostaAzioneMenuComune(9710, StampaLettereImpegno);
    ImpostaAzioneMenuComune(9600, ApriFormAscii);
    // The same import at every start, over the accounting program's folder.
    s.ImportazioneDaContabilita = ImportazioneDaContabilitaBlocchi;
    InstallaSuiteTelematica();
    ServiziMenuComune().GetPathSuiteTelematica = [] {
        const auto& suite = ServiziTelematico().GetPathSuiteTelematica;
        return suite ? suite() : QString();
    };
}
