// The update of the control programs as the user runs it, on both engines:
// the common menu's command opens the window under the named lock, the list
// marks the program out of date and "Aggiorna" installs it; the start-up
// check asks first; and two workstations updating at once: one waits for
// the named lock, and the archives end whole.
#include <gtest/gtest.h>

#include "database/dataapi.h"
#include "database/locks.h"
#include "database/resinfo.h"
#include "database/systables_trace.h"
#include "database/tablecreate.h"
#include "filing/aggiornamentocontrolli.h"
#include "filing/programmacontrollo.h"
#include "framework/globals.h"
#include "framework/internet.h"
#include "framework/messages.h"
#include "framework/services.h"
#include "framework/zip.h"
#include "mainwindow/menucomune.h"
#include "masks/widgets/lockforms.h"
#include "platform/dialogs.h"
#include "product/telematico/aggctrltelemform.h"
#include "tests/support/chiaveprova.h"
#include "tests/support/db/fixturedb.h"
#include "tests/support/db/fontememoria.h"
#include "tests/support/db/helperprocess.h"
#include "tests/support/serverprova.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <iostream>
#include <string>

using qrvtest::ServerProva;

namespace {

const QString kHelperControlli = QStringLiteral("DISABLED_AggCtrlTelemHelper.Run");

QByteArray archivioProva(const QByteArray& contenuto)
{
    QTemporaryDir d;
    const QString n = d.filePath("a.jar");
    qrv::zipWrite(n, {{"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\n"}, {"it/Controllo.class", contenuto}});
    QFile f(n);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QByteArray contenutoFile(const QString& n)
{
    QFile f(n);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<assente>");
}

// The update server of the tests: the management file, the two lists and
// version 10 of RSC25's program, with its size and hash in the index and the
// maker's signature (the tests' key) beside it.
void pubblicaControlli(ServerProva& server, const QByteArray& archivio)
{
    server.Imposta("/uptxt/GestioneControlliTelematici.txt",
                   ("[Globale]\r\nLinkControlli=" + server.Indirizzo("/ade/controlli.json") +
                    "\r\nLinkIndice=" + server.Indirizzo("/ade/indice.json") + "\r\n")
                       .toUtf8(),
                   "text/plain");
    server.Imposta("/ade/controlli.json",
                   QString(R"({"CodiceFornitura":"RSC25","Descrizione":"Redditi SC","Link":"%1",)"
                           R"("MainControllo":"it.Controllo","MainDiagnostico":"it.Mostra"})")
                       .arg(server.Indirizzo("/ade/rsc25_v10.jar"))
                       .toUtf8(),
                   "text/plain");
    server.Imposta("/ade/indice.json",
                   QString(R"({"CodiceFornitura":"RSC25","DataPubblicazione":"02/03/2025","OraPubblicazione":"101500",)"
                           R"("Link":"%1","Versione":"10","DataVersione":"02/03/2025","Dimensione":%2,"Sha256":"%3"})")
                       .arg(server.Indirizzo("/ade/rsc25_v10.jar"))
                       .arg(archivio.size())
                       .arg(QString::fromLatin1(QCryptographicHash::hash(archivio, QCryptographicHash::Sha256).toHex()))
                       .toUtf8(),
                   "text/plain");
    server.Imposta("/ade/rsc25_v10.jar", archivio);
    server.Imposta("/ade/rsc25_v10.jar.sig", qrvtest::ChiaveFirmaProva::Firma(archivio), "text/plain");
}

class AggCtrlTelemForm : public qrvtest::FixtureDatabase {
protected:
    qrvtest::ChiaveFirmaProva chiave;
    QTemporaryDir dir;
    ServerProva server;
    QString cartella;
    const QByteArray v9 = archivioProva("versione 9");
    const QByteArray v10 = archivioProva("versione 10");

    void SetUp() override
    {
        if (!apriDatabase() || !caricaSpediti())
            return;
        ASSERT_TRUE(CreaTabellaDiPartenza(ID_RES_CONTROLLI, false, {}, 0));
        DoneLocks();
        ASSERT_TRUE(InitLocks(tdb->name()));
        InstallaLockForm();
        ASSERT_TRUE(server.Avvia());
        cartella = dir.filePath("ControlliTelematici/");
        QDir().mkpath(cartella);
        PrgConf.Dirs.ControlliTelematici = cartella;
        PrgConf.AppInfo.SiglaTel = "RSC25";
        PrgConf.UpgradeInfo.Disabled = false;
        PrgConf.UpgradeInfo.UrlFileIni = server.Indirizzo("/uptxt/set-qrv-25-kt.txt");
        ASSERT_TRUE(InsertValoreCampo(NomeTabellaControlli(),
                                      {"key1", "descrizione", "nomejar", "classecontrollo", "classevisualizza",
                                       "datapubblica", "versione", "dataversione"},
                                      {"RSC25", "Redditi SC", "rsc25_v9.jar", "it.Controllo", "it.Mostra",
                                       "20250301090000", "9", "20250301"}));
        QFile f(cartella + "rsc25_v9.jar");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(v9);
        f.close();
        pubblicaControlli(server, v10);
    }
    void TearDown() override
    {
        PrgConf.UpgradeInfo.UrlFileIni.clear();
        PrgConf.AppInfo.SiglaTel.clear();
        DoneLocks();
        FixtureDatabase::TearDown();
    }

    QString colonna(const char* c)
    {
        return SQLGetValoreCampo(NomeTabellaControlli(), "key1", "RSC25", c, QString()).toString().trimmed();
    }

    // This process's hold on the named lock (it counts its own takes).
    static int presaLock() { return GetLocks()->Conteggio(ltTabella, NomeLock(LOCK_AGG_CTRL_TELEM, ltTabella)); }
};

} // namespace

// From the common menu: the window opens under the named lock, marks the
// program, shows both panels and installs version 10 with "Aggiorna".
TEST_P(AggCtrlTelemForm, TheMenuCommandInstallsTheNewerProgramUnderTheNamedLock)
{
    InstallaAggiornamentoControlli();
    QStringList prima, dopo;
    bool lockTenuto = false;
    QString locale, disponibile;
    QStringList pannelli;
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<TAggCtrlTelemForm*>(QApplication::activeModalWidget());
        if (!f)
            return;
        lockTenuto = presaLock() == 1;
        for (const QGroupBox* g : f->findChildren<QGroupBox*>())
            pannelli << g->title();
        f->LoadInfo();
        for (int c = 0; c < 4 && f->Lista()->topLevelItemCount() > 0; ++c)
            prima << f->Lista()->topLevelItem(0)->text(c);
        locale = f->Dettaglio(0, "Versione:")->text() + "|" + f->Dettaglio(0, "Data pubb.:")->text();
        disponibile = f->Dettaglio(1, "Versione:")->text() + "|" + f->Dettaglio(1, "Data pubb.:")->text() + "|" +
                      f->Dettaglio(1, "Nome file Jar:")->text();
        qrv::DialogService::instance().expect("Aggiornamento controlli telematici completato");
        f->AggiornaControlliTelematici();
        for (int c = 0; c < 4 && f->Lista()->topLevelItemCount() > 0; ++c)
            dopo << f->Lista()->topLevelItem(0)->text(c);
        f->accept();
    });
    EseguiComandoMenuComune(9740);
    EXPECT_TRUE(lockTenuto);
    EXPECT_EQ(pannelli, (QStringList{"Aggiornamenti", "Altro", "Elenco controlli telematici", "Dettaglio controllo telematico", "Locale", "Disponibile"}));
    EXPECT_EQ(prima, (QStringList{"RSC25", "Redditi SC", "Si", ""}));
    EXPECT_EQ(locale, "9|01/03/2025 09:00:00");
    EXPECT_EQ(disponibile, "10|02/03/2025 10:15:00|rsc25_v10.jar");
    EXPECT_EQ(dopo, (QStringList{"RSC25", "Redditi SC", "", "Download completato rsc25_v10.jar"}));
    EXPECT_EQ(contenutoFile(cartella + "rsc25_v10.jar"), v10);
    EXPECT_FALSE(QFile::exists(cartella + "rsc25_v9.jar"));
    EXPECT_EQ(colonna("versione"), "10");
    EXPECT_EQ(colonna("datapubblica"), "20250302101500");
    EXPECT_EQ(presaLock(), 0);
    EXPECT_EQ(qrv::DialogService::instance().pendingExpectations(), 0);
}

