// The main window driven as a user drives it: choosing a taxpayer, the events
// the product sees, the lock that holds the taxpayer, the tree and its states.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItem>
#include <gtest/gtest.h>

#include "database/dataapi.h"
#include "masks/widgets/lockforms.h"
#include "database/locks.h"
#include "database/statosq.h"
#include "database/systables.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "mainwindow/finestraprincipale.h"
#include "mainwindow/modellodichiaranti.h"
#include "masks/widgets/barre.h"
#include "tests/mainwindow/ambiente.h"
#include "tests/support/db/helperprocess.h"

using namespace qrvtest;

namespace {

// The second program of these tests (helperfinestra_test.cpp).
const QString kFinestraHelper = QStringLiteral("DISABLED_FinestraHelper.Run");

const QString A = PartitaIva(1000000001);
const QString B = PartitaIva(1000000002);
const QString C = PartitaIva(1000000003);

class Selezione : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        AggiungiSocieta(A, QStringLiteral("ALFA SRL"), true);
        AggiungiSocieta(B, QStringLiteral("BETA SPA"), true);
        AggiungiSocieta(C, QStringLiteral("GAMMA SRL"), false);  // in the registry, without a return
        finestra = CreaFinestra();
    }
    const QString& corrente() const { return PrgConf.CurrDich.CodFiscEsteso; }
};

// Choosing a company by its code: the product is asked before (96) and after
// (97), told to refresh (93), the tree shows the return's states and counts,
// the header names the company and its code is held under the shared lock.
TEST_P(Selezione, ByCodeRaisesEventsInOrderAndShowsTree)
{
    ASSERT_TRUE(WriteStatusSQ(A, QStringLiteral("VVCVVVVVVCR")));
    ASSERT_TRUE(WriteRelazioniQuadri(A, QStringLiteral("VVVVVVVVVVR")));
    for (int e = 1; e <= 2; ++e)
        ASSERT_TRUE(InsertValoreCampo(QStringLiteral("qrv_2025_qe"), {QStringLiteral("key1"), QStringLiteral("key2")}, {A, e}));

    ASSERT_TRUE(seleziona(A));
    EXPECT_EQ(codiciTra({MSG_BEFORE_CONVALIDA_DICHIARANTE, MSG_AFTER_CONVALIDA_DICHIARANTE, MSG_REFRESH_SQ}),
              (std::vector<std::uint32_t>{96, 97, 93}));
    EXPECT_EQ(corrente(), A);
    EXPECT_EQ(lockTenuti(A), 1);
    EXPECT_EQ(finestra->LabelHeader->text(), "[" + A + "] ALFA SRL");
    EXPECT_EQ(finestra->LabelDichiarante->text(), "ALFA SRL");

    // Sections: FR (3) compiled, QT (10) compiled, QE (11) to review and to
    // recalculate by its relation letter, QM (12) empty, XX no state.
    struct Caso {
        int g, q, immagine;
        const char* elementi;
    };
    const Caso casi[] = {{0, 0, imgCompilato, "1"}, {1, 0, imgCompilato, ""}, {1, 1, imgDaRicalcolare, "2"},
                         {1, 2, imgVuoto, ""},       {1, 3, imgVuoto, ""}};
    for (const Caso& c : casi) {
        const QStandardItem* item = finestra->ItemQuadro(c.g, c.q);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(finestra->ImmagineItem(item), c.immagine) << item->text().toStdString();
        EXPECT_EQ(item->parent()->child(item->row(), 1)->text(), QString::fromUtf8(c.elementi)) << item->text().toStdString();
    }
    EXPECT_EQ(finestra->ImmagineItem(finestra->ItemGruppo(0)), imgCompilato);
    EXPECT_EQ(finestra->ImmagineItem(finestra->ItemGruppo(1)), imgDaRicalcolare);
    QStringList legenda;
    for (const auto& v : finestra->Legenda())
        if (v.Visibile)
            legenda << v.Caption;
    EXPECT_EQ(legenda, (QStringList{"Non compilati", "Compilati(2)", "Da rivedere(1)", "Da ricalcolare(1)"}));

    // Choosing it again, in any letter case, does nothing more.
    eventi().clear();
    EXPECT_TRUE(seleziona(A.toLower()));
    EXPECT_TRUE(eventi().empty());
    EXPECT_EQ(lockTenuti(A), 1);
}

