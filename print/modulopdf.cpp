#include "print/modulopdf.h"

#include "framework/messages.h"
#include "platform/errors.h"
#include "platform/modulocaricato.h"

namespace {

qrv::CaricamentoModulo<qrv::PdfModule>& caricamento()
{
    static qrv::CaricamentoModulo<qrv::PdfModule> c;
    return c;
}

// A standard exception of the module, reported under its own class.
class EEccezioneModulo : public qrv::EEccezione {
public:
    EEccezioneModulo(const QString& classe, const QString& testo) : EEccezione(testo), classe_(classe) {}
    QString className() const override { return classe_; }

private:
    QString classe_;
};

// The PDF library's own error: not a standard exception, so the report
// names it as an exception of unknown kind.
struct ErroreLibreriaPdf {};

} // namespace

QStringList qrv::pdfModulePaths()
{
    return percorsiModulo(QStringLiteral(QRV_MODULO_PDF_NOME), QStringLiteral(QRV_MODULO_PDF_COSTRUZIONE));
}

qrv::PdfModuleLoad qrv::loadPdfModule(const QStringList& paths)
{
    PdfModuleLoad r;
    r.module = caricaModulo<PdfModule>(paths, kPdfModuleEntry, kPdfModuleVersion, QStringLiteral("Modulo PDF"), r.error);
    return r;
}

const qrv::PdfModule& qrv::pdfModule()
{
    auto& c = caricamento();
    if (const PdfModule* m = c.modulo.load(std::memory_order_acquire))
        return *m;
    QString errore;
    const PdfModule* m = c.carica(pdfModulePaths, [](const QStringList& percorsi, QString& e) {
        const PdfModuleLoad r = loadPdfModule(percorsi);
        e = r.error;
        return r.module;
    }, errore);
    if (m)
        return *m;
    throw EEccezione(errore);
}

void qrv::setPdfModulePaths(const QStringList& paths)
{
    caricamento().impostaPercorsi(paths);
}

void qrv::reportPdfFailure(const QString& routine, const QStringList& lines, const PdfFailure& failure)
{
    // The report reads the exception being handled: the one the module
    // caught is raised again here, as the kind it was.
    try {
        if (failure.exceptionClass.isEmpty())
            throw ErroreLibreriaPdf{};
        throw EEccezioneModulo(failure.exceptionClass, failure.exceptionText);
    } catch (...) {
        GestisciEccezioneRighe(routine, lines);
    }
}
