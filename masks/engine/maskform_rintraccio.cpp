// The property tracing's bar of the land and buildings screens: what it
// shows, and its three commands, which the property layer carries out.
#include <QStringList>

#include "database/dataapi.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "masks/engine/createmaskform.h"
#include "masks/engine/maskform.h"

void TMaskForm::ImpostaComandiRintraccio()
{
    const auto& c = PrgConf.RintraccioImmobili;
    const bool terreni = CurrIdRes == c.IdResTerreni, fabbricati = CurrIdRes == c.IdResFabbricati;
    const bool visibile = !FQuadroSolaConsultazione && FTipoQuadro == tqElementi && CurrIdRes > 0 && (terreni || fabbricati);
    for (int cm : {cmNuovaRichiestaRintraccio, cmAggiornaDaRintraccio, cmAggiungiDaRintraccio}) {
        Comandi[size_t(cm)].visibile = visibile;
        Comandi[size_t(cm)].hint.clear();
    }
    CaptionBarraRintraccio.clear();
    if (!visibile)
        return;
    if (terreni) {
        CaptionBarraRintraccio = QStringLiteral("Elenco terreni da visura");
        Comandi[cmNuovaRichiestaRintraccio].hint =
            QStringLiteral("Nuova richiesta di elenco terreni da visura catastale (Servizio a pagamento)");
        Comandi[cmAggiornaDaRintraccio].hint = QStringLiteral("Aggiorna elemento corrente da elenco terreni");
        Comandi[cmAggiungiDaRintraccio].hint = QStringLiteral("Crea nuovo elemento/i da elenco terreni");
    } else {
        CaptionBarraRintraccio = QStringLiteral("Elenco immobili da visura");
        Comandi[cmNuovaRichiestaRintraccio].hint =
            QStringLiteral("Nuova richiesta di elenco fabbricati da visura catastale (Servizio a pagamento)");
        Comandi[cmAggiornaDaRintraccio].hint = QStringLiteral("Aggiorna elemento corrente da elenco fabbricati");
        Comandi[cmAggiungiDaRintraccio].hint = QStringLiteral("Crea nuovo elemento/i da elenco fabbricati");
    }
}

bool TMaskForm::RintraccioImmobili(int Comando)
{
    if (FQuadroSolaConsultazione || FTipoQuadro != tqElementi)
        return false;
    auto& s = ServiziMaschere();
    switch (Comando) {
    case cmNuovaRichiestaRintraccio:
        if (!s.NuovaRichiestaRintraccio) {
            ServizioNonDisponibile(QStringLiteral("Nuova richiesta"));
            return false;
        }
        return s.NuovaRichiestaRintraccio(CurrKey1);
    case cmAggiornaDaRintraccio:
        if (!s.AggiornaDaRintraccioImmobili) {
            ServizioNonDisponibile(QStringLiteral("Aggiorna"));
            return false;
        }
        // The shown element's fields are written: the user saves them.
        return s.AggiornaDaRintraccioImmobili(CurrKey1, CurrKey2 < MaxInputElemento ? CurrKey2 : 0, CurrIdRes);
    case cmAggiungiDaRintraccio: {
        if (!s.AggiungiDaRintraccioImmobili) {
            ServizioNonDisponibile(QStringLiteral("Aggiungi"));
            return false;
        }
        // The rows are written beside the form: what the form holds unsaved
        // is saved first or given up, as before a new element.
        if (FQuadroModificato) {
            const int r = ViewQueryMessaggioTesto(QStringLiteral("Salvare il quadro prima di continuare?"), QString(),
                                                  mtConfirmation, {mbYes, mbNo, mbCancel}, mbYes);
            if (r == mrYes) {
                if (!EseguiSalva(false, true))
                    return false;
            } else if (r != mrNo) {
                return false;
            }
        }
        const bool nuovo = CurrKey2 >= MaxInputElemento;
        bool aggiornato = false;
        if (!s.AggiungiDaRintraccioImmobili(CurrKey1, nuovo ? 0 : CurrKey2, CurrIdRes, aggiornato))
            return false;
        const int massimo =
            SQLGetMax(CurrNomeTabella, QStringLiteral("key2"), QStringLiteral("key1=?"), 0, {ValoreLegato(ChiaveRiga())})
                .toInt();
        MaxInputElemento = massimo + 1;
        TestoElementi = QStringLiteral("Totale elementi: ") + QString::number(massimo);
        // The new-element slot moves past the added rows; the shown element
        // is read again when it was among the updated ones (or given up).
        if (nuovo || aggiornato || FQuadroModificato) {
            if (nuovo) {
                CurrKey2 = MaxInputElemento;
                TestoSelezione = QString::number(CurrKey2);
            }
            CaricaQuadro(true);
        }
        Comandi[cmPrecedente].abilitato = CurrKey2 > 1;
        Comandi[cmSuccessivo].abilitato = CurrKey2 < MaxInputElemento - 1;
        if (Vista) {
            Vista->AggiornaComandi();
            Vista->AggiornaTestata();
        }
        return true;
    }
    default:
        return false;
    }
}
