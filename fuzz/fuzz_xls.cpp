// The reader of the older binary workbooks (.xls) as the program uses it:
// the library that parses the compound file and the BIFF records runs in a
// child process, and its cells come back through a pipe. A file that makes
// the library fail must end the child alone and be refused with a reason.
#include <csignal>
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QRV_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(QRV_SANITIZER)
#define QRV_SANITIZER 1
#endif
#ifdef QRV_SANITIZER
#include <sanitizer/common_interface_defs.h>
#endif

#include "fuzz/comune.h"
#include "platform/errors.h"
#include "print/cartellaexcel.h"

namespace {

// In the child: a crash there is the child's end, not the fuzzer's finding.
void figlio()
{
#ifdef QRV_SANITIZER
    __sanitizer_set_death_callback(nullptr);
#endif
    for (int s : {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE})
        std::signal(s, SIG_DFL);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n)
{
    qrvfuzz::Prepara();
    qrv::excel::PreparaLettoreXLS = &figlio;
    const QString nome = qrvfuzz::Cartella().filePath(QStringLiteral("a.xls"));
    if (!qrvfuzz::Scrivi(nome, qrvfuzz::Byte(dati, n)))
        return 0;
    try {
        const TCartellaExcel c = qrv::excel::LeggiXLS(nome);
        for (const TFoglioExcel& f : c.Fogli)
            for (const auto& [rc, cella] : f.Celle)
                (void)(rc.first + rc.second + cella.Testo.size());
    } catch (const qrv::EEccezione&) {
        // A workbook that cannot be read is refused with its reason.
    }
    return 0;
}
