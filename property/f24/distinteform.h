#pragma once
// The window of one breakdown list: its lines (a description and an amount
// each), their total, and the commands to add, delete, save and export them.
// The lines are written back whole at each save, and the total goes into the
// amount field of the section the list belongs to.

#include "property/f24/distintedati.h"

#include <QDialog>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTreeWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The list's cells: a description of at most the column's length, an amount
// of at most ten characters read as an Italian number (0 when it is not one).
class TDelegatoDistinte : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // The editor open now, if any.
    QWidget* Editor() const { return editor_; }

signals:
    // The text of the open editor changed (before it is validated).
    void testoModificato(const QModelIndex& index, const QString& testo) const;

private:
    mutable QPointer<QWidget> editor_;
};

class TTreeListDistinte : public QTreeWidget {
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;
    // Validates the cell being edited, if any.
    void ConfermaModifiche();
};

class TDistinteForm : public QDialog {
    Q_OBJECT
public:
    enum Colonna { ColumnDescrizione = 0, ColumnImporto = 1 };
    explicit TDistinteForm(QWidget* parent = nullptr);

    // Where the list belongs; set before the window is shown.
    QString IdRigo;
    QString Key42;
    int IdMask = 0;
    int IdMaskKey42 = 0;
    bool Modificato = false;
    QString CodiceFiscale;
    // The caption of the window and of its header.
    void ImpostaTitolo(const QString& Titolo);

    // Loads the lines of the list from the table.
    void BuildDistinteForm();
    // The exact total of the lines, shown in EditTotale.
    qrv::calcoli::TImporto AggiornaTotale();
    // Writes the lines (and the total into the section's field); false, with
    // the lines left as edited, when the table could not be written.
    bool SalvaDistinte();
    // Deletes the focused line after asking, and saves.
    void EliminaDistinta();
    void Nuova();
    void EliminaTutte();
    bool EsportaExcel(const QString& NomeFile = QString());
    void SalvaEdEsci();

    // The lines as the list holds them.
    QList<TRigaDistinta> Righe() const;
    // Appends a line (as the user would with "Nuova" and typing).
    void AggiungiRiga(const TRigaDistinta& Riga);

    TTreeListDistinte* TreeListDistinte = nullptr;
    QLineEdit* EditTotale = nullptr;
    QLabel* LabelHeader = nullptr;
    QPushButton* BottoneNuova = nullptr;
    QPushButton* BottoneElimina = nullptr;
    QPushButton* BottoneEliminaTutte = nullptr;
    QPushButton* BottoneSalva = nullptr;
    QPushButton* BottoneSalvaEdEsci = nullptr;
    QPushButton* BottoneExcel = nullptr;

public slots:
    // Closing: with unsaved changes, asks whether to save them first.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    TChiaveDistinta chiave() const;
    void impostaRiga(QTreeWidgetItem* Item, const TRigaDistinta& Riga);
    TDelegatoDistinte* delegato_ = nullptr;
    bool caricando_ = false;
    bool caricata_ = false;
    // The amount being typed, counted in the total before it is validated.
    QModelIndex inModifica_;
    qrv::calcoli::TImporto importoInModifica_;
};

// An amount typed in the list: an Italian number ("1.234,56", "-3,5") to
// the cent; 0 when the text is not one.
qrv::calcoli::TImporto ImportoDigitatoDistinta(const QString& Testo);
