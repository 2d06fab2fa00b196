#pragma once
// The window of the list of produced PDFs ("Stampa dei file PDF"): the rows
// with their print checks, the merge and print options, the view, mail and
// folder commands. The work is TPdfProdotti's; the taxpayer's mail address
// comes from the return's registry.

#include "print/elencopdf.h"
#include "print/pdfprodotti.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTreeWidget;

class TPrnPDFForm : public QDialog {
    Q_OBJECT
public:
    explicit TPrnPDFForm(QWidget* parent = nullptr);

    // Loads the rows (each checked) and refreshes the counts.
    void CaricaLista(const QList<TFilePdf>& Files);
    bool CaricaListaPDF(const QString& NomeFile);

    TPdfProdotti& Elenco() { return FElenco; }

    // The commands, as the buttons run them.
    void SelezionaTutti(bool Stampa);
    void Stampa();
    void VisualizzaPDF();
    void VisualizzaPDFUnico();
    void CreaEMail();
    void ApriCartella();

    // "Stampante predefinita: " + name, with "(modalità fronte/retro)" when it
    // prints on both sides; "Nessuna stampante trovata" for none.
    static QString DescrizioneStampantePredefinita();

    // The widgets, for the tests.
    QTreeWidget* Lista() const { return FLista; }
    QPushButton* BottoneStampa() const { return FStampa; }
    QPushButton* BottoneVisualizza() const { return FVisualizza; }
    QPushButton* BottoneEMail() const { return FEMail; }
    QPushButton* BottoneUnico() const { return FVisualizzaUnico; }
    QCheckBox* CheckFileUnico() const { return FMerge; }
    QSpinBox* Copie() const { return FCopie; }
    QLabel* Totale() const { return FTotale; }
    QLabel* Selezionati() const { return FSelezionati; }

private:
    void riempi();
    void aggiornaConteggi();
    void aggiornaComandi();
    void passo(const QString& Testo);
    int corrente() const;

    TPdfProdotti FElenco;
    bool FCaricando = false;
    QLabel* FHeader = nullptr;
    QLabel* FHeaderDescr = nullptr;
    QTreeWidget* FLista = nullptr;
    QCheckBox* FMerge = nullptr;
    QCheckBox* FSelStampante = nullptr;
    QSpinBox* FCopie = nullptr;
    QPushButton* FStampa = nullptr;
    QPushButton* FVisualizza = nullptr;
    QPushButton* FVisualizzaUnico = nullptr;
    QPushButton* FEMail = nullptr;
    QPushButton* FCartella = nullptr;
    QLabel* FTotale = nullptr;
    QLabel* FSelezionati = nullptr;
    QLabel* FPasso = nullptr;
    QProgressBar* FProgresso = nullptr;
};

// The e-mail address of a taxpayer from the registry table; empty when not found.
QString IndirizzoEmailContribuente(const QString& CodiceFiscale);

// Opens the list window on the PDF list file: "File non trovato: " when it
// is missing. Modal; true when the window was shown.
bool OpenPrnPDF(const QString& NomeFile);
// The same on produced PDFs given as records.
bool OpenPrnPDF(const QList<TFilePdf>& Files);

// The end of a print run over a selection: its list of produced PDFs is saved
// in the temporary folder, and the list window opens on it when the run went
// to its end. Nothing for a run that produced no PDF.
void ChiudiElencoPdf(const TElencoPdf& Elenco, bool Completata);
