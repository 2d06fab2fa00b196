#include "property/f24/distinte.h"

#include "framework/globals.h"
#include "framework/messages.h"
#include "masks/engine/campi.h"
#include "masks/engine/fieldapi.h"
#include "masks/engine/maskobj.h"
#include "platform/errors.h"
#include "property/f24/distintedati.h"
#include "property/f24/distinteform.h"

#include <QApplication>

using qrv::calcoli::TImporto;

namespace {

// The button's id among the field's edit buttons, its key (F5) and its
// images: the list empty, the list with lines.
const QString IdBottoneDistinta = QStringLiteral("Distinta");
constexpr int TastoBottoneDistinta = VK_F5;
constexpr int ImmagineDistintaVuota = 86;
constexpr int ImmagineDistintaPiena = 88;

// The breakdown id held by the section's field; empty when the section has
// no such field.
QString idDistintaDelCampo(int IdMaskKey42)
{
    return EsisteIdMask(IdMaskKey42) ? GetIdMaskAsString(IdMaskKey42, false).trimmed() : QString();
}

// The key of the list, or nothing (after the message under Funzione when the
// row id is missing).
bool chiaveDistinta(const QString& IdRigo, int IdMaskKey42, const QString& Funzione, TChiaveDistinta& Chiave)
{
    if (IdRigo.isEmpty()) {
        ViewMessaggioTesto(QStringLiteral("IdRigo non assegnato: ") + Funzione);
        return false;
    }
    Chiave = {PrgConf.CurrDich.CodFiscReale, IdRigo, idDistintaDelCampo(IdMaskKey42)};
    return !Chiave.Key42.isEmpty();
}

} // namespace

void ApriDistinta(int IdMask, const QString& IdRigo, int IdMaskKey42)
{
    const QString key42 = idDistintaDelCampo(IdMaskKey42);
    if (key42.isEmpty()) {
        ViewMessaggioTesto(QStringLiteral("IdMask42 non assegnato"));
        return;
    }
    if (IdRigo.isEmpty()) {
        ViewMessaggioTesto(QStringLiteral("IdRigo non assegnato: ApriDistinta"));
        return;
    }
    const QString codice = PrgConf.CurrDich.CodFiscReale;
    try {
        const TChiaveDistinta chiave{codice, IdRigo, key42};
        // A list is started only on an empty field: a positive amount typed
        // by hand would be lost under the list's total.
        if (ContaRigheDistinta(chiave) == 0 && qrv::calcoli::TCampiForm().Importo(IdMask) > TImporto()) {
            ViewMessaggioTesto(QStringLiteral("Per inserire le distinte è necessario azzerare il campo."));
            return;
        }
        {
            TDistinteForm f(QApplication::activeWindow());
            f.ImpostaTitolo(QStringLiteral("Distinta - ") + codice + QStringLiteral(" - ") + IdRigo);
            f.CodiceFiscale = codice;
            f.IdRigo = IdRigo;
            f.IdMask = IdMask;
            f.IdMaskKey42 = IdMaskKey42;
            f.Key42 = key42;
            f.exec();
        }
        AggiornaBottoneDistinta(IdMask, IdRigo, IdMaskKey42);
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("ApriDistinta"),
                               {QStringLiteral("Codice fiscale: ") + codice, QStringLiteral("IdRigo: ") + IdRigo});
    }
}

int GetCountDistinte(const QString& IdRigo, int IdMaskKey42)
{
    TChiaveDistinta chiave;
    if (!chiaveDistinta(IdRigo, IdMaskKey42, QStringLiteral("GetCountDistinte"), chiave))
        return 0;
    return ContaRigheDistinta(chiave);
}

TImporto GetTotaleDistinte(const QString& IdRigo, int IdMaskKey42)
{
    TChiaveDistinta chiave;
    if (!chiaveDistinta(IdRigo, IdMaskKey42, QStringLiteral("GetTotaleDistinte"), chiave))
        return {};
    return TotaleRigheDistinta(chiave);
}

void AggiornaBottoneDistinta(int IdMask, const QString& IdRigo, int IdMaskKey42)
{
    if (IsMaskFormRicalcolo())
        return;
    if (IdRigo.isEmpty()) {
        ViewMessaggioTesto(QStringLiteral("IdRigo non assegnato: AggiornaBottoneDistinta"));
        return;
    }
    const int bottone = GetIndiceBottoneDistinta(IdMask, IdRigo);
    if (bottone < 0 || !EsisteIdMask(IdMaskKey42))
        return;
    // The id is made once, the first time the field's button is set up, and
    // never changed afterwards.
    if (GetIdMaskAsString(IdMaskKey42, false).trimmed().isEmpty())
        SetIdMaskAsString(IdMaskKey42, NuovoIdDistinta(), false);
    const bool piena = GetCountDistinte(IdRigo, IdMaskKey42) > 0;
    SetIdMaskImageEditButton(IdMask, piena ? ImmagineDistintaPiena : ImmagineDistintaVuota, bottone);
}

int GetIndiceBottoneDistinta(int IdMask, const QString& IdRigo)
{
    if (!EsisteIdMask(IdMask)) {
        GetMaskObj(IdMask, true);  // the missing field reported
        return -1;
    }
    int i = GetIdMaskEditButtonIndex(IdMask, IdBottoneDistinta);
    if (i < 0) {
        AddIdMaskEditButton(IdMask, TastoBottoneDistinta, ImmagineDistintaVuota, QStringLiteral("Distinta: ") + IdRigo,
                            true, IdBottoneDistinta, QString(), true);
        i = GetIdMaskEditButtonIndex(IdMask, IdBottoneDistinta);
    }
    return i;
}
