#pragma once
// PDF helpers every layer may use: merging PDF files into one (qpdf), a
// one-page PDF of an image, the print-date and page-number footer on every
// page, and lines of text written as a plain PDF report (PoDoFo). Each works
// on files and keeps no document open between calls, so that nothing is
// shared between two prints. None raises: a failure is reported under the
// routine's name and gives false.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// Merges the PDFs of Files, in order, into Uscita. One file is copied; an
// empty list gives false and touches nothing. With CancellaInput, the inputs
// are deleted once the output is whole. A failed merge leaves no output.
bool UnisciPDF(const QStringList& Files, const QString& Uscita, bool CancellaInput);
// The same merge of PDFs held in memory, each under the name of the file it
// stands for (its failures name it): one is written as it is.
bool UnisciPDFInMemoria(const QVector<QByteArray>& Pdf, const QStringList& Nomi, const QString& Uscita);

// A one-page PDF showing the image, one point per pixel; false (and no PDF)
// when the image does not exist or cannot be read.
bool ISEDImageToPDF(const QString& FileImmagine, const QString& FilePdf);

// Stamps every page of FilePdf: Testo (empty: "Stampato il: " and the date and
// time) at the bottom left, "Pagina n di N" at the bottom right.
bool AggiungiPiePaginaPdf(const QString& FilePdf, const QString& Testo = QString());

// Writes the lines as a PDF report, a new page when one is full, with the
// footer above on every page. An existing file of that name is replaced.
bool CreaFileDiReport(const QStringList& Righe, const QString& FilePdf);

// The page count of a PDF; -1 when it cannot be read.
int ContaPaginePdf(const QString& FilePdf);
