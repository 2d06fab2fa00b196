// The main window: its header, the opening of sections, its events, commands
// and keys (the layout, show and close: finestraprincipale.cpp).
#include "mainwindow/finestraprincipale.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "database/statosq.h"
#include "database/systables_lookup.h"
#include "framework/appinfo.h"
#include "framework/finestre.h"
#include "framework/messages.h"
#include "framework/services.h"
#include "framework/shell.h"
#include "framework/textutils.h"
#include "framework/statosqregole.h"
#include "mainwindow/modellodichiaranti.h"
#include "mainwindow/mascheraanagrafica.h"
#include "mainwindow/noteform.h"
#include "mainwindow/portingform.h"
#include "mainwindow/strumenti.h"
#include "masks/widgets/aspetto.h"
#include "masks/widgets/barre.h"
#include "platform/dialogs.h"
#include "platform/finestraesterna.h"

// ======================================================================= header

void TFinestraPrincipale::AggiornaIntestazione()
{
    // What is shown comes from the current taxpayer in PrgConf, not from the text in the field, so
    // a caller that changes CurrDich has to call this method again.
    const auto& c = PrgConf;
    const QString au = GetNomeTabellaRes(0, 0);
    // Without a registry table name there is nothing to look names up in, so both status texts and
    // the heading are emptied rather than left on an earlier taxpayer.
    if (au.isEmpty()) {
        SetTextStatusBar(0, QString());
        SetTextStatusBar(1, QString());
        LabelHeader->clear();
        return;
    }
    QString cognome, nome, gruppo;
    QVariantList v{QVariant(), QVariant()};
    // The code is tested first, so an empty one costs no query. When the lookup fails the names
    // stay empty and the heading still shows the code.
    if (!c.CurrDich.CodFiscReale.isEmpty() &&
        GetValoreCampi(au, QStringLiteral("key1"), c.CurrDich.CodFiscReale, {QStringLiteral("cogn_rag_s"), QStringLiteral("nome")}, v)) {
        cognome = v.value(0).toString().trimmed();
        nome = v.value(1).toString().trimmed();
    }
    QString parteGruppo;
    if (c.SelGruppo.Visibile) {
        QVariantList g{QVariant()};
        if (!c.CurrGruppo.Gruppo.isEmpty() &&
            GetValoreCampi(au, QStringLiteral("key1"), c.CurrGruppo.Gruppo, {QStringLiteral("cogn_rag_s")}, g))
            gruppo = g.value(0).toString().trimmed();
        // The group part goes before the taxpayer's: group 12 with name ABC gives "[12] ABC  *  ".
        // If the name is not found, the brackets and the separator remain.
        parteGruppo = QLatin1Char('[') + c.CurrGruppo.Gruppo + QStringLiteral("] ") + gruppo + QStringLiteral("  *  ");
    }
    const QString& cf = c.CurrDich.CodFiscEsteso;
    // The length of CodFiscReale chooses the form, while the text shown is CodFiscEsteso. 16
    // characters are a personal tax code, with surname and name; 11 are a VAT number, whose holder
    // has only the first name field shown.
    switch (c.CurrDich.CodFiscReale.size()) {
    case 16:
        SetTextStatusBar(0, QStringLiteral("Codice fiscale: ") + cf);
        SetTextStatusBar(1, cognome + QLatin1Char(' ') + nome);
        LabelHeader->setText(parteGruppo + QLatin1Char('[') + cf + QStringLiteral("] ") + cognome + QLatin1Char(' ') + nome);
        break;
    case 11:
        SetTextStatusBar(0, QStringLiteral("Partita I.V.A.: ") + cf);
        SetTextStatusBar(1, cognome);
        LabelHeader->setText(parteGruppo + QLatin1Char('[') + cf + QStringLiteral("] ") + cognome);
        break;
    // An empty code, or one of another length, clears everything, the group part included: a group
    // alone is never shown in the heading.
    default:
        SetTextStatusBar(0, QString());
        SetTextStatusBar(1, QString());
        LabelHeader->clear();
        break;
    }
}

