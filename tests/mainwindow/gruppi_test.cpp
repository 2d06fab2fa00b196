// Groups of taxpayers: the group is chosen first (events 100 and 101), the
// taxpayer list holds the group's returns and those without a group, and a
// return of another group is refused.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include "database/dataapi.h"
#include "database/locks.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "mainwindow/finestraprincipale.h"
#include "mainwindow/modellodichiaranti.h"
#include "masks/engine/createmaskform.h"
#include "masks/widgets/barre.h"
#include "tests/mainwindow/ambiente.h"

using namespace qrvtest;

namespace {

const QString CfA = PartitaIva(4000000001);
const QString CfB = PartitaIva(4000000002);
const QString CfC = PartitaIva(4000000003);
const QString G1 = PartitaIva(4000000011);
const QString G2 = PartitaIva(4000000012);

class Gruppi : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(EseguiSQL("alter table qrv_2025_fd add gruppo varchar(16)"));
        auto& c = PrgConf;
        c.SelGruppo.Visibile = true;
        c.SelGruppo.IdRes = 0;
        c.SelGruppo.LabelCaption = QStringLiteral("Sostituto");
        c.SelGruppo.NomeCampoLinkFRD = QStringLiteral("gruppo");
        c.SelGruppo.View.ListaNomeCampi = QStringLiteral("key1,cogn_rag_s");
        AggiungiSocieta(G1, QStringLiteral("STUDIO UNO"), false);
        AggiungiSocieta(G2, QStringLiteral("STUDIO DUE"), false);
        AggiungiSocieta(CfA, QStringLiteral("ALFA SRL"), true);
        AggiungiSocieta(CfB, QStringLiteral("BETA SPA"), true);
        AggiungiSocieta(CfC, QStringLiteral("GAMMA SRL"), true);
        ASSERT_TRUE(UpdateValoreCampo("qrv_2025_fd", "key1", CfA, {"gruppo"}, {G1}));
        ASSERT_TRUE(UpdateValoreCampo("qrv_2025_fd", "key1", CfB, {"gruppo"}, {G2}));
        finestra = CreaFinestra();
    }
};

TEST_P(Gruppi, GroupComesFirstAndBoundsTheTaxpayers)
{
    finestra->EditDichiarante->setText(CfA);
    dialoghi().expect(QStringLiteral("\"Sostituto\" non selezionato"));
    EXPECT_FALSE(finestra->ConvalidaDichiarante(false, true));

    // The group list: the chosen group validates the taxpayer in the field.
    ServiziMaschere().ViewDBGridFormBySQL = [&](const QString& sql, const QString& titolo, const QString&, const QString&, int,
                                                QString& scelto) {
        EXPECT_EQ(sql, "select key1,cogn_rag_s from au_2025  order by key1 asc");
        EXPECT_EQ(titolo, "Sostituto");
        scelto = G1;
        return true;
    };
    eventi().clear();
    finestra->ElencoGruppi();
    EXPECT_EQ(finestra->EditGruppo->text(), G1);
    EXPECT_EQ(codiciTra({MSG_BEFORE_CONVALIDA_GRUPPO, MSG_AFTER_CONVALIDA_GRUPPO, MSG_BEFORE_CONVALIDA_DICHIARANTE,
                         MSG_AFTER_CONVALIDA_DICHIARANTE, MSG_REFRESH_SQ}),
              (std::vector<std::uint32_t>{100, 101, 96, 97, 93}));
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, CfA);
    EXPECT_EQ(PrgConf.CurrGruppo.Gruppo, G1);
    EXPECT_EQ(finestra->LabelHeader->text(), "[" + G1 + "] STUDIO UNO  *  [" + CfA + "] ALFA SRL");

    // The list of the group: its returns and those without a group.
    finestra->AggiornaLookupAnagraficaDichiarante();
    QStringList codici;
    for (int r = 0; r < finestra->ModelloDichiaranti->rowCount(); ++r)
        codici << finestra->ModelloDichiaranti->Key1(r);
    codici.sort();
    EXPECT_EQ(codici, (QStringList{CfA, CfC}));

    // Another group's return is refused and the field emptied; one without
    // a group is accepted.
    finestra->EditDichiarante->setText(CfB);
    dialoghi().expect(QStringLiteral("Anagrafica non appartente a: Sostituto selezionato"));
    EXPECT_FALSE(finestra->ConvalidaDichiarante(false, true));
    EXPECT_TRUE(finestra->EditDichiarante->text().isEmpty());
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, CfA);
    finestra->EditDichiarante->setText(CfC);
    EXPECT_TRUE(finestra->ConvalidaDichiarante(false, true));
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, CfC);

    // A refusal of the group leaves the taxpayer as it was.
    finestra->EditGruppo->setText(G2);
    risposta() = [](const Evento& e) { return e.msg == MSG_AFTER_CONVALIDA_GRUPPO ? -1 : 0; };
    EXPECT_FALSE(finestra->ConvalidaGruppo(true));
    risposta() = nullptr;
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, CfC);
    EXPECT_EQ(PrgConf.CurrGruppo.Gruppo, G1);
}

