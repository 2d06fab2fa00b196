#include "mainwindow/modellodichiaranti.h"

#include "database/dataset.h"
#include "database/resinfo.h"
#include "database/titolicolonne.h"

TModelloDichiaranti::TModelloDichiaranti(QObject* parent) : QAbstractTableModel(parent) {}

namespace {
// "Cognome / Denominazione" -> "Cognome / denominazione"; "_" becomes a blank.
QString titoloColonna(QString t)
{
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    return t.isEmpty() ? t : t.left(1).toUpper() + t.mid(1).toLower();
}
} // namespace

void TModelloDichiaranti::Carica(TDataSet* DataSet, int IdRes)
{
    beginResetModel();
    campi_.clear();
    titoli_.clear();
    larghezze_.clear();
    righe_.clear();
    perKey1_.clear();
    perDenominazione_.clear();
    colDenominazione_ = colKey1_ = -1;
    if (DataSet) {
        campi_ = DataSet->FieldNames();
        for (int c = 0; c < campi_.size(); ++c) {
            const QString nome = campi_[c].toLower();
            if (nome == QLatin1String("denominazione")) {
                colDenominazione_ = c;
                titoli_ << titoloColonna(QStringLiteral("Cognome / Denominazione"));
                larghezze_ << 300;
            } else if (nome == QLatin1String("key1")) {
                colKey1_ = c;
                titoli_ << titoloColonna(QStringLiteral("Codice"));
                larghezze_ << 200;
            } else {
                // The description's caption as written; a column it does
                // not know by its name, written readably.
                const QString t = TitoloColonnaTabella(IdRes, QString(), nome);
                titoli_ << (t.isEmpty() ? titoloColonna(nome) : t);
                larghezze_ << 100;
            }
        }
        const int n = DataSet->FieldCount();
        righe_.reserve(size_t(DataSet->RecordCount()));
        for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
            QStringList r;
            r.reserve(n);
            for (int c = 0; c < n; ++c)
                r << DataSet->Field(c)->AsString().trimmed();
            righe_.push_back(std::move(r));
        }
        for (int i = 0; i < int(righe_.size()); ++i) {
            if (colKey1_ >= 0)
                perKey1_.insert(righe_[size_t(i)][colKey1_].toUpper(), i);
            if (colDenominazione_ >= 0) {
                const QString d = righe_[size_t(i)][colDenominazione_].toUpper();
                if (!d.isEmpty() && !perDenominazione_.contains(d))
                    perDenominazione_.insert(d, i);
            }
        }
    }
    endResetModel();
}

void TModelloDichiaranti::Svuota()
{
    Carica(nullptr, 0);
}

int TModelloDichiaranti::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(righe_.size());
}

int TModelloDichiaranti::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(campi_.size());
}

QVariant TModelloDichiaranti::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(righe_.size()))
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return righe_[size_t(index.row())].value(index.column());
    return QVariant();
}

QVariant TModelloDichiaranti::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return titoli_.value(section);
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QString TModelloDichiaranti::Key1(int riga) const
{
    return riga >= 0 && riga < int(righe_.size()) && colKey1_ >= 0 ? righe_[size_t(riga)][colKey1_] : QString();
}

QString TModelloDichiaranti::Denominazione(int riga) const
{
    return riga >= 0 && riga < int(righe_.size()) && colDenominazione_ >= 0 ? righe_[size_t(riga)][colDenominazione_]
                                                                            : QString();
}

int TModelloDichiaranti::RigaDiKey1(const QString& Key1) const
{
    return perKey1_.value(Key1.toUpper(), -1);
}

int TModelloDichiaranti::RigaDiDenominazione(const QString& Denominazione) const
{
    return Denominazione.isEmpty() ? -1 : perDenominazione_.value(Denominazione.trimmed().toUpper(), -1);
}

TFiltroDichiaranti::TFiltroDichiaranti(QObject* parent) : QSortFilterProxyModel(parent) {}

void TFiltroDichiaranti::ImpostaTesto(const QString& Testo)
{
    if (Testo == testo_)
        return;
    testo_ = Testo;
    invalidateFilter();
}

bool TFiltroDichiaranti::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    if (testo_.isEmpty())
        return true;
    // A code is typed as often as a name: a company typed by its code stays
    // in the list, and a new one is in it as soon as its return exists.
    const auto* m = qobject_cast<const TModelloDichiaranti*>(sourceModel());
    return m && (m->Denominazione(sourceRow).contains(testo_, Qt::CaseInsensitive) ||
                 m->Key1(sourceRow).contains(testo_, Qt::CaseInsensitive));
}
