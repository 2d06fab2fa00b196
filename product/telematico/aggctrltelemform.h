#pragma once
// The window that keeps the Agency's control programs up to date
// ("Aggiornamento controlli telematici"): the published programs with their
// state against the table of control programs, the update of those out of
// date, the deletion of one and the full reset. The work is
// TAggiornamentoControlli's; the window asks, shows and lets the user stop.

#include "filing/aggiornamentocontrolli.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class TAggCtrlTelemForm : public QDialog {
    Q_OBJECT
public:
    explicit TAggCtrlTelemForm(QWidget* parent = nullptr);

    // The commands, as the buttons run them.
    void LoadInfo();
    void AggiornaControlliTelematici();
    void ResetControlliTelematici();
    void EliminaControllo();
    void AggiornaDettaglio();

    TAggiornamentoControlli& Aggiornamento() { return FAgg; }
    bool InCorso() const { return FInCorso; }

    // The widgets, for the tests.
    QTreeWidget* Lista() const { return FLista; }
    QPushButton* BottoneAggiorna() const { return FAggiorna; }
    QLabel* Stato() const { return FStato; }
    // The edits of the panels "Locale" (0) and "Disponibile" (1), by caption.
    QLineEdit* Dettaglio(int Pannello, const QString& Caption) const;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    int ProgressoDownloadControlli(const QString& NomeFile, int Posizione, int Massimo);
    void fineAggiornamento();
    int corrente() const;

    TAggiornamentoControlli FAgg;
    bool FInCorso = false;
    bool FInterrompi = false;
    bool FCaricato = false;
    bool FCaricando = false;
    int FPrevProgress = -1;
    QTreeWidget* FLista = nullptr;
    QPushButton* FVerifica = nullptr;
    QPushButton* FAggiorna = nullptr;
    QLabel* FStato = nullptr;
    QList<QHash<QString, QLineEdit*>> FPannelli;
};

// Opens the window modally under the named lock "Lock_Agg_Ctrl_Telem".
void OpenAggiornamentoControlliTelematiciForm();
// At start: when a published control program is newer than the installed
// one, asks whether to update and opens the window. Silent on any failure;
// the server is given a short time to answer.
void CheckAggiornamentoControlliTelematici();
// Fills the common menu's command and the framework's start-up check.
void InstallaAggiornamentoControlli();
