// The generic windows and helpers of the masks: the wait and progress windows
// behind the framework's slots, the ribbon and bar helpers, and the skins.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <gtest/gtest.h>

#include "framework/globals.h"
#include "framework/mainform.h"
#include "framework/services.h"
#include "platform/dialogs.h"
#include "masks/widgets/barre.h"
#include "masks/widgets/skins.h"
#include "masks/widgets/waitforms.h"
#include "tests/masks/core/stampa_qt.h"

namespace {

// The framework's slots filled with the real windows for one test.
struct ConFinestre {
    // AzzeraPrgConf comes first because it resets the same global settings that hold the title;
    // with the order swapped, the windows could not show "Redditi SC 2025".
    ConFinestre()
    {
        AzzeraPrgConf();
        PrgConf.AppInfo.Titolo = QStringLiteral("Redditi SC 2025");
        InstallaFinestreAttesa();
    }
    // Empties the two slots so that later tests do not get the real windows. PrgConf is not reset
    // here: whatever a test changes in it stays until the next AzzeraPrgConf.
    ~ConFinestre()
    {
        qrv::services().CreaWaitForm = nullptr;
        qrv::services().CreaProgressForm = nullptr;
    }
};

// A main window with a ribbon, a bar manager and the skin menu.
struct Principale {
    // Declared first, so it is destroyed after the other members. The bar manager and the ribbon
    // are created on it, and nothing here deletes them.
    TMainForm finestra;
    TBarManager* bm;
    TRibbon* ribbon;
    QMenu* menuSkin = nullptr;
    Principale()
    {
        bm = new TBarManager(&finestra);
        ribbon = new TRibbon(&finestra);
        // Must be set before the ribbon calls below: AddRibbonTab finds the ribbon through
        // MainForm and returns null while that is null.
        MainForm = &finestra;
        QToolBar* barra = AddRibbonGroup(AddRibbonTab(QStringLiteral("Strumenti"), true), QStringLiteral("Aspetto"), true);
        menuSkin = AddBarSubItem(barra, QStringLiteral("Skin"), ComandoMenuSkin);
        // Four skins are enough for the checks. Each entry carries the number from ComandoSkin,
        // and voce() finds it again by that number.
        for (int i : {0, 7, 26, 32})
            AddBarButton(menuSkin, NomeSkin(i), ComandoSkin(i), -1, true, true, true);
    }
    // The body of a destructor runs before the members go, so MainForm is already null while the
    // window is being destroyed. Tests that require a null MainForm depend on this.
    ~Principale() { MainForm = nullptr; }
    // Gives null when no item carries the number. The callers dereference the result at once, so
    // ask only for commands that the constructor added.
    QAction* voce(int comando) const { return GetBarItemByData(bm, comando); }
};

} // namespace

TEST(FinestraAttesa, LinesPlaceAndCursor)
{
    ConFinestre c;
    // The cursor in force before the window exists; freeing the window has to bring back this same
    // one.
    const QCursor* prima = QGuiApplication::overrideCursor();
    // The -1 leaves that coordinate as designed, so the window lands at 40 across and TopProgetto
    // down.
    TWaitForm* w = CreateWaitForm(QStringLiteral("Ricostruzione stati di compilazione"), 40, -1);
    ASSERT_NE(w, nullptr);
    auto* q = static_cast<TWaitFormQt*>(w);
    EXPECT_TRUE(q->Finestra()->isVisible());
    EXPECT_EQ(q->Finestra()->windowTitle(), "Redditi SC 2025");
    EXPECT_EQ(q->Finestra()->pos(), QPoint(40, TWaitFormQt::TopProgetto));
    EXPECT_EQ(q->Lista()->count(), 9);
    EXPECT_EQ(q->Lista()->item(0)->text(), "Ricostruzione stati di compilazione");
    // Valid lines run from 1 to 9. Zero, a negative number and 10 are ignored, and the loop
    // further down finds items 1 to 7 still empty.
    for (int riga : {0, -1, 10})
        w->SetRiga(riga, QStringLiteral("fuori"));
    w->SetRiga(9, QStringLiteral("ultima"));
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(q->Lista()->item(i)->text(), "");
    EXPECT_EQ(q->Lista()->item(8)->text(), "ultima");
    // The user cannot close it.
    q->Finestra()->close();
    EXPECT_TRUE(q->Finestra()->isVisible());
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    // Takes the pointer by reference and sets it to null. The copy in q is not cleared, so it must
    // not be used after this call.
    FreeWaitForm(w);
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor(), prima);
    // A window that could not be made: every call on it does nothing.
    TWaitForm* nessuna = nullptr;
    // The variable is passed by reference, so a named null pointer is needed here, not a literal.
    FreeWaitForm(nessuna);
}

