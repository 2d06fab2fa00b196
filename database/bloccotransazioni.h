#pragma once
// The returns of a batch written in blocks: one transaction for each block
// of returns instead of one for each return, each return's work in a level
// of the block that fails alone (InizioTransazioneRipristinabile). A return
// that fails leaves nothing written and the others' work stands; a block
// whose commit fails names its returns as lost. The locks the block's
// returns take and release are held until the block is committed, and
// released together then (TLocks::InizioRilasciRimandati).

#include <QString>
#include <QStringList>

class TLocks;

class TBloccoTransazioni {
public:
    // Returns per block. A level of a block is a subtransaction on the
    // server; a server keeps the first 64 of a transaction in its sessions'
    // shared memory and looks the rest up on disk at other sessions' reads,
    // so a block stays under that.
    static constexpr int kAmpiezza = 50;

    // With `trattieniChiavi`, the key lock each return holds when Avanza is
    // called (the batch runner's) is kept until its block is committed: no
    // workstation opens a return whose new figures are not written yet.
    explicit TBloccoTransazioni(bool trattieniChiavi = false, int ampiezza = kAmpiezza)
        : ampiezza_(ampiezza), trattieniChiavi_(trattieniChiavi)
    {
    }
    // Commits the open block.
    ~TBloccoTransazioni();
    TBloccoTransazioni(const TBloccoTransazioni&) = delete;
    TBloccoTransazioni& operator=(const TBloccoTransazioni&) = delete;

    // Before the return of `chiave`: commits the open block once it holds
    // its returns, and opens one when none is open. False when no block
    // could be opened (the return then runs in a transaction of its own).
    bool Avanza(const QString& chiave);
    // Commits the open block (before a question to the user, at the end).
    void Chiudi();
    bool Aperto() const { return aperto_; }
    // The returns of the blocks whose commit failed.
    const QStringList& Persi() const { return persi_; }

private:
    int ampiezza_;
    bool trattieniChiavi_;
    bool aperto_ = false;
    QStringList trattenute_;
    TLocks* locks_ = nullptr;  // whose releases the open block keeps back
    QStringList chiavi_;
    QStringList persi_;
};
