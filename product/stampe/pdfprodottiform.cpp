/*
 * Shows a list of produced PDF files in a modal window where the user ticks rows, prints them,
 * joins them into one file, views or mails one, or opens its folder. FElenco holds the rows and
 * does the file work; the tree mirrors it row for row, so a tree index is also an index into
 * FElenco.Righe(). The user's ticks reach FElenco through itemChanged, and FCaricando blocks that
 * path while code changes the tree. Counts and button states are then worked out again from
 * FElenco. ChiudiElencoPdf saves a run's list and, if the run completed, opens it here through
 * OpenPrnPDF.
 */
#include "product/stampe/pdfprodottiform.h"

#include "filing/sorgentedatabase.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/shell.h"
#include "platform/errors.h"
#include "print/modulopdf.h"
#include "qrv_definizioni.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The order must match the header labels and the strings given to each row in riempi: cStampa is
// column 0 with the check box, cFile is column 4.
enum Colonna { cStampa = 0, cCodice, cCognome, cNome, cFile };
}

TPrnPDFForm::TPrnPDFForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(PrgConf.AppInfo.Titolo.isEmpty() ? QStringLiteral("Stampa dei file PDF") : PrgConf.AppInfo.Titolo);
    setObjectName(QStringLiteral("TPrnPDFForm"));
    resize(900, 560);
    FElenco.CartellaTemp = PrgConf.Dirs.Temp;

    auto* radice = new QVBoxLayout(this);
    FHeader = new QLabel(QStringLiteral("Elenco File PDF"), this);
    QFont grassetto = FHeader->font();
    grassetto.setBold(true);
    FHeader->setFont(grassetto);
    FHeaderDescr = new QLabel(this);
    radice->addWidget(FHeader);
    radice->addWidget(FHeaderDescr);

    auto* comandi = new QHBoxLayout;
    auto* selezione = new QGroupBox(QStringLiteral("Selezione"), this);
    auto* sl = new QVBoxLayout(selezione);
    auto* tutti = new QPushButton(QStringLiteral("Seleziona tutti"), selezione);
    auto* nessuno = new QPushButton(QStringLiteral("Deseleziona tutti"), selezione);
    sl->addWidget(tutti);
    sl->addWidget(nessuno);
    comandi->addWidget(selezione);

    auto* azioni = new QGroupBox(QStringLiteral("Azioni"), this);
    auto* al = new QVBoxLayout(azioni);
    FMerge = new QCheckBox(QStringLiteral("Crea PDF unico prima della stampa"), azioni);
    // Ticked before toggled is connected, so the handler does not run for it. FElenco's own
    // starting FileUnico must therefore agree with this box, and its Copie with the 1 set below.
    FMerge->setChecked(true);
    FSelStampante = new QCheckBox(QStringLiteral("Opzioni di stampa per Acrobat Reader"), azioni);
    FSelStampante->setToolTip(QStringLiteral("Sceglie la stampante e le sue opzioni prima della stampa"));
    auto* copie = new QHBoxLayout;
    copie->addWidget(new QLabel(QStringLiteral("Numero copie:"), azioni));
    FCopie = new QSpinBox(azioni);
    FCopie->setRange(1, 99);
    FCopie->setValue(1);
    // With tracking on, valueChanged fires while the user types: entering 12 in an emptied field
    // sets Copie to 1 and then to 12.
    FCopie->setKeyboardTracking(true);
    copie->addWidget(FCopie);
    FStampa = new QPushButton(QStringLiteral("Stampa"), azioni);
    al->addWidget(FMerge);
    al->addWidget(FSelStampante);
    al->addLayout(copie);
    al->addWidget(FStampa);
    comandi->addWidget(azioni);

    auto* altro = new QGroupBox(QStringLiteral("Altro"), this);
    auto* ol = new QVBoxLayout(altro);
    FVisualizza = new QPushButton(QStringLiteral("Visualizza PDF"), altro);
    FVisualizzaUnico = new QPushButton(QStringLiteral("Visualizza PDF file unico"), altro);
    FEMail = new QPushButton(QStringLiteral("Crea E-Mail"), altro);
    FCartella = new QPushButton(QStringLiteral("Apri cartella file PDF"), altro);
    for (QPushButton* b : {FVisualizza, FVisualizzaUnico, FEMail, FCartella})
        ol->addWidget(b);
    comandi->addWidget(altro);
    comandi->addStretch();
    radice->addLayout(comandi);

    auto* banda = new QGroupBox(QStringLiteral("Lista file PDF"), this);
    auto* bl = new QVBoxLayout(banda);
    FLista = new QTreeWidget(banda);
    FLista->setRootIsDecorated(false);
    FLista->setHeaderLabels({QStringLiteral("Stampa"), QStringLiteral("Codice fiscale"),
                             QStringLiteral("Cognome / Denominazione"), QStringLiteral("Nome"), QStringLiteral("File")});
    FLista->header()->setStretchLastSection(true);
    bl->addWidget(FLista);
    radice->addWidget(banda, 1);

    auto* stato = new QHBoxLayout;
    FTotale = new QLabel(this);
    FSelezionati = new QLabel(this);
    FPasso = new QLabel(this);
    FProgresso = new QProgressBar(this);
    FProgresso->setRange(0, 100);
    stato->addWidget(FTotale);
    stato->addWidget(FSelezionati);
    stato->addWidget(FPasso, 1);
    stato->addWidget(FProgresso);
    FPasso->setVisible(false);
    FProgresso->setVisible(false);
    radice->addLayout(stato);

    // These three act on the current row, so they stay off until aggiornaComandi finds a ticked
    // one.
    FVisualizza->setEnabled(false);
    FEMail->setEnabled(false);
    FCartella->setEnabled(false);

    connect(tutti, &QPushButton::clicked, this, [this] { SelezionaTutti(true); });
    connect(nessuno, &QPushButton::clicked, this, [this] { SelezionaTutti(false); });
    connect(FMerge, &QCheckBox::toggled, this, [this](bool on) {
        FElenco.FileUnico = on;
        FVisualizzaUnico->setEnabled(on);
    });
    connect(FCopie, qOverload<int>(&QSpinBox::valueChanged), this, [this](int n) { FElenco.Copie = n; });
    connect(FStampa, &QPushButton::clicked, this, [this] { Stampa(); });
    connect(FVisualizza, &QPushButton::clicked, this, [this] { VisualizzaPDF(); });
    connect(FVisualizzaUnico, &QPushButton::clicked, this, [this] { VisualizzaPDFUnico(); });
    connect(FEMail, &QPushButton::clicked, this, [this] { CreaEMail(); });
    connect(FCartella, &QPushButton::clicked, this, [this] { ApriCartella(); });
    connect(FLista, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int colonna) {
        // itemChanged also fires when code sets a check state or a text. Only a change in the
        // check box column made outside a fill is a choice of the user to pass to FElenco.
        if (FCaricando || colonna != cStampa)
            return;
        FElenco.Seleziona(FLista->indexOfTopLevelItem(item), item->checkState(cStampa) == Qt::Checked);
        aggiornaConteggi();
        aggiornaComandi();
    });
    connect(FLista, &QTreeWidget::currentItemChanged, this, [this] { aggiornaComandi(); });
    connect(FLista, &QTreeWidget::itemDoubleClicked, this, [this] {
        // A double click obeys the same condition as the button, so an unticked row does not open.
        if (FVisualizza->isEnabled())
            VisualizzaPDF();
    });

    const QString stampante = qrv::stampa::stampantePredefinita();
    FHeaderDescr->setText(DescrizioneStampantePredefinita());
    FStampa->setToolTip(QStringLiteral("Stampa su ") + stampante);
    aggiornaConteggi();
}