// ======================================================================= opening sections

void TFinestraPrincipale::ApriQuadro(int Valore, int IdRes, bool NuovoDichiarante, bool Convalida, const QString& Codice)
{
    auto& c = PrgConf;
    // Validation comes before anything is hidden, so a refusal leaves the window just as it was.
    if (Convalida && !ConvalidaDichiarante(true, true))
        return;
    // A guarded pointer, because the widget with the focus may be destroyed while the section is
    // open; it then reads as null and is skipped below.
    QPointer<QWidget> attivo = QApplication::focusWidget();
    NascondiPannelloQuadri();
    SetStatusBarMainVisible(false);
    // An exception is reported here and goes no further, so the lines after the block still bring
    // the panel and the focus back.
    try {
        if (NuovoDichiarante) {
            DoHandleEventNoParams(MSG_ON_NEW_DICH, 0, 0);
        } else if (IdRes == 98 || IdRes == 99) {
            // The registry mask works on CurrDich, so the selected taxpayer is set aside while
            // another code takes its place. The flag tells AfterFreeMaskForm that a copy is
            // waiting to be put back.
            FOldCurrDich = c.CurrDich;
            FOldCurrDichAttivo = true;
            if (!Codice.isEmpty()) {
                c.CurrDich.CodFiscReale = PrefissoUnderscore(Codice);
                c.CurrDich.CodFiscEsteso = Codice;
            } else {
                // Without a code the mask opens on the current taxpayer, and both fields get the
                // prefixed form. The order matters: the first line reads CodFiscEsteso before the
                // second overwrites it.
                c.CurrDich.CodFiscReale = PrefissoUnderscore(c.CurrDich.CodFiscEsteso);
                c.CurrDich.CodFiscEsteso = c.CurrDich.CodFiscReale;
            }
            // The registry mask takes its heading from this window's: for
            // another taxpayer's code (a new one typed in the selection) it
            // names that taxpayer while the mask is open, never the one
            // selected before.
            const bool altro = c.CurrDich.CodFiscReale.compare(FOldCurrDich.CodFiscReale, Qt::CaseInsensitive) != 0;
            if (altro) {
                c.CurrDich.Cognome.clear();
                c.CurrDich.Nome.clear();
                AggiornaIntestazione();
            }
            if (ServiziMainWindow().ApriMaskAnagrafica)
                ServiziMainWindow().ApriMaskAnagrafica(IdRes, c.CurrDich.CodFiscReale);
            // If AfterFreeMaskForm has already put the copy back, this assigns the same value
            // again. The heading is redrawn only afterwards, since it reads CurrDich.
            c.CurrDich = FOldCurrDich;
            FOldCurrDichAttivo = false;
            if (altro)
                AggiornaIntestazione();
        } else {
            DoHandleEventNoParams(MSG_OPEN_MASKFORM, Valore, IdRes);
        }
    } catch (...) {
        GestisciEccezione(QStringLiteral("ApriQuadro"));
    }
    MostraPannelloQuadri();
    repaint();
    // Focus is moved only if nothing holds it: first to the widget that had it before, then, if
    // that one is gone or cannot take it, to the taxpayer field.
    if (!QApplication::focusWidget() && attivo)
        attivo->setFocus();
    if (!QApplication::focusWidget())
        EditDichiarante->setFocus();
}

void TFinestraPrincipale::ApriQuadroDaNodo(int Data)
{
    // A node packs two numbers: the low 16 bits are the value and the high 16 the IdRes. For
    // example 6488069 is 99 * 65536 + 5, so value 5 and IdRes 99.
    const int valore = Data & 0xFFFF;
    if (valore == 0)
        return;
    // The cast to unsigned keeps the shift from spreading the sign bit when the IdRes is 32768 or
    // more.
    ApriQuadro(valore, int(unsigned(Data) >> 16), false, true);
}

