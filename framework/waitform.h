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
    // The number of lines is fixed with the window.
    explicit TWaitForm(int NumeroRighe = 5);
    virtual ~TWaitForm();

    // Writes Testo on line Riga (1-based) and repaints it; ignored for a line
    // outside the list and while the switch that suppresses windows is on.
    void SetRiga(int Riga, const QString& Testo);

    const QStringList& Righe() const { return righe_; }
    QString Titolo;

    // Widget implementations: put the window on screen (Left and Top -1: the
    // designed place) and repaint a changed line.
    virtual void Mostra(int Left, int Top) {}
    virtual void AggiornaRiga(int Riga) {}

private:
    friend TWaitForm* CreateWaitForm(const QString&, int, int);
    friend void FreeWaitForm(TWaitForm*&);
    QStringList righe_;
    bool cursoreImpostato_ = false;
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
    QString Header;
    QString Footer;
    QString Descrizione;
    int Posizione = 0;

    virtual void Mostra() {}
    virtual void Aggiorna() {}
};

// Creates the wait window titled with the program's title, with Testo on its
// first line, shown at Left/Top (-1, -1: its designed place) with the
// hour-glass cursor; none on failure. With windows suppressed (batch runs) the
// object exists but is not shown and the cursor does not change.
TWaitForm* CreateWaitForm(const QString& Testo, int Left = -1, int Top = -1);
// Restores the cursor, frees the window and clears the variable; none is ignored.
void FreeWaitForm(TWaitForm*& WaitForm);

// Creates and shows the progress window ("Attendere completamento operazioni")
// with the header line Header; none on failure.
TProgressForm* CreateProgressForm(const QString& Header);
void FreeProgressForm(TProgressForm*& ProgressForm);

// True while windows are suppressed (the batch export of the command line).
bool FinestreSoppresse();
