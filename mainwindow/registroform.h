#pragma once
// The window of the register of filing files: the files of this product
// with their states from writing to receipt, the corrections a user may
// make (control state, dates of sending and of receipt, protocol, outcome),
// the save of what was changed, the export of the list to a spreadsheet and,
// when the sending suite is installed, the hand-off of the ticked files to it.

#include <QDialog>
#include <QVector>
#include <functional>

#include "mainwindow/righeregistro.h"

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The columns of the list, by index.
enum TColonnaRegistro : int {
    crSelezione = 0, crNomeFile, crIntermediario, crDataCreazione, crStatoControllo, crDataInvio, crDataRicevuta,
    crKey1, crKey2, crProtocollo, crEsito, crNumeroColonne
};

class TRegTelForm : public QDialog {
    Q_OBJECT
public:
    // ConSuite: the sending suite is installed (the tick column, the
    // selection group and the suite button are there).
    explicit TRegTelForm(bool ConSuite, QWidget* parent = nullptr);

    QTreeWidget* TreeListReg = nullptr;
    QGroupBox* GruppoSelezione = nullptr;
    QPushButton* BtnSelTutti = nullptr;
    QPushButton* BtnDeselTutti = nullptr;
    QPushButton* BtnSalva = nullptr;
    QPushButton* BtnEsportaTutto = nullptr;
    QPushButton* ButtonTelvantoSuite = nullptr;
    QLabel* StatusText = nullptr;
    QProgressBar* Progress = nullptr;

    void LoadRegistroTelematico();
    void Salva();
    void SelDeselTutti(bool Valore);
    void EsportaLista();
    void EsportaVersoSuite();

    // The rows as the list holds them now, in list order.
    QVector<TRigaRegistroTelematici> Righe() const;
    // The node of a file, or nullptr.
    QTreeWidgetItem* Nodo(const QString& NomeFile) const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void aggiornaSuite();
    bool conSuite_;
    bool caricato_ = false;
    QVector<TRigaRegistroTelematici> lette_;
};

// Hands a file (full path) to the sending suite without sending it. Empty:
// the suite cannot be reached from this installation.
std::function<void(const QString& NomeFile)>& EsportaFileVersoSuiteRegistro();

// Opens the window modally (command "Registro"); false when it could not be
// shown (the reason has been given).
bool ApriRegistroTelematico();