void TFinestraPrincipale::AfterFreeMaskForm(int IdRes, bool Ricalcolo)
{
    auto& c = PrgConf;
    // The selected taxpayer is put back before the event is sent, so the handler and the refresh
    // below work on it and not on the mask's temporary code.
    if (FOldCurrDichAttivo) {
        c.CurrDich = FOldCurrDich;
        FOldCurrDichAttivo = false;
    }
    DoHandleEventNoParams(MSG_AFTER_FREE_MASKFORM, IdRes, Ricalcolo ? 1 : 0);
    if (Ricalcolo) {
        // After a recalculation the states are read again only if the field still stands for the
        // current taxpayer. The field may hold a name, so it is converted to a code before the
        // comparison.
        if (c.CurrDich.CodFiscReale.compare(ConvDenomToCodFisc(EditDichiarante->text()), Qt::CaseInsensitive) == 0)
            AggiornaInfoSQ();
    } else {
        // For an IdRes outside the range of the sections the tree has nothing to update, and
        // neither panel nor focus is touched.
        if (IsFuoriRangeQuadri(IdRes))
            return;
        AggiornaInfoSQ();
        MostraPannelloQuadri();
    }
    if (!QApplication::focusWidget())
        TreeListQuadri->setFocus();
}

void TFinestraPrincipale::ApriQuadroDaLineaComando()
{
    auto& c = PrgConf;
    const int idRes = c.CommandLine.ApriQuadro;
    // The request is copied and cleared before validation, so it is used once: even a refusal does
    // not leave it to be run again later.
    c.CommandLine.ApriQuadro = 0;
    if (!ConvalidaDichiarante(false, true))
        return;
    for (int g = 0; g < int(albero_.size()); ++g)
        for (int q = 0; q < int(albero_[size_t(g)].Quadri.size()); ++q) {
            const TNodoQuadro& n = albero_[size_t(g)].Quadri[size_t(q)];
            // Above 65535 the high half of Data is filled, so nodes without an IdRes are passed
            // over. The first match in tree order is opened and ends the search; with no match
            // only the validation has taken effect.
            if (n.Data > 65535 && n.IdRes() == idRes) {
                // The tree gets the focus and the node becomes current before the opening, because
                // ApriQuadro remembers the focused widget and can return to it afterwards.
                TreeListQuadri->setFocus();
                TreeListQuadri->setCurrentIndex(ItemQuadro(g, q)->index());
                ApriQuadroDaNodo(n.Data);
                return;
            }
        }
}

void TFinestraPrincipale::ApriDichiaranteAutomatico(const QString& Codice, bool MostraElenco)
{
    // Only the text before the first space is kept: "ABC 12" gives "ABC". An empty argument, as
    // message WM_MAIN_APRI_AUTOMATICO passes, empties the field.
    const QString codice = Codice.section(QLatin1Char(' '), 0, 0);
    ChiudiPannelloQuadri();
    EditDichiarante->setText(codice);
    Messaggio(WM_MAIN_APRI_DICHIARANTE);
    // Pending events run here so that the opened panel can be drawn before the list comes up over
    // it.
    QApplication::processEvents();
    if (MostraElenco)
        ApriDichiarante();
}

// ======================================================================= events and messages

int TFinestraPrincipale::DoHandleEventNoParams(int Msg, int WParam, int LParam)
{
    // For callers with no use for the event's parameters: whatever the handler writes in them is
    // dropped, and only the result comes back.
    THandleEventParams p;
    return DoHandleEvent(Msg, WParam, LParam, p);
}

