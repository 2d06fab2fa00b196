#pragma once
// "Stampe personalizzate": the wizard over the custom prints
// (mainwindow/stampepers.h). Page 1 chooses the taxpayers, the sections and
// their fields (and keeps or reopens those choices as a definition file),
// page 2 the layout, page 3 shows the grid, built afresh at each entry, and
// sends it to Excel or to a file of the chosen kind. "Annulla" on pages 2
// and 3 stops a build or an export and keeps the window open.

#include <QDialog>
#include <vector>

#include "mainwindow/stampepers.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QStatusBar;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
struct TDefinizioneStampa;

class TStampePersForm : public QDialog {
public:
    explicit TStampePersForm(QWidget* parent = nullptr);

    void LoadDichiaranti();
    void ViewCampi(int Quadro);
    void SelDeselDich(bool Valore);
    void SelDeselQuadri(bool Valore);
    void SelDeselCampi(bool Valore);
    // The codes of the ticked taxpayers, in the list's order.
    QStringList DichiarantiSelezionati() const;
    bool Orizzontale() const;

    void Avanti();
    void Indietro();
    void Annulla();
    int Pagina() const;  // 1 to 3
    void ButtonExcelClick();
    void ButtonEsportaClick();
    // The choices kept in a file and a kept file's choices, asked by name.
    void ButtonSalvaDefinizioneClick();
    void ButtonApriDefinizioneClick();
    // A definition's choices on the window; false after telling why.
    bool ApplicaDefinizione(const TDefinizioneStampa& Definizione);
    TDefinizioneStampa Definizione() const;

    // The lists show the choices held in Quadri() again.
    void MostraScelte();

    const TGrigliaStampa& Griglia() const { return griglia_; }
    std::vector<TQuadroStampa>& Quadri() { return quadri_; }

    QTableWidget* Grid = nullptr;
    QTreeWidget* TreeQuadri = nullptr;
    QTreeWidget* TreeCampi = nullptr;
    QRadioButton* RadioVerticale = nullptr;
    QRadioButton* RadioOrizzontale = nullptr;
    QTableWidget* GridEsporta = nullptr;
    QPushButton *ButtonIndietro = nullptr, *ButtonAvanti = nullptr, *ButtonFine = nullptr, *ButtonAnnulla = nullptr;
    QPushButton *ButtonEsporta = nullptr, *ButtonExcel = nullptr;
    QPushButton *ButtonSalvaDefinizione = nullptr, *ButtonApriDefinizione = nullptr;
    QStatusBar* StatusBar = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    void costruisciGriglia();
    void mostraGriglia();
    void aggiornaBottoni();
    void stato(const QString& Testo);
    void quadroCambiato(QTreeWidgetItem* Item, int Colonna);
    void campoCambiato(QTreeWidgetItem* Item, int Colonna);
    bool interrotta();
    int quadroCorrente() const;

    QStackedWidget* pagine_ = nullptr;
    TDichiarantiStampa dichiaranti_;
    std::vector<TQuadroStampa> quadri_;
    TGrigliaStampa griglia_;
    bool caricata_ = false;
    bool abortElaborazione_ = false;
    bool elaborazioneInCorso_ = false;
    bool aggiornando_ = false;
};

// Opens the window modally (the common menu's "Stampe personalizzate").
bool CreateStampePersForm();
