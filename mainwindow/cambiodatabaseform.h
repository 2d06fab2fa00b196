#pragma once
// "Selezione database": the installation's databases, their addition,
// duplication and deletion, and the change of the running program to
// another one (database/cambiodatabase.h does the work).

#include <QDialog>
#include <QString>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TCambiaDatabaseForm : public QDialog {
public:
    explicit TCambiaDatabaseForm(QWidget* parent = nullptr);

    void WriteStatusBar(const QString& S1, const QString& S2);
    void CaricaListaDatabase();
    void VisualizzaDatabaseAttivo(const QString& NomeDatabase);
    // The main window's caption names the database in use unless it is the default.
    static void FormattaCaptionMainForm(const QString& NomeDatabase);
    bool ApplicaDatabase(const QString& NomeDatabase);
    void Aggiungi();
    void Elimina();
    void Duplica();

    QTreeWidget* Lista;
    QLabel* LabelDatabaseCorrente;
    QPushButton* ButtonAdd;
    QPushButton* ButtonDel;
    QPushButton* ButtonApplica;
    QPushButton* ButtonDuplica;
    QCheckBox* CheckBoxAU;
    QLabel* Pannello0;
    QLabel* Pannello1;

private:
    // A new name asked with Testo and checked; empty when refused or cancelled.
    QString chiediNome(const QString& Testo);
    QTreeWidgetItem* nodo(const QString& Nome) const;
    QTreeWidgetItem* aggiungiNodo(const QString& Nome);
    void focusCambiato();
};

// The common menu's change of database: refused while a taxpayer is selected.
void CreateCambiaDatabaseForm();
// Tests run the window through this instead of exec() when it is set.
std::function<int(QDialog&)>& EsecuzioneCambiaDatabaseForm();
