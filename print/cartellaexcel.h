#pragma once
// The cells of an Excel workbook read whole into memory: Office Open XML
// workbooks (.xlsx, a ZIP of XML parts) and the older binary ones (.xls).
// Every cell is kept as the text the workbook wrapper hands out (numbers in
// the general form with a decimal comma, dates as dd/mm/yyyy, texts as
// stored); a cell holding a formula keeps its formula's text beside it.
//
// Both readers take outside files: what a file claims (its dimensions, its
// parts' sizes) is bounded before it is believed, and a file that cannot be
// read throws qrv::EEccezione with the reason in the program's words.

#include <QString>
#include <map>
#include <utility>
#include <vector>

struct TCellaExcel {
    QString Testo;
    QString Formula;  // without the leading "="; empty when the cell holds none
};

struct TFoglioExcel {
    QString Nome;
    std::map<std::pair<int, int>, TCellaExcel> Celle;  // (row, column), both from 1
    int Righe = 0;     // the last row that holds a cell
    int Colonne = 0;   // the last column that holds a cell
    void Imposta(int Riga, int Colonna, const TCellaExcel& Cella);
};

struct TCartellaExcel {
    std::vector<TFoglioExcel> Fogli;
    int Attivo = 0;  // index in Fogli of the sheet active when the workbook was saved
};

namespace qrv::excel {

// What a reader accepts at most: a sheet's part inflated, and cells in all.
inline constexpr qint64 kMaxParte = qint64(96) << 20;
inline constexpr qint64 kMaxCelle = 4'000'000;
inline constexpr int kMaxRighe = 1'048'576;
inline constexpr int kMaxColonne = 16'384;

// A number as the wrapper renders it: the general form, decimal comma.
QString TestoNumero(double Valore);
// A day serial of the workbook (days from 30 December 1899, a fraction for
// the time) as dd/mm/yyyy, with " hh:mm:ss" when it has a time.
QString TestoDataSeriale(double Seriale);
// Whether a number format code shows a date (d, m, y outside quotes and
// brackets, and no digit placeholders).
bool FormatoData(const QString& Codice);

// Reads an .xlsx workbook.
TCartellaExcel LeggiXLSX(const QString& NomeFile);
// Reads an .xls workbook (BIFF); the first sheet is taken as the active one.
// The library that parses the file runs in a child process: a file that
// makes it fail, or keeps it busy for a minute, is refused.
TCartellaExcel LeggiXLS(const QString& NomeFile);
// The same in this process.
TCartellaExcel LeggiXLSDiretto(const QString& NomeFile);
// Run first in the child process, when set: the fuzz target hands the
// library's crashes back to the child there, so that they end it alone.
extern void (*PreparaLettoreXLS)();

} // namespace qrv::excel
