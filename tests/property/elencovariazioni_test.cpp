// The list of properties with continuation rows on both engines: only the
// taxpayer's main elements continued by his own rows, their continuation rows
// below, the choice from either list, and the answers when there is nothing.
#include <QApplication>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>

#include "database/dataapi.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "masks/engine/createmaskform.h"
#include "platform/dialogs.h"
#include "property/immobili/elencovariazioni.h"
#include "property/immobili/serviziimmobili.h"
#include "tests/property/immobiliprova.h"

using namespace qrvtest;

namespace {

class ElencoVariazioni : public ImmobiliTest {
protected:
    qrv::DialogService& dialogs() { return qrv::DialogService::instance(); }
    void SetUp() override
    {
        ImmobiliTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        PrgConf.AppInfo.Titolo = "Prova";
        // two main land elements with continuation rows, one without, and
        // rows of other codes that must not show
        inserisci(false, {kEsteso, 1, "TE1000000"});
        inserisci(false, {kEsteso, 2, "TE2000000", "TE1000000", "X"});
        inserisci(false, {kEsteso, 3, "TE3000000"});
        inserisci(false, {kEsteso, 4, "TE4000000"});
        inserisci(false, {kEsteso, 5, "TE5000000", "TE4000000", "X"});
        inserisci(false, {kEsteso, 6, "TE6000000", "TE4000000", "X"});
        inserisci(false, {kReale, 1, "TE3000000"});
        inserisci(false, {kReale, 2, "TE7000000", "TE3000000", "X"});
    }
    std::unique_ptr<TElencoVariazioniImmobiliForm> apri(int idres, const QString& id, const QString& lista = QString())
    {
        auto f = std::make_unique<TElencoVariazioniImmobiliForm>();
        f->CodFisc = kEsteso;
        f->IdImmobile = id;
        f->NomeTabella = idres == 51 ? kFabbricati : kTerreni;
        f->IdRes = idres;
        f->ListaNomeCampi = lista;
        return f;
    }
    static QStringList colonna(const QStandardItemModel* m, int c)
    {
        QStringList v;
        for (int r = 0; r < m->rowCount(); ++r)
            v << m->index(r, c).data().toString();
        return v;
    }
    static QStringList titoli(const QStandardItemModel* m)
    {
        QStringList v;
        for (int c = 0; c < m->columnCount(); ++c)
            v << m->headerData(c, Qt::Horizontal).toString();
        return v;
    }
};

TEST_P(ElencoVariazioni, MainElementsWithTheirOwnContinuationRows)
{
    auto f = apri(50, "TE4000000", "key1,key2,idterreno,idcontinua");
    ASSERT_TRUE(f->LoadTreeListMaster());
    EXPECT_EQ(titoli(f->ModelloMaster),
              QStringList({"Codice fiscale", "Numero del terreno", "Identificativo", "Continuazione del terreno"}));
    EXPECT_EQ(colonna(f->ModelloMaster, 1), QStringList({"1", "4"}));
    EXPECT_EQ(f->windowTitle(), "Prova - Elenco terreni con continuazioni " + kEsteso);
    // positioned on the element asked for, its continuation rows below
    EXPECT_EQ(f->GridMaster->currentIndex().row(), 1);
    EXPECT_EQ(colonna(f->ModelloDetail, 1), QStringList({"5", "6"}));
    // another element of the upper list: its own rows
    f->GridMaster->setCurrentIndex(f->ModelloMaster->index(0, 0));
    EXPECT_EQ(colonna(f->ModelloDetail, 1), QStringList({"2"}));

    // the choice: the upper list's element, or the lower list's continuation row
    f->Conferma();
    EXPECT_EQ(f->Key2Result, 1);
    f->GridMaster->setCurrentIndex(f->ModelloMaster->index(1, 0));
    f->GridDetail->setCurrentIndex(f->ModelloDetail->index(1, 0));
    f->Scegli(f->GridDetail);
    EXPECT_EQ(f->Key2Result, 6);
    f->CurrTableView = f->GridDetail;
    f->GridDetail->setCurrentIndex(f->ModelloDetail->index(0, 0));
    f->Conferma();
    EXPECT_EQ(f->Key2Result, 5);
    // an identifier without continuation rows leaves the first row current
    auto g = apri(50, "TE3000000", "*");
    ASSERT_TRUE(g->LoadTreeListMaster());
    EXPECT_EQ(g->GridMaster->currentIndex().row(), 0);
    // every column of the description when it names none
    TUniQuery* q = EseguiQuery("select * from " + kTerreni);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(g->ModelloMaster->columnCount(), q->FieldCount());
    ChiudiQuery(q);
}

TEST_P(ElencoVariazioni, NothingToShowIsSaidAndTheWindowGivesUp)
{
    auto f = apri(51, "");
    dialogs().expect("Tabella vuota");
    EXPECT_FALSE(f->LoadTreeListMaster());
    auto g = apri(62, "");
    dialogs().expect("IdRes Fabbricati o Terreni non trovata: 62");
    EXPECT_FALSE(g->LoadTreeListMaster());
    // through the opener: the window closes with Cancel and the caller moves nowhere
    int key2 = 77;
    dialogs().expect("Tabella vuota");
    EXPECT_FALSE(OpenElencoVariazioniImmobiliForm(kEsteso, "FB1000000", kFabbricati, key2, 51));
    EXPECT_EQ(key2, 77);
    EXPECT_EQ(dialogs().pendingExpectations(), 0);
}

// The section form reaches the window through its slot: a double click in the
// lower list hands back the continuation row's element.
TEST_P(ElencoVariazioni, TheSectionFormsSlotOpensTheWindow)
{
    ServiziMaschere().OpenElencoVariazioniImmobiliForm = nullptr;
    InstallaServiziImmobili();
    ASSERT_TRUE(bool(ServiziMaschere().OpenElencoVariazioniImmobiliForm));
    int tentativi = 0;
    std::function<void()> script = [&] {
        auto* f = qobject_cast<TElencoVariazioniImmobiliForm*>(QApplication::activeModalWidget());
        if (!f || f->ModelloDetail->rowCount() == 0) {
            if (++tentativi < 200)
                QTimer::singleShot(0, script);
            else if (f)
                f->reject();
            return;
        }
        f->GridDetail->setCurrentIndex(f->ModelloDetail->index(1, 0));
        emit f->GridDetail->doubleClicked(f->GridDetail->currentIndex());
    };
    QTimer::singleShot(0, script);
    int key2 = 0;
    EXPECT_TRUE(ServiziMaschere().OpenElencoVariazioniImmobiliForm(kEsteso, "TE4000000", kTerreni, key2, 50));
    EXPECT_EQ(key2, 6);
    ServiziMaschere().OpenElencoVariazioniImmobiliForm = nullptr;
}

TEST_P(ElencoVariazioni, BothListsAreExported)
{
    auto f = apri(50, "TE1000000", "key2,idterreno");
    ASSERT_TRUE(f->LoadTreeListMaster());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sopra = dir.filePath("sopra.xls"), sotto = dir.filePath("sotto.xls");
    qrv::DialogAnswer a;
    a.result = 1;
    a.value = sopra;
    dialogs().expect("Nome file XLS", a);
    dialogs().expectButton("Vuoi aprire il file", mrNo);
    a.value = sotto;
    dialogs().expect("Nome file XLS", a);
    dialogs().expectButton("Vuoi aprire il file", mrNo);
    f->ButtonExcel->click();
    EXPECT_EQ(dialogs().pendingExpectations(), 0);
    EXPECT_TRUE(QFile::exists(sopra));
    EXPECT_TRUE(QFile::exists(sotto));
    // the names proposed
    ASSERT_GE(dialogs().shown().size(), 3u);
    EXPECT_TRUE(dialogs().shown().at(0).value.endsWith("Elenco immobili con continuazione.xls"));
    EXPECT_TRUE(dialogs().shown().at(2).value.endsWith("Elenco continuazioni.xls"));
}

QRV_DB_SUITE(ElencoVariazioni);

} // namespace
