#pragma once
// The section form (TMaskForm) without widgets: the pages and field objects
// the mask builder made, the row they are bound to (key1 the taxpayer, key2
// the element), loading and saving that row, the mask events raised to the
// section's callback in their fixed order, the form's focus, commands, status
// panels and information list. A window (masks/widgets) shows the form and
// hands it every user action; the recalculation runs use the form alone.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "database/statosq.h"
#include "framework/events.h"
#include "masks/core/layoutmask.h"
#include "masks/engine/maskdefs.h"
#include "masks/engine/maskobj.h"

class TProgressForm;

namespace qrv {
class TDataSet;
class TUniQuery;
}

// Where the form's focus is.
enum TTipoFocus { tfNessuno, tfCampo, tfSelezione, tfInfoKey1 };
struct TFocusForm {
    TTipoFocus tipo = tfNessuno;
    TMaskObj* campo = nullptr;
    bool operator==(const TFocusForm& o) const { return tipo == o.tipo && campo == o.campo; }
};

// One page of the page area.
struct TPaginaForm {
    int numero = 0;
    QString caption;  // the page's title, or "Pagina " and the number
    TInfoSezione info;
    bool chiusa = false;
    bool visibile = true;
    bool mostraTitolo = true;
};

// A label that a section adds to a page (CreateLabelSezione).
struct TEtichettaSezione {
    int sezione = 0;
    int left = 0, top = 0;
    QString testo;
    int fontSize = 8;
    int alignment = 0;  // 0 left, 1 right, 2 centre
    int width = -1;
    int color = 0;      // blue-green-red
};

// One command of the form: shown always (or never) and enabled.
struct TStatoComando {
    bool visibile = true;
    bool abilitato = true;
    QString hint;  // replaces the command's own hint when not empty
};

// An item the section adds to the form's bar "BarAvanzate": its click raises
// MSG_ON_MENU with IdMenu and Tag (an item with IdMenu 0 raises nothing).
struct TVoceBarra {
    QString Caption;
    int IdMenu = 0;
    int Tag = 0;
    int ImageIndex = -1;
    QString Hint;
    bool Visibile = true;
    bool Abilitato = true;
};

// What the window of a form shows again after the form changed.
class TVistaMaskForm {
public:
    virtual ~TVistaMaskForm() = default;
    virtual void AggiornaPannello(int indice) {}
    virtual void AggiornaInfo() {}
    virtual void AggiornaComandi() {}
    virtual void AggiornaPagina(int pagina) {}
    // Keys, selection edit, labels, header, caption, check boxes.
    virtual void AggiornaTestata() {}
    // Puts the real focus where the form's focus is.
    virtual void MostraFocus() {}
    // Esci: the window closes after the current message.
    virtual void Chiudi() {}
    // WM_MASKFORM_AGGIORNA_SEZIONI: the page area's scroll range again.
    virtual void AggiornaAreaPagine() {}
    virtual void NuovaEtichetta(const TEtichettaSezione& etichetta) {}
    // The text of the page label at that index (the form's EtichetteSezione) changed.
    virtual void AggiornaEtichetta(int indice) {}
    // Shown on screen (the field API's focus routines test it).
    virtual bool Visibile() const { return false; }
    // The end of every Start in display mode (the skin of the form).
    virtual void FineStart() {}
    // The pages on screen printed to NomeFilePDF with their title, header and
    // footer (the Stampa command); false when they could not be.
    virtual bool StampaPagine(const QString& NomeFilePDF, const QString& Titolo, const QString& TestataSinistra,
                              const QString& PiedeSinistro)
    {
        return false;
    }
};

