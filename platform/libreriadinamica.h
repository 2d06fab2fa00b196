#pragma once
// A shared library opened when it is first needed instead of being linked, so
// that no start loads it (nor what it brings) before its first use. Its
// functions are resolved all at once, on the thread that opens it; the
// library stays open for the process. Used by the layers that define a
// library's functions under their own names and pass each call on.
#include <QString>
#include <atomic>
#include <deque>
#include <dlfcn.h>
#include <mutex>
#include <string>
#include <utility>

namespace qrv {

// `Funzioni` is a struct of function pointers; `Risolvi` fills it from an
// opened library and answers false when a function is missing (dlerror()
// then tells which). `Descrizione` names the library in the program's words,
// in the error "<Descrizione> non disponibile (<file>): <reason>".
template <class Funzioni>
class LibreriaDinamica {
public:
    using Risolvi = bool (*)(void* handle, Funzioni& f);

    LibreriaDinamica(const char* file, const char* descrizione, Risolvi risolvi)
        : nome_(file), descrizione_(QString::fromUtf8(descrizione)), risolvi_(risolvi)
    {
    }
    LibreriaDinamica(const LibreriaDinamica&) = delete;
    LibreriaDinamica& operator=(const LibreriaDinamica&) = delete;

    // The functions, the library opened first if nobody has yet; null when
    // it cannot be had. Without a lock once the library is there.
    const Funzioni* funzioni()
    {
        if (const Funzioni* f = pronte_.load(std::memory_order_acquire))
            return f;
        carica();
        return pronte_.load(std::memory_order_acquire);
    }

    // Opens the library and resolves its functions, once, whichever thread
    // asks first (the others wait for it). False when it cannot be had, with
    // the reason in `errore`; a failed attempt is not repeated.
    bool carica(QString* errore = nullptr)
    {
        if (pronte_.load(std::memory_order_acquire))
            return true;
        std::lock_guard lock(mutex_);
        if (!provata_) {
            apri();
            provata_ = true;
        }
        if (funzioni_)
            return true;
        if (errore)
            *errore = errore_;
        return false;
    }

    // The reason the library cannot be had, as a text a caller may keep for
    // as long as it likes (empty until an attempt failed).
    const char* motivo() const { return motivo_.load(std::memory_order_acquire); }

    // Tests: while it lives the library is looked for under another file
    // name, as if the process had not tried yet; the state before comes back
    // when it goes. Not for use while other threads call the library.
    class NomeTemporaneo {
    public:
        NomeTemporaneo(LibreriaDinamica& l, const char* file) : l_(l)
        {
            std::lock_guard lock(l_.mutex_);
            nome_ = std::exchange(l_.nome_, file);
            provata_ = std::exchange(l_.provata_, false);
            funzioni_ = std::exchange(l_.funzioni_, nullptr);
            errore_ = std::exchange(l_.errore_, QString());
            motivo_ = l_.motivo_.load();
            l_.pronte_.store(nullptr, std::memory_order_release);
        }
        ~NomeTemporaneo()
        {
            std::lock_guard lock(l_.mutex_);
            l_.nome_ = nome_;
            l_.provata_ = provata_;
            l_.funzioni_ = funzioni_;
            l_.errore_ = errore_;
            l_.motivo_.store(motivo_, std::memory_order_release);
            l_.pronte_.store(funzioni_, std::memory_order_release);
        }
        NomeTemporaneo(const NomeTemporaneo&) = delete;
        NomeTemporaneo& operator=(const NomeTemporaneo&) = delete;

    private:
        LibreriaDinamica& l_;
        std::string nome_;
        bool provata_;
        const Funzioni* funzioni_;
        QString errore_;
        const char* motivo_;
    };

private:
    // Under the lock.
    void fallita(const char* perche)
    {
        errore_ = descrizione_ + QStringLiteral(" non disponibile (%1): %2")
                                     .arg(QString::fromStdString(nome_),
                                          QString::fromLocal8Bit(perche ? perche : "errore sconosciuto"));
        messaggi_.push_back(errore_.toStdString() + '\n');
        motivo_.store(messaggi_.back().c_str(), std::memory_order_release);
    }

    // Under the lock.
    void apri()
    {
        void* handle = dlopen(nome_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            fallita(dlerror());
            return;
        }
        Funzioni* f = &caricate_.emplace_back();
        if (!risolvi_(handle, *f)) {
            fallita(dlerror());
            caricate_.pop_back();
            dlclose(handle);
            return;
        }
        funzioni_ = f;
        pronte_.store(f, std::memory_order_release);
    }

    std::mutex mutex_;
    std::string nome_;
    const QString descrizione_;
    const Risolvi risolvi_;
    bool provata_ = false;
    const Funzioni* funzioni_ = nullptr;
    std::deque<Funzioni> caricate_;  // one entry per library opened (tests may open a second)
    QString errore_;
    std::deque<std::string> messaggi_;  // every reason handed out stays valid
    std::atomic<const Funzioni*> pronte_{nullptr};
    std::atomic<const char*> motivo_{""};
};

} // namespace qrv
