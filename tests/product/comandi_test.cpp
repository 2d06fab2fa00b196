// The product's commands and the hook's events that reach other layers:
// each event and command to its routine or service, in order, and a service
// not installed answers so instead of succeeding.
#include <array>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QToolButton>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <set>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "database/statosq.h"
#include "database/systables_trace.h"
#include "framework/globals.h"
#include "framework/mainform.h"
#include "mainwindow/menucomune.h"
#include "mainwindow/strumenti.h"
#include "masks/widgets/barre.h"
#include "platform/dialogs.h"
#include "product/shell/hook.h"
#include "product/shell/menu.h"
#include "product/shell/servizi.h"
#include "tests/product/ambiente.h"
#include "tests/product/suiteprova.h"

using namespace qrvtest;

namespace {

const QString NonDisponibile = QStringLiteral("Servizio non disponibile in questa installazione.");

// Every slot of the product's services records its call.
QStringList& registro()
{
    static QStringList r;
    return r;
}

void registraTutti()
{
    auto& s = ServiziProdotto();
    auto voce = [](const char* nome) { return [nome] { registro() << nome; }; };
    auto voceB = [](const char* nome) { return [nome] { registro() << nome; return true; }; };
    auto voceI = [](const char* nome) { return [nome](int n) { registro() << QStringLiteral("%1 %2").arg(nome).arg(n); }; };
    auto voceFlag = [](const char* nome) {
        return [nome](bool b) { registro() << QStringLiteral("%1 %2").arg(nome, b ? "true" : "false"); };
    };
    s.EseguiComandoMenuComune = voceI("comune");
    s.CreaMenuStampe = voce("stampe");
    s.CreaMenuTelematico = voce("menu telematico");
    s.CreaMenuArchivi = voce("archivi");
    s.ApriAnagraficaUnicaDaModificare = voce("anagrafica da modificare");
    s.ApriAnagraficaUnicaDaQuadri = voce("anagrafica da quadri");
    s.RiprendiAnagraficaAltriDati = voceI("altri dati");
    s.RipresaAnnoPrecedente = voceI("ripresa");
    s.RicostuisciStatusCompletoByIdFile = voceI("stati");
    s.ImpostaStatiAnnoPrecedente = [](int n, const QList<int>& vuoti) {
        registro() << QStringLiteral("stati anno precedente %1 %2").arg(n).arg(vuoti.size());
    };
    s.ImportazioneDaTelematico = voce("import telematico");
    s.ImportazioneDaContabilita = voce("import contabilita");
    s.ApriTerreni = voceB("terreni");
    s.ApriFabbricati = voceB("fabbricati");
    s.RicalcoloFabbricati = voceB("ricalcolo fabbricati");
    s.CalcoloTerreniIrpef = voce("calcolo terreni");
    s.CalcoloFabbricatiIrpef = voce("calcolo fabbricati");
    s.ApriAcconti = voceB("acconti");
    s.RicalcoloAcconti = voceB("ricalcolo acconti");
    s.PassaggioF24 = voce("f24");
    s.createlematicoSV = voceB("telematico tutti");
    s.CreaTelematicoSelezione = [](const QString& cf) { registro() << "telematico " + cf; };
    s.verificatramitetelematicoqrv = voce("verifica telematico");
    s.ApriSelezioneModelli = voceFlag("modelli");
    s.StampaDichiarazioneSostitutiva = voceFlag("sostitutiva");
    s.VisualizzaRiepilogoAcconti = voce("riepilogo acconti");
    s.GeneraProspettoSociTrasparenza = voce("prospetto soci");
    s.ArchiviaStampaProspettoSoci = voce("stampa prospetto soci");
    s.RicalcoloQuadroRNSelezione = voce("ricalcolo RN selezione");
    s.PassaggioProspettoSociQuadroRH = voce("passaggio RH");
    s.RicalcoloSecondiAcconti = voce("secondi acconti");
    s.OpenWizardAccontiDicembre = voce("acconti dicembre");
    s.ViewEditDBGridForm = [](const QString& t, const QString& c) { registro() << "griglia " + t + " " + c; };
}

struct ServiziRegistrati {
    ServiziRegistrati()
    {
        registro().clear();
        registraTutti();
    }
    ~ServiziRegistrati() { ServiziProdotto() = TServiziProdotto{}; }
};

// A main window with its ribbon, its bar manager and the "Avanzate" bar.
struct Principale {
    TMainForm finestra;
    TBarManager* bm;
    Principale()
    {
        bm = new TBarManager(&finestra);
        new TRibbon(&finestra);
        auto* avanzate = new QToolBar(&finestra);
        avanzate->setObjectName(QStringLiteral("BarAvanzate"));
        MainForm = &finestra;
    }
    ~Principale() { MainForm = nullptr; }
    QAction* voce(int comando) const { return GetBarItemByData(bm, comando); }
};

} // namespace

TEST(ComandiProdotto, EventsOutsideTheTableAnswerZeroAndDoNothing)
{
    ServiziRegistrati s;
    AzzeraPrgConf();
    const std::set<std::uint32_t> gestiti{1, 5, 10, 13, 50, 70, 80, 94, 95, 97, 99, 130, 151, 153, 170, 180, 200};
    for (std::uint32_t ev = 0; ev <= 260; ++ev)
        if (!gestiti.count(ev)) {
            EXPECT_EQ(Invia(ev, 15), 0) << ev;
        }
    EXPECT_TRUE(registro().isEmpty()) << registro().join(", ").toStdString();
    EXPECT_TRUE(PrgConf.AppInfo.Sigla.isEmpty());
    EXPECT_TRUE(PrgConf.SelDich.LabelCaption.isEmpty());
}

