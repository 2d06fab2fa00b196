// The dBASE reader: field descriptors, values of every field kind, deleted
// records, the three memo layouts, code pages and damaged files.
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "database/dbf.h"

namespace {

struct Campo {
    const char* nome;
    char tipo;
    int len;
    int dec;
};

// A dBASE table with the given version byte, fields and records (each record
// the raw field bytes, already padded; a leading '*' marks it deleted).
QByteArray tabella(unsigned char versione, const std::vector<Campo>& campi, const std::vector<QByteArray>& record,
                   unsigned char driver = 0x57)
{
    int recLen = 1;
    for (const auto& c : campi)
        recLen += c.len;
    const int headerLen = 32 + 32 * int(campi.size()) + 1;
    QByteArray b(32, '\0');
    b[0] = char(versione);
    const quint32 n = quint32(record.size());
    for (int i = 0; i < 4; ++i)
        b[4 + i] = char((n >> (8 * i)) & 0xFF);
    b[8] = char(headerLen & 0xFF);
    b[9] = char(headerLen >> 8);
    b[10] = char(recLen & 0xFF);
    b[11] = char(recLen >> 8);
    b[29] = char(driver);
    for (const auto& c : campi) {
        QByteArray d(32, '\0');
        d.replace(0, int(qstrlen(c.nome)), c.nome);
        d[11] = c.tipo;
        d[16] = char(c.len);
        d[17] = char(c.dec);
        b += d;
    }
    b += '\x0D';
    for (const auto& r : record) {
        QByteArray rr = r;
        if (!rr.startsWith('*'))
            rr.prepend(' ');
        rr = rr.leftJustified(recLen, ' ', true);
        b += rr;
    }
    b += '\x1A';
    return b;
}

QByteArray campo(const QByteArray& v, int len, bool destra = false)
{
    return destra ? v.rightJustified(len, ' ', true) : v.leftJustified(len, ' ', true);
}

} // namespace

TEST(Dbf, ReadsEveryFieldKindAndSkipsDeletedRecords)
{
    const std::vector<Campo> campi{{"CODFISC", 'C', 16, 0}, {"IMPORTO", 'N', 10, 2}, {"NASCITA", 'D', 8, 0},
                                   {"ATTIVO", 'L', 1, 0},   {"GIORNI", 'N', 5, 0}};
    const QByteArray t = tabella(0x03, campi,
                                 {campo("RSSMRA80A01H501U", 16) + campo("1234.50", 10, true) + "19800101" + "T"
                                      + campo("42", 5, true),
                                  "*" + campo("CANCELLATO", 16) + campo("1", 10, true) + "20000101" + "F"
                                      + campo("1", 5, true),
                                  campo("01234567890", 16) + campo("", 10) + "        " + "?" + campo("*****", 5)});
    const auto r = qrv::LeggiDatiDBF(t, {});
    ASSERT_TRUE(r.Errore.isEmpty()) << r.Errore.toStdString();
    ASSERT_EQ(r.Campi.size(), 5u);
    EXPECT_EQ(r.Campi[1].Nome, "IMPORTO");
    EXPECT_EQ(r.Campi[1].Tipo, 'N');
    EXPECT_EQ(r.Campi[1].Lunghezza, 10);
    EXPECT_EQ(r.Campi[1].Decimali, 2);
    ASSERT_EQ(r.Righe.size(), 2u);  // the deleted record is not data
    EXPECT_EQ(r.Righe[0][0].toString(), "RSSMRA80A01H501U");
    EXPECT_EQ(r.Righe[0][1].toString(), "1234.50");  // exact decimal text
    EXPECT_EQ(r.Righe[0][2].toDate(), QDate(1980, 1, 1));
    EXPECT_EQ(r.Righe[0][3].toString(), "T");
    EXPECT_EQ(r.Righe[0][4].toString(), "42");
    EXPECT_EQ(r.Righe[1][0].toString(), "01234567890");
    for (int i = 1; i < 5; ++i)  // blank number, blank date, unset logical, overflowed number
        EXPECT_TRUE(r.Righe[1][size_t(i)].isNull()) << i;
}

