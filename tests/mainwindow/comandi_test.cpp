// The commands, keys and messages of the main window, and a picture of it.
#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QStatusBar>
#include <QTableView>
#include <QKeyEvent>
#include <QDir>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include "database/dataapi.h"
#include "database/statosq.h"
#include "framework/globals.h"
#include "framework/menuapps.h"
#include "mainwindow/codicefiscaleform.h"
#include "mainwindow/finestraprincipale.h"
#include "mainwindow/menucomune.h"
#include "mainwindow/modellodichiaranti.h"
#include <QStandardItem>
#include "masks/engine/createmaskform.h"
#include "masks/widgets/barre.h"
#include "mainwindow/strumenti.h"
#include "framework/services.h"
#include "framework/events.h"
#include "framework/messages.h"
#include "platform/dialogs.h"
#include "platform/processes.h"
#include "platform/taskdialog.h"
#include "tests/mainwindow/ambiente.h"
#include "tests/mainwindow/ambienteregistro.h"
#include "tests/support/finestramodale.h"
#include "tests/support/tastiera.h"

using namespace qrvtest;

namespace {

// The ribbon button a user clicks for a command.
QToolButton* bottoneDi(QAction* comando)
{
    for (QObject* o : comando ? comando->associatedObjects() : QObjectList())
        if (auto* barra = qobject_cast<QToolBar*>(o))
            return qobject_cast<QToolButton*>(barra->widgetForAction(comando));
    return nullptr;
}

const QString kAlfa = PartitaIva(2000000001);
const QString kBeta = PartitaIva(2000000002);

class Comandi : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        AggiungiSocieta(kAlfa, QStringLiteral("ALFA SRL"), true);
        AggiungiSocieta(kBeta, QStringLiteral("BETA SPA"), true);
        finestra = CreaFinestra();
    }
};

// The registry buttons of the ribbon validate the taxpayer in the field and
// open its registry mask on the base code, with the current taxpayer put
// back afterwards; they never raise 94. The ribbon stays drawn behind the
// mask.
TEST_P(Comandi, RibbonRegistryButtonsOpenTheRegistryMask)
{
    QList<std::pair<int, QString>> aperti;
    QString correnteDurante;
    bool ribbonDurante = true;
    ServiziMainWindow().ApriMaskAnagrafica = [&](int id, const QString& cf) {
        aperti.append({id, cf});
        correnteDurante = PrgConf.CurrDich.CodFiscEsteso;
        ribbonDurante = ribbonDurante && finestra->RibbonTabStatoQuadri->isVisible();
    };
    finestra->EditDichiarante->setText(kAlfa + "_2");
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("qrv_2025_fd"), {QStringLiteral("key1")}, {kAlfa + "_2"}));
    QAction* modifica = GetBarItemByData(finestra->BarManagerMainForm, cmdAnagraficaDichiarante);
    QAction* altri = GetBarItemByData(finestra->BarManagerMainForm, cmdAltriDatiDichiarante);
    ASSERT_TRUE(modifica && altri);
    modifica->trigger();
    altri->trigger();
    EXPECT_EQ(aperti, (QList<std::pair<int, QString>>{{99, kAlfa}, {98, kAlfa}}));
    EXPECT_EQ(correnteDurante, kAlfa);
    EXPECT_TRUE(ribbonDurante);
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, kAlfa + "_2");
    EXPECT_TRUE(codiciTra({MSG_OPEN_MASKFORM}).empty());
    std::vector<int> comandi;
    for (const Evento& e : eventi())
        if (e.msg == MSG_ON_MENU)
            comandi.push_back(e.wParam);
    EXPECT_EQ(comandi, (std::vector<int>{cmdAnagraficaDichiarante, cmdAltriDatiDichiarante}));
    EXPECT_TRUE(finestra->PannelloVisibile());
}

