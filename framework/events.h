#pragma once
// The product event hook protocol: the one callback shape through which the
// framework asks the product (and a section form asks its section) to act, the
// table of event codes and the recording trampoline.

#include <QString>
#include <cstdint>

// A record with no fields, passed by reference and cleared before every call;
// it keeps the callback's signature stable.
struct THandleEventParams {};

// -1 means refuse or abort; 0 nothing to report.
using THandleEventCallBack = std::int32_t (*)(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam,
                                              THandleEventParams& Params);

// The event codes, in the order of the name table. Each name is also a
// constant of the same value.
#define QRV_EVENTI(X)                                                                                          \
    X(MSG_INIT_APP, 1) X(MSG_RUN_APP, 2) X(MSG_DONE_APP, 3) X(MSG_INIT_APP_BEFORE_BDE_START, 4)                \
    X(MSG_INIT_VIEW_LISTA_NOME_CAMPI, 5) X(MSG_INIT_PRG, 10) X(MSG_RUN_PRG, 11) X(MSG_DONE_PRG, 12)            \
    X(MSG_BEFORE_RUN_PRG, 13) X(MSG_ON_TIMER, 14) X(MSG_INIT_PRG_DATABASE, 20) X(MSG_INIT_SQ_FORM, 50)         \
    X(MSG_FREE_SQ_FORM, 51) X(MSG_OPEN_SQ_FORM, 52) X(MSG_CLOSE_SQ_FORM, 53) X(MSG_INIT_MASK_FORM, 54)         \
    X(MSG_FREE_MASK_FORM, 55) X(MSG_AFTER_INIT_MASK_FORM, 56) X(MSG_ON_ENTER, 60) X(MSG_ON_EXIT, 61)          \
    X(MSG_ON_KEY_DOWN, 62) X(MSG_ON_CLICK_EDIT_BUTTON, 63) X(MSG_ON_CLICK, 64) X(MSG_ON_EXIT_EDIT_EXTERNAL, 65) \
    X(MSG_ON_ENTER_EDIT_EXTERNAL, 66) X(MSG_ON_KEY_PRESS, 67) X(MSG_ON_CLOSEUP, 69) X(MSG_ON_NEW_DICH, 70)     \
    X(MSG_ON_SAVE_DB_INIT_TRANSACTION, 71) X(MSG_ON_SAVE_DB, 72) X(MSG_ON_DELETE_DB, 73)                       \
    X(MSG_ON_SAVE_DB_RICALCOLO, 75) X(MSG_ON_AFTER_SAVE_DB, 76) X(MSG_ON_AFTER_SAVE_DB_RICALCOLO, 77)          \
    X(MSG_ON_AFTER_DELETE_DB, 78) X(MSG_ON_QUADRO_VUOTO, 79) X(MSG_ON_MENU, 80) X(MSG_SETUP_CAMPI, 90)         \
    X(MSG_DORIPRESA, 91) X(MSG_CALCOLO, 92) X(MSG_REFRESH_SQ, 93) X(MSG_OPEN_MASKFORM, 94)                     \
    X(MSG_MODIFICA_AU, 95) X(MSG_BEFORE_CONVALIDA_DICHIARANTE, 96) X(MSG_AFTER_CONVALIDA_DICHIARANTE, 97)      \
    X(MSG_IF_ESEGUI_RICALCOLO, 98) X(MSG_AFTER_FREE_MASKFORM, 99) X(MSG_BEFORE_CONVALIDA_GRUPPO, 100)          \
    X(MSG_AFTER_CONVALIDA_GRUPPO, 101) X(MSG_DICHIARAZIONE_VERIFICATA, 130) X(MSG_BEFORE_CREATE_FILE_DBF, 150) \
    X(MSG_AFTER_CREATE_FILE_DBF, 151) X(MSG_BEFORE_RESTRUCTURE_FILE_DBF, 152)                                  \
    X(MSG_AFTER_RESTRUCTURE_FILE_DBF, 153) X(MSG_BEFORE_CHECK_FILE_DBF, 154) X(MSG_AFTER_CHECK_FILE_DBF, 155)  \
    X(MSG_BEFORE_DUPLICA_ELEMENTO, 156) X(MSG_AFTER_DUPLICA_ELEMENTO, 157) X(MSG_STATO_QUADRI, 158)            \
    X(MSG_COMANDO_NASCOSTO, 160) X(MSG_DISTURBA, 170) X(MSG_INIZIO_IMPORTA_DA_TELEMATICO, 179)                 \
    X(MSG_IMPORTA_DA_TELEMATICO, 180) X(MSG_FINE_IMPORTA_DA_TELEMATICO, 181)

#define QRV_EVENTO_COSTANTE(nome, codice) nome = codice,
enum : std::uint32_t {
    QRV_EVENTI(QRV_EVENTO_COSTANTE)
    // Raised, but without an entry in the name table.
    MSG_BEFORE_LETTURA_INF = 6,
    MSG_GENERA_TELEMATICO_TUTTI = 200,
};
#undef QRV_EVENTO_COSTANTE

// The application event in progress (printed in exception reports).
struct TUltimoEvento {
    std::uint32_t Msg = 0;
    std::int32_t WParam = 0;
    std::int32_t LParam = 0;
    bool InCorso = false;  // True while the hook runs
};
extern TUltimoEvento UltimoEvento;

// The product's hook as handed to StartApplication, and the procedure through
// which the framework raises application events (TraceHandleEvent).
extern THandleEventCallBack HandleEventProdotto;
extern THandleEventCallBack GlobalHandleEvent;

// The recording trampoline: records the event, calls the product's hook,
// clears the busy flag whatever happens. With QRV_EVENT_TRACE=FILE every
// event and its result is appended to FILE.
std::int32_t TraceHandleEvent(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

// The framework's command handler (also the main window's HandleEvent): runs
// the framework's own commands of event 80, then forwards every event to
// GlobalHandleEvent. An exception is reported under "AppHandleEvent" and the
// result is then 0.
std::int32_t AppHandleEvent(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

// Raises an event through AppHandleEvent with a cleared parameter block.
std::int32_t SendEvent(std::uint32_t Msg, std::int32_t wParam = 0, std::int32_t lParam = 0);

// Raises an event straight through GlobalHandleEvent (0 when there is none).
std::int32_t RaiseEvent(std::uint32_t Msg, std::int32_t wParam = 0, std::int32_t lParam = 0);

// The name of an event code; an unknown code gives its decimal text.
QString GetNomeMessaggio(std::uint32_t Codice);
