#include "print/modulopdf.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <mutex>

#include "framework/messages.h"
#include "platform/errors.h"

namespace {

struct Caricamento {
    std::mutex mutex;
    // Read without the lock once set: the module stays loaded for good.
    std::atomic<const qrv::PdfModule*> modulo{nullptr};
    bool provato = false;
    QString errore;
    QStringList percorsi;
};

Caricamento& caricamento()
{
    static Caricamento c;
    return c;
}

QString cartellaEseguibile()
{
    char percorso[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", percorso, sizeof percorso - 1);
    if (n <= 0)
        return {};
    return QFileInfo(QFile::decodeName(QByteArray(percorso, int(n)))).absolutePath();
}

QString nonDisponibile(const QString& percorso, const QString& motivo)
{
    return QStringLiteral("Modulo PDF non disponibile: ") + percorso + QStringLiteral(" (") + motivo + QLatin1Char(')');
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
    QStringList p;
    const QString accanto = cartellaEseguibile();
    if (!accanto.isEmpty())
        p << QDir(accanto).filePath(QStringLiteral(QRV_MODULO_PDF_NOME));
    const QString costruzione = QStringLiteral(QRV_MODULO_PDF_COSTRUZIONE);
    if (!p.contains(costruzione))
        p << costruzione;
    return p;
}

qrv::PdfModuleLoad qrv::loadPdfModule(const QStringList& paths)
{
    PdfModuleLoad r;
    for (const QString& percorso : paths) {
        if (!QFileInfo::exists(percorso))
            continue;
        // Every symbol is bound now: a library missing from the machine is
        // named here, not by a crash in the middle of a print. The module is
        // never closed: its objects live until the process ends.
        void* h = dlopen(QFile::encodeName(percorso).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            const char* e = dlerror();
            r.error = nonDisponibile(percorso, e ? QString::fromLocal8Bit(e) : QStringLiteral("dlopen"));
            return r;
        }
        auto ingresso = reinterpret_cast<PdfModuleEntry>(dlsym(h, kPdfModuleEntry));
        if (!ingresso) {
            r.error = nonDisponibile(percorso, QStringLiteral("manca ") + QLatin1String(kPdfModuleEntry));
            return r;
        }
        r.module = ingresso(kPdfModuleVersion);
        if (!r.module)
            r.error = nonDisponibile(percorso, QStringLiteral("versione diversa da ") + QString::number(kPdfModuleVersion));
        return r;
    }
    r.error = nonDisponibile(paths.join(QStringLiteral(", ")), QStringLiteral("file non trovato"));
    return r;
}

const qrv::PdfModule& qrv::pdfModule()
{
    Caricamento& c = caricamento();
    if (const PdfModule* m = c.modulo.load(std::memory_order_acquire))
        return *m;
    std::lock_guard<std::mutex> blocco(c.mutex);
    if (!c.provato) {
        const PdfModuleLoad r = loadPdfModule(c.percorsi.isEmpty() ? pdfModulePaths() : c.percorsi);
        c.provato = true;
        c.errore = r.error;
        c.modulo.store(r.module, std::memory_order_release);
    }
    if (const PdfModule* m = c.modulo.load(std::memory_order_acquire))
        return *m;
    throw EEccezione(c.errore);
}

void qrv::setPdfModulePaths(const QStringList& paths)
{
    Caricamento& c = caricamento();
    std::lock_guard<std::mutex> blocco(c.mutex);
    c.percorsi = paths;
    c.provato = false;
    c.errore.clear();
    c.modulo.store(nullptr, std::memory_order_release);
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