// The first position of each mask id in a list of fields, as they were when
// it was made: by the id's distance from the least one when the ids are close
// together, else in a hash table of (id, position) pairs, a power of two at
// most half full, probed in order from the id's hash (position -1: a free
// slot). Never changed once made, so forms may share it.
class TIndiceCampi {
public:
    explicit TIndiceCampi(const std::vector<std::unique_ptr<TMaskObj>>& Campi);
    // The id's first position; -1 when no field had it.
    int Posizione(int IdMask) const
    {
        if (!denso_.empty()) {
            const quint64 k = quint64(qint64(IdMask) - base_);
            return k < denso_.size() ? denso_[size_t(k)] : -1;
        }
        const size_t posti = sparso_.size();
        for (size_t k = posto(IdMask, bit_);; k = (k + 1) & (posti - 1)) {
            const auto& [id, p] = sparso_[k];
            if (p < 0 || id == IdMask)
                return p;
        }
    }

private:
    // The first slot to probe for an id in a hash table of 2^bit slots (from
    // 16 to 2^31): the top bits of Fibonacci hashing spread ids that differ in
    // their low digits only.
    static size_t posto(int id, int bit) { return size_t((std::uint32_t(id) * 2654435769u) >> (32 - bit)); }
    std::vector<int> denso_;
    int base_ = 0;
    std::vector<std::pair<int, int>> sparso_;
    int bit_ = 4;
};

class TMaskForm {
public:
    TMaskForm();
    ~TMaskForm();
    TMaskForm(const TMaskForm&) = delete;
    TMaskForm& operator=(const TMaskForm&) = delete;

    // ---------------------------------------------------------------- set-up (CreateMaskForm)
    TTipoQuadro TipoQuadro() const { return FTipoQuadro; }
    void SetTipoQuadro(TTipoQuadro t) { FTipoQuadro = t; }
    QString Caption;
    QString VersioneQuadro;
    THandleEventCallBack HandleEvent = nullptr;
    QString CurrNomeTabella;
    QString NomeFileIstruzioni, NomeFileModello;
    QList<int> RelazioniDipendenze;
    TProgressForm* ProgressForm = nullptr;
    // Stores RD followed by one more entry, the negated resource id.
    void CreaRelazioniDipendenze(const QList<int>& RD, int AIdRes);

    // ---------------------------------------------------------------- the row
    QString CurrKey1;
    int CurrKey2 = 0;
    int CurrIdRes = 0;
    int MaxInputElemento = 1;
    bool Ricalcolo() const { return FRicalcolo; }
    void SetRicalcolo(bool v) { FRicalcolo = v; }
    // A recalculation allowed to make the row it does not find.
    void SetRicalcoloNuovaRiga(bool v) { FRicalcoloNuovaRiga = v; }
    bool CompattaElementi = false;

    // ---------------------------------------------------------------- pages and fields
    std::vector<TPaginaForm> Pagine;
    std::vector<std::unique_ptr<TMaskObj>> MaskObjList;
    std::vector<TEtichettaSezione> EtichetteSezione;
    // A section whose elements are the lines of a module (RO1 to RO13, one
    // person each) lays its line out once, captioned as the first: the
    // layout's label Prefisso + "1" then shows the element's own line.
    QString RigoElementoPrefisso;
    int RigoElementoModulo = 0;
    // A layout label's text as the window shows it.
    QString TestoEtichettaLayout(const QString& Testo) const;
    // The layout the form was built from and where each placed field stands
    // (field index into MaskObjList), shared by the forms of one layout and
    // never changed; the window draws the pages from them.
    std::shared_ptr<const TLayoutMask> Layout;
    std::shared_ptr<const std::vector<TPiazzamentoCampo>> Piazzamenti;
    TMaskObj* CurrMaskObj = nullptr;
    TMaskObj* PrevMaskObj = nullptr;
    QStringList NomeCampiAUExt;
    QList<int> IdMaskDestAUExt;
    // The registry row's values (NomeCampiAUExt) for key Chiave, read by the
    // carry-in beside its own reads (Valori empty: no row); the load that
    // follows takes them instead of reading the row again, unless this
    // process wrote something since (Generazione).
    struct TAnagrUnicaLetta {
        QString Chiave;
        std::optional<QVariantList> Valori;
        quint64 Generazione = 0;
    };
    std::optional<TAnagrUnicaLetta> AnagrUnicaLetta;
    // What the load reads of the registry (its table and key) for the
    // columns Colonne, when it reads something whose values stand as texts.
    bool LetturaAnagrUnica(QString& Tabella, QString& Chiave, const QStringList& Colonne) const;
    bool ShowButtonCreaCodFisc = false;

