/*
 * Lets the user tick rows of a data set in a dialog and returns them as a table with its ticks. VT
 * holds the loaded rows, the filter and the ticks; the grid is a picture of its visible rows,
 * rebuilt by mostraRighe after each search or mass selection. A click on a tick goes the other
 * way, from the grid into VT. Because a filter makes grid rows and VT rows differ, the first cell
 * of each grid row carries its VT row number. ViewSelectForm sets the public fields before the
 * dialog is shown, since loading starts with the first show.
 */
#include "masks/widgets/selectform.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "database/dataset.h"
#include "database/titolicolonne.h"
#include "framework/finestre.h"
#include "framework/globals.h"
#include "framework/messages.h"

namespace {
// The role under which a tick cell keeps its VT row; a position in the grid cannot stand for it
// once a filter is on.
constexpr int kRuoloRiga = Qt::UserRole + 1;
// The number of columns shown when ShowAllFields is off; a data set with fewer shows what it has.
constexpr int kCampiPredefiniti = 10;

// The layout made here belongs to the box, and the constructor later reaches it through each
// widget's parent.
QGroupBox* gruppo(const QString& titolo, QHBoxLayout* barra)
{
    auto* g = new QGroupBox(titolo);
    new QHBoxLayout(g);
    barra->addWidget(g);
    return g;
}
} // namespace

TSelectForm::TSelectForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SelectForm"));
    setMinimumSize(400, 400);
    auto* layout = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    layout->addLayout(barra);
    QGroupBox* elementi = gruppo(QStringLiteral("Elementi"), barra);
    ButtonSelTutti = new QPushButton(QStringLiteral("Seleziona tutti"), elementi);
    ButtonDeselTutti = new QPushButton(QStringLiteral("Deseleziona tutti"), elementi);
    QGroupBox* ricerca = gruppo(QStringLiteral("Ricerca"), barra);
    EditColonna = new QComboBox(ricerca);
    EditColonna->setMinimumWidth(140);
    EditTesto = new QLineEdit(ricerca);
    QGroupBox* comando = gruppo(QStringLiteral("Comando"), barra);
    ButtonConferma = new QPushButton(QStringLiteral("Conferma"), comando);
    ButtonAnnulla = new QPushButton(QStringLiteral("Annulla"), comando);
    // Each widget joins the layout of the group it was created in, in the order of this list; a
    // new one needs the right parent and an entry here.
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonSelTutti, ButtonDeselTutti, EditColonna, EditTesto,
                                                      ButtonConferma, ButtonAnnulla})
        w->parentWidget()->layout()->addWidget(w);
    for (QPushButton* b : {ButtonSelTutti, ButtonDeselTutti, ButtonConferma, ButtonAnnulla}) {
        // In a QDialog push buttons are auto-default, so Enter in the search field would press one
        // of them and could close the dialog.
        b->setAutoDefault(false);
        b->setMinimumHeight(36);
    }
    barra->addStretch();

    GroupBoxHeader = new QGroupBox(this);
    auto* testata = new QVBoxLayout(GroupBoxHeader);
    LabelHeader = new QLabel(GroupBoxHeader);
    QFont f = LabelHeader->font();
    f.setBold(true);
    LabelHeader->setFont(f);
    LabelSubHeader = new QLabel(GroupBoxHeader);
    testata->addWidget(LabelHeader);
    testata->addWidget(LabelSubHeader);
    layout->addWidget(GroupBoxHeader);

    TableView = new QTableWidget(this);
    TableView->setObjectName(QStringLiteral("TableView"));
    TableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    TableView->setSelectionMode(QAbstractItemView::SingleSelection);
    TableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(TableView, 1);

    auto* stato = new QStatusBar(this);
    // The reference to the pointer lets the loop fill the member array; the equal stretch shares
    // the bar's width among the panels.
    for (QLabel*& p : Pannelli) {
        p = new QLabel(stato);
        stato->addWidget(p, 1);
    }
    layout->addWidget(stato);

    connect(ButtonSelTutti, &QPushButton::clicked, this, [this] { SelDeselTutti(true); });
    connect(ButtonDeselTutti, &QPushButton::clicked, this, [this] { SelDeselTutti(false); });
    connect(ButtonConferma, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(EditTesto, &QLineEdit::textChanged, this, [this] { ElaboraRicerca(); });
    connect(EditColonna, &QComboBox::currentIndexChanged, this, [this] { ElaboraRicerca(); });
    // Carries a user's tick into VT. Changes to other columns are ignored, and mostraRighe blocks
    // the grid's signals while it fills it, so its own check states do not come back through here.
    connect(TableView, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() != 0)
            return;
        VT.SetSelezionato(item->data(kRuoloRiga).toInt(), item->checkState() == Qt::Checked);
        AggiornaStatusBar();
    });
    resize(800, 560);
    DimensionaForm(this, true, true);
}

