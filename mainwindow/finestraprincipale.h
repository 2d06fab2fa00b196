#pragma once
// The program's main window: the ribbon, the choice of the taxpayer (and of
// the group, when the product uses groups), the tree of the sections of the
// return with their compilation states, the verified box and the notes. The
// current taxpayer becomes current only through ConvalidaDichiarante and is
// held under a shared key lock until it is released.

#include <QHash>
#include <QIcon>
#include <functional>
#include <vector>

#include "framework/globals.h"
#include "framework/mainform.h"
#include "mainwindow/alberoquadri.h"
#include "mainwindow/recenti.h"

class QCheckBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTableView;
class QTreeView;
class QToolBar;
class QToolButton;
class QWidget;
class TBarManager;
class TRibbon;
class TRibbonTab;
class TModelloDichiaranti;
class TFiltroDichiaranti;

// Main-window messages besides those the framework sends.
enum : int {
    WM_MAIN_MASKFORM_LIBERATA = 1125,
    WM_MAIN_MODIFICA_AU = 1127,
    WM_MAIN_CHIUDI = 1133,
    WM_MAIN_SKIN = 1134,
    WM_MAIN_APRI_AUTOMATICO = 1136,
};

// Commands the main window runs itself (wParam of event 80).
enum : int {
    cmdProgrammaDesktop = 50017,
    cmdElencoDichiaranti = 50053,
    cmdElencoAnagraficaUnica = 50054,
    cmdAggiornaStati = 50055,
    cmdRimuoviFlagDaRivedere = 50056,
    cmdEspandiLista = 50057,
    cmdAnagraficaDichiarante = 50061,
    cmdAltriDatiDichiarante = 50062,
    cmdAnagraficaGruppo = 50063,
    cmdAltriDatiGruppo = 50064,
    cmdPorting = 50104,
};

// What the main window needs of windows built elsewhere; an empty slot does
// nothing (the list or mask is not opened).
struct TServiziMainWindow {
    // The registry mask (IdRes 99) or the registry's other data (98) on a code.
    std::function<void(int IdRes, const QString& Codice)> ApriMaskAnagrafica;
    // The notes window over a text; returns the edited text.
    std::function<QString(const QString& Testo)> EditaAppunti;
    // Opens a file with the desktop's program (the screen print's PDF).
    std::function<void(const QString& FileName)> ApriFile;
    // Minimises another program's window by the id it gave (/RUNHANDLE=);
    // false when that window cannot be reached.
    std::function<bool(quintptr Finestra)> MinimizzaFinestra;
};
TServiziMainWindow& ServiziMainWindow();

class TFinestraPrincipale : public TMainForm {
    Q_OBJECT
public:
    explicit TFinestraPrincipale(QWidget* parent = nullptr);
    // The window without what it reads from the database or from the
    // settings the start loads from it (the sections' tree, the taxpayer
    // field's hint): a start makes it while it waits for the database, and
    // Completa adds the rest before the window is used.
    struct TSenzaDatabase {};
    TFinestraPrincipale(TSenzaDatabase, QWidget* parent = nullptr);
    ~TFinestraPrincipale() override;
    void Completa();

    int Messaggio(int Msg, int wParam = 0, int lParam = 0) override;

    // Events: the window's own commands first, then the application handler.
    int DoHandleEvent(int Msg, int WParam, int LParam, THandleEventParams& Params);
    int DoHandleEventNoParams(int Msg, int WParam, int LParam);

    // Opening a section (94), a registry mask (98, 99) or a new return (70).
    void ApriQuadro(int Valore, int IdRes, bool NuovoDichiarante, bool Convalida, const QString& Codice = QString());
    void ApriQuadroDaNodo(int Data);
    void AfterFreeMaskForm(int IdRes, bool Ricalcolo);
    void AggiornaIntestazione();
    void MostraPannelloQuadri();
    void NascondiPannelloQuadri();
    void ChiudiPannelloQuadri();
    void ApriStatoQuadri();
    bool PannelloVisibile() const;

    // Selection of the taxpayer and of the group.
    bool ConvalidaDichiarante(bool Silenzioso, bool ChiediCreazione);
    // The taxpayer the selection still shows when the panel opens (the last
    // one of the previous session) made current as Enter makes it, so that
    // its sections show their states: only a code that has its return and
    // its registry row, without a question; false otherwise.
    bool ConvalidaDichiaranteMostrato();
    bool ConvalidaGruppo(bool Silenzioso);
    void RilasciaDichiarante();
    void AzzeraDichiarante();
    void AggiornaLookupAnagraficaDichiarante();
    QString ConvCodFiscToDenom(const QString& CodFisc);
    QString ConvDenomToCodFisc(const QString& Denom);
    void AggiornaLabelDichiarante();

    // The tree of sections.
    void CaricaAlberoQuadri();
    void AggiornaInfoSQ();
    void EspandiComprimiLista();

    // Notes, verified return, recent taxpayers.
    void CaricaAppunti();
    void SalvaAppunti();
    void MostraStatoVerificata(const QString& Data, const QString& Utente, bool Azzera);
    void CaricaDichiarazioneVerificata();
    void CambiaDichiarazioneVerificata();
    bool CheckQuadriDaRivedere();
    void InitDichiarantiRecenti();
    void AddDichiarantiRecenti(const QString& Key1, const QString& Cognome, const QString& Nome);
    void AggiornaDichiarantiRecenti();
    void DoneDichiarantiRecenti();
    void MostraDichiarantiRecenti();

