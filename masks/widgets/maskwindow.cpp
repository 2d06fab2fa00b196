/*
 * Shows one TMaskForm as a window with a ribbon of commands, a selection and information panel, a
 * scrolled column of pages holding the field controls, and a status bar. The form holds the state:
 * the constructor builds the widgets from its pages and the computed geometry, registers the
 * window as the form's Vista, and the Aggiorna methods then copy state to the screen. Input
 * travels the other way, keys through eventFilter, focus through focusCambiato and buttons through
 * EseguiComando. Closing asks the form first. InstallaServiziMaschere makes the window and the
 * related dialogs reachable through service slots.
 */
#include "masks/widgets/maskwindow.h"

#include <map>
#include <memory>
#include "masks/widgets/modificatabelle.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "framework/globals.h"
#include "framework/services.h"
#include "masks/core/tipiinput.h"
#include "masks/engine/createmaskform.h"
#include "masks/widgets/accountsform.h"
#include "masks/widgets/aspetto.h"
#include "masks/widgets/barre.h"
#include "masks/widgets/strumenticampi.h"
#include "masks/widgets/dbgridform.h"
#include "masks/widgets/esportapdf.h"
#include "masks/widgets/formattesa.h"
#include "masks/widgets/lockforms.h"
#include "masks/widgets/loginsqlform.h"
#include "masks/widgets/maskcontrols.h"
#include "masks/widgets/skins.h"
#include "masks/widgets/vistacampo.h"
#include "masks/widgets/waitforms.h"

namespace {

// The window's width: 1020 on screens narrower than 1100, else 1100.
int larghezzaFinestra()
{
    // Without a primary screen the test fails and the wider 1100 is used.
    const QScreen* s = QGuiApplication::primaryScreen();
    return s && s->geometry().width() < 1100 ? 1020 : 1100;
}

// The virtual key of a Qt key (0 for keys the masks do not name).
int vk(int tasto)
{
    // Both numberings run through F1 to F12 without gaps, so the distance from F1 carries over: F5
    // becomes VK_F1 + 4.
    if (tasto >= Qt::Key_F1 && tasto <= Qt::Key_F12)
        return VK_F1 + (tasto - Qt::Key_F1);
    // Qt gives letters and digits their upper-case ASCII codes, which are also their virtual keys:
    // Key_A is 65 in both.
    if ((tasto >= Qt::Key_A && tasto <= Qt::Key_Z) || (tasto >= Qt::Key_0 && tasto <= Qt::Key_9))
        return tasto;
    switch (tasto) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Plus:
        return 187;
    case Qt::Key_Comma:
        return 188;
    case Qt::Key_Minus:
        return 189;
    case Qt::Key_Period:
        return 190;
    case Qt::Key_Slash:
        return 191;
    // On 0 eventFilter skips both key-down handlers, so such a key can reach the field only as a
    // typed character.
    default:
        return 0;
    }
}

// The flags add up, so Ctrl+Shift gives ssShift | ssCtrl. Other Qt modifiers, such as the
// keypad's, are dropped.
int shift(Qt::KeyboardModifiers m)
{
    int s = 0;
    if (m & Qt::ShiftModifier)
        s |= ssShift;
    if (m & Qt::AltModifier)
        s |= ssAlt;
    if (m & Qt::ControlModifier)
        s |= ssCtrl;
    return s;
}

QLabel* etichettaPannello(const QString& testo, QWidget* genitore)
{
    auto* l = new QLabel(testo, genitore);
    l->setFont(FontMaschera());
    return l;
}

QFrame* separatore(QWidget* genitore)
{
    auto* f = new QFrame(genitore);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

} // namespace

// ================================================================ construction

TMaskWindow::TMaskWindow(TMaskForm& form, QWidget* parent) : QDialog(parent), form_(form)
{
    // Set first because creaPagine later hands this same font to the page area.
    setFont(FontMaschera());
    // This replaces the dialog's default flags as a whole: a title, a maximize and a close button
    // are asked for, and no minimize button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    BarManagerMF = new TBarManager(this);
    BarManagerMF->setObjectName(QStringLiteral("BarManagerMF"));
    connect(BarManagerMF, &TBarManager::clickItem, this, [this](QAction* a) {
        // The section's own items raise MSG_ON_MENU; the form's buttons carry 0.
        if (a->data().toInt() != 0)
            form_.DoHandleEventNoParams(MSG_ON_MENU, a->data().toInt(), a->property("Tag").toInt());
    });

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    creaRibbon();
    v->addWidget(RibbonMaskForm);
    LabelHeader = new QLabel(this);
    LabelHeader->setFont(FontMaschera(10, fsBold));
    LabelHeader->setContentsMargins(8, 2, 8, 2);
    v->addWidget(LabelHeader);

    auto* centro = new QWidget(this);
    auto* h = new QHBoxLayout(centro);
    h->setContentsMargins(4, 4, 4, 4);
    h->setSpacing(4);
    creaPannelloSinistro(centro);
    // creaPannelloSinistro keeps its group box in no member, so it is found again by object name.
    // Renaming it there without changing this line would pass null to the layout.
    h->addWidget(findChild<QGroupBox*>(QStringLiteral("LayoutControlLeft")), 1);
    ScrollBoxSezioni = new QScrollArea(centro);
    ScrollBoxSezioni->setObjectName(QStringLiteral("ScrollBoxSezioni"));
    ScrollBoxSezioni->setFixedWidth(820);
    // The page area keeps the size its own layout gives it and is scrolled, instead of being
    // stretched to the viewport.
    ScrollBoxSezioni->setWidgetResizable(false);
    ScrollBoxSezioni->setFocusPolicy(Qt::NoFocus);
    h->addWidget(ScrollBoxSezioni, 0, Qt::AlignRight);
    v->addWidget(centro, 1);

    StatusBarMaskForm = new QStatusBar(this);
    StatusBarMaskForm->setSizeGripEnabled(false);
    StatusBarMaskForm->setFont(FontMaschera());
    // Minimum widths by panel index. The array takes its size from NumeroPannelli, so a panel
    // added without a width here gets 0. The panel at PannelloStatoCampo has the only stretch
    // factor and takes the spare room.
    const int larghezze[NumeroPannelli] = {90, 80, 260, 0, 220, 80};
    for (int i = 0; i < NumeroPannelli; ++i) {
        auto* l = new QLabel(StatusBarMaskForm);
        l->setFont(FontMaschera());
        l->setMinimumWidth(larghezze[i]);
        l->setVisible(i != PannelloNascosto);
        StatusBarMaskForm->addWidget(l, i == PannelloStatoCampo ? 1 : 0);
        pannelliStato_.push_back(l);
    }
    v->addWidget(StatusBarMaskForm);

    // Must come before creaPagine, which places every label, rule and field from this geometry and
    // uses its indices to tie fields to labels.
    geometria_ = CalcolaGeometria(form_, MisuratoreMaschera(), LarghezzaPannelloPagina);
    creaPagine();

    // This size holds when there is no primary screen. Otherwise the height is capped to the
    // available area and the window centred: on 1920 by 740 free pixels, a window 1100 wide
    // becomes 740 high and starts 410 pixels from the left.
    resize(larghezzaFinestra(), 775);
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect a = s->availableGeometry();
        resize(width(), std::min(775, a.height()));
        move(a.x() + (a.width() - width()) / 2, a.y() + std::max(0, (a.height() - height()) / 2));
    }

    // Every key reaches the form first (its key preview), then the control.
    // Keys go to the widget that has the focus: labels, frames and panels,
    // which never take it, are left out.
    installEventFilter(this);
    // The loop covers the widgets that exist by now, so it has to follow creaPagine. A focusable
    // control added to the window later needs the filter installed on it separately, or its keys
    // would bypass the form.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus)
            w->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &TMaskWindow::focusCambiato);

    // Registered only when all the widgets exist, since through Vista the form can call any update
    // method. The calls below then bring the screen level with whatever the form already holds.
    form_.Vista = this;
    for (int i = 0; i < NumeroPannelli; ++i)
        AggiornaPannello(i);
    AggiornaTestata();
    AggiornaComandi();
    AggiornaInfo();
}