// An archive the maker did not sign is told as refused by its check, not as
// one to try again later; the installed program stays.
TEST_P(AggCtrlTelemForm, AnArchiveThatFailsItsCheckIsToldSo)
{
    server.Imposta("/ade/rsc25_v10.jar.sig", qrvtest::ChiaveFirmaProva::FirmaEstranea(v10), "text/plain");
    InstallaAggiornamentoControlli();
    QStringList dopo;
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<TAggCtrlTelemForm*>(QApplication::activeModalWidget());
        if (!f)
            return;
        f->LoadInfo();
        qrv::DialogService::instance().expectButton("non ha superato la verifica della firma", mrNo);
        f->AggiornaControlliTelematici();
        for (int c = 0; c < 4 && f->Lista()->topLevelItemCount() > 0; ++c)
            dopo << f->Lista()->topLevelItem(0)->text(c);
        f->accept();
    });
    EseguiComandoMenuComune(9740);
    EXPECT_EQ(dopo, (QStringList{"RSC25", "Redditi SC", "Si",
                                 "Download rifiutato: il file non ha superato la verifica rsc25_v10.jar"}));
    EXPECT_EQ(contenutoFile(cartella + "rsc25_v9.jar"), v9);
    EXPECT_FALSE(QFile::exists(cartella + "rsc25_v10.jar"));
    EXPECT_EQ(colonna("versione"), "9");
    EXPECT_EQ(qrv::DialogService::instance().pendingExpectations(), 0);
}

