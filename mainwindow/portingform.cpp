/*
 * Builds the porting dialog: a ribbon whose tabs drive a stack of pages, plus the commands behind
 * its buttons for installation, fiscal porting and business-archive porting. Fiscal commands go
 * through PortingFiscale, which takes a lock and hands the work to catena, a chain of export and
 * import steps that ends at the first failure. Long steps call back into the form to show progress
 * and let events through, so two shared flags matter: OperazioneInCorso blocks closing and second
 * starts, and Interrompi carries the user's stop request to the running step. ViewTrascoForm is
 * the entry point, and it calls Prepara before showing the form.
 */
#include "mainwindow/portingform.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "database/dataapi.h"
#include "database/systables_trace.h"
#include "framework/appinfo_esterni.h"
#include "framework/finestre.h"
#include "framework/globals.h"
#include "framework/memini.h"
#include "framework/messages.h"
#include "framework/registry.h"
#include "framework/shell.h"
#include "mainwindow/scambioporting.h"
#include "mainwindow/strumentoporting.h"
#include "masks/widgets/barre.h"
#include "masks/widgets/selectform.h"

namespace {

const QString kAttendereSV = QStringLiteral("Attendere completamento operazioni");
const QString kLockTrasco = QStringLiteral("Lock_Trasco_Dati");
// Ends with a backslash because Prepara appends the subkey names "Configurazione" and "Percorsi"
// directly to it.
const QString kChiaveGestionale = QStringLiteral("\\Software\\Db Soft Informatica Srl\\NewEra\\1.0\\");

QString fileInfoSetupSV()
{
    // The file name is appended as is, so the configuration directory must already end with a
    // separator.
    return PrgConf.Dirs.Configs.Configs + QStringLiteral("InfoSetupSV.txt");
}

// Stores the chosen drive in the setup ini; an empty string clears the choice. Exceptions are
// caught here and there is no return value, so callers are not told when the write failed.
void scriviDriveUnivoco(const QString& Drive)
{
    try {
        auto ini = LeggiMemIniFile(fileInfoSetupSV());
        ini->WriteString(QStringLiteral("Globale"), QStringLiteral("DriveUnivoco"), Drive);
        ini->UpdateFile();
    } catch (...) {
        GestisciEccezione(QStringLiteral("WriteStringToIni"));
    }
}

// The text goes into the closing message and the error context of PortingFiscale. The switch has
// no default, so a new enumerator without a case here gets an empty name.
QString nomePortingSV(TPortingFiscaleSV op)
{
    switch (op) {
    case TPortingFiscaleSV::AnagraficaETelematici: return QStringLiteral("Anagrafica e Telematici");
    case TPortingFiscaleSV::Anagrafica: return QStringLiteral("Anagrafica");
    case TPortingFiscaleSV::Telematici: return QStringLiteral("Telematici");
    case TPortingFiscaleSV::CreditiF24: return QStringLiteral("Crediti F24");
    case TPortingFiscaleSV::Immobili: return QStringLiteral("Immobili");
    }
    return QString();
}

// The column count comes from the headings, so the two cannot disagree. The parent may be null,
// because paginaPortingSV later gives the list to its page.
QTreeWidget* listaPortingSV(QWidget* parent, const QStringList& colonne)
{
    auto* t = new QTreeWidget(parent);
    t->setColumnCount(int(colonne.size()));
    t->setHeaderLabels(colonne);
    t->setRootIsDecorated(false);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return t;
}

// One page: its label over its list.
QWidget* paginaPortingSV(QWidget* parent, QLabel*& etichetta, const QString& testo, QWidget*& corpo, QWidget* contenuto)
{
    auto* p = new QWidget(parent);
    auto* l = new QVBoxLayout(p);
    etichetta = new QLabel(testo, p);
    l->addWidget(etichetta);
    // The list or memo arrives without a parent; from here the page owns it and Qt deletes it
    // together with the page.
    contenuto->setParent(p);
    l->addWidget(contenuto, 1);
    corpo = contenuto;
    return p;
}

} // namespace

// One instance for the whole program, created at the first call. It is returned by reference so
// that other code can fill in the service functions that ComandoGestionale looks up.
TServiziPorting& ServiziPorting()
{
    static TServiziPorting s;
    return s;
}

// Replaces the modal loop of ViewTrascoForm when set. It starts empty, and an empty function means
// the form is run with exec.
std::function<int(QDialog&)>& EsecuzioneTrascoForm()
{
    static std::function<int(QDialog&)> f;
    return f;
}

