#pragma once
// The windows on the Agency's receipts: "Stato invii", the receipts of the
// receipts folder with the outcome, supply code and sending date and time of
// each, and "Dettaglio ricevute", the returns of one receipt with their
// outcome (a double-click on a receipt opens it). Both read the receipts
// through the reader of the filing layer and change nothing.

#include <QDialog>
#include <QString>

class QTreeWidget;

class TFormDettaglioRicevute : public QDialog {
    Q_OBJECT
public:
    explicit TFormDettaglioRicevute(const QString& NomeFile, QWidget* parent = nullptr);
    // One row per return: tax code and name as they stand, and the state.
    void Carica();
    QTreeWidget* Lista() const { return FLista; }

private:
    QString FNomeFile;
    QTreeWidget* FLista = nullptr;
};

// Shows the detail of the receipt, modally.
void ApriDettaglioRicevute(const QString& NomeFile);

class TFormInvii : public QDialog {
    Q_OBJECT
public:
    explicit TFormInvii(const QString& Cartella, QWidget* parent = nullptr);
    // One row per receipt (".rel", any letter case) of the folder, by name:
    // the name in upper case, the outcome, the supply code, the sending date
    // and time. A receipt that cannot be read is reported under "Stato
    // invii"; the rows added until then remain.
    void Carica();
    // The full path of the receipt of a row (the file's own name, whatever
    // the letter case shown).
    QString PercorsoRiga(int Riga) const;
    QTreeWidget* Lista() const { return FLista; }

private:
    QString FCartella;
    QTreeWidget* FLista = nullptr;
};

// The command of the common menu: the receipts folder of the Agency's
// desktop program (asked for when not set or missing), then the window.
void ApriFormInvii();
