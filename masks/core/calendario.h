#pragma once
// Small calendar arithmetic on dates written as text "dd/mm/yyyy": splitting
// and joining the three numbers, moving a date back by days, a day number for
// differences of dates and the comparison of two dates. The computations of
// the return (carry-overs, instalments, the day calculator) use them.
//
// The calendar is the Gregorian one: a leap year is divisible by 4, a century
// year only when divisible by 400 (2000 is a leap year, 1900 and 2100 are not;
// year 0, the empty year, is none). Day numbers have 16 bits (dates up to 2079
// fit).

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
quint16 SottraiGiorni(QString& data, quint16 giorni);

// The day number of a date, for differences of dates: 01/01/1901 is 1; years
// before 1901 count from 1801. An empty text gives 0. Any day and year a text
// holds (up to 2147483647) is counted: past 2079 the number wraps within its
// 16 bits.
quint16 GetNumeroGiorno(const QString& data);

// True when the first date is later than the second, comparing the texts
// rearranged as yyyymmdd from the "dd/mm/yyyy" form; false when either is
// empty. A shorter text (5/3/2025) is first written in the full form.
bool DataMaggiore(const QString& data1, const QString& data2);
