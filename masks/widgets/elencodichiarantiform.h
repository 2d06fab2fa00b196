#pragma once
// The frame of the windows that work on taxpayers ticked in a list (the
// export and the import of returns): a bar of button groups, a header and a
// path label, the list with its check-box column, and a status bar with the
// total, the ticked count, two activity panels and a progress bar. The main
// button is enabled exactly when a row is ticked, outside a run.

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TElencoDichiarantiForm : public QDialog {
public:
    TElencoDichiarantiForm(const QString& Caption, const QString& Intestazione, const QStringList& Colonne,
                           QWidget* parent = nullptr);

    // A group of the bar, its controls added by the caller.
    QHBoxLayout* Gruppo(const QString& Caption);
    QPushButton* Pulsante(QHBoxLayout* Gruppo, const QString& Caption);

    // A row: unchecked, the texts from column 1 on.
    QTreeWidgetItem* AggiungiRiga(const QStringList& Testi);
    void SelDeselTutti(bool Valore);
    int Selezionati() const;
    // "Percorso: " and the folder.
    void ImpostaPercorso(const QString& Cartella);
    // Panels 2 and 3 and the progress bar shown or hidden together.
    void MostraAvanzamento(bool Mostra);

    // The button enabled by the ticks (set by the window).
    QPushButton* ButtonAzione = nullptr;
    QPushButton* ButtonSelTutti;
    QPushButton* ButtonDeselTutti;
    QLabel* LabelHeaderSelezione;
    QLabel* LabelPercorso;
    QTreeWidget* cxTreeList1;
    QLabel* Pannello0;
    QLabel* Pannello1;
    QLabel* Pannello2;
    QLabel* Pannello3;
    QProgressBar* cxProgressBar1;

protected:
    void RicontaSelezione();
    bool InCorso = false;
    bool InterrompiOperazione = false;
    // The question of the main button during a run: "Fine" asks to stop.
    void ChiediInterruzione();
    // The main button's click: during a run, the question to stop; otherwise
    // the folder of the exchange checked, Lavoro run on it, the settings
    // saved and the run written to the trace as PrefissoTrace + the time.
    void AvviaNellaCartella(const QString& PrefissoTrace, const std::function<void()>& Lavoro);
    // The folder of the exchange chosen in the folder window under Titolo and
    // shown; false when none was chosen or it is not there (said).
    bool ScegliPercorso(const QString& Titolo);
    // A run begins: the main button becomes "Interrompi", the controls
    // Bloccati are disabled, the activity panels and the progress bar are
    // cleared and shown.
    void IniziaLavoro(const QList<QWidget*>& Bloccati);
    // The run ends: the window as it was before, the ticks counted again and,
    // when Avvisa, whether the run was stopped or completed said.
    void FineLavoro(bool Avvisa = true);

private:
    QHBoxLayout* barra_;
    QList<QWidget*> bloccati_;
    QString testoAzione_;
};

// Who runs the windows of this kind (a test puts its own script here, which
// returns the dialog's result); empty: shown modally when interactive.
std::function<int(QDialog&)>& EsecuzioneFormElenco();
int EseguiFormElenco(QDialog& Form);

// Runs Apri, which builds and runs a window of this kind; true when it ran,
// false when it failed (reported under Funzione). A stop goes on up.
bool ApriFormElencoProtetto(const QString& Funzione, const std::function<void()>& Apri);
// Opens a window of this kind: the main button off until a row is ticked,
// the list loaded (TForm::LoadDichiaranti), then run; true when shown.
template <class TForm>
bool ApriFormElenco(const QString& Funzione)
{
    return ApriFormElencoProtetto(Funzione, [] {
        TForm f;
        f.ButtonAzione->setEnabled(false);
        f.LoadDichiaranti();
        EseguiFormElenco(f);
    });
}
