#include "framework/lavoriinordine.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

struct TLavoriInOrdine::Stato {
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::function<void()>> coda;
    bool occupato = false;
    bool fermare = false;
    std::exception_ptr errore;
    std::thread filo;
};

namespace {

void lavora(const std::shared_ptr<TLavoriInOrdine::Stato>& s)
{
    for (;;) {
        std::function<void()> lavoro;
        {
            std::unique_lock<std::mutex> l(s->m);
            s->cv.wait(l, [&] { return s->fermare || !s->coda.empty(); });
            if (s->coda.empty())
                return;  // stopping, and nothing left to do
            lavoro = std::move(s->coda.front());
            s->coda.pop_front();
            s->occupato = true;
        }
        std::exception_ptr errore;
        try {
            lavoro();
        } catch (...) {
            errore = std::current_exception();
        }
        lavoro = nullptr;  // what it held goes here, on this thread
        {
            std::lock_guard<std::mutex> l(s->m);
            if (errore && !s->errore)
                s->errore = errore;
            s->occupato = false;
        }
        s->cv.notify_all();
    }
}

} // namespace

TLavoriInOrdine::TLavoriInOrdine() : FStato(std::make_shared<Stato>())
{
    FStato->filo = std::thread(lavora, FStato);
}

TLavoriInOrdine::~TLavoriInOrdine()
{
    {
        std::lock_guard<std::mutex> l(FStato->m);
        FStato->fermare = true;
    }
    FStato->cv.notify_all();
    if (FStato->filo.joinable())
        FStato->filo.join();
}

void TLavoriInOrdine::Esegui(std::function<void()> Lavoro, bool Subito)
{
    if (!Lavoro)
        return;
    bool sveglia = Subito;
    {
        std::unique_lock<std::mutex> l(FStato->m);
        FStato->cv.wait(l, [&] { return FStato->coda.size() < size_t(kMassimoInCoda); });
        FStato->coda.push_back(std::move(Lavoro));
        sveglia = sveglia || FStato->coda.size() >= size_t(kSveglia);
    }
    if (sveglia)
        FStato->cv.notify_all();
}

void TLavoriInOrdine::Verifica()
{
    std::exception_ptr errore;
    {
        std::lock_guard<std::mutex> l(FStato->m);
        std::swap(errore, FStato->errore);
    }
    if (errore)
        std::rethrow_exception(errore);
}

void TLavoriInOrdine::Attendi()
{
    FStato->cv.notify_all();  // work that could wait is waited for now
    {
        std::unique_lock<std::mutex> l(FStato->m);
        FStato->cv.wait(l, [&] { return FStato->coda.empty() && !FStato->occupato; });
    }
    Verifica();
}
