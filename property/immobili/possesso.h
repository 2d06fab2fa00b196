#pragma once
// The possession period of a property row from its purchase and sale dates:
// the days held in the income year (income tax) and the months held in each
// half of the IMU year. Pure functions over dates; the screens pass the texts
// of their date fields (dd/mm/yyyy, empty for none).
//
// Months follow the law's rule for IMU: a month counts for whoever holds the
// property more than half of its days, and the day of the transfer counts for
// the acquirer. So the buyer, who holds from the purchase day inclusive, gets
// the month when his days are at least half of the month's (a tie goes to him);
// the seller, who holds up to the day before the sale, gets it only when his
// days are more than half.
//
// Results are texts as the fields take them: a whole number, empty for none (0).

#include <QDate>
#include <QString>

// The outputs of CalcolaPossesso; left unchanged when it answers false.
struct TPossesso {
    QString SoggettoIrpef;       // "X" when some income-tax day is held
    QString GiorniPossesso;      // days held in the income year (Anno - 1)
    QString SoggettoImu;         // "X" when some IMU month is held
    QString MesiPrimoSemestre;   // months held in January-June of Anno
    QString MesiSecondoSemestre; // months held in July-December of Anno
};

// Possession from the dates: false when both are empty, or (after the warning
// "Data acquisto più recente di data cessione") when the purchase follows the
// sale; then Possesso is not touched. Days are counted in Anno - 1, months in Anno.
bool CalcolaPossesso(const QString& DataAcquisto, const QString& DataCessione, int Anno, TPossesso& Possesso);
// The same with one output per field, as the screens hold them.
bool CalcolaPossesso(const QString& DataAcquisto, const QString& DataCessione, int Anno, QString& SoggettoIrpef,
                     QString& GiorniPossesso, QString& SoggettoImu, QString& MesiPrimoSemestre,
                     QString& MesiSecondoSemestre);

// Days held in Anno for the income tax: the sale day is not counted, nor is
// 29 February.
QString CalcolaGiorniPossesso(const QString& DataAcquisto, const QString& DataCessione, int Anno);
// Months held in January-June and July-December of Anno.
QString MesiPrimoSemestre(const QString& DataAcquisto, const QString& DataCessione, int Anno);
QString MesiSecondoSemestre(const QString& DataAcquisto, const QString& DataCessione, int Anno);
// Months held from Inizio to Fine, both days held, within one year. Acquisto:
// Inizio is a purchase day, so the holder takes its month on a tie; Cessione:
// the day after Fine is a sale day, so the holder's last month needs more than
// half of its days whatever the tie.
QString CalcolaMesiPossesso(const QDate& Inizio, const QDate& Fine, bool Acquisto = false, bool Cessione = false);
// True when at least one date is given.
bool DatePossessoPresenti(const QString& DataAcquisto, const QString& DataCessione);

// A date field's text (dd/mm/yyyy) as a date; invalid when empty or not a date.
QDate DataPossesso(const QString& Testo);
