#pragma once
// The common menu: the ribbon commands every product of the family shares
// (archives, company data, filing files and receipts, help documents, the
// printing folder), the builders of their tabs and groups, and the
// dispatcher that runs a command by its number.
//
// The tools of some commands live in layers above this one (the filing
// files, the intermediaries): those layers give their actions at start
// (ImpostaAzioneMenuComune). A command of the table whose tool is not
// installed answers so, under the routine's name; a number outside the
// table does nothing, since every menu command of the program passes here.

#include <QString>
#include <functional>
#include <vector>

void ImpostaAzioneMenuComune(int Comando, std::function<void()> Azione);

void EseguiComandoMenuComune(int Comando);
// The numbers of the table, ascending.
std::vector<int> ComandiMenuComune();
// Whether a command of the table has its tool (its own, or one given from
// above); false for a number outside the table.
bool AzioneMenuComune(int Comando);

// The taxpayers that have a return, in the table browser: Ordine 1 by
// surname, 3 by code, any other in the database's order. Nothing is shown
// when there are none.
void ElencoAnagraficheInserite(int Ordine);

// Builders of the common ribbon. Tabs are found by caption or added;
// groups are always added, so a builder called twice adds its groups twice.
void CreaMenuStampe();
void CreaMenuTelematico();
void CreaMenuSuiteTelematica();
void CreaMenuArchivi();

// What the builders need of the filing subsystem: the sending suite's
// folder (empty when it is not installed) and its version text, read
// afresh at each call. Empty slots: the suite is not installed.
struct TServiziMenuComune {
    std::function<QString()> GetPathSuiteTelematica;
    std::function<QString()> GetVersioneDellaSuiteTelematica;
};
TServiziMenuComune& ServiziMenuComune();
