#pragma once
// Work the program's thread need not wait for, done on a thread of its own
// in the order it was given: files nobody reads before the work is done (a
// long run's side files, say). A piece of work that fails does not stop the
// pieces after it; its failure is kept and thrown by Verifica() or
// Attendi(), where the giver can stop.

#include <exception>
#include <functional>
#include <memory>

class TLavoriInOrdine {
public:
    TLavoriInOrdine();
    // Does the work given, then stops; a failure not yet told is dropped.
    ~TLavoriInOrdine();
    TLavoriInOrdine(const TLavoriInOrdine&) = delete;
    TLavoriInOrdine& operator=(const TLavoriInOrdine&) = delete;

    // Hands a piece of work over; waits while kMassimoInCoda pieces are
    // still to do, so that what they hold stays bounded however long the
    // giver goes on. Work that can wait (Subito false) does not wake the
    // thread: it is done with the next work that does, or once
    // kSveglia pieces wait, or by Attendi() and the destructor. Waking a
    // thread costs the giver a system call, more than a small piece of work.
    void Esegui(std::function<void()> Lavoro, bool Subito = true);
    static constexpr int kMassimoInCoda = 64;
    static constexpr int kSveglia = 16;
    // Throws the first failure of the work done so far, once.
    void Verifica();
    // Waits for every piece given, then as Verifica().
    void Attendi();

    struct Stato;

private:
    std::shared_ptr<Stato> FStato;
};
