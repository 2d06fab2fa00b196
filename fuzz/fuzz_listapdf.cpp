// The PDF list file of a batch of prints (list of produced PDFs).
#include "fuzz/comune.h"
#include "print/rigalistapdf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n)
{
    qrvfuzz::Prepara();
    QList<TFilePdf> righe;
    const bool ok = LeggiListaPdf(QString::fromUtf8(reinterpret_cast<const char*>(dati), qsizetype(n)), righe);
    // What is read writes back as a line that reads the same.
    for (const TFilePdf& f : righe) {
        TFilePdf di_nuovo;
        if (!LeggiRigaListaPdf(RigaListaPdf(f), di_nuovo) || di_nuovo.File != f.File)
            __builtin_trap();
    }
    (void)ok;
    return 0;
}
