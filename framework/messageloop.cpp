#include "framework/messageloop.h"

#include <QEventLoop>
#include <QPointer>

#include "framework/mainform.h"

namespace {
QEventLoop* ciclo = nullptr;
bool fineRichiesta = false;
}

void EseguiCicloMessaggi()
{
    if (ciclo)
        return;
    QEventLoop loop;
    ciclo = &loop;
    fineRichiesta = false;
    if (MainForm) {
        QObject::connect(MainForm, &TMainForm::chiusa, &loop, &QEventLoop::quit);
        QObject::connect(MainForm, &QObject::destroyed, &loop, &QEventLoop::quit);
    }
    if (!fineRichiesta && MainForm && MainForm->isVisible())
        loop.exec();
    ciclo = nullptr;
}

void TerminaCicloMessaggi()
{
    fineRichiesta = true;
    if (ciclo)
        ciclo->quit();
}

bool CicloMessaggiAttivo() { return ciclo != nullptr; }
