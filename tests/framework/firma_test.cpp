// The maker's signatures: a signature file is read as it is or in base64;
// a file checks only against a trusted key and only unchanged; the test key
// is trusted only while a test sets it; and what the maker's signing tool
// writes is what the program accepts.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "framework/firma.h"
#include "tests/support/chiaveprova.h"

namespace {

// Opening with WriteOnly empties an existing file, so a second call on the same path replaces its
// content. A partial or failed write gives false, because the count returned by write must equal
// the full size.
bool scriviFile(const QString& nome, const QByteArray& dati)
{
    QFile f(nome);
    return f.open(QIODevice::WriteOnly) && f.write(dati) == dati.size();
}

TEST(Firma, IlFileDiFirmaSiLeggeComeByteOInBase64EAltroSiRifiuta)
{
    // A signature is 64 bytes long. The cases vary only the length, the encoding or the characters
    // around it; the byte value itself does not matter.
    const QByteArray grezza(64, '\x07');
    const struct {
        const char* nome;
        QByteArray testo;
        bool valida;
    } casi[] = {
        {"64 byte come sono", grezza, true},
        {"base64 con a capo", " " + grezza.toBase64() + "\r\n", true},
        {"63 byte in base64", QByteArray(63, '\x07').toBase64(), false},
        {"65 byte come sono", QByteArray(65, '\x07'), false},
        {"base64 guasto", "@@" + grezza.toBase64(), false},
        {"vuoto", "", false},
        {"oltre il limite", QByteArray(2048, 'A'), false},
    };
    // The 2048 letters are valid base64 and would decode to 1536 bytes, so that case is refused
    // for its size and not for its characters.
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        QString errore;
        // An empty array is the sign of refusal, and the reason is left in errore.
        const QByteArray f = LeggiFirma(c.testo, &errore);
        EXPECT_EQ(f.isEmpty(), !c.valida);
        if (c.valida)
            EXPECT_EQ(f, grezza);
        else
            EXPECT_TRUE(errore.contains("La firma del file non è valida")) << errore.toStdString();
    }
    // The suffix belongs to the path, so it goes before the query and not at the end of the
    // address.
    EXPECT_EQ(UrlFirma("https://agg.prova/pkg/qrv.run?v=2"), "https://agg.prova/pkg/qrv.run.sig?v=2");
}

TEST(Firma, UnFileReggeSoloIntattoEFirmatoDaUnaChiaveFidata)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("installatore.run");
    // The two script lines take 26 bytes, so byte 40, changed further down, falls in the "#"
    // filling.
    const QByteArray dati = "#!/bin/sh\necho installato\n" + QByteArray(5000, '#');
    ASSERT_TRUE(scriviFile(file, dati));
    const QString vuoto = dir.filePath("vuoto");
    ASSERT_TRUE(scriviFile(vuoto, {}));

    QByteArray firma, firmaVuoto;
    {
        // The test key is trusted only while this object lives. The inner block ends its life
        // before the last check of the test.
        qrvtest::ChiaveFirmaProva chiave;
        firma = LeggiFirma(chiave.Firma(dati));
        // An empty file has a signature of its own. It also serves below as a well-formed
        // signature that belongs to other data.
        firmaVuoto = LeggiFirma(chiave.Firma({}));
        QString errore;
        EXPECT_TRUE(VerificaFirmaFile(file, firma, &errore)) << errore.toStdString();
        EXPECT_TRUE(VerificaFirma(dati, firma));
        EXPECT_TRUE(VerificaFirmaFile(vuoto, firmaVuoto, &errore)) << errore.toStdString();

        QByteArray cambiato = dati;
        cambiato[40] = 'X';
        const struct {
            const char* nome;
            QByteArray dati;
            QByteArray firma;
            const char* errore;
        } rifiuti[] = {
            {"un byte cambiato", cambiato, firma, "non corrisponde"},
            {"firmato da un'altra chiave", dati, LeggiFirma(qrvtest::ChiaveFirmaProva::FirmaEstranea(dati)), "non corrisponde"},
            {"firma di un altro file", dati, firmaVuoto, "non corrisponde"},
            {"firma non di 64 byte", dati, firma.left(63), "non è valida"},
        };
        // The messages separate two kinds of refusal: a 64-byte signature that fails the check
        // "non corrisponde", while one of 63 bytes "non è valida" whatever the file holds.
        for (const auto& r : rifiuti) {
            SCOPED_TRACE(r.nome);
            ASSERT_TRUE(scriviFile(file, r.dati));
            EXPECT_FALSE(VerificaFirmaFile(file, r.firma, &errore));
            EXPECT_TRUE(errore.contains(QString::fromUtf8(r.errore))) << errore.toStdString();
        }
        // A file that cannot be read is refused with a message of its own, so it is not mistaken
        // for a bad signature.
        EXPECT_FALSE(VerificaFirmaFile(dir.filePath("assente"), firma, &errore));
        EXPECT_TRUE(errore.contains("Impossibile leggere")) << errore.toStdString();
        // The original bytes go back on disk, so that the refusal after the block can come only
        // from the missing key.
        ASSERT_TRUE(scriviFile(file, dati));
    }
    // Without the test's key only the maker's keys are trusted.
    EXPECT_FALSE(VerificaFirmaFile(file, firma));
}

// What the maker's tool signs with a secret key file the program accepts,
// and the tool never writes a new key over an existing one.
TEST(Firma, LoStrumentoDelProduttoreFirmaQuelloCheIlProgrammaAccetta)
{
    // The tool is looked for in the build folder named by the environment. If the variable is not
    // set the path does not lead to the tool, and the next line stops the test.
    const QString strumento = qEnvironmentVariable("QRV_BINARY_DIR") + "/tools/firma/qrv_firma";
    ASSERT_TRUE(QFile::exists(strumento)) << strumento.toStdString();
    qrvtest::ChiaveFirmaProva chiave;
    QTemporaryDir dir;
    const QString segreta = dir.filePath("chiave.key");
    ASSERT_TRUE(scriviFile(segreta, chiave.SegretaBase64() + "\n"));
    const QString file = dir.filePath("controlli.jar");
    const QByteArray dati = "PK\x03\x04" + QByteArray(3000, 'z');
    ASSERT_TRUE(scriviFile(file, dati));
    // The tool writes the signature beside the file, with ".sig" added to the full name.
    // QProcess::execute gives a negative number when the program does not start or crashes, so
    // comparing with 0 covers those failures too.
    ASSERT_EQ(QProcess::execute(strumento, {"firma", segreta, file}), 0);
    QFile sig(file + ".sig");
    ASSERT_TRUE(sig.open(QIODevice::ReadOnly));
    QString errore;
    EXPECT_TRUE(VerificaFirmaFile(file, LeggiFirma(sig.readAll()), &errore)) << errore.toStdString();
    // Here the public key is passed as an argument, so the tool's own check does not depend on the
    // key the test object has set.
    EXPECT_EQ(QProcess::execute(strumento, {"verifica", QString::fromLatin1(chiave.Pubblica().toBase64()), file}), 0);

    // A nonzero code alone could have other causes, so the key file is then read back and must
    // still hold the same text, final newline included.
    EXPECT_NE(QProcess::execute(strumento, {"genera", segreta}), 0);
    QFile k(segreta);
    ASSERT_TRUE(k.open(QIODevice::ReadOnly));
    EXPECT_EQ(k.readAll(), chiave.SegretaBase64() + "\n");
}

} // namespace
