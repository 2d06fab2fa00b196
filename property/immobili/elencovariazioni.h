#pragma once
// The list of the taxpayer's properties that have continuation rows, with the
// continuation rows of the focused one below, from which the user picks one
// element.

#include <QDialog>
#include <QString>

#include "database/dbconnection.h"

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTreeView;

// True, with Key2Result the chosen element, when the window closes with OK.
bool OpenElencoVariazioniImmobiliForm(const QString& CodFisc, const QString& IdImmobile, const QString& NomeTabella,
                                      int& Key2Result, int IdRes);

class TElencoVariazioniImmobiliForm : public QDialog {
    Q_OBJECT
public:
    explicit TElencoVariazioniImmobiliForm(QWidget* parent = nullptr);

    QString CodFisc;
    QString IdImmobile;
    QString NomeTabella;
    int IdRes = -1;
    QString ListaNomeCampi;
    QString ListaNomeCampiDetail;
    int Key2Result = 0;

    // The main elements with continuation rows; false (the reason said) when
    // there is nothing to show, and the window then closes with Cancel.
    bool LoadTreeListMaster();
    // The continuation rows of the upper list's current element.
    void AggiornaTreeListDetail();
    // Makes current the first upper row whose KeyField equals KeyValue.
    void LocateValue(const QString& KeyField, const QString& KeyValue);
    // The element of a list's current row (0 when none) as the choice; OK.
    void Scegli(QTreeView* Lista);
    // "Conferma": the current row of the list that last had the focus.
    void Conferma();
    // "Esporta in Excel": the upper list, then the lower one.
    void EsportaInExcel();

    QLabel* LabelMaster = nullptr;
    QLabel* LabelDetail = nullptr;
    QTreeView* GridMaster = nullptr;
    QTreeView* GridDetail = nullptr;
    QTreeView* CurrTableView = nullptr;
    QStandardItemModel* ModelloMaster = nullptr;
    QStandardItemModel* ModelloDetail = nullptr;
    QPushButton* ButtonConferma = nullptr;
    QPushButton* ButtonAnnulla = nullptr;
    QPushButton* ButtonExcel = nullptr;

    // The rows of the two lists, as read.
    qrv::ResultSet QMaster, QDetail;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString campoId() const;
    void riempi(QStandardItemModel* Modello, QTreeView* Lista, const qrv::ResultSet& Righe, bool Colonne);
    int key2(QTreeView* Lista) const;

    bool LoadTreeListMasterInProgress = false;
    bool caricato_ = false;
};
