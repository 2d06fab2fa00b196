// The registry's exchange line for the other product line: where each field
// lies, the line written from values and the reading of a file of lines.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "mainwindow/tracciatosv.h"
#include "platform/encoding.h"

namespace {

// Each field starts where the previous one ends: a table of (field, start)
// taken from the widths, with the fields after the long ones among them, so
// that a width or an order changed in the layout moves a start here.
TEST(TracciatoSV, OgniCampoIniziaDoveFinisceIlPrecedente)
{
    const auto& campi = CampiAnagraficaSV();
    ASSERT_EQ(int(campi.size()), NumeroCampiAnagraficaSV);
    int atteso = 1;
    for (int n = 1; n <= NumeroCampiAnagraficaSV; ++n) {
        EXPECT_EQ(InizioCampoAnagraficaSV(n), atteso) << "campo " << n << " " << campi[size_t(n - 1)].Nome;
        atteso += campi[size_t(n - 1)].Larghezza;
    }
    EXPECT_EQ(atteso - 1, LunghezzaRigaAnagraficaSV);
    const struct {
        int Numero;
        const char* Nome;
        int Inizio;
    } casi[] = {
        {1, "Filler1", 1},          {2, "CodiceFiscale", 4},        {11, "RagioneSociale", 64},
        {44, "CognomeNomeConiuge", 565}, {45, "DataLimCap", 595},   {46, "StatoMinore", 603},
        {47, "CodiceSedeINPS", 604}, {48, "DescriSedeINPS", 608},   {89, "TipoDitta", 1368},
        {90, "CodiceRegione", 1369}, {91, "DataVarDatiAnagra", 1371}, {92, "CessataAttivita", 1379},
        {94, "PI_Estero", 1382},
    };
    for (const auto& c : casi) {
        EXPECT_STREQ(campi[size_t(c.Numero - 1)].Nome, c.Nome);
        EXPECT_EQ(InizioCampoAnagraficaSV(c.Numero), c.Inizio) << c.Nome;
    }
}

// Every field of a written line holds its own value at its own place, cut to
// its width, and the line reads back as the values it was written from.
TEST(TracciatoSV, LaRigaScrittaSiRileggeUguale)
{
    QStringList valori;
    for (int n = 1; n <= NumeroCampiAnagraficaSV; ++n)
        valori << QStringLiteral("V%1").arg(n);
    valori[10] = QString(70, QLatin1Char('R'));  // RagioneSociale: 60 wide
    valori[16] = QString::fromUtf8("D'ÀNGELO");
    const QString riga = RigaAnagraficaSV(valori);
    ASSERT_EQ(riga.size(), LunghezzaRigaAnagraficaSV);
    for (int n = 1; n <= NumeroCampiAnagraficaSV; ++n) {
        const int w = CampiAnagraficaSV()[size_t(n - 1)].Larghezza;
        const QString atteso = valori[n - 1].left(w).leftJustified(w, QLatin1Char(' '));
        EXPECT_EQ(riga.mid(InizioCampoAnagraficaSV(n) - 1, w), atteso) << "campo " << n;
    }
    QStringList letti;
    QString errore;
    ASSERT_TRUE(LeggiRigaAnagraficaSV(riga, letti, errore)) << errore.toStdString();
    QStringList attesi = valori;
    for (int i = 0; i < attesi.size(); ++i)
        attesi[i] = attesi[i].left(CampiAnagraficaSV()[size_t(i)].Larghezza);
    EXPECT_EQ(letti, attesi);
    // An empty row is a line of blanks, read back as empty values.
    EXPECT_EQ(RigaAnagraficaSV({}), QString(LunghezzaRigaAnagraficaSV, QLatin1Char(' ')));
}

// The reader of a file takes lines that end in CR LF or LF, the last one with
// or without its break, in the system's single-byte code page; any line of
// another length refuses the whole file, naming the line.
TEST(TracciatoSV, IlLettoreRifiutaLeRigheFuoriTracciato)
{
    QStringList valori{QString(), QStringLiteral("RSSMRA80A01H501U")};
    valori << QString() << QString() << QString() << QString() << QString() << QString() << QString() << QString()
           << QString::fromUtf8("CAFFÈ SRL");
    const QByteArray riga = qrv::toCp1252(RigaAnagraficaSV(valori));
    const struct {
        const char* Caso;
        QByteArray Testo;
        int Righe;
        const char* Errore;
    } casi[] = {
        {"vuoto", QByteArray(), 0, ""},
        {"CR LF", riga + "\r\n" + riga + "\r\n", 2, ""},
        {"LF senza l'ultimo a capo", riga + "\n" + riga, 2, ""},
        {"riga corta", riga + "\r\n" + riga.left(1392) + "\r\n", 0, "Riga 2: Lunghezza della riga 1392 invece di 1393"},
        {"riga lunga", riga + " \r\n", 0, "Riga 1: Lunghezza della riga 1394 invece di 1393"},
        {"riga vuota in mezzo", riga + "\r\n\r\n" + riga, 0, "Riga 2: Lunghezza della riga 0"},
    };
    for (const auto& c : casi) {
        std::vector<QStringList> righe;
        QString errore;
        const bool ok = LeggiTestoAnagraficaSV(c.Testo, righe, errore);
        EXPECT_EQ(ok, QByteArray(c.Errore).isEmpty()) << c.Caso;
        EXPECT_EQ(int(righe.size()), c.Righe) << c.Caso;
        if (!ok) {
            EXPECT_TRUE(errore.startsWith(QString::fromUtf8(c.Errore))) << c.Caso << ": " << errore.toStdString();
        }
        if (c.Righe > 0) {
            EXPECT_EQ(righe[0][1], QStringLiteral("RSSMRA80A01H501U")) << c.Caso;
            EXPECT_EQ(righe[0][10], QString::fromUtf8("CAFFÈ SRL")) << c.Caso;
        }
    }
    QTemporaryDir dir;
    std::vector<QStringList> righe;
    QString errore;
    EXPECT_FALSE(LeggiFileAnagraficaSV(dir.filePath(QStringLiteral("pxt-ana")), righe, errore));
    EXPECT_EQ(errore, QStringLiteral("File non trovato: ") + dir.filePath(QStringLiteral("pxt-ana")));
}

} // namespace
