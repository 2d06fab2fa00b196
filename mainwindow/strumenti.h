#pragma once
// The framework's own commands of the ribbon and its tab "Strumenti":
// settings, the accounts manager, updates, disclaimer, notes, brochures,
// skins and videos. The commands run before the product sees the event,
// which it always does.

#include <functional>
#include <vector>

// Windows of the framework that other parts build; an empty slot does
// nothing.
struct TServiziStrumenti {
    std::function<void(int Pagina)> OpenConfigForm;            // 50004
    std::function<void()> CreaResponsabilitaForm;               // 50012, read-only
    std::function<void()> ApriSuggerimenti;                     // 50015
    std::function<void()> RichiestaInformazioni;                // 50203
    std::function<void(int IdComando)> ApriLinkVideo;           // 50400..50450
};
TServiziStrumenti& ServiziStrumenti();

// The accounts manager, from the tab "Strumenti".
constexpr int ComandoGestioneAccounts = 50016;

// Adds the tab "Strumenti" to the main window's ribbon.
void CreaMenuStrumenti();
// Runs the framework command of an event 80 (nothing for other numbers).
void EseguiComandoFramework(int wParam, int lParam);
// The numbers EseguiComandoFramework runs, ascending: its table, the skins
// of the "Tema" drop-down and the range of the videos.
std::vector<int> ComandiFramework();
