// The login dialog of the database server: the checks of its boxes, the
// server's own reason when the connection fails, the parameters taken only
// from a connection that worked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "database/dblogin.h"
#include "database/dbstartup.h"
#include "framework/services.h"
#include "framework/splash.h"
#include "masks/widgets/loginsqlform.h"
#include "platform/dialogs.h"

namespace {

using qrv::DialogService;

QString parametroPg(const QString& chiave)
{
    for (const QString& p : qEnvironmentVariable("QRV_TEST_PG").split(' ', Qt::SkipEmptyParts))
        if (p.startsWith(chiave + '='))
            return p.mid(chiave.size() + 1);
    return QString();
}

struct Login {
    Login()
    {
        InstallaServiziDatabase();
        InstallaLoginSQLForm();
    }
    ~Login() { qrv::services() = qrv::Services(); }
    // A dialog with the access parameters changed to user and password.
    std::unique_ptr<TLoginSQLForm> form(const QString& server, int porta, const QString& utente)
    {
        TDBParams p;
        p.Engine = dePostgreSQL;
        p.Server = "vecchio";
        p.Porta = 5432;
        p.Database = "Fiscali";
        auto f = std::make_unique<TLoginSQLForm>(p);
        f->EditServer->setEditText(server);
        f->EditPorta->setValue(porta);
        f->CheckBoxModificaLogin->setChecked(true);
        f->EditAutent->setCurrentIndex(1);
        f->EditUsername->setText(utente);
        f->EditPassword->setText("segreta");
        return f;
    }
};

TEST(LoginServer, EmptyBoxesAndAClosedPortKeepTheDialogOpen)
{
    Login l;
    auto f = l.form("", 5432, "qrv");
    DialogService::instance().expect("Server non selezionato");
    EXPECT_FALSE(f->Connetti(false));
    f = l.form("127.0.0.1", 1, "");
    DialogService::instance().expect("Nome utente non inserito");
    EXPECT_FALSE(f->Connetti(false));

    f = l.form("127.0.0.1", 1, "qrv");
    DialogService::instance().expect("Impossibile connettersi al server: 127.0.0.1:1");
    EXPECT_FALSE(f->Connetti(false));
    const QString testo = DialogService::instance().shown().back().text;
    EXPECT_TRUE(testo.contains("Ulteriori informazioni:")) << testo.toStdString();
    EXPECT_TRUE(testo.contains("Connection refused")) << testo.toStdString();
    EXPECT_EQ(f->DBParams.Server, "vecchio");
    EXPECT_NE(f->result(), QDialog::Accepted);
}

// With the access parameters not changed, the boxes show the system user's
// access and hold no user or password of the program's own.
TEST(LoginServer, TheDefaultAccessShowsNoBuiltInPassword)
{
    Login l;
    TDBParams p;
    p.Engine = dePostgreSQL;
    p.Server = "vecchio";
    TLoginSQLForm f(p);
    EXPECT_FALSE(f.CheckBoxModificaLogin->isChecked());
    EXPECT_EQ(f.EditAutent->currentText(), "Autenticazione di Windows");
    EXPECT_TRUE(f.EditUsername->text().isEmpty());
    EXPECT_TRUE(f.EditPassword->text().isEmpty());
    EXPECT_FALSE(f.EditPassword->isEnabled());
}

TEST(LoginServer, AWorkingServerIsTestedAndTaken)
{
    if (qEnvironmentVariable("QRV_TEST_PG").isEmpty()) {
        if (qgetenv("QRV_REQUIRE_PG") == "1")
            FAIL() << "QRV_REQUIRE_PG=1 but QRV_TEST_PG is not set";
        GTEST_SKIP() << "QRV_TEST_PG is not set";
    }
    Login l;
    const QString host = parametroPg("host");
    const int porta = parametroPg("port").toInt();
    // An unknown role: the server's own words.
    auto f = l.form(host, porta, "nessuno_qrv_login");
    DialogService::instance().expect("Impossibile connettersi al server: " + host + ':' + QString::number(porta));
    EXPECT_FALSE(f->Connetti(false));
    EXPECT_TRUE(DialogService::instance().shown().back().text.contains("\"nessuno_qrv_login\" does not exist"));

    f = l.form(host, porta, parametroPg("user"));
    DialogService::instance().expect("Test di connessione al server: " + host + " avvenuta con successo");
    EXPECT_TRUE(f->Connetti(true));
    EXPECT_EQ(f->DBParams.Server, "vecchio");  // a test takes nothing
    EXPECT_TRUE(f->Connetti(false));
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(f->DBParams.Server, host);
    EXPECT_EQ(f->DBParams.Porta, porta);
    EXPECT_EQ(f->DBParams.Username, parametroPg("user"));
    EXPECT_TRUE(f->DBParams.LoginModificato);
    EXPECT_EQ(f->DBParams.Database, "Fiscali");
}

// Offered during the start, the dialog comes up over the splash, which stays
// on top of the other windows: it stays on top too, belongs to the splash,
// is the active window and has "Connetti" focused. Cancelling it leaves the
// parameters as they were.
TEST(LoginServer, TheDialogComesUpAboveTheSplash)
{
    Login l;
    CreateSplashForm();
    ASSERT_TRUE(IsSplashForm());
    TDBParams p;
    p.Engine = dePostgreSQL;
    p.Server = "vecchio";
    bool visto = false;
    QTimer::singleShot(0, [&visto] {
        auto* f = dynamic_cast<TLoginSQLForm*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        visto = true;
        EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(f->window()->parentWidget(), SplashForm);
        EXPECT_EQ(QApplication::activeWindow(), f);
        EXPECT_EQ(QApplication::focusWidget(), f->ButtonConnetti);
        f->ButtonAnnulla->click();
    });
    EXPECT_FALSE(LoginSQLServer(p));
    EXPECT_TRUE(visto);
    EXPECT_EQ(p.Server, "vecchio");
    CloseSplash();
}

} // namespace