// A new session opens on the last taxpayer of the previous one: its sections
// show their states at once, as after Enter, and it is current and held; a
// last code whose return is gone stays in the field, asks nothing and makes
// nothing current.
TEST_P(Selezione, TheLastTaxpayerOfThePreviousSessionShowsItsStatesAtStart)
{
    ASSERT_TRUE(WriteStatusSQ(A, QStringLiteral("VVCVVVVVVCR")));
    auto riapri = [this](const QString& ultimo) {
        finestra->close();
        MainForm = nullptr;
        finestra.reset();
        PrgConf.SelDich.EditTextValue = ultimo;
        finestra = CreaFinestra();
    };
    riapri(A);
    EXPECT_EQ(finestra->EditDichiarante->text(), A);
    EXPECT_EQ(corrente(), A);
    EXPECT_EQ(lockTenuti(A), 1);
    EXPECT_EQ(finestra->LabelHeader->text(), "[" + A + "] ALFA SRL");
    EXPECT_EQ(finestra->ImmagineItem(finestra->ItemQuadro(0, 0)), imgCompilato);
    EXPECT_EQ(finestra->ImmagineItem(finestra->ItemQuadro(1, 0)), imgCompilato);

    riapri(C);  // in the registry, without a return
    EXPECT_EQ(finestra->EditDichiarante->text(), C);
    EXPECT_TRUE(corrente().isEmpty());
    EXPECT_EQ(finestra->ImmagineItem(finestra->ItemQuadro(0, 0)), imgVuoto);
}

// A refusal of the product before or after the choice keeps the previous
// company current and locked, and holds nothing of the refused one.
TEST_P(Selezione, RefusalLeavesPreviousCurrentAndNothingNewLocked)
{
    for (std::uint32_t rifiutato : {MSG_BEFORE_CONVALIDA_DICHIARANTE, MSG_AFTER_CONVALIDA_DICHIARANTE}) {
        ASSERT_TRUE(seleziona(A));
        risposta() = [rifiutato](const Evento& e) { return e.msg == rifiutato ? -1 : 0; };
        EXPECT_FALSE(seleziona(B)) << rifiutato;
        risposta() = nullptr;
        EXPECT_EQ(corrente(), A) << rifiutato;
        EXPECT_EQ(PrgConf.CurrDich.CodFiscReale, A);
        EXPECT_EQ(lockTenuti(A), 1) << rifiutato;
        EXPECT_EQ(lockTenuti(B), 0) << rifiutato;
        EXPECT_EQ(finestra->LabelHeader->text(), "[" + A + "] ALFA SRL");
        for (const TLockRiga& r : GetLocks()->ListaLocks())
            EXPECT_NE(r.Nome, B) << rifiutato;
        // A later choice still works and moves the lock.
        ASSERT_TRUE(seleziona(B));
        EXPECT_EQ(lockTenuti(A), 0);
        EXPECT_EQ(lockTenuti(B), 1);
        finestra->RilasciaDichiarante();
        EXPECT_EQ(lockTenuti(B), 0);
        EXPECT_TRUE(corrente().isEmpty());
    }
}

// A company of the registry without a return: the user is asked; "Si" has
// the product create the return (event 70) and the company becomes current,
// held by the lock taken for the creation; "No", or a product that creates
// nothing, leaves the previous company current and nothing new held.
TEST_P(Selezione, UnknownCodeAsksAndCreatesOnSi)
{
    ASSERT_TRUE(seleziona(A));
    struct Caso {
        int risposta;
        bool crea;
        bool riuscita;
    };
    const Caso casi[] = {{mrNo, true, false}, {mrYes, false, false}, {mrYes, true, true}};
    for (const Caso& caso : casi) {
        eventi().clear();
        int lockDurante = -1;
        risposta() = [&](const Evento& e) {
            if (e.msg == MSG_ON_NEW_DICH) {
                lockDurante = lockTenuti(C);
                EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, C);
                if (caso.crea) {
                    EXPECT_TRUE(InsertValoreCampo(QStringLiteral("qrv_2025_fd"), {QStringLiteral("key1")}, {C}));
                }
            }
            return 0;
        };
        dialoghi().expectButton(QStringLiteral("Dichiarante non trovato, lo vuoi creare?"), caso.risposta);
        EXPECT_EQ(seleziona(C), caso.riuscita) << caso.risposta << caso.crea;
        risposta() = nullptr;
        if (caso.riuscita) {
            EXPECT_EQ(corrente(), C);
            EXPECT_EQ(lockDurante, 1);
            EXPECT_EQ(lockTenuti(C), 1);
            EXPECT_EQ(lockTenuti(A), 0);
            EXPECT_EQ(codiciTra({MSG_BEFORE_CONVALIDA_DICHIARANTE, MSG_ON_NEW_DICH, MSG_AFTER_CONVALIDA_DICHIARANTE,
                                 MSG_REFRESH_SQ}),
                      (std::vector<std::uint32_t>{96, 70, 97, 93}));
        } else {
            EXPECT_EQ(corrente(), A);
            EXPECT_EQ(lockTenuti(A), 1);
            EXPECT_EQ(lockTenuti(C), 0);
            EXPECT_EQ(scalarOf("select count(*) from qrv_2025_fd where key1 = " + Virgolette(C)).toInt(), 0);
        }
    }
}

