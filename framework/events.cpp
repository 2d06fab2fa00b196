#include "framework/events.h"

#include "framework/eventtrace.h"
#include "framework/messages.h"
#include "framework/services.h"

TUltimoEvento UltimoEvento;
THandleEventCallBack HandleEventProdotto = nullptr;
THandleEventCallBack GlobalHandleEvent = nullptr;

namespace {

struct TVoceEvento {
    std::uint32_t codice;
    const char* nome;
};

#define QRV_VOCE(nome, codice) {codice, #nome},
const TVoceEvento TabellaEventi[] = {QRV_EVENTI(QRV_VOCE)};
#undef QRV_VOCE
static_assert(sizeof(TabellaEventi) / sizeof(TabellaEventi[0]) == 64, "the event table has 64 pairs");

} // namespace

QString GetNomeMessaggio(std::uint32_t Codice)
{
    for (const auto& v : TabellaEventi)
        if (v.codice == Codice)
            return QString::fromLatin1(v.nome);
    return QString::number(Codice);
}

std::int32_t TraceHandleEvent(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params)
{
    UltimoEvento.Msg = Msg;
    UltimoEvento.WParam = wParam;
    UltimoEvento.LParam = lParam;
    UltimoEvento.InCorso = true;
    std::int32_t risultato = 0;
    try {
        if (HandleEventProdotto)
            risultato = HandleEventProdotto(Msg, wParam, lParam, Params);
    } catch (...) {
        // Cleared before the exception reaches a report, so that the report
        // does not show a finished event as running.
        UltimoEvento.InCorso = false;
        TracciaEvento(Msg, wParam, lParam, QStringLiteral("exception"));
        throw;
    }
    UltimoEvento.InCorso = false;
    TracciaEvento(Msg, wParam, lParam, QString::number(risultato));
    return risultato;
}

std::int32_t AppHandleEvent(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params)
{
    try {
        if (Msg == MSG_ON_MENU && qrv::services().EseguiComandoFramework)
            qrv::services().EseguiComandoFramework(wParam, lParam);
        return GlobalHandleEvent ? GlobalHandleEvent(Msg, wParam, lParam, Params) : 0;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("AppHandleEvent"),
                               {QStringLiteral("Msg: ") + QString::number(Msg),
                                QStringLiteral("WParam: ") + QString::number(wParam),
                                QStringLiteral("LParam: ") + QString::number(lParam)});
        return 0;
    }
}

std::int32_t SendEvent(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam)
{
    THandleEventParams params;
    return AppHandleEvent(Msg, wParam, lParam, params);
}

std::int32_t RaiseEvent(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam)
{
    THandleEventParams params;
    return GlobalHandleEvent ? GlobalHandleEvent(Msg, wParam, lParam, params) : 0;
}
