// The "Porting" window: opened by the main window's command, its pages and
// buttons, the steps that need Windows, and a tax-data porting run through
// its buttons on the office's registry.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QTimer>
#include <QPushButton>
#include <QApplication>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "database/dataapi.h"
#include "framework/events.h"
#include "framework/globals.h"
#include "mainwindow/finestraprincipale.h"
#include "mainwindow/portingform.h"
#include "mainwindow/scambioporting.h"
#include "masks/widgets/barre.h"
#include "masks/widgets/selectform.h"
#include "tests/mainwindow/ambiente.h"

using namespace qrvtest;

namespace {

class PortingForm : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(dir_.isValid());
        salvate_ = PrgConf.Dirs;
        PrgConf.Dirs.App = dir_.path() + QStringLiteral("/app/");
        PrgConf.Dirs.Porting = PrgConf.Dirs.App + QStringLiteral("Porting/");
        PrgConf.Dirs.Configs.Configs = dir_.path() + QStringLiteral("/configs/");
        QDir().mkpath(PrgConf.Dirs.Porting);
        QDir().mkpath(PrgConf.Dirs.Configs.Configs);
        AggiungiSocieta(PartitaIva(4000000001), QStringLiteral("ALFA SRL"), true);
        AggiungiSocieta(PartitaIva(4000000002), QStringLiteral("BETA SPA"), true);
        AggiungiSocieta(PartitaIva(4000000003), QStringLiteral("GAMMA SNC"), true);
        finestra = CreaFinestra();
    }
    void TearDown() override
    {
        EsecuzioneTrascoForm() = nullptr;
        ServiziPorting() = TServiziPorting{};
        PrgConf.Dirs = salvate_;
        MainWindowTest::TearDown();
    }
    // Opens the window through the main window's command and runs Prova on it.
    void conFinestra(const std::function<void(TTrascoForm&)>& Prova)
    {
        int aperte = 0;
        EsecuzioneTrascoForm() = [&](QDialog& d) {
            ++aperte;
            auto* f = qobject_cast<TTrascoForm*>(&d);
            EXPECT_NE(f, nullptr);
            if (f)
                Prova(*f);
            return 0;
        };
        finestra->DoHandleEventNoParams(MSG_ON_MENU, cmdPorting, 0);
        EXPECT_EQ(aperte, 1);
    }
    QTemporaryDir dir_;
    decltype(PrgConf.Dirs) salvate_;
};

// 50104 opens "Porting" with its four tabs, each showing its page; the
// drive list starts disabled and unticked.
TEST_P(PortingForm, IlComandoApreLaFinestraDiPorting)
{
    conFinestra([](TTrascoForm& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Porting"));
        ASSERT_EQ(f.Ribbon->count(), 4);
        const QStringList tab{QStringLiteral("Installazione"), QStringLiteral("Porting fiscali"), QStringLiteral("Porting gestionale"),
                              QStringLiteral("Altro")};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(f.Ribbon->tabText(i), tab[i]);
            f.Ribbon->setCurrentIndex(i);
            EXPECT_EQ(f.Pagine->currentIndex(), i);
        }
        EXPECT_FALSE(f.CheckBoxUnitaGiaPresente->isChecked());
        EXPECT_FALSE(f.ComboBoxUnitaDiRete->isEnabled());
        EXPECT_EQ(f.LabelInfoPortingFiscali->text(), QStringLiteral("Porting fiscali"));
        for (const char* c : {"Anagrafica e Telematici", "Anagrafica", "Telematici", "F24", "Immobili", "Verifica prerequisiti",
                              "Apri cartella di porting", "Interrompi", "Esporta anagrafica", "Importa immobili", "Carica archivi",
                              "Avvia esportazione", "Avvia importazione", "Crea Database", "Elimina Database"})
            EXPECT_NE(f.Azione(QString::fromUtf8(c)), nullptr) << c;
        EXPECT_FALSE(f.Azione(QStringLiteral("Importa F24"))->isEnabled());
    });
}