TMaskWindow::~TMaskWindow()
{
    // qApp outlives the window, and destroying the controls can still move the focus.
    // Disconnecting first keeps focusCambiato from running on a window that is partly destroyed.
    disconnect(qApp, &QApplication::focusChanged, this, &TMaskWindow::focusCambiato);
    // Cleared only when it still points here, so a view registered after this one is left in
    // place.
    if (form_.Vista == this)
        form_.Vista = nullptr;
    // The views are not widgets in the parent tree and are deleted by hand. Their page panels
    // still exist at this point, because Qt deletes child widgets after this body has finished.
    for (TVistaCampoQt* v : viste_)
        delete v;
}

void TMaskWindow::creaRibbon()
{
    RibbonMaskForm = new TRibbon(this);
    RibbonMaskForm->setObjectName(QStringLiteral("RibbonMaskForm"));
    RibbonMaskForm->setFocusPolicy(Qt::NoFocus);
    ribbonTab_ = AddRibbonTab(QStringLiteral("Maschera"), true, BarManagerMF);
    BarComandi = AddRibbonGroup(ribbonTab_, QStringLiteral("Elemento"), true);
    BarOperazioni = AddRibbonGroup(ribbonTab_, QStringLiteral("Operazioni"), true);
    BarNavigatore = AddRibbonGroup(ribbonTab_, QStringLiteral("Navigatore"), true);
    BarComandi->setObjectName(QStringLiteral("BarComandi"));
    BarOperazioni->setObjectName(QStringLiteral("BarOperazioni"));
    BarNavigatore->setObjectName(QStringLiteral("BarNavigatore"));

    // One slot for each command, null until a button is made. AggiornaComandi skips the null ones,
    // among them the tracing commands until creaGruppiRari makes their buttons.
    comandi_.assign(NumeroComandiMaskForm, nullptr);
    // Images of the shared list: a few of them have pictures of their own.
    creaBottone(BarComandi, cmSalva, false, ImmagineSalva);
    creaBottone(BarComandi, cmSalvaEdEsci, false, ImmagineSalvaEdEsci);
    creaBottone(BarComandi, cmElenco, true, ImmagineElenco);
    creaBottone(BarComandi, cmElencoVariazioni, false, ImmagineElenco);
    creaBottone(BarComandi, cmPrecedente, false, ImmaginePrecedente);
    creaBottone(BarComandi, cmSuccessivo, false, ImmagineSuccessivo);
    creaBottone(BarComandi, cmNuovo, true, ImmagineNuovo);
    creaBottone(BarComandi, cmCancella, false, ImmagineCancella);
    creaBottone(BarComandi, cmDuplica, false, ImmagineDuplica);
    creaBottone(BarOperazioni, cmIstruzioni, false, ImmagineIstruzioni);
    creaBottone(BarOperazioni, cmStampa, false, ImmagineStampa);
    creaBottone(BarOperazioni, cmCalcolatrice, false, ImmagineCalcolatrice);
    creaBottone(BarOperazioni, cmCreaCodFisc, false, ImmagineCreaCodFisc);
    PopupSezioni = AddBarSubItem(BarNavigatore, QStringLiteral("Sezioni"), 0, ImmagineSezioni, true, true, QString());
    PopupSezioni->setObjectName(QStringLiteral("PopupSezioni"));
    // The menu is filled each time it is about to open, so it follows the pages visible at that
    // moment.
    connect(PopupSezioni, &QMenu::aboutToShow, this, [this] { creaMenuSezioni(); });
}

void TMaskWindow::creaBottone(QToolBar* barra, int comando, bool nuovoGruppo, int immagine)
{
    const TDescrizioneComando& d = DescrizioneComando(comando);
    // The 0 stands where the section's own items pass their IdMenu. The bar manager's click
    // handler ignores it, so a click on this button acts only through the connection below.
    QAction* a = AddBarButton(barra, QString::fromUtf8(d.caption).trimmed(), 0, immagine, true, false, !nuovoGruppo, glTop,
                              QString::fromUtf8(d.hint));
    a->setObjectName(QString::fromLatin1(d.bottone));
    connect(a, &QAction::triggered, this, [this, comando] { form_.EseguiComando(comando); });
    comandi_[size_t(comando)] = a;
}

