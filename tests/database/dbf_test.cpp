// The dBASE reader: field descriptors, values of every field kind, deleted
// records, the three memo layouts, code pages and damaged files.
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "database/bde.h"
#include "database/dbf.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "platform/dialogs.h"
#include "tests/support/dbffixture.h"

using qrvtest::Campo;
using qrvtest::campo;
using qrvtest::tabella;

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
    m.write(QByteArray(512, '\0') + QByteArray("memo\x1A\x1A").leftJustified(512, '\0'));
    m.close();
    const auto r = qrv::LeggiFileDBF(dir.filePath("au-2008.dbf"));
    ASSERT_EQ(r.Righe.size(), 1u);
    EXPECT_EQ(r.Righe[0][1].toString(), "memo");
    EXPECT_EQ(qrv::NomeFileDBF("/dati/au-2008.txt"), "/dati/au-2008.dbf");
    EXPECT_FALSE(qrv::LeggiFileDBF(dir.filePath("manca.dbf")).Errore.isEmpty());
}

namespace {

// A table and its memo file as kept in the fixtures: the table's bytes, a line
// "=====", then the memo file's bytes.
std::pair<QByteArray, QByteArray> tabellaEMemo(const char* nome)
{
    QFile f(qEnvironmentVariable("QRV_FIXTURES") + "/dbf/" + nome);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray tutto = f.readAll();
    const qsizetype sep = tutto.indexOf("\n=====\n");
    return {tutto.left(sep), tutto.mid(sep + 7)};
}

void scrivi(const QString& nome, const QByteArray& dati)
{
    QFile f(nome);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dati);
}

} // namespace

TEST(Dbf, ADamagedMemoRefusesTheTable)
{
    const std::vector<Campo> campi{{"KEY1", 'C', 4, 0}, {"NOTE", 'M', 10, 0}};
    const auto rec = [](const QByteArray& blocco) { return campo("A", 4) + campo(blocco, 10, true); };
    QByteArray dbt3(512, '\0');
    dbt3 += QByteArray("nota\x1A\x1A").leftJustified(512, '\0');
    QByteArray fpt(64, '\0');
    fpt[7] = 64;
    fpt += QByteArray("\x00\x00\x00\x01\x00\x00\x01\x00" "abc", 11).leftJustified(64, '\0');  // 256 bytes declared
    QByteArray dbt4(64, '\0');
    dbt4[20] = 64;
    dbt4 += QByteArray("\xFF\xFF\x08\x00\x00\x10\x00\x00" "abc", 11).leftJustified(64, '\0');  // 4 KiB declared
    const struct {
        unsigned char versione;
        QByteArray blocco;
        QByteArray memo;
        const char* errore;
    } casi[] = {
        {0x83, "9", dbt3, "punta al blocco 9, che non è nel file memo"},
        {0x83, "2", dbt3, "punta al blocco 2"},  // the block would start at the end of the file
        {0x83, "1x", dbt3, "non contiene un numero di blocco"},
        {0x83, "-1", dbt3, "non contiene un numero di blocco"},
        {0x83, "1", {}, "punta al blocco 1"},  // a table with memos but no memo file given
        {0xF5, "1", fpt, "punta al blocco 1"},  // length beyond the file
        {0x8B, "1", dbt4, "punta al blocco 1"},
        {0xF5, "9999999999", fpt, "punta al blocco 9999999999"},
    };
    for (const auto& c : casi) {
        const auto r = qrv::LeggiDatiDBF(tabella(c.versione, campi, {rec(c.blocco)}), c.memo);
        EXPECT_TRUE(r.Errore.startsWith(QString::fromUtf8("File memo danneggiato: il campo NOTE del record 1 ")))
            << r.Errore.toStdString();
        EXPECT_TRUE(r.Errore.contains(QString::fromUtf8(c.errore))) << r.Errore.toStdString();
        EXPECT_TRUE(r.Righe.empty() && r.Campi.empty());
    }
    // The inputs that once read before the memo's buffer.
    for (const char* nome : {"fox-memo-pointer.input", "iv-memo-pointer.input"}) {
        const auto [t, m] = tabellaEMemo(nome);
        ASSERT_FALSE(t.isEmpty()) << nome;
        const auto r = qrv::LeggiDatiDBF(t, m);
        EXPECT_TRUE(r.Errore.startsWith("File memo danneggiato")) << nome << ": " << r.Errore.toStdString();
    }
}

