#pragma once
// The list of the PDFs a batch of prints produced: one row per taxpayer and
// document, each checked to be printed. From it the user views a PDF,
// merges the checked ones into one file (with a blank page after each
// odd-paged document when the printer prints on both sides, and the copies
// asked for), prints them on paper, mails one to its taxpayer or opens its
// folder. The logic lives here; the window (pdfprodottiform) only wires it.

#include "print/rigalistapdf.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// What the list does with paper and mail goes through the desktop's programs
// (CUPS' lp, xdg-email) started with an argument list, never a shell.
namespace qrv::stampa {
// The default printer's name; empty when none is installed.
QString stampantePredefinita();
// Whether the default printer prints on both sides.
bool fronteRetro();
// Hands a PDF to the print system: `copie` copies on `stampante` (the default when empty).
bool stampaPdf(const QString& file, const QString& stampante, int copie);
// Tests replace how the printer and the two-sided setting are found.
void impostaStampante(std::function<QString()> nome, std::function<bool()> fronteRetro);
} // namespace qrv::stampa

// The number of pages of a PDF (qpdf); -1 when it cannot be read.
int NumeroPaginePdf(const QString& File);

// Appends one blank page (the size of the last one) to File when its page
// count is odd, saving it in place; true when the count is even afterwards.
bool AggiungiPaginaVuotaFronteRetro(const QString& File);

// Merges Files, in order, into Risultato (qpdf). The result is written whole
// or not at all, and the inputs are never changed. False with the reason.
bool UnisciElencoPdf(const QStringList& Files, const QString& Risultato, QString* Errore = nullptr);

// The body of the mail that MakeEmail composes.
QStringList CorpoEmail(const QString& Allegato, const QStringList& Righe);

// Opens a new mail in the desktop's mail program with the compose window
// shown (the user sends it): recipient Indirizzo (in lower case) when given,
// subject Oggetto or "Invio: " + the attachment's name, Allegato attached,
// the body of CorpoEmail. Without a mail program: "Impossibile creare email",
// "Nessun client di posta predefinito trovato" and false.
bool MakeEmail(const QString& Indirizzo, const QString& Oggetto, const QString& Allegato, const QStringList& Righe);

// The list: rows, their checks, the merge, the print and the mail.
class TPdfProdotti {
public:
    struct Riga {
        TFilePdf File;
        bool Stampa = true;
    };

    // Rows from records, each checked.
    void Carica(const QList<TFilePdf>& Files);
    // Rows from the PDF list file. A missing file: "File non trovato: "; a
    // line without its path: "Formato del file non valido" with the file's
    // name, and the rows read so far stay. False on either.
    bool CaricaListaPDF(const QString& NomeFile);

    const QList<Riga>& Righe() const { return FRighe; }
    int Totale() const { return int(FRighe.size()); }
    int Selezionati() const;
    void Seleziona(int Indice, bool Stampa);
    void SelezionaTutti(bool Stampa);

    // Options of the merge and the print.
    int Copie = 1;             // 1 to 99
    bool FileUnico = true;     // merge before printing
    QString CartellaTemp;      // where the merged file and the two-sided copies go

    // The merged file's name: "FilePDFUnico_" + date and time digits + ".pdf".
    QString NomeFileUnico() const;
    // Merges the checked rows, each Copie times, with a blank page after each
    // odd-paged copy when FronteRetro (in the merged file only). Empty on
    // failure (Errore says why); the listed PDFs are never changed.
    QString CreaPDFUnico(bool FronteRetro, QString* Errore = nullptr);
    // Prints the checked rows: merged once (the copies are inside), or each
    // file Copie times. A failure stops the printing. Passo, when given, is
    // told each step ("Stampa del file: ... copia(n)").
    bool Stampa(const QString& Stampante, bool FronteRetro, QString* Errore = nullptr,
                const std::function<void(const QString&)>& Passo = {});
    // Mails row Indice to the taxpayer's address (from the registry when
    // Indirizzo is not given).
    bool CreaEMail(int Indice, const QString& Indirizzo);
    // Opens the row's file, or its folder.
    bool Visualizza(int Indice) const;
    bool ApriCartella(int Indice) const;

private:
    QList<Riga> FRighe;
};