    // The first field with that mask id (the current field first); nullptr
    // when none, after the six-line report when Segnala.
    // Inline: the computations and the loads ask for fields by id a hundred
    // times and more a return, and the calls cost more than the look-up.
    TMaskObj* GetMaskObj(int IdMask, bool Segnala) const
    {
        if (CurrMaskObj && CurrMaskObj->IdMask() == IdMask)
            return CurrMaskObj;
        const int i = GetIndiceMaskObj(IdMask);
        if (i >= 0) [[likely]]
            return MaskObjList[size_t(i)].get();
        if (Segnala)
            segnalaCampoMancante(IdMask);
        return nullptr;
    }
    // The position of the first field with that mask id; -1 when none. The
    // index is made again when the list changed or a position found holds
    // another id (indiceMaskObjRifatto).
    int GetIndiceMaskObj(int IdMask) const
    {
        if (FIndice && FIndiceDati == MaskObjList.data() && FIndiceConta == MaskObjList.size()) [[likely]] {
            const int posizione = FIndice->Posizione(IdMask);
            if (posizione < 0)
                return -1;
            if (MaskObjList[size_t(posizione)]->IdMask() == IdMask) [[likely]]
                return posizione;
        }
        return indiceMaskObjRifatto(IdMask);
    }
    TMaskObj* GetMaskObjByNomeCampo(const QString& NomeCampo) const;
    // A field took another mask id: the index by id is made again.
    void DimenticaIndiceCampi() { FIndice.reset(); FIndiceDati = nullptr; }
    // The index by id of the fields as they stand (made now when it is not).
    std::shared_ptr<const TIndiceCampi> IndiceCampi() const;
    // Indice serves the fields as they stand: it was made from a list whose
    // fields had, position by position, the ids these have now.
    void ImpostaIndiceCampi(std::shared_ptr<const TIndiceCampi> Indice);

    // ---------------------------------------------------------------- flags and properties
    bool QuadroDaRivedere() const { return FQuadroDaRivedere; }
    void SetQuadroDaRivedere(bool v);
    bool QuadroModificato() const { return FQuadroModificato; }
    void SetQuadroModificato(bool v);
    TEditMode EditMode() const { return FEditMode; }
    void SetEditMode(TEditMode v);
    bool CalcoloManuale() const { return FCalcoloManuale; }
    void SetCalcoloManuale(bool v);
    bool QuadroSolaConsultazione() const { return FQuadroSolaConsultazione; }
    void SetQuadroSolaConsultazione(bool v);
    bool ChangeTextColor() const { return FChangeTextColor; }
    bool FlagCtrlF2() const { return FFlagCtrlF2; }
    bool InSalva() const { return FInSalva; }
    bool StartInizializzata() const { return FStartInizializzata; }
    bool ExitInProgress() const { return FExitInProgress; }
    int ExitResult() const { return FExitResult; }

    // ---------------------------------------------------------------- what the window shows
    std::array<QString, NumeroPannelli> Pannelli;
    void ImpostaPannelloStato(int indice, const QString& testo);
    QStringList InfoRighe;
    QString InfoCaption = QStringLiteral("Info");
    int InfoIndiceFocus = -1;
    QString TestoSelezione;      // EditSelezione
    QString CaptionSelezione = QStringLiteral("Numero elemento");
    bool SelezioneVisibile = true;
    bool SelezioneSoloCifre = false;
    int SelezioneMaxLen = 0;
    bool SelezioneGrassetto = false;
    QString TestoInfoKey1;       // EditInfoKey1
    QString CaptionInfoKey1;
    bool InfoKey1Visibile = true;
    QString TestoElementi;       // LayoutLabelElementi
    bool ElementiVisibile = true;
    QString TestoHeader;         // LabelHeader
    bool CheckDaRivedereVisibile = true, CheckDisabilitaVisibile = true;
    bool CheckDaRivedereAbilitato = true, CheckDisabilitaAbilitato = true;
    bool LabelStatoVisibile = true;
    QString HintForm;
    std::array<TStatoComando, NumeroComandiMaskForm> Comandi{};
    std::vector<TVoceBarra> VociAvanzate;
    TVistaMaskForm* Vista = nullptr;