// The steps of the Installazione page that need Windows answer so; "Avvia"
// without a drive asks for one first; the management archives' page is not
// connected in this installation.
TEST_P(PortingForm, IPassiDiWindowsEGestionaleDiconoCheQuiNonSiEseguono)
{
    conFinestra([this](TTrascoForm& f) {
        const struct {
            const char* Bottone;
            const char* Messaggio;
        } casi[] = {
            {"Mappa unità", "Operazione non disponibile su questo sistema: assegnazione della lettera di unità univoca"},
            {"Fix mappatura dischi", "Operazione non disponibile su questo sistema: collegamento delle unità di rete"},
            {"File ServerConfig", "Impossibile trovare il file: \"ServerConfig.ini\""},
            {"Regedit", "Operazione non disponibile su questo sistema: editor del registro di sistema"},
            {"Avvia", "Prima di avviare l'installazione è necessario mappare l'unità"},
            {"Carica archivi", "Servizio non disponibile in questa installazione."},
            {"Avvia esportazione", "Servizio non disponibile in questa installazione."},
        };
        for (const auto& c : casi) {
            dialoghi().expect(QString::fromUtf8(c.Messaggio));
            QAction* a = f.Azione(QString::fromUtf8(c.Bottone));
            ASSERT_NE(a, nullptr) << c.Bottone;
            a->trigger();
            EXPECT_EQ(dialoghi().pendingExpectations(), 0) << c.Bottone;
        }
        EXPECT_TRUE(f.DriveInstallazione.isEmpty());
        // "Reset unità" empties the drive the workstations agreed on.
        {
            QFile info(PrgConf.Dirs.Configs.Configs + QStringLiteral("InfoSetupSV.txt"));
            ASSERT_TRUE(info.open(QIODevice::WriteOnly));
            info.write("[Globale]\r\nDriveUnivoco=X:\\\r\n");
        }
        f.LabelInfoInstallazione->setText(QStringLiteral("x"));
        f.Azione(QString::fromUtf8("Reset unità"))->trigger();
        EXPECT_EQ(f.LabelInfoInstallazione->text(), QString::fromUtf8("Unità di installazione:"));
        {
            QFile info(PrgConf.Dirs.Configs.Configs + QStringLiteral("InfoSetupSV.txt"));
            ASSERT_TRUE(info.open(QIODevice::ReadOnly));
            const QByteArray t = info.readAll();
            EXPECT_TRUE(t.contains("DriveUnivoco=\r\n") || t.contains("DriveUnivoco=\n")) << t.constData();
        }
        // Ticking the box offers the drives of this computer: none here.
        f.CheckBoxUnitaGiaPresente->setChecked(true);
        EXPECT_TRUE(f.ComboBoxUnitaDiRete->isEnabled());
        EXPECT_EQ(f.ComboBoxUnitaDiRete->count(), 0);
        EXPECT_FALSE(f.Azione(QString::fromUtf8("Mappa unità"))->isEnabled());
        // A connected page gets the window and the command.
        QList<TComandoGestionaleSV> ricevuti;
        ServiziPorting().DaArchiviGestionale = [&](TTrascoForm& w, TComandoGestionaleSV c) {
            EXPECT_EQ(&w, &f);
            ricevuti << c;
        };
        f.Azione(QStringLiteral("Avvia importazione"))->trigger();
        EXPECT_EQ(ricevuti, (QList<TComandoGestionaleSV>{TComandoGestionaleSV::AvviaImportazione}));
        EXPECT_EQ(f.EditServerGestionale->text(), QStringLiteral("Localhost"));
    });
}

// "Anagrafica e Telematici" with no porting tool: the registry goes to its
// exchange file, the five sibling programs are noted as not installed, then
// the missing tool stops the chain and the run says "interrotta". The F24
// import alone has nothing to run and completes.
TEST_P(PortingForm, IlPortingFiscaleSenzaStrumentoSiFermaDopoLEsportazione)
{
    conFinestra([this](TTrascoForm& f) {
        dialoghi().expect(QStringLiteral("File non trovato: ") + PrgConf.Dirs.App + QStringLiteral("lmr.sdimport.base.serv_utilitysd.dll"));
        dialoghi().expect(QStringLiteral("Porting \"Anagrafica e Telematici\" interrotta"));
        f.Azione(QStringLiteral("Anagrafica e Telematici"))->trigger();
        std::vector<QStringList> righe;
        QString errore;
        ASSERT_TRUE(LeggiFileAnagraficaSV(PercorsoFileTrascoSV(QStringLiteral("#PXT_ANA")), righe, errore)) << errore.toStdString();
        ASSERT_EQ(righe.size(), 3u);
        EXPECT_EQ(righe[0][1], PartitaIva(4000000001));
        EXPECT_EQ(righe[2][10], QStringLiteral("GAMMA SNC"));
        EXPECT_FALSE(EsisteTabella(QStringLiteral("#PXT_ANA")));
        ASSERT_EQ(f.TreeListTrascoFiscali->topLevelItemCount(), 5);
        EXPECT_EQ(f.TreeListTrascoFiscali->topLevelItem(2)->text(0), QStringLiteral("Generazione telematici: qrv_2018"));
        EXPECT_EQ(f.TreeListTrascoFiscali->topLevelItem(2)->text(2), QStringLiteral("Programma non installato"));
        EXPECT_FALSE(f.OperazioneInCorso);
        EXPECT_FALSE(f.Interrompi);

        dialoghi().expect(QStringLiteral("Porting \"Crediti F24\" completata"));
        EXPECT_TRUE(f.PortingFiscale(TPortingFiscaleSV::CreditiF24, modoImporta));
        // The property export finds no land positions: stopped, no import tried.
        dialoghi().expect(QStringLiteral("Porting \"Immobili\" interrotta"));
        f.Azione(QStringLiteral("Immobili"))->trigger();
        // While an operation runs a second one and the closing are refused.
        f.OperazioneInCorso = true;
        dialoghi().expect(QStringLiteral("Attendere completamento operazioni"));
        EXPECT_FALSE(f.PortingFiscale(TPortingFiscaleSV::Anagrafica, modoEsportaImporta));
        dialoghi().expect(QStringLiteral("Attendere completamento operazioni"));
        f.reject();
        dialoghi().expectButton(QStringLiteral("Interrompere l'operazione corrente?"), 7);  // No
        f.InterrompiOperazione();
        EXPECT_FALSE(f.Interrompi);
        f.OperazioneInCorso = false;
        f.InterrompiOperazione();
        EXPECT_TRUE(f.Interrompi);
    });
}