// A wait that may be stopped (an exchange with a server) shows "Interrompi"
// and takes the input alone while it lasts; the click is heard when the
// waiter asks; afterwards the window is as before. A batch run gets no button.
TEST(FinestraAttesa, InterrompiWhileTheWaitMayStop)
{
    ConFinestre c;
    TWaitForm* w = CreateWaitForm(QStringLiteral("Download aliquote IMU"));
    ASSERT_NE(w, nullptr);
    auto* q = static_cast<TWaitFormQt*>(w);
    QPushButton* b = q->ButtonInterrompi();
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->isVisible());
    EXPECT_FALSE(w->Interrotta());
    // Measured while the button is still hidden: the window has to grow when the button appears
    // and return to exactly this height afterwards.
    const int altezza = q->Finestra()->height();

    w->ConsentiInterruzione(true);
    EXPECT_TRUE(q->Finestra()->isVisible());
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(b->text(), "Interrompi");
    EXPECT_EQ(QApplication::activeModalWidget(), q->Finestra());
    EXPECT_GT(q->Finestra()->height(), altezza);
    EXPECT_FALSE(w->Interrotta());
    // The click closes nothing and only records the request. The code that waits learns of it by
    // calling Interrotta().
    b->click();
    EXPECT_TRUE(w->Interrotta());

    // Ending the stoppable phase also drops the recorded click, so Interrotta() is false again and
    // an old request cannot stop a later wait.
    w->ConsentiInterruzione(false);
    EXPECT_TRUE(q->Finestra()->isVisible());
    EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(q->Finestra()->height(), altezza);
    EXPECT_FALSE(w->Interrotta());
    FreeWaitForm(w);

    // Marks the run as a batch before the window is created. From then on
    // ConsentiInterruzione(true) has no effect: no permission, no button, no interruption.
    PrgConf.CommandLine.ExpoSV = true;
    w = CreateWaitForm(QStringLiteral("batch"));
    ASSERT_NE(w, nullptr);
    w->ConsentiInterruzione(true);
    EXPECT_FALSE(w->InterruzioneConsentita());
    EXPECT_FALSE(static_cast<TWaitFormQt*>(w)->ButtonInterrompi()->isVisible());
    EXPECT_FALSE(w->Interrotta());
    FreeWaitForm(w);
    // Put back by hand, because the destructor of ConFinestre leaves PrgConf as it is.
    PrgConf.CommandLine.ExpoSV = false;
}