TEST(Dbf, MemoTextIsKeptAsWritten)
{
    const std::vector<Campo> campi{{"KEY1", 'C', 4, 0}, {"NOTE", 'M', 10, 0}};
    const auto rec = [](const char* blocco) { return campo("A", 4) + campo(blocco, 10, true); };
    // dBASE III: a lone 0x1A is text, only the pair ends the memo; trailing
    // blanks are kept; a last memo without its mark ends with the file.
    QByteArray dbt3(512, '\0');
    dbt3 += QByteArray("a\x1A" "b  \x1A\x1A").leftJustified(512, '\0');
    dbt3 += QByteArray("ultima ").leftJustified(512, '\0');
    const auto r3 = qrv::LeggiDatiDBF(tabella(0x83, campi, {rec("1"), rec("2")}), dbt3);
    ASSERT_EQ(r3.Righe.size(), 2u) << r3.Errore.toStdString();
    EXPECT_EQ(r3.Righe[0][1].toString(), QString("a\x1A" "b  "));
    EXPECT_EQ(r3.Righe[1][1].toString(), "ultima ");
    // FoxPro: exactly the declared bytes, blanks and a trailing 0x1A included.
    QByteArray fpt(64, '\0');
    fpt[7] = 64;
    fpt += QByteArray("\x00\x00\x00\x01\x00\x00\x00\x05" "ab \x1A ", 13).leftJustified(64, '\0');
    const auto rf = qrv::LeggiDatiDBF(tabella(0xF5, campi, {rec("1")}), fpt);
    ASSERT_EQ(rf.Righe.size(), 1u) << rf.Errore.toStdString();
    EXPECT_EQ(rf.Righe[0][1].toString(), QString("ab \x1A "));
}

TEST(Dbf, FilesAreFoundInAnyLetterCaseAndAMissingMemoFileIsNamed)
{
    QTemporaryDir dir;
    const std::vector<Campo> campi{{"KEY1", 'C', 4, 0}, {"NOTE", 'M', 10, 0}};
    const QByteArray memo = QByteArray(512, '\0') + QByteArray("memo\x1A\x1A").leftJustified(512, '\0');
    scrivi(dir.filePath("AU-2008.DBF"), tabella(0x83, campi, {campo("A", 4) + campo("1", 10, true)}));

    auto r = qrv::LeggiFileDBF(dir.filePath("au-2008.dbf"));
    EXPECT_EQ(r.Errore, "File memo non trovato: " + dir.filePath("AU-2008.dbt"));
    EXPECT_TRUE(r.Righe.empty());

    for (const char* nomeMemo : {"AU-2008.DBT", "au-2008.Dbt"}) {
        scrivi(dir.filePath(nomeMemo), memo);
        r = qrv::LeggiFileDBF(dir.filePath("au-2008.dbf"));
        ASSERT_EQ(r.Righe.size(), 1u) << nomeMemo << ": " << r.Errore.toStdString();
        EXPECT_EQ(r.Righe[0][1].toString(), "memo");
        QFile::remove(dir.filePath(nomeMemo));
    }
    // A FoxPro table names its own memo file; a table without memo fields needs none.
    scrivi(dir.filePath("f.dbf"), tabella(0xF5, campi, {campo("A", 4) + campo("1", 10, true)}));
    EXPECT_EQ(qrv::LeggiFileDBF(dir.filePath("f.dbf")).Errore, "File memo non trovato: " + dir.filePath("f.fpt"));
    scrivi(dir.filePath("SENZA.DBF"), tabella(0x83, {{"KEY1", 'C', 4, 0}}, {"A"}));
    EXPECT_TRUE(qrv::LeggiFileDBF(dir.filePath("senza.dbf")).Errore.isEmpty());
    EXPECT_EQ(qrv::CercaFileDBF(dir.filePath("Senza.Dbf")), dir.filePath("SENZA.DBF"));
    EXPECT_EQ(qrv::CercaFileDBF(dir.filePath("altro.dbf")), "");
}

// The dBASE reader's session in place of the engine's.

