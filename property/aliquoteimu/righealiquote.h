#pragma once
// Rows of the rates table (and of the tables read beside it) as the update
// and the rates form handle them: the values of a row by lower-case column
// name, read as the comparisons and the lists show them.

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace qrv {
class TDataSet;
}

using TRigaAliquote = QHash<QString, QVariant>;

// Every row of an open dataset, from the first.
std::vector<TRigaAliquote> LeggiRigheAliquote(qrv::TDataSet* DataSet);
// A value as the rows' texts show it: dates as dd/mm/yyyy, empty for none.
QString TestoValoreAliquota(const QVariant& Valore);
// A column named by its letters, as a text made once for those letters (the
// checks name their columns thousands of times a municipality).
QString NomeColonnaAliquota(const char* Colonna);
// A value as text: dates as dd/mm/yyyy, empty for none.
QString TestoAliquota(const TRigaAliquote& Riga, const QString& Colonna);
inline QString TestoAliquota(const TRigaAliquote& Riga, const char* Colonna)
{
    return TestoAliquota(Riga, NomeColonnaAliquota(Colonna));
}
// Texts of the table compare without regard to case.
inline bool UgualiAliquota(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
// A row read together with many others (the rates update reads the whole
// extract and the stored table this way): its values in the order of its
// columns, whose positions by lower-case name all the rows read together
// share; copies share the values until one is changed.
class TRigaColonne {
public:
    using TColonne = QHash<QString, int>;
    TRigaColonne() = default;
    TRigaColonne(std::shared_ptr<const TColonne> Colonne, QVariantList Valori)
        : colonne_(std::move(Colonne)), valori_(std::move(Valori))
    {
    }
    // Nothing (an invalid value) for a column the row does not have.
    QVariant value(const QString& Colonna) const
    {
        const int i = colonne_ ? colonne_->value(Colonna, -1) : -1;
        return i >= 0 && i < valori_.size() ? valori_.at(i) : QVariant();
    }
    // Sets the column's value; a column the row does not have is added to it alone.
    void insert(const QString& Colonna, const QVariant& Valore);
    const QVariantList& valori() const { return valori_; }
    const std::shared_ptr<const TColonne>& colonne() const { return colonne_; }
    // The positions of the columns named (lower case), shared by the rows made with them.
    static std::shared_ptr<const TColonne> Colonne(const QStringList& Nomi);

private:
    std::shared_ptr<const TColonne> colonne_;
    QVariantList valori_;
};

// Every row of an open dataset, from the first, as rows of shared columns.
std::vector<TRigaColonne> LeggiRigheColonne(qrv::TDataSet* DataSet);
// The same with the positions of the dataset's fields already made (from
// their names, by Colonne): the rows of the dataset read again share them.
std::vector<TRigaColonne> LeggiRigheColonne(qrv::TDataSet* DataSet, const std::shared_ptr<const TRigaColonne::TColonne>& Colonne);
QString TestoAliquota(const TRigaColonne& Riga, const QString& Colonna);
inline QString TestoAliquota(const TRigaColonne& Riga, const char* Colonna)
{
    return TestoAliquota(Riga, NomeColonnaAliquota(Colonna));
}

// The land (IdRes 50) or buildings (51) table of the property index; empty
// when the index or the description is not there.
QString TabellaImmobili(int IdRes);
