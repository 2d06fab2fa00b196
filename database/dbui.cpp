#include "database/dbui.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace qrv {

DbUiSlots& dbUi()
{
    static DbUiSlots istanza;
    return istanza;
}

void* dbApriAttesa()
{
    return dbUi().apriAttesa ? dbUi().apriAttesa() : nullptr;
}

void dbRigaAttesa(void* window, int riga, const QString& testo)
{
    if (dbUi().rigaAttesa)
        dbUi().rigaAttesa(window, riga, testo);
}

void dbChiudiAttesa(void*& window)
{
    if (dbUi().chiudiAttesa)
        dbUi().chiudiAttesa(window);
    window = nullptr;
}

void dbProcessaMessaggi()
{
    if (dbUi().processaMessaggi)
        dbUi().processaMessaggi();
    else if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void dbAttendi(int ms)
{
    if (dbUi().attendi) {
        dbUi().attendi(ms);
        return;
    }
    // Sleep in short steps, processing messages, so windows stay alive.
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        dbProcessaMessaggi();
        QThread::msleep(quint32(qMin<qint64>(20, qMax<qint64>(1, deadline.remainingTime()))));
    }
}

int dbEvento(int msg, int wParam, int lParam)
{
    return dbUi().evento ? dbUi().evento(msg, wParam, lParam) : 0;
}

QString codiceFiscaleCorrente()
{
    return dbUi().codiceFiscaleCorrente ? dbUi().codiceFiscaleCorrente() : QString();
}

} // namespace qrv
