#include "product/shell/ricalcoloquadrorn.h"

#include <QStringList>
#include <QVariantList>

#include "database/bloccotransazioni.h"
#include "database/dataapi.h"
#include "database/resinfo.h"
#include "database/statosq.h"
#include "framework/messages.h"
#include "masks/widgets/batchform.h"
#include "product/sections/quadrorn.h"
#include "product/shell/verifiche.h"

namespace {

bool ChiediRicalcoloChiusa(const QString& Denominazione)
{
    return ViewQueryMessaggioRighe({QStringLiteral("Si vuole effettuare il ricalcolo del quadro RN del dichiarante "),
                                    Denominazione, QStringLiteral(" nonostante la dichiarazione sia chiusa?")},
                                   QString(), mtWarning, {mbYes, mbNo}, mbNo) == mrYes;
}

} // namespace

TEsitoRicalcoloRN RicalcolaQuadroRNDichiarante(const QString& Key, TBloccoTransazioni* Blocco)
{
    const QString fd = GetNomeTabellaRes(3, 0);
    QVariantList v;
    bool trovata = false;
    if (fd.isEmpty() ||
        !LeggiRigaDichiarante(fd, Key, {QStringLiteral("key20"), QStringLiteral("denominazi")}, v, trovata))
        return TEsitoRicalcoloRN::NonRiuscito;
    // A verified return's sections are read-only: it is unmarked for the
    // recalculation and marked again after it, its date and user untouched.
    // The question comes first, so that nothing is written while it waits.
    const bool chiusa = trovata && !TestoValore(v.value(0)).trimmed().isEmpty();
    // Nothing is held while the question waits: the returns done so far
    // are committed first.
    if (chiusa && Blocco)
        Blocco->Chiudi();
    if (chiusa && !ChiediRicalcoloChiusa(TestoValore(v.value(1))))
        return TEsitoRicalcoloRN::Rinunciato;
    if (Blocco)
        Blocco->Avanza(Key);
    bool ok = false;
    InizioTransazioneRipristinabile();
    try {
        ok = (!chiusa || SetDichiarazioneVerificata(Key, false, false)) && RicalcoloQuadroRN() &&
             (!chiusa || SetDichiarazioneVerificata(Key, true, false));
        if (ok)
            ok = ConsolidaTransazione();
    } catch (const qrv::EAbort&) {
        FineTransazione();
        throw;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CallbackRicalcoloQuadroRN"), {QStringLiteral("Key: ") + Key});
        ok = false;
    }
    // Without the commit the return's writes, the flags' too, are undone.
    FineTransazione();
    return ok ? TEsitoRicalcoloRN::Ricalcolato : TEsitoRicalcoloRN::NonRiuscito;
}

int CallbackRicalcoloQuadroRN(const QString& Key, bool, bool)
{
    RicalcolaQuadroRNDichiarante(Key);
    return 0;
}

void RicalcoloQuadroRNSelezione()
{
    const QString fd = GetNomeTabellaRes(3);
    if (fd.isEmpty())
        return;
    // The keys whose recalculation failed, named when the run ends.
    QStringList nonRicalcolati;
    {
        // The returns are committed a block at a time; a block still open
        // when the run ends (or is stopped) is committed then.
        TBloccoTransazioni blocco(true);
        const auto callback = [&nonRicalcolati, &blocco](const QString& Key, bool, bool) {
            if (RicalcolaQuadroRNDichiarante(Key, &blocco) == TEsitoRicalcoloRN::NonRiuscito)
                nonRicalcolati << Key;
            return 0;
        };
        ViewBatchForm(callback, true, {}, fd, QStringLiteral("key1"), false, QStringLiteral("Selezione"), QString(), false,
                      true, true);
        blocco.Chiudi();
        for (const QString& k : blocco.Persi())
            if (!nonRicalcolati.contains(k))
                nonRicalcolati << k;
    }
    if (!nonRicalcolati.isEmpty())
        ViewMessaggio(QStringList{QStringLiteral("Identificativi non elaborati:")} + nonRicalcolati, QString(), mtWarning);
}