// On the compilation tab a command asks for the taxpayer in the field
// first, unless it picks its own returns (a batch over a selection): that
// one runs with the field empty and no message.
TEST_P(Comandi, ACommandOverItsOwnSelectionRunsWithoutATaxpayer)
{
    finestra->MostraPannelloQuadri();
    finestra->RibbonMainForm->setCurrentWidget(finestra->RibbonTabStatoQuadri);
    finestra->EditDichiarante->clear();
    QAction* selezione = AddMenuButton(nullptr, QStringLiteral("Su selezione"), 7901);
    QAction* corrente = AddMenuButton(nullptr, QStringLiteral("Sul dichiarante"), 7902);
    ASSERT_TRUE(selezione && corrente);
    SetBarItemSenzaDichiarante(selezione);
    const struct {
        QAction* voce;
        bool eseguito;
    } casi[] = {{selezione, true}, {corrente, false}};
    for (const auto& c : casi) {
        eventi().clear();
        if (!c.eseguito)
            dialoghi().expect(QStringLiteral("Dichiarante non selezionato"));
        c.voce->trigger();
        std::vector<int> comandi;
        for (const Evento& e : eventi())
            if (e.msg == MSG_ON_MENU)
                comandi.push_back(e.wParam);
        EXPECT_EQ(comandi, c.eseguito ? std::vector<int>{GetBarItemData(c.voce)} : std::vector<int>{}) << c.eseguito;
        EXPECT_TRUE(PrgConf.CurrDich.CodFiscReale.isEmpty());
    }
}

// Event 158: a refresh request is answered by the window only while its
// panel shows a taxpayer; any other wParam goes to the product untouched.
TEST_P(Comandi, StateRefreshRequests)
{
    struct Caso {
        bool seleziona, pannello;
        int wParam;
        bool inoltrato;
    };
    const Caso casi[] = {{false, true, WPARAM_STATO_QUADRI, false},
                         {true, true, WPARAM_STATO_QUADRI, true},
                         {true, false, WPARAM_STATO_QUADRI, false},
                         {true, false, 7, true}};
    for (const Caso& c : casi) {
        if (c.seleziona) {
            finestra->EditDichiarante->setText(kAlfa);
            ASSERT_TRUE(finestra->ConvalidaDichiarante(false, true));
        }
        if (c.pannello)
            finestra->MostraPannelloQuadri();
        else
            finestra->NascondiPannelloQuadri();
        eventi().clear();
        finestra->Messaggio(WM_MAIN_STATO_QUADRI, c.wParam, 0);
        EXPECT_EQ(codiciTra({MSG_STATO_QUADRI}).size(), c.inoltrato ? 1u : 0u) << c.seleziona << c.pannello << c.wParam;
    }
}

// F8 in the taxpayer field lists the returns with their state columns in
// the table browser, and the chosen row is validated; F7 lists the central
// registry; the list of the field filters as the user types.
TEST_P(Comandi, KeysOfTheTaxpayerField)
{
    QStringList sql;
    QString scelta = kBeta;
    ServiziMaschere().ViewDBGridFormBySQL = [&](const QString& s, const QString&, const QString& chiave, const QString&, int,
                                                QString& scelto) {
        sql << s;
        EXPECT_EQ(chiave, "key1");
        scelto = scelta;
        return true;
    };
    finestra->activateWindow();
    finestra->EditDichiarante->setFocus();
    premiSu(finestra->EditDichiarante, Qt::Key_F8);
    ASSERT_EQ(sql.size(), 1);
    EXPECT_TRUE(sql[0].contains("as R__") && sql[0].contains("as E__") && sql[0].contains("order by denominazi asc"));
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, kBeta);
    // The statement of the list runs on the engine.
    TUniQuery* q = EseguiQuery(sql[0]);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->RecordCount(), 2);
    ChiudiQuery(q);

    scelta = kAlfa;
    premiSu(finestra->EditDichiarante, Qt::Key_F7);
    ASSERT_EQ(sql.size(), 2);
    EXPECT_TRUE(sql[1].startsWith("select key1, part_iva, cogn_rag_s, nome from au_2025"));
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, kAlfa);

    finestra->EditDichiarante->clear();
    scriviSu(finestra->EditDichiarante, "beta");
    EXPECT_EQ(finestra->EditDichiarante->text(), "BETA");
    EXPECT_EQ(finestra->FiltroDichiaranti->rowCount(), 1);
    premiSu(finestra->EditDichiarante, Qt::Key_Return);
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, kBeta);
}

