// The PDF module: where it is found, what a module that cannot be used is
// called, that it is opened once whatever the number of threads asking, and
// that a program without it tells why each print fails instead of failing
// some other way.
#include <gtest/gtest.h>

#include "platform/dialogs.h"
#include "print/modulopdf.h"
#include "print/pdf.h"
#include "print/xlsxexport.h"
#include "support/moduloaltrove.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <functional>
#include <thread>
#include <vector>

namespace {

const QString kNonDisponibile = QStringLiteral("Modulo PDF non disponibile: ");

QString moduloCostruito()
{
    return qrv::pdfModulePaths().last();
}

// A shared library of the machine that is not the module.
QString altraLibreria()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&qVersion), &info) || !info.dli_fname)
        return {};
    return QFile::decodeName(info.dli_fname);
}

// What a dialog says, its detail too (the exception report keeps the
// routine's name there when the program runs).
QString detto(const qrv::DialogRequest& r)
{
    return QStringList{r.caption, r.instruction, r.text, r.detail.join('\n')}.join('\n');
}

void scrivi(const QString& File, const QByteArray& Dati)
{
    QFile f(File);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Dati);
}

} // namespace

TEST(ModuloPdf, CercatoAccantoAlProgrammaPoiNellaCostruzione)
{
    const QStringList p = qrv::pdfModulePaths();
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p.first(), QDir(QCoreApplication::applicationDirPath()).filePath(QFileInfo(p.last()).fileName()));
    EXPECT_EQ(QFileInfo(p.last()).absolutePath(), QDir(qEnvironmentVariable("QRV_BINARY_DIR")).filePath("app"));
    EXPECT_TRUE(QFileInfo::exists(p.last()));
    const qrv::PdfModuleLoad r = qrv::loadPdfModule(p);
    EXPECT_NE(r.module, nullptr) << r.error.toStdString();
    EXPECT_TRUE(r.error.isEmpty());
}

TEST(ModuloPdf, UnModuloInutilizzabileENominatoConIlSuoMotivo)
{
    QTemporaryDir dir;
    const QString manca = dir.filePath("manca.so"), testo = dir.filePath("testo.so");
    scrivi(testo, "non una libreria\n");
    const QString altra = altraLibreria();
    ASSERT_FALSE(altra.isEmpty());
    struct Caso {
        const char* nome;
        QStringList percorsi;
        bool caricato;
        QString errore;  // the whole text, or its beginning when it ends in "("
    };
    const Caso casi[] = {
        {"nessun file", {manca, dir.filePath("altro.so")}, false,
         kNonDisponibile + manca + ", " + dir.filePath("altro.so") + " (file non trovato)"},
        {"non una libreria", {testo}, false, kNonDisponibile + testo + " ("},
        {"una libreria senza il suo ingresso", {altra}, false, kNonDisponibile + altra + " (manca qrv_modulo_pdf)"},
        // The first file that exists decides: a broken one beside the
        // program is named, never passed over for another.
        {"il primo che esiste, guasto", {manca, testo, moduloCostruito()}, false, kNonDisponibile + testo + " ("},
        {"il primo che esiste", {manca, moduloCostruito()}, true, {}},
    };
    for (const Caso& c : casi) {
        const qrv::PdfModuleLoad r = qrv::loadPdfModule(c.percorsi);
        EXPECT_EQ(r.module != nullptr, c.caricato) << c.nome;
        if (c.errore.endsWith('(')) {
            EXPECT_TRUE(r.error.startsWith(c.errore) && r.error.endsWith(')')) << c.nome << ": " << r.error.toStdString();
        } else {
            EXPECT_EQ(r.error, c.errore) << c.nome;
        }
    }

    // The module answers only the interface it was built for.
    void* h = dlopen(QFile::encodeName(moduloCostruito()).constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(h, nullptr) << dlerror();
    auto ingresso = reinterpret_cast<qrv::PdfModuleEntry>(dlsym(h, qrv::kPdfModuleEntry));
    ASSERT_NE(ingresso, nullptr);
    EXPECT_NE(ingresso(qrv::kPdfModuleVersion), nullptr);
    EXPECT_EQ(ingresso(qrv::kPdfModuleVersion + 1), nullptr);
}

TEST(ModuloPdf, SiApreUnaVoltaSolaAncheSeLoChiedonoPiuThread)
{
    ModuloPdfAltrove a({});
    std::vector<const qrv::PdfModule*> visti(8, nullptr);
    std::vector<std::thread> fili;
    for (size_t i = 0; i < visti.size(); ++i)
        fili.emplace_back([&visti, i] {
            try {
                visti[i] = &qrv::pdfModule();
            } catch (...) {
            }
        });
    for (auto& f : fili)
        f.join();
    for (const qrv::PdfModule* m : visti) {
        EXPECT_NE(m, nullptr);
        EXPECT_EQ(m, visti.front());
    }
}

TEST(ModuloPdf, UnTentativoFallitoNonSiRipeteFinoAUnNuovoInizio)
{
    QTemporaryDir dir;
    const QString percorso = dir.filePath("qrv_modulopdf.so");
    ModuloPdfAltrove a({percorso});
    EXPECT_EQ(ContaPaginePdf(dir.filePath("x.pdf")), -1);
    // The module arrives where it was looked for: the process keeps what it
    // found the first time.
    ASSERT_TRUE(QFile::copy(moduloCostruito(), percorso));
    try {
        qrv::pdfModule();
        ADD_FAILURE() << "the module was looked for again";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromLocal8Bit(e.what()), kNonDisponibile + percorso + " (file non trovato)");
    }
    qrv::setPdfModulePaths({percorso});
    EXPECT_NO_THROW(qrv::pdfModule());
}