// A code the central registry lacks: the question of five lines, and "No"
// leaves the previous company current with nothing opened.
TEST_P(Selezione, ACodeMissingFromTheRegistryAsksInFiveLines)
{
    ASSERT_TRUE(seleziona(A));
    const QString D = PartitaIva(1000000004);
    dialoghi().expectButton(QStringLiteral("non trovato in"), mrNo);
    EXPECT_FALSE(seleziona(D));
    ASSERT_FALSE(dialoghi().shown().empty());
    const qrv::DialogRequest& r = dialoghi().shown().back();
    EXPECT_EQ(r.text.split(QStringLiteral("\r\n")),
              (QStringList{"Dichiarante " + D + " non trovato in \"Anagrafica Unica\"", "",
                           "Per procedere è necessario compilare i dati della scheda \"Anagrafica unica\".", "",
                           "Continuare con la compilazione?"}));
    EXPECT_EQ(r.defaultResult, mrYes);
    EXPECT_EQ(corrente(), A);
    EXPECT_TRUE(codiciTra({MSG_OPEN_MASKFORM, MSG_ON_NEW_DICH}).empty());
}

// Codes and names typed into the field: a wrong kind of code, an empty
// field, a name that is exactly a company's, and one that is only a part.
TEST_P(Selezione, TypedTextIsCheckedBeforeAnythingHappens)
{
    dialoghi().expect(QStringLiteral("Tipo dichiarante incompatibile"));
    EXPECT_FALSE(seleziona(QStringLiteral("RSSMRA80A01H501U")));
    dialoghi().expect(QStringLiteral("Dichiarante non selezionato"));
    EXPECT_FALSE(seleziona(QStringLiteral("ALF")));
    EXPECT_TRUE(seleziona(QStringLiteral("BETA SPA")));
    EXPECT_EQ(corrente(), B);
    EXPECT_EQ(finestra->EditDichiarante->text(), B);
    EXPECT_EQ(codiciTra({MSG_BEFORE_CONVALIDA_DICHIARANTE}).size(), 1u);
}

// The taxpayer list filters in memory on the typed text taken literally:
// "_" and "%" match only themselves.
TEST_P(Selezione, LookupFilterTakesWildcardsLiterally)
{
    AggiungiSocieta(PartitaIva(1000000011), QStringLiteral("A_B SRL"), true);
    AggiungiSocieta(PartitaIva(1000000012), QStringLiteral("AXB SRL"), true);
    AggiungiSocieta(PartitaIva(1000000013), QStringLiteral("CENTO% SRL"), true);
    finestra->AggiornaLookupAnagraficaDichiarante();
    const std::pair<const char*, int> casi[] = {{"", 5}, {"A_B", 1}, {"%", 1}, {"srl", 4}, {"AXB", 1}, {"Q", 0}};
    for (const auto& [testo, righe] : casi) {
        finestra->FiltroDichiaranti->ImpostaTesto(QString::fromUtf8(testo));
        EXPECT_EQ(finestra->FiltroDichiaranti->rowCount(), righe) << testo;
    }
}