// The section's own items and the tracing's commands show on few sections:
// their groups, each a toolbar over a caption, are made the first time they
// have something to show, in their places between the others.
void TMaskWindow::creaGruppiRari()
{
    if (!BarAvanzate && !form_.VociAvanzate.empty()) {
        // Anchored on the tracing group if that was made first, otherwise on the navigator, so
        // that the place does not depend on which rare group appeared first.
        BarAvanzate = AddRibbonGroup(ribbonTab_, QString(), true, BarRintraccioImmobili ? BarRintraccioImmobili : BarNavigatore);
        BarAvanzate->setObjectName(QStringLiteral("BarAvanzate"));
    }
    // Built at most once: a second pass would add duplicate buttons and overwrite their slots in
    // comandi_.
    if (BarRintraccioImmobili)
        return;
    // One visible command among the three is enough to make the group with all its buttons;
    // AggiornaComandi then hides those that do not apply.
    const int rintraccio[] = {cmNuovaRichiestaRintraccio, cmAggiornaDaRintraccio, cmAggiungiDaRintraccio};
    if (std::none_of(std::begin(rintraccio), std::end(rintraccio),
                     [this](int c) { return form_.Comandi[size_t(c)].visibile; }))
        return;
    BarRintraccioImmobili = AddRibbonGroup(ribbonTab_, QStringLiteral("Rintraccio immobili"), false, BarNavigatore);
    BarRintraccioImmobili->setObjectName(QStringLiteral("BarRintraccioImmobili"));
    creaBottone(BarRintraccioImmobili, cmNuovaRichiestaRintraccio, false, ImmagineNuovo);
    creaBottone(BarRintraccioImmobili, cmAggiornaDaRintraccio, false, ImmagineSalva);
    creaBottone(BarRintraccioImmobili, cmAggiungiDaRintraccio, false, ImmagineDuplica);
}

void TMaskWindow::creaPannelloSinistro(QWidget* genitore)
{
    auto* gruppo = new QGroupBox(QStringLiteral("Selezione"), genitore);
    gruppo->setObjectName(QStringLiteral("LayoutControlLeft"));
    gruppo->setFont(FontMaschera());
    auto* v = new QVBoxLayout(gruppo);
    v->setContentsMargins(6, 6, 6, 6);
    LabelInfoKey1 = etichettaPannello(QString(), gruppo);
    EditInfoKey1 = new QLineEdit(gruppo);
    EditInfoKey1->setObjectName(QStringLiteral("EditInfoKey1"));
    EditInfoKey1->setReadOnly(true);
    EditInfoKey1->setFont(FontMaschera());
    LabelSelezione = etichettaPannello(QStringLiteral("Numero elemento"), gruppo);
    EditSelezione = new QLineEdit(gruppo);
    EditSelezione->setObjectName(QStringLiteral("EditSelezione"));
    EditSelezione->setFont(FontMaschera());
    EditSelezione->setToolTip(QStringLiteral("Per inserire un nuovo codice, premere il pulsante \"Nuovo\""));
    // textEdited fires for the user's typing only, so neither the setText in here nor the one in
    // AggiornaTestata re-enters this handler. The cursor is saved because setText moves it to the
    // end, which would disturb typing in the middle of a code.
    connect(EditSelezione, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString maiuscolo = form_.SelezioneSoloCifre ? t : t.toUpper();
        if (maiuscolo != t) {
            const int pos = EditSelezione->cursorPosition();
            EditSelezione->setText(maiuscolo);
            EditSelezione->setCursorPosition(pos);
        }
        form_.TestoSelezione = maiuscolo;
    });
    LabelElementi = etichettaPannello(QString(), gruppo);
    LabelStato = etichettaPannello(QStringLiteral("Stato di compilazione"), gruppo);
    CheckBoxDaRivedere = new QCheckBox(QStringLiteral("Quadro da rivedere"), gruppo);
    CheckBoxDisabilitaControlli = new QCheckBox(QStringLiteral("Disabilita controlli"), gruppo);
    for (QCheckBox* c : {CheckBoxDaRivedere, CheckBoxDisabilitaControlli}) {
        c->setFont(FontMaschera());
        // Without focus on click, the field being edited keeps the focus and the form's current
        // field does not change.
        c->setFocusPolicy(Qt::NoFocus);
    }
    // clicked is emitted for the user's action and not for setChecked, so the refresh in
    // AggiornaTestata is not reported to the form as a change.
    connect(CheckBoxDaRivedere, &QCheckBox::clicked, this, [this](bool v) { form_.CheckBoxDaRivedereChange(v); });
    connect(CheckBoxDisabilitaControlli, &QCheckBox::clicked, this,
            [this](bool v) { form_.CheckBoxDisabilitaControlliChange(v); });
    LabelInfo = etichettaPannello(QStringLiteral("Info"), gruppo);
    TreeListInfo = new QListWidget(gruppo);
    TreeListInfo->setObjectName(QStringLiteral("TreeListInfo"));
    TreeListInfo->setFont(FontMaschera());
    // The list must not take the focus, since the double click below acts on the field that the
    // form has in focus.
    TreeListInfo->setFocusPolicy(Qt::NoFocus);
    TreeListInfo->setWordWrap(true);
    connect(TreeListInfo, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // A value of the list field in focus, chosen from the information list.
        TMaskObj* c = form_.Focus().tipo == tfCampo ? form_.Focus().campo : nullptr;
        // The code is the part before the first dash: "12 - Roma" passes "12" to the field. Lines
        // without a dash, read-only fields and fields of a type that is not a list are ignored.
        if (c && IsTipoLista(c->TipoInput()) && !c->ReadOnly() && item->text().contains(QLatin1Char('-')))
            c->HandleOnChange(item->text().section(QLatin1Char('-'), 0, 0).trimmed());
    });
    // The order of this list is the order from top to bottom in the panel.
    for (QWidget* w : std::initializer_list<QWidget*>{LabelInfoKey1, EditInfoKey1, LabelSelezione, EditSelezione,
                                                       LabelElementi, separatore(gruppo), LabelStato, CheckBoxDaRivedere,
                                                       CheckBoxDisabilitaControlli, separatore(gruppo), LabelInfo})
        v->addWidget(w);
    v->addWidget(TreeListInfo, 1);
}

