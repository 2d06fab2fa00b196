#pragma once
// The PDF module: the code that runs the PDF libraries (PoDoFo, qpdf), the
// Excel writer (libxlsxwriter) and the printers (Qt's print support) is a
// shared module of the program, qrv_modulopdf.so, opened the first time one
// of them is needed. A start never prints: with the libraries linked to the
// program, the loader would spend a good part of every start on them.
//
// The routines of the print layer (pdf, xlsxexport, testopdf, pdfprodotti,
// esecuzionepdf) keep their names, arguments and reports: each forwards to
// the module the part that touches the libraries.
// The module links no layer: of the program it takes the types of a few
// headers (this one, the Excel sheet, the text pages' layout), and it links
// Qt and the libraries. Its calls never throw; a failure comes back as data
// that the routine reports as it always did.
//
// The module is looked for beside the executable, then where the build tree
// puts it. It is opened once per process, under a lock; when it cannot be
// found or opened, or was built for another interface, every call that
// needs it raises qrv::EEccezione "Modulo PDF non disponibile: " with the
// path and the reason, and each routine reports that as its own failures.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

class QWidget;
struct TFoglioXLSX;

namespace qrv {

// A failure inside the module, told as the routine that called it reports it.
struct PdfFailure {
    bool failed = false;
    // The exception caught there: a standard exception's class (demangled)
    // and text; both empty for the PDF library's own errors, which are not
    // standard exceptions and are reported as exceptions of unknown kind.
    QString exceptionClass;
    QString exceptionText;
    // The line the routine adds to its report: the library's message, or the
    // exception's text.
    QString text;
};

// A text drawn on a template's page: baseline point from the bottom-left
// corner, angle in degrees, Courier-Bold unless helvetica, outlined and red
// for the watermark.
struct PdfText {
    int page;
    double x, y;
    double angle = 0;
    double size;
    bool helvetica = false;
    bool outline = false;
    bool red = false;
    QString text;
};

// The outline of a box (/SHOWBOXPDF), from the bottom-left corner.
struct PdfBox {
    int page;
    double x, y, w, h;
};

// A template loaded for one fill: its pages stay in memory until it is
// written or dropped. Its form fields carry the page number given when it
// was opened, so that merged pages never share a field's name.
class PdfTemplate {
public:
    virtual ~PdfTemplate() = default;
    virtual QVector<double> pageHeights() const = 0;
    // Courier-Bold's measures at a text size, as the values are drawn.
    virtual double textWidth(const QString& text, double size) = 0;
    virtual double lineSpacing(double size) = 0;
    virtual double ascent(double size) = 0;
    // Draws the boxes and the texts on their pages and gives the document's
    // bytes, as a file of it would hold them, in Pdf; the library's message
    // in Error.
    virtual bool write(QByteArray* pdf, const QVector<PdfText>& texts, const QVector<PdfBox>& boxes,
                       QString* error) = 0;
};

// What the module does. Each call mirrors the routine it serves (named after
// each group): same files written, same texts of failure.
class PdfModule {
public:
    // print/pdf. Merges two or more PDFs into Output (written beside it
    // and renamed); the text of the failure in Error.
    virtual bool mergeFiles(const QStringList& files, const QString& output, QString* error) const = 0;
    // The same merge of documents held in memory, each under its name (the
    // one its failures give).
    virtual bool mergeBuffers(const QVector<QByteArray>& pdfs, const QStringList& names, const QString& output,
                              QString* error) const = 0;
    virtual bool imageToPdf(const QString& image, const QString& pdf, PdfFailure* failure) const = 0;
    virtual bool addFooter(const QString& pdf, const QString& text, PdfFailure* failure) const = 0;
    virtual bool writeReport(const QStringList& lines, const QString& pdf, const QString& footer,
                             PdfFailure* failure) const = 0;
    // -1 when the file cannot be read; Quiet keeps qpdf's warnings off the
    // error stream.
    virtual int pageCount(const QString& pdf, bool quiet) const = 0;

    // print/testopdf: the monospaced text pages, Footer after each
    // page number when numbered.
    virtual bool writeTextPages(const QStringList& lines, const QString& pdf, double size, bool numbered,
                                const QString& footer, bool wrap, QString* error) const = 0;

    // print/pdfprodotti: the merge of the produced PDFs (a file listed
    // again for its copies read once, a blank page after each odd-paged one
    // when BlankAfterOdd), the blank page of two-sided printing (false with
    // no failure when the file has no page), the default printer.
    virtual bool mergeList(const QStringList& files, bool blankAfterOdd, const QString& output,
                           QString* error) const = 0;
    virtual bool addBlankPageIfOdd(const QString& pdf, PdfFailure* failure) const = 0;
    virtual QString defaultPrinterName() const = 0;
    virtual bool defaultPrinterDuplex() const = 0;
    // The print dialog; the chosen printer in Name, false when cancelled.
    virtual bool choosePrinter(QWidget* parent, QString* name) const = 0;

    // print/xlsxexport: the workbook of those sheets, in order, the reason in Error.
    virtual bool writeXlsx(const QString& file, const std::vector<const TFoglioXLSX*>& sheets,
                           QString* error) const = 0;

    // print/esecuzionepdf: a template from its bytes; null, with the
    // library's message in Error, when it does not load or has no page.
    virtual std::unique_ptr<PdfTemplate> openTemplate(const QByteArray& bytes, int pageNumber,
                                                      QString* error) const = 0;

protected:
    ~PdfModule() = default;
};

// Raised whenever the interface above changes: a module of another build is
// refused, never called through a table it does not have.
inline constexpr int kPdfModuleVersion = 3;
// The module's one exported function: the module for this interface
// version, null for another one.
inline constexpr char kPdfModuleEntry[] = "qrv_modulo_pdf";
using PdfModuleEntry = const PdfModule* (*)(int version);

// The module, opened on the first call; raises EEccezione "Modulo PDF non
// disponibile: ..." when it cannot be had (and again on every later call,
// without trying twice).
const PdfModule& pdfModule();

// Where the module is looked for, in order: beside the executable, then the
// build tree's copy.
QStringList pdfModulePaths();

// One attempt over Paths, remembered by no one: the first file that exists
// is opened, and its module or the reason it cannot be used is the answer.
struct PdfModuleLoad {
    const PdfModule* module = nullptr;
    QString error;
};
PdfModuleLoad loadPdfModule(const QStringList& paths);

// Tests: the paths pdfModule() tries from now on (empty: pdfModulePaths());
// what an earlier call found is forgotten.
void setPdfModulePaths(const QStringList& paths);

// Reports Failure under Routine with Lines, as GestisciEccezioneRighe
// reported the same exception when the routine ran the library itself.
void reportPdfFailure(const QString& routine, const QStringList& lines, const PdfFailure& failure);

} // namespace qrv
