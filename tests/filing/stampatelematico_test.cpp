// A filing file printed as text: the lines of each kind of record and the
// files that cannot be printed.
#include <gtest/gtest.h>

#include "supporto.h"

#include "filing/stampatelematico.h"
#include "framework/globals.h"
#include "platform/dialogs.h"

using namespace supporto;

namespace {

// Builds one 1900-byte record: the type in byte 0, the text from byte 1, blanks, then "A", CR and
// LF in the last three bytes. The text overwrites blanks one for one, so the length holds only
// while it fits before the end mark at 1897.
QByteArray RecordStampa(char Tipo, const QByteArray& Testo)
{
    QByteArray r(1900, ' ');
    r[0] = Tipo;
    r.replace(1, Testo.size(), Testo);
    r.replace(1897, 3, "A\r\n");
    return r;
}

} // namespace

TEST(StampaTelematico, RecordsAsLinesUnderARulerOrBySlots)
{
    QByteArray dettaglio = RecordStampa('C', "02222222222     00000001???");
    // The replacement is exactly 24 bytes, an 8-character code and a 16-character value, so the
    // record stays 1900 bytes long.
    dettaglio.replace(89, 24, "RF001001         1234,00");
    const QByteArray file = RecordStampa('B', "02222222222") + dettaglio + RecordStampa('W', "ALTRO") + RecordStampa('Z', "");
    const QStringList r = RigheStampaTelematico("/tmp/RSC25", file);
    // Two opening lines, then 21 per record. Type B has a heading, a ruler and 1900 / 100 = 19
    // lines; type C has a heading, one line of 89 bytes and 19 lines for the other 1811. An
    // ASSERT, because the fixed indexes below depend on this count.
    ASSERT_EQ(r.size(), 2 + 21 + 21 + 21 + 21);
    EXPECT_EQ(r[0], "Stampa del file: /tmp/RSC25");
    EXPECT_EQ(r[1], "Numero record rilevati: 4");
    EXPECT_EQ(r[2], "Record di tipo = B");
    EXPECT_EQ(r[3], "*****|----+----1----+----2----+----3----+----4----+----5----+----6----+----7----+----8----+----9----+----0");
    EXPECT_EQ(r[4], "    1|B02222222222" + QString(88, ' '));
    EXPECT_EQ(r[5].left(6), "  101|");
    // The record end: "A" and two blanks in the record's last line.
    EXPECT_EQ(r[22], " 1801|" + QString(97, ' ') + "A  ");
    EXPECT_EQ(r[23], "Record di tipo = C");
    EXPECT_EQ(r[24], "     |C02222222222     00000001???" + QString(89 - 28, ' '));
    EXPECT_EQ(r[25], "     |RF001001         1234,00" + QString(72, ' '));
    // After the first 89 bytes come 18 lines of 96, which reach byte 1817. The last line holds the
    // remaining 83: 80 blanks, the "A" of byte 1897, and CR and LF shown as blanks.
    EXPECT_EQ(r[43], "     |" + QString(80, ' ') + "A  ");
    // A type outside the ruler's list is a detail record.
    EXPECT_EQ(r[44], "Record di tipo = W");
    EXPECT_EQ(r[45].left(11), "     |WALTR");
    EXPECT_EQ(r[65], "Record di tipo = Z");
    for (const QString& l : r)
        EXPECT_LE(l.size(), 110);
}

TEST(StampaTelematico, WorkFileAndFilesThatCannotBePrinted)
{
    QTemporaryDir dir;
    const QString testo = dir.filePath("tel2pdf");
    const QString vuoto = dir.filePath("vuoto");
    // Opening for writing creates the empty file, and the temporary closes it at the end of the
    // statement.
    QFile(vuoto).open(QIODevice::WriteOnly);
    {
        TStampaTEL s(vuoto, testo);
        ASSERT_TRUE(s.Fatto());
        const QList<QByteArray> righe = LeggiFile(testo).split('\n');
        ASSERT_EQ(righe.size(), 3);  // two lines and the end
        // In the work file the 25 characters are padded to 120 and the line ends in CR LF;
        // splitting at LF leaves the CR.
        EXPECT_EQ(righe[1], ("Numero record rilevati: 0" + QByteArray(95, ' ') + "\r"));
    }
    struct Caso {
        QString nome;
        const char* messaggio;
    };
    const QString corto = dir.filePath("corto");
    {
        QFile f(corto);
        f.open(QIODevice::WriteOnly);
        // One whole record plus one byte, so the size is not a multiple of 1900.
        f.write(QByteArray(1901, ' '));
    }
    const Caso casi[] = {{dir.filePath("manca"), "File da elaborare non trovato"},
                         {corto, "Lunghezza Record non Conforme nel file!!"}};
    for (const Caso& c : casi) {
        // Removes the text left by the run on the empty file, or the last check would find that
        // one.
        QFile::remove(testo);
        qrv::DialogService::instance().expect(c.messaggio);
        TStampaTEL s(c.nome, testo);
        EXPECT_FALSE(s.Fatto()) << c.messaggio;
        EXPECT_FALSE(QFile::exists(testo)) << c.messaggio;
    }
}

TEST(StampaTelematico, MenuCommandMakesThePdfOfTheChosenFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("RSC25");
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(RecordStampa('A', "") + RecordStampa('Z', ""));
    }
    PrgConf.Dirs.Temp = dir.path();
    PrgConf.Dirs.Documenti = dir.filePath("doc");
    PrgConf.AppInfo.UserName = "mario";
    qrv::DialogAnswer a = qrv::DialogService::okAnswer();
    a.value = file;
    QString testo, pdf;
    int dimensione = 0;
    // The lambda stands in for the PDF output and holds references to this test's locals, so it
    // must be unset before they go out of scope.
    ConvertitoreTestoPdf() = [&](const QString& t, const QString& p, int d) {
        testo = t;
        pdf = p;
        dimensione = d;
        return true;
    };
    qrv::DialogService::instance().expect("Apri file telematico...", a);
    StampaFileTelematico();
    EXPECT_EQ(testo, dir.filePath("tel2pdf"));
    EXPECT_EQ(pdf, dir.filePath("doc/Telematico-mario.pdf"));
    EXPECT_EQ(dimensione, 9);
    EXPECT_TRUE(LeggiFile(testo).startsWith("Stampa del file: " + file.toUtf8()));

    // Without the PDF output the user is told; the text is still there.
    ConvertitoreTestoPdf() = nullptr;
    qrv::DialogService::instance().expect("Apri file telematico...", a);
    qrv::DialogService::instance().expect("Servizio non disponibile in questa installazione.");
    StampaFileTelematico();
    // PrgConf is shared by the whole program, so the values set here are emptied for later tests.
    PrgConf.Dirs.Temp.clear();
    PrgConf.Dirs.Documenti.clear();
    PrgConf.AppInfo.UserName.clear();
}
