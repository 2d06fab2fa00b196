#pragma once
// Reading ahead on a session of its own. A long run over many rows (the
// filing file of an office's returns) asks here for the rows it will need
// next while it works on the ones it has: the engine reads them on another
// processor in the meantime. Only selects; the rows are those a select of
// the data API would give at that moment (EseguiSelectTestoCompatto: packed
// texts). A select that could not be run here is left to the caller, who
// runs it on the program's connection, where its failure is told as any
// other.

#include "database/dbconnection.h"
#include "framework/lavoriinordine.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

class TLetturaAnticipata {
public:
    // A second session on the program's database, opened on a thread of its
    // own, or nothing when it could not serve: no database, one in memory
    // (no other session sees it), the program's connection in a transaction
    // (what it has not committed, another session would not see), or a
    // single processor (nothing would go side by side).
    static std::unique_ptr<TLetturaAnticipata> Apri();
    // Stops once the select in progress ends; what was not taken is dropped.
    ~TLetturaAnticipata();
    TLetturaAnticipata(const TLetturaAnticipata&) = delete;
    TLetturaAnticipata& operator=(const TLetturaAnticipata&) = delete;

    // What the reading thread does with a select's rows once read, so that
    // the program's thread takes them ready for use: it gives what Prendi
    // hands back beside them (nothing: the caller works on the rows itself).
    using TElaborazione = std::function<std::shared_ptr<void>(qrv::PackedText&)>;
    // Queues a select, in the program's SQL with ? for its values: selects
    // are read in the order queued. Its number, for Prendi and Scarta.
    int Accoda(const QString& SQL, const QVariantList& Parametri, TElaborazione Elabora = {});
    // The rows of a queued select, waiting for them while they are being
    // read; false when it failed, was not reached before the session was
    // open, or the session could not be opened: then the caller reads it.
    // A select is taken once. A session still opening is waited for
    // kAttesaApertura seconds at most.
    static constexpr int kAttesaApertura = 2;
    bool Prendi(int Numero, qrv::PackedText& Risultato, std::shared_ptr<void>* Elaborato = nullptr);
    // A queued select no longer wanted: not read if not begun, dropped if read.
    void Scarta(int Numero);
    // Work done on the reading thread in its turn, after the selects queued
    // before it (letting go of the rows a run is done with, say).
    void Esegui(std::function<void()> Lavoro);

    // What the program's thread and the reading thread share.
    struct Stato;

private:
    explicit TLetturaAnticipata(const qrv::ConnectParams& Parametri);
    std::shared_ptr<Stato> FStato;
    std::unique_ptr<TLavoriInOrdine> FLavori;  // the reading thread
};
