// The print of a selection of returns through the batch runner, over a
// return kept in the database: the window's options as the print offers
// them, and where the PDFs go with "&Archivia stampa" and the archive box.
#include <gtest/gtest.h>

#include "tests/print/fixturestampa.h"

#include "database/dataapi.h"
#include "database/locks.h"
#include "database/resinfo.h"
#include "database/tablecreate.h"
#include "filing/sorgentedatabase.h"
#include "framework/globals.h"
#include "framework/services.h"
#include "masks/widgets/batchform.h"
#include "platform/dialogs.h"
#include "product/stampe/stampamodelli.h"
#include "tests/support/db/fontememoria.h"
#include "tests/support/db/testdb.h"
#include "tests/support/db/fixturedb.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace fixturestampa;

namespace {

const QString CFSelezione = "01234567890";

class StampaSelezione : public qrvtest::FixtureDatabase {
protected:
    QTemporaryDir dir;

    void SetUp() override
    {
        if (!apriDatabase())
            return;
        ASSERT_TRUE(InitLocks(tdb->name()));
        qrv::services().EseguiLockForm = nullptr;
        if (!caricaSpediti([](qrvtest::FonteMemoria& f) {
                f.file["qrv-2025.inf"] = "[3]\nFileRes=qrv-2025-fd.res\n[6]\nFileRes=qrv-2025-rf.res\n";
            }))
            return;
        for (int id : {0, 500, 3, 6})
            ASSERT_TRUE(CreaTabellaDiPartenza(id, false, {}, 0)) << id;
        PrgConf.SelDich.IdRes = 3;
        PrgConf.AppInfo.Sigla = "QRV";
        PrgConf.AppInfo.Titolo = "Redditi SC 2025";

        TSorgenteDatabase db;
        inserisci(db.NomeTabellaRes(0), {"key1", "cogn_rag_s"}, {CFSelezione, "ALFA COSTRUZIONI SRL"});
        inserisci(db.NomeTabellaRes(3), {"key1", "denominazi", "qrf", "key20"}, {CFSelezione, "ALFA COSTRUZIONI SRL", "X", "X"});
        inserisci(db.NomeTabellaRes(6), {"key1", "rf54col1"}, {CFSelezione, 48250});
        for (const char* d : {"documenti", "archivio", "temp"})
            ASSERT_TRUE(QDir(dir.path()).mkpath(d));
    }

    void TearDown() override
    {
        PrgConf.SelDich.IdRes = 0;
        FixtureDatabase::TearDown();
    }

    static void inserisci(const QString& tabella, const QStringList& campi, const QVariantList& valori)
    {
        ASSERT_TRUE(InsertValoreCampo(tabella, campi, valori)) << tabella.toStdString();
    }

    QString timbro()
    {
        TSorgenteDatabase db;
        return SQLGetValoreCampo(db.NomeTabellaRes(3), "key1", CFSelezione, "key98", QVariant()).toString().trimmed();
    }
};

void suBatch(const std::function<void(TBatchForm&)>& Script)
{
    QTimer::singleShot(0, [Script] {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        auto* f = qobject_cast<TBatchForm*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        Script(*f);
        if (f->isVisible())
            f->done(QDialog::Rejected);
    });
}

} // namespace

TEST_P(StampaSelezione, ArchiviaStampaKeepsThePdfsInTheDocumentsFolderAndTheArchive)
{
    struct Caso {
        bool archivia, documentale, definitiva;
        const char* cartella;  // where the PDF goes
        bool copia;            // a copy in the archive
        bool timbrata;         // the return stamped as printed
    } casi[] = {
        {false, false, false, "temp", false, false},
        {true, true, true, "documenti", true, true},  // as the window opens, and the archive box ticked
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.cartella);
        TSorgenteDatabase sorgente;
        TOpzioniStampaPdf o = Opzioni(dir.filePath("temp"));
        o.CartellaDocumenti = dir.filePath("documenti");
        o.CartellaArchivio = dir.filePath("archivio");
        TElencoPdf elenco;
        TStampaModelli s(sorgente, o);
        s.Selezione = "FR#RF#**#";
        s.Elenco = &elenco;
        suBatch([&](TBatchForm& f) {
            EXPECT_EQ(f.windowTitle(), "Selezione");
            EXPECT_EQ(f.CheckBoxMain->text(), "&Archivia stampa");
            EXPECT_TRUE(f.CheckBoxMain->isChecked());
            for (QCheckBox* b : {f.CheckBoxMain, f.CheckBoxDocumentale, f.CheckBoxEntratel, f.CheckBoxDefinitiva})
                EXPECT_TRUE(b->isVisible()) << b->text().toStdString();
            EXPECT_EQ(f.CheckBoxEntratel->text(), "Stampa protocollo Entratel");
            EXPECT_TRUE(f.CheckBoxDefinitiva->isChecked());
            f.CheckBoxMain->setChecked(c.archivia);
            f.CheckBoxDocumentale->setChecked(c.documentale);
            f.CheckBoxDefinitiva->setChecked(c.definitiva);
            f.SelDeselTutti(true);
            f.BtnElabora->click();
        });
        EXPECT_TRUE(s.StampaSelezione());
        const QString pdf = QDir(dir.filePath(c.cartella)).filePath(CFSelezione + "-QRV.PDF");
        ASSERT_TRUE(QFile::exists(pdf));
        ASSERT_EQ(elenco.Voci().size(), 1);
        EXPECT_EQ(elenco.Voci()[0].NomeFile, pdf);
        EXPECT_EQ(QFile::exists(dir.filePath("archivio/" + CFSelezione + "-QRV.PDF")), c.copia);
        EXPECT_EQ(QFile::exists(dir.filePath("archivio/DocuWare.txt")), c.copia);
        EXPECT_EQ(timbro(), c.timbrata ? QDate::currentDate().toString("dd/MM/yyyy") : QString());
        // The summary heads the return's PDF.
        QProcess p;
        p.start("pdftotext", {"-f", "1", "-l", "1", pdf, "-"});
        p.waitForFinished(30000);
        EXPECT_TRUE(p.readAllStandardOutput().contains("RIEPILOGO DELLA DICHIARAZIONE"));
        QFile::remove(pdf);
    }
}

QRV_DB_SUITE(StampaSelezione);