// Puts the loading off to the event loop, so the show is completed first. The flag keeps a second
// show from loading again and losing the user's ticks; LoadDataSet sets it too, so a load made
// before the show is not repeated.
void TSelectForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!caricato_) {
        caricato_ = true;
        QTimer::singleShot(0, this, [this] { LoadDataSet(); });
    }
}

// Translates a grid row into a VT row, with -1 for a row that has no tick cell.
int TSelectForm::RigaTabella(int rigaGriglia) const
{
    const QTableWidgetItem* i = TableView->item(rigaGriglia, 0);
    return i ? i->data(kRuoloRiga).toInt() : -1;
}

// Fills VT, then the headings, the search list, the ticks and the grid, in that order. If VT
// cannot load the data set, the grid stays as it was.
void TSelectForm::LoadDataSet()
{
    caricato_ = true;
    try {
        if (!VT.Carica(DataSet))
            return;
        campi_.clear();
        const int n = ShowAllFields ? VT.NumeroCampi() : std::min(VT.NumeroCampi(), kCampiPredefiniti);
        // The tick column comes first, so field c has its heading in grid column c + 1.
        QStringList intestazioni{CaptionSelezione};
        // Without a caption of the caller's, a column of a described or
        // general table is headed by its label; only an unknown one by its name.
        QString tabella;
        if (const auto* t = dynamic_cast<const qrv::TUniTable*>(DataSet))
            tabella = t->TableName;
        else if (const auto* q = dynamic_cast<const qrv::TUniQuery*>(DataSet))
            tabella = q->UpdatingTable();
        for (int c = 0; c < n; ++c) {
            campi_.push_back(c);
            QString caption = c < ColumnText.size() && !ColumnText[c].isEmpty() ? ColumnText[c] : QString();
            if (caption.isEmpty())
                caption = TitoloColonnaTabella(-1, tabella, VT.NomeCampo(c));
            if (caption.isEmpty())
                caption = VT.NomeCampo(c);
            // The finished headings also fill the search list, where ElaboraRicerca finds a column
            // by its text; both must come from the same strings.
            intestazioni << caption.replace(QLatin1Char('_'), QLatin1Char(' '));
        }
        TableView->setColumnCount(int(intestazioni.size()));
        TableView->setHorizontalHeaderLabels(intestazioni);
        TableView->setColumnWidth(0, 80);
        for (int c = 1; c <= n; ++c)
            TableView->setColumnWidth(c, 120);
        if (!ShowAllFields)
            TableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        // Before mostraRighe, which reads the ticks from VT. The list goes by VT row: with 5 rows
        // and 3 entries, the last two rows are not touched, and surplus entries are ignored.
        for (int r = 0; r < std::min<int>(VT.NumeroRighe(), int(Preselected.size())); ++r)
            VT.SetSelezionato(r, Preselected[r]);
        {
            // Refilling the list changes its current entry, which would start ElaboraRicerca and
            // wipe the ticks just set.
            const QSignalBlocker blocco(EditColonna);
            EditColonna->clear();
            EditColonna->addItems(intestazioni.mid(1));
        }
        EditTesto->clear();
        mostraRighe();
        if (TableView->rowCount() > 0)
            TableView->setCurrentCell(0, 1);
        // An inner try of its own: a failed search for the starting row is reported, and the
        // dialog stays usable on its first row.
        try {
            // Trova gives a VT row, so the loop looks for the grid row that carries it; a negative
            // result skips the loop.
            const int r = VT.Trova(LocateKeyField, LocateKeyValue);
            for (int g = 0; r >= 0 && g < TableView->rowCount(); ++g)
                if (RigaTabella(g) == r)
                    TableView->setCurrentCell(g, 1);
        } catch (const std::exception& e) {
            GestisciEccezioneRighe(QStringLiteral("LocateValue"),
                                   {QString::fromLocal8Bit(e.what()), QStringLiteral("KeyField: ") + LocateKeyField,
                                    QStringLiteral("KeyValue: ") + LocateKeyValue});
        }
        AggiornaStatusBar();
    } catch (const std::exception& e) {
        GestisciEccezione(QStringLiteral("LoadDataSet"), QString::fromLocal8Bit(e.what()));
    }
}

