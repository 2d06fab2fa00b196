// The PDF helpers, checked with poppler's tools.
#include <gtest/gtest.h>

#include "platform/dialogs.h"
#include "print/pdf.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

QString Uscita(const QString& Programma, const QStringList& Argomenti)
{
    QProcess p;
    p.start(Programma, Argomenti);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int Pagine(const QString& File)
{
    static const QRegularExpression re(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const auto m = re.match(Uscita("pdfinfo", {File}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

TEST(Pdf, ReportsFillPagesWithTheirFooterAndMergeKeepsEveryPage)
{
    QTemporaryDir dir;
    // No lines: one page with its footer.
    const QString vuoto = dir.filePath("vuoto.pdf");
    ASSERT_TRUE(CreaFileDiReport({}, vuoto));
    EXPECT_EQ(Pagine(vuoto), 1);
    EXPECT_TRUE(Uscita("pdftotext", {"-layout", vuoto, "-"}).contains("Pagina 1 di 1"));
    EXPECT_TRUE(Uscita("pdftotext", {"-layout", vuoto, "-"}).contains("Stampato il: "));

    QStringList righe;
    for (int i = 1; i <= 150; ++i)
        righe << QStringLiteral("Riga numero %1 del resoconto").arg(i);
    const QString lungo = dir.filePath("lungo.pdf");
    ASSERT_TRUE(CreaFileDiReport(righe, lungo));
    const int n = Pagine(lungo);
    ASSERT_GT(n, 1);
    const QString t = Uscita("pdftotext", {"-layout", lungo, "-"});
    for (int p = 1; p <= n; ++p)
        EXPECT_TRUE(t.contains(QStringLiteral("Pagina %1 di %2").arg(p).arg(n))) << p;
    EXPECT_TRUE(t.contains("Riga numero 150 del resoconto"));
    EXPECT_EQ(ContaPaginePdf(lungo), n);

    // Two files merge in order; the inputs go when asked.
    const QString unito = dir.filePath("unito.pdf");
    ASSERT_TRUE(UnisciPDF({vuoto, lungo}, unito, false));
    EXPECT_EQ(Pagine(unito), n + 1);
    EXPECT_TRUE(QFileInfo::exists(vuoto));
    // One file is copied, and deleted with the flag.
    const QString copia = dir.filePath("copia.pdf");
    ASSERT_TRUE(UnisciPDF({vuoto}, copia, true));
    EXPECT_EQ(Pagine(copia), 1);
    EXPECT_FALSE(QFileInfo::exists(vuoto));
    // An empty list does nothing.
    EXPECT_FALSE(UnisciPDF({}, dir.filePath("niente.pdf"), true));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("niente.pdf")));
}

TEST(Pdf, ImagesBecomeOnePagePdfsAndBrokenInputsAreRefused)
{
    QTemporaryDir dir;
    EXPECT_FALSE(ISEDImageToPDF(dir.filePath("manca.png"), dir.filePath("manca.pdf")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("manca.pdf")));

    QImage img(120, 80, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(dir.filePath("blu.jpg")));
    ASSERT_TRUE(ISEDImageToPDF(dir.filePath("blu.jpg"), dir.filePath("blu.pdf")));
    EXPECT_EQ(Pagine(dir.filePath("blu.pdf")), 1);
    EXPECT_TRUE(Uscita("pdfinfo", {dir.filePath("blu.pdf")}).contains("120 x 80 pts"));

    // A file that is not a PDF: the merge says so and leaves no output.
    QFile rotto(dir.filePath("rotto.pdf"));
    ASSERT_TRUE(rotto.open(QIODevice::WriteOnly));
    rotto.write("non un pdf");
    rotto.close();
    qrv::DialogService::instance().expect("UnisciPDF");
    EXPECT_FALSE(UnisciPDF({dir.filePath("blu.pdf"), rotto.fileName()}, dir.filePath("esito.pdf"), false));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("esito.pdf")));
}
