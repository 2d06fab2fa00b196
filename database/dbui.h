#pragma once
// What the database layer needs of the layers above it: the wait window of
// the lock time-out retry, the processing of pending window messages, and
// the product's events. The framework fills these at start; until then they
// do nothing visible (no window, plain sleeps, events answered 0).

#include <QString>
#include <functional>

namespace qrv {

struct DbUiSlots {
    // The wait window: opened with an empty text, lines 1 to 3 written, freed.
    std::function<void*()> apriAttesa;
    std::function<void(void* window, int riga, const QString& testo)> rigaAttesa;
    std::function<void(void* window)> chiudiAttesa;
    // Processes pending window messages.
    std::function<void()> processaMessaggi;
    // Waits a number of milliseconds keeping the interface alive.
    std::function<void(int ms)> attendi;
    // Raises a product event (wParam, lParam) and gives its result.
    std::function<int(int msg, int wParam, int lParam)> evento;
    // The extended tax code of the current taxpayer (lock information).
    std::function<QString()> codiceFiscaleCorrente;
    // The program's title (caption of the wait windows).
    std::function<QString()> titoloApplicazione;
};

DbUiSlots& dbUi();

// Helpers over the slots (each tolerates an empty slot).
void* dbApriAttesa();
void dbRigaAttesa(void* window, int riga, const QString& testo);
void dbChiudiAttesa(void*& window);
void dbProcessaMessaggi();
void dbAttendi(int ms);
int dbEvento(int msg, int wParam, int lParam);
QString codiceFiscaleCorrente();

} // namespace qrv