TTrascoForm::TTrascoForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TrascoForm"));
    setWindowTitle(QStringLiteral("Porting"));
    resize(1068, 441);
    auto* radice = new QVBoxLayout(this);
    radice->setContentsMargins(0, 0, 0, 0);
    Ribbon = new TRibbon(this);
    radice->addWidget(Ribbon);
    Pagine = new QStackedWidget(this);
    radice->addWidget(Pagine, 1);
    auto* barra = new QStatusBar(this);
    barra->setSizeGripEnabled(false);
    // Four status panels, numbered 0 to 3 in this order; those are the numbers Stato and
    // TestoStato accept.
    for (int w : {150, 200, 200, 220}) {
        auto* p = new QLabel(barra);
        p->setMinimumWidth(w);
        barra->addWidget(p);
        pannelli_ << p;
    }
    radice->addWidget(barra);
    creaPagine();
    creaRibbon();
    // Tab n shows page n purely by position, so creaPagine and creaRibbon must add theirs in the
    // same order: installation, fiscal, business archives, other. Inserting a tab in one of them
    // without a page in the other shifts all that follow.
    connect(Ribbon, &QTabWidget::currentChanged, Pagine, &QStackedWidget::setCurrentIndex);
    DimensionaForm(this, true, true);
}

void TTrascoForm::creaPagine()
{
    // Only receives the out argument of paginaPortingSV; the form keeps its own pointer to each
    // content widget instead.
    QWidget* corpo = nullptr;
    MemoInstallazione = new QPlainTextEdit;
    MemoInstallazione->setReadOnly(true);
    Pagine->addWidget(paginaPortingSV(Pagine, LabelInfoInstallazione, QString::fromUtf8("Unità di installazione:"), corpo,
                             MemoInstallazione));
    // The order of the columns matters: catena writes the description into column 0 and the note
    // into column 2 by number.
    TreeListTrascoFiscali = listaPortingSV(nullptr, {QStringLiteral("Descrizione"), QStringLiteral("Totale"), QStringLiteral("Note")});
    TreeListTrascoFiscali->setObjectName(QStringLiteral("TreeListTrascoFiscali"));
    // The step's description and its note are what the user reads: room for both.
    TreeListTrascoFiscali->setColumnWidth(0, 420);
    TreeListTrascoFiscali->setColumnWidth(1, 80);
    Pagine->addWidget(paginaPortingSV(Pagine, LabelInfoPortingFiscali, QStringLiteral("Porting fiscali"), corpo, TreeListTrascoFiscali));
    TreeListTrascoGestionale = listaPortingSV(nullptr, {QStringLiteral("Selezione"), QStringLiteral("Codice"), QStringLiteral("Azienda"),
                                               QStringLiteral("Modulo"), QStringLiteral("Archivio"), QStringLiteral("Elaborate")});
    // The page's label has no text of its own until an operation writes one.
    Pagine->addWidget(paginaPortingSV(Pagine, LabelInfoPortingGestionale, QString(), corpo, TreeListTrascoGestionale));
    TreeListAltro = listaPortingSV(nullptr, {QStringLiteral("Comando"), QStringLiteral("Esito")});
    Pagine->addWidget(paginaPortingSV(Pagine, LabelAltro, QString(), corpo, TreeListAltro));
}