// The land filter offers the tax codes of the positions; one left unticked
// loses its positions and the land they name, and the export writes the rest.
TEST_P(PortingForm, IlFiltroDeiTerreniTieneICodiciSpuntati)
{
    const QString a = QStringLiteral("AAAAAA80A01H501A"), b = QStringLiteral("BBBBBB80A01H501B");
    for (const char* t : {"#POSTER", "#POSFAB"})
        ASSERT_TRUE(CreaTabellaTempListaCampi(QString::fromLatin1(t), {{QStringLiteral("codicefiscale"), tcText, 16},
                                                                       {QStringLiteral("codimmobile"), tcText, 10}}));
    for (const char* t : {"#TER", "#FAB"})
        ASSERT_TRUE(CreaTabellaTempListaCampi(QString::fromLatin1(t), {{QStringLiteral("codimmobile"), tcText, 10}}));
    for (const auto& [cf, imm] : {std::pair{a, QStringLiteral("T1")}, std::pair{a, QStringLiteral("T2")}, std::pair{b, QStringLiteral("T3")}}) {
        ASSERT_TRUE(EseguiSQLParametri(QStringLiteral("insert into #POSTER (codicefiscale, codimmobile) values (?, ?)"), {cf, imm}));
        ASSERT_TRUE(EseguiSQLParametri(QStringLiteral("insert into #TER (codimmobile) values (?)"), {imm}));
    }
    // The first grid (land) keeps b only; the second (buildings) is empty.
    // Each answer waits for its grid to be the modal window (the export lets
    // the window repaint before the grid opens), for a bounded number of turns.
    QStringList offerti;
    int grigliaAttesa = 1;
    std::function<void(int)> rispondi = [&](int tentativi) {
        auto* w = qobject_cast<TSelectForm*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible()) {
            if (tentativi > 0)
                QTimer::singleShot(10, [&, tentativi] { rispondi(tentativi - 1); });
            else
                ADD_FAILURE() << "selection grid " << grigliaAttesa << " not shown";
            return;
        }
        if (grigliaAttesa == 1) {
            for (int r = 0; r < w->TableView->rowCount(); ++r) {
                offerti << w->TableView->item(r, 1)->text().trimmed();
                w->TableView->item(r, 0)->setCheckState(r == 1 ? Qt::Checked : Qt::Unchecked);
            }
        }
        const bool altra = grigliaAttesa++ == 1;
        w->ButtonConferma->click();
        if (altra)
            QTimer::singleShot(10, [&] { rispondi(300); });
    };
    conFinestra([&](TTrascoForm& f) {
        QTimer::singleShot(10, [&] { rispondi(300); });
        dialoghi().expect(QStringLiteral("Porting \"Immobili\" completata"));
        EXPECT_TRUE(f.PortingFiscale(TPortingFiscaleSV::Immobili, modoEsporta));
    });
    EXPECT_EQ(offerti, (QStringList{a, b}));
    QFile poster(PercorsoFileTrascoSV(QStringLiteral("#POSTER"))), ter(PercorsoFileTrascoSV(QStringLiteral("#TER")));
    ASSERT_TRUE(poster.open(QIODevice::ReadOnly) && ter.open(QIODevice::ReadOnly));
    EXPECT_EQ(poster.readAll(), b.toLatin1() + ";T3        ;\r\n");
    EXPECT_EQ(ter.readAll(), QByteArray("T3        ;\r\n"));
    for (const char* t : {"#POSTER", "#POSFAB", "#TER", "#FAB"})
        EliminaTabella(QString::fromLatin1(t));
}

