// The templates are definition files kept in the database's file table: an
// office's own template, with a coordinates file naming the same boxes,
// takes the place of the shipped one without a new build.
#include <gtest/gtest.h>

#include "tests/print/fixturestampa.h"

#include "database/dataapi.h"
#include "database/deffiles.h"
#include "database/unidb.h"
#include "product/stampe/stampamodelli.h"
#include "tests/support/db/testdb.h"
#include "tests/support/db/fixturedb.h"

#include <podofo/podofo.h>

#include <QBuffer>
#include <QProcess>
#include <QTemporaryDir>

using namespace fixturestampa;

namespace {

class ModelliUfficio : public qrvtest::FixtureDatabase {
protected:
    void SetUp() override
    {
        if (!apriDatabase())
            return;
        ASSERT_TRUE(CreaFileTabella("tbl_file_gen"));
    }
};

QByteArray ModelloUfficio()
{
    PoDoFo::PdfMemDocument doc;
    PoDoFo::PdfPainter p;
    p.SetPage(doc.CreatePage(PoDoFo::PdfPage::CreateStandardPageSize(PoDoFo::ePdfPageSize_A4)));
    PoDoFo::PdfFont* f = doc.CreateFont("Helvetica");
    f->SetFontSize(10);
    p.SetFont(f);
    p.DrawText(40, 800, PoDoFo::PdfString("MODELLO DELL'UFFICIO"));
    p.DrawText(40, 700, PoDoFo::PdfString("Rigo 54 del quadro"));
    p.FinishPage();
    PoDoFo::PdfRefCountedBuffer buf;
    PoDoFo::PdfOutputDevice out(&buf);
    doc.Write(&out);
    return QByteArray(buf.GetBuffer(), qsizetype(out.GetLength()));
}

} // namespace

TEST_P(ModelliUfficio, TheStoredTemplateIsTheOnePrinted)
{
    QFile dpd(Generati() + "/qrv-2025-rf.dpd");
    ASSERT_TRUE(dpd.open(QIODevice::ReadOnly));
    ASSERT_TRUE(AggiornaFileTabella("tbl_file_gen", "qrv-2025-rf.dpd", QString::fromLatin1(dpd.readAll()), "20250101080000"));
    ASSERT_TRUE(AggiornaFileTabellaDati("tbl_file_gen", "qrv-2025-rf.pdf", ModelloUfficio(), "20250101080000"));
    // The box of RF54 column 1 on the office's line, 142 points from the top.
    ASSERT_TRUE(AggiornaFileTabella("tbl_file_gen", "qrv-2025-rf.ini", "[Quadro]\r\nRF054001=200;132;80;14;\r\n",
                                    "20250101080000"));

    QTemporaryDir dir;
    auto sorgente = Ufficio();
    AggiungiDichiarazione(*sorgente, "01234567890");
    TOpzioniStampaPdf o = Opzioni(dir.path());
    o.PrendiFile = TOpzioniStampaPdf::DaConfigurazione().PrendiFile;
    TElencoPdf elenco;
    TStampaModelli s(*sorgente, o);
    s.Selezione = "RF#";
    s.Elenco = &elenco;
    s.Timbra = nullptr;
    s.GeneraStampaQrv2021("01234567890", false, false);
    ASSERT_TRUE(s.UltimoRiuscito());
    QProcess p;
    p.start("pdftotext", {"-layout", s.UltimoPdf(), "-"});
    p.waitForFinished(30000);
    const QString t = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(t.contains("MODELLO DELL'UFFICIO")) << t.toStdString();
    EXPECT_FALSE(t.contains("REDDITI SC 2025"));
    bool riga = false;
    for (const QString& r : t.split('\n'))
        riga = riga || (r.contains("Rigo 54 del quadro") && r.contains("48250"));
    EXPECT_TRUE(riga) << t.toStdString();
}

QRV_DB_SUITE(ModelliUfficio);
