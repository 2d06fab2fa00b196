// The server login's checks and connection, without its window: a refused
// choice says why and which box to go back to, and leaves the parameters as
// they were; the window is reached only through its slot, and only for a
// server.
#include <gtest/gtest.h>
#include <vector>

#include "database/dblogin.h"
#include "database/dbstartup.h"
#include "framework/services.h"
#include "platform/dialogs.h"

namespace {

using qrv::DialogService;

struct LoginDati {
    LoginDati() { InstallaServiziDatabase(); }
    ~LoginDati() { qrv::services() = qrv::Services(); }
};

TDBParams parametriVecchi()
{
    TDBParams p;
    p.Engine = dePostgreSQL;
    p.Server = "vecchio";
    p.Porta = 5432;
    p.Username = "utente";
    return p;
}

TEST(LoginServerDati, ARefusedChoiceNamesItsBoxAndTakesNothing)
{
    LoginDati l;
    struct Caso {
        const char* server;
        int porta;
        bool modifica;
        int autenticazione;
        const char* utente;
        const char* password;
        const char* messaggio;
        TCampoLoginSQL campo;
    } casi[] = {
        {"  ", 5432, false, 0, "", "", "Server non selezionato", clServer},
        {"127.0.0.1", 1, true, -1, "qrv", "x", "Autenticazione non selezionata", clNessuno},
        {"127.0.0.1", 1, true, 1, "", "x", "Nome utente non inserito", clUsername},
        {"127.0.0.1", 1, true, 1, "qrv", "", "Password non inserita", clPassword},
        // the system's authentication asks for neither
        {"127.0.0.1", 1, true, 0, "", "", "Impossibile connettersi al server: 127.0.0.1:1", clNessuno},
        // the program's own access parameters are not the user's to fill
        {"127.0.0.1", 1, false, -1, "", "", "Impossibile connettersi al server: 127.0.0.1:1", clNessuno},
    };
    for (const Caso& c : casi) {
        TSceltaLoginSQL s;
        s.Server = c.server;
        s.Porta = c.porta;
        s.ModificaLogin = c.modifica;
        s.Autenticazione = c.autenticazione;
        s.Username = c.utente;
        s.Password = c.password;
        for (const bool soloTest : {false, true}) {
            TDBParams p = parametriVecchi();
            TCampoLoginSQL campo = clServer;
            DialogService::instance().expect(c.messaggio);
            EXPECT_FALSE(ConnettiLoginSQL(p, s, soloTest, &campo)) << c.messaggio;
            EXPECT_EQ(campo, c.campo) << c.messaggio;
            EXPECT_EQ(p.Server, "vecchio");
            EXPECT_EQ(p.Porta, 5432);
            EXPECT_EQ(p.Username, "utente");
        }
    }
    EXPECT_EQ(DialogService::instance().pendingExpectations(), 0);
}

// Unless the user changed the access parameters, the server is reached as
// the operating-system user: no built-in user or password is tried, and
// whatever the boxes held is not taken.
TEST(LoginServerDati, TheDefaultAccessHasNoBuiltInPassword)
{
    LoginDati l;
    std::vector<TDBParams> provate;
    qrv::services().VerificaConnessioneSQLServer = [&provate](const TDBParams& x) {
        provate.push_back(x);
        return true;
    };
    TSceltaLoginSQL s;
    s.Server = "db.studio.lan";
    s.Porta = 5433;
    s.ModificaLogin = false;
    s.Autenticazione = 1;
    s.Username = "sa";
    s.Password = "qualsiasi";
    TDBParams p = parametriVecchi();
    ASSERT_TRUE(ConnettiLoginSQL(p, s, false));
    ASSERT_EQ(provate.size(), 1u);
    for (const TDBParams& x : {provate[0], p}) {
        EXPECT_EQ(x.Authentication, "auWindows");
        EXPECT_TRUE(x.Username.isEmpty());
        EXPECT_TRUE(x.Password.isEmpty());
    }
    EXPECT_FALSE(p.LoginModificato);
    EXPECT_EQ(p.Server, "db.studio.lan");
}

// The start's login slot offers the window for a server only; without a
// window nobody can choose and the login fails, the parameters untouched.
TEST(LoginServerDati, TheWindowIsReachedThroughItsSlotForAServerOnly)
{
    LoginDati l;
    auto& s = qrv::services();
    ASSERT_TRUE(s.LoginSQLServer);
    TDBParams p = parametriVecchi();
    EXPECT_FALSE(s.LoginSQLServer(p));
    EXPECT_EQ(p.Server, "vecchio");

    int offerte = 0;
    s.EseguiLoginSQLForm = [&offerte](TDBParams& x) {
        ++offerte;
        x.Server = "nuovo";
        return true;
    };
    EXPECT_TRUE(s.LoginSQLServer(p));
    EXPECT_EQ(p.Server, "nuovo");
    EXPECT_EQ(offerte, 1);

    TDBParams incorporato;
    incorporato.Engine = deSQLite;
    EXPECT_FALSE(s.LoginSQLServer(incorporato));
    EXPECT_EQ(offerte, 1);
}

} // namespace