void TTrascoForm::creaRibbon()
{
    auto tab = [this](const QString& caption) {
        auto* t = new TRibbonTab(Ribbon);
        Ribbon->addTab(t, caption);
        return t;
    };
    // Adds a button and wires it to any callable. The action is moved from the toolbar to the
    // form, so its lifetime follows the form, and passing the form as context drops the connection
    // when the form is destroyed.
    auto bottone = [this](QToolBar* g, const QString& caption, auto azione) {
        QAction* a = g->addAction(caption);
        a->setParent(this);
        connect(a, &QAction::triggered, this, azione);
        return a;
    };

    // ---- "Installazione"
    TRibbonTab* inst = tab(QStringLiteral("Installazione"));
    QToolBar* unita = inst->AggiungiGruppo(QString::fromUtf8("Selezione unità di rete univoca"));
    bottone(unita, QString::fromUtf8("Mappa unità"), [this] { MappaUnita(); });
    bottone(unita, QString::fromUtf8("Reset unità"), [this] { ResetUnita(); });
    bottone(unita, QStringLiteral("Fix mappatura dischi"), [] {
        ViewMessaggio({TestoNonDisponibileSV(QStringLiteral("collegamento delle unità di rete per gli amministratori"))},
                      QString(), mtInformation);
    });
    bottone(unita, QStringLiteral("File InfoSetupSV"), [] { RunShellOpen(fileInfoSetupSV()); });
    bottone(unita, QStringLiteral("File ServerConfig"), [] {
        ViewMessaggio({TestoNonDisponibileSV(QStringLiteral("avvio di ") + QString::fromLatin1(kStrumentoSV)),
                       QStringLiteral("Impossibile trovare il file: \"ServerConfig.ini\"")},
                      QString(), mtInformation);
    });
    bottone(unita, QStringLiteral("Regedit"), [] {
        ViewMessaggio({TestoNonDisponibileSV(QStringLiteral("editor del registro di sistema"))}, QString(), mtInformation);
    });
    CheckBoxUnitaGiaPresente = new QCheckBox(QString::fromUtf8("Utilizza unità già presente"), unita);
    unita->addWidget(CheckBoxUnitaGiaPresente);
    connect(CheckBoxUnitaGiaPresente, &QCheckBox::toggled, this, &TTrascoForm::UnitaGiaPresente);
    unita->addWidget(new QLabel(QString::fromUtf8("Unità disponibili"), unita));
    ComboBoxUnitaDiRete = new QComboBox(unita);
    ComboBoxUnitaDiRete->setMinimumWidth(180);
    unita->addWidget(ComboBoxUnitaDiRete);
    // The activated signal comes only from a choice by the user. Clearing and refilling the list
    // in UnitaGiaPresente therefore never reaches SceltaUnita and never rewrites the stored drive.
    connect(ComboBoxUnitaDiRete, &QComboBox::activated, this, &TTrascoForm::SceltaUnita);
    QToolBar* avvio = inst->AggiungiGruppo(QStringLiteral("Installazione"));
    bottone(avvio, QStringLiteral("Avvia"), [this] { Avvia(); });

    // ---- "Porting fiscali"
    TRibbonTab* fiscali = tab(QStringLiteral("Porting fiscali"));
    QToolBar* g = fiscali->AggiungiGruppo(QStringLiteral("Porting fiscali"));
    // Returns a new closure for each button, with operation and mode copied into it, so the values
    // are still valid when the click comes long after this method has returned.
    auto porting = [this](TPortingFiscaleSV op, int modo) { return [this, op, modo] { PortingFiscale(op, modo); }; };
    using P = TPortingFiscaleSV;
    bottone(g, QStringLiteral("Anagrafica e Telematici"), porting(P::AnagraficaETelematici, modoEsportaImporta));
    bottone(g, QStringLiteral("Anagrafica"), porting(P::Anagrafica, modoEsportaImporta));
    bottone(g, QStringLiteral("Telematici"), porting(P::Telematici, modoEsportaImporta));
    bottone(g, QStringLiteral("F24"), porting(P::CreditiF24, modoEsportaImporta));
    bottone(g, QStringLiteral("Immobili"), porting(P::Immobili, modoEsportaImporta));
    auto* avanzate = new QToolButton(g);
    avanzate->setText(QStringLiteral("Avanzate"));
    avanzate->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(avanzate);
    // Each row pairs a caption with one half of a porting. The combined operation has no row here,
    // since catena runs both its export and its import whatever the mode.
    const struct {
        const char* Caption;
        P Op;
        int Modo;
    } voci[] = {
        {"Esporta anagrafica", P::Anagrafica, modoEsporta},     {"EsportaTelematici", P::Telematici, modoEsporta},
        {"Esporta F24", P::CreditiF24, modoEsporta},            {"Esporta immobili", P::Immobili, modoEsporta},
        {"Importa anagrafica", P::Anagrafica, modoImporta},     {"Importa telematici", P::Telematici, modoImporta},
        {"Importa F24", P::CreditiF24, modoImporta},            {"Importa immobili", P::Immobili, modoImporta},
    };
    for (const auto& v : voci) {
        QAction* a = menu->addAction(QString::fromLatin1(v.Caption));
        connect(a, &QAction::triggered, this, porting(v.Op, v.Modo));
        // The F24 credits are not imported by the other line's tool: nothing to run.
        if (v.Op == P::CreditiF24 && v.Modo == modoImporta)
            a->setEnabled(false);
    }
    avanzate->setMenu(menu);
    g->addWidget(avanzate);
    bottone(g, QStringLiteral("Verifica prerequisiti"), [this] { VerificaPrerequisiti(); });
    bottone(g, QStringLiteral("Apri cartella di porting"), [] { RunShellOpen(PrgConf.Dirs.Porting); });
    // Kept in a member because PortingFiscale switches it on at the start and off at the end. The
    // button with the same caption on the business-archive tab is not stored and stays enabled.
    ButtonInterrompi = bottone(g, QStringLiteral("Interrompi"), [this] { InterrompiOperazione(); });

    // ---- "Porting gestionale"
    TRibbonTab* gest = tab(QStringLiteral("Porting gestionale"));
    QToolBar* sel = gest->AggiungiGruppo(QStringLiteral("Selezione"));
    sel->addWidget(new QLabel(QStringLiteral("Nome server:"), sel));
    EditServerGestionale = new QLineEdit(sel);
    sel->addWidget(EditServerGestionale);
    sel->addWidget(new QLabel(QStringLiteral("Percorso dati:"), sel));
    EditArchiviGestionale = new QLineEdit(sel);
    sel->addWidget(EditArchiviGestionale);
    using C = TComandoGestionaleSV;
    // Same closure factory as for the fiscal buttons: the command is copied, and all of them end
    // in ComandoGestionale.
    auto gestionale = [this](C c) { return [this, c] { ComandoGestionale(c); }; };
    bottone(sel, QStringLiteral("Carica archivi"), gestionale(C::CaricaArchivi));
    bottone(sel, QStringLiteral("Seleziona tutto"), gestionale(C::SelezionaTutto));
    bottone(sel, QStringLiteral("Deseleziona tutti"), gestionale(C::DeselezionaTutti));
    QToolBar* por = gest->AggiungiGruppo(QStringLiteral("Porting"));
    bottone(por, QStringLiteral("Verifica prerequisiti"), gestionale(C::VerificaPrerequisiti));
    bottone(por, QStringLiteral("Avvia esportazione"), gestionale(C::AvviaEsportazione));
    bottone(por, QStringLiteral("Visualizza file di esportazione"), gestionale(C::VisualizzaFile));
    bottone(por, QStringLiteral("Avvia importazione"), gestionale(C::AvviaImportazione));
    bottone(por, QStringLiteral("Apri cartella di porting"), [] { RunShellOpen(PrgConf.Dirs.Porting); });
    bottone(por, QStringLiteral("Interrompi"), [this] { InterrompiOperazione(); });

    // ---- "Altro": two commands that do nothing yet.
    TRibbonTab* altro = tab(QStringLiteral("Altro"));
    QToolBar* comando = altro->AggiungiGruppo(QStringLiteral("Comando"));
    comando->addAction(QStringLiteral("Crea Database"))->setParent(this);
    comando->addAction(QStringLiteral("Elimina Database"))->setParent(this);
}

