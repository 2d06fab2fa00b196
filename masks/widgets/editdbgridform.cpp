#include "masks/widgets/editdbgridform.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QTransposeProxyModel>
#include <QVBoxLayout>
#include <memory>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "database/titolicolonne.h"
#include "database/systables.h"
#include "framework/finestre.h"
#include "framework/messages.h"
#include "platform/errors.h"

namespace {

// Letters a to z typed become capitals; accented letters stay as typed.
QVariant maiuscole(const QVariant& v)
{
    if (v.typeId() != QMetaType::QString)
        return v;
    QString s = v.toString();
    for (QChar& c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return s;
}

} // namespace

namespace qrv {

ModelloTabellaModifica::ModelloTabellaModifica(TDataSet* ds, QStringList titoli, QObject* parent)
    : QAbstractTableModel(parent), ds_(ds), titoli_(std::move(titoli))
{
}

int ModelloTabellaModifica::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ds_->RecordCount();
}

int ModelloTabellaModifica::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ds_->FieldCount();
}

QVariant ModelloTabellaModifica::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const QVariant v = ds_->Rows().at(size_t(index.row())).at(size_t(ds_->columnIndexOfField(index.column())));
    if (role == Qt::EditRole)
        return v;
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v;
}

QVariant ModelloTabellaModifica::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (o == Qt::Vertical)
        return section + 1;
    return section < titoli_.size() ? titoli_.at(section) : ds_->Field(section)->FieldName();
}

Qt::ItemFlags ModelloTabellaModifica::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (Modificabile)
        f |= Qt::ItemIsEditable;
    return f;
}

bool ModelloTabellaModifica::scrivi(int riga, const QVariantMap& valori, bool nuova)
{
    try {
        if (nuova) {
            ds_->Append();
        } else {
            ds_->SetRecNo(riga + 1);
            ds_->Edit();
        }
        for (auto it = valori.begin(); it != valori.end(); ++it)
            ds_->FieldByName(it.key())->SetValue(maiuscole(it.value()));
        if (TField* k = ds_->FindField(QStringLiteral("key1")); k && k->AsString().trimmed().isEmpty()) {
            const int n = k->FieldNo() - 1;
            ds_->Cancel();
            ViewMessaggioTesto(QStringLiteral("Campo [") + headerData(n, Qt::Horizontal, Qt::DisplayRole).toString() +
                                   QStringLiteral("] non assegnato"),
                               QString(), mtInformation);
            return false;
        }
        ds_->Post();
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (...) {
        // A value the column refuses, a duplicate key: said, and the row left as it was.
        GestisciEccezioneRighe(QStringLiteral("AppException"), {});
        if (ds_->State() == dsEdit || ds_->State() == dsInsert)
            ds_->Cancel();
        return false;
    }
}

bool ModelloTabellaModifica::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !Modificabile)
        return false;
    const bool ok = scrivi(index.row(), {{ds_->Field(index.column())->FieldName(), value}}, false);
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return ok;
}

bool ModelloTabellaModifica::AggiungiRiga(const QVariantMap& Valori)
{
    beginResetModel();
    const bool ok = scrivi(-1, Valori, true);
    endResetModel();
    return ok;
}

bool ModelloTabellaModifica::EliminaRiga(int Riga)
{
    if (Riga < 0 || Riga >= rowCount())
        return false;
    beginResetModel();
    bool ok = true;
    try {
        ds_->SetRecNo(Riga + 1);
        ds_->Delete();
    } catch (const EAbort&) {
        endResetModel();
        throw;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("AppException"), {});
        ok = false;
    }
    endResetModel();
    return ok;
}

void ModelloTabellaModifica::Ricarica()
{
    beginResetModel();
    ds_->Refresh();
    endResetModel();
}

} // namespace qrv

TEditDbGridForm::TEditDbGridForm(TDataSet* Tabella, const QStringList& Titoli, QWidget* parent)
    : QDialog(parent), ds_(Tabella)
{
    setMinimumSize(400, 480);
    resize(786, 560);
    auto* v = new QVBoxLayout(this);
    auto* barra = new QToolBar;
    barra->addAction(QStringLiteral("Inserisci"), this, &TEditDbGridForm::Inserisci);
    barra->addAction(QStringLiteral("Elimina"), this, &TEditDbGridForm::Elimina);
    barra->addAction(QStringLiteral("Aggiorna"), this, &TEditDbGridForm::Aggiorna);
    barra->addSeparator();
    barra->addAction(QStringLiteral("Cerca"), this, &TEditDbGridForm::Cerca);
    barra->addSeparator();
    CheckCelleAutodimensionate = new QCheckBox(QStringLiteral("Celle autodimensionate"));
    barra->addWidget(CheckCelleAutodimensionate);
    v->addWidget(barra);

    modello_ = new qrv::ModelloTabellaModifica(ds_, Titoli, this);
    Divisore = new QSplitter(Qt::Vertical);
    GrigliaRighe = new QTableView;
    GrigliaRighe->setModel(modello_);
    GrigliaRighe->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrigliaRighe->setSelectionMode(QAbstractItemView::ExtendedSelection);
    GrigliaRighe->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed);
    // Every column twenty characters wide; with fewer than six they share the width.
    const int largo = GrigliaRighe->fontMetrics().averageCharWidth() * 20;
    for (int c = 0; c < modello_->columnCount(); ++c)
        GrigliaRighe->setColumnWidth(c, largo);
    if (modello_->columnCount() < 6)
        GrigliaRighe->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    auto* trasposto = new QTransposeProxyModel(this);
    trasposto->setSourceModel(modello_);
    GrigliaRecord = new QTableView;
    GrigliaRecord->setModel(trasposto);
    GrigliaRecord->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Divisore->addWidget(GrigliaRighe);
    Divisore->addWidget(GrigliaRecord);
    v->addWidget(Divisore, 1);
    LabelTotale = new QLabel(QStringLiteral(" Totale elementi: ") + QString::number(modello_->rowCount()));
    v->addWidget(LabelTotale);
    auto* ok = new QPushButton(QStringLiteral("Chiudi"));
    connect(ok, &QPushButton::clicked, this, &QDialog::reject);
    v->addWidget(ok, 0, Qt::AlignRight);

    connect(GrigliaRighe->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { aggiornaRecord(); });
    connect(modello_, &QAbstractItemModel::modelReset, this, [this] { aggiornaRecord(); });
    connect(CheckCelleAutodimensionate, &QCheckBox::toggled, this, [this](bool si) {
        for (QTableView* g : {GrigliaRighe, GrigliaRecord})
            g->verticalHeader()->setSectionResizeMode(si ? QHeaderView::ResizeToContents : QHeaderView::Interactive);
    });
    aggiornaRecord();
}

