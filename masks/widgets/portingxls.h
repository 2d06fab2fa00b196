#pragma once
// The porting of last year's returns from Excel workbooks, one workbook per
// table of last year (its file name is the table's name). Under the
// exclusive lock of the database and in one transaction: last year's tables
// are put in place and filled from the workbooks, this year's rows are moved
// aside, the product's carry-over is raised once per section through the
// event hook (it fills this year's tables from last year's), this year's
// rows of every taxpayer it did not write are put back and last year's
// tables are restored as they were. Any failure rolls the whole run back.
//
// A row whose value cannot be read (an amount that is not a number, a date
// that is not a date, a text longer than its column) sets aside that
// taxpayer's return alone: none of its rows is ported, the others are, and
// the final message names it with the reason. The workbooks are only read.

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

class TWaitForm;

// The whole porting from the workbooks of Cartella (when empty, the folder
// the companion program's import form chooses; false when there is none).
// True after the commit.
bool ImportazioneDaTelematico(const QString& Cartella);

// An amount as written in a workbook cell, as the decimal text the data API
// reads ("1234.56"): a decimal comma or point, thousands separated by
// points, commas or blanks. Empty for an empty cell; nothing when the text
// is not an amount.
std::optional<QString> ImportoDaTestoXLS(const QString& Testo);

class TImportaDaTelematico {
public:
    explicit TImportaDaTelematico(const QString& APathXLS);
    ~TImportaDaTelematico();
    TImportaDaTelematico(const TImportaDaTelematico&) = delete;
    TImportaDaTelematico& operator=(const TImportaDaTelematico&) = delete;

    bool BackupTabelleAnnoPrecedente();
    bool BackupTabellaAnnoPrecedente(const QString& NomeFileRes);
    bool LeggiFileXls();
    bool ImportaDatiXLS(const QString& NomeFileXLS, const QString& NomeTabella, const QString& WaitMsg);
    void RicompattaElementiTabelleAnnoPrecedente();
    // Takes out of last year's tables every row of the returns set aside.
    bool EscludiDichiarazioniScartate();
    bool BackupTabelleAnnoCorrente();
    bool Importa();
    bool RestoreTabelleAnnoCorrente();
    bool RestoreTabelleAnnoPrecedente();

    QStringList ListaTabelleAnnoPrecedente;
    // The returns set aside (key1 as written) with the reason.
    QMap<QString, QString> Scartate;

private:
    void Riga(int Numero, const QString& Testo);

    TWaitForm* WaitForm = nullptr;
    QString PathXLS;  // the folder, with its trailing separator
};
