#pragma once
// Names shared by the section form, its field objects, the mask builder and
// the field API: kinds of section, edit modes, the thirteen form commands, the
// window messages the form exchanges, the page geometry constants and the page
// information.

#include <QString>

// A section with one row per taxpayer, with numbered elements, or a table
// outside the return's sections (one row per typed code).
enum TTipoQuadro { tqSingolo, tqElementi, tqFuoriSQ };

// The shown row does not exist yet, or exists.
enum TEditMode { emInserimento, emModifica };

// The section form's commands, by number (also the order of their buttons'
// table below).
enum TComandoMaskForm : int {
    cmNuovo = 0,
    cmElenco,
    cmPrecedente,
    cmSuccessivo,
    cmSalva,
    cmSalvaEdEsci,
    cmCancella,
    cmDuplica,
    cmIstruzioni,
    cmStampa,
    cmCalcolatrice,
    cmElencoVariazioni,
    cmCreaCodFisc,
    // The property tracing's bar of the land and buildings screens.
    cmNuovaRichiestaRintraccio,
    cmAggiornaDaRintraccio,
    cmAggiungiDaRintraccio,
};
inline constexpr int NumeroComandiMaskForm = 16;

struct TDescrizioneComando {
    const char* bottone;
    const char* caption;
    const char* hint;
};
// Button name, caption and hint of each command, by number.
const TDescrizioneComando& DescrizioneComando(int comando);

// Window messages (WM_USER plus an offset) of the section forms.
enum : int {
    WM_MASKFORM_LIBERATA = 1125,          // a section form was freed (to the main window, posted)
    WM_MASKFORM_DORIPRESA = 1126,         // carry data in again (to the other open forms)
    WM_MASKFORM_SKIN = 1134,              // apply the current skin to a form
    WM_MASKOBJ_HINT = 1135,               // a control asks its field for its hint
    WM_MASKFORM_AGGIORNA_SEZIONI = 1175,  // lay the page area out again (posted)
    WM_MASKFORM_COMANDO = 1176,           // run the form command in wParam
};

// Page geometry shared by the builder and the field API: the top of the first
// text line of a page and the extra space between two lines.
inline constexpr int TopPrimaRiga = 6;
inline constexpr int InterlineaRighe = 10;

// The frontispiece: its row of a taxpayer keeps the compilation states.
inline constexpr int IdResFrontespizio = 3;

// The mask id by which the field API reaches the form's selection edit (the
// element number or the code of the shown row).
inline constexpr int IdMaskSelezione = 15;

// Status-bar panels of the section form.
enum : int {
    PannelloEditMode = 0,
    PannelloModificato = 1,
    PannelloStatoCampo = 2,
    PannelloNascosto = 3,
    PannelloUltimaModifica = 4,
    PannelloVersione = 5,
    NumeroPannelli = 6,
};

// The instructions and model files of one page, as the layout names them.
struct TInfoSezione {
    QString NomeFilePDF;
    int PaginaPDF = 1;
    QString NomeFilePDFModello;
    int PaginaPDFModello = 1;
};

// Resources of the central registry: they read and write the row of the code
// before "_" of an extended taxpayer code.
bool IsResAnagraficaUnica(int IdRes);
// The registry's surname and first-name columns, always copied from the
// registry into their fields (the others only into empty fields).
bool IsColonnaNomeAnagrafica(const QString& colonna);