// The button column of a section node lists the taxpayer's rows of that
// section; the chosen element is opened through event 94.
TEST_P(Comandi, ElementListOfANodeOpensTheChosenElement)
{
    finestra->EditDichiarante->setText(kAlfa);
    ASSERT_TRUE(finestra->ConvalidaDichiarante(false, true));
    QStringList sql, chiavi;
    ServiziMaschere().ViewDBGridFormBySQL = [&](const QString& s, const QString&, const QString& chiave, const QString&, int,
                                                QString& scelto) {
        sql << s;
        chiavi << chiave;
        scelto = chiave == "key2" ? QStringLiteral("2") : kAlfa;
        return true;
    };
    eventi().clear();
    finestra->ApriMaskFormByNodeElementi(finestra->ItemQuadro(1, 1)->data(Qt::UserRole).toInt());  // QE, elements
    EXPECT_EQ(PrgConf.CurrDich.Elemento, 2);
    finestra->ApriMaskFormByNodeElementi(finestra->ItemQuadro(1, 0)->data(Qt::UserRole).toInt());  // QT, one row
    finestra->ApriMaskFormByNodeElementi(finestra->ItemQuadro(1, 2)->data(Qt::UserRole).toInt());  // QM, no value
    EXPECT_EQ(chiavi, (QStringList{"key2", "key1"}));
    ASSERT_EQ(sql.size(), 2);
    EXPECT_TRUE(sql[0].startsWith("select key2,qe001") && sql[0].contains("where key1=" + Virgolette(kAlfa)))
        << sql[0].toStdString();
    std::vector<std::pair<int, int>> aperti;
    for (const Evento& e : eventi())
        if (e.msg == MSG_OPEN_MASKFORM)
            aperti.push_back({e.wParam, e.lParam});
    EXPECT_EQ(aperti, (std::vector<std::pair<int, int>>{{11, 11}, {10, 10}}));
}

// The tools tab: settings always, updates only when update checks are on,
// the 26 skins in menu order; the framework's commands run and the product
// still sees every event 80.
TEST_P(Comandi, ToolsTabAndFrameworkCommands)
{
    for (bool aggiornamenti : {false, true}) {
        PrgConf.UpgradeInfo.Disabled = !aggiornamenti;
        PrgConf.UpgradeInfo.UrlFileIni = QStringLiteral("https://esempio.invalid/set.txt");
        if (TRibbonTab* vecchio = GetRibbonTab(QStringLiteral("Strumenti"), finestra->BarManagerMainForm))
            delete vecchio;
        CreaMenuStrumenti();
        EXPECT_NE(GetBarItemByData(finestra->BarManagerMainForm, 50004), nullptr);
        EXPECT_EQ(GetBarItemByData(finestra->BarManagerMainForm, 50007) != nullptr, aggiornamenti);
    }
    QAction* tema = GetBarItemByData(finestra->BarManagerMainForm, 50300);
    ASSERT_TRUE(tema && tema->menu());
    QStringList voci;
    for (QAction* a : tema->menu()->actions())
        voci << a->text() + "=" + QString::number(a->data().toInt());
    ASSERT_EQ(voci.size(), 26);
    EXPECT_EQ(voci.front(), "Blu=50301");
    EXPECT_EQ(voci[18], "Office 2010 Nero=50326");
    EXPECT_EQ(voci.back(), "VS 2010=50330");

    QList<int> skin;
    int disclaimer = 0;
    int accounts = 0;
    const auto manager = qrv::services().OpenAccountsManagerForm;
    qrv::services().SetSkinGlb = [&](int i) { skin << i; };
    qrv::services().OpenAccountsManagerForm = [&] { ++accounts; };
    ServiziStrumenti().CreaResponsabilitaForm = [&] { ++disclaimer; };
    GlobalHandleEvent = HookRegistra;
    qrv::services().EseguiComandoFramework = [](int w, int l) { EseguiComandoFramework(w, l); };
    eventi().clear();
    for (int comando : {50305, 50319, 50333, 50012, ComandoGestioneAccounts})
        EXPECT_EQ(SendEvent(MSG_ON_MENU, comando, 0), 0);
    // The accounts manager opens behind its administrator's login;
    // while it is not installed its button says so under its name.
    qrv::services().OpenAccountsManagerForm = nullptr;
    dialoghi().expect(QStringLiteral("Servizio non disponibile in questa installazione."));
    EXPECT_EQ(SendEvent(MSG_ON_MENU, ComandoGestioneAccounts, 0), 0);
    ASSERT_FALSE(dialoghi().shown().empty());
    EXPECT_EQ(dialoghi().shown().back().caption, "OpenAccountsManagerForm");
    GlobalHandleEvent = nullptr;
    qrv::services().SetSkinGlb = nullptr;
    qrv::services().EseguiComandoFramework = nullptr;
    qrv::services().OpenAccountsManagerForm = manager;
    ServiziStrumenti() = TServiziStrumenti{};
    EXPECT_EQ(skin, (QList<int>{4, 32}));
    EXPECT_EQ(disclaimer, 1);
    EXPECT_EQ(accounts, 1);
    EXPECT_EQ(codiciTra({MSG_ON_MENU}).size(), 6u);
}