TEST(ComandiProdotto, EventsReachTheirServicesInOrder)
{
    ServiziRegistrati s;
    struct Caso {
        std::uint32_t msg;
        int w;
        QStringList attese;
    };
    const Caso casi[] = {
        {MSG_BEFORE_RUN_PRG, 0, {"import telematico", "import contabilita"}},
        {MSG_ON_MENU, 709, {"riepilogo acconti", "comune 709"}},  // the product's first, then the common menu
        {MSG_ON_MENU, 4242, {"comune 4242"}},
        {MSG_MODIFICA_AU, 0, {"anagrafica da modificare"}},
        {MSG_AFTER_CREATE_FILE_DBF, 7, {"altri dati 7", "ripresa 7", "stati 7", "stati anno precedente 7 0"}},
        {MSG_IMPORTA_DA_TELEMATICO, 98, {"altri dati 98", "ripresa 98", "stati 98", "stati anno precedente 98 0"}},
        {MSG_GENERA_TELEMATICO_TUTTI, 0, {"telematico tutti"}},
    };
    for (const Caso& c : casi) {
        registro().clear();
        EXPECT_EQ(Invia(c.msg, c.w), 0) << c.msg;
        EXPECT_EQ(registro(), c.attese) << c.msg;
    }
}

TEST(ComandiProdotto, MissingServicesOfAutomaticEventsStaySilentAndOfRequestsAnswerSo)
{
    // Automatic: nothing visible.
    for (const auto& [msg, w] : {std::pair{MSG_BEFORE_RUN_PRG, 0}, {MSG_ON_MENU, 4242}, {MSG_AFTER_CREATE_FILE_DBF, 7},
                                 {MSG_IMPORTA_DA_TELEMATICO, 7}, {MSG_DISTURBA, 0}, {MSG_INIT_SQ_FORM, 0}})
        EXPECT_EQ(Invia(msg, w), 0) << msg;
    // Asked for: told, under the routine's name. The batch export that could
    // not run made no file: it answers -1, and the run ends with a failure code.
    struct Chiesto {
        std::uint32_t msg;
        const char* nome;
        int risposta;
    };
    for (const Chiesto& c : {Chiesto{MSG_MODIFICA_AU, "ApriAnagraficaUnicaDaModificare", 0},
                             Chiesto{MSG_GENERA_TELEMATICO_TUTTI, "createlematicoSV", -1}}) {
        qrv::DialogService::instance().expect(NonDisponibile);
        EXPECT_EQ(Invia(c.msg), c.risposta) << c.nome;
        EXPECT_EQ(qrv::DialogService::instance().shown().back().caption, c.nome);
    }
}

// The batch export answers the framework with its outcome: -1 when it made
// no file it was asked for.
TEST(ComandiProdotto, BatchExportAnswersWhetherItMadeItsFile)
{
    for (bool fatto : {true, false}) {
        ServiziProdotto().createlematicoSV = [fatto] { return fatto; };
        EXPECT_EQ(Invia(MSG_GENERA_TELEMATICO_TUTTI), fatto ? 0 : -1) << fatto;
    }
    ServiziProdotto() = TServiziProdotto{};
}

TEST(ComandiProdotto, RibbonTabAndAdvancedBar)
{
    ServiziRegistrati s;
    Principale p;
    // The common groups come between the product's.
    ServiziProdotto().CreaMenuStampe = [&] {
        registro() << QStringLiteral("stampe %1 %2").arg(p.voce(1212) != nullptr).arg(p.voce(105) != nullptr);
    };
    ServiziProdotto().CreaMenuTelematico = [&] {
        registro() << QStringLiteral("telematico %1 %2").arg(p.voce(709) != nullptr).arg(p.voce(342) != nullptr);
    };
    ServiziProdotto().CreaMenuArchivi = [&] {
        registro() << QStringLiteral("archivi %1 %2").arg(p.voce(342) != nullptr).arg(p.voce(704) != nullptr);
    };
    AzzeraPrgConf();
    EXPECT_EQ(Invia(MSG_INIT_PRG), 0);
    EXPECT_EQ(registro(), QStringList({"stampe 1 0", "telematico 1 0", "archivi 1 0"}));
    ASSERT_NE(GetRibbonTab(QStringLiteral("Home")), nullptr);
    const std::pair<int, const char*> voci[] = {
        {303, "Novità"},          {211, "Redditi"},      {1212, "Istruzioni generali per le società e gli enti"},
        {105, "Modelli Fiscali"}, {717, "Prospetto soci"}, {714, "Riepilogo"},
        {709, "Acconti"},         {342, "Generazione"},  {704, "Tabella rateizzazione"},
        {705, "Tabella versamenti"}, {706, "Aliquote IMU"},
    };
    for (const auto& [comando, caption] : voci) {
        QAction* a = p.voce(comando);
        ASSERT_NE(a, nullptr) << comando;
        EXPECT_EQ(a->text(), QString::fromUtf8(caption)) << comando;
        EXPECT_TRUE(a->isEnabled()) << comando;
    }

    EXPECT_EQ(Invia(MSG_INIT_SQ_FORM), 0);
    const std::pair<int, const char*> avanzate[] = {
        {615, "Ricalcolo"}, {406, "Passaggio F24"}, {407, "Prospetto debiti"}, {707, "Elimina utilizzo crediti"},
        {915, "Procedura automatica di ricalcolo acconti"},
        {810, "Riduzione delle seconde rate di acconto"}, {720, "Ricalcolo del quadro RN"},
        {713, "Prospetto Soci trasparenza"},
        {723, "TN --> RH/QRA"}, {718, "Stampa modelli"}, {1305, "Controllo ENTRATEL"},
    };
    auto* barra = p.finestra.findChild<QToolBar*>(QStringLiteral("BarAvanzate"));
    for (const auto& [comando, caption] : avanzate) {
        QAction* a = p.voce(comando);
        ASSERT_NE(a, nullptr) << comando;
        EXPECT_EQ(a->text(), caption) << comando;
        EXPECT_TRUE(barra->actions().contains(a)) << comando;
        // The recalculations over a selection of returns run without a current one.
        EXPECT_EQ(IsBarItemSenzaDichiarante(a), comando == 720 || comando == 810 || comando == 915) << comando;
    }
    EXPECT_EQ(p.voce(713)->toolTip(), "Generazione del prospetto soci in trasparenza");

    // Event 170 disables the December wizard's item.
    ASSERT_TRUE(p.voce(915)->isEnabled());
    EXPECT_EQ(Invia(MSG_DISTURBA), 0);
    EXPECT_FALSE(p.voce(915)->isEnabled());
}