namespace {

struct ConfigurazioneBDEDbf {
    ConfigurazioneBDEDbf() { SetBDEConfigParam(QStringLiteral("\\DRIVERS\\DBASE\\TABLE CREATE\\;LEVEL"), QStringLiteral("5")); }
    ~ConfigurazioneBDEDbf()
    {
        SetBDEConfigParam(QStringLiteral("\\DRIVERS\\DBASE\\TABLE CREATE\\;LEVEL"), QStringLiteral("5"));
        DoneBDE();
    }
};

} // namespace

// A start names the session after the product and the process, sets the
// folders and the date format, and asks nothing while the settings hold;
// the end clears it.
TEST(Bde, StartNamesTheSessionAndEndClearsIt)
{
    ConfigurazioneBDEDbf c;
    PrgConf.AppInfo.Sigla = QStringLiteral("QRV");
    PrgConf.Dirs.Temp = QStringLiteral("/tmp/qrv-temp/");
    PrgConf.Dirs.App = QStringLiteral("/opt/qrv/");
    ASSERT_TRUE(InitBDE());
    EXPECT_EQ(BDESessionName(), QStringLiteral("QRV_") + QString::number(QCoreApplication::applicationPid()));
    EXPECT_EQ(BDEPrivateDir(), QStringLiteral("/tmp/qrv-temp/"));
    EXPECT_EQ(BDENetFileDir(), QStringLiteral("/opt/qrv"));
    EXPECT_EQ(BDEDateFormat(), QStringLiteral("MM/DD/YYYY"));
    EXPECT_EQ(GetDBaseLevel(), 5);
    EXPECT_EQ(GetBDEConfigParam(QStringLiteral("\\SYSTEM\\INIT\\"), QStringLiteral("LOCAL SHARE")), QStringLiteral("TRUE"));
    QStringList versione;
    ASSERT_TRUE(GetBDEVersion(&versione));
    EXPECT_EQ(versione.size(), 5);
    EXPECT_TRUE(versione.last().startsWith(QStringLiteral("VERSION NAME=")));
    DoneBDE();
    EXPECT_EQ(BDESessionName(), QString());
    EXPECT_EQ(BDEPrivateDir(), QString());
}

// A table level below 5 is raised to 5 with the message that asks for a
// restart; a bad path or name changes nothing and says nothing.
TEST(Bde, SettingsAreWrittenOnlyWhereTheyExist)
{
    ConfigurazioneBDEDbf c;
    const QString livello = QStringLiteral("\\DRIVERS\\DBASE\\TABLE CREATE\\;LEVEL");
    const struct {
        const char* percorso;
        const char* valore;
        int atteso;
    } casi[] = {
        {"\\DRIVERS\\DBASE\\TABLE CREATE\\LEVEL", "3", 5},   // no ";"
        {"\\DRIVERS\\DBASE\\TABLE CREATE\\;LIVELLO", "3", 5}, // no such setting
        {"\\DRIVERS\\DBASE\\TABLE CREATE\\;LEVEL", "7", 7},
        {"\\DRIVERS\\DBASE\\TABLE CREATE\\;LEVEL", "x", -1},
    };
    for (const auto& k : casi) {
        SetBDEConfigParam(livello, QStringLiteral("5"));
        SetBDEConfigParam(QString::fromLatin1(k.percorso), QString::fromLatin1(k.valore));
        EXPECT_EQ(GetDBaseLevel(), k.atteso) << k.percorso << " " << k.valore;
    }
    SetBDEConfigParam(livello, QStringLiteral("4"));
    qrv::DialogService::instance().expect(QStringLiteral("Sono stati modificati dei parametri del BDE-Administrator"));
    ASSERT_TRUE(InitBDE());
    EXPECT_EQ(qrv::DialogService::instance().pendingExpectations(), 0);
    EXPECT_EQ(GetDBaseLevel(), 5);
}

TEST(Bde, AnEngineThatDoesNotStartIsNamedWithItsStatus)
{
    const QStringList righe = RigheErroreAvvioBDE(8456);
    ASSERT_EQ(righe.size(), 4);
    EXPECT_EQ(righe[0], QStringLiteral("BDE32 non installato, oppure non configurato correttamente."));
    EXPECT_EQ(righe[1], QStringLiteral("Errore: Cannot locate IDAPI32.DLL. Codice: 8456"));
    EXPECT_EQ(RigheErroreAvvioBDE(8461)[1], QStringLiteral("Errore: Shared Memory Conflict Codice: 8461"));
}