// The start's last step writes the family's menu file; the quick-access
// gallery, opened, shows its groups with this program checked among them.
TEST_P(Comandi, TheGalleryShowsTheFamilyOfTheMenuFileTheStartWrites)
{
    QTemporaryDir dir;
    PrgConf.Apps.FileNameMenu = dir.filePath("MenuApps-2025.txt");
    PrgConf.Dirs.App = dir.path() + "/";
    PrgConf.AppInfo.Sigla = QStringLiteral("QRV");
    PrgConf.AppInfo.UltimaModifica = QStringLiteral("15/03/2025");
    PrgConf.FileSemaforo.NomeFile = dir.filePath("semaforo.txt");
    ASSERT_TRUE(AggiornaFileMenuApp());
    QMenu* galleria = finestra->GalleriaProgrammiInstallati;
    ASSERT_NE(galleria, nullptr);
    emit galleria->aboutToShow();
    QStringList gruppi, selezionati;
    int abilitati = 0;
    for (QAction* a : galleria->actions()) {
        if (a->isSeparator())
            gruppi << a->text();
        else if (a->isChecked())
            selezionati << a->text();
        abilitati += !a->isSeparator() && a->isEnabled();
    }
    EXPECT_EQ(gruppi, (QStringList{"Delega F24", "Dichiarazioni IVA", "Dichiarazioni Fiscali", "Gestione Immobili", "Altri",
                                   "Dichiarazioni 770", "Comunicazioni", "Certificazioni"}));
    EXPECT_EQ(selezionati, QStringList{QString::fromUtf8("QRV\tQuarvel Società di Capitali")});
    EXPECT_EQ(abilitati, 1);  // no sibling is installed beside it
}

// The "Video" menu reads the list the office puts in the configuration
// folder: one button per section in the list's order, its hint and link;
// a click opens a web address and refuses anything else. Without a list,
// or with one without sections, there is no menu.
TEST_P(Comandi, TheVideoMenuListsTheEntriesOfTheOfficesList)
{
    QTemporaryDir dir;
    PrgConf.Dirs.Configs.Configs = dir.path() + "/";
    PrgConf.AppInfo.Sigla = QStringLiteral("QRV");
    AddRibbonTab(QStringLiteral("Home"), true);
    auto scrivi = [&](const QByteArray& testo) {
        QFile f(FileListaVideo());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo);
    };
    auto menuVideo = [&]() -> QMenu* {
        for (QAction* a : finestra->BarManagerMainForm->Items())
            if (a->text() == QLatin1String("Video") && a->menu())
                return a->menu();
        return nullptr;
    };
    EXPECT_EQ(FileListaVideo(), dir.path() + "/QRV_video_2025.txt");
    AddMenuVideo();
    EXPECT_EQ(menuVideo(), nullptr);
    scrivi("; nessun video\n");
    AddMenuVideo();
    EXPECT_EQ(menuVideo(), nullptr);
    // A file far beyond any list is named and not read.
    scrivi("[A]\nlink=https://video.esempio.invalid/a\n" + QByteArray(1 << 20, ';'));
    dialoghi().expect(QStringLiteral("La lista dei video supera 1 MB e non viene letta: ") + FileListaVideo());
    AddMenuVideo();
    EXPECT_EQ(dialoghi().pendingExpectations(), 0);
    EXPECT_EQ(menuVideo(), nullptr);

    scrivi("[A]\ncaption=Primi passi\ndescrizione=Come si apre una dichiarazione\nlink=https://video.esempio.invalid/a\n"
           "[B]\ncaption=Senza indirizzo\n"
           "[C]\ncaption=Un programma\nlink=/bin/sh\n");
    AddMenuVideo();
    QMenu* video = menuVideo();
    ASSERT_NE(video, nullptr);
    QStringList voci;
    for (QAction* a : video->actions())
        voci << QStringLiteral("%1=%2|%3").arg(a->text()).arg(GetBarItemData(a)).arg(a->toolTip());
    EXPECT_EQ(voci, (QStringList{"Primi passi=50401|Come si apre una dichiarazione", "Senza indirizzo=50402|Senza indirizzo",
                                 "Un programma=50403|Un programma"}));

    QStringList avviati;
    qputenv("QRV_OPENER", "xdg-open");
    qrv::setStartProgramHook([&](const QString& p, const QStringList& a) {
        avviati << p + " " + a.join(' ');
        return true;
    });
    // The window's events go through the framework's handler, as a start sets them.
    finestra->HandleEvent = AppHandleEvent;
    GlobalHandleEvent = HookRegistra;
    qrv::services().EseguiComandoFramework = [](int w, int l) { EseguiComandoFramework(w, l); };
    // The user is on "Home", where the menu is: no taxpayer is asked for.
    finestra->RibbonMainForm->setCurrentWidget(GetRibbonTab(QStringLiteral("Home"), finestra->BarManagerMainForm));
    video->actions()[0]->trigger();
    video->actions()[1]->trigger();
    dialoghi().expect(QStringLiteral("Indirizzo del video non valido:"));
    video->actions()[2]->trigger();
    finestra->HandleEvent = HookRegistra;
    GlobalHandleEvent = nullptr;
    qrv::services().EseguiComandoFramework = nullptr;
    qrv::setStartProgramHook({});
    qunsetenv("QRV_OPENER");
    EXPECT_EQ(dialoghi().pendingExpectations(), 0);
    EXPECT_EQ(avviati, QStringList{"xdg-open https://video.esempio.invalid/a"});
}

