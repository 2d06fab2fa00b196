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

TWaitForm::TWaitForm(int NumeroRighe)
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

namespace {
void ElaboraMessaggi()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}
} // namespace

TWaitForm* CreateWaitForm(const QString& Testo, int Left, int Top)
{
    try {
        auto& s = qrv::services();
        TWaitForm* w = s.CreaWaitForm ? s.CreaWaitForm() : new TWaitForm();
        if (!w)
            return nullptr;
        w->Titolo = PrgConf.AppInfo.Titolo;
        if (!w->righe_.isEmpty())
            w->righe_[0] = Testo;
        if (!FinestreSoppresse()) {
            w->Mostra(Left, Top);
            ElaboraMessaggi();
            if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
                QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
                w->cursoreImpostato_ = true;
            }
        }
        return w;
    } catch (...) {
        return nullptr;
    }
}

void FreeWaitForm(TWaitForm*& WaitForm)
{
    if (!WaitForm)
        return;
    if (WaitForm->cursoreImpostato_)
        QGuiApplication::restoreOverrideCursor();
    delete WaitForm;
    WaitForm = nullptr;
}

TProgressForm* CreateProgressForm(const QString& Header)
{
    try {
        auto& s = qrv::services();
        TProgressForm* p = s.CreaProgressForm ? s.CreaProgressForm() : new TProgressForm();
        if (!p)
            return nullptr;
        p->Titolo = PrgConf.AppInfo.Titolo;
        if (!Header.isEmpty())
            p->Header = Header;
        p->Footer.clear();
        p->Mostra();
        ElaboraMessaggi();
        return p;
    } catch (...) {
        GestisciEccezione(QStringLiteral("CreateProgressForm"));
        return nullptr;
    }
}

void FreeProgressForm(TProgressForm*& ProgressForm)
{
    delete ProgressForm;
    ProgressForm = nullptr;
}
