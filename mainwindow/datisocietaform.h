#pragma once
// "Dati Società": the window over one company's ".soc" file. The company is
// chosen by its partita IVA (typed, looked up in the central registry, or
// taken from a file); its name and registered office come from the registry,
// and once it is loaded the window edits that company only. Nothing is saved
// on closing: "Salva" writes the file.

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

#include "mainwindow/datisocieta.h"

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

class TFormInfoSocieta : public QDialog {
public:
    explicit TFormInfoSocieta(QWidget* parent = nullptr);

    // Checks the code, fills name and office from the registry and reads the
    // company's file; false when the company cannot be loaded.
    bool CaricaDatiSocieta();
    // "Salva": the form's data written to the company's file.
    bool SalvaFileSoc();
    // Reads a file into the form (a second read meanwhile does nothing).
    void CaricaFileSoc(const QString& NomeFile);
    void ImpostaLayout();
    void RicalcolaAzioni();
    // The "Informazioni" of a person row from the registry.
    void AggiornaInformazioni(QTableWidget* Griglia, const QString& Codice, int Riga);
    void AggiornaTutteInformazioni();
    // The form's fields as data, and back.
    TDatiSocieta Dati() const;
    void ImpostaDati(const TDatiSocieta& Dati);
    // The company's file as the form names it now; empty without a name.
    QString NomeFile() const;

    QTabWidget* Pagine;
    QLineEdit* EditCF;
    QLineEdit* EditDenominazione;
    QLineEdit* EditSedeLegale;
    QLineEdit* EditSedeRea;
    QLineEdit* EditNumeroRea;
    QLineEdit* EditRegImprese;
    QLineEdit* EditRegImpreseNumero;
    QCheckBox* CheckBoxUnipersonale;
    QGroupBox* GroupBoxGovernance;
    QDateEdit* CalendarGovernance;
    QButtonGroup* RadioGroupSottoTipoSocieta;
    QGroupBox* GroupBoxAzioniQuote;
    QTableWidget* GridAzioniQuote;
    QDateEdit* CalendarScadenzaAmministrazione;
    QButtonGroup* RadioGroupTipoAmministrazione;
    QGroupBox* GroupAmm1;
    QGroupBox* GroupAmm2;
    QGroupBox* GroupAmm3;
    QDateEdit* CalendarScadenzaCollegio;
    QButtonGroup* RadioGroupControlloContabile;
    QGroupBox* GroupBoxControlloContabile;
    QDateEdit* CalendarScadenzaControlloContabile;
    std::array<QTableWidget*, gpNumeroGriglie> GrigliePersone{};
    QPushButton* ButtonSalva;

private:
    void tipoAmministrazioneScelto();
    void tipoSocietaScelto();
    void cercaAnagrafica(int Pulsante);
    void cercaTabella(QLineEdit* Campo, const QString& Tabella, const QString& Titolo);
    void codiceFiscalePersona(QTableWidget* Griglia, int Riga);
    void impostaRighe(QTableWidget* Griglia, int Righe);
    bool fileInLettura_ = false;
    bool caricamento_ = false;
    // The code last refused: its message is given once, not again when the
    // message itself takes the focus away from the field.
    QString cfRifiutato_;
};

// Opens the window modally (the common menu's "Info").
void CreateFormInfoSocieta();
// Tests run the window through this instead of exec() when it is set.
std::function<int(QDialog&)>& EsecuzioneFormInfoSocieta();