// The information request: a mail to the maker's address with the office's
// identity, and the brochures from the manuals folder, each from its item of
// the tab "Strumenti".
TEST_P(Comandi, InformationRequestAndBrochuresFromTheToolsTab)
{
    QTemporaryDir dir;
    PrgConf.Dirs.PdfManuali = dir.path() + "/";
    PrgConf.Support.EMailMarketing = QStringLiteral("Info@Esempio.invalid");
    QFile brochure(dir.filePath("EntratelBrochureBrevant.pdf"));
    ASSERT_TRUE(brochure.open(QIODevice::WriteOnly));
    brochure.write("%PDF-1.4\n");
    brochure.close();
    CreaMenuStrumenti();
    ServiziStrumenti().IdentitaCliente = [] {
        return TIdentitaCliente{QStringLiteral("STUDIO ROSSI SRL"), QString(), QStringLiteral("01234567890")};
    };
    QList<QStringList> avviati;
    qputenv("QRV_OPENER", "xdg-open");
    qrv::setStartProgramHook([&](const QString& p, const QStringList& a) {
        avviati << (QStringList{p} + a);
        return true;
    });
    finestra->HandleEvent = AppHandleEvent;
    GlobalHandleEvent = HookRegistra;
    qrv::services().EseguiComandoFramework = [](int w, int l) { EseguiComandoFramework(w, l); };
    finestra->RibbonMainForm->setCurrentWidget(GetRibbonTab(QStringLiteral("Strumenti"), finestra->BarManagerMainForm));
    QAction* richiesta = GetBarItemByData(finestra->BarManagerMainForm, ComandoRichiestaInformazioni);
    QAction* presente = GetBarItemByData(finestra->BarManagerMainForm, ComandoBrochureBrevant);
    QAction* mancante = GetBarItemByData(finestra->BarManagerMainForm, ComandoBrochureSostitutiva);
    ASSERT_TRUE(richiesta && presente && mancante && GetBarItemByData(finestra->BarManagerMainForm, ComandoIntegrazioneBrevant));
    EXPECT_EQ(richiesta->text(), "Richiesta informazioni");
    richiesta->trigger();
    presente->trigger();
    dialoghi().expect(QStringLiteral("Nome file: ") + dir.filePath("EntratelBrochureSostitutiva.pdf"));
    mancante->trigger();
    finestra->HandleEvent = HookRegistra;
    GlobalHandleEvent = nullptr;
    qrv::services().EseguiComandoFramework = nullptr;
    qrv::setStartProgramHook({});
    qunsetenv("QRV_OPENER");
    ServiziStrumenti() = TServiziStrumenti{};
    EXPECT_EQ(dialoghi().pendingExpectations(), 0);

    ASSERT_EQ(avviati.size(), 2);
    const QStringList& mail = avviati[0];
    ASSERT_GE(mail.size(), 6);
    EXPECT_EQ(mail[0], "xdg-email");
    EXPECT_EQ(mail.mid(2, 2), (QStringList{"--subject", "Richiesta informazioni TELVAN - 2025"}));
    EXPECT_EQ(mail.back(), "mailto:info@esempio.invalid");
    const QString corpo = mail.value(mail.indexOf("--body") + 1);
    EXPECT_TRUE(corpo.contains("Oggetto: Richiesta informazioni Telvan / Conservazione Sostitutiva\n\n\n"
                               "Denominazione    : STUDIO ROSSI SRL\n"
                               "Nome             : \n"
                               "CF/Partita Iva   : 01234567890\n"))
        << corpo.toStdString();
    EXPECT_EQ(avviati[1], (QStringList{"xdg-open", dir.filePath("EntratelBrochureBrevant.pdf")}));
}