TEST(ModuloPdf, SenzaModuloOgniRoutineNeDiceIlMotivoComeGliAltriErrori)
{
    QTemporaryDir dir;
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(dir.filePath("rosso.png")));
    scrivi(dir.filePath("a.pdf"), "%PDF-1.4\n");
    const QString manca = dir.filePath("manca.so");
    ModuloPdfAltrove a({manca});

    // Each routine reports through its own path: a message, or the report
    // of an exception under the routine's name; none leaves a file.
    struct Caso {
        const char* routine;
        std::function<bool()> chiama;
        QString uscita;
    };
    const Caso casi[] = {
        {"UnisciPDF", [&] { return UnisciPDF({dir.filePath("a.pdf"), dir.filePath("a.pdf")}, dir.filePath("u.pdf"), true); },
         dir.filePath("u.pdf")},
        {"ISEDImageToPDF", [&] { return ISEDImageToPDF(dir.filePath("rosso.png"), dir.filePath("i.pdf")); },
         dir.filePath("i.pdf")},
        {"AggiungiPiePaginaPdf", [&] { return AggiungiPiePaginaPdf(dir.filePath("a.pdf")); }, QString()},
        {"CreaFileDiReport", [&] { return CreaFileDiReport({"riga"}, dir.filePath("r.pdf")); }, dir.filePath("r.pdf")},
    };
    auto& dialoghi = qrv::DialogService::instance();
    for (const Caso& c : casi) {
        dialoghi.expect(kNonDisponibile + manca + " (file non trovato)");
        EXPECT_FALSE(c.chiama()) << c.routine;
        ASSERT_FALSE(dialoghi.shown().empty()) << c.routine;
        EXPECT_TRUE(detto(dialoghi.shown().back()).contains(c.routine)) << c.routine;
        if (!c.uscita.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(c.uscita)) << c.routine;
        }
    }
    // The merge's inputs stay when the merge could not be made.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("a.pdf")));

    // The routines that answer with a reason give it; the page count is -1.
    TFoglioXLSX foglio;
    foglio.Titoli = {"A"};
    QString errore;
    EXPECT_FALSE(ScriviFileXLSX(dir.filePath("f.xlsx"), foglio, &errore));
    EXPECT_EQ(errore, kNonDisponibile + manca + " (file non trovato)");
    EXPECT_EQ(ContaPaginePdf(dir.filePath("a.pdf")), -1);
}

TEST(ModuloPdf, GliErroriDelleLibrerieSiRiferisconoComePrimaDelModulo)
{
    // PoDoFo's errors are not standard exceptions: the report names an
    // exception of unknown kind, and the routine adds the library's message.
    QTemporaryDir dir;
    scrivi(dir.filePath("rotto.pdf"), "non un pdf");
    auto& dialoghi = qrv::DialogService::instance();
    dialoghi.expect("AggiungiPiePaginaPdf");
    EXPECT_FALSE(AggiungiPiePaginaPdf(dir.filePath("rotto.pdf")));
    ASSERT_EQ(dialoghi.shown().size(), 1u);
    const QString t = detto(dialoghi.shown().back());
    EXPECT_TRUE(t.contains("Tipo eccezione: Exception")) << t.toStdString();
    EXPECT_TRUE(t.contains("Messaggio: Eccezione sconosciuta")) << t.toStdString();
    EXPECT_TRUE(t.contains("Nome file Pdf: " + dir.filePath("rotto.pdf"))) << t.toStdString();

    // A standard exception keeps its class and its text.
    qrv::PdfFailure f;
    f.failed = true;
    f.exceptionClass = "QPDFExc";
    f.exceptionText = "rotto.pdf: not a PDF file";
    f.text = f.exceptionText;
    dialoghi.expect("Prova");
    qrv::reportPdfFailure("Prova", {"riga", f.text}, f);
    const QString s = detto(dialoghi.shown().back());
    EXPECT_TRUE(s.contains("Tipo eccezione: QPDFExc")) << s.toStdString();
    EXPECT_TRUE(s.contains("Messaggio: rotto.pdf: not a PDF file")) << s.toStdString();
    EXPECT_TRUE(s.contains("Eccezione catturata dalla funzione: Prova")) << s.toStdString();
}