// Appends to etichette_ in the order of geometria_.etichette. The two must keep the same indices,
// because the fields' label numbers and aggiornaEtichetteRigo rely on it.
void TMaskWindow::creaEtichetta(QWidget* pannello, const TGeomEtichetta& g)
{
    auto* l = new TMaskLabel(pannello);
    l->Sezione = g.pagina;
    ImpostaFont(l, FontPezzo(g.aspetto));
    l->ColoreTesto = ColoreBGR(g.aspetto.coloreTesto);
    // Evidenzia copies ColoreTesto into the colour that is drawn, so it has to follow the
    // assignment above.
    l->Evidenzia(false);
    l->setText(form_.TestoEtichettaLayout(g.testo));
    // The label sizes itself to its text (cut to the page when it is too long).
    l->setFixedSize(g.rect.size());
    l->move(g.rect.topLeft());
    etichette_.push_back(l);
}

// Writes the whole page area to a PDF, including what is scrolled out of view, as the component
// passed is the scroll area's content and not its viewport.
bool TMaskWindow::StampaPagine(const QString& NomeFilePDF, const QString& Titolo, const QString& TestataSinistra,
                               const QString& PiedeSinistro)
{
    TExportPDFOptions o;
    o.Component = ScrollBoxSezioni ? ScrollBoxSezioni->widget() : nullptr;
    o.NomeFilePDF = NomeFilePDF;
    o.Transparents = true;
    o.Title = Titolo;
    o.Creator = PrgConf.AppInfo.Titolo;
    o.TextReportTitle = Titolo;
    o.TextFooterLeft = PiedeSinistro;
    o.TextHeaderLeft = TestataSinistra;
    // The border of a page group the form hides is not printed.
    QString errore;
    const bool ok = ScriviComponentePDF(o, &errore);
    // A failure with an error text is thrown and has to be caught by the caller; a failure without
    // one just returns false.
    if (!ok && !errore.isEmpty())
        throw std::runtime_error(errore.toStdString());
    return ok;
}

// Builds the page area in an order that matters: the page frames, then labels and rules on their
// panels, then the field views, which need both panels and labels, then the list of fields that
// share each label, and last the section's own labels.
void TMaskWindow::creaPagine()
{
    // With the window's font from the start, so that the pages' labels and
    // controls find it already theirs instead of each being given it. Made
    // outside the window, as widgets made there cost less, and put in it
    // once complete.
    auto* contenuto = new QWidget;
    contenuto->setFont(font());
    contenuto->setObjectName(QStringLiteral("LayoutSezioni"));
    auto* v = new QVBoxLayout(contenuto);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(4);
    // Keeps the page area at its layout's size hint, so hiding or folding a page shortens what is
    // scrolled.
    v->setSizeConstraint(QLayout::SetFixedSize);
    const int larghezza = geometria_.larghezzaPannello;
    // Frames, panels, arrows and titles are stored by position here and looked up elsewhere as
    // page number minus one. The form's pages must therefore be numbered from 1 in list order.
    for (size_t i = 0; i < form_.Pagine.size(); ++i) {
        const TPaginaForm& p = form_.Pagine[i];
        auto* gruppo = new QFrame(contenuto);
        gruppo->setObjectName(QStringLiteral("ScrPanel%1").arg(p.numero));
        gruppo->setFrameShape(QFrame::StyledPanel);
        auto* gv = new QVBoxLayout(gruppo);
        gv->setContentsMargins(0, 0, 0, 0);
        gv->setSpacing(0);
        auto* titolo = new QWidget(gruppo);
        auto* th = new QHBoxLayout(titolo);
        th->setContentsMargins(2, 1, 2, 1);
        auto* espandi = new QToolButton(titolo);
        espandi->setArrowType(Qt::DownArrow);
        espandi->setAutoRaise(true);
        espandi->setFocusPolicy(Qt::NoFocus);
        auto* caption = new QLabel(p.caption, titolo);
        caption->setFont(FontMaschera(8, fsBold));
        th->addWidget(espandi);
        th->addWidget(caption, 1);
        if (!p.info.NomeFilePDFModello.isEmpty()) {
            auto* modello = new QToolButton(titolo);
            modello->setIcon(IconaImmagine(217));
            modello->setToolTip(QStringLiteral("Istruzioni modello"));
            modello->setAutoRaise(true);
            modello->setFocusPolicy(Qt::NoFocus);
            modello->setProperty("Tag", p.numero);
            th->addWidget(modello);
            const int pagina = p.numero;
            connect(modello, &QToolButton::clicked, this, [this, pagina] { form_.ApriModello(pagina); });
        }
        auto* pannello = new QWidget(gruppo);
        pannello->setObjectName(QStringLiteral("PanelSezione%1").arg(p.numero));
        // at() throws if the geometry has fewer pages than the form, and a negative height is
        // raised to 0.
        pannello->setFixedSize(larghezza, std::max(0, geometria_.altezzaPagine.at(i)));
        pannello->setAutoFillBackground(true);
        QPalette pal = pannello->palette();
        pal.setColor(QPalette::Window, qrv::colori::FacciaPulsante);
        pannello->setPalette(pal);
        gv->addWidget(titolo);
        gv->addWidget(pannello);
        v->addWidget(gruppo);
        const int numero = p.numero;
        // The handler keeps the page number and looks the page up at the click. The fold shows at
        // once, while the form's message waits until the click has been handled; with the window
        // as context, the timer is dropped if the window is destroyed first.
        connect(espandi, &QToolButton::clicked, this, [this, numero] {
            TPaginaForm& pg = form_.Pagine[size_t(numero - 1)];
            pg.chiusa = !pg.chiusa;
            AggiornaPagina(numero);
            QTimer::singleShot(0, this, [this] { form_.Messaggio(WM_MASKFORM_AGGIORNA_SEZIONI); });
        });
        gruppi_.push_back(gruppo);
        pannelli_.push_back(pannello);
        espandi_.push_back(espandi);
        titoli_.push_back(titolo);
    }
    // The labels come before the fields, because each field view receives its label from
    // etichette_.
    for (const TGeomEtichetta& e : geometria_.etichette)
        creaEtichetta(pannelli_[size_t(e.pagina - 1)], e);
    for (const TGeomRegola& r : geometria_.regole) {
        auto* regola = new QFrame(pannelli_[size_t(r.pagina - 1)]);
        regola->setGeometry(r.rect);
        regola->setAutoFillBackground(true);
        QPalette pal = regola->palette();
        pal.setColor(QPalette::Window, qrv::colori::Regola);
        regola->setPalette(pal);
    }
    // The controls in placement order: the tab order follows it.
    QWidget* precedente = nullptr;
    // c.campo is an index into MaskObjList, and a negative c.etichetta means that the field has no
    // label.
    for (const TGeomCampo& c : geometria_.campi) {
        TMaskObj* campo = form_.MaskObjList[size_t(c.campo)].get();
        TMaskLabel* etichetta = c.etichetta >= 0 ? etichette_[size_t(c.etichetta)] : nullptr;
        auto* vista = new TVistaCampoQt(campo, pannelli_[size_t(c.pagina - 1)], c.rect, c.maxWidth, etichetta);
        viste_.push_back(vista);
        vistaDi_[campo] = vista;
        // A view without a control is left out of the chain, and precedente stays where it was, so
        // the controls on either side of it are linked directly.
        if (QWidget* w = vista->Controllo()) {
            if (precedente)
                QWidget::setTabOrder(precedente, w);
            precedente = w;
        }
    }
    // A caption goes with its fields: hidden when the section hides them all.
    std::map<TMaskLabel*, std::vector<TMaskObj*>> perEtichetta;
    for (const TGeomCampo& c : geometria_.campi)
        if (c.etichetta >= 0)
            perEtichetta[etichette_[size_t(c.etichetta)]].push_back(form_.MaskObjList[size_t(c.campo)].get());
    std::map<TMaskLabel*, std::shared_ptr<const std::vector<TMaskObj*>>> condivisi;
    // The move empties the vectors in perEtichetta, which is not read again after this loop.
    for (auto& [etichetta, campi] : perEtichetta)
        condivisi[etichetta] = std::make_shared<const std::vector<TMaskObj*>>(std::move(campi));
    for (const TGeomCampo& c : geometria_.campi)
        if (c.etichetta >= 0)
            vistaDi_[form_.MaskObjList[size_t(c.campo)].get()]->ImpostaCompagniEtichetta(
                condivisi[etichette_[size_t(c.etichetta)]]);
    // NuovaEtichetta appends one entry for each label, so starting empty keeps these indices equal
    // to those of form_.EtichetteSezione.
    etichetteSezione_.clear();
    for (const TEtichettaSezione& e : form_.EtichetteSezione)
        NuovaEtichetta(e);
    // From here the scroll area owns the page area and deletes it with the window.
    ScrollBoxSezioni->setWidget(contenuto);
    contenuto->adjustSize();
}

