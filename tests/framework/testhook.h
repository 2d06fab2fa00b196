#pragma once
// A product hook for the framework's tests: it records every event, answers
// what the test sets per event, fills a valid identity at event 1 and a valid
// selection at event 10 (each test may change them), and may raise or act at
// an event.

#include <QString>
#include <functional>
#include <map>
#include <vector>

#include "framework/events.h"
#include "framework/globals.h"

struct ProdottoDiProva {
    std::vector<std::uint32_t> eventi;
    std::map<std::uint32_t, std::int32_t> risposte;               // default 0
    std::map<std::uint32_t, std::function<void()>> azioni;        // run before answering
    std::uint32_t eventoCheSolleva = 0;                           // raises an exception at this event
    std::function<void()> identita;                               // replaces the identity of event 1
    std::function<void()> selezione;                              // replaces the selection of event 10

    static ProdottoDiProva& corrente()
    {
        static ProdottoDiProva p;
        return p;
    }
    static void reset() { corrente() = ProdottoDiProva{}; }

    static void IdentitaValida()
    {
        PrgConf.AppInfo.Sigla = QStringLiteral("QRV");
        PrgConf.AppInfo.Titolo = QStringLiteral("Prova - 2025");
        PrgConf.NomeFileRes = QStringLiteral("QRV-2025.INF");
        PrgConf.NomeFileSQ = QStringLiteral("QRV-2025-SQ.MSK");
    }
    static void SelezioneValida()
    {
        PrgConf.SelDich.LabelCaption = QStringLiteral("Dichiarante");
        PrgConf.SelDich.IdRes = 3;
        PrgConf.SelDich.View.ListaNomeCampi = QStringLiteral("denominazi,key1");
        PrgConf.SelDich.View.NomeCampoIndice = QStringLiteral("key1");
        PrgConf.SelDich.FiltroCF = tlSocieta;
        PrgConf.SelDich.View.Filtro = 63;
    }
};

inline std::int32_t HookDiProva(std::uint32_t Msg, std::int32_t, std::int32_t, THandleEventParams&)
{
    auto& p = ProdottoDiProva::corrente();
    p.eventi.push_back(Msg);
    if (Msg == MSG_INIT_APP)
        p.identita ? p.identita() : ProdottoDiProva::IdentitaValida();
    if (Msg == MSG_INIT_PRG)
        p.selezione ? p.selezione() : ProdottoDiProva::SelezioneValida();
    if (auto a = p.azioni.find(Msg); a != p.azioni.end())
        a->second();
    if (Msg == p.eventoCheSolleva)
        throw std::runtime_error("guasto nel gestore dell'evento");
    auto r = p.risposte.find(Msg);
    return r == p.risposte.end() ? 0 : r->second;
}
