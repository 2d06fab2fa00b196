#pragma once
// The wait and progress windows of long operations. The framework and the
// data layer create them through CreateWaitForm and CreateProgressForm; the
// window layer installs the real windows in the service slots. Without them a
// headless window keeps its lines, so a batch run or a test can read them.

#include <QString>
#include <QStringList>
#include <functional>

// Called by long loops: a description, a position and a maximum; a result of
// -1 asks the caller to stop.
using TProgressCallBack = std::function<int(const QString& Descrizione, int Posizione, int Massimo)>;

class TWaitForm {
public:
    // The list has nine lines, all empty at first.
    static constexpr int NumeroRighe = 9;
    TWaitForm();
    virtual ~TWaitForm();

    // Writes Testo on line Riga (1 to 9) and repaints it; ignored for a line
    // outside the list and while the switch that suppresses windows is on.
    // A caller whose window failed to open holds null and must not call it.
    void SetRiga(int Riga, const QString& Testo);

    const QStringList& Righe() const { return righe_; }
    QString Titolo;
    // The screen cursor found when the window was created (-1: the default
    // cursor); FreeWaitForm puts it back.
    int Tag = -1;

    // Widget implementations: put the window on screen (Left and Top -1:
    // centred on the main window), bring it to the front, repaint it and give
    // it the focus, repaint a changed line.
    virtual void Mostra(int Left, int Top) {}
    virtual void PortaInPrimoPiano() {}
    virtual void RipintaEAttiva() {}
    virtual void AggiornaRiga(int Riga) {}

    // A wait the user may stop (an exchange with a server): while it is
    // allowed the window shows "Interrompi" and takes the user's input (and
    // no other window does). Ignored while windows are suppressed: a batch
    // run waits on the limits of what it waits for.
    void ConsentiInterruzione(bool Consentita);
    bool InterruzioneConsentita() const { return consentita_; }
    // Lets the user's input to the window through and tells whether
    // "Interrompi" was pressed since the wait was allowed to stop.
    bool Interrotta();

protected:
    // Widget implementations: show or hide "Interrompi" and take the input;
    // run the window's pending events.
    virtual void MostraInterrompi(bool Mostra) {}
    virtual void ElaboraInput() {}
    // The button's click.
    void Interrompi() { interrotta_ = true; }

private:
    friend TWaitForm* CreateWaitForm(const QString&, int, int);
    friend void FreeWaitForm(TWaitForm*&);
    QStringList righe_;
    bool cursoreImpostato_ = false;
    bool consentita_ = false;
    bool interrotta_ = false;
};

class TProgressForm {
public:
    virtual ~TProgressForm();

    // Sets the description line and the bar position (0 to 100) and repaints.
    void SetDescrizione(const QString& Testo, int Position);
    // The window's caption; the title line; the footer line, and the bar
    // position when Position is not negative. Each repaints what it changed.
    void SetCaption(const QString& Testo);
    void SetTitolo(const QString& Testo);
    void SetFooter(const QString& Testo, int Position);

    QString Titolo;       // the window's caption (the program title)
    QString TestoTitolo;  // the title line
    QString Header = QStringLiteral("Attendere completamento operazioni");
    QString Footer;
    QString Descrizione;
    int Posizione = 0;

    virtual void Mostra() {}
    virtual void Aggiorna() {}
};

// Creates the wait window titled with the program's title, with Testo on its
// first line, shown at Left/Top (a coordinate of -1 keeps its designed value;
// both -1: centred on the main window) with the hour-glass cursor; none on
// failure, without a message. With windows suppressed (batch runs) the
// object exists but is not shown and the cursor does not change.
TWaitForm* CreateWaitForm(const QString& Testo, int Left = -1, int Top = -1);
// Sets the screen cursor back to the one found at creation, frees the window
// and clears the variable; none is ignored.
void FreeWaitForm(TWaitForm*& WaitForm);

// Creates and shows the progress window ("Attendere completamento operazioni")
// with the header line Header (empty: the default header stays); none on
// failure, reported under "CreateProgressForm".
TProgressForm* CreateProgressForm(const QString& Header);
void FreeProgressForm(TProgressForm*& ProgressForm);

// True while windows are suppressed (the batch export of the command line).
bool FinestreSoppresse();
