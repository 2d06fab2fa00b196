#pragma once
// The main window as the framework sees it: the members that start-up, run and
// shut-down set or read. The main-window layer derives the real window from
// it and installs its creation in the service slot CreaMainForm.

#include <QMainWindow>

#include "framework/events.h"

class QLineEdit;
class QLabel;
class QPushButton;
class QShortcut;

// Window messages of the main window.
enum : int {
    WM_MAIN_MINIMIZZA_CHIAMANTE = 1130,  // minimise the calling program's window
    WM_MAIN_APRI_DICHIARANTE = 1139,     // validate and open the taxpayer given on the command line
    WM_MAIN_APRI_QUADRO = 1140,          // open the section given on the command line
    WM_MAIN_STATO_QUADRI = 1147,         // refresh the section states
};

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // The window raises its application events through this (AppHandleEvent).
    THandleEventCallBack HandleEvent = nullptr;

    QLineEdit* EditDichiarante = nullptr;  // its maximum length limits a code given on the command line
    QLineEdit* EditGruppo = nullptr;
    QPushButton* ButtonSelezionaDichiarante = nullptr;
    QLabel* LabelHeader = nullptr;
    // The application-wide Print Screen key of the internal screen print: off
    // until the start-up (and the settings dialog) switch it on from the user's
    // PrintScreen setting. Nothing is connected to it yet: the capture comes
    // with the main window.
    QShortcut* JvApplicationHotKey1 = nullptr;

    // A window message, handled synchronously; the result of the handler.
    virtual int Messaggio(int Msg, int wParam = 0, int lParam = 0);

signals:
    // The user closed the window: the message loop ends.
    void chiusa();

protected:
    void closeEvent(QCloseEvent* event) override;
};

// The one main window: none before the run creates it and after shut-down.
extern TMainForm* MainForm;

// Makes the main window's part that needs no database (PreparaMainForm of
// the services), hidden and not yet MainForm, while the start waits for the
// database; nothing when no layer installs it or a window is already made.
void PreparaMainForm();
// Creates the main window (the one made ahead, completed, else the installed
// one, or a plain window) and clears its caption; frees it (and one made
// ahead and never taken) and clears MainForm.
void CreaMainForm();
void DistruggiMainForm();
