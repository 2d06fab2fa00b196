#pragma once
// The settings dialog "Impostazioni": the settings of the four scopes of the
// settings store, the database connection parameters, backup on demand and
// restore from a backup file. The controls hold what the user changes; the
// configuration record and the store change only with "Salva ed esci", so
// that closing the dialog in any other way leaves everything as it was
// (the backup run on demand uses the options on screen for that run only).

#include <QDialog>
#include <array>

#include "database/unidb.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

class TConfigForm : public QDialog {
public:
    explicit TConfigForm(QWidget* parent = nullptr);

    // Settings and folders of the configuration record into the controls.
    void CaricaControlli();
    // The controls into the record, then the store; false (the record as it
    // was) when nothing could be saved.
    bool SalvaControlli();

    // The four views: each shows its own pages under its header.
    void VisualizzaGenerale();
    void VisualizzaUtente();
    void VisualizzaApplicazione();
    void VisualizzaApplicazioneUtente();

    // The buttons.
    void EseguiBackupOra();
    void RestoreDatabase();
    void ModificaConnessione();
    void ModificaPercorso(QLineEdit* Box);

    int FComando = 0;

    QLabel* LabelHeader = nullptr;
    QTabWidget* PageControlImpostazioni = nullptr;
    QToolButton* ButtonGenerale = nullptr;
    QToolButton* ButtonUtente = nullptr;
    QToolButton* ButtonApplicazione = nullptr;
    QToolButton* ButtonApplicazioneUtente = nullptr;
    QToolButton* ButtonSalvaEdEsci = nullptr;

    // The pages, in their order. The page control holds only the pages of the
    // view on screen: a page of another view is not in it at all, so that no
    // key (Ctrl+Tab, Ctrl+Shift+Tab) can bring it up.
    QWidget* TabGenerale = nullptr;
    QWidget* TabBackup = nullptr;
    QWidget* TabConnessione = nullptr;
    QWidget* TabUtente = nullptr;
    QWidget* TabF24 = nullptr;
    QWidget* TabApplicazioneUtente = nullptr;

    // "Generale".
    QCheckBox* CheckControlloTelematico = nullptr;
    QCheckBox* CheckVisualizzaFlag = nullptr;
    QCheckBox* CheckDisabilitaControlloLimiti = nullptr;
    QCheckBox* CheckStampaData = nullptr;
    QCheckBox* CheckDisabilitaSchedaAC = nullptr;
    QCheckBox* CheckUpgradeOnStart = nullptr;

    // "Backup/Restore"; the supplementary rows are indexed 0 to 3.
    QCheckBox* CheckBackupGiornaliero = nullptr;
    QLabel* LabelGiorniBackup = nullptr;
    QSpinBox* SpinGiorniBackup = nullptr;
    QLabel* LabelGiorni = nullptr;
    QCheckBox* CheckBackupUscita = nullptr;
    QRadioButton* RadioTuttiIDatabase = nullptr;
    QRadioButton* RadioSoloPredefinito = nullptr;
    QLabel* LabelPercorsoBackup = nullptr;
    std::array<QLineEdit*, 4> EditPathBackupSupp{};
    std::array<QCheckBox*, 4> CheckGiorniBackupSupp{};
    std::array<QSpinBox*, 4> SpinGiorniBackupSupp{};
    QPushButton* ButtonBackupOra = nullptr;
    QPushButton* ButtonRestore = nullptr;

    // "Connessione database".
    QLabel* LabelServer = nullptr;
    QLabel* LabelDatabase = nullptr;
    QPushButton* ButtonModificaConnessione = nullptr;

    // "Utente".
    QCheckBox* CheckPrintScreen = nullptr;
    QCheckBox* CheckBoldInput = nullptr;
    QCheckBox* CheckVisualizzaNews = nullptr;
    QPlainTextEdit* MemoTestoEMail = nullptr;

    // "F24".
    QCheckBox* CheckF24AbilitaLog = nullptr;
    QCheckBox* CheckF24DisabilitaINPS = nullptr;
    QRadioButton* RadioF24Giorni = nullptr;
    QRadioButton* RadioF24Data = nullptr;
    QLabel* LabelF24Giorni = nullptr;
    QSpinBox* SpinF24Giorni = nullptr;
    QLabel* LabelF24Data = nullptr;
    QDateEdit* EditF24Data = nullptr;
    QCheckBox* CheckF24Massiva = nullptr;
    QCheckBox* CheckF24SQ = nullptr;
    QCheckBox* CheckF24AutoCompensazione = nullptr;

    // "Applicazione - Utente".
    QCheckBox* CheckChiediConfermaExit = nullptr;
    QLineEdit* EditPathTelematici = nullptr;
    QPushButton* ButtonModificaTelematici = nullptr;
    QPushButton* ButtonOriginaleTelematici = nullptr;
    QLineEdit* EditPathDocumenti = nullptr;
    QPushButton* ButtonModificaDocumenti = nullptr;
    QPushButton* ButtonOriginaleDocumenti = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void creaPagine();
    void nascondiPagine();
    void mostra(QToolButton* Bottone, const QString& Intestazione, std::initializer_list<QWidget*> Pagine);
    void aggiornaAbilitazioni();
    bool mostrato_ = false;
};

// Creates the dialog, with Comando 1 on the page "Backup/Restore", shows it
// modally and frees it; failures are reported under "OpenConfigForm".
void OpenConfigForm(int Comando);

// The restore's check of a backup file's name: its full name, in lower case,
// holds the database's name and, when the backups carry one, the instance's.
bool NomeFileBackupValido(const QString& File, const QString& Database, const QString& Istanza);

// The lines "computer * program" of the connections to the database other
// than this program on this computer; empty with one connection or none.
QStringList AltreConnessioni(const TListaUtentiConnessi& Lista, const QString& Computer, const QStringList& Programmi);
// True when the restore must not go on: other programs are connected and the
// user does not confirm.
bool AltreConnessioniEsistenti();
