#pragma once
// An Excel workbook cell by cell: opened from a file (.xlsx, or the older
// binary .xls) or started empty with one sheet, read and written by row and
// column or by cell name, its sheets listed and chosen, saved as an .xlsx
// workbook (the only form the program writes: a name ending in ".xls" is
// saved with ".xlsx"). Rows, columns and sheets count from 1.
//
// Every operation catches its own failures, reports them under its name
// ("ReadText (XLS)", ...) and gives its neutral value: the empty text, 0,
// false or the default passed in. Only opening a file that cannot be read
// throws (qrv::EEccezione with the reason), for the caller to report in its
// own words.

#include <QString>
#include <memory>

#include "print/cartellaexcel.h"

// "B12" as row 12, column 2. A name of fewer than two characters, one not
// beginning with a letter or an underscore, or whose rest is not a row from 1
// (so "AA1": one letter names the column) is refused with the information
// "Parametro non valido"; Row and Col are then 0.
bool CellToRowCol(const QString& Cell, int& Row, int& Col);

class TFileXLS {
public:
    // The largest workbook opened: a bigger file is refused before it is read.
    static constexpr qint64 kMaxDimensioneFile = qint64(20) << 20;

    explicit TFileXLS(const QString& NomeFile = QString());
    ~TFileXLS();
    TFileXLS(const TFileXLS&) = delete;
    TFileXLS& operator=(const TFileXLS&) = delete;

    // False after reporting when the file cannot be written.
    bool Save(const QString& NomeFile);

    void WriteText(int Row, int Col, const QString& Value);
    void WriteText(const QString& Cell, const QString& Value);
    QString ReadText(int Row, int Col);
    QString ReadText(const QString& Cell);
    int ReadInteger(int Row, int Col, int Default);
    int ReadInteger(const QString& Cell, int Default);
    double ReadFloat(int Row, int Col, double Default);
    double ReadFloat(const QString& Cell, double Default);
    // dd/mm/yyyy from a date text (also yyyy-mm-dd, a time part dropped) or a
    // day serial; Default for an empty cell or, after a report, a cell that
    // holds no date.
    QString ReadDate(int Row, int Col, const QString& Default);
    QString ReadDate(const QString& Cell, const QString& Default);
    QString ReadFormula(int Row, int Col);

    QString GetSheetName(int SheetIndex);
    int ActiveSheet() const;
    void SetActiveSheet(int Value);
    QString ActiveSheetName() const;
    void SetActiveSheetName(const QString& Name);
    bool SheetExists(const QString& Name);
    bool AddSheet();
    int SheetCount() const;
    int RowCount() const;
    int ColCount() const;

private:
    TFoglioExcel& foglio();
    const TFoglioExcel* foglioAttivo() const;
    QString leggi(int Row, int Col) const;
    QString dataDaTesto(const QString& Testo) const;

    std::unique_ptr<TCartellaExcel> FXlsFile;
};
