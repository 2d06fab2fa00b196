#pragma once
// The "Porting" window, with which an office moves its data to the other
// product line: the installation drive and set-up, the porting of the tax
// data (the exchange files of mainwindow/scambioporting and the other
// line's tool of mainwindow/strumentoporting) and the porting of a
// management program's registry, whose page runs through a service slot.
// One long operation at a time; "Interrompi" sets a flag each one polls.

#include <QDialog>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QTreeWidget;
class TRibbon;

// The commands of the "Porting gestionale" page.
enum class TComandoGestionaleSV {
    CaricaArchivi,
    SelezionaTutto,
    DeselezionaTutti,
    VerificaPrerequisiti,
    AvviaEsportazione,
    VisualizzaFile,
    AvviaImportazione,
};

class TTrascoForm;

// What the window takes from elsewhere. DaArchiviGestionale runs a command
// of the management archives' page on the window (its list, its two fields,
// its status panels and its flags are public); while it is empty each of
// those commands answers that the service is not available.
struct TServiziPorting {
    std::function<void(TTrascoForm& Form, TComandoGestionaleSV Comando)> DaArchiviGestionale;
};
TServiziPorting& ServiziPorting();

// The tax-data porting's operations and their modes.
enum class TPortingFiscaleSV { AnagraficaETelematici, Anagrafica, Telematici, CreditiF24, Immobili };
enum : int { modoEsporta = 0, modoImporta = 1, modoEsportaImporta = 2 };

class TTrascoForm : public QDialog {
    Q_OBJECT
public:
    explicit TTrascoForm(QWidget* parent = nullptr);

    // Shared state of the operations.
    QString DriveInstallazione;
    bool Interrompi = false;
    bool OperazioneInCorso = false;

    QLabel* LabelInfoInstallazione = nullptr;
    QPlainTextEdit* MemoInstallazione = nullptr;
    QCheckBox* CheckBoxUnitaGiaPresente = nullptr;
    QComboBox* ComboBoxUnitaDiRete = nullptr;
    QLabel* LabelInfoPortingFiscali = nullptr;
    QTreeWidget* TreeListTrascoFiscali = nullptr;
    QLabel* LabelInfoPortingGestionale = nullptr;
    QTreeWidget* TreeListTrascoGestionale = nullptr;
    QLineEdit* EditServerGestionale = nullptr;
    QLineEdit* EditArchiviGestionale = nullptr;
    QLabel* LabelAltro = nullptr;
    QTreeWidget* TreeListAltro = nullptr;
    TRibbon* Ribbon = nullptr;
    QStackedWidget* Pagine = nullptr;
    QAction* ButtonInterrompi = nullptr;

    // As the window shows: the first tab, and the management program's server
    // and data folder as its settings name them.
    void Prepara();
    // The status bar's four panels (0 to 3).
    void Stato(int Pannello, const QString& Testo);
    QString TestoStato(int Pannello) const;
    // Lets the window repaint and take the "Interrompi" click.
    void Aggiorna();
    // The window's action whose caption is Caption (the first found).
    QAction* Azione(const QString& Caption) const;

    // The operations of the pages.
    void MappaUnita();
    void ResetUnita();
    void UnitaGiaPresente(bool Spuntato);
    void SceltaUnita(int Indice);
    void Avvia();
    void InterrompiOperazione();
    // A tax-data porting: true when its whole chain succeeded.
    bool PortingFiscale(TPortingFiscaleSV Operazione, int Modo);
    void VerificaPrerequisiti();
    void ComandoGestionale(TComandoGestionaleSV Comando);
    // Closing is refused while an operation runs.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void creaPagine();
    void creaRibbon();
    bool catena(TPortingFiscaleSV Operazione, int Modo);
    bool filtroImmobili(const QString& TabellaPosizioni, const QString& TabellaImmobili);
    void etichettaUnita(const QString& Drive, bool Rete, const QString& Unc);
    QList<QLabel*> pannelli_;
};

// Opens the window modally and frees it when it closes.
void ViewTrascoForm(bool Modale = true);
// How the window runs once built: its exec() when empty (tests drive it instead).
std::function<int(QDialog&)>& EsecuzioneTrascoForm();