// Rebuilds the grid from VT's visible rows: a tick cell, then one cell per field in campi_. The
// current row may be lost, so callers that care set it again.
void TSelectForm::mostraRighe()
{
    // Without the blocker each new item would raise itemChanged and write back into VT while the
    // grid is half filled.
    const QSignalBlocker blocco(TableView);
    const std::vector<int>& righe = VT.RigheVisibili();
    TableView->setRowCount(int(righe.size()));
    for (int g = 0; g < int(righe.size()); ++g) {
        const int r = righe[size_t(g)];
        auto* spunta = new QTableWidgetItem;
        spunta->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        spunta->setCheckState(VT.Selezionato(r) ? Qt::Checked : Qt::Unchecked);
        spunta->setData(kRuoloRiga, r);
        spunta->setTextAlignment(Qt::AlignCenter);
        // The grid takes ownership of the item and deletes the one it replaces.
        TableView->setItem(g, 0, spunta);
        for (size_t c = 0; c < campi_.size(); ++c) {
            auto* cella = new QTableWidgetItem(VT.Testo(r, campi_[c]));
            cella->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            TableView->setItem(g, int(c) + 1, cella);
        }
    }
}

void TSelectForm::ElaboraRicerca()
{
    // A new search starts from no ticks, also for the rows still shown.
    VT.SelDeselTutti(false);
    // Stays -1 with no search text or no matching heading, and Filtra then gets an empty text.
    int campo = -1;
    const QString colonna = EditColonna->currentText();
    if (!EditTesto->text().isEmpty() && !colonna.isEmpty())
        for (int c = 1; c < TableView->columnCount(); ++c)
            if (TableView->horizontalHeaderItem(c)->text().compare(colonna, Qt::CaseInsensitive) == 0) {
                // Column 0 is the tick, so grid column 3 stands for campi_[2].
                campo = campi_[size_t(c - 1)];
                break;
            }
    VT.Filtra(campo, campo >= 0 ? EditTesto->text() : QString());
    mostraRighe();
    AggiornaStatusBar();
}

void TSelectForm::SelDeselTutti(bool Valore)
{
    try {
        // The filter does not change here, so the same grid row shows the same record after the
        // rebuild and can be made current again.
        const int corrente = TableView->currentRow();
        VT.SelDeselTutti(Valore);
        mostraRighe();
        if (corrente >= 0)
            TableView->setCurrentCell(corrente, 1);
    } catch (const std::exception& e) {
        GestisciEccezione(QStringLiteral("SelDeselTutti"), QString::fromLocal8Bit(e.what()));
    }
    // Outside the try, so the counts follow VT even after an exception.
    AggiornaStatusBar();
}

// Counts the visible rows alone: with 10 shown and 3 of them ticked the panels read 10, 3 and 7,
// whatever the filter hides.
void TSelectForm::AggiornaStatusBar()
{
    const int totale = int(VT.RigheVisibili().size());
    int spuntati = 0;
    for (int r : VT.RigheVisibili())
        spuntati += VT.Selezionato(r) ? 1 : 0;
    Pannelli[0]->setText(QStringLiteral("Totale: ") + QString::number(totale));
    Pannelli[1]->setText(QStringLiteral("Selezionati: ") + QString::number(spuntati));
    Pannelli[2]->setText(QStringLiteral("Non selezionati: ") + QString::number(totale - spuntati));
}

// Shows the dialog modally and passes the table on to the caller with Rilascia when it is
// confirmed. Cancelling and a reported exception both give null, so callers must test the result.
// DataSet has to stay alive until the call returns.
qrv::TVirtualTable* ViewSelectForm(const QString& Caption, const QString& Header, const QString& SubHeader,
                                   const QString& CaptionSelezione, qrv::TDataSet* DataSet,
                                   const QStringList& ColumnText, bool ShowAllFields, const QList<bool>& Preselected,
                                   const QString& LocateKeyField, const QString& LocateKeyValue)
{
    try {
        TSelectForm f(QApplication::activeWindow());
        f.setWindowTitle(Caption.isEmpty() ? PrgConf.AppInfo.Titolo : Caption);
        f.CaptionSelezione = CaptionSelezione.isEmpty() ? QStringLiteral("Selezione") : CaptionSelezione;
        // Everything from here to exec() has to be set beforehand, because LoadDataSet reads these
        // fields once the dialog is on screen.
        f.LabelHeader->setText(Header);
        f.LabelSubHeader->setText(SubHeader);
        f.GroupBoxHeader->setVisible(!Header.isEmpty() || !SubHeader.isEmpty());
        f.DataSet = DataSet;
        f.ColumnText = ColumnText;
        f.ShowAllFields = ShowAllFields;
        f.Preselected = Preselected;
        f.LocateKeyField = LocateKeyField;
        f.LocateKeyValue = LocateKeyValue;
        if (f.exec() != QDialog::Accepted)
            return nullptr;  // the table goes with the window
        return f.VT.Rilascia();
    } catch (const std::exception& e) {
        GestisciEccezioneRighe(QStringLiteral("ViewSelectForm"), {QString::fromLocal8Bit(e.what())});
        return nullptr;
    }
}