// ================================================================ what the form asks

QWidget* TMaskWindow::PannelloPagina(int pagina) const
{
    // Pages count from 1: with three pages, 1 to 3 give a panel, while 0 and 4 give null.
    return pagina >= 1 && pagina <= int(pannelli_.size()) ? pannelli_[size_t(pagina - 1)] : nullptr;
}

QWidget* TMaskWindow::GruppoPagina(int pagina) const
{
    return pagina >= 1 && pagina <= int(gruppi_.size()) ? gruppi_[size_t(pagina - 1)] : nullptr;
}

// Gives null for a pointer that has no view, a null one included, which lets ControlloCampo pass
// on its lookup unchecked.
TVistaCampoQt* TMaskWindow::VistaCampo(const TMaskObj* campo) const
{
    auto it = vistaDi_.find(campo);
    return it == vistaDi_.end() ? nullptr : it->second;
}

QWidget* TMaskWindow::ControlloCampo(int idMask) const
{
    TVistaCampoQt* v = VistaCampo(form_.GetMaskObj(idMask, false));
    return v ? v->Controllo() : nullptr;
}

void TMaskWindow::AggiornaPannello(int indice)
{
    if (indice >= 0 && indice < int(pannelliStato_.size()))
        pannelliStato_[size_t(indice)]->setText(form_.Pannelli[size_t(indice)]);
}

void TMaskWindow::AggiornaInfo()
{
    LabelInfo->setText(form_.InfoCaption);
    TreeListInfo->clear();
    TreeListInfo->addItems(form_.InfoRighe);
    // An index outside the list, such as -1, leaves the refilled list without a current row.
    if (form_.InfoIndiceFocus >= 0 && form_.InfoIndiceFocus < TreeListInfo->count()) {
        TreeListInfo->setCurrentRow(form_.InfoIndiceFocus);
        TreeListInfo->scrollToItem(TreeListInfo->currentItem());
    }
}

// Hides a ribbon group when none of its buttons is visible, so it must run after the buttons' own
// visibility is set. Each toolbar leads to the widget of its group through the "gruppo" property.
void TMaskWindow::aggiornaBarre()
{
    auto visibili = [](QToolBar* b) {
        // Separators do not count, so a group left with nothing else is hidden.
        for (QAction* a : b->actions())
            if (!a->isSeparator() && a->isVisible())
                return true;
        return false;
    };
    // BarAvanzate may still be null here, as creaGruppiRari makes it only when it is needed.
    for (QToolBar* b : {BarComandi, BarOperazioni, BarAvanzate, BarNavigatore})
        if (auto* g = b ? qobject_cast<QWidget*>(b->property("gruppo").value<QObject*>()) : nullptr)
            g->setVisible(visibili(b));
    // The tracing's group shows only on the two property screens, under
    // the caption the form gives it.
    if (auto* g = BarRintraccioImmobili ? qobject_cast<QWidget*>(BarRintraccioImmobili->property("gruppo").value<QObject*>())
                                        : nullptr) {
        g->setVisible(visibili(BarRintraccioImmobili));
        // findChild returns the first label inside the group, taken to be its caption. An empty
        // caption from the form leaves the present text in place.
        if (auto* etichetta = g->findChild<QLabel*>(); etichetta && !form_.CaptionBarraRintraccio.isEmpty())
            etichetta->setText(form_.CaptionBarraRintraccio);
    }
}