TEST(FinestraAttesa, NestedWindowsPutBackTheCursorEachFound)
{
    ConFinestre c;
    // The cases below tell "cursor left behind" from "none" by comparing with null, so an override
    // cursor left by an earlier test would spoil them.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // A designed coordinate stays where only the other one is given.
    TWaitForm* w = CreateWaitForm(QStringLiteral("uno"), -1, 50);
    EXPECT_EQ(static_cast<TWaitFormQt*>(w)->Finestra()->pos(), QPoint(TWaitFormQt::LeftProgetto, 50));
    FreeWaitForm(w);
    struct Caso {
        // True frees the windows in the reverse order of their creation, false in the same order.
        bool inversa;
        // Whether an override cursor is still set once both windows are gone.
        bool clessidraRimasta;
    };
    // Each window puts back what it found: primo found no cursor, secondo found the hourglass of
    // primo. Freed in reverse, secondo restores the hourglass and primo then removes it. Freed in
    // creation order, primo removes it first and secondo brings it back, so it remains.
    for (const Caso& k : {Caso{true, false}, Caso{false, true}}) {
        TWaitForm* primo = CreateWaitForm(QStringLiteral("primo"));
        TWaitForm* secondo = CreateWaitForm(QStringLiteral("secondo"));
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        if (k.inversa) {
            FreeWaitForm(secondo);
            FreeWaitForm(primo);
        } else {
            FreeWaitForm(primo);
            FreeWaitForm(secondo);
        }
        const QCursor* dopo = QGuiApplication::overrideCursor();
        EXPECT_EQ(dopo != nullptr, k.clessidraRimasta) << k.inversa;
        if (dopo) {
            EXPECT_EQ(dopo->shape(), Qt::WaitCursor);
        }
        // Override cursors form a stack for the whole application, and each restore takes off one.
        // Emptying it keeps the hourglass left by the second case out of the tests that follow.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }
}

namespace {
// Its text is what the progress window's failure must show to the user, so the expected message in
// the test below has to match it.
struct Guasto : std::runtime_error {
    Guasto() : std::runtime_error("finestra non creabile") {}
};
class AttesaGuasta : public TWaitForm {
public:
    // Counts the living objects. It returns to 0 only if the creating function deletes the window
    // that failed.
    static inline int vive = 0;
    AttesaGuasta() { ++vive; }
    ~AttesaGuasta() override { --vive; }
    // Throws after construction has succeeded, so the object exists and somebody has to delete it;
    // a throwing constructor would not test that.
    void RipintaEAttiva() override { throw Guasto(); }
};
class ProgressoGuasto : public TProgressForm {
public:
    static inline int vive = 0;
    ProgressoGuasto() { ++vive; }
    ~ProgressoGuasto() override { --vive; }
    // The same kind of failure for the progress window, at the moment it is shown.
    void Mostra() override { throw Guasto(); }
};
} // namespace

// The two creators treat a failure differently. Both free the window and return null, but
// CreateWaitForm stays silent while CreateProgressForm shows the text of the exception.
TEST(FinestraAttesa, AFailedWindowIsFreedAndFreeingNoWindowDoesNothing)
{
    ConFinestre c;
    auto& d = qrv::DialogService::instance();
    // The dialog service is shared by all tests; clearing it makes the check on shown() speak of
    // this test alone.
    d.reset();
    // Replaces the real window that ConFinestre installed. It need not be put back, since the
    // destructor of ConFinestre empties the slot.
    qrv::services().CreaWaitForm = [] { return new AttesaGuasta; };
    TWaitForm* w = CreateWaitForm(QStringLiteral("Importazione da telematico"));
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(AttesaGuasta::vive, 0);
    EXPECT_TRUE(d.shown().empty());  // no message
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    FreeWaitForm(w);

    qrv::services().CreaProgressForm = [] { return new ProgressoGuasto; };
    // Has to be registered before the call that fails. The count of pending expectations falls to
    // 0 only when the message has really been shown.
    d.expect(QStringLiteral("finestra non creabile"));
    TProgressForm* p = CreateProgressForm(QStringLiteral("Elaborazione"));
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(ProgressoGuasto::vive, 0);
    EXPECT_EQ(d.pendingExpectations(), 0);  // reported
    FreeProgressForm(p);
    d.reset();
}

TEST(FinestraProgresso, HeaderTitleDescriptionBarAndFooter)
{
    ConFinestre c;
    // An empty caption selects the default header text; the second window below shows that a given
    // caption replaces it.
    TProgressForm* p = CreateProgressForm(QString());
    ASSERT_NE(p, nullptr);
    auto* q = static_cast<TProgressFormQt*>(p);
    EXPECT_EQ(q->LabelHeader->text(), "Attendere completamento operazioni");
    EXPECT_EQ(q->LabelTitolo->text(), "");
    EXPECT_EQ(q->ProgressBar->value(), 0);
    p->SetCaption(QStringLiteral("Quadro QT"));
    p->SetTitolo(QStringLiteral("RSSMRA80A01H501U"));
    p->SetDescrizione(QStringLiteral("Ricalcolo in corso"), 40);
    // A percentage of -1 changes the text and leaves the bar alone. Through this test the bar
    // reads 0, 40, still 40, then 80 and finally 0.
    p->SetFooter(QStringLiteral("Elemento 2 di 5"), -1);
    EXPECT_EQ(q->Finestra()->windowTitle(), "Quadro QT");
    EXPECT_EQ(q->LabelTitolo->text(), "RSSMRA80A01H501U");
    EXPECT_EQ(q->ProgressBar->value(), 40);
    EXPECT_EQ(q->LabelFooter->text(), "Elemento 2 di 5");
    p->SetFooter(QStringLiteral("Elabora campi"), 80);
    EXPECT_EQ(q->ProgressBar->value(), 80);
    // Zero is a real position, unlike -1, so the bar goes back to the start.
    p->SetDescrizione(QStringLiteral("da capo"), 0);
    EXPECT_EQ(q->ProgressBar->value(), 0);
    FreeProgressForm(p);
    EXPECT_EQ(p, nullptr);
    p = CreateProgressForm(QStringLiteral("Importazione"));
    EXPECT_EQ(static_cast<TProgressFormQt*>(p)->LabelHeader->text(), "Importazione");
    FreeProgressForm(p);
}

TEST(Barre, ChainsStopWithoutAMainWindowOrOnAWrongContainer)
{
    // Precondition of the whole test: with a main window left over, AddRibbonTab would find a
    // place for the tab and not return null.
    ASSERT_EQ(MainForm, nullptr);
    TRibbonTab* tab = AddRibbonTab(QStringLiteral("Prova"), true);
    EXPECT_EQ(tab, nullptr);
    // Each helper accepts the null returned by the one before, so a whole sequence that builds
    // menus can run without a check at every step.
    QToolBar* barra = AddRibbonGroup(tab, QStringLiteral("Gruppo"), true);
    EXPECT_EQ(barra, nullptr);
    EXPECT_EQ(AddBarButton(barra, QStringLiteral("Bottone"), 9001), nullptr);
    // A widget that exists but is neither a bar, a menu nor an item: the button is refused just as
    // with a null container.
    QLabel estraneo;
    EXPECT_EQ(AddBarButton(&estraneo, QStringLiteral("Bottone"), 9001), nullptr);
    EXPECT_EQ(GetBarItemByData(nullptr, 9001), nullptr);
    ClearPopupMenu(nullptr);
    SetStatusBarMainVisible(false);
}

TEST(Barre, TabsGroupsButtonsAndItemsByCommandNumber)
{
    Principale p;
    // Principale has already made a tab "Strumenti". Names are compared without regard to case,
    // and the tab found afterwards bears the new caption and is hidden as asked.
    TRibbonTab* t = AddRibbonTab(QStringLiteral("STRUMENTI"), false);
    EXPECT_EQ(t, GetRibbonTab(QStringLiteral("strumenti")));
    EXPECT_EQ(p.ribbon->tabText(p.ribbon->indexOf(t)), "STRUMENTI");
    EXPECT_FALSE(p.ribbon->isTabVisible(p.ribbon->indexOf(t)));
    QToolBar* barra = AddRibbonGroup(t, QStringLiteral("Comandi"), true);
    QAction* a = AddBarButton(barra, QStringLiteral("Esegui"), 9010, -1, true, false, false, glTop, QStringLiteral("Esegui (F9)"));
    QAction* b = AddBarButton(barra, QStringLiteral("Altro"), 9011, 5);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(GetBarItemData(a), 9010);
    EXPECT_EQ(a->toolTip(), "Esegui (F9)");
    EXPECT_EQ(barra->actions().size(), 3);  // a separator starts the second group
    // A long caption under a large button shows on two lines; the item's text stays.
    QAction* lunga = AddBarButton(barra, QStringLiteral("Importazione da file esterno "), 9016, 38);
    // The trailing space survives in text() but not in iconText(), where the caption is broken
    // between words into "Importazione da" (15 characters) and "file esterno" (12).
    EXPECT_EQ(lunga->text(), "Importazione da file esterno ");
    EXPECT_EQ(lunga->iconText(), "Importazione da\nfile esterno");
    EXPECT_EQ(GetBarItemByData(p.bm, 9011), b);
    EXPECT_TRUE(SetBarItemEnabled(p.bm, 9010, false));
    EXPECT_FALSE(a->isEnabled());
    // The result tells whether an item with that number exists, so an unknown number gives false
    // and changes nothing.
    EXPECT_FALSE(SetBarItemEnabled(p.bm, 4242, true));
    EXPECT_TRUE(SetBarItemVisible(p.bm, 9011, false));
    EXPECT_FALSE(b->isVisible());
    // An item link: the new item takes the old one's place.
    QAction* c = AddBarButton(b, QStringLiteral("Sostituto"), 9012);
    // Lets pending events run before the bar is read. The number 9011 no longer finds anything
    // from here on, so b must not be used again.
    QApplication::processEvents();
    EXPECT_TRUE(barra->actions().contains(c));
    EXPECT_EQ(GetBarItemByData(p.bm, 9011), nullptr);
    // A click reaches the bar manager.
    QAction* cliccato = nullptr;
    QObject::connect(p.bm, &TBarManager::clickItem, [&](QAction* x) { cliccato = x; });
    c->trigger();
    EXPECT_EQ(cliccato, c);
    QMenu* vuoto = AddBarSubItem(barra, QStringLiteral("Vuoto"), 9013);
    ClearPopupMenu(vuoto);
    EXPECT_TRUE(vuoto->actions().isEmpty());
    // A QPointer becomes null by itself when its object is deleted; a plain pointer could not show
    // that the inner menu is gone.
    QPointer<QMenu> sotto = AddBarSubItem(p.menuSkin, QStringLiteral("Altre"), 9014);
    // Makes sure the item can be found now, otherwise finding nothing after the clearing would
    // prove nothing.
    ASSERT_NE(GetBarItemByData(p.bm, 9014), nullptr);
    ClearPopupMenu(p.menuSkin);
    EXPECT_TRUE(p.menuSkin->actions().isEmpty());
    EXPECT_TRUE(sotto.isNull());  // a drop-down inside goes with its item
    EXPECT_EQ(GetBarItemByData(p.bm, 9014), nullptr);
    p.finestra.statusBar()->setVisible(true);
    SetStatusBarMainVisible(false);
    // Asks isHidden() and not isVisible(): the main window is never shown in this test, so
    // isVisible() would be false whatever the helper did.
    EXPECT_TRUE(p.finestra.statusBar()->isHidden());
}

// A group shows and hides with its tab as asked, whether its tab was shown
// when it was made or later; a hidden one stays hidden when its tab shows.
TEST(Barre, GroupsShowWithTheirTabAsAsked)
{
    Principale p;
    QWidget* gruppo[4] = {};
    // Adds a group with one button and returns the widget that frames it, which the bar keeps in
    // its property "gruppo". That widget is what shows and hides, so the checks look at it and not
    // at the bar.
    auto aggiungi = [](TRibbonTab* tab, const char* caption, bool visibile) {
        QToolBar* barra = AddRibbonGroup(tab, QString::fromLatin1(caption), visibile);
        AddBarButton(barra, QString::fromLatin1(caption), 9100);
        return qobject_cast<QWidget*>(barra->property("gruppo").value<QObject*>());
    };
    TRibbonTab* tab = AddRibbonTab(QStringLiteral("Altra"), true);
    gruppo[0] = aggiungi(tab, "prima visibile", true);
    gruppo[1] = aggiungi(tab, "prima nascosto", false);
    // From here isVisible() has a meaning. Groups 0 and 1 were made before the tab was on screen,
    // groups 2 and 3 are made while it is the current one.
    p.finestra.show();
    p.ribbon->setCurrentWidget(tab);
    gruppo[2] = aggiungi(tab, "dopo visibile", true);
    gruppo[3] = aggiungi(tab, "dopo nascosto", false);
    const bool attesi[] = {true, false, true, false};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(gruppo[i]->isVisible(), attesi[i]) << i;
        // isHidden() is the widget's own state, while isVisible() also needs every parent to be
        // shown. Checking both tells a group hidden on request from one hidden with its tab.
        EXPECT_EQ(gruppo[i]->isHidden(), !attesi[i]) << i;
    }
    // On another tab even the groups asked to be visible disappear. Coming back must show 0 and 2
    // again and leave 1 and 3 hidden.
    p.ribbon->setCurrentIndex(0);
    for (QWidget* g : gruppo)
        EXPECT_FALSE(g->isVisible());
    p.ribbon->setCurrentWidget(tab);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(gruppo[i]->isVisible(), attesi[i]) << i;
}

