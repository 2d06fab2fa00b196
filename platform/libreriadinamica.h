#pragma once
// A shared library opened when it is first needed instead of being linked, so
// that no start loads it (nor what it brings) before its first use. Its
// functions are resolved all at once, on the thread that opens it; the
// library stays open for the process. Used by the layers that define a
// library's functions under their own names and pass each call on
// (database/libpq.h, framework/libzip.h).
#include <QString>
#include <atomic>
#include <deque>
#include <mutex>
#include <string>

namespace qrv {

class LibreriaDinamica {
public:
    // The table of the library's functions, made from the opened library
    // (its handle) with new; null when a function is missing (dlerror() then
    // says which). The table is kept for the process, as the library is.
    using Risolvi = const void* (*)(void* handle);

    // `descrizione` names the library in the program's words, in the error
    // "<descrizione> non disponibile (<file>): <reason>".
    LibreriaDinamica(const char* file, const char* descrizione, Risolvi risolvi);
    LibreriaDinamica(const LibreriaDinamica&) = delete;
    LibreriaDinamica& operator=(const LibreriaDinamica&) = delete;

    // The table, the library opened first if nobody has yet; null when it
    // cannot be had. Without a lock once the library is there.
    template <class Funzioni>
    const Funzioni* funzioni()
    {
        const void* f = pronte_.load(std::memory_order_acquire);
        if (!f) {
            carica();
            f = pronte_.load(std::memory_order_acquire);
        }
        return static_cast<const Funzioni*>(f);
    }

    // Opens the library and resolves its functions, once, whichever thread
    // asks first (the others wait for it). False when it cannot be had, with
    // the reason in `errore`; a failed attempt is not repeated.
    bool carica(QString* errore = nullptr);

    // The reason the library cannot be had, as a text a caller may keep for
    // as long as it likes (empty until an attempt failed).
    const char* motivo() const { return motivo_.load(std::memory_order_acquire); }

    // Tests: while it lives the library is looked for under another file
    // name (one that does not exist shows the program without it), as if the
    // process had not tried yet; the state before comes back when it goes.
    // Not for use while other threads call the library.
    class NomeTemporaneo {
    public:
        NomeTemporaneo(LibreriaDinamica& libreria, const char* file);
        ~NomeTemporaneo();
        NomeTemporaneo(const NomeTemporaneo&) = delete;
        NomeTemporaneo& operator=(const NomeTemporaneo&) = delete;

    private:
        LibreriaDinamica& l_;
        std::string nome_;
        bool provata_;
        const void* funzioni_;
        QString errore_;
        const char* motivo_;
    };

private:
    void fallita(const char* perche);  // under the lock
    void apri();                       // under the lock

    std::mutex mutex_;
    std::string nome_;
    const QString descrizione_;
    const Risolvi risolvi_;
    bool provata_ = false;
    const void* funzioni_ = nullptr;
    QString errore_;
    std::deque<std::string> messaggi_;  // every reason handed out stays valid
    std::atomic<const void*> pronte_{nullptr};
    std::atomic<const char*> motivo_{""};
};

} // namespace qrv