// A company typed by its code and created there and then is in the list of
// taxpayers as soon as its return exists: the list, narrowed to the text
// typed, holds the rows whose code holds it as well as those whose name does.
TEST_P(Selezione, ACompanyCreatedByItsCodeIsInTheListAtOnce)
{
    risposta() = [](const Evento& e) {
        if (e.msg == MSG_ON_NEW_DICH) {
            EXPECT_TRUE(InsertValoreCampo(QStringLiteral("qrv_2025_fd"), {QStringLiteral("key1")}, {C}));
        }
        return 0;
    };
    finestra->EditDichiarante->setText(C);
    emit finestra->EditDichiarante->textEdited(C);
    EXPECT_EQ(finestra->FiltroDichiaranti->rowCount(), 0);
    dialoghi().expectButton(QStringLiteral("Dichiarante non trovato, lo vuoi creare?"), mrYes);
    ASSERT_TRUE(finestra->ConvalidaDichiarante(false, true));
    risposta() = nullptr;
    auto mostrati = [this] {
        QStringList r;
        for (int i = 0; i < finestra->FiltroDichiaranti->rowCount(); ++i) {
            const int riga = finestra->FiltroDichiaranti->mapToSource(finestra->FiltroDichiaranti->index(i, 0)).row();
            r << finestra->ModelloDichiaranti->Key1(riga) + " " + finestra->ModelloDichiaranti->Denominazione(riga).trimmed();
        }
        return r;
    };
    EXPECT_EQ(mostrati(), QStringList{C + " GAMMA SRL"});
    const std::pair<QString, QStringList> casi[] = {
        {A.right(4), {A + " ALFA SRL"}}, {QStringLiteral("beta"), {B + " BETA SPA"}}, {QStringLiteral("Q"), {}}};
    for (const auto& [testo, righe] : casi) {
        emit finestra->EditDichiarante->textEdited(testo);
        EXPECT_EQ(mostrati(), righe) << testo.toStdString();
    }
}

// The states follow a section saved by another program on the same database
// once the tree is refreshed.
TEST_P(Selezione, TreeFollowsSectionSavedInAnotherProcess)
{
    ASSERT_TRUE(seleziona(A));
    const QStandardItem* qt = finestra->ItemQuadro(1, 0);
    EXPECT_EQ(finestra->ImmagineItem(qt), imgVuoto);
    {
        HelperProcess altro(kFinestraHelper, database(), GetParam(), QStringLiteral("save_section"),
                           {"QRV_HELPER_CF=" + A}, HelperProcess::Ending::SayExit);
        ASSERT_TRUE(altro.waitFor(QStringLiteral("SAVED"))) << altro.output().toStdString();
    }
    EXPECT_EQ(finestra->ImmagineItem(qt), imgVuoto);  // nothing changes by itself
    finestra->Messaggio(WM_MAIN_STATO_QUADRI, WPARAM_STATO_QUADRI, 0);
    EXPECT_EQ(finestra->ImmagineItem(qt), imgCompilato);
    EXPECT_EQ(finestra->ImmagineItem(finestra->ItemGruppo(1)), imgCompilato);
    EXPECT_EQ(qt->parent()->child(qt->row(), 1)->text(), "1");
    // The refresh reached the product too.
    EXPECT_EQ(codiciTra({MSG_STATO_QUADRI}).size(), 1u);
}

// Two programs: the second one choosing a company the first one holds is
// told who holds it and waits; once the holder is killed, its lock goes and
// the choice succeeds within seconds.
TEST_P(Selezione, SecondProgramNamesHolderAndSucceedsAfterKill)
{
    HelperProcess altro(kFinestraHelper, database(), GetParam(), QStringLiteral("hold_taxpayer"),
                        {"QRV_HELPER_CF=" + A, QStringLiteral("QRV_HELPER_USER=anna"), QStringLiteral("QRV_HELPER_COMPUTER=pc9")},
                        HelperProcess::Ending::SayExit);
    ASSERT_TRUE(altro.waitFor(QStringLiteral("TAKEN"))) << altro.output().toStdString();
    QStringList righe;
    int ticks = 0;
    QElapsedTimer timer;
    TLockForm::TickHook() = [&](TLockForm* w) {
        if (++ticks == 1) {
            righe = w->Righe();
            altro.kill9();
            timer.start();
        }
    };
    const bool ok = seleziona(A);
    TLockForm::TickHook() = nullptr;
    ASSERT_TRUE(ok);
    EXPECT_LT(timer.elapsed(), 8000);
    EXPECT_TRUE(righe.contains(QStringLiteral("Nome utente=anna"))) << righe.join('|').toStdString();
    EXPECT_TRUE(righe.contains(QStringLiteral("Computer=pc9"))) << righe.join('|').toStdString();
    EXPECT_TRUE(righe.contains(QStringLiteral("Dettaglio=Identificativo già in uso dallo stato quadri")))
        << righe.join('|').toStdString();
    EXPECT_EQ(corrente(), A);
    EXPECT_EQ(lockTenuti(A), 1);
}