// The hidden command: a number typed in the input question is raised as
// event 160; anything else is ignored. Print Screen does nothing while its
// setting is off, else keeps the picture and its PDF and opens the PDF.
TEST_P(Comandi, HiddenCommandAndScreenPrint)
{
    const std::pair<const char*, int> casi[] = {{"77", 77}, {"abc", 0}, {"0", 0}};
    for (const auto& [testo, evento] : casi) {
        qrv::DialogAnswer a;
        a.result = mrOk;
        a.value = QString::fromUtf8(testo);
        dialoghi().expect(QStringLiteral("Inserire codice comando"), a);
        eventi().clear();
        finestra->EseguiComandoNascosto();
        const auto codici = codiciTra({MSG_COMANDO_NASCOSTO});
        EXPECT_EQ(codici.size(), evento ? 1u : 0u) << testo;
        if (evento) {
            EXPECT_EQ(eventi().back().wParam, evento);
        }
    }

    QTemporaryDir dir;
    PrgConf.Dirs.Temp = dir.path() + "/";
    QStringList aperti;
    ServiziMainWindow().ApriFile = [&](const QString& f) { aperti << f; };
    PrgConf.Impostazioni.Utente.PrintScreen = false;
    finestra->PrintScreen();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    PrgConf.Impostazioni.Utente.PrintScreen = true;
    finestra->PrintScreen();
    const QStringList file = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(file.size(), 2) << file.join(' ').toStdString();
    EXPECT_TRUE(file[0].endsWith(".bmp") && file[1].endsWith(".pdf"));
    EXPECT_EQ(file[0].size(), 14 + 4);
    EXPECT_EQ(aperti, QStringList{dir.path() + "/" + file[1]});
}

// Message 1130, which the window posts itself when it is first shown: the
// program that started this one with /RUNHANDLE= is minimised, once; without
// a caller nothing is asked. The message itself asks again.
TEST_P(Comandi, TheCallerGivenOnTheCommandLineIsMinimisedWhenTheWindowShows)
{
    std::vector<quintptr> minimizzate;
    for (const std::uint32_t chiamante : {0u, 4711u}) {
        finestra->close();
        MainForm = nullptr;
        finestra.reset();
        PrgConf.CommandLine.RunHandle = chiamante;
        ServiziMainWindow().MinimizzaFinestra = [&minimizzate](quintptr f) {
            minimizzate.push_back(f);
            return true;
        };
        finestra = CreaFinestra();
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        finestra->hide();
        finestra->show();
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    EXPECT_EQ(minimizzate, std::vector<quintptr>{4711});
    finestra->Messaggio(WM_MAIN_MINIMIZZA_CHIAMANTE);
    EXPECT_EQ(minimizzate, (std::vector<quintptr>{4711, 4711}));
    PrgConf.CommandLine.RunHandle = 0;
    finestra->Messaggio(WM_MAIN_MINIMIZZA_CHIAMANTE);
    EXPECT_EQ(minimizzate.size(), 2u);
}

// Shift+Ctrl+F12 opens the table-maintenance console through its slot; while
// the console is not installed the key answers as a tool that is not there,
// under the console's name.
TEST_P(Comandi, ShiftCtrlF12OpensTheMaintenanceConsole)
{
    QShortcut* tasto = nullptr;
    for (QShortcut* s : finestra->findChildren<QShortcut*>())
        if (s->key() == QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F12))
            tasto = s;
    ASSERT_NE(tasto, nullptr);
    EXPECT_TRUE(tasto->isEnabled());
    dialoghi().expect(QStringLiteral("Servizio non disponibile in questa installazione."));
    emit tasto->activated();
    ASSERT_FALSE(dialoghi().shown().empty());
    EXPECT_EQ(dialoghi().shown().back().caption, "ViewModificaTabelle");
    int aperture = 0;
    qrv::services().ViewModificaTabelle = [&aperture] { ++aperture; };
    emit tasto->activated();
    qrv::services().ViewModificaTabelle = nullptr;
    EXPECT_EQ(aperture, 1);
}