TEST(ComandiProdotto, EachCommandRunsItsRoutine)
{
    ServiziRegistrati s;
    AzzeraPrgConf();
    PrgConf.CurrDich.CodFiscReale = Contribuente;
    const std::pair<int, const char*> casi[] = {
        {105, "modelli true"},
        {106, "sostitutiva true"},
        {342, "telematico 01234567890"},
        {704, "griglia TBGEN_f24_2025_rtqrv Codice"},
        {705, "griglia TBGEN_f24_2025_tdqrv Codice"},
        {708, "sostitutiva false"},
        {709, "riepilogo acconti"},
        {713, "prospetto soci"},
        {714, "riepilogo acconti"},  // as 709
        {717, "stampa prospetto soci"},
        {718, "modelli false"},
        {720, "ricalcolo RN selezione"},
        {723, "passaggio RH"},
        {810, "secondi acconti"},
        {915, "acconti dicembre"},
        {1305, "verifica telematico"},
    };
    for (const auto& [comando, atteso] : casi) {
        registro().clear();
        EseguiComandoMenuPrg(comando);
        EXPECT_EQ(registro(), QStringList{atteso}) << comando;
    }
    registro().clear();
    for (int comando : {0, 100, 4242, -1})
        EseguiComandoMenuPrg(comando);
    EXPECT_TRUE(registro().isEmpty());

    // Every command of the table, without its service, answers so.
    ServiziProdotto() = TServiziProdotto{};
    for (const auto& [comando, atteso] : casi) {
        qrv::DialogService::instance().expect(NonDisponibile);
        EseguiComandoMenuPrg(comando);
    }
}

TEST(ComandiProdotto, DocumentsOpenFromTheManualsFolder)
{
    AzzeraPrgConf();
    PrgConf.Dirs.PdfManuali = QStringLiteral("/nessuna/cartella/manuali/");
    PrgConf.Dirs.Extra = QStringLiteral("/nessuna/cartella/extra/");
    const std::pair<int, const char*> casi[] = {
        {211, "/nessuna/cartella/manuali/Qrv-2025-istruzioni.pdf"},
        {212, "/nessuna/cartella/manuali/qrv-2025-mod.pdf"},
        {216, "/nessuna/cartella/manuali/Qrv-2025-indicatori.pdf"},
        {303, "/nessuna/cartella/manuali/kt-qrv-2025.pdf"},
        {711, "/nessuna/cartella/manuali/Par-2025-impresa-istruzioni.pdf"},
        {722, "/nessuna/cartella/extra/interpello.doc"},
        {1212, "/nessuna/cartella/manuali/qrv-2025-istruzionigenerali.pdf"},
    };
    for (const auto& [comando, file] : casi) {
        // A missing document is told by the shell routine, naming it.
        qrv::DialogService::instance().expect(QStringLiteral("Nome file: ") + file);
        EseguiComandoMenuPrg(comando);
    }
}

// ---------------------------------------------------------------- with a database

namespace {
class Comandi : public ProdottoTest {};
QRV_DB_SUITE(Comandi);
} // namespace

