#pragma once
// The table editor for the support staff: one table in a row grid and, below
// it, the focused row as a record grid, to browse, find, insert, edit and
// delete rows. The table stays under its application lock ("Tabella in fase
// di modifica") while the window is open.

#include <QAbstractTableModel>
#include <QDialog>
#include <QString>
#include <QStringList>

#include "database/dataset.h"

class QCheckBox;
class QLabel;
class QSplitter;
class QTableView;

namespace qrv {

// The rows of an editable dataset as a table model: a change to a cell puts
// the row in edit, writes the value (letters a to z as capitals) and posts
// it; a row whose key1 is left empty is not written.
class ModelloTabellaModifica : public QAbstractTableModel {
public:
    ModelloTabellaModifica(TDataSet* ds, QStringList titoli, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // A new row at the end, with the given values by column name, posted.
    bool AggiungiRiga(const QVariantMap& Valori);
    // Deletes a row.
    bool EliminaRiga(int Riga);
    void Ricarica();
    bool Modificabile = true;

private:
    bool scrivi(int riga, const QVariantMap& valori, bool nuova);
    TDataSet* ds_;
    QStringList titoli_;
};

} // namespace qrv

class TEditDbGridForm : public QDialog {
    Q_OBJECT
public:
    TEditDbGridForm(TDataSet* Tabella, const QStringList& Titoli, QWidget* parent = nullptr);
    ~TEditDbGridForm() override;

    qrv::ModelloTabellaModifica* Modello() const { return modello_; }
    // Shows only the rows whose column equals the value; the record grid goes.
    bool ApplicaFiltro(const QString& Campo, const QString& Valore);
    void Inserisci();
    void Elimina();
    void Aggiorna();
    // "Cerca": the first row, after the focused one, whose focused column
    // holds the text (without regard to case).
    void Cerca();

    QTableView* GrigliaRighe = nullptr;
    QTableView* GrigliaRecord = nullptr;
    QSplitter* Divisore = nullptr;
    QCheckBox* CheckCelleAutodimensionate = nullptr;
    QLabel* LabelTotale = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void aggiornaRecord();
    TDataSet* ds_;
    qrv::ModelloTabellaModifica* modello_ = nullptr;
};

// Opens the editor on a table: captions from the resource description IdRes
// (-1 none), the given ones in place of the first; a filter by one column
// when both are given. "Tabella non trovata" for a missing table; false when
// the table is locked by another user. The result says whether the window
// closed with OK.
bool ViewEditDBGridForm(const QString& NomeTabella, const QStringList& Captions, int IdRes, const QString& Caption,
                        bool CheckExists, const QString& FiltroCampo = QString(), const QString& FiltroValore = QString());
