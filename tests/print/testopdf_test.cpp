// Text prints: the fixed-width line buffer and the text file turned into a
// PDF, checked through poppler's tools.
#include <gtest/gtest.h>

#include "tests/filing/leggipdf.h"

#include "platform/dialogs.h"
#include "print/testopdf.h"
#include "support/moduloaltrove.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

QString scrivi(const QTemporaryDir& dir, const QString& nome, const QStringList& righe)
{
    const QString f = dir.filePath(nome);
    QFile file(f);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    for (const QString& r : righe)
        file.write(r.toUtf8() + '\n');
    return f;
}

} // namespace

TEST(BufferRighe, ScriveInColonnaETagliaAllaLunghezzaDelCampo)
{
    QTemporaryDir dir;
    CreaCollection(10);
    ScriviInCollection(3, 4, 5, "AB");        // lines 1 and 2 stay empty
    ScriviInCollection(4, 1, 3, "ABCDEFG");   // cut to its field
    ScriviInCollection(4, 9, 5, "XYZ");       // runs past the record: appended as it is
    ScriviInCollection(4, 2, 1, "");          // an empty value changes nothing
    ASSERT_TRUE(ScaricaCollection(5, dir.filePath("righe.txt")));
    ASSERT_TRUE(ScaricaCollection(1, dir.filePath("righe.txt")));  // appends
    LiberaCollection();

    QFile f(dir.filePath("righe.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList righe = QString::fromUtf8(f.readAll()).split('\n');
    ASSERT_EQ(righe.size(), 7);  // six lines and the final break
    EXPECT_EQ(righe[0], "          ");
    EXPECT_EQ(righe[1], "          ");
    EXPECT_EQ(righe[2], "   AB     ");
    EXPECT_EQ(righe[3], "ABC     XYZ");
    EXPECT_EQ(righe[4], "          ");
    EXPECT_EQ(righe[5], "          ");
}

TEST(TestoPdf, LeRigheVannoSuPagineNumerateEConLeAccentate)
{
    QTemporaryDir dir;
    QStringList righe;
    // 74 lines of size 9 fill an A4 page.
    for (int i = 1; i <= 100; ++i)
        righe << QString("RIGA %1 Società ùè").arg(i, 3, 10, QChar('0'));
    const QString testo = scrivi(dir, "stampa.txt", righe);
    const QString pdf = dir.filePath("stampa.pdf");
    ASSERT_TRUE(ConvertTextFileToPDF(testo, pdf, 9, true, false, false));

    const int pagine = leggipdf::Pagine(pdf);
    EXPECT_EQ(pagine, 2);
    const QString t = leggipdf::Testo(pdf);
    for (int i : {1, 74, 75, 100})
        EXPECT_TRUE(t.contains(QString("RIGA %1 Società ùè").arg(i, 3, 10, QChar('0')))) << i;
    const QString letto = leggipdf::Righe(t).join('\n');
    EXPECT_TRUE(letto.contains("Pagina: 1 del: ")) << letto.toStdString();
    EXPECT_TRUE(letto.contains("Pagina: 2 del: "));
    EXPECT_FALSE(letto.contains("Pagina: 3"));
}

TEST(TestoPdf, UnaRigaLungaVaACapoSenzaPerdereNulla)
{
    QTemporaryDir dir;
    const QString lunga = QString("INIZIO ") + QString(150, 'x') + " FINE";
    const QString testo = scrivi(dir, "lunga.txt", {lunga});
    const QString pdf = dir.filePath("lunga.pdf");
    ASSERT_TRUE(ConvertTextFileToPDF(testo, pdf, 10, false, false, true));
    const QString t = leggipdf::Testo(pdf);
    EXPECT_TRUE(t.contains("INIZIO"));
    EXPECT_TRUE(t.contains(" FINE"));
    EXPECT_EQ(QString(t).remove(QRegularExpression("[^x]")).size(), 150);
}

TEST(TestoPdf, FileVuotoDaUnaPaginaEFileMancanteNessunPdf)
{
    QTemporaryDir dir;
    const QString vuoto = scrivi(dir, "vuoto.txt", {});
    ASSERT_TRUE(ConvertTextFileToPDF(vuoto, dir.filePath("vuoto.pdf"), 9, true, false, false));
    EXPECT_EQ(leggipdf::Pagine(dir.filePath("vuoto.pdf")), 1);
    EXPECT_TRUE(leggipdf::Testo(dir.filePath("vuoto.pdf")).contains("Pagina: 1"));
    // A second conversion replaces the first.
    ASSERT_TRUE(ConvertTextFileToPDF(scrivi(dir, "altro.txt", {"ALTRO"}), dir.filePath("vuoto.pdf"), 9, false, false, false));
    EXPECT_TRUE(leggipdf::Testo(dir.filePath("vuoto.pdf")).contains("ALTRO"));

    qrv::DialogService::instance().expect("File non trovato: " + dir.filePath("manca.txt"));
    EXPECT_FALSE(ConvertTextFileToPDF(dir.filePath("manca.txt"), dir.filePath("manca.pdf"), 9, true, false, false));
    EXPECT_FALSE(QFile::exists(dir.filePath("manca.pdf")));
    EXPECT_EQ(qrv::DialogService::instance().pendingExpectations(), 0);
}

TEST(TestoPdf, UnReportAUnByteConRitorniACapoSiLeggeComeScritto)
{
    // The control programs write their report in a single-byte encoding with
    // CR LF line ends.
    QTemporaryDir dir;
    const QString report = dir.filePath("esito.WRI");
    QFile f(report);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ESITO DEI CONTROLLI\r\nDichiarazione acquisita: nessun errore \xe8 stato rilevato\r\n");
    f.close();
    const QString pdf = dir.filePath("Controlli.PDF");
    ASSERT_TRUE(ConvertTextFileToPDF(report, pdf, 11, false, false, false));
    const QString t = leggipdf::Testo(pdf);
    EXPECT_TRUE(t.contains(QString::fromUtf8("nessun errore è stato rilevato"))) << t.toStdString();
    EXPECT_FALSE(t.contains("Pagina:"));
}

TEST(TestoPdf, SenzaModuloPdfNessunPdfEIlMotivoNelRapporto)
{
    QTemporaryDir dir;
    const QString testo = scrivi(dir, "report.txt", {"RIGA UNO"});
    const QString manca = dir.filePath("manca.so");
    ModuloPdfAltrove altrove({manca});
    const QString motivo = "Modulo PDF non disponibile: " + manca + " (file non trovato)";
    QString errore;
    EXPECT_FALSE(ScriviPdfTesto({"RIGA"}, dir.filePath("a.pdf"), 10, true, false, &errore));
    EXPECT_EQ(errore, motivo);
    qrv::DialogService::instance().expect(motivo);
    EXPECT_FALSE(ConvertTextFileToPDF(testo, dir.filePath("b.pdf"), 10, true, false, false));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("a.pdf")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("b.pdf")));
}