QString TPrnPDFForm::DescrizioneStampantePredefinita()
{
    // Asked again at each call, so the label follows a change of default printer made while the
    // window is open.
    QString nome = qrv::stampa::stampantePredefinita();
    if (nome.isEmpty())
        nome = QStringLiteral("Nessuna stampante trovata");
    return (qrv::stampa::fronteRetro() ? QStringLiteral("Stampante predefinita(modalità fronte/retro): ")
                                       : QStringLiteral("Stampante predefinita: "))
           + nome;
}

void TPrnPDFForm::CaricaLista(const QList<TFilePdf>& Files)
{
    FElenco.Carica(Files);
    riempi();
}

bool TPrnPDFForm::CaricaListaPDF(const QString& NomeFile)
{
    const bool ok = FElenco.CaricaListaPDF(NomeFile);
    riempi();  // the rows read before a bad line stay
    return ok;
}

void TPrnPDFForm::riempi()
{
    // Raised until the rows are complete: setCheckState on an item already in the tree emits
    // itemChanged, which would write back into FElenco while its rows are being walked.
    FCaricando = true;
    FHeader->setText(QStringLiteral("Lista File PDF"));
    FLista->clear();
    for (const TPdfProdotti::Riga& r : FElenco.Righe()) {
        // Building the item with FLista as parent appends it and gives the tree ownership. Rows
        // thus keep the order of FElenco.Righe(), which the index lookups rely on.
        auto* item = new QTreeWidgetItem(FLista, {QString(), r.File.CodiceFiscale, r.File.Cognome, r.File.Nome, r.File.File});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(cStampa, r.Stampa ? Qt::Checked : Qt::Unchecked);
    }
    FCaricando = false;
    if (FLista->topLevelItemCount() > 0)
        FLista->setCurrentItem(FLista->topLevelItem(0));
    FLista->setFocus();
    aggiornaConteggi();
    // Called explicitly as well as through currentItemChanged, so that the buttons are also right
    // when the list came out empty and no row was made current.
    aggiornaComandi();
}

