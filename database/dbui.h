#pragma once
// The few things the database layer needs of the program around it: the wait
// window of the lock time-out retry (the framework's wait window), pending
// window messages processed while waiting, the product's events, the
// program's title and the current taxpayer.

#include <QString>
#include <functional>

class TWaitForm;

namespace qrv {

// Overrides for tests and tools; empty: the framework's own behaviour.
struct DbUiSlots {
    // Waits a number of milliseconds keeping the interface alive.
    std::function<void(int ms)> attendi;
};

DbUiSlots& dbUi();

TWaitForm* dbApriAttesa(const QString& testo = QString());
void dbRigaAttesa(TWaitForm* window, int riga, const QString& testo);
void dbChiudiAttesa(TWaitForm*& window);
void dbProcessaMessaggi();
void dbAttendi(int ms);
int dbEvento(int msg, int wParam, int lParam);
QString codiceFiscaleCorrente();
QString titoloApplicazione();

} // namespace qrv
