#include "modulopdf/pdflibraries.h"

#include <podofo/base/PdfError.h>

#include <cxxabi.h>
#include <cstdlib>
#include <exception>
#include <typeinfo>

namespace {

QString nomeClasse(const char* nome)
{
    int status = 0;
    char* s = abi::__cxa_demangle(nome, nullptr, nullptr, &status);
    const QString r = (status == 0 && s) ? QString::fromLatin1(s) : QString::fromLatin1(nome);
    std::free(s);
    return r;
}

} // namespace

qrv::PdfLibraries::PdfLibraries()
{
    // The library's own traces would land on the terminal of every print.
    PoDoFo::PdfError::EnableDebug(false);
    PoDoFo::PdfError::EnableLogging(false);
}

qrv::PdfFailure qrv::currentFailure()
{
    PdfFailure f;
    f.failed = true;
    try {
        throw;
    } catch (const PoDoFo::PdfError& e) {
        f.text = QString::fromLatin1(PoDoFo::PdfError::ErrorMessage(e.GetError()));
    } catch (const std::exception& e) {
        f.exceptionClass = nomeClasse(typeid(e).name());
        f.exceptionText = QString::fromLocal8Bit(e.what());
        f.text = f.exceptionText;
    } catch (...) {
        f.text = QStringLiteral("errore sconosciuto");
    }
    return f;
}

// The module's one exported symbol: the object for the interface the caller
// was built with, or null when it is another one.
extern "C" __attribute__((visibility("default"))) const qrv::PdfModule* qrv_modulo_pdf(int versione)
{
    if (versione != qrv::kPdfModuleVersion)
        return nullptr;
    static const qrv::PdfLibraries modulo;
    return &modulo;
}
