#pragma once
// Plain-text prints: a buffer of fixed-width lines, filled by column and
// written to a text file, and the conversion of a text file into a simple PDF
// (monospaced lines, an optional page footer).

#include <QString>
#include <QStringList>

// A buffer of lines of one width. Lines are numbered from 1; a line never
// written counts as blanks of the record length.
class TBufferRighe {
public:
    explicit TBufferRighe(int LunghezzaRecord = 0) : FLunghezza(LunghezzaRecord) {}

    int LunghezzaRecord() const { return FLunghezza; }
    int Count() const { return int(FRighe.size()); }
    // Appends empty lines until line Indice + 1 (Indice counted from 0) exists.
    void Estendi(int Indice);
    // Writes Valore, cut to Lunghezza characters, into line Riga from column
    // Posizione (1-based); the characters around it stay. A column past the
    // end of the line appends the value there.
    void Scrivi(int Riga, int Posizione, int Lunghezza, const QString& Valore);
    // Line Riga as it is written out: blanks of the record length when empty.
    QString Riga(int Riga) const;
    // Appends lines 1 to NumeroRighe to NomeFile (created when missing).
    bool Scarica(int NumeroRighe, const QString& NomeFile, QString* Errore = nullptr) const;

private:
    int FLunghezza;
    QStringList FRighe;
};

// The process-wide buffer of the text prints (one print at a time).
void CreaCollection(int LunghezzaRecord);
void LiberaCollection();
void EstendiCollection(int Indice);
void ScriviInCollection(int Riga, int Posizione, int Lunghezza, const QString& Valore);
// Reports a failure under its own name and gives false.
bool ScaricaCollection(int NumeroRighe, const QString& NomeFile);
// The buffer, or null outside CreaCollection ... LiberaCollection.
TBufferRighe* CollezioneCorrente();

// How the lines of a text page are laid out (points, origin top-left).
struct TImpaginazioneTesto {
    static constexpr double Sinistra = 5;      // left margin
    static constexpr double PrimaRiga = 20;    // top of the first line
    static constexpr double MargineBasso = 10; // below the last line
    static constexpr double PiedeSinistra = 430;
    static constexpr double PiedeDimensione = 8;
};

// Writes Righe as monospaced text pages (A4) into NomeFilePDF: text size
// DimensioneTesto; with ACapo a line wider than the page continues on the
// lines below, otherwise it runs past the edge as it is; with NumeraPagine
// every page gets the footer "Pagina: n  del: " + the time the conversion
// started. The file is written whole or not at all: a failure leaves no PDF
// of that name (an older one stays) and gives false with the reason.
bool ScriviPdfTesto(const QStringList& Righe, const QString& NomeFilePDF, int DimensioneTesto, bool NumeraPagine,
                    bool ACapo, QString* Errore = nullptr);

// The text file NomeFileTesto (UTF-8) as a PDF: "File non trovato: " when it
// is missing; a PDF of the same name held by another program is asked to be
// closed first. With Apri the PDF is opened afterwards (also after a failure,
// when an older one is there). True when the PDF was written.
bool ConvertTextFileToPDF(const QString& NomeFileTesto, const QString& NomeFilePDF, int DimensioneTesto,
                          bool NumeraPagine, bool Apri, bool ACapo);
