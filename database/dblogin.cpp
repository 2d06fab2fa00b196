/*
 * Checks what the user chose in the login window, tries a connection with it and hands the
 * parameters over only if it works. The window calls the checking function for both its buttons,
 * while the start-up calls the other one, which opens the window through a service slot. The
 * connection test and the reason for its failure also come from service slots, so this code links
 * to neither the window nor the engine. Exceptions are reported here and turned into false.
 */
#include "database/dblogin.h"

#include <QStringList>

#include "framework/messages.h"
#include "framework/services.h"

bool ConnettiLoginSQL(TDBParams& Params, const TSceltaLoginSQL& Scelta, bool SoloTest, TCampoLoginSQL* Campo)
{
    // Shows the reason, notes the box to return to and gives false, so each check can refuse in a
    // single return. Campo may be null.
    const auto rifiuta = [Campo](const QString& testo, TCampoLoginSQL campo) {
        ViewMessaggioTesto(testo);
        if (Campo)
            *Campo = campo;
        return false;
    };
    // Cleared first, so that a failed connection, which is no single box's fault, does not leave
    // an old value behind.
    if (Campo)
        *Campo = clNessuno;
    try {
        const QString server = Scelta.Server.trimmed();
        if (server.isEmpty())
            return rifiuta(QStringLiteral("Server non selezionato"), clServer);
        const bool modifica = Scelta.ModificaLogin;
        // Unless the access parameters were changed, the system user's access.
        const bool conUtente = modifica && Scelta.Autenticazione == 1;
        if (modifica) {
            if (Scelta.Autenticazione < 0)
                return rifiuta(QStringLiteral("Autenticazione non selezionata"), clNessuno);
            if (conUtente && Scelta.Username.isEmpty())
                return rifiuta(QStringLiteral("Nome utente non inserito"), clUsername);
            if (conUtente && Scelta.Password.isEmpty())
                return rifiuta(QStringLiteral("Password non inserita"), clPassword);
        }
        // The attempt works on a copy: a failed connection or a mere test leaves the caller's
        // Params untouched.
        TDBParams prova = Params;
        prova.Engine = dePostgreSQL;
        prova.Server = server;
        prova.Porta = Scelta.Porta;
        prova.Authentication = conUtente ? QStringLiteral("auServer") : QStringLiteral("auWindows");
        prova.Username = conUtente ? Scelta.Username : QString();
        prova.Password = conUtente ? Scelta.Password : QString();
        const auto& s = qrv::services();
        // An empty slot counts as a failed connection; calling an empty std::function would throw
        // instead.
        const bool ok = s.VerificaConnessioneSQLServer && s.VerificaConnessioneSQLServer(prova);
        if (!ok) {
            QStringList righe{QStringLiteral("Impossibile connettersi al server: ") + server + ':' + QString::number(prova.Porta),
                              QString(), QStringLiteral("Ulteriori informazioni:"), QString()};
            const QString motivo = s.MotivoConnessioneFallita ? s.MotivoConnessioneFallita() : QString();
            righe << (motivo.isEmpty() ? QStringLiteral("Il server non è stato trovato o non è accessibile.") : motivo);
            ViewMessaggio(righe, QString(), mtError);
            return false;
        }
        if (SoloTest) {
            ViewMessaggioTesto(QStringLiteral("Test di connessione al server: ") + server + QStringLiteral(" avvenuta con successo"));
            return true;
        }
        // Reached only by "Connetti" after a successful attempt. The values come from the copy, so
        // without changed access the user name and password are stored empty.
        Params.Server = prova.Server;
        Params.Porta = prova.Porta;
        Params.LoginModificato = modifica;
        Params.Authentication = prova.Authentication;
        Params.Username = prova.Username;
        Params.Password = prova.Password;
        Params.SalvaPassword = Scelta.SalvaPassword;
        return true;
    } catch (...) {
        GestisciEccezione(QStringLiteral("Connetti"));
        return false;
    }
}

// False also when the window was cancelled or its slot is empty.
bool LoginSQLServer(TDBParams& Params)
{
    try {
        const auto& finestra = qrv::services().EseguiLoginSQLForm;
        return finestra && finestra(Params);
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("LoginSQLServer"), {QStringLiteral("Server: ") + Params.Server});
        return false;
    }
}
