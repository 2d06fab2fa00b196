#pragma once
// The window of a section form: the ribbon of the form's commands, the
// selection panel (taxpayer code, element number or code, state check boxes,
// information list), the header, the page area with one collapsible group per
// page drawn at the builder's coordinates, and the status bar. The window
// only shows the engine's form and hands it what the user does: focus moves,
// keys (previewed by the form first), typing, clicks and commands.

#include <QDialog>
#include <map>
#include <vector>

#include "masks/engine/geometria.h"
#include "masks/engine/maskform.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QScrollArea;
class QStatusBar;
class QToolBar;
class QToolButton;
class QAction;
class QMenu;
class TBarManager;
class TRibbon;
class TRibbonTab;
class TMaskLabel;
class TVistaCampoQt;

class TMaskWindow : public QDialog, public TVistaMaskForm {
    Q_OBJECT
public:
    explicit TMaskWindow(TMaskForm& form, QWidget* parent = nullptr);
    ~TMaskWindow() override;

    TMaskForm& Form() { return form_; }
    const TGeometriaMaschera& Geometria() const { return geometria_; }

    // ---- TVistaMaskForm
    void AggiornaPannello(int indice) override;
    void AggiornaInfo() override;
    void AggiornaComandi() override;
    void AggiornaPagina(int pagina) override;
    void AggiornaTestata() override;
    void MostraFocus() override;
    void Chiudi() override;
    void AggiornaAreaPagine() override;
    void NuovaEtichetta(const TEtichettaSezione& etichetta) override;
    void AggiornaEtichetta(int indice) override;
    bool Visibile() const override { return isVisible(); }
    void FineStart() override;
    bool StampaPagine(const QString& NomeFilePDF, const QString& Titolo, const QString& TestataSinistra,
                      const QString& PiedeSinistro) override;

    // ---- the window's parts (tests and the field API reach them by name too);
    // BarAvanzate and BarRintraccioImmobili are made when first needed
    TRibbon* RibbonMaskForm = nullptr;
    TBarManager* BarManagerMF = nullptr;
    QToolBar* BarComandi = nullptr;
    QToolBar* BarOperazioni = nullptr;
    QToolBar* BarAvanzate = nullptr;
    QToolBar* BarRintraccioImmobili = nullptr;
    QToolBar* BarNavigatore = nullptr;
    QMenu* PopupSezioni = nullptr;
    QLineEdit* EditInfoKey1 = nullptr;
    QLineEdit* EditSelezione = nullptr;
    QLabel* LabelHeader = nullptr;
    QCheckBox* CheckBoxDaRivedere = nullptr;
    QCheckBox* CheckBoxDisabilitaControlli = nullptr;
    QListWidget* TreeListInfo = nullptr;
    QScrollArea* ScrollBoxSezioni = nullptr;
    QStatusBar* StatusBarMaskForm = nullptr;

    // The page panel of a page (from 1), its group, its labels and the views of its fields.
    QWidget* PannelloPagina(int pagina) const;
    QWidget* GruppoPagina(int pagina) const;
    const std::vector<TMaskLabel*>& Etichette() const { return etichette_; }
    TVistaCampoQt* VistaCampo(const TMaskObj* campo) const;
    QWidget* ControlloCampo(int idMask) const;
    // nullptr for a command of a group not made yet.
    QAction* AzioneComando(int comando) const { return comandi_[size_t(comando)]; }
    // Scrolls the page area so that the page's top is at the top.
    void VaiAPagina(int indice);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    void creaRibbon();
    void creaBottone(QToolBar* barra, int comando, bool nuovoGruppo, int immagine);
    void creaGruppiRari();
    void creaPannelloSinistro(QWidget* genitore);
    void creaPagine();
    void creaEtichetta(QWidget* pannello, const TGeomEtichetta& g);
    // The line labels of a section whose elements are the lines of a module.
    void aggiornaEtichetteRigo();
    void focusCambiato(QWidget* vecchio, QWidget* nuovo);
    TFocusForm obiettivo(QWidget* w) const;
    QWidget* widgetFocus() const;
    void aggiornaBarre();
    void creaMenuSezioni();
    void nascondiPagine();
    static void nonVisibili(QWidget* w);

    TMaskForm& form_;
    TRibbonTab* ribbonTab_ = nullptr;
    TGeometriaMaschera geometria_;
    std::vector<QWidget*> gruppi_;
    std::vector<QWidget*> pannelli_;
    std::vector<QToolButton*> espandi_;
    std::vector<QWidget*> titoli_;
    std::vector<TMaskLabel*> etichette_;
    // The section's own page labels, in the order of the form's EtichetteSezione.
    std::vector<QLabel*> etichetteSezione_;
    std::vector<TVistaCampoQt*> viste_;
    std::map<const TMaskObj*, TVistaCampoQt*> vistaDi_;
    std::vector<QAction*> comandi_;
    std::vector<QAction*> vociAvanzate_;
    std::vector<QLabel*> pannelliStato_;
    QLabel* LabelInfoKey1 = nullptr;
    QLabel* LabelSelezione = nullptr;
    QLabel* LabelElementi = nullptr;
    QLabel* LabelStato = nullptr;
    QLabel* LabelInfo = nullptr;
    bool sincronizzando_ = false;
    bool mostrata_ = false;
    bool inChiusura_ = false;
};

// The window slots of the section forms: the modal run, the main window's
// status bar, the wait and progress windows, the waits of the semaphore, of a
// file in use and of the locks, and the skins.
void InstallaServiziMaschere();
