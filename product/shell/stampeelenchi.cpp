#include "product/shell/stampeelenchi.h"

#include "filing/print/dichsostitutiva.h"
#include "filing/print/pdfprodottiform.h"
#include "filing/print/testopdf.h"
#include "filing/programmacontrollo.h"
#include "filing/stampatelematico.h"
#include "filing/sorgentedatabase.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "print/elencopdf.h"
#include "product/shell/servizi.h"

#include <QDir>

void InstallaServiziStampeElenchi()
{
    // The template run hands its saved list of PDFs to the list window.
    ServizioElencoPdf() = [](const QString& NomeFileElenco) { return OpenPrnPDF(NomeFileElenco); };
    // The filing file printed as text becomes a PDF of numbered text pages, opened at once.
    ConvertitoreTestoPdf() = [](const QString& Testo, const QString& Pdf, int Dimensione) {
        return ConvertTextFileToPDF(Testo, Pdf, Dimensione, true, true, false);
    };
    // The control program's report: text size 11, no page numbers, lines kept
    // whole, opened at once.
    ServiziControllo().MostraReport = [](const QString& Report, const QString& Pdf) {
        ConvertTextFileToPDF(Report, Pdf, 11, false, true, false);
    };
    ServiziProdotto().StampaDichiarazioneSostitutiva = [](bool Tipo) {
        try {
            // The declarations are kept: they go to the documents folder.
            const QString cartella = PrgConf.Dirs.Documenti.isEmpty() ? PrgConf.Dirs.Temp : PrgConf.Dirs.Documenti;
            QDir().mkpath(cartella);
            TSorgenteDatabase db;
            QList<TFilePdf> prodotti;
            if (StampaDichiarazioneSostitutiva(db, Tipo, cartella, prodotti) > 0)
                OpenPrnPDF(prodotti);
        } catch (...) {
            GestisciEccezione(QStringLiteral("StampaDichiarazioneSostitutiva"));
        }
    };
}