TEST(Skin, TablesOfNamesCommandsStylesAndAccents)
{
    EXPECT_EQ(NomeSkin(0), "Blue");
    EXPECT_EQ(NomeSkin(17), "Stardust");
    // Not every index has a skin: a gap gives an empty name, and likewise command 0 for index 21
    // below.
    EXPECT_EQ(NomeSkin(20), "");
    EXPECT_EQ(NomeSkin(32), "Office2013White");
    EXPECT_EQ(ComandoSkin(0), 50301);
    // Consistent with the first command plus the index: 50301 + 29 = 50330.
    EXPECT_EQ(ComandoSkin(29), 50330);
    EXPECT_EQ(ComandoSkin(21), 0);
    EXPECT_EQ(StileGlowButton(26), "tsOffice2010Blue");
    EXPECT_EQ(StileGlowButton(25), "tsOffice2010Black");
    EXPECT_EQ(StileGlowButton(3), "tsOffice2010Silver");
    // The argument here is the application number, not a skin index; the next test gets the same
    // orange by setting IdApplicazione to 5.
    EXPECT_EQ(AccentoRibbon(5), "rcsaOrange");
    EXPECT_EQ(AccentoRibbon(14), "rcsaGreen");
    EXPECT_EQ(AccentoRibbon(2), "rcsaBlue");
}