int TFinestraPrincipale::DoHandleEvent(int Msg, int WParam, int LParam, THandleEventParams& Params)
{
    try {
        if (Msg == int(MSG_ON_MENU)) {
            switch (WParam) {
            case cmdProgrammaDesktop: ApriProgrammaDesktop(); break;
            case cmdElencoDichiaranti: ApriDichiarante(); break;
            case cmdElencoAnagraficaUnica: ElencoAnagraficaUnica(); break;
            case cmdAggiornaStati:
            case cmdRimuoviFlagDaRivedere:
                // Both commands work on the current taxpayer, so the field is validated first.
                // Validation can succeed with no taxpayer selected; the command then ends here
                // with 0.
                if (!ConvalidaDichiarante(true, true)) {
                    EditDichiarante->setFocus();
                } else if (PrgConf.CurrDich.CodFiscEsteso.isEmpty()) {
                    return 0;
                } else {
                    ComandoStati(WParam);
                }
                break;
            case cmdEspandiLista: EspandiComprimiLista(); break;
            case cmdAnagraficaDichiarante:
            case cmdAltriDatiDichiarante:
            case cmdAnagraficaGruppo:
            case cmdAltriDatiGruppo: ComandoAnagrafica(WParam); break;
            case cmdPorting: ViewTrascoForm(true); break;
            default: break;
            }
        } else if (Msg == int(MSG_DICHIARAZIONE_VERIFICATA)) {
            // A WParam of 0 enables the four registry commands, any other value disables them; the
            // event then goes on to the application handler.
            for (int cmd : {cmdAnagraficaDichiarante, cmdAltriDatiDichiarante, cmdAnagraficaGruppo, cmdAltriDatiGruppo})
                SetBarItemEnabled(BarManagerMainForm, cmd, WParam == 0);
        } else if (Msg == int(MSG_STATO_QUADRI) && WParam == WPARAM_STATO_QUADRI) {
            // With the panel hidden or no taxpayer selected there is no tree to refresh, and the
            // application handler is not told of the event either.
            if (!PannelloVisibile() || PrgConf.CurrDich.CodFiscEsteso.isEmpty())
                return 0;
            AggiornaInfoSQ();
        }
        // The commands run above also reach the application handler, since they leave the switch
        // with a break; only the early returns stop before it. With no handler installed the
        // result is 0.
        return HandleEvent ? HandleEvent(std::uint32_t(Msg), WParam, LParam, Params) : 0;
    } catch (...) {
        // Exceptions stop here, reported with the three numbers of the event, and become -1.
        // Callers such as ClickItem rely on this to go on with their own clean-up.
        GestisciEccezioneRighe(QStringLiteral("DoHandleEvent (TMainForm)"),
                               {QStringLiteral("Msg: ") + QString::number(Msg), QStringLiteral("WParam: ") + QString::number(WParam),
                                QStringLiteral("LParam: ") + QString::number(LParam)});
        return -1;
    }
}

void TFinestraPrincipale::ComandoAnagrafica(int Comando)
{
    QString codice;
    // The taxpayer's code is taken from the field, not from CurrDich, so a code just typed can be
    // opened. It gets the underscore prefix; the group's code is only trimmed.
    if (Comando == cmdAnagraficaDichiarante || Comando == cmdAltriDatiDichiarante)
        codice = PrefissoUnderscore(ConvDenomToCodFisc(EditDichiarante->text()));
    else
        codice = EditGruppo->text().trimmed();
    if (codice.isEmpty())
        return;
    const bool anagrafica = Comando == cmdAnagraficaDichiarante || Comando == cmdAnagraficaGruppo;
    // 99 opens the registry mask and 98 the other data, so cmdAltriDatiGruppo gives 98. The -1 has
    // no effect, because ApriQuadro does not read Valore for these two. The taxpayer is validated
    // for the group's commands too.
    ApriQuadro(-1, anagrafica ? 99 : 98, false, true, codice);
}

