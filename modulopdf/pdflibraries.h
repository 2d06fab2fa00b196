#pragma once
// The module's side of print/modulopdf.h: the interface over the PDF
// libraries, the Excel writer and the printers. One object serves the whole
// process; it keeps no state between calls (a template keeps its own).
// Every call catches what the libraries raise and hands it back as data.

#include "print/modulopdf.h"

namespace qrv {

class PdfLibraries final : public PdfModule {
public:
    PdfLibraries();

    // pdflibraries_documents.cpp (PoDoFo)
    bool imageToPdf(const QString& image, const QString& pdf, PdfFailure* failure) const override;
    bool addFooter(const QString& pdf, const QString& text, PdfFailure* failure) const override;
    bool writeReport(const QStringList& lines, const QString& pdf, const QString& footer,
                     PdfFailure* failure) const override;
    bool writeTextPages(const QStringList& lines, const QString& pdf, double size, bool numbered,
                        const QString& footer, bool wrap, QString* error) const override;

    // pdflibraries_templates.cpp (PoDoFo)
    std::unique_ptr<PdfTemplate> openTemplate(const QByteArray& bytes, int pageNumber, QString* error) const override;

    // pdflibraries_merge.cpp (qpdf)
    bool mergeFiles(const QStringList& files, const QString& output, QString* error) const override;
    bool mergeBuffers(const QVector<QByteArray>& pdfs, const QStringList& names, const QString& output,
                      QString* error) const override;
    int pageCount(const QString& pdf, bool quiet) const override;
    bool mergeList(const QStringList& files, bool blankAfterOdd, const QString& output,
                   QString* error) const override;
    bool addBlankPageIfOdd(const QString& pdf, PdfFailure* failure) const override;

    // pdflibraries_printers.cpp (Qt's print support)
    QString defaultPrinterName() const override;
    bool defaultPrinterDuplex() const override;
    bool choosePrinter(QWidget* parent, QString* name) const override;

    // pdflibraries_xlsx.cpp (libxlsxwriter)
    bool writeXlsx(const QString& file, const std::vector<const TFoglioXLSX*>& sheets, QString* error) const override;
};

// The failure of the exception being handled; called inside a catch block.
// A PoDoFo error gives the library's message, a standard exception its
// class and text.
PdfFailure currentFailure();

} // namespace qrv