void TMaskWindow::AggiornaComandi()
{
    // Comes first, so that tracing buttons made now are set by the loop below and BarAvanzate
    // exists before items are added to it.
    creaGruppiRari();
    for (int i = 0; i < NumeroComandiMaskForm; ++i) {
        QAction* a = comandi_[size_t(i)];
        if (!a)
            continue;
        a->setVisible(form_.Comandi[size_t(i)].visibile);
        a->setEnabled(form_.Comandi[size_t(i)].abilitato);
        const QString& hint = form_.Comandi[size_t(i)].hint;
        // The command's fixed hint applies whenever the form gives none, so clearing the form's
        // hint restores it.
        a->setToolTip(hint.isEmpty() ? QString::fromUtf8(DescrizioneComando(i).hint) : hint);
    }
    // The section's own items, in the order it added them.
    while (vociAvanzate_.size() < form_.VociAvanzate.size()) {
        const TVoceBarra& v = form_.VociAvanzate[vociAvanzate_.size()];
        // Its click reaches the bar manager, which raises MSG_ON_MENU with its data and tag.
        QAction* a = AddBarButton(BarAvanzate, v.Caption, v.IdMenu, v.ImageIndex, true, false, true, glTop, v.Hint);
        a->setProperty("Tag", v.Tag);
        vociAvanzate_.push_back(a);
    }
    for (size_t i = 0; i < vociAvanzate_.size(); ++i) {
        vociAvanzate_[i]->setVisible(form_.VociAvanzate[i].Visibile);
        vociAvanzate_[i]->setEnabled(form_.VociAvanzate[i].Abilitato);
    }
    aggiornaBarre();
}

// Takes a page number counted from 1 and ignores others. An invisible page disappears whole, while
// a closed one loses only its panel: its title and arrow stay, so the user can open it again.
void TMaskWindow::AggiornaPagina(int pagina)
{
    if (pagina < 1 || pagina > int(gruppi_.size()))
        return;
    const TPaginaForm& p = form_.Pagine[size_t(pagina - 1)];
    const size_t i = size_t(pagina - 1);
    gruppi_[i]->setVisible(p.visibile);
    titoli_[i]->setVisible(p.mostraTitolo);
    pannelli_[i]->setVisible(!p.chiusa);
    espandi_[i]->setArrowType(p.chiusa ? Qt::RightArrow : Qt::DownArrow);
    // The page area is resized right away so that the scroll bar fits the new height.
    if (QWidget* c = ScrollBoxSezioni->widget())
        c->adjustSize();
}

void TMaskWindow::AggiornaTestata()
{
    setWindowTitle(form_.Caption);
    setToolTip(form_.HintForm);
    LabelHeader->setText(form_.TestoHeader);
    LabelHeader->setVisible(!form_.TestoHeader.isEmpty());
    LabelInfoKey1->setText(form_.CaptionInfoKey1);
    EditInfoKey1->setText(form_.TestoInfoKey1);
    LabelInfoKey1->setVisible(form_.InfoKey1Visibile);
    EditInfoKey1->setVisible(form_.InfoKey1Visibile);
    LabelSelezione->setText(form_.CaptionSelezione);
    LabelSelezione->setVisible(form_.SelezioneVisibile);
    EditSelezione->setVisible(form_.SelezioneVisibile);
    // Rewriting an equal text would send the cursor to the end, which would be felt when a refresh
    // comes while the user is typing.
    if (EditSelezione->text() != form_.TestoSelezione)
        EditSelezione->setText(form_.TestoSelezione);
    // A limit of 0 or less means no limit of the form's own, and 32767 is the default maximum of
    // QLineEdit.
    EditSelezione->setMaxLength(form_.SelezioneMaxLen > 0 ? form_.SelezioneMaxLen : 32767);
    // Created once and owned by the edit; later refreshes find it and do not add another.
    if (form_.SelezioneSoloCifre && !EditSelezione->validator())
        EditSelezione->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d+")), EditSelezione));
    QFont f = EditSelezione->font();
    f.setBold(form_.SelezioneGrassetto);
    EditSelezione->setFont(f);
    LabelElementi->setText(form_.TestoElementi);
    LabelElementi->setVisible(form_.ElementiVisibile);
    {
        const QSignalBlocker b1(CheckBoxDaRivedere), b2(CheckBoxDisabilitaControlli);
        CheckBoxDaRivedere->setChecked(form_.QuadroDaRivedere());
        CheckBoxDisabilitaControlli->setChecked(form_.CalcoloManuale());
    }
    CheckBoxDaRivedere->setVisible(form_.CheckDaRivedereVisibile);
    CheckBoxDisabilitaControlli->setVisible(form_.CheckDisabilitaVisibile);
    CheckBoxDaRivedere->setEnabled(form_.CheckDaRivedereAbilitato);
    CheckBoxDisabilitaControlli->setEnabled(form_.CheckDisabilitaAbilitato);
    LabelStato->setVisible(form_.LabelStatoVisibile);
    aggiornaEtichetteRigo();
}

// Each text is worked out again from the layout's original text and not from the one on screen, so
// the method can run any number of times as the row changes. Without a row prefix there is nothing
// to replace.
void TMaskWindow::aggiornaEtichetteRigo()
{
    if (form_.RigoElementoPrefisso.isEmpty())
        return;
    for (size_t i = 0; i < etichette_.size() && i < geometria_.etichette.size(); ++i) {
        const QString testo = form_.TestoEtichettaLayout(geometria_.etichette[i].testo);
        TMaskLabel* l = etichette_[i];
        if (l->text() == testo)
            continue;
        l->setText(testo);
        // "RO10" is wider than the layout's "RO1".
        const int larghezza = l->fontMetrics().horizontalAdvance(testo);
        // Labels are widened when needed and never narrowed again, so a shorter text keeps the
        // width reached before.
        if (larghezza > l->width())
            l->setFixedWidth(larghezza);
    }
}