void TFinestraPrincipale::ComandoStati(int Comando)
{
    auto* bottone = Comando == cmdAggiornaStati ? ButtonStatoCompilazione : ButtonRimuoviFlagDaRivedere;
    // The button stays disabled while the work runs, so it cannot be pressed again in the
    // meantime.
    bottone->setEnabled(false);
    if (Comando == cmdAggiornaStati) {
        UpdateStatusSQ(0, PrgConf.CurrDich.CodFiscEsteso);
    } else {
        RimuoviFlagDaRivedereTutti(PrgConf.CurrDich.CodFiscEsteso);
        AggiornaInfoSQ();
    }
    bottone->setEnabled(true);
}

void TFinestraPrincipale::ClickItem(QAction* item)
{
    const int data = GetBarItemData(item);
    // One command at a time: work that waits on the network or lets the
    // screen redraw as it goes must not start a second one under it. The
    // ribbon stays drawn meanwhile, whatever the tab (a box or a dialog the
    // command opens holds the window's input by itself), so the window
    // never stands blank behind what the command shows.
    if (data == 0 || comandoInCorso_)
        return;
    if (data == cmdAnagraficaGruppo || data == cmdAltriDatiGruppo) {
        // The group's registry buttons stand on the group: it is validated
        // (events 100 and 101), and with it the taxpayer of the group.
        if (!ConvalidaGruppo(false)) {
            (data == cmdAnagraficaGruppo ? EditGruppo : EditDichiarante)->setFocus();
            return;
        }
    } else {
        const bool compilazione = RibbonMainForm->currentWidget() == RibbonTabStatoQuadri;
        // A command needs a valid taxpayer when it is given from the compilation tab or with the
        // panel visible, unless its item is marked as needing none. Validation is the last
        // operand, so it runs, with its possible questions, only when required.
        if ((compilazione || PannelloVisibile()) && !IsBarItemSenzaDichiarante(item) && !ConvalidaDichiarante(false, true)) {
            EditDichiarante->setFocus();
            return;
        }
    }
    // The command may end up destroying this window. The guarded pointer then reads as null and
    // the flag, a member of the destroyed object, is not written.
    const QPointer<TFinestraPrincipale> finestra(this);
    comandoInCorso_ = true;
    // DoHandleEvent turns exceptions into a result, so the flag is cleared after a failed command
    // as well and the ribbon does not stay locked.
    DoHandleEventNoParams(MSG_ON_MENU, data, item->property("Tag").toInt());
    if (finestra)
        comandoInCorso_ = false;
}

int TFinestraPrincipale::Messaggio(int Msg, int wParam, int lParam)
{
    switch (Msg) {
    case WM_MAIN_MASKFORM_LIBERATA: AfterFreeMaskForm(wParam, lParam != 0); break;
    case WM_MAIN_MODIFICA_AU: DoHandleEventNoParams(MSG_MODIFICA_AU, wParam, lParam); break;
    case WM_MAIN_MINIMIZZA_CHIAMANTE: MinimizzaChiamante(); break;
    case WM_MAIN_CHIUDI: close(); break;
    case WM_MAIN_APRI_AUTOMATICO: ApriDichiaranteAutomatico(QString(), wParam != 0); break;
    case WM_MAIN_APRI_DICHIARANTE: ApriStatoQuadri(); break;
    case WM_MAIN_APRI_QUADRO: ApriQuadroDaLineaComando(); break;
    // The only message whose result matters to the sender: it returns the handler's value, the
    // others return 0.
    case WM_MAIN_STATO_QUADRI: return DoHandleEventNoParams(MSG_STATO_QUADRI, wParam, lParam);
    default: break;
    }
    return 0;
}

void TFinestraPrincipale::MinimizzaChiamante()
{
    // The caller's window is another program's: reached only where the
    // display lets one program ask for another's window (X11). Elsewhere, or
    // when the window is gone, nothing is minimised: this window stays.
    const std::uint32_t chiamante = PrgConf.CommandLine.RunHandle;
    // A handle of 0 means that no caller was given. The slot's result is ignored, since a failure
    // changes nothing for this window.
    if (chiamante != 0 && ServiziMainWindow().MinimizzaFinestra)
        ServiziMainWindow().MinimizzaFinestra(quintptr(chiamante));
}