TEST(Dbf, ReadsTheMemoFilesOfEachLayout)
{
    const std::vector<Campo> campi{{"KEY1", 'C', 4, 0}, {"NOTE", 'M', 10, 0}};
    const auto rec = [](const char* k, const char* blocco) { return campo(k, 4) + campo(blocco, 10, true); };

    // dBASE III: 512-byte blocks, text up to the end-of-memo mark.
    QByteArray dbt3(512, '\0');
    dbt3 += QByteArray("prima nota\x1A\x1A").leftJustified(512, '\0');
    auto r3 = qrv::LeggiDatiDBF(tabella(0x83, campi, {rec("A", "1"), rec("B", "")}), dbt3);
    ASSERT_EQ(r3.Righe.size(), 2u);
    EXPECT_EQ(r3.Righe[0][1].toString(), "prima nota");
    EXPECT_TRUE(r3.Righe[1][1].isNull());

    // dBASE IV: block size in the header, blocks with a length.
    QByteArray dbt4(64, '\0');
    dbt4[20] = 64;
    QByteArray blocco("\xFF\xFF\x08\x00", 4);
    const QByteArray testo = "nota di \xE8 lunga";  // Windows-1252 è
    const quint32 len = quint32(testo.size() + 8);
    for (int i = 0; i < 4; ++i)
        blocco += char((len >> (8 * i)) & 0xFF);
    dbt4 += (blocco + testo).leftJustified(64, '\0');
    auto r4 = qrv::LeggiDatiDBF(tabella(0x8B, campi, {rec("A", "1")}), dbt4);
    ASSERT_EQ(r4.Righe.size(), 1u);
    EXPECT_EQ(r4.Righe[0][1].toString(), QString::fromUtf8("nota di è lunga"));

    // FoxPro: big-endian block size and lengths.
    QByteArray fpt(64, '\0');
    fpt[7] = 64;
    fpt += QByteArray("\x00\x00\x00\x01\x00\x00\x00\x03" "abc", 11).leftJustified(64, '\0');
    auto rf = qrv::LeggiDatiDBF(tabella(0xF5, campi, {rec("A", "1")}), fpt);
    ASSERT_EQ(rf.Righe.size(), 1u);
    EXPECT_EQ(rf.Righe[0][1].toString(), "abc");
}

TEST(Dbf, DecodesTheCodePageOfTheLanguageDriver)
{
    const std::vector<Campo> campi{{"NOME", 'C', 6, 0}};
    // 0x85 is à in code page 850, … in Windows-1252.
    EXPECT_EQ(qrv::LeggiDatiDBF(tabella(0x03, campi, {"citt\x85"}, 0x02), {}).Righe[0][0].toString(),
              QString::fromUtf8("città"));
    EXPECT_EQ(qrv::LeggiDatiDBF(tabella(0x03, campi, {"citt\xE0"}, 0x57), {}).Righe[0][0].toString(),
              QString::fromUtf8("città"));
    // The Italian drivers of the DOS code pages, and the ANSI ones.
    const struct {
        unsigned char driver;
        const char* byte;
    } casi[] = {{0x11, "\x85"}, {0x12, "\x85"}, {0x01, "\x85"}, {0x37, "\x85"}, {0x03, "\xE0"}, {0x58, "\xE0"}, {0x00, "\xE0"}};
    for (const auto& c : casi)
        EXPECT_EQ(qrv::LeggiDatiDBF(tabella(0x03, campi, {QByteArray("citt") + c.byte}, c.driver), {}).Righe[0][0].toString(),
                  QString::fromUtf8("città"))
            << int(c.driver);
}

TEST(Dbf, RefusesDamagedFilesAndTrustsOnlyTheRecordsPresent)
{
    EXPECT_FALSE(qrv::LeggiDatiDBF("corto", {}).Errore.isEmpty());
    QByteArray cattivo = tabella(0x03, {{"A", 'C', 2, 0}}, {"xx"});
    cattivo[8] = char(0xFF);  // header longer than the file
    cattivo[9] = char(0x7F);
    EXPECT_FALSE(qrv::LeggiDatiDBF(cattivo, {}).Errore.isEmpty());

    QByteArray troncato = tabella(0x03, {{"A", 'C', 2, 0}}, {"aa", "bb", "cc"});
    troncato.chop(4);  // the last record and the end mark are gone
    const auto r = qrv::LeggiDatiDBF(troncato, {});
    EXPECT_TRUE(r.Errore.isEmpty());
    EXPECT_EQ(r.Righe.size(), 2u);
}

TEST(Dbf, FindsTheMemoFileBesideTheTableInAnyLetterCase)
{
    QTemporaryDir dir;
    const std::vector<Campo> campi{{"KEY1", 'C', 4, 0}, {"NOTE", 'M', 10, 0}};
    QFile t(dir.filePath("au-2008.dbf"));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write(tabella(0x83, campi, {campo("A", 4) + campo("1", 10, true)}));
    t.close();
    QFile m(dir.filePath("AU-2008.DBT"));
    ASSERT_TRUE(m.open(QIODevice::WriteOnly));
    m.write(QByteArray(512, '\0') + QByteArray("memo\x1A").leftJustified(512, '\0'));
    m.close();
    const auto r = qrv::LeggiFileDBF(dir.filePath("au-2008.dbf"));
    ASSERT_EQ(r.Righe.size(), 1u);
    EXPECT_EQ(r.Righe[0][1].toString(), "memo");
    EXPECT_EQ(qrv::NomeFileDBF("/dati/au-2008.txt"), "/dati/au-2008.dbf");
    EXPECT_FALSE(qrv::LeggiFileDBF(dir.filePath("manca.dbf")).Errore.isEmpty());
}
