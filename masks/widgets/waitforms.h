#pragma once
// The wait and progress windows on screen. The framework creates them through
// CreateWaitForm and CreateProgressForm (framework/waitform.h); these classes
// are what the service slots hand it: small modeless windows that repaint only
// what the caller changes and never process messages on their own.

#include <QDialog>

#include "framework/waitform.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

// "Attendere completamento operazioni" over nine lines; the user cannot close
// it. A wait that may be stopped shows "Interrompi" under the lines, and the
// window then takes the user's input alone (it becomes modal), so that
// letting its click through lets nothing else through.
class TWaitFormQt : public TWaitForm {
public:
    static constexpr int LeftProgetto = 524;
    static constexpr int TopProgetto = 286;
    TWaitFormQt();
    ~TWaitFormQt() override;
    void Mostra(int Left, int Top) override;
    void PortaInPrimoPiano() override;
    void RipintaEAttiva() override;
    void AggiornaRiga(int Riga) override;
    QDialog* Finestra() const { return finestra_; }
    QListWidget* Lista() const { return lista_; }
    QPushButton* ButtonInterrompi() const { return interrompi_; }

protected:
    void MostraInterrompi(bool Mostra) override;
    void ElaboraInput() override;

private:
    QDialog* finestra_;
    QListWidget* lista_;
    QPushButton* interrompi_;
};

// Header, title, description, bar and footer.
class TProgressFormQt : public TProgressForm {
public:
    TProgressFormQt();
    ~TProgressFormQt() override;
    void Mostra() override;
    void Aggiorna() override;
    QDialog* Finestra() const { return finestra_; }
    QLabel* LabelHeader = nullptr;
    QLabel* LabelTitolo = nullptr;
    QLabel* LabelDescr = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QLabel* LabelFooter = nullptr;

private:
    QDialog* finestra_;
};

// Fills the framework's slots of the two windows.
void InstallaFinestreAttesa();