// At start the check asks; "No" leaves everything as it was, and a server
// that does not answer is passed over in silence.
TEST_P(AggCtrlTelemForm, TheStartUpCheckAsksAndIsSilentWhenTheServerFails)
{
    qrv::DialogService::instance().expectButton("Attenzione: controlli telematici da aggiornare.", mrNo);
    CheckAggiornamentoControlliTelematici();
    EXPECT_EQ(qrv::DialogService::instance().pendingExpectations(), 0);
    EXPECT_EQ(colonna("versione"), "9");

    const TLimitiRete limiti = LimitiRete();
    // The silent server is given up by the time limit of the whole answer
    // rather than by the start's 5 seconds of waiting.
    TLimitiRete brevi{2000, 300};
    brevi.TotaleRispostaMs = 1500;
    ImpostaLimitiRete(brevi);
    for (const auto modo : {ServerProva::Modo::Silenzio, ServerProva::Modo::PaginaHtml, ServerProva::Modo::NonTrovato}) {
        server.modo = modo;
        CheckAggiornamentoControlliTelematici();  // no dialog: an unexpected one fails the test
    }
    ImpostaLimitiRete(limiti);
    EXPECT_EQ(colonna("versione"), "9");
    EXPECT_EQ(contenutoFile(cartella + "rsc25_v9.jar"), v9);
}