TEST(Skin, SetSkinGlbAppliesSavesAndMovesTheCheckMark)
{
    AzzeraPrgConf();
    Principale p;
    int salvataggi = 0;
    // Stands in for the real saving and counts the calls. It captures a local variable by
    // reference, so the slot has to be emptied before the test ends.
    qrv::services().SalvaImpostazioni = [&] { return ++salvataggi > 0; };
    PrgConf.AppInfo.IdApplicazione = 5;
    // Of two equal labels only the one that already has a "skin" property follows the change; the
    // other must stay without one. The table below gets the property although it had none.
    QLabel* senzaSkin = new QLabel(&p.finestra);
    QLabel* conSkin = new QLabel(&p.finestra);
    conSkin->setProperty("skin", QStringLiteral("Blue"));
    auto* griglia = new QTableView(&p.finestra);

    SetSkinGlb(26);
    EXPECT_EQ(p.ribbon->Style, "rs2010");
    EXPECT_EQ(griglia->property("skin").toString(), "Office2010Blue");
    EXPECT_EQ(PrgConf.Impostazioni.Utente.CurrentSkin, 26);
    EXPECT_EQ(PrgConf.Impostazioni.Utente.CurrentSkinName, "Office2010Blue");
    EXPECT_EQ(p.ribbon->ColorScheme, "Office2010Blue");
    EXPECT_EQ(p.ribbon->Accento, "rcsaOrange");
    EXPECT_EQ(conSkin->property("skin").toString(), "Office2010Blue");
    EXPECT_TRUE(senzaSkin->property("skin").toString().isEmpty());
    // The check mark is the icon of the menu entry, so the chosen skin has an icon and the others
    // have none.
    EXPECT_FALSE(p.voce(ComandoSkin(26))->icon().isNull());
    EXPECT_TRUE(p.voce(ComandoSkin(0))->icon().isNull());

    // An index without skin keeps the name, is saved, and checks no entry.
    SetSkinGlb(20);
    EXPECT_EQ(PrgConf.Impostazioni.Utente.CurrentSkin, 20);
    EXPECT_EQ(PrgConf.Impostazioni.Utente.CurrentSkinName, "Office2010Blue");
    for (int i : {0, 7, 26, 32})
        EXPECT_TRUE(p.voce(ComandoSkin(i))->icon().isNull()) << i;
    // One saving for each call of SetSkinGlb: index 26 and index 20, the latter although it has no
    // skin.
    EXPECT_EQ(salvataggi, 2);
    qrv::services().SalvaImpostazioni = nullptr;

    // A window owned by another is left alone.
    QWidget figlia(&p.finestra, Qt::Window);
    auto* ribbonFiglia = new TRibbon(&figlia);
    SetSkinForm(&figlia, true);
    EXPECT_TRUE(ribbonFiglia->ColorScheme.isEmpty());
}