// The passage writes the F24 archive only: the return is unmarked while its
// payments pass and a verified one is marked again afterwards; one that was
// not verified (the command brought by number) is not marked by it.
TEST_P(Comandi, PassageToF24UnmarksTheReturnWhileItRuns)
{
    ServiziRegistrati s;
    Principale p;
    AddMenuButton(nullptr, QStringLiteral("Passaggio F24"), 406);
    ASSERT_TRUE(SetDichiarazioneVerificata(Contribuente, true, false));
    EXPECT_EQ(Invia(MSG_DICHIARAZIONE_VERIFICATA), 0);
    EXPECT_TRUE(p.voce(406)->isEnabled());

    bool verificataDurante = true;
    ServiziProdotto().PassaggioF24 = [&] { verificataDurante = IsDichiarazioneVerificata(Contribuente); };
    EseguiComandoMenuPrg(406);
    EXPECT_FALSE(verificataDurante);
    EXPECT_TRUE(IsDichiarazioneVerificata(Contribuente));
    EXPECT_TRUE(p.voce(406)->isEnabled());

    ASSERT_TRUE(SetDichiarazioneVerificata(Contribuente, false, false));
    EseguiComandoMenuPrg(406);
    EXPECT_FALSE(IsDichiarazioneVerificata(Contribuente));
    EXPECT_FALSE(p.voce(406)->isEnabled());

    // Without the passage nothing changes: the return stays verified.
    ASSERT_TRUE(SetDichiarazioneVerificata(Contribuente, true, false));
    ServiziProdotto().PassaggioF24 = nullptr;
    dialoghi().expect(NonDisponibile);
    EseguiComandoMenuPrg(406);
    EXPECT_TRUE(IsDichiarazioneVerificata(Contribuente));
}

// "Aliquote IMU" of the "Archivi" tab opens the rates form, or says that the
// rates table is missing.
TEST_P(Comandi, RatesFormOpensFromTheArchivesTab)
{
    if (EsisteTabella(QStringLiteral("ici_2025_aliquote_imu"))) {
        ASSERT_TRUE(EliminaTabella(QStringLiteral("ici_2025_aliquote_imu")));
    }
    dialoghi().expect(QStringLiteral("Tabella non trovata: ici_2025_aliquote_imu"));
    EseguiComandoMenuPrg(706);
    ASSERT_TRUE(CreaTabellaDaIdRes(492, QString(), QString(), false, false));
    QString titolo;
    QTimer::singleShot(0, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            titolo = w->windowTitle();
            w->close();
        }
    });
    EseguiComandoMenuPrg(706);
    EXPECT_EQ(titolo, QStringLiteral("Manutenzione tabella IMU 2025"));
}

// Beside the passage to F24: the current taxpayer's credit usages whose F24
// form is gone are deleted, historical ones kept, and the user is told.
TEST_P(Comandi, CreditUsagesWithoutTheirFormGo)
{
    for (int id : {82, 85})
        if (!EsisteTabella(GetNomeTabellaRes(id, 0)))
            ASSERT_TRUE(CreaTabellaDaIdRes(id, QString(), QString(), false, false)) << id;
    const QString utilizzi = GetNomeTabellaRes(82, 0);
    const QStringList colonne{"key1", "key2", "id_f24", "storico", "importo"};
    ASSERT_TRUE(InsertValoreCampo(utilizzi, colonne, {Contribuente, 1, "SPARITA", "", 10.0}));
    ASSERT_TRUE(InsertValoreCampo(utilizzi, colonne, {Contribuente, 2, "SPARITA", "X", 20.0}));
    ASSERT_TRUE(InsertValoreCampo(utilizzi, colonne, {QStringLiteral("99999999999"), 1, "SPARITA", "", 30.0}));
    PrgConf.CurrDich.CodFiscReale = PrgConf.CurrDich.CodFiscEsteso = Contribuente;
    dialoghi().expect(QStringLiteral("Elimino tutti gli utilizzi dei crediti dove (storico = \"\") e la F24 è stata eliminata"));
    EseguiComandoMenuPrg(707);
    EXPECT_EQ(scalarOf("select sum(importo) from " + utilizzi).toInt(), 50);
    EXPECT_EQ(scalarOf("select key2 from " + utilizzi + " where importo = 20").toInt(), 1);
}

// Disabled, the command's hint says what enables it.
TEST_P(Comandi, VerifiedStateDrivesThePassageCommand)
{
    Principale p;
    AddMenuButton(nullptr, QStringLiteral("Passaggio F24"), 406, QStringLiteral("Passaggio F24"));
    for (bool verificata : {false, true, false}) {
        ASSERT_TRUE(SetDichiarazioneVerificata(Contribuente, verificata, false));
        EXPECT_EQ(Invia(MSG_DICHIARAZIONE_VERIFICATA), 0);
        EXPECT_EQ(p.voce(406)->isEnabled(), verificata);
        EXPECT_EQ(p.voce(406)->toolTip().toStdString(),
                  verificata ? "Passaggio F24"
                             : "Passaggio F24: per attivarlo agire sul flag di \"Dichiarazione verificata\"");
    }
}