void TPrnPDFForm::aggiornaConteggi()
{
    FTotale->setText(QStringLiteral("Totale: ") + QString::number(FElenco.Totale()));
    FSelezionati->setText(QStringLiteral("Selezionati: ") + QString::number(FElenco.Selezionati()));
    FStampa->setEnabled(FElenco.Selezionati() > 0);
}

// Gives -1 when no row is current, as in an empty list; callers test for it or check a button that
// depends on it.
int TPrnPDFForm::corrente() const { return FLista->currentItem() ? FLista->indexOfTopLevelItem(FLista->currentItem()) : -1; }

void TPrnPDFForm::aggiornaComandi()
{
    const int i = corrente();
    // The current row must itself be ticked. With row 0 ticked and an unticked row 2 current,
    // view, mail and folder are off while printing stays on.
    const bool scelta = i >= 0 && FElenco.Righe().value(i).Stampa;
    FVisualizza->setEnabled(scelta);
    FEMail->setEnabled(scelta);
    FCartella->setEnabled(scelta);
    FStampa->setEnabled(FElenco.Selezionati() > 0);
}

void TPrnPDFForm::SelezionaTutti(bool Stampa)
{
    // FElenco is updated in one go and the boxes then follow under the guard; without it each box
    // would call Seleziona and recount the whole list.
    FElenco.SelezionaTutti(Stampa);
    FCaricando = true;
    for (int i = 0; i < FLista->topLevelItemCount(); ++i)
        FLista->topLevelItem(i)->setCheckState(cStampa, Stampa ? Qt::Checked : Qt::Unchecked);
    FCaricando = false;
    aggiornaConteggi();
    aggiornaComandi();
}

void TPrnPDFForm::passo(const QString& Testo)
{
    FPasso->setText(Testo);
    // Printing runs inside the button's slot, so the step text is painted only if events are
    // processed here. Pending user input is delivered too, so other slots can run before Stampa
    // ends.
    QApplication::processEvents();
}

void TPrnPDFForm::Stampa()
{
    if (FElenco.Selezionati() == 0)
        return;
    // Starts as the default printer and is replaced through the pointer if the user picks another
    // in the dialog. Cancelling returns before any label has changed.
    QString stampante = qrv::stampa::stampantePredefinita();
    if (FSelStampante->isChecked()) {
        // The print options: the printer the user picks takes the job. The
        // dialog is the print system's, in the PDF module.
        try {
            if (!qrv::pdfModule().choosePrinter(this, &stampante))
                return;
        } catch (const qrv::EEccezione& e) {
            ViewMessaggio({QStringLiteral("Stampa non eseguita."), e.message()}, QString(), mtError);
            return;
        }
    }
    FHeaderDescr->setText(DescrizioneStampantePredefinita());
    FHeader->setText(QStringLiteral("Lista File PDF (Attendere stampa in corso... su ") + stampante + QStringLiteral(" )"));
    FPasso->clear();
    FPasso->setVisible(true);
    FProgresso->setVisible(true);
    // The bar only jumps from 0 to 100; the progress in between is the text that FElenco.Stampa
    // sends to passo.
    FProgresso->setValue(0);
    QString errore;
    const bool ok = FElenco.Stampa(stampante, qrv::stampa::fronteRetro(), &errore, [this](const QString& t) { passo(t); });
    FProgresso->setValue(100);
    FPasso->clear();
    FPasso->setVisible(false);
    FProgresso->setVisible(false);
    FHeader->setText(QStringLiteral("Lista File PDF (Stampante predefinita: ") + stampante + QStringLiteral(" )"));
    FHeaderDescr->setText(DescrizioneStampantePredefinita());
    FStampa->setToolTip(QStringLiteral("Stampa su ") + stampante);
    // A failure that brings no text is not announced; the labels have been put back by now in
    // either case.
    if (!ok && !errore.isEmpty())
        ViewMessaggio({QStringLiteral("Stampa non eseguita."), errore}, QString(), mtError);
}

