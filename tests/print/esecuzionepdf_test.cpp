// The template run and the page fills, on small templates of their own.
#include <gtest/gtest.h>

#include "fixturestampa.h"

#include "platform/dialogs.h"
#include "print/esecuzionepdf.h"
#include "print/pdfdatelematico.h"
#include "support/moduloaltrove.h"

#include <podofo/podofo.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

QString TestoPdf(const QString& File)
{
    QProcess p;
    p.start("pdftotext", {"-layout", File, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A one-page template with its coordinates file: boxes by name.
void Modello(const QString& Cartella, const QString& Nome, const QByteArray& Ini, int Pagine = 1)
{
    PoDoFo::PdfMemDocument doc;
    for (int i = 0; i < Pagine; ++i)
        doc.CreatePage(PoDoFo::PdfPage::CreateStandardPageSize(PoDoFo::ePdfPageSize_A4));
    doc.Write(QFile::encodeName(QDir(Cartella).filePath(Nome + ".pdf")).constData());
    QFile f(QDir(Cartella).filePath(Nome + ".ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Ini);
}

TOpzioniStampaPdf Opzioni(const QTemporaryDir& Modelli, const QTemporaryDir& Lavoro)
{
    TOpzioniStampaPdf o;
    o.CartellaTemp = Lavoro.path();
    o.CartellaDocumenti = Lavoro.path();
    o.Titolo = "QRV";
    o.GestioneVerificata = true;
    const QString sorgente = Modelli.path();
    o.PrendiFile = [sorgente](const QString& n, const QString& d) {
        QFile::remove(d);
        return QFile::copy(QDir(sorgente).filePath(n), d);
    };
    return o;
}

} // namespace

TEST(EsecuzionePdf, ValueHelpersAndNames)
{
    EXPECT_EQ(FormattaValorePdf("0", 0, false), "");
    EXPECT_EQ(FormattaValorePdf("0,00", 0, false), "");
    EXPECT_EQ(FormattaValorePdf("1234.5", 0, false), "1234,50");
    EXPECT_EQ(FormattaValorePdf("1234.5", 0, true), "123450");
    EXPECT_EQ(FormattaValorePdf("12", 1, false), "1 2 , 0 0 ");
    EXPECT_EQ(SvuotaValoreZeroPdf("000"), "");
    EXPECT_EQ(SvuotaValoreZeroPdf("ABC"), "ABC");
    EXPECT_EQ(SpaziaCaratteri(0, "AB"), "AB");
    EXPECT_EQ(NomeFinalePdf("QRV", "01234567890", "Dichiarazione/sostitutiva"), "01234567890-QRV-Dichiarazionesostit.PDF");
    EXPECT_EQ(NomeFinalePdf("QRV", "01234567890", ""), "01234567890-QRV.PDF");
    // The box of a centred value: 100, 200, -50, -10 lies left of x and above y.
    const TBoxPdf b = NormalizzaBoxPdf(LeggiBoxPdf("100;200;-50;-10;"));
    EXPECT_DOUBLE_EQ(b.x, 50);
    EXPECT_DOUBLE_EQ(b.y, 190);
    EXPECT_DOUBLE_EQ(b.w, 50);
    EXPECT_DOUBLE_EQ(b.h, 10);
    const TBoxPdf c = LeggiBoxPdf("10,5;x;3");
    EXPECT_DOUBLE_EQ(c.x, 10.5);
    EXPECT_DOUBLE_EQ(c.y, 0);
    EXPECT_DOUBLE_EQ(c.h, 0);
    // Numbers past any page count 0.
    const TBoxPdf d = LeggiBoxPdf("1e400;-inf;nan;99999;");
    EXPECT_DOUBLE_EQ(d.x + d.y + d.w + d.h, 0);
    EXPECT_EQ(TestoTimbroPdf(false, true, ""), "");
    EXPECT_EQ(TestoTimbroPdf(true, true, "25011512345678901"), "Protocollo Entratel: 25011512345678901");
    EXPECT_TRUE(TestoTimbroPdf(true, false, "").startsWith("data/ora di stampa: "));
}

TEST(EsecuzionePdf, FieldsDrawnOnThePagesThatListThemAndLongValuesNeverCut)
{
    QTemporaryDir modelli, lavoro;
    Modello(modelli.path(), "prova",
            "[Uno]\r\nTITOLO=40;100;400;14;\r\nSTRETTO=40;200;60;14;\r\nIMPORTO=40;300;40;14;\r\nCOMUNE=40;400;200;14;\r\n"
            "[Due]\r\nCOMUNE=40;100;200;14;\r\n",
            2);
    TEsecuzionePdf run(Opzioni(modelli, lavoro));
    run.ImpostaApertura(nullptr);
    QString finale;
    run.FastInizializzaPdf("QRV", "01234567890", "", false, false, finale);
    ASSERT_TRUE(run.fastInitpagepdf("prova.pdf", "Piede", 1, true));
    run.FastScrivodatopdf("TITOLO", "Titolo della pagina", false, apSinistra, 10, false);
    // A text far wider than its box goes on over more lines, shrunk.
    run.FastScrivodatopdf("STRETTO", "SOCIETA COOPERATIVA EDILIZIA ALFA", false, apSinistra, 10, false);
    // An amount wider than its box is shrunk to fit.
    run.FastScrivodatopdf("IMPORTO", "123456789012", false, apDestra, 10, true);
    run.FastScrivodatopdf("COMUNE", "SU DUE PAGINE", false, apSinistra, 10, false);
    run.FastScrivodatopdf("ASSENTE", "NON DISEGNATO", false, apSinistra, 10, false);
    ASSERT_TRUE(run.FastDonePagePdf(1, false));
    ASSERT_TRUE(run.FastGeneraMostraPdf(finale, "01234567890|ALFA||"));
    const QString t = TestoPdf(finale);
    EXPECT_TRUE(t.contains("Titolo della pagina"));
    EXPECT_EQ(t.count("SU DUE PAGINE"), 2);
    EXPECT_FALSE(t.contains("NON DISEGNATO"));
    EXPECT_FALSE(t.contains("non verificata"));
    EXPECT_TRUE(t.contains("123456789012"));
    // Every word of the long text is there.
    QString parole = t;
    parole.replace(QRegularExpression("\\s+"), " ");
    for (const char* p : {"SOCIETA", "COOPERATIVA", "EDILIZIA", "ALFA"})
        EXPECT_TRUE(parole.contains(p)) << p;
}

TEST(EsecuzionePdf, OnePageIsCopiedNoPageGivesNoPdfAndTheArchiveIndexesOnce)
{
    QTemporaryDir modelli, lavoro, archivio;
    Modello(modelli.path(), "prova", "[Uno]\r\nA=40;100;200;14;\r\n");
    TOpzioniStampaPdf o = Opzioni(modelli, lavoro);
    o.CartellaArchivio = archivio.path();
    o.GestioneVerificata = false;
    TEsecuzionePdf run(o);
    TElencoPdf elenco;
    run.ImpostaElenco(&elenco);
    for (int volta = 0; volta < 2; ++volta) {
        QString finale;
        run.FastInizializzaPdf("QRV", "01234567890", "Prova", false, true, finale);
        ASSERT_TRUE(run.fastInitpagepdf("prova.pdf", "", 1, false));
        run.FastScrivodatopdf("A", "VALORE", false, apSinistra, 10, false);
        ASSERT_TRUE(run.FastDonePagePdf(1, false));
        ASSERT_TRUE(run.FastGeneraMostraPdf(finale, "01234567890|ALFA||", "Prova"));
        // With the verification management off no page has the watermark.
        EXPECT_FALSE(TestoPdf(finale).contains("non verificata"));
    }
    QFile indice(archivio.filePath("DocuWare.txt"));
    ASSERT_TRUE(indice.open(QIODevice::ReadOnly));
    EXPECT_EQ(indice.readAll(), "Anno|CodiceFiscale|Cognome|Nome|Modello|NomefilePDF\r\n"
                                "2025|01234567890|ALFA||QRV|01234567890-QRV-Prova.PDF\r\n");
    EXPECT_TRUE(QFileInfo::exists(archivio.filePath("01234567890-QRV-Prova.PDF")));
    ASSERT_EQ(elenco.Voci().size(), 2);
    EXPECT_EQ(elenco.Voci()[0].Tipo, "Prova");

    // A run without pages: no PDF; without a run list the user is told.
    TEsecuzionePdf vuota(o);
    QString finale;
    vuota.FastInizializzaPdf("QRV", "09876543210", "", false, false, finale);
    qrv::DialogService::instance().expect("File non trovato : " + finale);
    EXPECT_FALSE(vuota.FastGeneraMostraPdf(finale, "09876543210|||"));
    EXPECT_FALSE(QFileInfo::exists(finale));
}

TEST(EsecuzionePdf, PagesJoinInTheOrderLastMadeAndLeaveNoPageFileBehind)
{
    QTemporaryDir modelli, lavoro, altro;
    Modello(modelli.path(), "prova", "[Uno]\r\nA=40;100;200;14;\r\n");
    TOpzioniStampaPdf o = Opzioni(modelli, lavoro);
    o.GestioneVerificata = false;
    // The page another writer gives: a PDF made before, elsewhere.
    QString esterna;
    {
        TOpzioniStampaPdf e = Opzioni(modelli, altro);
        e.GestioneVerificata = false;
        TEsecuzionePdf run(e);
        run.ImpostaApertura(nullptr);
        run.FastInizializzaPdf("QRV", "09876543210", "", false, false, esterna);
        ASSERT_TRUE(run.fastInitpagepdf("prova.pdf", "", 1, true));
        run.FastScrivodatopdf("A", "DA UN ALTRO", false, apSinistra, 10, false);
        ASSERT_TRUE(run.FastDonePagePdf(1, false));
        ASSERT_TRUE(run.FastGeneraMostraPdf(esterna, "09876543210|||"));
    }
    TEsecuzionePdf run(o);
    run.ImpostaApertura(nullptr);
    QString finale;
    run.FastInizializzaPdf("QRV", "01234567890", "", false, false, finale);
    auto fai = [&](int n, const char* Valore) {
        ASSERT_TRUE(run.fastInitpagepdf("prova.pdf", "", n, true));
        run.FastScrivodatopdf("A", Valore, false, apSinistra, 10, false);
        ASSERT_TRUE(run.FastDonePagePdf(n, false));
    };
    fai(1, "PRIMA STESURA");
    ASSERT_TRUE(run.FastAccodaPaginaPdf(2, [&](const QString& f, QString*) { return QFile::copy(esterna, f); }));
    // A page made again replaces the earlier one and goes last.
    fai(1, "SECONDA STESURA");
    ASSERT_TRUE(run.FastGeneraMostraPdf(finale, "01234567890|||"));
    QProcess p;
    p.start("pdftotext", {"-layout", finale, "-"});
    p.waitForFinished(30000);
    const QStringList pagine = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pagine.size(), 2);
    EXPECT_TRUE(pagine[0].contains("DA UN ALTRO"));
    EXPECT_TRUE(pagine[1].contains("SECONDA STESURA"));
    EXPECT_FALSE(pagine.join("").contains("PRIMA STESURA"));
    // Of the pages nothing is left in the temporary folder.
    const QRegularExpression paginaOParte("^\\d+\\.PDF$|\\.part$");
    for (const QString& f : QDir(lavoro.path()).entryList(QDir::Files))
        EXPECT_FALSE(paginaOParte.match(f).hasMatch()) << f.toStdString();

    // A writer that says it wrote but left no file fails the run.
    TEsecuzionePdf vuota(o);
    vuota.FastInizializzaPdf("QRV", "01234567890", "Vuota", false, false, finale);
    qrv::DialogService::instance().expect("Errore nel salvataggio del PDF-base");
    EXPECT_FALSE(vuota.FastAccodaPaginaPdf(1, [](const QString&, QString*) { return true; }));
    EXPECT_TRUE(vuota.InErrore());
    EXPECT_FALSE(vuota.FastGeneraMostraPdf(finale, "01234567890|||"));
    EXPECT_FALSE(QFileInfo::exists(finale));
}

TEST(EsecuzionePdf, SideLineAndStampOnEveryPage)
{
    QTemporaryDir modelli, lavoro;
    Modello(modelli.path(), "prova", "[Uno]\r\nA=40;100;200;14;\r\n[Due]\r\n", 2);
    TOpzioniStampaPdf o = Opzioni(modelli, lavoro);
    o.GestioneVerificata = false;
    o.TestoLaterale = "STUDIO BETA VIA ROMA 1 MILANO";
    o.Timbro = TestoTimbroPdf(true, true, "25011512345678901");
    TEsecuzionePdf run(o);
    run.ImpostaApertura(nullptr);
    QString finale;
    run.FastInizializzaPdf("QRV", "01234567890", "", false, false, finale);
    ASSERT_TRUE(run.fastInitpagepdf("prova.pdf", "Piede della pagina", 1, false));
    run.FastScrivodatopdf("A", "VALORE", false, apSinistra, 10, false);
    ASSERT_TRUE(run.FastDonePagePdf(1, false));
    ASSERT_TRUE(run.FastGeneraMostraPdf(finale, "01234567890|||"));
    const QString t = TestoPdf(finale);
    // The installation's own line takes the place of the footer.
    EXPECT_EQ(t.count("STUDIO BETA VIA ROMA 1 MILANO"), 2);
    EXPECT_FALSE(t.contains("Piede della pagina"));
    EXPECT_EQ(t.count("Protocollo Entratel: 25011512345678901"), 2);
}

TEST(EsecuzionePdf, AFinalThatCannotBeWrittenEndsThePrintWithAMessage)
{
    QTemporaryDir modelli, lavoro;
    Modello(modelli.path(), "prova", "[Uno]\r\nA=40;100;200;14;\r\n");
    TOpzioniStampaPdf o = Opzioni(modelli, lavoro);
    // A folder below a file cannot exist, even for the superuser.
    QFile blocco(lavoro.filePath("blocco"));
    ASSERT_TRUE(blocco.open(QIODevice::WriteOnly));
    blocco.close();
    o.CartellaDocumenti = lavoro.filePath("blocco/documenti");
    TEsecuzionePdf run(o);
    TElencoPdf elenco;
    run.ImpostaElenco(&elenco);
    QString finale;
    run.FastInizializzaPdf("QRV", "01234567890", "", true, false, finale);
    for (int p = 1; p <= 2; ++p) {
        ASSERT_TRUE(run.fastInitpagepdf("prova.pdf", "", p, false));
        run.FastScrivodatopdf("A", "VALORE", false, apSinistra, 10, false);
        ASSERT_TRUE(run.FastDonePagePdf(p, false));
    }
    qrv::DialogService::instance().expect("UnisciPDF");
    EXPECT_FALSE(run.FastGeneraMostraPdf(finale, "01234567890|||"));
    EXPECT_FALSE(QFileInfo::exists(finale));
    EXPECT_TRUE(elenco.Vuoto());
    // The page files are not left behind.
    EXPECT_FALSE(QFileInfo::exists(lavoro.filePath("1.PDF")));
}

TEST(EsecuzionePdf, WithoutThePdfModuleTheRunEndsNamingWhy)
{
    QTemporaryDir modelli, lavoro;
    Modello(modelli.path(), "prova", "[Uno]\r\nA=40;100;200;14;\r\n");
    const QString manca = lavoro.filePath("manca.so");
    ModuloPdfAltrove altrove({manca});
    TEsecuzionePdf run(Opzioni(modelli, lavoro));
    TElencoPdf elenco;
    run.ImpostaElenco(&elenco);
    QString finale;
    run.FastInizializzaPdf("QRV", "01234567890", "", false, false, finale);
    // One message for the run, with the template and the reason.
    qrv::DialogService::instance().expect("Modulo PDF non disponibile: " + manca + " (file non trovato)");
    EXPECT_FALSE(run.fastInitpagepdf("prova.pdf", "", 1, false));
    EXPECT_TRUE(qrv::DialogService::instance().shown().back().text.contains("Errore nella lettura del PDF:"));
    EXPECT_FALSE(run.FastScrivodatopdf("A", "VALORE", false, apSinistra, 10, false));
    EXPECT_FALSE(run.FastDonePagePdf(1, false));
    EXPECT_FALSE(run.FastGeneraMostraPdf(finale, "01234567890|||"));
    EXPECT_TRUE(run.InErrore());
    EXPECT_FALSE(QFileInfo::exists(finale));
    EXPECT_TRUE(elenco.Vuoto());
}

TEST(PdfDaTelematico, SideFilesMapsAndFilters)
{
    QTemporaryDir dir;
    QFile c(dir.filePath("01234567890.C"));
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    c.write("1|RF054001           48250|\r\n"
            "1|RF070001PRIMO PEZZO DI T|\r\n1|RF070001+ESTO CHE CONTINU|\r\n1|RF070001+A             |\r\n"
            "2|RF070001ALTRO MODULO    |\r\n10|RF054001              10|\r\nsenza barra\r\n");
    c.close();
    QFile b(dir.filePath("01234567890.B"));
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    QByteArray rec(1900, ' ');
    rec.replace(150, 8, "ALFA SRL");
    b.write(rec.left(1899));  // one byte short: no positional value
    b.close();
    TFileComodoStampa f;
    f.Carica(dir.path(), "01234567890_BIS");
    EXPECT_EQ(f.ID("C", "RF070001", 1), "PRIMO PEZZO DI TESTO CHE CONTINUA");
    EXPECT_EQ(f.ID("C", "RF070001", 2), "ALTRO MODULO");
    EXPECT_EQ(f.ID("C", "RF054001", 1), "           48250");
    EXPECT_EQ(f.ID("C", "RF054001", 10).trimmed(), "10");
    EXPECT_EQ(f.MaxModello("C"), 10);
    EXPECT_EQ(f.MaxModello("D"), 0);
    EXPECT_EQ(f.Posizionale("B", 151, 60), "");
    EXPECT_EQ(FiltroCostruzione("01234567890_BIS", "NMOD", 7, f), "07");
    EXPECT_EQ(FiltroCostruzione("01234567890_BIS", "nmod3", 12, f), "12");
    EXPECT_EQ(FiltroCostruzione("01234567890_BIS", "CF2", 1, f), "01234567890_BIS");
    EXPECT_EQ(FiltroCostruzione("01234567890_BIS", "IGNOTO", 1, f), "");
    EXPECT_EQ(EliminaZeriIniziali("000"), "");
    EXPECT_EQ(EliminaZeriIniziali("0012"), "12");

    const TMappaPdf m = TMappaPdf::Leggi("x.dpd", "[RF054001]\r\ntipo record=0\r\nPos Tipo=C\r\nTIPO CAMPO=3\r\nVal 1=1\r\n"
                                                  "Val 2=2\r\nNome Campo PDF 1=A\r\nNome Campo PDF 2=B\r\n[NMOD]\r\nTest=N\r\n");
    ASSERT_EQ(m.Voci.size(), 2);
    EXPECT_EQ(m.Voci[0].TipoCampo, 3);
    EXPECT_EQ(m.Voci[0].Confronto.Valore[1], "2");
    EXPECT_EQ(m.Voci[0].Confronto.NomeCampoPdf[1], "B");
    EXPECT_EQ(m.Voci[1].NonTestareSeCompilato, "N");
}

TEST(PdfDaTelematico, PresentationsOfTheMapEntries)
{
    QTemporaryDir modelli, lavoro;
    Modello(modelli.path(), "pres",
            "[Uno]\r\nIMP=40;100;100;14;\r\nDATA2=40;130;100;14;\r\nDATA7=40;160;100;14;\r\nSCELTA1=40;190;20;14;\r\n"
            "SCELTA2=80;190;20;14;\r\nCASELLA=40;220;20;14;\r\nZERI=40;250;100;14;\r\nTESTO=40;280;200;14;\r\n");
    QFile mappa(modelli.filePath("pres.dpd"));
    ASSERT_TRUE(mappa.open(QIODevice::WriteOnly));
    mappa.write("[XX001001]\r\nTipo Record=0\r\nPos Tipo=C\r\nTipo Campo=0\r\nNome Campo PDF=IMP\r\n"
                "[XX001002]\r\nTipo Record=0\r\nPos Tipo=C\r\nTipo Campo=2\r\nNome Campo PDF=DATA2\r\n"
                "[XX001003]\r\nTipo Record=0\r\nPos Tipo=C\r\nTipo Campo=7\r\nNome Campo PDF=DATA7\r\n"
                "[XX001004]\r\nTipo Record=0\r\nPos Tipo=C\r\nTipo Campo=3\r\nVal 1=1\r\nVal 2=2\r\n"
                "Nome Campo PDF 1=SCELTA1\r\nNome Campo PDF 2=SCELTA2\r\n"
                "[XX001005]\r\nTipo Record=0\r\nPos Tipo=C\r\nTipo Campo=4\r\nNome Campo PDF=CASELLA\r\n"
                "[XX001006]\r\nTipo Record=0\r\nPos Tipo=C\r\nTipo Campo=0\r\nNome Campo PDF=ZERI\r\n"
                "[XX001007]\r\nTipo Record=0\r\nPos Tipo=C\r\nTipo Campo=1\r\nNome Campo PDF=TESTO\r\n");
    mappa.close();
    QFile c(lavoro.filePath("01234567890.C"));
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    c.write("1|XX001001000000,5|\r\n1|XX00100205032025|\r\n1|XX00100305032025|\r\n1|XX00100412|\r\n"
            "1|XX0010051|\r\n1|XX0010060000|\r\n1|XX001007NOME<COGNOME|\r\n"
            // Module 2: only zeros, still a filled page.
            "2|XX0010060000|\r\n");
    c.close();
    TEsecuzionePdf run(Opzioni(modelli, lavoro));
    run.ImpostaApertura(nullptr);
    TFileComodoStampa f;
    f.Carica(lavoro.path(), "01234567890");
    QHash<QString, TMappaPdf> mappe;
    int contatore = 0;
    QString finale;
    run.FastInizializzaPdf("QRV", "01234567890", "", false, false, finale);
    EXPECT_EQ(GeneraPdfDaTelematico(run, f, mappe, contatore, "01234567890", "pres", "pres", "", 1, true),
              TEsitoPagina::Aggiunta);
    EXPECT_EQ(GeneraPdfDaTelematico(run, f, mappe, contatore, "01234567890", "pres", "pres", "", 2, true),
              TEsitoPagina::Aggiunta);
    // Module 3 has no value: the page is left out and its number given back.
    EXPECT_EQ(GeneraPdfDaTelematico(run, f, mappe, contatore, "01234567890", "pres", "pres", "", 3, true),
              TEsitoPagina::Scartata);
    EXPECT_EQ(contatore, 2);
    ASSERT_TRUE(run.FastGeneraMostraPdf(finale, "01234567890|||"));
    const QString t = TestoPdf(finale);
    EXPECT_TRUE(t.contains("0,5"));
    EXPECT_TRUE(t.contains("05 03 2025"));
    EXPECT_TRUE(t.contains("05/03/2025"));
    EXPECT_TRUE(t.contains("NOME COGNOME"));
    // Both choices of "12" are marked, and the box of "1".
    EXPECT_EQ(t.count(QRegularExpression("\\bX\\b")), 3) << t.toStdString();
}