TEST_P(Comandi, PropertyTracesRecomputeTheIncomesOnce)
{
    ServiziRegistrati s;
    const QString ric = Contribuente + QStringLiteral("-IMMOBILI-2025.RIC");
    const QString imu = Contribuente + QStringLiteral("-IMMOBILI-2025.IMU");
    // No trace: nothing.
    for (const auto& [msg, w] : {std::pair{MSG_AFTER_CONVALIDA_DICHIARANTE, 0}, {MSG_AFTER_FREE_MASKFORM, 50},
                                 {MSG_AFTER_FREE_MASKFORM, 51}})
        EXPECT_EQ(Invia(msg, w), 0);
    EXPECT_TRUE(registro().isEmpty());

    struct Caso {
        std::uint32_t msg;
        int w;
        bool tracciaRic, tracciaImu;
        QStringList attese;
    };
    const Caso casi[] = {
        {MSG_AFTER_CONVALIDA_DICHIARANTE, 0, true, true, {"calcolo terreni", "calcolo fabbricati"}},
        {MSG_AFTER_FREE_MASKFORM, 50, true, true, {"calcolo terreni", "calcolo fabbricati"}},
        {MSG_AFTER_FREE_MASKFORM, 51, true, true, {"calcolo terreni", "calcolo fabbricati", "ricalcolo fabbricati"}},
        {MSG_AFTER_FREE_MASKFORM, 51, false, true, {"ricalcolo fabbricati"}},
        {MSG_AFTER_FREE_MASKFORM, 12, true, true, {}},
    };
    for (const Caso& c : casi) {
        CancellaTraceLog(ric);
        CancellaTraceLog(imu);
        if (c.tracciaRic) {
            ASSERT_TRUE(ScriviTraceLog(ric, QStringLiteral("immobili")));
        }
        if (c.tracciaImu) {
            ASSERT_TRUE(ScriviTraceLog(imu, QStringLiteral("import")));
        }
        registro().clear();
        EXPECT_EQ(Invia(c.msg, c.w), 0);
        EXPECT_EQ(registro(), c.attese) << c.msg << " " << c.w;
        if (!c.attese.isEmpty()) {
            EXPECT_FALSE(EsisteTraceLog(c.attese.last() == "ricalcolo fabbricati" ? imu : ric));
        }
    }
    // Without the property layer the traces stay for later.
    ServiziProdotto() = TServiziProdotto{};
    ASSERT_TRUE(ScriviTraceLog(ric, QStringLiteral("immobili")));
    ASSERT_TRUE(ScriviTraceLog(imu, QStringLiteral("import")));
    EXPECT_EQ(Invia(MSG_AFTER_FREE_MASKFORM, 51), 0);
    EXPECT_TRUE(EsisteTraceLog(ric));
    EXPECT_TRUE(EsisteTraceLog(imu));
}

TEST_P(Comandi, SectionOpeningRefreshesThePropertiesFirst)
{
    ServiziRegistrati s;
    ASSERT_TRUE(ScriviTraceLog(Contribuente + QStringLiteral("-IMMOBILI-2025.RIC"), QStringLiteral("immobili")));
    EXPECT_EQ(Invia(MSG_OPEN_MASKFORM, 315), 0);
    EXPECT_EQ(registro(), QStringList({"calcolo terreni", "calcolo fabbricati", "terreni"}));
    registro().clear();
    dialoghi().expect(QStringLiteral("Abilitato con un prossimo aggiornamento"));
    EXPECT_EQ(Invia(MSG_OPEN_MASKFORM, 545), 0);
    EXPECT_TRUE(registro().isEmpty());
    dialoghi().expect(QStringLiteral("Tabella non ancora disponibile..."));
    EseguiComandoMenuPrg(719);
}

// The recalculation command runs RF, RN, RX, the advances and the
// frontispiece without showing them.
namespace {
class Ricalcolo : public ProdottoTest {
protected:
    QList<int> tabelle() const override { return ProdottoTest::tabelle() << 5 << 15; }
};
QRV_DB_SUITE(Ricalcolo);
} // namespace

TEST_P(Ricalcolo, ChainEndsWithTheFrontispiecesCarryIn)
{
    ServiziRegistrati s;
    inserisci(GetNomeTabellaRes(6), {"key1", "rf001001"}, {Contribuente, QStringLiteral("412000")});
    dialoghi().expect(QStringLiteral("Ricalcolo della dichiarazione eseguito."));
    EseguiComandoMenuPrg(615);
    EXPECT_EQ(registro(), QStringList{"ricalcolo acconti"});
    const QString riga = QStringLiteral(" from %1 where key1 = \"%2\"").arg(GetNomeTabellaRes(3), Contribuente);
    EXPECT_EQ(valore("select cas208" + riga).toString(), "X");  // the frontispiece was recalculated and saved
    EXPECT_EQ(valore("select qrf" + riga).toString(), "X");
    EXPECT_EQ(valore(QStringLiteral("select rf001001 from %1").arg(GetNomeTabellaRes(6))).toString(), "412000");
    // Without the advances' recalculation the command recalculates the rest
    // and tells it once, with what it could not do: no failure dialog for a
    // command that changed the return.
    ServiziProdotto().RicalcoloAcconti = nullptr;
    const size_t prima = dialoghi().shown().size();
    dialoghi().expect(QStringLiteral("Acconti non ricalcolati: ") + NonDisponibile);
    EseguiComandoMenuPrg(615);
    ASSERT_EQ(dialoghi().shown().size(), prima + 1);
    const qrv::DialogRequest& esito = dialoghi().shown().back();
    EXPECT_TRUE(esito.text.startsWith(QStringLiteral("Ricalcolo della dichiarazione eseguito."))) << esito.text.toStdString();
    EXPECT_EQ(esito.icon, qrv::DialogIcon::Information);
}

