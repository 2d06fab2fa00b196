#pragma once
// The shape every section unit of the return shares. A section is described
// once (its number, layout version, dependency list, instructions document
// and callback); its opener and recalculation entry hand that description to
// the mask engine, and its callback forwards the events of its form to the
// handlers the unit has, one per event:
//
//   54 Inizializza      60-64 GestioneCampo(IdMask, Valore, Modo)
//   56 DopoInizializza  72 ControlloSalvataggio (2 cancels the save)
//   80 Menu(Comando)    90 SetupCampi   91 Ripresa   92 Calcolo
//
// Every other event, and every event without a handler, answers 0.

#include <QList>
#include <QString>
#include <QStringList>

#include "framework/events.h"

// Modes of the field handler.
enum TModoCampo : int { mcEntrata = 0, mcUscita = 1, mcTasto = 2, mcBottone = 3, mcClick = 4 };

struct TGestoriSezione {
    void (*Inizializza)() = nullptr;
    void (*DopoInizializza)() = nullptr;
    int (*GestioneCampo)(int IdMask, int Valore, int Modo) = nullptr;
    // The last field mode the section answers (a section that does not
    // handle clicks stops at mcBottone).
    int UltimoModoCampo = mcClick;
    int (*ControlloSalvataggio)() = nullptr;
    void (*Menu)(int Comando) = nullptr;
    void (*SetupCampi)() = nullptr;
    void (*Ripresa)() = nullptr;
    void (*Calcolo)() = nullptr;
};

// The callback's body: the event forwarded to its handler.
std::int32_t InoltraEventoSezione(const TGestoriSezione& Gestori, std::uint32_t Msg, std::int32_t wParam,
                                  std::int32_t lParam);

struct TSezione {
    int IdRes = 0;                   // section = table = mask number
    const char* Nome = "";           // "RF", "Frontespizio"...
    const char* Versione = "";       // the layout version shown as "Ver. ..."
    THandleEventCallBack Callback = nullptr;
    QList<int> Dipendenze;           // sections marked "Da rivedere" by a save
    int IdIstruzioni = 16;           // instructions document of the opener
    int IdIstruzioniRicalcolo = 16;  // ... and of the recalculation entry
    bool (*Apri)() = nullptr;        // the unit's named opener
};

// The opener's call: every element, the layout version, elements compacted.
bool ApriSezione(const TSezione& Sezione);
// The recalculation entry's call: no version, not shown, saved in recalculation mode.
bool RicalcolaSezione(const TSezione& Sezione);
// ... with a dependency list of its own.
bool RicalcolaSezione(const TSezione& Sezione, const QList<int>& Dipendenze);

// The recalculation entry of a section that RN feeds and the payments are
// read from (RX, the advance screen). Where the return has RN but not the
// section, its row is made as opening and saving it would make it: carried
// in, computed and saved, when that filled a field; the tree follows the new
// row. Otherwise the section is recalculated as RicalcolaSezione does it,
// or, with SoloSeManca, left as it is. False when a step failed.
bool RicalcolaSezioneDaRN(const TSezione& Sezione, const QList<int>& Dipendenze, bool SoloSeManca);

// The columns of section Letta that section Lettore reads, for the marks of
// a save: empty when Lettore reads the whole row.
QStringList ColonneLetteDaQuadro(int Lettore, int Letta);