// Brings the form to its first page and fills in the server and data path from the user's
// registry. ViewTrascoForm calls it once, before the form is shown.
void TTrascoForm::Prepara()
{
    Ribbon->setCurrentIndex(0);
    Pagine->setCurrentIndex(0);
    QString server, dati;
    ReadRegString(HKEY_CURRENT_USER, kChiaveGestionale + QStringLiteral("Configurazione"), QStringLiteral("NomeServer"), server,
                  false, QString());
    // No server name, or "LocalServer" in any letter case, becomes "Localhost"; a name such as
    // "SRV1" is kept as read.
    if (server.isEmpty() || server.compare(QStringLiteral("LocalServer"), Qt::CaseInsensitive) == 0)
        server = QStringLiteral("Localhost");
    EditServerGestionale->setText(server);
    ReadRegString(HKEY_CURRENT_USER, kChiaveGestionale + QStringLiteral("Percorsi"), QStringLiteral("Dati"), dati, false,
                  QString());
    // Makes the path end in a separator: "D:\Dati" becomes "D:\Dati\", while "D:/Dati/" is left
    // alone. An empty path stays empty, otherwise it would turn into a lone backslash, which means
    // the root of the current drive.
    if (!dati.isEmpty() && !dati.endsWith(QLatin1Char('\\')) && !dati.endsWith(QLatin1Char('/')))
        dati += QLatin1Char('\\');
    EditArchiviGestionale->setText(dati);
}

// A panel number outside the list is ignored, so progress callbacks may pass any number without a
// check of their own.
void TTrascoForm::Stato(int Pannello, const QString& Testo)
{
    if (Pannello >= 0 && Pannello < pannelli_.size())
        pannelli_[Pannello]->setText(Testo);
}

QString TTrascoForm::TestoStato(int Pannello) const
{
    return Pannello >= 0 && Pannello < pannelli_.size() ? pannelli_[Pannello]->text() : QString();
}