QRV_DB_SUITE(PortingForm);

} // namespace

// ---------------------------------------------------------------- from the registry mask to the exchange file

#include "tests/mainwindow/ambienteregistro.h"

namespace {

class PortingDaMaschera : public AnagraficaTest {
protected:
    void SetUp() override
    {
        AnagraficaTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(dir_.isValid());
        salvate_ = PrgConf.Dirs;
        PrgConf.Dirs.App = dir_.path() + QStringLiteral("/app/");
        PrgConf.Dirs.Porting = PrgConf.Dirs.App + QStringLiteral("Porting/");
        QDir().mkpath(PrgConf.Dirs.Porting);
    }
    void TearDown() override
    {
        EsecuzioneTrascoForm() = nullptr;
        PrgConf.Dirs = salvate_;
        AnagraficaTest::TearDown();
    }
    QTemporaryDir dir_;
    decltype(PrgConf.Dirs) salvate_;
};

// A company typed through the registry mask reaches the other product line:
// "Esporta anagrafica" writes its name and registered office in their fields
// of the exchange line.
TEST_P(PortingDaMaschera, LaSocietaDigitataArrivaNelFileDiScambio)
{
    const QString cf = PartitaIva(1357924680);
    finestra = CreaFinestra();
    risposta() = [](const Evento& e) {
        if (e.msg == MSG_ON_NEW_DICH)
            InsertValoreCampo(GetNomeTabellaRes(3, 0), {QStringLiteral("key1")}, {PrgConf.CurrDich.CodFiscEsteso});
        return 0;
    };
    scelte[QStringLiteral("key1")] = {TabellaComuni, QStringLiteral("F205")};
    scelte[QStringLiteral("cap")] = {TabellaComuni, QStringLiteral("20121")};
    script = [](TMaskForm& f) {
        qrvtest::digita(f, 101, PrgConf.CurrDich.CodFiscReale);
        qrvtest::digita(f, 102, QStringLiteral("ACME SOFTWARE SRL"));
        qrvtest::entra(f, 111);
        qrvtest::bottone(f, 111, 0);
        qrvtest::entra(f, 122);
        f.GetMaskObj(122, false)->HandleOnChange(QString());
        qrvtest::bottone(f, 122, 0);
        qrvtest::digita(f, 217, QStringLiteral("VIA"));
        qrvtest::digita(f, 218, QStringLiteral("DANTE"));
        qrvtest::digita(f, 219, QStringLiteral("7"));
        qrvtest::entra(f, 102);
        EXPECT_TRUE(f.EseguiSalva(true, false));
    };
    dialoghi().expectButton(QStringLiteral("non trovato in"), mrYes);
    dialoghi().expectButton(QStringLiteral("Dichiarante non trovato, lo vuoi creare?"), mrYes);
    ASSERT_TRUE(seleziona(cf));
    ASSERT_EQ(au(cf, QStringLiteral("ind_sl")), QStringLiteral("VIA DANTE 7"));

    EsecuzioneTrascoForm() = [](QDialog& d) {
        auto* f = qobject_cast<TTrascoForm*>(&d);
        EXPECT_NE(f, nullptr);
        if (f)
            f->Azione(QStringLiteral("Esporta anagrafica"))->trigger();
        return 0;
    };
    dialoghi().expect(QStringLiteral("Porting \"Anagrafica\" completata"));
    finestra->DoHandleEventNoParams(MSG_ON_MENU, cmdPorting, 0);
    std::vector<QStringList> righe;
    QString errore;
    ASSERT_TRUE(LeggiFileAnagraficaSV(PercorsoFileTrascoSV(QStringLiteral("#PXT_ANA")), righe, errore)) << errore.toStdString();
    ASSERT_EQ(righe.size(), 1u);
    const struct {
        int Numero;
        QString Valore;
    } campi[] = {
        {2, cf}, {5, cf}, {11, QStringLiteral("ACME SOFTWARE SRL")}, {49, QStringLiteral("F205")}, {50, QStringLiteral("MILANO")},
        {51, QStringLiteral("MI")}, {52, QStringLiteral("VIA DANTE 7")}, {53, QStringLiteral("20121")}, {17, QString()},
    };
    for (const auto& c : campi)
        EXPECT_EQ(righe[0][c.Numero - 1], c.Valore) << CampiAnagraficaSV()[size_t(c.Numero - 1)].Nome;
}

QRV_DB_SUITE(PortingDaMaschera);

} // namespace
