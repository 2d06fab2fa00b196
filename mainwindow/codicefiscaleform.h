#pragma once
// Three small modal dialogs around a taxpayer's codice fiscale: the one-field
// entry of a new code, the builder that computes a code from surname, name,
// sex, birth date and birth municipality, and the entry of a new taxpayer's
// code with a button that opens the builder.

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

class QLineEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QComboBox;

// The builder's inputs and result, carried between the dialogs and callers.
struct TInfoCodiceFiscale {
    QString CodiceFiscale, Cognome, Nome, Sesso, DataDiNascita, ComuneDiNascita, CodiceCatastale, Provincia, Cap;
};

// How the dialogs of the registry run modally: by default exec(); a test (or
// a caller that drives the window itself) puts its own runner here, which
// returns the dialog's result.
std::function<int(QDialog&)>& EsecuzioneDialoghiAnagrafica();
// Shows a window of the registry: through that runner when one is set, else
// modally when interactive; a scripted run without a runner shows nothing.
void MostraDialogoAnagrafica(QDialog& Dialogo);

// One row of the municipality list of the builder.
struct TComuneElenco {
    QString CodiceCatastale, Provincia, Cap, Comune;
};

class TInputCodiceForm : public QDialog {
public:
    TInputCodiceForm(const QString& Etichetta, const QString& Caption, QWidget* parent = nullptr);
    QLineEdit* EditCodice;
    QPushButton* ButtonConferma;
    QPushButton* ButtonExit;
};

class TCreaCodFiscForm : public QDialog {
public:
    explicit TCreaCodFiscForm(std::vector<TComuneElenco> Comuni, QWidget* parent = nullptr);
    QLineEdit* EditCognome;
    QLineEdit* EditNome;
    QRadioButton* RadioButtonM;
    QRadioButton* RadioButtonF;
    QLineEdit* EditDataNascita;
    QComboBox* EditComuneNascita;
    QLineEdit* EditCodCat;
    QLineEdit* EditProv;
    QLineEdit* EditCap;
    QLineEdit* EditCodFiscResult;
    QPushButton* ButtonSalva;
    QPushButton* ButtonChiudi;

    // The code built so far, and "Salva" enabled only for a complete, valid code.
    void ElaboraCodiceFiscale();
    void AggiornaInfoComune();
    void ButtonSalvaClick();
    void ButtonChiudiClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    std::vector<TComuneElenco> comuni_;
};

class TNuovoCodiceForm : public QDialog {
public:
    explicit TNuovoCodiceForm(QWidget* parent = nullptr);
    QLineEdit* EditCodiceFiscale;
    QPushButton* ButtonCreaCF;
    QPushButton* ButtonConferma;
    QPushButton* ButtonExit;
    TInfoCodiceFiscale FInfoCodiceFiscale;
    bool FCheckCodiceFiscale = false;

    void ButtonCreaCFClick();
    void ButtonConfermaClick();
};

// The entry of a new code: true with the typed text on "Conferma" (not checked).
bool InputCodiceForm(QString& Codice, const QString& Etichetta, const QString& Caption);
// The builder; Info is emptied first and filled on "Salva".
bool CreaCodFiscForm(TInfoCodiceFiscale& Info);
// The code built by the builder, or empty when the user closed it.
void GetCodiceFiscaleDaForm(QString& Codice);
// A new taxpayer's code, checked when Controlla; Info is emptied and, on
// "Conferma", takes the typed code (and the builder's fields when it was used).
bool InputNuovoCodice(TInfoCodiceFiscale& Info, bool Controlla);