    // Lists opened from the window.
    void ApriDichiarante();
    void ElencoAnagraficaUnica();
    void ElencoGruppi();
    // The list of the rows of a section node's table for the taxpayer in the
    // field; the chosen element (or row) is opened.
    void ApriMaskFormByNodeElementi(int Data);
    void EseguiComandoNascosto();
    // The Print Screen key: the screen as a picture and a one-page PDF in the
    // temporary folder, then opened; nothing while the setting is off.
    void PrintScreen();
    // The program of the desktop-control setting: brought up when it runs,
    // else started with the window minimised.
    void ApriProgrammaDesktop();
    // The tax-code builder of the button "Crea codice fiscale": the code built
    // goes into the taxpayer field, which is then validated.
    void CreaCodiceFiscaleDichiarante();

    // The quick-access bar: "Sito internet" and the gallery of the sibling
    // programs, rebuilt from the shared menu file each time it opens.
    void ApriSitoInternet();
    void AggiornaProceduteInstallate();
    // What a sibling is started with as /CF=: the group (groups in use) or
    // the taxpayer of the working panel; empty when the panel is hidden.
    QString CodiceProgrammiInstallati();

    // Components the tests and the screenshot reach.
    TRibbon* RibbonMainForm = nullptr;
    TBarManager* BarManagerMainForm = nullptr;
    TRibbonTab* RibbonTabStatoQuadri = nullptr;
    QToolBar* BarAU = nullptr;
    QToolBar* BarGruppo = nullptr;
    QToolBar* BarAvanzate = nullptr;
    QWidget* PanelSQ = nullptr;
    QLabel* LabelDichiarante = nullptr;
    QTableView* GridLookupAnagDich = nullptr;
    TModelloDichiaranti* ModelloDichiaranti = nullptr;
    TFiltroDichiaranti* FiltroDichiaranti = nullptr;
    QPushButton* ButtonNuovoDichiarante = nullptr;
    QPushButton* ButtonCreaCodiceFiscale = nullptr;
    QPushButton* ButtonDichiarantiRecenti = nullptr;
    QPushButton* ButtonSelezionaGruppo = nullptr;
    QWidget* LayoutVerificata = nullptr;
    QLabel* LabelLayoutVerificata = nullptr;
    QCheckBox* CheckBoxVerificata = nullptr;
    QLabel* LabelVerificataDa = nullptr;
    QPlainTextEdit* MemoDich = nullptr;
    QTreeView* TreeListQuadri = nullptr;
    QStandardItemModel* ModelloAlbero = nullptr;
    std::vector<QLabel*> LabelLegenda;  // five items
    QPushButton* ButtonEspandiLista = nullptr;
    QPushButton* ButtonStatoCompilazione = nullptr;
    QPushButton* ButtonRimuoviFlagDaRivedere = nullptr;
    QToolButton* ButtonSitoInternet = nullptr;
    QToolButton* ButtonProgrammiInstallati = nullptr;
    QToolButton* ButtonProgrammaDesktop = nullptr;
    QMenu* GalleriaProgrammiInstallati = nullptr;

    const TAlberoQuadri& Albero() const { return albero_; }
    // The item of a section (group g, section q) and of a group.
    QStandardItem* ItemQuadro(int g, int q) const;
    QStandardItem* ItemGruppo(int g) const;
    int ImmagineItem(const QStandardItem* item) const;
    const std::vector<TVoceLegenda>& Legenda() const { return legenda_; }
    const TDichiarantiRecenti& Recenti() const { return recenti_; }
    TDichiarantiRecenti& Recenti() { return recenti_; }
    static QIcon Immagine(int Indice);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void CreaRibbon();
    void CreaAccessoRapido();
    QWidget* CreaSelezione();
    QWidget* CreaListaModelli();
    void ImpostaAllaPrimaVisualizzazione();
    void ClickItem(QAction* item);
    void ComandoAnagrafica(int Comando);
    void ComandoStati(int Comando);
    void MostraLegenda();
    void SceltaDaLookup(const QModelIndex& index);
    void ApriQuadroDaLineaComando();
    // Message 1130: the program that started this one with /RUNHANDLE= is
    // minimised once this window stands in its place.
    void MinimizzaChiamante();
    void ApriDichiaranteAutomatico(const QString& Codice, bool MostraElenco);
    // Steps of a validation.
    bool AccettaDichiarante(const QString& T, bool ChiediCreazione);
    void RilasciaPrecedente(const TPrgConfCurrDich& Precedente);

    TAlberoQuadri albero_;
    std::vector<TVoceLegenda> legenda_;
    TDichiarantiRecenti recenti_;
    TPrgConfCurrDich FOldCurrDich;
    bool FOldCurrDichAttivo = false;
    bool FConvalidaDichiaranteInCorso = false;
    bool FSkipEventEditDich = false;
    bool comandoInCorso_ = false;  // a ribbon command is running
    bool primaVisualizzazione_ = true;
    bool completa_ = false;  // Completa ran: the window is the start's
    bool chiusuraFatta_ = false;
    // The base code whose shared lock this window holds (empty: none).
    QString lockTenuto_;
    QWidget* legendaBox_ = nullptr;
};

// The main window as the main-window layer built it; nullptr when the
// framework's plain window stands in.
TFinestraPrincipale* FinestraPrincipale();

// Fills the framework's slot that creates the main window and the registry
// code's slot that rebuilds its taxpayer lookup.
void InstallaServiziMainWindow();
