#include "product/shell/stampeelenchi.h"

#include "filing/dichsostitutiva.h"
#include "filing/programmacontrollo.h"
#include "filing/sorgentedatabase.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "print/testopdf.h"
#include "product/shell/servizi.h"
#include "product/stampe/pdfprodottiform.h"

#include <QDir>

void InstallaServiziStampeElenchi()
{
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