TEST(ComandiProdotto, CommonMenuBuildsItsTabsAndRunsItsCommands)
{
    ServiziRegistrati s;
    Principale p;
    InstallaMenuComune();
    QStringList eseguiti;
    ImpostaAzioneMenuComune(9703, [&] { eseguiti << "visualizzatore"; });
    ImpostaAzioneMenuComune(9878, [&] { eseguiti << "unione"; });
    AzzeraPrgConf();
    PrgConf.Copyright.CompanyName = QStringLiteral("Norvestrande");
    PrgConf.AppInfo.SiglaTel = QStringLiteral("RSC25");
    PrgConf.AppInfo.ResRicevute = 202;
    EXPECT_EQ(Invia(MSG_INIT_PRG), 0);

    // Captions keep their trailing blanks; the product's own items sit on the same tabs.
    const std::tuple<int, const char*, const char*> voci[] = {
        {19907, "Stampe", "Apri cartella"},
        {9706, "Telematico", "FILE controllati"},          {9707, "Telematico", "file NON controllati"},
        {9701, "Telematico", "Attiva"},                    {9700, "Telematico", "Informazioni"},
        {9702, "Telematico", "Registro"},                  {9710, "Telematico", "Lettera Impegno"},
        {9709, "Telematico", "Firma dichiarazione"},       {9715, "Telematico", "Acquisisci ricevute"},
        {9703, "Telematico", "Visualizzatore"},            {9711, "Telematico", "Stampa file"},
        {9878, "Telematico", "Unione files telematici"},   {9730, "Telematico", "Avvia Telvanto Suite"},
        {9728, "Telematico", "Preleva Ricevute"},          {9740, "Telematico", "Aggiorna Controlli"},
        {9745, "Telematico", "Desktop telematico"},        {342, "Telematico", "Generazione"},
        {9300, "Archivi", "Inserimento Modifica"},         {9304, "Archivi", "Elimina"},
        {9302, "Archivi", "Info"},                         {9205, "Archivi", "Rinomina"},
        {9303, "Archivi", "Elimina "},                     {9406, "Archivi", "Esportazione "},
        {9407, "Archivi", "Importazione "},                {9600, "Archivi", "Importazione da file esterno "},
        {9204, "Archivi", "Controllo elementi"},           {19906, "Archivi", "Generazione"},
        {704, "Archivi", "Tabella rateizzazione"},         {706, "Archivi", "Aliquote IMU"},
    };
    auto tabDi = [](QAction* a) -> QString {
        for (QObject* o : a->associatedObjects())
            for (QObject* w = o; w; w = w->parent())
                if (auto* tab = qobject_cast<TRibbonTab*>(w))
                    for (const QString& c : {QStringLiteral("Stampe"), QStringLiteral("Telematico"), QStringLiteral("Archivi")})
                        if (GetRibbonTab(c) == tab)
                            return c;
        return QString();
    };
    // No command of an old campaign stands on the ribbon.
    const auto azioni = p.finestra.findChildren<QAction*>();
    ASSERT_FALSE(azioni.isEmpty());
    for (const QAction* a : azioni)
        EXPECT_FALSE(a->text().contains(QStringLiteral("2013"))) << a->text().toStdString();
    for (const auto& [comando, tab, caption] : voci) {
        QAction* a = p.voce(comando);
        ASSERT_NE(a, nullptr) << comando;
        EXPECT_EQ(a->text(), QString::fromUtf8(caption)) << comando;
        // Items of drop-downs have no tab of their own to be found through.
        if (comando != 9703 && comando != 9711 && comando != 9878 && comando != 9204) {
            EXPECT_EQ(tabDi(a), QString::fromUtf8(tab)) << comando;
        }
    }
    // Without the sending suite its group is there, hidden.
    QAction* suite = p.voce(9730);
    bool nascosta = false;
    for (QObject* o : suite->associatedObjects())
        if (auto* g = qobject_cast<QWidget*>(o->property("gruppo").value<QObject*>()))
            nascosta = g->isHidden();
    EXPECT_TRUE(nascosta);

    // A command with its tool runs it (every command of the table has one:
    // EveryCommonMenuCommandHasItsTool); a number outside the table does nothing.
    registro().clear();
    ServiziProdotto().EseguiComandoMenuComune = EseguiComandoMenuComune;
    EXPECT_EQ(Invia(MSG_ON_MENU, 9703), 0);
    EXPECT_EQ(Invia(MSG_ON_MENU, 9878), 0);
    EXPECT_EQ(eseguiti, (QStringList{"visualizzatore", "unione"}));
    // The element check is a tool for support: the menu asks before it opens.
    qrv::DialogService::instance().expectButton(QStringLiteral("Operazione da effettuare solo su precisa indicazione"),
                                                mrCancel);
    EXPECT_EQ(Invia(MSG_ON_MENU, 9204), 0);
    const auto mostrati = qrv::DialogService::instance().shown().size();
    EXPECT_EQ(Invia(MSG_ON_MENU, 4242), 0);
    EXPECT_EQ(qrv::DialogService::instance().shown().size(), mostrati);
    ImpostaAzioneMenuComune(9703, {});
    ImpostaAzioneMenuComune(9878, {});
}