// Translates the form's focus into the widget that shows it; obiettivo does the reverse. Null
// means that the form has no focus or that its field has no control.
QWidget* TMaskWindow::widgetFocus() const
{
    const TFocusForm& f = form_.Focus();
    switch (f.tipo) {
    case tfCampo: {
        TVistaCampoQt* v = VistaCampo(f.campo);
        return v ? v->Controllo() : nullptr;
    }
    case tfSelezione:
        return EditSelezione;
    case tfInfoKey1:
        return EditInfoKey1;
    case tfNessuno:
        break;
    }
    return nullptr;
}

// Moves the real focus to where the form says it is. setFocus raises focusChanged at once, and
// sincronizzando_ makes focusCambiato ignore it; otherwise the form would be asked to move its
// focus again while it is being shown.
void TMaskWindow::MostraFocus()
{
    QWidget* w = widgetFocus();
    if (!w || !isVisible())
        return;
    sincronizzando_ = true;
    if (QApplication::focusWidget() != w)
        w->setFocus(Qt::OtherFocusReason);
    // Only controls placed directly on a page panel are scrolled into view, with a margin of 20
    // pixels. The edits of the left panel are not in the scroll area.
    if (w->parentWidget() && w->parentWidget()->objectName().startsWith(QLatin1String("PanelSezione")))
        ScrollBoxSezioni->ensureWidgetVisible(w, 20, 20);
    sincronizzando_ = false;
}

TFocusForm TMaskWindow::obiettivo(QWidget* w) const
{
    // The walk goes up through the parents because the focus can sit on an inner part of a
    // control. It stops at the window, and a widget that belongs to no known target gives an empty
    // result.
    for (QWidget* p = w; p && p != this; p = p->parentWidget()) {
        if (p == EditSelezione)
            return {tfSelezione, nullptr};
        if (p == EditInfoKey1)
            return {tfInfoKey1, nullptr};
        if (TMaskObj* c = CampoDelControllo(p))
            return {tfCampo, c};
    }
    return {};
}

void TMaskWindow::focusCambiato(QWidget*, QWidget* nuovo)
{
    // Skips changes made by MostraFocus, changes during closing, the focus leaving the application
    // (nuovo is null) and the focus going to another window, so the form's current field survives
    // a message box.
    if (sincronizzando_ || inChiusura_ || !nuovo || nuovo->window() != this)
        return;
    const TFocusForm d = obiettivo(nuovo);
    if (d.tipo == tfNessuno || d == form_.Focus())
        return;
    // The form moves the focus (the field left runs its exit first) and puts
    // the real focus where it ended.
    form_.SpostaFocus(d);
    MostraFocus();
}

// The close waits for the event loop, so code of the form that asks for it can finish first. It
// still goes through closeEvent and its question.
void TMaskWindow::Chiudi()
{
    QTimer::singleShot(0, this, [this] { close(); });
}

void TMaskWindow::AggiornaAreaPagine()
{
    if (QWidget* c = ScrollBoxSezioni->widget())
        c->adjustSize();
    // The 5 adds a little room below the last page: a content of 1000 in a viewport of 600 gives a
    // maximum of 405, and a content that fits gives 0.
    ScrollBoxSezioni->verticalScrollBar()->setRange(0, std::max(0, ScrollBoxSezioni->widget()->height() + 5 -
                                                                      ScrollBoxSezioni->viewport()->height()));
}

void TMaskWindow::NuovaEtichetta(const TEtichettaSezione& e)
{
    QWidget* pannello = PannelloPagina(e.sezione);
    // A place is taken even when the page does not exist, so that later labels keep the index they
    // have in the form's list. AggiornaEtichetta skips the null.
    etichetteSezione_.push_back(nullptr);
    if (!pannello)
        return;
    auto* l = new QLabel(pannello);
    etichetteSezione_.back() = l;
    QFont f = pannello->font();
    f = FontMaschera(e.fontSize > 0 ? e.fontSize : 8);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, ColoreBGR(e.color));
    l->setPalette(p);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setText(e.testo);
    // 1 is right, 2 is centred, and any other value is left.
    l->setAlignment((e.alignment == 1 ? Qt::AlignRight : e.alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft) |
                    Qt::AlignVCenter);
    l->move(e.left, e.top);
    // A left-aligned label shrinks to its text. A width other than -1 then overrides that one,
    // with the height taken from the size hint.
    if (e.alignment == 0)
        l->adjustSize();
    if (e.width != -1)
        l->resize(e.width, l->sizeHint().height());
    // Qt does not show a child that is added to a parent already on screen, as happens when a
    // section creates a label while the window is open.
    l->show();
}

// Refreshes the text and the size only; the position, font and colour stay as NuovaEtichetta set
// them.
void TMaskWindow::AggiornaEtichetta(int indice)
{
    if (indice < 0 || indice >= int(etichetteSezione_.size()) || indice >= int(form_.EtichetteSezione.size()))
        return;
    QLabel* l = etichetteSezione_[size_t(indice)];
    if (!l)
        return;
    const TEtichettaSezione& e = form_.EtichetteSezione[size_t(indice)];
    l->setText(e.testo);
    if (e.alignment == 0)
        l->adjustSize();
    if (e.width != -1)
        l->resize(e.width, l->sizeHint().height());
}

void TMaskWindow::FineStart()
{
    SetSkinForm(this, false);
}

// The index counts from 0 here, unlike the page numbers of AggiornaPagina: page 3 is index 2. The
// frame's y within the page area is directly the scroll value that brings it to the top.
void TMaskWindow::VaiAPagina(int indice)
{
    if (indice < 0 || indice >= int(gruppi_.size()))
        return;
    ScrollBoxSezioni->verticalScrollBar()->setValue(gruppi_[size_t(indice)]->y());
}