// Handles pending events in the middle of a long operation. This is what lets a click on
// "Interrompi" arrive while catena is working, and also why other commands can be clicked then and
// must test OperazioneInCorso.
void TTrascoForm::Aggiorna()
{
    QApplication::processEvents();
}

// Searches all descendants, including menus, and returns the first match or null. Captions must
// match exactly, accents included, and some are not unique: "Interrompi", for one, sits on two
// tabs. Use it only for captions that occur once, and test the result.
QAction* TTrascoForm::Azione(const QString& Caption) const
{
    for (QAction* a : findChildren<QAction*>())
        if (a->text() == Caption)
            return a;
    return nullptr;
}

// Esc ends up here, while the window's close button goes through closeEvent. Both need the test,
// because ViewTrascoForm destroys the form as soon as exec returns, and a running operation still
// uses its widgets.
void TTrascoForm::reject()
{
    if (OperazioneInCorso) {
        ViewMessaggio({kAttendereSV}, QString(), mtInformation);
        return;
    }
    QDialog::reject();
}

void TTrascoForm::closeEvent(QCloseEvent* e)
{
    if (OperazioneInCorso) {
        ViewMessaggio({kAttendereSV}, QString(), mtInformation);
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// ======================================================================= Installazione

void TTrascoForm::etichettaUnita(const QString& Drive, bool Rete, const QString& Unc)
{
    LabelInfoInstallazione->setText(QString::fromUtf8("Unità di installazione: ") + Drive
                                    + (Rete ? QStringLiteral(" - Disco di rete: ") + Unc : QStringLiteral(" - Disco locale")));
}

// A false result from the mapping leaves the earlier drive in place. A drive that is empty, or
// neither fixed nor network, clears it instead, and Avvia then refuses to start.
void TTrascoForm::MappaUnita()
{
    QString drive, unc;
    if (!MappaUnitaDiReteUnivocaSV(drive, unc))
        return;
    if (drive.isEmpty() || (!IsDriveFisso(drive) && !IsDriveRete(drive))) {
        DriveInstallazione.clear();
        return;
    }
    DriveInstallazione = drive;
    etichettaUnita(drive, IsDriveRete(drive), unc);
}

// Forgets the drive in all three places that hold it: the ini file, the label and the member that
// Avvia tests.
void TTrascoForm::ResetUnita()
{
    scriviDriveUnivoco(QString());
    LabelInfoInstallazione->setText(QString::fromUtf8("Unità di installazione:"));
    DriveInstallazione.clear();
}

// Switches between mapping a drive and picking one that exists. Ticking or unticking drops the
// current drive, so the user must choose again before Avvia will run.
void TTrascoForm::UnitaGiaPresente(bool Spuntato)
{
    ComboBoxUnitaDiRete->clear();
    // Drive letters do not exist here: the list has no drive to offer.
    for (QChar lettera : GetLettereDrive()) {
        // Letter C gives "C:\", exactly three characters. SceltaUnita relies on that length to cut
        // the drive back out of the entry text.
        const QString d = QString(lettera) + QStringLiteral(":\\");
        if (IsDriveFisso(d))
            ComboBoxUnitaDiRete->addItem(d + QStringLiteral(" - Disco locale"));
        else if (IsDriveRete(d))
            ComboBoxUnitaDiRete->addItem(d + QStringLiteral(" - Disco di rete: ") + d);
    }
    // Adding the first item to an empty combo box selects it. Index -1 undoes this, so no drive
    // looks chosen while DriveInstallazione is empty.
    ComboBoxUnitaDiRete->setCurrentIndex(-1);
    DriveInstallazione.clear();
    LabelInfoInstallazione->setText(QString::fromUtf8("Unità di installazione:"));
    ComboBoxUnitaDiRete->setEnabled(Spuntato);
    if (QAction* a = Azione(QString::fromUtf8("Mappa unità")))
        a->setEnabled(!Spuntato);
    if (QAction* a = Azione(QString::fromUtf8("Reset unità")))
        a->setEnabled(!Spuntato);
}

void TTrascoForm::SceltaUnita(int Indice)
{
    if (Indice < 0)
        return;
    const QString d = ComboBoxUnitaDiRete->itemText(Indice).left(3);
    // The drive is tested again because it may have gone since the list was filled. If it no
    // longer qualifies, both the member and the ini value are emptied.
    if (IsDriveFisso(d) || IsDriveRete(d)) {
        DriveInstallazione = d;
        scriviDriveUnivoco(d);
        etichettaUnita(d, IsDriveRete(d), d);
    } else {
        DriveInstallazione.clear();
        scriviDriveUnivoco(QString());
    }
}

// Starts the installation on the chosen drive, after checking that there is one and that nothing
// else is running.
void TTrascoForm::Avvia()
{
    if (DriveInstallazione.isEmpty()) {
        ViewMessaggio({QString::fromUtf8("Unità di installazione non assegnata."),
                       QString::fromUtf8("Prima di avviare l'installazione è necessario mappare l'unità")},
                      QString(), mtInformation);
        return;
    }
    if (OperazioneInCorso) {
        ViewMessaggio({kAttendereSV}, QString(), mtInformation);
        return;
    }
    // While this is set the form cannot be closed and no second operation starts, even if the
    // installation lets events through.
    OperazioneInCorso = true;
    InstallazioneSV(DriveInstallazione);
    OperazioneInCorso = false;
    Interrompi = false;
}

// Only sets a flag; the work stops when the running step next asks for it. During an operation the
// user must confirm, with No as the default. With nothing running the flag is set without a
// question, and PortingFiscale clears it before its own work begins.
void TTrascoForm::InterrompiOperazione()
{
    if (!OperazioneInCorso
        || ViewQueryMessaggioRighe({QStringLiteral("Interrompere l'operazione corrente?")}, QString(), mtConfirmation,
                                   {mbYes, mbNo}, mbNo) == mrYes)
        Interrompi = true;
}

// ======================================================================= Porting fiscali

bool TTrascoForm::filtroImmobili(const QString& TabellaPosizioni, const QString& TabellaImmobili)
{
    // Lets the user choose which tax codes stay in the property export and deletes the rows of the
    // others from both tables. It returns false when the positions table does not exist, the query
    // fails or the selection form gives back no table.
    if (!EsisteTabella(TabellaPosizioni)) {
        Stato(0, QString());
        Stato(1, QString());
        return false;
    }
    TUniQuery* q = EseguiQuery(QStringLiteral("select distinct codicefiscale from ") + TabellaPosizioni
                               + QStringLiteral(" order by codicefiscale asc"));
    if (!q)
        return false;
    qrv::TVirtualTable* t = ViewSelectForm(windowTitle(), QStringLiteral("Nome tabella: ") + TabellaPosizioni, QString(),
                                           QString(), q, {QStringLiteral("Codice fiscale")}, false, {}, QString(), QString());
    // The query is closed before the result is tested, so it is released on both paths.
    ChiudiQuery(q);
    if (!t)
        return false;
    Stato(0, QStringLiteral("Filtro terreni in corso..."));
    // Collects the codes whose selection field is false. The list and the row count are taken now
    // because the table is closed before the deletions start.
    QStringList esclusi;
    for (t->First(); !t->Eof(); t->Next())
        if (!t->FieldByName(QStringLiteral("camposelezione"))->Value().toBool())
            esclusi << t->FieldByName(QStringLiteral("codicefiscale"))->AsString();
    const int totale = t->RecordCount();
    qrv::TDataSet* d = t;
    ChiudiTabella(d);
    // The properties of a tax code left out go with its position rows, in one transaction.
    InizioTransazione();
    for (int i = 0; i < esclusi.size(); ++i) {
        qrv::ResultSet rs;
        // The tax code travels as a parameter. A table name cannot be one in SQL, so it is joined
        // into the text and must come from the program, not from user input.
        EseguiSelectParametri(QStringLiteral("select codimmobile from ") + TabellaPosizioni
                                  + QStringLiteral(" where codicefiscale = ? order by codimmobile asc"),
                              {esclusi[i]}, rs);
        for (const qrv::Row& r : rs.rows) {
            const QString imm = r[0].toString();
            Stato(1, QString::number(i + 1) + QStringLiteral(" di ") + QString::number(totale) + QStringLiteral(" (") + imm
                         + QLatin1Char(')'));
            EliminaRecords(TabellaImmobili, QStringLiteral("codimmobile"), imm);
        }
        // Must come after the inner loop: the position rows are where the property codes of this
        // tax code are read from.
        EliminaRecords(TabellaPosizioni, QStringLiteral("codicefiscale"), esclusi[i]);
    }
    ConsolidaTransazione();
    FineTransazione();
    return true;
}

bool TTrascoForm::catena(TPortingFiscaleSV Op, int Modo)
{
    using P = TPortingFiscaleSV;
    // The progress object for the export functions: one callback writes a status panel and lets
    // events through, the other reports whether a stop was requested. Without the event handling
    // in the first, the second could not see a click made during the export.
    TAvanzamentoPorting av{[this](int p, const QString& t) {
                               Stato(p, t);
                               Aggiorna();
                           },
                           [this] { return Interrompi; }};
    // Row access for the list: the first callback appends a line and returns its index, and the
    // second uses that index to write the note. An index with no row is ignored, as topLevelItem
    // returns null for it.
    TListaPortingSV righe{[this](const QString& d) {
                              auto* item = new QTreeWidgetItem(TreeListTrascoFiscali, {d});
                              TreeListTrascoFiscali->scrollToItem(item);
                              Aggiorna();
                              return TreeListTrascoFiscali->indexOfTopLevelItem(item);
                          },
                          [this](int r, const QString& n) {
                              if (QTreeWidgetItem* item = TreeListTrascoFiscali->topLevelItem(r))
                                  item->setText(2, n);
                              Aggiorna();
                          }};
    // modoEsporta gives export only, modoImporta gives import only, and modoEsportaImporta gives
    // both. For the combined operation both are true in any mode.
    const bool esporta = Modo != modoImporta || Op == P::AnagraficaETelematici;
    const bool importa = Modo != modoEsporta || Op == P::AnagraficaETelematici;
    const bool tutto = Op == P::AnagraficaETelematici;
    auto etichetta = [this](const QString& t) {
        LabelInfoPortingFiscali->setText(t);
        Aggiorna();
    };
    // The export runs only if the preparation returned zero or more; a negative result counts as
    // failure. The work table #PXT_ANA is removed in either case, before the outcome is returned.
    auto anagrafica = [&] {
        if (tutto)
            etichetta(QStringLiteral("Esportazione anagrafiche in corso..."));
        const bool pronta = PreparaAnagraficaSV() >= 0;
        const bool ok = pronta && EsportaTrascoAnagraficaSVToFile(av);
        EliminaTabella(QStringLiteral("#PXT_ANA"));
        return ok;
    };
    auto generazione = [&] {
        if (tutto)
            etichetta(QStringLiteral("Esportazione telematici in corso..."));
        const QString parametri = tutto ? QString() : QStringLiteral(" ");
        // Runs the programs in table order, with i also passed on as the index of the supply. The
        // first failure ends the loop. The callback keeps the window alive and passes on the stop
        // request while a program is being waited for.
        for (int i = 0; i < int(FornitureTrascoSV().size()); ++i)
            if (!GeneraTelematicoSV(PrgConf.Dirs.App + QString::fromLatin1(FornitureTrascoSV()[size_t(i)].Programma),
                                    parametri, i, righe, [this] {
                                        Aggiorna();
                                        return Interrompi;
                                    }))
                return false;
        return true;
    };
    // Filled by unita and read by the import steps, so unita must come before them in each chain
    // below.
    QString drive;
    auto unita = [&] {
        drive = GetDriveServerConfig();
        // A missing drive can come back as an empty string or as the text "Errore"; both stop the
        // chain before any import.
        if (drive.isEmpty() || drive == QStringLiteral("Errore"))
            return false;
        etichetta((tutto ? QStringLiteral("Porting fiscali in corso... su drive: ") : QStringLiteral("Porting fiscali su drive: "))
                  + drive);
        return true;
    };
    // Walks the same supplies in the same order as generazione, so index i means the same supply
    // in both.
    auto telematici = [&] {
        for (int i = 0; i < int(FornitureTrascoSV().size()); ++i)
            if (!ImportaTelematicoDaDLL(drive, i, QString::fromLatin1(FornitureTrascoSV()[size_t(i)].Tipo), righe))
                return false;
        return true;
    };
    switch (Op) {
    case P::AnagraficaETelematici:
        // The order is fixed by the short-circuit: both exports, then the drive lookup, then the
        // registry data, then the telematic files. A missing drive is therefore noticed only after
        // the exports have been made.
        return anagrafica() && generazione() && unita() && ImportaAnagraficaDaDLL(drive) && telematici();
    case P::Anagrafica:
        // A half that was not requested counts as done. With modoImporta, "!esporta" is true, so
        // anagrafica is skipped and the result depends on unita and the import alone.
        return (!esporta || anagrafica()) && (!importa || (unita() && ImportaAnagraficaDaDLL(drive)));
    case P::Telematici: return (!esporta || generazione()) && (!importa || (unita() && telematici()));
    // Has no import half: with modoImporta nothing runs and the result is true. The menu entry for
    // that case is disabled.
    case P::CreditiF24: return !esporta || EsportaTrascoF24SVToFile(av);
    case P::Immobili:
        // Shows the label without a drive during the export; unita writes it again with the drive
        // if an import follows.
        etichetta(QStringLiteral("Porting fiscali su drive: "));
        return (!esporta
                || EsportaTrascoImmobiliSVToFile([this](const QString& p, const QString& i) { return filtroImmobili(p, i); },
                                                 av))
               && (!importa || (unita() && ImportaImmobiliDaDLL(drive)));
    }
    return false;
}

// Frame around catena for all fiscal buttons: it refuses a second start, takes the lock, resets
// list and flags, runs the chain and reports the outcome. The result is true only if the whole
// chain succeeded.
bool TTrascoForm::PortingFiscale(TPortingFiscaleSV Operazione, int Modo)
{
    if (OperazioneInCorso) {
        ViewMessaggio({kAttendereSV}, QString(), mtInformation);
        return false;
    }
    // Taken before any state is changed, so a refusal leaves the list and flags as they were. The
    // release below must use the same name.
    if (!AcquisisciLock(kLockTrasco, QStringLiteral("Trascodifica dati in corso..."), true))
        return false;
    const bool f24 = Operazione == TPortingFiscaleSV::CreditiF24;
    OperazioneInCorso = true;
    TreeListTrascoFiscali->clear();
    TreeListTrascoFiscali->setFocus();
    if (!f24)
        LabelInfoPortingFiscali->setText(QStringLiteral("Porting fiscali"));
    // Drops a stop request made while nothing was running, which would otherwise end the new
    // operation at its first check.
    Interrompi = false;
    ButtonInterrompi->setEnabled(true);
    bool riuscito = false;
    // An exception must not skip the lines below that release the lock and reset the form.
    // riuscito is still false then, so the user reads "interrotta".
    try {
        riuscito = catena(Operazione, Modo);
    } catch (...) {
        GestisciEccezione(QStringLiteral("Porting ") + nomePortingSV(Operazione));
    }
    // Released before the closing message, so the lock is not held while the message waits for the
    // user.
    RilasciaLock(kLockTrasco);
    Interrompi = false;
    ButtonInterrompi->setEnabled(false);
    if (!f24)
        LabelInfoPortingFiscali->setText(QStringLiteral("Porting fiscali"));
    Aggiorna();
    ViewMessaggio({QStringLiteral("Porting \"") + nomePortingSV(Operazione) + QStringLiteral("\" ")
                   + (riuscito ? QStringLiteral("completata") : QStringLiteral("interrotta"))},
                  QString(), mtInformation);
    // Cleared only after the message, so the form cannot be closed or restarted while that is
    // open. The stop flag is cleared once more because a click may have set it in the meantime.
    OperazioneInCorso = false;
    Interrompi = false;
    return riuscito;
}

// Uses the same test for a valid drive as catena, so it can be used to see beforehand which drive
// the imports would work on.
void TTrascoForm::VerificaPrerequisiti()
{
    const QString drive = GetDriveServerConfig();
    if (!drive.isEmpty() && drive != QStringLiteral("Errore"))
        ViewMessaggio({QString::fromUtf8("Unità di installazione Vandrel - Mirtano: ") + drive}, QString(), mtInformation);
}

// ======================================================================= Porting gestionale

void TTrascoForm::ComandoGestionale(TComandoGestionaleSV Comando)
{
    // The work is done by a function registered in ServiziPorting, which receives this form and
    // the command. If none is registered, the user is told that the service is not available.
    const auto& servizio = ServiziPorting().DaArchiviGestionale;
    if (!servizio) {
        ServizioNonDisponibile(QStringLiteral("PortingDaArchiviGestionale"));
        return;
    }
    servizio(*this, Comando);
}

void ViewTrascoForm(bool)
{
    try {
        TTrascoForm f(QApplication::activeWindow());
        // A new check box is already unticked, so this emits no toggled signal and
        // UnitaGiaPresente does not run. The combo box therefore has to be disabled explicitly on
        // the next line.
        f.CheckBoxUnitaGiaPresente->setChecked(false);
        f.ComboBoxUnitaDiRete->setEnabled(false);
        f.Prepara();
        // The form lives on the stack, so a function set here must finish with it before returning
        // and must not keep the reference.
        if (auto& esegui = EsecuzioneTrascoForm())
            esegui(f);
        else
            f.exec();
    } catch (...) {
        // Covers construction and Prepara as well as the run itself, so no exception from the form
        // reaches the caller.
        ViewMessaggio({QStringLiteral("TrascoForm")}, QString(), mtInformation);
    }
}