void TPrnPDFForm::VisualizzaPDF()
{
    // An enabled button means aggiornaComandi found a current, ticked row, so corrente() is a
    // valid index here. ApriCartella relies on the same rule.
    if (FVisualizza->isEnabled())
        FElenco.Visualizza(corrente());
}

void TPrnPDFForm::VisualizzaPDFUnico()
{
    FHeader->setText(QStringLiteral("Lista File PDF (Attendere creazione file unico in corso... in ") + FElenco.CartellaTemp
                     + QStringLiteral(" )"));
    QString errore;
    const QString unico = FElenco.CreaPDFUnico(qrv::stampa::fronteRetro(), &errore);
    // The waiting text is replaced before the result is looked at, so the failure path does not
    // leave it on screen.
    FHeader->setText(QStringLiteral("Lista File PDF (Stampante predefinita: ") + qrv::stampa::stampantePredefinita()
                     + QStringLiteral(" )"));
    if (unico.isEmpty()) {
        if (!errore.isEmpty())
            ViewMessaggio({QStringLiteral("File unico non creato."), errore}, QString(), mtError);
        return;
    }
    RunShellOpen(unico);
}

void TPrnPDFForm::CreaEMail()
{
    const int i = corrente();
    // The index is tested as well as the button because Righe()[i] below needs a valid position,
    // unlike value(i), which returns a default row when out of range.
    if (!FEMail->isEnabled() || i < 0)
        return;
    FElenco.CreaEMail(i, IndirizzoEmailContribuente(FElenco.Righe()[i].File.CodiceFiscale));
}

void TPrnPDFForm::ApriCartella()
{
    if (FCartella->isEnabled())
        FElenco.ApriCartella(corrente());
}

QString IndirizzoEmailContribuente(const QString& CodiceFiscale)
{
    // Opens its own source on the program's database, so the address comes from there whatever
    // source the PDFs were made from. A missing table, a failed read or no card all give an empty
    // string.
    TSorgenteDatabase db;
    const QString tabella = db.NomeTabellaRes(0);
    TTabellaDati t;
    if (tabella.isEmpty() || !db.LeggiRighe(tabella, CodiceFiscale, 0, t) || t.Vuota())
        return {};
    return t.Valore(0, QString::fromLatin1(QRV_COL(0, "email"))).trimmed();
}

void ChiudiElencoPdf(const TElencoPdf& Elenco, bool Completata)
{
    if (Elenco.Vuoto())
        return;
    // The list is saved even when the batch stopped early; Completata only decides whether the
    // window opens on it.
    const QString nome = Elenco.Salva(PrgConf.Dirs.Temp);
    if (Completata && !nome.isEmpty())
        OpenPrnPDF(nome);
}

bool OpenPrnPDF(const QString& NomeFile)
{
    if (!QFileInfo::exists(NomeFile)) {
        ViewMessaggio({QStringLiteral("File non trovato: ") + NomeFile}, QString(), mtInformation);
        return false;
    }
    try {
        TPrnPDFForm form(QApplication::activeWindow());
        // The result is not needed here: a list with a bad line still opens with the rows read
        // before it. True from this function means the window was shown and closed, not that every
        // line loaded.
        form.CaricaListaPDF(NomeFile);
        form.exec();
        return true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("OpenPrnPDF"), {QStringLiteral("NomeFile: ") + NomeFile});
        return false;
    }
}

// The rows come straight from the caller, so there is no list file to look for first and no file
// name to add to the error report.
bool OpenPrnPDF(const QList<TFilePdf>& Files)
{
    try {
        TPrnPDFForm form(QApplication::activeWindow());
        form.CaricaLista(Files);
        form.exec();
        return true;
    } catch (...) {
        GestisciEccezione(QStringLiteral("OpenPrnPDF"));
        return false;
    }
}