void TFinestraPrincipale::EseguiComandoNascosto()
{
    bool ok = false;
    // Empty text or anything that is not a whole number leaves ok false, and 0 is refused as well;
    // " 12 " is trimmed and sends command 12.
    const int n = ChiediTesto(QStringLiteral("Inserire codice comando")).trimmed().toInt(&ok);
    if (ok && n != 0)
        DoHandleEventNoParams(MSG_COMANDO_NASCOSTO, n, 0);
}

// ======================================================================= keys

bool TFinestraPrincipale::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Only Shift, Ctrl and Alt count as modifiers. The keypad's Enter carries a keypad
        // modifier of its own and must still work as a plain key.
        const bool nessunModificatore = (k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
        if (o == EditDichiarante && nessunModificatore) {
            switch (k->key()) {
            case Qt::Key_F7: ElencoAnagraficaUnica(); return true;
            case Qt::Key_F8: ApriDichiarante(); return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (FiltroDichiaranti->rowCount() == 1 && !FiltroDichiaranti->Testo().isEmpty()) {
                    // Exactly one company holds the typed text: it is the one meant.
                    const QString unico =
                        ModelloDichiaranti->Key1(FiltroDichiaranti->mapToSource(FiltroDichiaranti->index(0, 0)).row());
                    // The row's code replaces the text only when the text does not already convert
                    // to a code, so a complete entry is kept as typed.
                    if (ConvDenomToCodFisc(EditDichiarante->text()).isEmpty())
                        EditDichiarante->setText(unico);
                }
                // Focus goes on to the tree only with a taxpayer selected; after a refusal or an
                // empty selection it is not moved from here. The key is consumed in either case.
                if (ConvalidaDichiarante(false, true) && !PrgConf.CurrDich.CodFiscEsteso.isEmpty())
                    TreeListQuadri->setFocus();
                return true;
            case Qt::Key_Down:
                GridLookupAnagDich->setFocus();
                if (FiltroDichiaranti->rowCount() > 0)
                    GridLookupAnagDich->setCurrentIndex(FiltroDichiaranti->index(0, 0));
                return true;
            case Qt::Key_Up:
                if (EditGruppo->isEnabled())
                    EditGruppo->setFocus();
                return true;
            default: break;
            }
        } else if (o == EditGruppo && nessunModificatore) {
            switch (k->key()) {
            case Qt::Key_F8: ElencoGruppi(); return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Down: ConvalidaGruppo(true); return true;
            case Qt::Key_Delete:
                // Delete empties the whole field, not one character, and the tooltip goes with it
                // so that it does not describe a group no longer entered.
                EditGruppo->clear();
                EditGruppo->setToolTip(QString());
                return true;
            default: break;
            }
        } else if (o == TreeListQuadri && nessunModificatore) {
            const QModelIndex i = TreeListQuadri->currentIndex();
            // The node's number is read from column 0, while the current cell may be in another
            // column of the same row.
            const QModelIndex primo = i.sibling(i.row(), 0);
            switch (k->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter: {
                const int data = primo.data(Qt::UserRole).toInt();
                // A row with a value in the low half opens its section; a heading is expanded
                // instead. Enter never collapses a heading: that is left to the Left key.
                if ((data & 0xFFFF) != 0)
                    ApriQuadroDaNodo(data);
                else if (ModelloAlbero->hasChildren(primo) && !TreeListQuadri->isExpanded(primo))
                    TreeListQuadri->expand(primo);
                return true;
            }
            case Qt::Key_Left: TreeListQuadri->collapse(primo); return true;
            case Qt::Key_Right: TreeListQuadri->expand(primo); return true;
            default: break;
            }
        }
    } else if (e->type() == QEvent::FocusOut && o == EditDichiarante && PannelloVisibile() && !FSkipEventEditDich &&
               !FConvalidaDichiaranteInCorso && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason &&
               static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason) {
        // Leaving the field accepts what it shows: silently when nothing takes
        // the focus; a refusal on the way to the tree, the verified box or
        // the notes brings the focus back.
        QTimer::singleShot(0, this, [this] {
            // The check waits for the event loop, when the new focus is settled, and the
            // conditions are tested again because a validation may have begun or the panel closed
            // in between.
            if (FSkipEventEditDich || FConvalidaDichiaranteInCorso || !PannelloVisibile())
                return;
            QWidget* verso = QApplication::focusWidget();
            if (verso == EditDichiarante)
                return;
            const bool ok = ConvalidaDichiarante(verso == nullptr, true);
            if (!ok && (verso == TreeListQuadri || verso == CheckBoxVerificata || verso == MemoDich))
                EditDichiarante->setFocus();
        });
    } else if (e->type() == QEvent::FocusIn && o == MemoDich) {
        // The notes are loaded on entering the box and saved on leaving it. Neither event is
        // consumed, so the box still handles its own focus.
        CaricaAppunti();
    } else if (e->type() == QEvent::FocusOut && o == MemoDich) {
        SalvaAppunti();
    }
    return TMainForm::eventFilter(o, e);
}