void TMaskWindow::creaMenuSezioni()
{
    ClearPopupMenu(PopupSezioni);
    for (size_t i = 0; i < form_.Pagine.size(); ++i) {
        if (!form_.Pagine[i].visibile)
            continue;
        QAction* a = AddBarButton(PopupSezioni, form_.Pagine[i].caption, 0, -1, true, true, true, glLeft,
                                  form_.Pagine[i].caption);
        // This is the position in the form's list, not in the menu, so hidden pages shift nothing:
        // with the page at index 1 hidden, the second entry still leads to index 2.
        const int indice = int(i);
        connect(a, &QAction::triggered, this, [this, indice] { VaiAPagina(indice); });
    }
}

// ================================================================ events

bool TMaskWindow::eventFilter(QObject* o, QEvent* e)
{
    // A key is offered in turn to the form, to the field's key-down handler and to its key-press
    // handler, and reaches the control only if none of them takes it. Returning true ends the
    // journey.
    if (e->type() != QEvent::KeyPress || inChiusura_)
        return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    auto* w = qobject_cast<QWidget*>(o);
    // The event reaches the filter once for the widget that has the focus.
    if (w != QApplication::focusWidget() && w != this)
        return QDialog::eventFilter(o, e);
    const int tasto = vk(k->key());
    const int s = shift(k->modifiers());
    if (tasto && form_.FormKeyDown(tasto, s))
        return true;
    TMaskObj* campo = CampoDelControllo(w);
    // A control without a field, such as EditSelezione, gets the key with Qt's normal handling
    // once the form has declined it.
    if (!campo)
        return QDialog::eventFilter(o, e);
    // A result of 0 means that the field has consumed the key.
    if (tasto && campo->HandleOnKeyDown(tasto, s) == 0)
        return true;
    const QString testo = k->text();
    // Ctrl and Alt combinations are not typed text and pass on to the control, so a shortcut like
    // Ctrl+C keeps its usual effect.
    if (!testo.isEmpty() && testo.at(0).isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // The field may replace the character or refuse it by returning 0 or 15. What goes in is
        // the returned character, inserted through the view, and the original key does not reach
        // the control.
        const QChar r = campo->HandleOnKeyPress(testo.at(0));
        if (r.unicode() == 0 || r.unicode() == 15)
            return true;
        if (TVistaCampoQt* v = VistaCampo(campo)) {
            if (campo->ReadOnly())
                return true;
            v->InserisciCarattere(r);
            return true;
        }
    }
    // Stopped here for a field's control, which might otherwise react to Escape in its own way.
    if (k->key() == Qt::Key_Escape)
        return true;
    return QDialog::eventFilter(o, e);
}

void TMaskWindow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A window can be shown more than once, for instance after being hidden, but the form's start
    // must run only the first time.
    if (mostrata_)
        return;
    mostrata_ = true;
    SetSkinForm(this, false);
    // FormShow runs from the event loop, after the window is on screen. MostraFocus follows it
    // because it needs a visible window and the focus that the form has chosen by then.
    QTimer::singleShot(0, this, [this] {
        form_.FormShow();
        MostraFocus();
    });
}

void TMaskWindow::closeEvent(QCloseEvent* e)
{
    // The form can refuse, and the window then stays open and unchanged.
    if (!form_.FormCloseQuery()) {
        e->ignore();
        return;
    }
    // Set before anything is taken down, so that focus changes and keys arriving during the
    // closing no longer reach the form.
    inChiusura_ = true;
    e->accept();
    nascondiPagine();
    // Ends exec with the form's result, which EseguiMaskForm returns to its caller.
    done(form_.ExitResult());
}

// The window is closing for good: its page area, hundreds of controls, is
// taken out of the window as one piece instead of Qt hiding each control in
// turn (a hide event, an accessibility notice and a repaint check for each,
// then the window's deactivation, which walks every control still shown
// comparing palettes). Marked hidden by itself, the page area is skipped by
// both walks; its controls are never shown again and go with the window when
// it is destroyed, and the controls' pending repaints are dropped with the
// window's. The focus stays where it was until the window's deactivation
// takes it, as for a window hidden whole.
void TMaskWindow::nascondiPagine()
{
    QWidget* c = ScrollBoxSezioni->widget();
    if (!c || c->isHidden())
        return;
    c->setAttribute(Qt::WA_WState_Hidden);
    nonVisibili(c);
}

// What Qt's own hiding marks on each control shown, without its events: a
// control that still counted as shown would be taken out of its parent's
// painted area when destroyed.
void TMaskWindow::nonVisibili(QWidget* w)
{
    w->setAttribute(Qt::WA_WState_Visible, false);
    // Branches not marked as shown are not entered, and neither are children that are windows of
    // their own, as those are not part of the page's painted area.
    for (QObject* o : w->children())
        if (o->isWidgetType())
            if (auto* figlio = static_cast<QWidget*>(o); figlio->testAttribute(Qt::WA_WState_Visible) && !figlio->isWindow())
                nonVisibili(figlio);
}

// The base version would end the dialog at once, without FormCloseQuery and without the form's
// ExitResult.
void TMaskWindow::reject()
{
    // Escape closes through the form's keys, with its close question.
}

// ================================================================ installation

void InstallaServiziMaschere()
{
    // Fills the slots through which the engine and the framework open these windows without
    // depending on their classes. It has to run before the first mask is opened.
    auto& s = ServiziMaschere();
    s.EseguiMaskForm = [](TMaskForm& form) {
        // The window lives on the stack for the length of exec. Its destructor detaches it from
        // the form, which belongs to the caller and outlives it.
        TMaskWindow finestra(form);
        finestra.setWindowModality(Qt::ApplicationModal);
        return finestra.exec();
    };
    s.SetStatusBarMainVisible = [](bool v) { SetStatusBarMainVisible(v); };
    InstallaFinestreAttesa();
    InstallaServiziGriglia();
    InstallaFormAttesa();
    InstallaLockForm();
    InstallaLoginSQLForm();
    InstallaStrumentiCampi();
    InstallaServiziModificaTabelle();
    qrv::services().OpenAccountsManagerForm = [] { OpenAccountsManagerForm(); };
    qrv::services().LoginAmministratore = [](const QString& Negato) { return LoginAmministratore(Negato); };
    qrv::services().SetSkinGlb = [](int indice) { SetSkinGlb(indice); };
}
