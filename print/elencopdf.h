#pragma once
// The run list: the PDFs a batch of prints produced, one per taxpayer and
// document. It lives from the start of a batch to its end, when it is saved
// as the PDF list file (one line per PDF: tax code, surname or company name,
// first name, each closed by "|", then the PDF's full path), which the list
// window reads.

#include <QString>
#include <QStringList>
#include <QVector>

// One produced PDF.
struct TVocePdf {
    QString NomeFile;       // full path of the PDF
    QString CodiceFiscale;  // the taxpayer's tax code
    QString Cognome;        // surname or company name
    QString Nome;           // first name (persons only)
    QString Tipo;           // the document: "Modelli", "Riepilogo", "Dichiarazione sostitutiva"...
};

// The record's line in the PDF list file; the kind is not written there.
QString RigaElencoPdf(const TVocePdf& Voce);
// A line of the list file back into a record: false (Voce untouched) when the
// line has no file after its three taxpayer fields.
bool VoceDaRigaElencoPdf(const QString& Riga, TVocePdf& Voce);
// The taxpayer part of a line: "cf|cognome|nome|", as the template run adds
// the file name after it.
QString PrefissoElencoPdf(const QString& CodiceFiscale, const QString& Cognome, const QString& Nome);

class TElencoPdf {
public:
    void Aggiungi(const TVocePdf& Voce) { FVoci << Voce; }
    const QVector<TVocePdf>& Voci() const { return FVoci; }
    bool Vuoto() const { return FVoci.isEmpty(); }
    // Writes the list file into Cartella, named after the current date and
    // time to the millisecond ("yyyyMMddhhmmsszzz.txt"); its path, or empty
    // (with the reason in Errore) when it cannot be written.
    QString Salva(const QString& Cartella, QString* Errore = nullptr) const;
    // Reads a list file; false when it cannot be read or a line is malformed
    // (the lines before it are kept).
    static bool Carica(const QString& NomeFile, TElencoPdf& Elenco, QString* Errore = nullptr);

private:
    QVector<TVocePdf> FVoci;
};