void TFinestraPrincipale::PrintScreen()
{
    const auto& c = PrgConf;
    if (!c.Impostazioni.Utente.PrintScreen)
        return;
    try {
        // Pending events and a repaint come first, so that the picture shows the window up to
        // date.
        QApplication::processEvents();
        repaint();
        QPixmap schermo;
        CatturaSchermo(&schermo);
        if (schermo.isNull())
            return;
        const QString base = QDir(c.Dirs.Temp).filePath(DataOraToStr14(QDateTime::currentDateTime(), false));
        const QString bmp = base + QStringLiteral(".bmp");
        const QString pdf = base + QStringLiteral(".pdf");
        if (!schermo.save(bmp, "BMP"))
            throw std::runtime_error("bmp");
        QPdfWriter writer(pdf);
        // One pixel becomes one point: the page is as large as the picture and 72 dots per inch
        // make the painter's unit a point. A 1920 x 1080 screen fills a 1920 x 1080 point page;
        // another resolution would draw it at a different scale.
        writer.setPageSize(QPageSize(schermo.size(), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(72);
        {
            // The inner block ends the painter, and with it the PDF, before the file's size is
            // read below.
            QPainter p(&writer);
            p.drawPixmap(0, 0, schermo);
        }
        if (QFileInfo(pdf).size() > 0 && ServiziMainWindow().ApriFile)
            ServiziMainWindow().ApriFile(pdf);
    } catch (...) {
        GestisciEccezione(QStringLiteral("PrintScreen"));
    }
}

void TFinestraPrincipale::ApriProgrammaDesktop()
{
    const QString programma = PrgConf.DesktopControl.FileName;
    if (programma.isEmpty())
        return;
    // A process of that executable already runs: its window belongs to
    // another program, which this one cannot raise; nothing is started twice.
    const QString nome = QFileInfo(programma).fileName();
    // Under /proc the folders with numeric names are the processes. On a system without it the
    // list is empty and the program is simply started.
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!pid.front().isDigit())
            continue;
        // Only the file name is compared, so /opt/a/desk also matches /usr/bin/desk. A link that
        // cannot be read gives an empty name and is passed over.
        if (QFileInfo(QStringLiteral("/proc/") + pid + QStringLiteral("/exe")).symLinkTarget().section(QLatin1Char('/'), -1) == nome)
            return;
    }
    // The window is minimised only if the start succeeded, so a failure leaves it in view.
    if (RunPrg(programma, QString(), SW_SHOWNORMAL))
        showMinimized();
}
