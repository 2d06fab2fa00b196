#pragma once
#include <vector>

#include "tests/crash/harness.h"
#include "tests/support/db/fontememoria.h"

namespace crash {

// The definitions a worker's program reads in place of the database's file
// tables: the files the program ships, in memory. A scenario adds its own
// before AvviaProgramma loads the index.
qrvtest::FonteMemoria& Definizioni();
// A worker's program as a start leaves it: connected to the engine's
// database (its file checked as a start checks it, when ControlloFile), the
// product's code, the user and the index in its settings, its lock list, the
// definitions above read through the resource services, the index loaded and
// the tables of Tabelle made where missing, each as a start makes it. False
// at the first step that fails.
bool AvviaProgramma(const Motore& m, std::initializer_list<int> Tabelle = {}, bool ControlloFile = false);
// Tells the harness the tables of the resource ids, on one line "TABELLE".
void DiTabelle(std::initializer_list<int> IdRes);
// The tables a worker named on its line "TABELLE"; empty when it died before.
QStringList TabelleDette(const Esito& e);
// What makes every other check moot: a damaged database, or (given the
// job's outcome) a job that failed while nobody killed it; empty when neither.
QStringList GuastoDiFondo(const Motore& m, const Esito* e = nullptr);

// A scenario whose database starts empty and whose worker runs as
// "lavora <Nome>" with the engine's arguments.
Scenario ScenarioDaVuoto(const QString& Nome, const QString& Descrizione, int MinMs, int MaxMs,
                         std::function<QStringList(const Motore&, const Esito&)> Verifica);

std::vector<Scenario> scenari();
// The passage to F24 (scenari_f24.cpp): its scenario and its worker.
Scenario scenarioPassaggioF24();
int lavoraPassaggioF24(const Motore& m);
// The worker of a scenario, in the child process; never returns normally
// while there is work (the harness kills it).
int lavora(const QString& scenario, const Motore& m);
// Marks sections da..a to recalculate on the taxpayer RSSMRA80A01H501U.
int marca(const Motore& m, int da, int a);
// Opens a program session on the database (connection and lock manager) and waits.
int sessione(const Motore& m);
// A second workstation's program: starts on the database (the check of its
// file included), imports a general table once and ends normally.
int seconda(const Motore& m);
// Another program taking the locks a killed worker held; "PRESI ms" when it has them.
int prendi(const Motore& m, int secondi);
// The porting from Excel workbooks (scenari_porting.cpp): its scenario and its worker.
Scenario scenarioPorting();
int lavoraScenarioPorting(const Motore& m);
// The breakdown lists' scenario and its worker (scenari_distinte.cpp).
Scenario scenarioDistinte();
int lavoraScenarioDistinte(const Motore& m);
// The start-up import of returns in the filing layout (scenari_ripresa.cpp).
Scenario scenarioRipresa();
int lavoraScenarioRipresa(const Motore& m);
// The start-up import over the exchange folder, a malformed file among good ones (scenari_ripresa.cpp).
Scenario scenarioRipresaAvvio();
int lavoraScenarioRipresaAvvio(const Motore& m);
// The import of returns from XML table files (scenari_xml.cpp).
Scenario scenarioImportaXml();
int lavoraImportaXml(const Motore& m);
// The import of block text files (scenari_blocchi.cpp).
Scenario scenarioBlocchi();
int lavoraScenarioBlocchi(const Motore& m);
// The carry-over from last year's table and its worker (scenari_riporto.cpp).
Scenario scenarioRiporto();
int lavoraScenarioRiporto(const Motore& m);
// The tables made again in the present form at a start (scenari_forma.cpp).
Scenario scenarioForma();
int lavoraScenarioForma(const Motore& m);

} // namespace crash
