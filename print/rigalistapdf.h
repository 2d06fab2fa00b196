#pragma once
// The lines of the PDF list file: one produced PDF per line, the taxpayer's
// code, surname or company name and first name, each followed by '|', then
// the full path of the PDF (the rest of the line).

#include <QList>
#include <QString>

// One produced PDF: the taxpayer's code and names, the file and what it is.
struct TFilePdf {
    QString CodiceFiscale;
    QString Cognome;  // surname or company name
    QString Nome;
    QString File;
    QString Tipo;  // the kind of document ("Modello", "Dichiarazione sostitutiva"...), may be empty
};

// Limits of a list file: longer lines or more lines are refused.
inline constexpr int kMaxLunghezzaRigaListaPdf = 4096;
inline constexpr int kMaxRigheListaPdf = 100000;
inline constexpr qint64 kMaxByteListaPdf = 16 * 1024 * 1024;

QString RigaListaPdf(const TFilePdf& File);
// Reads a list line; false (with the record filled so far) when the path is missing.
bool LeggiRigaListaPdf(const QString& Riga, TFilePdf& File);
// Reads a whole list file's text: blank lines are skipped. A line without
// its path, a line longer than the limit or too many lines end the reading
// with false; the rows read so far stay in Righe.
bool LeggiListaPdf(const QString& Testo, QList<TFilePdf>& Righe);