// At 1280 pixels every caption of the "Archivi" tab is whole: each button
// and each group's name gets the width its text needs; a group without room
// folds into one button with its name whose menu holds its commands, so none
// hides.
TEST(ComandiProdotto, TheArchivesTabShowsWholeCaptionsAt1280Pixels)
{
    ServiziRegistrati s;
    Principale p;
    InstallaMenuComune();
    AzzeraPrgConf();
    PrgConf.AppInfo.SiglaTel = QStringLiteral("RSC25");
    PrgConf.SelDich.LabelCaption = QStringLiteral("Dichiarante");
    EXPECT_EQ(Invia(MSG_INIT_PRG), 0);
    TRibbon* ribbon = GetRibbon(&p.finestra);
    ASSERT_NE(ribbon, nullptr);
    TRibbonTab* archivi = GetRibbonTab(QStringLiteral("Archivi"));
    ASSERT_NE(archivi, nullptr);
    p.finestra.setCentralWidget(new QWidget(&p.finestra));
    p.finestra.setMenuWidget(ribbon);
    for (int larghezza : {1280, 2800, 1280}) {
        p.finestra.resize(larghezza, 800);
        p.finestra.show();
        ribbon->setCurrentWidget(archivi);
        QApplication::processEvents();
        int bottoni = 0;
        for (QToolButton* b : archivi->findChildren<QToolButton*>()) {
            if (!b->isVisible() || b->text().trimmed().isEmpty())
                continue;
            ++bottoni;
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString() << " " << larghezza;
        }
        EXPECT_GE(bottoni, 8);
        if (const QString cartella = qEnvironmentVariable("QRV_SCHERMATE"); !cartella.isEmpty())
            ribbon->grab().save(cartella + QStringLiteral("/archivi-%1.png").arg(larghezza));
        for (QLabel* l : archivi->findChildren<QLabel*>())
            if (l->isVisible() && !l->text().isEmpty())
                EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString() << " " << larghezza;
        // Every command of the tab is on a button in sight or in the menu of
        // a folded group in sight.
        for (QToolBar* t : archivi->findChildren<QToolBar*>()) {
            auto* gruppo = qobject_cast<QWidget*>(t->property("gruppo").value<QObject*>());
            if (!gruppo || !gruppo->isVisible())
                continue;
            for (QAction* a : t->actions()) {
                if (a->isSeparator() || !a->isVisible())
                    continue;
                bool visto = t->isVisible() && t->widgetForAction(a) && t->widgetForAction(a)->isVisible();
                for (QObject* o : a->associatedObjects())
                    if (auto* m = qobject_cast<QMenu*>(o))
                        if (auto* b = qobject_cast<QToolButton*>(m->parentWidget()); b && b->isVisible() && b->menu() == m)
                            visto = true;
                EXPECT_TRUE(visto) << a->text().toStdString() << " " << larghezza;
            }
        }
    }
    p.finestra.hide();
}

namespace {

// An item a user can find: shown and enabled, on a toolbar whose group and
// tab are shown (or on the "Avanzate" bar), or in a drop-down that is.
bool voceRaggiungibile(QAction* a)
{
    if (!a->isVisible() || !a->isEnabled())
        return false;
    for (QObject* o : a->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(o)) {
            if (voceRaggiungibile(menu->menuAction()))
                return true;
            continue;
        }
        auto* barra = qobject_cast<QToolBar*>(o);
        if (!barra || barra->isHidden())
            continue;
        if (auto* g = qobject_cast<QWidget*>(barra->property("gruppo").value<QObject*>()); g && g->isHidden())
            continue;
        bool tabMostrata = true;
        for (QWidget* w = barra; w; w = w->parentWidget())
            if (auto* tab = qobject_cast<TRibbonTab*>(w))
                for (QWidget* r = tab; r; r = r->parentWidget())
                    if (auto* ribbon = qobject_cast<TRibbon*>(r))
                        tabMostrata = ribbon->isTabVisible(ribbon->indexOf(tab));
        if (tabMostrata)
            return true;
    }
    return false;
}

// The commands the program does not offer, each with why; the
// functions page's "Commands the program does not offer" names the same numbers.
struct TNonOfferto {
    int Primo, Ultimo;
    const char* Motivo;
};
// Every command is offered today; one left without its item would be listed here.
constexpr std::array<TNonOfferto, 0> NonOfferti{};

bool nonOfferto(int Comando)
{
    for (const TNonOfferto& n : NonOfferti)
        if (Comando >= n.Primo && Comando <= n.Ultimo)
            return true;
    return false;
}

} // namespace

