#pragma once
// The day calculator: a small modal window that counts the days between two
// dates and hands the count back to the field that asked for it.

#include <QDate>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Days from Inizio to Fine, the end day not counted; 0 when Fine precedes
// Inizio or a date is missing.
int ContaGiorni(const QDate& Inizio, const QDate& Fine);

// Shows the window; the count computed in it when greater than 0, otherwise
// Default (also after "&Annulla" or when nothing was computed in this opening).
int ApriCalcoloGiorni(int Default);

class TFormCalcologiorni : public QDialog {
    Q_OBJECT
public:
    explicit TFormCalcologiorni(QWidget* parent = nullptr);

    // "&Calcola": the count of the two dates, kept and shown; false (with the
    // error said) when a date is missing or is not a date.
    bool Calcola();
    // "&Annulla": the caller gets its default.
    void Annulla();

    QLineEdit* editinizio = nullptr;
    QLineEdit* editfine = nullptr;
    QLabel* LabelGiorni = nullptr;
    QLabel* LabelVersione = nullptr;
    QPushButton* ButtonCalcola = nullptr;
    QPushButton* ButtonRiporta = nullptr;
    QPushButton* ButtonAnnulla = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
};

// The last count of the window: 0 before any, -1 after "&Annulla".
int& UltimoCalcoloGiorni();