// The group's registry buttons stand on the group: it is validated (events
// 100 and 101), and with it the taxpayer, before its registry mask opens on
// the group's code. A group the product refuses opens nothing and gives the
// focus back to the group field ("Modifica") or the taxpayer field ("Altri
// dati").
TEST_P(Gruppi, TheGroupsRegistryButtonsValidateTheGroup)
{
    QList<std::pair<int, QString>> aperti;
    ServiziMainWindow().ApriMaskAnagrafica = [&aperti](int id, const QString& cf) { aperti.append({id, cf}); };
    QAction* modifica = GetBarItemByData(finestra->BarManagerMainForm, cmdAnagraficaGruppo);
    QAction* altri = GetBarItemByData(finestra->BarManagerMainForm, cmdAltriDatiGruppo);
    ASSERT_TRUE(modifica && altri);
    finestra->activateWindow();
    QApplication::setActiveWindow(finestra.get());
    finestra->EditGruppo->setText(G1);
    finestra->EditDichiarante->setText(CfA);
    eventi().clear();
    modifica->trigger();
    EXPECT_EQ(codiciTra({MSG_BEFORE_CONVALIDA_GRUPPO, MSG_AFTER_CONVALIDA_GRUPPO, MSG_BEFORE_CONVALIDA_DICHIARANTE,
                         MSG_AFTER_CONVALIDA_DICHIARANTE}),
              (std::vector<std::uint32_t>{100, 101, 96, 97}));
    EXPECT_EQ(PrgConf.CurrGruppo.Gruppo, G1);
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, CfA);
    EXPECT_EQ(aperti, (QList<std::pair<int, QString>>{{99, G1}}));

    finestra->EditGruppo->setText(G2);
    risposta() = [](const Evento& e) { return e.msg == MSG_BEFORE_CONVALIDA_GRUPPO ? -1 : 0; };
    const std::pair<QAction*, QWidget*> casi[] = {{modifica, finestra->EditGruppo}, {altri, finestra->EditDichiarante}};
    for (const auto& [bottone, campo] : casi) {
        finestra->MemoDich->setFocus();
        eventi().clear();
        bottone->trigger();
        EXPECT_EQ(codiciTra({MSG_BEFORE_CONVALIDA_GRUPPO, MSG_ON_MENU}), std::vector<std::uint32_t>{100});
        EXPECT_EQ(QApplication::focusWidget(), campo) << bottone->text().toStdString();
    }
    risposta() = nullptr;
    EXPECT_EQ(aperti.size(), 1);
    EXPECT_EQ(PrgConf.CurrGruppo.Gruppo, G1);
}

QRV_DB_SUITE(Gruppi);

} // namespace