// Closing the window stores the taxpayer shown as the last one and releases
// its lock.
TEST_P(Comandi, ClosingStoresLastTaxpayerAndReleases)
{
    finestra->EditDichiarante->setText(kAlfa);
    ASSERT_TRUE(finestra->ConvalidaDichiarante(false, true));
    EXPECT_EQ(lockTenuti(kAlfa), 1);
    finestra->EditDichiarante->setText(QStringLiteral("BETA SPA"));  // typed, never validated
    finestra->close();
    EXPECT_EQ(PrgConf.Impostazioni.ApplicazioneUtente.UltimoCF, kBeta);
    EXPECT_EQ(lockTenuti(kAlfa), 0);
    EXPECT_TRUE(PrgConf.CurrDich.CodFiscEsteso.isEmpty());
}

// A picture of the window as a user sees it: the companies, one chosen, its
// tree with states and counts. QRV_SCREENSHOT=file.png keeps it (see
// HACKING.md, "Development notes").
TEST_P(Comandi, AScreenshotShowsCompaniesAndTree)
{
    const char* nomi[] = {"AURORA COSTRUZIONI SRL", "BIANCHI TRASPORTI SPA", "CASEIFICIO DEL LAGO SRL", "DELTA SERVIZI SRL",
                          "EDILNORD SPA", "FERRAMENTA ROSSI SRL", "GALLERIA VERDI SRL", "IMMOBILIARE SOLE SRL",
                          "LOGISTICA PADANA SPA", "MECCANICA FUTURA SRL", "NAUTICA ADRIATICA SRL", "OFFICINE RIUNITE SPA"};
    int i = 0;
    for (const char* n : nomi)
        AggiungiSocieta(PartitaIva(3000000000LL + i++), QString::fromUtf8(n), true);
    const QString scelto = PartitaIva(3000000002LL);
    ASSERT_TRUE(WriteStatusSQ(scelto, QStringLiteral("VVCVVVVVVCRV")));
    ASSERT_TRUE(WriteRelazioniQuadri(scelto, QStringLiteral("VVVVVVVVVVVR")));
    for (int e = 1; e <= 3; ++e)
        ASSERT_TRUE(InsertValoreCampo(QStringLiteral("qrv_2025_qe"), {QStringLiteral("key1"), QStringLiteral("key2")}, {scelto, e}));
    finestra->AggiornaLookupAnagraficaDichiarante();
    finestra->EditDichiarante->setText(scelto);
    ASSERT_TRUE(finestra->ConvalidaDichiarante(false, true));
    finestra->TreeListQuadri->expandAll();
    finestra->MemoDich->setPlainText(QStringLiteral("Bilancio approvato il 28/04/2025"));
    finestra->resize(1280, 800);
    QApplication::processEvents();
    const QPixmap p = finestra->grab();
    EXPECT_EQ(p.size(), finestra->size());
    const QString file = qEnvironmentVariable("QRV_SCREENSHOT");
    if (!file.isEmpty()) {
        EXPECT_TRUE(p.save(file));
    }
    EXPECT_EQ(finestra->ModelloDichiaranti->rowCount(), 14);
    EXPECT_EQ(finestra->LabelHeader->text(), "[" + scelto + "] CASEIFICIO DEL LAGO SRL");
}

