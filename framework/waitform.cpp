#include "framework/waitform.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/services.h"

bool FinestreSoppresse()
{
    return PrgConf.CommandLine.ExpoSV;
}

namespace {

void ElaboraMessaggi()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

bool conInterfaccia()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// The screen cursor as one value: the shape that overrides every window, -1
// for none (the default cursor). Setting it replaces the shape in force
// rather than stacking a new one, so each wait window puts back exactly what
// it found, whatever the order in which nested windows are freed.
int CursoreSchermo()
{
    const QCursor* c = QGuiApplication::overrideCursor();
    return c ? int(c->shape()) : -1;
}

void SetCursoreSchermoValore(int Cursore)
{
    if (Cursore < 0) {
        if (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    } else if (QGuiApplication::overrideCursor()) {
        QGuiApplication::changeOverrideCursor(QCursor(Qt::CursorShape(Cursore)));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(Qt::CursorShape(Cursore)));
    }
}

} // namespace

TWaitForm::TWaitForm()
{
    for (int i = 0; i < NumeroRighe; ++i)
        righe_ << QString();
}

TWaitForm::~TWaitForm() = default;

void TWaitForm::SetRiga(int Riga, const QString& Testo)
{
    if (Riga < 1 || Riga > righe_.size() || FinestreSoppresse())
        return;
    righe_[Riga - 1] = Testo;
    AggiornaRiga(Riga);
}

void TWaitForm::ConsentiInterruzione(bool Consentita)
{
    if (FinestreSoppresse() || Consentita == consentita_)
        return;
    consentita_ = Consentita;
    interrotta_ = false;
    MostraInterrompi(Consentita);
}

bool TWaitForm::Interrotta()
{
    if (!consentita_)
        return false;
    if (!interrotta_)
        ElaboraInput();
    return interrotta_;
}

TProgressForm::~TProgressForm() = default;

void TProgressForm::SetDescrizione(const QString& Testo, int Position)
{
    Descrizione = Testo;
    Posizione = Position;
    Aggiorna();
}

void TProgressForm::SetCaption(const QString& Testo)
{
    Titolo = Testo;
    Aggiorna();
}

void TProgressForm::SetTitolo(const QString& Testo)
{
    TestoTitolo = Testo;
    Aggiorna();
}

void TProgressForm::SetFooter(const QString& Testo, int Position)
{
    Footer = Testo;
    if (Position >= 0)
        Posizione = Position;
    Aggiorna();
}

TWaitForm* CreateWaitForm(const QString& Testo, int Left, int Top)
{
    TWaitForm* w = nullptr;
    try {
        auto& s = qrv::services();
        w = s.CreaWaitForm ? s.CreaWaitForm() : new TWaitForm();
        if (!w)
            return nullptr;
        w->Titolo = PrgConf.AppInfo.Titolo;
        w->righe_[0] = Testo;
        if (!FinestreSoppresse()) {
            w->Mostra(Left, Top);
            ElaboraMessaggi();
            w->PortaInPrimoPiano();
            if (conInterfaccia()) {
                w->Tag = CursoreSchermo();
                SetCursoreSchermoValore(Qt::WaitCursor);
                w->cursoreImpostato_ = true;
            }
            w->RipintaEAttiva();
            ElaboraMessaggi();
        }
        return w;
    } catch (...) {
        // No message: the caller works on without a window.
        try {
            FreeWaitForm(w);
        } catch (...) {
        }
        return nullptr;
    }
}

void FreeWaitForm(TWaitForm*& WaitForm)
{
    if (!WaitForm)
        return;
    if (WaitForm->cursoreImpostato_ && conInterfaccia())
        SetCursoreSchermoValore(WaitForm->Tag);
    TWaitForm* w = WaitForm;
    WaitForm = nullptr;
    delete w;
}

TProgressForm* CreateProgressForm(const QString& Header)
{
    TProgressForm* p = nullptr;
    try {
        auto& s = qrv::services();
        p = s.CreaProgressForm ? s.CreaProgressForm() : new TProgressForm();
        if (!p)
            return nullptr;
        p->Titolo = PrgConf.AppInfo.Titolo;
        if (!Header.isEmpty())
            p->Header = Header;
        p->Footer.clear();
        // Showing clears the title, description and footer and puts the bar at 0.
        p->TestoTitolo.clear();
        p->Descrizione.clear();
        p->Posizione = 0;
        p->Mostra();
        ElaboraMessaggi();
        return p;
    } catch (...) {
        FreeProgressForm(p);
        GestisciEccezione(QStringLiteral("CreateProgressForm"));
        return nullptr;
    }
}

void FreeProgressForm(TProgressForm*& ProgressForm)
{
    TProgressForm* p = ProgressForm;
    ProgressForm = nullptr;
    delete p;
}