// The notes of a company: stored when the company is released, trimmed, and
// shared by an extended code and its base code.
TEST_P(Selezione, NotesAreStoredTrimmedPerBaseCode)
{
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("qrv_2025_fd"), {QStringLiteral("key1")}, {A + "_1"}));
    ASSERT_TRUE(seleziona(A));
    finestra->MemoDich->setPlainText(QStringLiteral("  \nChiamare il cliente\n  "));
    ASSERT_TRUE(seleziona(B));
    EXPECT_EQ(SQLGetValoreCampo("appunti", "key1", A, "descriz", QString()).toString(), "Chiamare il cliente");
    EXPECT_TRUE(finestra->MemoDich->toPlainText().isEmpty());
    ASSERT_TRUE(seleziona(A + "_1"));
    EXPECT_EQ(finestra->MemoDich->toPlainText(), "Chiamare il cliente");
    finestra->MemoDich->setPlainText(QStringLiteral("   "));
    finestra->RilasciaDichiarante();
    EXPECT_EQ(scalarOf("select count(*) from appunti where key1 = " + Virgolette(A)).toInt(), 1);
    EXPECT_EQ(scalarOf("select descriz from appunti where key1 = " + Virgolette(A)).toString(), QString());
}

// The verified box: ticking stores the mark and tells the product (130),
// which disables the registry commands; a save that fails leaves the box as
// the return really is, not ticked.
TEST_P(Selezione, VerifiedBoxShowsWhatIsStored)
{
    ASSERT_TRUE(seleziona(A));
    finestra->CheckBoxVerificata->click();
    EXPECT_TRUE(finestra->CheckBoxVerificata->isChecked());
    EXPECT_TRUE(IsDichiarazioneVerificata(A));
    ASSERT_FALSE(eventi().empty());
    EXPECT_EQ(eventi().back().msg, MSG_DICHIARAZIONE_VERIFICATA);
    EXPECT_EQ(eventi().back().wParam, 1);
    EXPECT_FALSE(GetBarItemByData(finestra->BarManagerMainForm, cmdAnagraficaDichiarante)->isEnabled());
    finestra->CheckBoxVerificata->click();
    EXPECT_FALSE(IsDichiarazioneVerificata(A));

    // The return row goes (another program deleted it): the save fails.
    ASSERT_TRUE(EseguiSQL("delete from qrv_2025_fd where key1 = " + Virgolette(A)));
    eventi().clear();
    finestra->CheckBoxVerificata->click();
    EXPECT_FALSE(finestra->CheckBoxVerificata->isChecked());
    EXPECT_TRUE(codiciTra({MSG_DICHIARAZIONE_VERIFICATA}).empty());

    // Sections to recalculate forbid the mark.
    ASSERT_TRUE(seleziona(B));
    ASSERT_TRUE(WriteStatusSQ(B, QStringLiteral("VVVVVVVVVC")));
    ASSERT_TRUE(WriteRelazioniQuadri(B, QStringLiteral("VVVVVVVVVR")));
    dialoghi().expect(QStringLiteral("In quanto esistono quadri da ricalcolare"));
    finestra->CheckBoxVerificata->click();
    EXPECT_FALSE(finestra->CheckBoxVerificata->isChecked());
    EXPECT_FALSE(IsDichiarazioneVerificata(B));
}

// A tax code that reached the return without passing its field (an import,
// an older version) keeps the return from being marked as verified, and the
// message names the section, the field and the code.
TEST_P(Selezione, VerifiedBoxRefusesAReturnWithAWrongTaxCode)
{
    ASSERT_TRUE(SetValoreCampo(QStringLiteral("qrv_2025_fd"), {"key1"}, {A}, {"cfrappr"}, {"RSSMRA80A01H501X"}, 0));
    ASSERT_TRUE(seleziona(A));
    dialoghi().expect(QStringLiteral("Impossibile eseguire l'operazione richiesta:"));
    finestra->CheckBoxVerificata->click();
    EXPECT_FALSE(finestra->CheckBoxVerificata->isChecked());
    EXPECT_FALSE(IsDichiarazioneVerificata(A));
    const QString testo = dialoghi().shown().back().text;
    EXPECT_TRUE(testo.contains("In quanto esistono codici fiscali errati")) << testo.toStdString();
    EXPECT_TRUE(testo.contains(": RSSMRA80A01H501X")) << testo.toStdString();
    EXPECT_TRUE(testo.contains("rappresentante firmatario")) << testo.toStdString();

    ASSERT_TRUE(SetValoreCampo(QStringLiteral("qrv_2025_fd"), {"key1"}, {A}, {"cfrappr"}, {"RSSMRA80A01H501U"}, 0));
    finestra->CheckBoxVerificata->click();
    EXPECT_TRUE(finestra->CheckBoxVerificata->isChecked());
    EXPECT_TRUE(IsDichiarazioneVerificata(A));
}