// While a box or a dialog that a ribbon command opens is up, the window
// behind it keeps its ribbon drawn as it was, whatever the tab: "Strumenti" ›
// "Richiesta informazioni" with no mail program (an information box) and
// "Archivi" › "Info" (the company's data), each clicked on its button.
TEST_P(Comandi, TheRibbonStaysDrawnBehindWhatACommandOpens)
{
    CreaMenuStrumenti();
    CreaMenuArchivi();
    qrv::setStartProgramHook([](const QString&, const QStringList&) { return false; });
    finestra->HandleEvent = AppHandleEvent;
    GlobalHandleEvent = HookRegistra;
    qrv::services().EseguiComandoFramework = [](int w, int l) { EseguiComandoFramework(w, l); };
    // The product's hook runs the common menu's commands.
    risposta() = [](const Evento& e) {
        if (e.msg == MSG_ON_MENU)
            EseguiComandoMenuComune(e.wParam);
        return 0;
    };
    // Boxes come up as a user sees them.
    dialoghi().setMode(qrv::DialogMode::Interactive);
    qrv::installTaskDialogPresenter();
    qrv::setDialogOwner(finestra.get());
    const auto ripristina = qScopeGuard([this] {
        qrv::setDialogOwner(nullptr);
        qrv::DialogService::instance().setPresenter({});
        dialoghi().setMode(qrv::DialogMode::Scripted);
        finestra->HandleEvent = HookRegistra;
        GlobalHandleEvent = nullptr;
        qrv::services().EseguiComandoFramework = nullptr;
        qrv::setStartProgramHook({});
    });

    const struct {
        const char* tab;
        int comando;
    } casi[] = {{"Strumenti", ComandoRichiestaInformazioni}, {"Archivi", 9302}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.tab);
        TRibbonTab* tab = GetRibbonTab(QString::fromUtf8(c.tab), finestra->BarManagerMainForm);
        QAction* comando = GetBarItemByData(finestra->BarManagerMainForm, c.comando);
        ASSERT_TRUE(tab && comando);
        finestra->RibbonMainForm->setCurrentWidget(tab);
        elabora();
        QToolButton* bottone = bottoneDi(comando);
        ASSERT_TRUE(bottone && bottone->isVisible());
        const QRect gruppi(tab->mapTo(finestra.get(), QPoint(0, 0)), tab->size());
        const QImage prima = finestra->grab(gruppi).toImage();
        bool aperto = false, visibili = false;
        QImage durante;
        quando<QDialog>([&](QDialog&) {
            aperto = true;
            visibili = tab->isVisible() && bottone->isVisible();
            durante = finestra->grab(gruppi).toImage();
        });
        bottone->click();
        elabora();
        EXPECT_TRUE(aperto);
        EXPECT_TRUE(visibili);
        EXPECT_TRUE(durante == prima);
        EXPECT_TRUE(tab->isVisible());
    }
}

// One command at a time: a click on the ribbon while a command runs (its
// work letting the window take clicks) starts nothing under it; once the
// command has ended, the next click runs.
TEST_P(Comandi, AClickWhileACommandRunsStartsNothing)
{
    CreaMenuStrumenti();
    finestra->RibbonMainForm->setCurrentWidget(GetRibbonTab(QStringLiteral("Strumenti"), finestra->BarManagerMainForm));
    elabora();
    QToolButton* primo = bottoneDi(GetBarItemByData(finestra->BarManagerMainForm, ComandoRichiestaInformazioni));
    QToolButton* secondo = bottoneDi(GetBarItemByData(finestra->BarManagerMainForm, ComandoGestioneAccounts));
    ASSERT_TRUE(primo && secondo);
    risposta() = [&](const Evento& e) {
        if (e.msg == MSG_ON_MENU && e.wParam == ComandoRichiestaInformazioni)
            secondo->click();
        return 0;
    };
    eventi().clear();
    primo->click();
    secondo->click();
    std::vector<int> comandi;
    for (const Evento& e : eventi())
        if (e.msg == MSG_ON_MENU)
            comandi.push_back(e.wParam);
    EXPECT_EQ(comandi, (std::vector<int>{ComandoRichiestaInformazioni, ComandoGestioneAccounts}));
}

QRV_DB_SUITE(Comandi);

} // namespace

// "Crea codice fiscale" under the taxpayer field: the code the builder makes
// from the name, birth date and place typed in it goes into the field, which
// is validated at once (a code of a person is no company's).
TEST_P(Comandi, TaxCodeButtonPutsTheBuiltCodeInTheTaxpayerField)
{
    tabelleGenerali();
    int costruttori = 0;
    EsecuzioneDialoghiAnagrafica() = [&](QDialog& d) {
        auto& b = dynamic_cast<TCreaCodFiscForm&>(d);
        ++costruttori;
        b.EditCognome->setText(QStringLiteral("Rossi"));
        b.EditNome->setText(QStringLiteral("Mario"));
        b.EditDataNascita->setText(QStringLiteral("01/01/1980"));
        b.EditComuneNascita->setCurrentIndex(b.EditComuneNascita->findText(QStringLiteral("ROMA")));
        b.ButtonSalvaClick();
        return b.result();
    };
    dialoghi().expect(QStringLiteral("Tipo dichiarante incompatibile"));
    finestra->ButtonCreaCodiceFiscale->click();
    EsecuzioneDialoghiAnagrafica() = nullptr;
    EXPECT_EQ(costruttori, 1);
    EXPECT_EQ(finestra->EditDichiarante->text(), QStringLiteral("RSSMRA80A01H501U"));
    EXPECT_EQ(dialoghi().pendingExpectations(), 0);
    EXPECT_TRUE(PrgConf.CurrDich.CodFiscEsteso.isEmpty());
}
