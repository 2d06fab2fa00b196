/*
 * Forwards the database layer's requests to the framework's wait window, events and global
 * settings; the timed wait runs its own loop unless the attendi slot replaces it.
 */
#include "database/dbui.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include "framework/events.h"
#include "framework/globals.h"
#include "framework/waitform.h"

namespace qrv {

DbUiSlots& dbUi()
{
    // Built at the first call, so it is ready even during static initialisation.
    static DbUiSlots istanza;
    return istanza;
}

TWaitForm* dbApriAttesa(const QString& testo)
{
    return CreateWaitForm(testo, -1, -1);
}

void dbRigaAttesa(TWaitForm* window, int riga, const QString& testo)
{
    if (window)
        window->SetRiga(riga, testo);
}

void dbChiudiAttesa(TWaitForm*& window)
{
    FreeWaitForm(window);
}

void dbProcessaMessaggi()
{
    if (QCoreApplication::instance())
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
        // Sleeps at most 20 ms, less near the end: with 5 ms left, 5. The minimum of 1 covers a
        // deadline that passed while messages were processed.
        QThread::msleep(quint32(qMin<qint64>(20, qMax<qint64>(1, deadline.remainingTime()))));
    }
}

int dbEvento(int msg, int wParam, int lParam)
{
    return RaiseEvent(std::uint32_t(msg), wParam, lParam);
}

QString codiceFiscaleCorrente()
{
    return PrgConf.CurrDich.CodFiscEsteso;
}

QString titoloApplicazione()
{
    return PrgConf.AppInfo.Titolo.isEmpty() ? QCoreApplication::applicationName() : PrgConf.AppInfo.Titolo;
}

} // namespace qrv
