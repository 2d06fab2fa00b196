#pragma once
// "Manutenzione tabelle": the support console over the current database. It
// lists the tables with their dates and row counts under three filters and
// runs the maintenance commands on the focused table or on the whole
// database. Every command that changes data offers a backup first; a table
// name is checked against the catalogue before any command uses it.

#include <QDialog>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QLabel;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

class TListEditDBGridForm : public QDialog {
    Q_OBJECT
public:
    explicit TListEditDBGridForm(QWidget* parent = nullptr);
    ~TListEditDBGridForm() override;

    // Reloads the list with the current filters.
    void BuildModificaTabelle();
    // Refreshes one listed table's dates and count.
    void AggiornaNodoTabella(QTreeWidgetItem* Node);
    // The focused table, checked against the catalogue; empty (after the
    // message) when there is none.
    QString TabellaSelezionata(bool Destinazione = false);
    // Focuses the listed table of that name; false when it is not listed.
    bool SelezionaTabella(const QString& Nome);

    // Commands.
    void Visualizza();
    void Modifica();
    void Svuota();
    void Elimina();
    void VisualizzaStruttura();
    void EsportaStrutturaXML();
    void EsportaInXML();
    void ImportaDaXML();
    void CreaTabellaDaXML();
    void EseguiBackup();
    void RicreaIndice();
    void RebuildIndiceTabella();
    void VerificaIndiciDatabase();
    void VerificaVincoliDatabase();
    void RebuildIndiciDatabase();
    void BackupDatabaseXML();
    void RestoreDatabaseXML();
    void ImportaDatabaseXML();
    void Compatta();
    void EseguiQueryLibera();
    void LogErrori();
    void PortingDaXLS();
    void AggiornaDaImportaDati();
    // "Esporta struttura tabella in excel" (with the rows when ConDati).
    void EsportaStrutturaExcel(bool ConDati);
    void VisualizzaDBF();
    void ImportaDBF();
    void CreaTabellaDaFileRes();
    void ElencoResUtilizzate();

    // Writes a workbook of the chosen columns (table order, at most
    // MaxColonneXLS): their names in row 1, their types in row 2 and, with
    // ConDati, the rows as text below. False, reported, when it cannot.
    bool EsportaStrutturaTabella(const QString& NomeTabella, const QString& NomeFileXLS, bool ConDati,
                                 const QStringList& ListaCampi);
    static constexpr int MaxColonneXLS = 254;

    // Asks whether to back the database up before a change: true to go on
    // (backed up, or the user chose not to), false to stop.
    static bool OffriBackup();

    QButtonGroup* RadioFiltro = nullptr;   // 0 Tutte, 1 Programma corrente, 2 Anno applicazione
    QLineEdit* EditTesto = nullptr;
    QCheckBox* CheckNumeroRecord = nullptr;
    QCheckBox* CheckSQLDebug = nullptr;
    QTreeWidget* ListaTabelle = nullptr;
    QLabel* Pannello[3] = {nullptr, nullptr, nullptr};

protected:
    void showEvent(QShowEvent* e) override;

private:
    void costruisciBarra();
    bool caricato_ = false;
};

// The console behind the access check (skipped while the support program
// runs); fills the framework's slot.
void ViewModificaTabelleForm();
void InstallaServiziModificaTabelle();