    // ---------------------------------------------------------------- instructions, print, developer view
    // The section's instructions (F1) at the page of the current field's page.
    void ApriIstruzioni();
    // The model page of a page of the form (its button).
    void ApriModello(int Pagina);
    // The pages on screen to a PDF in the temporary folder, then opened (F4).
    void PrintQuadro();
    // The developer view (Ctrl+F2) of the current field in the info panel,
    // its column name on the clipboard.
    void MostraInfoCampo();
    // The developer view's lines of a field.
    QStringList RigheInfoCampo(const TMaskObj& Campo) const;
    // Stores a field's help (title and text) in the section's help file, in
    // the help folder, and in the definition-file table; the field then
    // shows it. An empty title and text change nothing.
    bool CreaFileDiHelp(TMaskObj& Campo, const QString& Titolo, const QString& Testo);

    // ---------------------------------------------------------------- life cycle (opening, modes)
    // Prepares and loads the form (first call: field events attached, 54 and
    // 56 raised around the load).
    void Start(const QString& ValoreSelezione, bool QuadroDiSolaConsultazione);
    void DisabilitaCampi();
    void AbilitaCampi();
    void MostraSolaConsultazione();
    // The window is shown: panel 5, the focus in the selection edit for the
    // kinds that have one, the Nuovo command for a registry without a code.
    void FormShow();
    // May the form close now? (the question "Salvare il quadro prima di
    // uscire?" when the setting asks and the section was changed).
    bool FormCloseQuery();
    // The form closes: the section's compilation state is recomputed.
    void FormClose();
    // The form is freed: MSG_FREE_MASK_FORM, the freed message to the main window.
    void FormDestroy();
    // Closes the form after the current message with that result (no question).
    void Esci(int risultato);
    // Fills every field with test values (manual calculation on).
    void FillMaskObjs();

    // ---------------------------------------------------------------- load and save
    bool CaricaQuadro(bool Ripresa);
    bool SalvaQuadro();
    bool EseguiSalva(bool Esci, bool Ricarica);
    bool LeggiRecord();
    bool ScriviRecord();
    bool LeggiCampiRecord(qrv::TDataSet* DataSet);
    bool ScriviCampiRecord(qrv::TDataSet* DataSet);
    bool LeggiStatoRecord(qrv::TDataSet* DataSet);
    bool AssegnaCampiRecord(qrv::TDataSet* DataSet);
    bool ControllaCampiObbligatori();
    bool QuadroCompilato() const;
    void AssegnaValoriDefault();
    void LeggiAnagrUnica();
    void ScriviAnagrUnica();
    void HandleIdMaskToAnagrUnica(TMaskObj* Campo, bool Forza);
    // Picks the field's code from the registry list in the table browser.
    void HandleIdMaskTabellaAnagrUnica(TMaskObj* Campo);
    // The key of the row in SQL: CurrKey1, or its part before "_" for the
    // registry resources.
    QString ChiaveRiga() const;
    // The statement that reads the shown row.
    QString SQLRiga() const;
    // The shown row opened (its key bound, the same query for every row),
    // under the table's lock with AbilitaLock; a failure is reported naming
    // SQLRiga().
    qrv::TUniQuery* ApriRiga(bool AbilitaLock, const QString& InfoLock) const;
    // Whether the return is verified (its sections are then only shown). The
    // frontispiece's own row says so: read here once, it is the row the load
    // that follows takes (FRigaLetta) instead of reading it again.
    bool DichiarazioneVerificata();
    // What a section's handlers read once its row is read (its carry-in's
    // statements), asked of the data API (LeggiAccantoAllaProssima) just
    // before the opening's first read of the return's frontispiece row (the
    // section's own row for the frontispiece, its state otherwise), so that
    // a server answers them all in one round trip; by section, set by the
    // section's opener.
    using TLettureAccantoRiga = void (*)();
    static void ImpostaLettureAccantoRiga(int IdRes, TLettureAccantoRiga Letture);
    // Asks the section's reads set that way, as its handlers would.
    void LettureAccantoRiga();
    // The shown row read by the caller with ApriRiga's statement, for the
    // next load to take instead of reading it again (the form closes it).
    void ImpostaRigaLetta(qrv::TUniQuery* Riga);
    // The row a save writes, under the table's lock: the row the load kept
    // while it is still the table's (TUniQuery::RigheAttuali), else read
    // again as ApriRiga reads it.
    qrv::TUniQuery* RigaDaScrivere(const QString& InfoLock);
    // Completes FStatoLetto with the section's rows as loaded (Riga: every
    // row of the key), or drops it when something was written since.
    void StatoLettoDaRiga(qrv::TUniQuery* Riga);