// Every number of the dispatchers' tables (the product's, the common menu's,
// the framework's) has a ribbon button, drop-down entry or "Avanzate" button
// that is shown and enabled in the program as it is configured by default
// (with the office's sending suite named, whose group shows only then),
// whoever the configuration names as maker; the others are the listed ones.
TEST(ComandiProdotto, EveryCommandHasAnItemAUserCanFind)
{
    ServiziRegistrati s;
    SuiteProva suite;
    Principale p;
    InstallaMenuComune();
    AzzeraPrgConf();
    PrgConf.Copyright.CompanyName = QStringLiteral("Studio Bianchi");
    for (std::uint32_t evento : {MSG_INIT_APP, MSG_INIT_PRG, MSG_INIT_SQ_FORM})
        EXPECT_EQ(Invia(evento), 0) << evento;
    // The update commands are there once the installation names an update
    // address (without one the program offers none and looks nothing up).
    PrgConf.UpgradeInfo.UrlFileIni = QStringLiteral("https://127.0.0.1/aggiornamenti/qrv.ini");
    CreaMenuStrumenti();
    // The videos are there once the office puts their list in its folder:
    // a list longer than the commands gives a button to each command.
    QTemporaryDir configs;
    PrgConf.Dirs.Configs.Configs = configs.path() + QLatin1Char('/');
    QFile lista(FileListaVideo());
    ASSERT_TRUE(lista.open(QIODevice::WriteOnly));
    for (int i = 0; i < 60; ++i)
        lista.write(QStringLiteral("[V%1]\ncaption=Video %1\nlink=https://video.esempio.invalid/%1\n").arg(i).toUtf8());
    lista.close();
    AddMenuVideo();

    std::set<int> comandi;
    for (const auto& tabella : {ComandiPrg(), ComandiMenuComune(), ComandiFramework()})
        comandi.insert(tabella.begin(), tabella.end());
    QStringList senzaVoce, offerti;
    for (int comando : comandi) {
        bool trovata = false;
        for (QAction* a : p.bm->Items())
            trovata = trovata || (GetBarItemData(a) == comando && voceRaggiungibile(a));
        if (trovata && nonOfferto(comando))
            offerti << QString::number(comando);
        else if (!trovata && !nonOfferto(comando))
            senzaVoce << QString::number(comando);
    }
    EXPECT_TRUE(senzaVoce.isEmpty()) << senzaVoce.join(' ').toStdString();
    EXPECT_TRUE(offerti.isEmpty()) << offerti.join(' ').toStdString();

    // The functions page names the same numbers, and no other, in its list.
    QFile readme(qEnvironmentVariable("QRV_SOURCE_DIR") + QStringLiteral("/docs/funzioni.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString testo = QString::fromUtf8(readme.readAll());
    const QString titolo = QStringLiteral("## Commands the program does not offer");
    const qsizetype inizio = testo.indexOf(titolo);
    ASSERT_GE(inizio, 0);
    const QString sezione = testo.mid(inizio + titolo.size()).section(QStringLiteral("\n## "), 0, 0);
    QStringList nominati, attesi;
    static const QRegularExpression numero(QStringLiteral("\\b(\\d{3,5})(?:-(\\d{3,5}))?\\b"));
    for (auto it = numero.globalMatch(sezione); it.hasNext();)
        nominati << it.next().captured(0);
    for (const TNonOfferto& n : NonOfferti)
        attesi << (n.Primo == n.Ultimo ? QString::number(n.Primo) : QStringLiteral("%1-%2").arg(n.Primo).arg(n.Ultimo));
    EXPECT_EQ(nominati, attesi);
}

namespace {

// The commands of the common menu whose tool is not built yet; the functions
// page's section on the common menu lists the same numbers.
struct TSenzaStrumento {
    int Comando;
    const char* Motivo;
};
// Every command has its tool today; one left without would be listed here.
constexpr std::array<TSenzaStrumento, 0> SenzaStrumento{};

} // namespace

// With the services installed as a start installs them, every command of the
// common menu's table runs its tool, except the listed ones, which answer
// that the service is missing; the functions page names the same ones.
TEST(ComandiProdotto, EveryCommonMenuCommandHasItsTool)
{
    InstallaServizi();
    auto elencato = [](int c) {
        return std::any_of(std::begin(SenzaStrumento), std::end(SenzaStrumento),
                           [c](const TSenzaStrumento& s) { return s.Comando == c; });
    };
    QStringList senza, costruiti;
    for (int comando : ComandiMenuComune()) {
        const bool azione = AzioneMenuComune(comando);
        if (!azione && !elencato(comando))
            senza << QString::number(comando);
        else if (azione && elencato(comando))
            costruiti << QString::number(comando);
    }
    EXPECT_TRUE(senza.isEmpty()) << "without a tool: " << senza.join(' ').toStdString();
    EXPECT_TRUE(costruiti.isEmpty()) << "listed but built: " << costruiti.join(' ').toStdString();
    EXPECT_FALSE(AzioneMenuComune(4242));
    for (const TSenzaStrumento& s : SenzaStrumento) {
        qrv::DialogService::instance().expect(NonDisponibile);
        EseguiComandoMenuComune(s.Comando);
        EXPECT_EQ(qrv::DialogService::instance().pendingExpectations(), 0) << s.Comando;
    }

    QFile readme(qEnvironmentVariable("QRV_SOURCE_DIR") + QStringLiteral("/docs/funzioni.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString testo = QString::fromUtf8(readme.readAll());
    const QString titolo = QStringLiteral("## The common menu and the programs gallery");
    const qsizetype inizio = testo.indexOf(titolo);
    ASSERT_GE(inizio, 0);
    const QString sezione = testo.mid(inizio + titolo.size()).section(QStringLiteral("\n## "), 0, 0);
    QStringList nominati, attesi;
    static const QRegularExpression voce(QStringLiteral("^- (\\d{4,5}) "), QRegularExpression::MultilineOption);
    for (auto it = voce.globalMatch(sezione); it.hasNext();)
        nominati << it.next().captured(1);
    for (const TSenzaStrumento& s : SenzaStrumento)
        attesi << QString::number(s.Comando);
    EXPECT_EQ(nominati, attesi);
}