// A section node opens its section through event 94 with the node's value
// and resource id; a node without a value opens nothing.
TEST_P(Selezione, SectionNodeRaisesOpenWithItsValue)
{
    ASSERT_TRUE(seleziona(A));
    eventi().clear();
    for (int q = 0; q < 4; ++q)
        finestra->ApriQuadroDaNodo(finestra->ItemQuadro(1, q)->data(Qt::UserRole).toInt());
    std::vector<std::pair<int, int>> aperti;
    for (const Evento& e : eventi())
        if (e.msg == MSG_OPEN_MASKFORM)
            aperti.push_back({e.wParam, e.lParam});
    EXPECT_EQ(aperti, (std::vector<std::pair<int, int>>{{10, 10}, {11, 11}, {77, 0}}));
    EXPECT_TRUE(finestra->PannelloVisibile());
}

// The recent taxpayers survive a new window through the settings, newest
// first, and a code whose return is gone is dropped.
TEST_P(Selezione, RecentTaxpayersAreKeptBetweenWindows)
{
    ASSERT_TRUE(seleziona(A));
    ASSERT_TRUE(seleziona(B));
    const QStringList elementi = finestra->Recenti().Elementi();
    ASSERT_EQ(elementi.size(), 2);
    EXPECT_TRUE(elementi[0].startsWith(A + "*ALFA SRL**"));
    PrgConf.Impostazioni.ApplicazioneUtente.DocumentiRecenti = elementi;
    finestra->close();
    MainForm = nullptr;
    finestra.reset();
    ASSERT_TRUE(EseguiSQL("delete from qrv_2025_fd where key1 = " + Virgolette(A)));
    finestra = CreaFinestra();
    ASSERT_EQ(finestra->Recenti().Righe().size(), 1u);
    EXPECT_EQ(finestra->Recenti().Righe()[0].Key1, B);
    EXPECT_EQ(finestra->Recenti().Righe()[0].Cognome, "BETA SPA");
}

// A start makes the window without what needs the database while it waits
// for it: completed, it holds the tree and the hint the window made whole
// holds; one never taken (a start that ended before its window) leaves the
// recent taxpayers the settings hold as they were.
TEST_P(Selezione, AWindowMadeAheadCompletesAsTheWholeOneAndUntakenKeepsTheRecentList)
{
    auto albero = [](const TFinestraPrincipale& f) {
        QStringList righe;
        for (int g = 0; g < f.ModelloAlbero->rowCount(); ++g) {
            const QStandardItem* gruppo = f.ModelloAlbero->item(g, 0);
            righe << gruppo->text();
            for (int q = 0; q < gruppo->rowCount(); ++q)
                righe << gruppo->child(q, 0)->text() + ' ' + gruppo->child(q, 0)->data(Qt::UserRole).toString() + ' ' +
                             gruppo->child(q, 2)->text();
        }
        return righe;
    };
    const QStringList intero = albero(*finestra);
    ASSERT_FALSE(intero.isEmpty());
    ASSERT_TRUE(seleziona(A));
    const QStringList memorizzati = finestra->Recenti().Elementi();
    ASSERT_EQ(memorizzati.size(), 1);
    PrgConf.Impostazioni.ApplicazioneUtente.DocumentiRecenti = memorizzati;
    ASSERT_TRUE(CreaTabellaImpostazioni());  // where a window's recent taxpayers are saved
    {
        TFinestraPrincipale anticipata{TFinestraPrincipale::TSenzaDatabase{}};
        EXPECT_EQ(anticipata.ModelloAlbero->rowCount(), 0);  // nothing read from the database
    }
    EXPECT_EQ(PrgConf.Impostazioni.ApplicazioneUtente.DocumentiRecenti, memorizzati);

    TFinestraPrincipale anticipata{TFinestraPrincipale::TSenzaDatabase{}};
    anticipata.Completa();
    EXPECT_EQ(albero(anticipata), intero);
    EXPECT_EQ(anticipata.EditDichiarante->toolTip(), finestra->EditDichiarante->toolTip());
    EXPECT_FALSE(anticipata.EditDichiarante->toolTip().isEmpty());
}

QRV_DB_SUITE(Selezione);

} // namespace
