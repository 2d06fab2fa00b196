#pragma once
// The login to the database server, offered by the start-up when the stored
// parameters do not reach the server: the checks of what was chosen in its
// window, and the connection tried before the parameters are taken. The
// window is the widgets' (TLoginSQLForm), reached through the framework's
// EseguiLoginSQLForm slot.

#include <QString>

#include "framework/dbparams.h"

// What the login window's boxes hold.
struct TSceltaLoginSQL {
    QString Server;
    int Porta = 0;
    bool ModificaLogin = false;  // the access parameters are the user's, not the program's
    int Autenticazione = -1;     // 0 the system's, 1 user and password; -1 none chosen
    QString Username;
    QString Password;
    bool SalvaPassword = false;
};

// The box a refused choice sends the user back to.
enum TCampoLoginSQL { clNessuno, clServer, clUsername, clPassword };

// "Connetti" (SoloTest false) or "Test connessione" (true) on the window's
// choices: checks them, tries the connection; on "Connetti" with success
// Params takes them. True when the connection worked; on a refused choice
// Campo says the box to go back to.
bool ConnettiLoginSQL(TDBParams& Params, const TSceltaLoginSQL& Scelta, bool SoloTest, TCampoLoginSQL* Campo = nullptr);

// Offers the login window; true, with Params updated, when the user
// confirmed parameters that reach the server. Without a window (the slot is
// empty) nobody can choose, and the login fails.
bool LoginSQLServer(TDBParams& Params);
