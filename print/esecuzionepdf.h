#pragma once
// The template run: how every printed form is made. A run belongs to one
// taxpayer and one document: it loads one template after the other (each a
// PDF definition file with its coordinates file, "<name>.ini"), draws each
// value in the box the coordinates file gives its field, keeps each filled
// page set in memory under the name of its page file in the temporary
// folder, and at the end merges them into the final PDF, which joins the run
// list when a batch keeps one. The pages never go through files of their
// own: writing and reading one back per page cost more than filling it.
//
// A run that meets a missing template or coordinates file, a template that
// does not load or a file that cannot be written says so, naming the file,
// and makes no final PDF: it never leaves a PDF with pages missing. Runs hold
// all their state in their object; two runs never share a document.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

#include "print/coordinatepdf.h"
#include "print/elencopdf.h"

// What a run reads of the installation; DaConfigurazione() takes it from the
// program's configuration, tests fill it themselves.
struct TOpzioniStampaPdf {
    QString CartellaTemp;       // page files, copies of the templates, and finals not kept
    QString CartellaDocumenti;  // finals the caller keeps
    QString CartellaArchivio;   // the document archive; empty: no archive copy
    QString Sigla = QStringLiteral("QRV");
    QString Titolo;
    bool GestioneVerificata = true;  // returns not verified get the watermark
    bool MostraBox = false;          // draw the outline of every box (/SHOWBOXPDF)
    QString TestoLaterale;           // side line in place of the page's footer; empty: the footer
    QString PiePaginaPredefinito;    // the footer when a print gives none
    QString Timbro;                  // the date or protocol stamp; empty: none
    // Brings a definition file (template, coordinates file, map) to
    // Destinazione; by default from the database's file table.
    std::function<bool(const QString& Nome, const QString& Destinazione)> PrendiFile;

    static TOpzioniStampaPdf DaConfigurazione();
};

// Horizontal placement of a value in its box.
enum TAllineamentoPdf : int { apSinistra = 0, apCentro = 1, apDestra = 2 };
// Vertical placement (the box options).
enum TPosizionePdf : int { vpAlto = 0, vpCentro = 1, vpBasso = 2 };

// The date or protocol stamp of the pages: the protocol (when asked) takes the
// place of the date, also when the return has none.
QString TestoTimbroPdf(bool StampaData, bool StampaProtocollo, const QString& Protocollo);

// Value helpers of the page fills.
// "12" -> "12,00", "12.5" -> "12,50", "7,25" -> "7,25"; zero, not a number or
// an amount with a thousands separator -> "".
QString FormattaImportoVirgola(const QString& Testo);
QString SvuotaValoreZeroPdf(const QString& Valore);
QString FormattaValorePdf(const QString& Valore, int Spazi, bool SenzaVirgola);
QString SpaziaCaratteri(int N, const QString& Testo);
// The final PDF's name: B + "-" + A [+ "-" + C without "/"], cut to 35
// characters, then ".PDF".
QString NomeFinalePdf(const QString& A, const QString& B, const QString& C);

class TEsecuzionePdf {
public:
    explicit TEsecuzionePdf(TOpzioniStampaPdf Opzioni);
    ~TEsecuzionePdf();
    TEsecuzionePdf(const TEsecuzionePdf&) = delete;
    TEsecuzionePdf& operator=(const TEsecuzionePdf&) = delete;

    const TOpzioniStampaPdf& Opzioni() const { return FOpzioni; }
    TOpzioniStampaPdf& Opzioni() { return FOpzioni; }

    // The run list of a batch: kept by the caller, the run adds its final PDF
    // to it. Without one, a single run's PDF is opened at the end.
    void ImpostaElenco(TElencoPdf* Elenco) { FElenco = Elenco; }
    // Whether a run without a run list opens its PDF at the end (the shell).
    void ImpostaApertura(std::function<void(const QString&)> Apri) { FApri = std::move(Apri); }

    // Starts a run: A the product code, B the taxpayer's tax code, C the
    // document's description; the final PDF goes to the documents folder or
    // to the temporary one.
    void FastInizializzaPdf(const QString& A, const QString& B, const QString& C, bool NelleCartelleDocumenti,
                            bool Archivio, QString& NomeFile);
    // Loads one template page set (NomeTemplate, with its coordinates file).
    bool fastInitpagepdf(const QString& NomeTemplate, const QString& PiePagina, int NumeroPagina, bool SenzaFiligrana);
    // Draws one value in the box of NomeCampo on every page that lists it.
    bool FastScrivodatopdf(const QString& NomeCampo, const QString& Valore, bool Spaziato, int Allineamento,
                           int Dimensione, bool Adatta, int Opzioni = vpCentro);
    // Saves the current page set as the page NumeroPagina; unless
    // NonAccodare, the page joins the final PDF.
    bool FastDonePagePdf(int NumeroPagina, bool NonAccodare);
    // Keeps pages that another writer makes as the page NumeroPagina:
    // Scrivi writes the file it is given (false, with the reason, when it
    // cannot), which is read back and removed, and its pages join the final
    // PDF in their turn, as a template's do. A failure fails the run: no
    // final PDF.
    bool FastAccodaPaginaPdf(int NumeroPagina,
                             const std::function<bool(const QString& File, QString* Errore)>& Scrivi);
    // Merges the kept pages into NomeFile, adds it to the run list (with the
    // taxpayer's line prefix "cf|cognome|nome|" and the document's kind),
    // copies it to the archive. False, and no final PDF, when the run failed
    // or kept no page.
    bool FastGeneraMostraPdf(const QString& NomeFile, const QString& RigaLista, const QString& Tipo = QString());

    // Brings a definition file to the temporary folder, once per run object
    // (an office's replacement is seen by the next print); false, and the run
    // failed with Mancante + the name as its message, when there is none.
    bool PrendiDefinizione(const QString& Nome, const QString& Mancante, QString& Percorso);
    // Ends the run with a message: no final PDF will be made.
    void Interrompi(const QStringList& Righe) { fallisci(Righe); }
    // Whether something of the run failed (no final PDF will be made).
    bool InErrore() const { return FErrore; }
    // The names of the pages kept so far.
    const QStringList& PagineAccodate() const { return FPagine; }
    const QString& NomeFinale() const { return FNomeFinale; }

private:
    struct Pagina;
    void fallisci(const QStringList& Righe);
    QString filePagina(int NumeroPagina) const;
    void accoda(const QString& File, QByteArray Pdf);
    void disegna(const QString& Campo, const QString& Valore, int Allineamento, double Dimensione, bool Adatta,
                 int Opzioni);

    TOpzioniStampaPdf FOpzioni;
    TElencoPdf* FElenco = nullptr;
    std::function<void(const QString&)> FApri;
    QString FNomeFinale;
    bool FArchivio = false;
    bool FErrore = false;
    QStringList FPagine;          // the pages kept, by the name of their page file
    QVector<QByteArray> FPdfPagine;  // and their bytes, in the same order
    QHash<QString, QString> FPresi;      // definition files already in the temporary folder
    QHash<QString, QByteArray> FModelli; // the templates' bytes, by path
    std::unique_ptr<Pagina> FPagina;
};