    // ---------------------------------------------------------------- events
    int DoHandleEvent(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);
    int DoHandleEventNoParams(std::uint32_t Msg, std::int32_t wParam = 0, std::int32_t lParam = 0);
    // The diagnostic lines of a callback's failure.
    QStringList GetStatusInfo(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam) const;
    // A window message to the form (1126, 1175, 1176), handled at once.
    int Messaggio(int Msg, int wParam = 0, int lParam = 0);

    // ---------------------------------------------------------------- focus
    const TFocusForm& Focus() const { return FFocus; }
    // Moves the focus; the field left runs its exit (checks and events) first.
    // False when the focus could not move (a check kept it in the field).
    bool SpostaFocus(const TFocusForm& Destinazione);
    bool SpostaFocusCampo(TMaskObj* Campo) { return SpostaFocus({tfCampo, Campo}); }
    // A field can take the focus: placed, enabled, visible, on a page that is
    // visible and open.
    bool PuoFocus(const TMaskObj* Campo) const;
    // The next field that can take the focus in placement order after the
    // current one (Enter, Tab, Down), or the previous one.
    TMaskObj* CampoSuccessivo(const TMaskObj* Da, bool Avanti) const;
    // A collapsed page of a field opens (its title shown), so that the field
    // can take the focus; a hidden page stays hidden.
    void ApriPaginaCampo(const TMaskObj* Campo);
    bool SetFocusEditSelezione();
    bool SetFocusEditInfoKey1();
    // The selection edit's own events (the element or code typed there).
    void EditSelezioneEnter();
    bool EditSelezioneExit();
    bool SelezionaElemento();
    bool ControllaNumeroElemento(int Numero);
    // Whole rows: delete (after the question; the elements renumbered), the
    // lists of codes and of elements, the copy of the shown row.
    bool CancellaQuadro();
    bool ConfermaCancellazione();
    bool CancellaRecord();
    void Elenco();
    bool ElencoCodici();
    bool ElencoElementi();
    // "Elenco continuazioni" of the land and buildings screens: moves to the
    // element chosen among the property's continuation rows.
    bool ElencoVariazioni();
    // The property tracing's commands (cmNuovaRichiestaRintraccio,
    // cmAggiornaDaRintraccio, cmAggiungiDaRintraccio) through the property
    // layer's slots; false when nothing was done.
    bool RintraccioImmobili(int Comando);
    // Shows the tracing's bar on the two property screens of the
    // configuration (not read-only), with their caption and hints.
    void ImpostaComandiRintraccio();
    QString CaptionBarraRintraccio;
    bool Duplica();

    // ---------------------------------------------------------------- commands
    void ImpostaComandi();
    // Runs a command when its button is shown and enabled.
    void EseguiComando(int Comando);
    // Presses a command's button (the keys do it without the visibility test).
    void PremiComando(int Comando);
    void SetComandoVisibile(int Comando, bool Visibile);
    void SetComandoAbilitato(int Comando, bool Abilitato);
    // A key the form previews (virtual key and shift state); true when the
    // form used it.
    bool FormKeyDown(int Key, int Shift);
    // The two state check boxes.
    void CheckBoxDaRivedereChange(bool Valore);
    void CheckBoxDisabilitaControlliChange(bool Valore);

    // ---------------------------------------------------------------- info panel
    void DisplayInfo(bool Pulisci, const QString& Testo);

    // ---------------------------------------------------------------- field tools
    // The calculator on the current number field; its value carried back.
    void ApriCalcolatrice();
    // The tax-code builder on the current field (input types 100 and 121,
    // enabled and editable): the code built becomes the field's value.
    void CreaCodiceFiscaleCampo();
    // The field information window; the field chosen there gets the focus.
    void VaiACampoDaInfo();
    // The help editor on the current field; a saved help is written to the
    // section's help file and stored in the definition-file table.
    void CreaFileDiHelp();

