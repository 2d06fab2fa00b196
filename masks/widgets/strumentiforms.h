#pragma once
// The windows of the support tools the table-maintenance console starts
// (masks/widgets/strumentitabelle.h): thin wiring over the tools of the
// database layer (database/strumenticodici.h, strumentielementi.h,
// cercatesto.h, serverinfo.h). Every tool that changes data asks, offers the
// backup, then runs its change whole or not at all.

#include <QDialog>
#include <QString>
#include <functional>

#include "database/strumenticodici.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// How the tools' windows run modally: by default exec() when the dialogs are
// interactive; a test puts its own runner here and drives the window.
std::function<int(QDialog&)>& EsecuzioneStrumentiTabelle();
// The tax-code builder of the registry windows, which the main window's
// layer fills at start: the code built, empty when the user closed it.
// Empty: the rename and clone windows offer no builder.
std::function<QString()>& CostruttoreCodiceFiscale();

// The log and the two status panels every tool window has.
class TFormStrumento : public QDialog {
public:
    explicit TFormStrumento(const QString& Caption, QWidget* parent = nullptr);
    QPlainTextEdit* MemoResult;
    QLabel* Pannello1;
    QLabel* Pannello2;
    TAvanzamentoStrumenti Avanzamento();
};

// "Sostituzione dichiarante" and "Duplica dichiarante".
class TRenameDichForm : public TFormStrumento {
public:
    explicit TRenameDichForm(bool Duplica, QWidget* parent = nullptr);
    // The window's action button: checks, asks, offers the backup, runs.
    bool Esegui();
    void AggiornaLabelInfoDich();
    QLineEdit* EditOrigine;
    QLineEdit* EditDestinazione;
    QLabel* LabelInfoDich;
    QPushButton* ButtonAzione;

private:
    bool duplica_;
};

// "Elimina codice fiscale".
class TDeleteCodFiscForm : public TFormStrumento {
public:
    explicit TDeleteCodFiscForm(QWidget* parent = nullptr);
    bool Cerca();
    bool Elimina();
    void AggiornaLabelHeader();
    QLineEdit* EditCodice;
    QLabel* LabelHeader;
    QPushButton* ButtonCerca;
    QPushButton* ButtonPulisci;
    QPushButton* ButtonElimina;
};

// "Controllo elementi": taxpayers and multi-element sections ticked, their
// numbers checked (gaps and duplicates logged) and put right.
class TCtrlElemForm : public TFormStrumento {
public:
    explicit TCtrlElemForm(QWidget* parent = nullptr);
    void BuildListView();
    bool Elabora();
    QTreeWidget* ListaDichiaranti;
    QTreeWidget* ListaQuadri;
    QPushButton* ButtonElabora;
};

// "Cancella elementi": one taxpayer's elements, section by section.
class TDeleteElemForm : public TFormStrumento {
public:
    explicit TDeleteElemForm(QWidget* parent = nullptr);
    void BuildListQuadri();
    void BuildListElem();
    bool Elimina();
    int Selezionati() const;
    QLineEdit* EditCodice;
    QTreeWidget* ListaQuadri;
    QTreeWidget* ListaElementi;
    QPushButton* ButtonElimina;
    QString CurrNomeTabella;
};

// "Cerca testo".
class TCercaTestoForm : public TFormStrumento {
public:
    explicit TCercaTestoForm(QWidget* parent = nullptr);
    bool Cerca();
    QRadioButton* Modo[3];
    QLineEdit* EditTesto;
    QPushButton* ButtonCerca;
    QPushButton* ButtonPulisci;
};

// "Informazioni server".
class TServerInfoForm : public QDialog {
public:
    explicit TServerInfoForm(QWidget* parent = nullptr);
    // Shows a view of the server (VociInfoServer) in the list.
    bool AggiornaTreeList(const QString& Voce);
    QLabel* LabelHeader;
    QTreeWidget* Lista;
    QLabel* Stato;
};
