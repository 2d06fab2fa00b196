#pragma once
// Small calendar arithmetic on dates written as text "dd/mm/yyyy": splitting
// and joining the three numbers, moving a date back by days, a day number for
// differences of dates and the comparison of two dates. The computations of
// the return (carry-overs, instalments, the day calculator) use them.
//
// The calendar is the Gregorian one (2100 is not a leap year) and day numbers
// are plain integers, valid far beyond 2079.

#include <QString>

// The three groups of digits of a date text, each separated by one character:
// 5/3/2025 gives 5, 3, 2025. A missing group gives 0.
void DecodificaData(const QString& data, int& giorno, int& mese, int& anno);

// "dd/mm/yyyy": each number in decimal, one digit padded with a "0", the year
// in full (1, 2, 2025 gives 01/02/2025; 0, 0, 0 gives 00/00/00).
QString CodificaData(int giorno, int mese, int anno);

bool AnnoBisestile(int anno);
int GiorniNelMese(int mese, int anno);

// One day back, on the text in place (the day before 01/03/2024 is 29/02/2024).
void GiornoPrecedente(QString& data);

// `giorni` days back, on the text in place; the result is the number of days
// moved.
int SottraiGiorni(QString& data, int giorni);

// The day number of a date: 01/01/1901 is 1, days before it count down through
// 0 and below. An empty text gives 0. Differences of day numbers are
// differences in days.
int GetNumeroGiorno(const QString& data);

// True when the first date is later than the second; false when either is empty.
bool DataMaggiore(const QString& data1, const QString& data2);
