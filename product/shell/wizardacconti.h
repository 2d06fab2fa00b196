#pragma once
// The December run of the advances: every return not marked verified has its
// advances recomputed; the new second IRES instalment of the returns whose
// advances changed replaces the one waiting in the F24 debts archive, whose
// instalments are then recomputed; the returns it did not change are marked
// verified again on request, and a report shows every second instalment.

#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>

#include "property/f24/archiviof24.h"

namespace qrv {
class TDataSet;
}
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

struct TOpzioniAccontiDicembre {
    bool SbloccoDichiarazioni = true;  // every return unmarked first, so every return is recomputed
    bool Report = true;
    bool FleggaTutteDichiarazioni = true;  // the returns left unchanged marked verified at the end
    bool InfoUtente = false;               // ... with today's date and the user
};

struct TEsitoAccontiDicembre {
    QStringList Ricalcolate;  // the returns recomputed, in order
    QStringList Cambiate;     // ... those whose advances changed
    QStringList Passate;      // ... those whose second IRES instalment went to F24
};

// What the run calls outside itself; tests replace them.
struct TServiziAccontiDicembre {
    std::function<bool()> RicalcoloAcconti;
    // Passes the second instalment of the current return where the archive
    // holds its debt; the archive keeps paid forms as they are.
    std::function<void(const TDebitoF24& Debito)> PassaSecondoAcconto;
    std::function<void()> RicalcoloDebitiF24;
    // The report's grid.
    std::function<void(qrv::TDataSet* DataSet, const QString& Titolo, const QStringList& Captions)> Report;
};
TServiziAccontiDicembre& ServiziAccontiDicembre();

// The caption of the count label: the returns and those marked verified;
// empty when the count failed.
QString TestoConteggioDichiarazioni();

// The run; `Progresso`(bar 0..2, position, maximum). False when a selection
// failed (the run stopped there). The current taxpayer and the progress
// window's setting are restored in any case.
bool EseguiAccontiDicembre(const TOpzioniAccontiDicembre& Opzioni, TEsitoAccontiDicembre& Esito,
                           const std::function<void(int Barra, int Posizione, int Massimo)>& Progresso = {});

class TFormWizAccontiDicembre : public QDialog {
    Q_OBJECT
public:
    explicit TFormWizAccontiDicembre(QWidget* parent = nullptr);

    void FormActivate();
    void JvWizard1CancelButtonClick();
    void JvWizard1FinishButtonClick();
    void Avanti();
    void Indietro();
    int Pagina() const;

    QCheckBox* CBox_SbloccoDichiarazioni = nullptr;
    QCheckBox* CBox_Report = nullptr;
    QCheckBox* CBox_Fleggatuttedichiarazioni = nullptr;
    QCheckBox* CBox_infoutente = nullptr;
    QLabel* CxLabel1 = nullptr;
    QList<QProgressBar*> Barre;
    QPushButton *ButtonIndietro = nullptr, *ButtonAvanti = nullptr, *ButtonFine = nullptr, *ButtonAnnulla = nullptr;
    TEsitoAccontiDicembre Esito;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void aggiornaBottoni();
    QStackedWidget* pagine_ = nullptr;
    QWidget* barraBottoni_ = nullptr;
    bool attivata_ = false;
};

// Command 915: the wizard, modal; true when it closed with its run done.
bool OpenWizardAccontiDicembre();

// Command 810: the second advances recomputed, in their reduced mode, for the
// taxpayers ticked among those whose frontispiece has the ISA box; a verified
// return stays verified, its date and user untouched.
void RicalcoloSecondiAcconti();
// The batch's call for one ticked taxpayer (made current by the batch runner).
int CallbackRicalcoloSecondiAcconti(const QString& Key, bool Checked, bool DocuWare);
// The taxpayers the command offers: in the central registry and with the
// frontispiece's ISA box; false when the statement failed.
bool ContribuentiSecondiAcconti(QStringList& Chiavi);
