#include "product/shell/ricalcoloquadrorn.h"

#include <QStringList>
#include <QVariantList>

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

TEsitoRicalcoloRN RicalcolaQuadroRNDichiarante(const QString& Key)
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
    if (chiusa && !ChiediRicalcoloChiusa(TestoValore(v.value(1))))
        return TEsitoRicalcoloRN::Rinunciato;
    bool ok = false;
    InizioTransazione();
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
    const auto callback = [&nonRicalcolati](const QString& Key, bool, bool) {
        if (RicalcolaQuadroRNDichiarante(Key) == TEsitoRicalcoloRN::NonRiuscito)
            nonRicalcolati << Key;
        return 0;
    };
    ViewBatchForm(callback, true, {}, fd, QStringLiteral("key1"), false, QStringLiteral("Selezione"), QString(), false,
                  true, true);
    if (!nonRicalcolati.isEmpty())
        ViewMessaggio(QStringList{QStringLiteral("Identificativi non elaborati:")} + nonRicalcolati, QString(), mtWarning);
}
