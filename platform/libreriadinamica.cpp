#include "platform/libreriadinamica.h"

#include <dlfcn.h>
#include <utility>

namespace qrv {

LibreriaDinamica::LibreriaDinamica(const char* file, const char* descrizione, Risolvi risolvi)
    : nome_(file), descrizione_(QString::fromUtf8(descrizione)), risolvi_(risolvi)
{
}

bool LibreriaDinamica::carica(QString* errore)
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

void LibreriaDinamica::fallita(const char* perche)
{
    errore_ = descrizione_ + QStringLiteral(" non disponibile (%1): %2")
                                 .arg(QString::fromStdString(nome_),
                                      QString::fromLocal8Bit(perche ? perche : "errore sconosciuto"));
    messaggi_.push_back(errore_.toStdString() + '\n');
    motivo_.store(messaggi_.back().c_str(), std::memory_order_release);
}

void LibreriaDinamica::apri()
{
    void* handle = dlopen(nome_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        fallita(dlerror());
        return;
    }
    const void* f = risolvi_(handle);
    if (!f) {
        fallita(dlerror());
        dlclose(handle);
        return;
    }
    funzioni_ = f;
    pronte_.store(f, std::memory_order_release);
}

LibreriaDinamica::NomeTemporaneo::NomeTemporaneo(LibreriaDinamica& libreria, const char* file) : l_(libreria)
{
    std::lock_guard lock(l_.mutex_);
    nome_ = std::exchange(l_.nome_, file);
    provata_ = std::exchange(l_.provata_, false);
    funzioni_ = std::exchange(l_.funzioni_, nullptr);
    errore_ = std::exchange(l_.errore_, QString());
    motivo_ = l_.motivo_.load();
    l_.pronte_.store(nullptr, std::memory_order_release);
}

LibreriaDinamica::NomeTemporaneo::~NomeTemporaneo()
{
    std::lock_guard lock(l_.mutex_);
    l_.nome_ = nome_;
    l_.provata_ = provata_;
    l_.funzioni_ = funzioni_;
    l_.errore_ = errore_;
    l_.motivo_.store(motivo_, std::memory_order_release);
    l_.pronte_.store(funzioni_, std::memory_order_release);
}

} // namespace qrv