    // The form's field events, attached on the first Start.
    void CollegaEventiCampi();
    void EntrataCampo(TMaskObj* Sender);
    void UscitaCampo(TMaskObj* Sender);
    void ModificaCampo(TMaskObj* Sender);
    void TastoCampo(TMaskObj* Sender, int& Key, int Shift);
    void PulsanteCampo(TMaskObj* Sender, int Index);
    void ClickCampo(TMaskObj* Sender);
    void CloseUpCampo(TMaskObj* Sender);

private:
    void aggiornaStatoCampoCorrente();
    void abilitaCampiPrimoElemento();
    void notificaAltreMaschere();
    // The product told that this section's rows of the return changed.
    bool righeQuadroCambiate();
    // The dependency list of the save just written: the section's own
    // clearing always; a dependent section only when the row changed in a
    // column it reads.
    QList<int> dipendenzeDelSalvataggio() const;
    // What the last ScriviCampiRecord changed: a new row, or these columns.
    bool FRigaNuova = false;
    QSet<QString> FColonneCambiate;
    bool focusEdit(TTipoFocus Tipo, bool Visibile);

    TTipoQuadro FTipoQuadro = tqSingolo;
    bool FQuadroDaRivedere = false;
    bool FQuadroModificato = false;
    // Something was changed or written in this opening: its close stamps the
    // return's status row with time and user even when the state is the same.
    bool FToccatoInApertura = false;
    // The shown row as the start read it, for its load; dropped when Start ends.
    qrv::TUniQuery* FRigaLetta = nullptr;
    // The row a recalculation's load read with other connections' writes
    // shut out, for the save that follows; dropped when Start ends.
    qrv::TUniQuery* FRigaCaricata = nullptr;
    // What the opening read of the return's state and of this section's rows,
    // for its close (UpdateStatusSQ); whole once the row is loaded.
    std::optional<TStatoLetto> FStatoLetto;
    bool FStatoLettoRighe = false;
    // The fields the columns were bound to when a row was last read (by
    // column: the field, its description's stamp, whether it had an input
    // type, bound or not), and the columns' making (TDataSet::IdColonne; 0
    // none): the save of a row of the same columns takes a binding whose
    // field is the same, its stamp and input type as they were, without
    // checking it again.
    struct TLegameColonna {
        const TMaskObj* Campo = nullptr;
        std::uint64_t Forma = 0;
        bool ConTipo = false;
        bool Legato = false;
    };
    std::vector<TLegameColonna> FLegami;
    quint64 FColonneLegami = 0;
    bool FFlagCtrlF2 = false;
    TEditMode FEditMode = emInserimento;
    bool FCalcoloManuale = false;
    bool FRicalcolo = false;
    bool FRicalcoloNuovaRiga = false;
    bool FChangeTextColor = false;
    bool FQuadroSolaConsultazione = false;
    bool FInSalva = false;
    bool FExitInProgress = false;
    int FExitResult = 0;
    bool FStartInizializzata = false;
    bool FEventiCollegati = false;
    TFocusForm FFocus;
    bool FInSpostaFocus = false;
    TFocusForm FFocusRichiesto;          // a move asked during another move
    bool FHaFocusRichiesto = false;
    TMaskObj* FCampoBloccato = nullptr;  // locked read-only by MSG_ON_ENTER until left
    bool FReadOnlyPrima = false;
    // Each mask id's first position in MaskObjList, for the list as it stood
    // (its storage and length) when the index was made or given.
    mutable std::shared_ptr<const TIndiceCampi> FIndice;
    mutable const void* FIndiceDati = nullptr;
    mutable size_t FIndiceConta = 0;
    // The index for the list as it stands.
    [[gnu::cold]] void rifaiIndiceCampi() const;
    // GetIndiceMaskObj when the index is missing, stale or wrong for the id.
    [[gnu::cold]] int indiceMaskObjRifatto(int IdMask) const;
    // GetMaskObj's report of an id no field has.
    [[gnu::cold]] void segnalaCampoMancante(int IdMask) const;
};

// ---------------------------------------------------------------- the open forms
// Every section form alive, oldest first.
const std::vector<TMaskForm*>& MaskFormAperte();
// The form the field API works on: the form whose callback is running, else
// the newest form alive; nullptr when none.
TMaskForm* MaskFormCorrente();
// How many section forms are alive.
int GetNumeroMaskForm();