TEditDbGridForm::~TEditDbGridForm() = default;

void TEditDbGridForm::aggiornaRecord()
{
    // The record grid shows the focused row only.
    const int corrente = GrigliaRighe->currentIndex().isValid() ? GrigliaRighe->currentIndex().row() : 0;
    for (int r = 0; r < modello_->rowCount(); ++r)
        GrigliaRecord->setColumnHidden(r, r != corrente);
}

void TEditDbGridForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    GrigliaRighe->setFocus();
    CheckCelleAutodimensionate->setChecked(true);
}

bool TEditDbGridForm::ApplicaFiltro(const QString& Campo, const QString& Valore)
{
    if (!TUniDB::NomeValido(Campo) || !ds_->FindField(Campo))
        return false;
    modello_->Ricarica();
    const bool ok = FilterSQL(ds_, Campo + QStringLiteral(" = ") + Virgolette(Valore));
    modello_->Ricarica();
    GrigliaRecord->hide();
    return ok;
}

void TEditDbGridForm::Inserisci()
{
    modello_->AggiungiRiga({});
}

void TEditDbGridForm::Elimina()
{
    const int r = GrigliaRighe->currentIndex().row();
    if (r < 0)
        return;
    if (ViewQueryMessaggio(QStringLiteral("Eliminare il record selezionato?"), QString(), mtConfirmation, {mbYes, mbNo},
                           mbNo, {}) == mrYes)
        modello_->EliminaRiga(r);
}

void TEditDbGridForm::Aggiorna()
{
    modello_->Ricarica();
}

void TEditDbGridForm::Cerca()
{
    const QModelIndex corrente = GrigliaRighe->currentIndex();
    const int colonna = corrente.isValid() ? corrente.column() : 0;
    const QString testo = ChiediTesto(QStringLiteral("Cerca: ") +
                                      modello_->headerData(colonna, Qt::Horizontal, Qt::DisplayRole).toString());
    if (testo.isEmpty())
        return;
    for (int i = 1; i <= modello_->rowCount(); ++i) {
        const int r = (corrente.row() + i) % modello_->rowCount();
        if (modello_->index(r, colonna).data().toString().contains(testo, Qt::CaseInsensitive)) {
            GrigliaRighe->setCurrentIndex(modello_->index(r, colonna));
            return;
        }
    }
}

bool ViewEditDBGridForm(const QString& NomeTabella, const QStringList& Captions, int IdRes, const QString& Caption,
                        bool CheckExists, const QString& FiltroCampo, const QString& FiltroValore)
{
    if (!TUniDB::NomeValido(NomeTabella) || !EsisteTabella(NomeTabella, false)) {
        ViewMessaggio({QStringLiteral("Tabella non trovata"), NomeTabella}, QString(), mtInformation);
        return false;
    }
    TUniTable* t = ApriTabella(NomeTabella, QStringLiteral("Tabella in fase di modifica"), true, false, true, CheckExists);
    if (!t)
        return false;
    bool ok = false;
    try {
        QStringList titoli;
        for (int i = 0; i < t->FieldCount(); ++i) {
            const QString nome = t->Field(i)->FieldName();
            const QString t = TitoloColonnaTabella(IdRes, NomeTabella, nome);
            titoli << (t.isEmpty() ? nome : t);
        }
        for (int i = 0; i < Captions.size() && i < titoli.size(); ++i)
            titoli[i] = Captions[i];
        auto f = std::make_unique<TEditDbGridForm>(t, titoli);
        f->setWindowTitle(Caption.isEmpty() ? QStringLiteral("Manutenzione della tabella: ") + NomeTabella : Caption);
        if (!FiltroCampo.isEmpty() && !FiltroValore.isEmpty())
            f->ApplicaFiltro(FiltroCampo, FiltroValore);
        CentraFinestra(f.get());
        ok = f->exec() == QDialog::Accepted;
    } catch (const qrv::EAbort&) {
        ChiudiTabella(t);
        throw;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("ViewEditDBGridForm"), {});
    }
    ChiudiTabella(t);
    return ok;
}