// Two workstations update at once: the second waits for the named lock,
// shown who holds it, and finds the program installed whole when it gets it.
TEST_P(AggCtrlTelemForm, SecondWorkstationWaitsForTheNamedLock)
{
    TLockIdentita id;
    id.NomeUtente = "mario";
    id.Computer = "pc1";
    id.Sigla = "RSC";
    id.Applicazione = "Redditi SC";
    SetIdentitaLocks(id);
    DoneLocks();
    ASSERT_TRUE(InitLocks(tdb->name()));
    const QString archivio = dir.filePath("v10.jar");
    {
        QFile f(archivio);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(v10);
    }
    qrvtest::HelperProcess altro(kHelperControlli, *tdb, GetParam(), "aggiorna",
                                 {"QRV_HELPER_USER=anna", "QRV_HELPER_COMPUTER=pc9", "QRV_HELPER_CARTELLA=" + cartella,
                                  "QRV_HELPER_ARCHIVIO=" + archivio},
                                 qrvtest::HelperProcess::Ending::SayExit);
    ASSERT_TRUE(altro.waitFor("DENTRO")) << altro.output().toStdString();

    QStringList righeAttesa;
    int ticks = 0;
    bool finito = false;
    TLockForm::TickHook() = [&](TLockForm* w) {
        if (++ticks == 1) {
            righeAttesa = w->Righe();
            altro.send("continua");
            finito = altro.waitFor("FINITO", 60000);
        }
    };
    int daAggiornare = -2;
    const bool eseguito = EseguiConLockControlli([&] {
        TAggiornamentoControlli a;
        a.Cartella = cartella;
        a.UrlGestione = UrlFileGestioneControlli();
        QStringList motivo;
        EXPECT_TRUE(a.Carica(true, motivo)) << motivo.join('|').toStdString();
        daAggiornare = a.PrimoDaAggiornare();
    });
    TLockForm::TickHook() = nullptr;
    EXPECT_TRUE(eseguito);
    EXPECT_TRUE(finito) << altro.output().toStdString();
    EXPECT_GE(ticks, 1);
    EXPECT_TRUE(righeAttesa.contains("Dettaglio=Aggiornamento tabella controlli telematici")) << righeAttesa.join('|').toStdString();
    EXPECT_TRUE(righeAttesa.contains("Nome utente=anna")) << righeAttesa.join('|').toStdString();
    // the other workstation installed it: nothing left to do, the archive whole
    EXPECT_EQ(daAggiornare, -1);
    EXPECT_EQ(contenutoFile(cartella + "rsc25_v10.jar"), v10);
    EXPECT_EQ(QDir(cartella).entryList({"*.jar"}, QDir::Files), QStringList{"rsc25_v10.jar"});
    EXPECT_EQ(colonna("versione"), "10");
    EXPECT_EQ(presaLock(), 0);
}

QRV_DB_SUITE(AggCtrlTelemForm);

// The other workstation: it takes the named lock, waits for "continua",
// then loads the lists from a server of its own and installs.
TEST(DISABLED_AggCtrlTelemHelper, Run)
{
    const QString action = qrvtest::helperEnv("QRV_HELPER_ACTION");
    if (action.isEmpty())
        GTEST_SKIP() << "run by the multi-process tests only";
    TUniDB db;
    QString why;
    ASSERT_TRUE(qrvtest::helperOpen(db, &why)) << why.toStdString();
    qrvtest::FonteMemoria fonte;
    ASSERT_TRUE(fonte.AggiungiSpediti());
    ImpostaFonteDefinizioni(&fonte);
    InstallaServiziRisorse();
    ASSERT_TRUE(CreaResInfoList(QStringLiteral("QRV-2025.INF")));
    ASSERT_TRUE(qrvtest::helperLocks(db, "RSC", "Redditi SC"));
    qrv::DialogService::instance().setMode(qrv::DialogMode::NonInteractive);
    const qrvtest::ChiaveFirmaProva chiave;
    QFile f(qrvtest::helperEnv("QRV_HELPER_ARCHIVIO"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ServerProva server;
    ASSERT_TRUE(server.Avvia());
    pubblicaControlli(server, f.readAll());
    bool fatto = false;
    EseguiConLockControlli([&] {
        qrvtest::helperSay("DENTRO");
        std::string line;
        while (std::getline(std::cin, line) && line != "continua") {
        }
        TAggiornamentoControlli a;
        a.Cartella = qrvtest::helperEnv("QRV_HELPER_CARTELLA");
        a.UrlGestione = server.Indirizzo("/uptxt/GestioneControlliTelematici.txt");
        QStringList motivo;
        QString perche;
        fatto = a.Carica(false, motivo) && a.PrimoDaAggiornare() == 0 && a.Installa(0, {}, perche);
        if (!fatto)
            std::cerr << motivo.join('|').toStdString() << perche.toStdString() << std::endl;
    });
    qrvtest::helperSay(fatto ? "FINITO" : "FALLITO");
    std::string line;
    while (std::getline(std::cin, line) && line != "exit") {
    }
    DoneLocks();
    FreeResInfoList();
    ImpostaFonteDefinizioni(nullptr);
    SetUniDB(nullptr);
}
