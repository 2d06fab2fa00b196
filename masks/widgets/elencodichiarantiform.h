#pragma once
// The frame of the windows that work on taxpayers ticked in a list (the
// export and the import of returns): a bar of button groups, a header and a
// path label, the list with its check-box column, and a status bar with the
// total, the ticked count, two activity panels and a progress bar. The main
// button is enabled exactly when a row is ticked, outside a run.

#include <QDialog>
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

private:
    QHBoxLayout* barra_;
};

// Who runs the windows of this kind (a test puts its own script here, which
// returns the dialog's result); empty: shown modally when interactive.
std::function<int(QDialog&)>& EsecuzioneFormElenco();
int EseguiFormElenco(QDialog& Form);
