// The checks of the definition files the program registers: every file it
// ships is known as shipped and passes them (but the empty maps of sections
// without codes yet), and a layout, a section tree or a field map its reader
// could not use is refused with the reason.
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include "database/deffiles.h"
#include "database/locks.h"
#include "framework/globals.h"
#include "platform/dialogs.h"
#include "product/shell/verifichedefinizioni.h"
#include "tests/support/db/fixturedb.h"

TEST(VerificheDefinizioni, ShippedFilesPassAndUnusableOnesAreRefused)
{
    AzzeraPrgConf();
    PrgConf.NomeFileSQ = QStringLiteral("QRV-2025-SQ.MSK");
    InstallaVerificheDefinizioni();
    int spediti = 0;
    QDirIterator it(QStringLiteral(":/definizioni"), QDir::Files);
    while (it.hasNext()) {
        const QString p = it.next();
        if (p.endsWith(QLatin1String(".h")))
            continue;
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << p.toStdString();
        const QString nome = QFileInfo(p).fileName();
        const QByteArray dati = f.readAll();
        EXPECT_TRUE(IsFileDefinizioneSpedito(nome, dati)) << nome.toStdString();
        // The maps of the sections whose boxes have no codes yet are shipped
        // empty, and taken as shipped; the same text dropped into the import
        // folder is refused.
        if (nome.endsWith(QLatin1String(".DEF")) && dati.trimmed().isEmpty()) {
            EXPECT_EQ(VerificaFileDefinizione(nome, dati), QStringLiteral("il file è vuoto")) << nome.toStdString();
            continue;
        }
        EXPECT_EQ(VerificaFileDefinizione(nome, dati), QString()) << nome.toStdString();
        ++spediti;
    }
    EXPECT_GT(spediti, 100);
    EXPECT_FALSE(IsFileDefinizioneSpedito(QStringLiteral("qrv-2025-RK.DEF"), QByteArray()));

    const struct {
        const char* nome;
        QByteArray dati;
        const char* motivo;
    } casi[] = {
        {"qrv-2025-rf.msk", "[Pagina 1]\r\nTitolo=Quadro RF\r\nRF1 Utile:\r\n", "Campo ### non trovato"},
        {"qrv-2025-rf.msk", "[L1-1]\r\nColore=clRed\r\n", "nessuna pagina"},
        // The tree is known by its name: a layout under that name is no tree.
        {"qrv-2025-sq.msk", "[Pagina 1]\r\n###\r\nRF1 Utile:\r\n", "nessun quadro"},
        {"QRV-2025-SQ.MSK", "[Frontespizio]\r\nDescr1=Frontespizio\r\n", "nessun quadro"},
        {"qrv-2025-rf.DEF", "RF001001|uno|AN|\r\n", "Errore nella riga con id: RF001001"},
        {"qrv-2025-rf.def", "rf00100|1|AN|\r\n", "Codice campo \"rf00100\" non valido"},
        {"qrv-2025-rf.def", "RF1\r\n;\r\n", "nessun campo"},
        // A well-formed map that would leave out the section's shipped codes.
        {"qrv-2025-rf.DEF", "RF001002|3|NU|\r\n", "codici della mappa del programma: "},
        {"QRV-2025-RF.def", "RF001002|3|NU|\r\n", "codici della mappa del programma: "},
    };
    for (const auto& c : casi)
        EXPECT_TRUE(VerificaFileDefinizione(c.nome, c.dati).contains(QString::fromUtf8(c.motivo)))
            << c.nome << ": " << VerificaFileDefinizione(c.nome, c.dati).toStdString();
    // A map of its own name, or one that files more than the shipped map, passes.
    EXPECT_EQ(VerificaFileDefinizione("qrv-2025-xx.DEF", "RF001002|3|NU|\r\n"), QString());
    const QByteArray mappaRF = FileDefinizioneSpedito("QRV-2025-RF.DEF");
    ASSERT_FALSE(mappaRF.isEmpty());
    EXPECT_EQ(VerificaFileDefinizione("qrv-2025-rf.DEF", mappaRF + "RF999001|3|NU|\r\n"), QString());
    AzzeraPrgConf();
}

namespace {

class VerificheDefinizioniDb : public qrvtest::FixtureDatabase {
protected:
    QTemporaryDir dir;

    void SetUp() override
    {
        if (!apriDatabase())
            return;
        DoneLocks();
        ASSERT_TRUE(InitLocks(tdb->name()));
        AzzeraPrgConf();
        PrgConf.NomeFileSQ = QStringLiteral("QRV-2025-SQ.MSK");
        PrgConf.Dirs.ImportaDati = dir.filePath("ImportaDati/");
        PrgConf.Dirs.Temp = dir.filePath("Temp/");
        QDir().mkpath(PrgConf.Dirs.ImportaDati);
        QDir().mkpath(PrgConf.Dirs.Temp);
        InstallaVerificheDefinizioni();
    }
    void TearDown() override
    {
        DoneLocks();
        AzzeraPrgConf();
        FixtureDatabase::TearDown();
    }
    void metti(const QString& nome, const QByteArray& dati)
    {
        QFile f(PrgConf.Dirs.ImportaDati + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dati);
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime));
    }
};

} // namespace

// A valid field map of one line in the import folder would take the place of
// the section's shipped map, and every later filing file would lack the
// section's other fields: it is refused with the codes it lacks, the shipped
// map stays in use and the file in the folder. A map that files every shipped
// code, and more, is taken.
TEST_P(VerificheDefinizioniDb, AFieldMapReplacesTheShippedOneOnlyWhenItFilesEveryCode)
{
    ASSERT_TRUE(AggiornaFileTabelleDiSistema());
    const QByteArray spedita = FileDefinizioneSpedito("qrv-2025-rf.DEF");
    ASSERT_EQ(GetDatiFileTabella("qrv-2025-rf.DEF"), spedita);
    auto& dialoghi = qrv::DialogService::instance();

    metti("qrv-2025-rf.DEF", "RF001002|3|NU|\r\n");
    dialoghi.expect("non sono stati acquisiti");
    ASSERT_TRUE(AggiornaFileTabelleDiSistema());
    ASSERT_EQ(dialoghi.pendingExpectations(), 0);
    EXPECT_TRUE(dialoghi.shown().back().text.contains("qrv-2025-rf.DEF: mancano "))
        << dialoghi.shown().back().text.toStdString();
    EXPECT_EQ(GetDatiFileTabella("qrv-2025-rf.DEF"), spedita);
    EXPECT_EQ(QDir(PrgConf.Dirs.ImportaDati).entryList(QDir::Files), QStringList{"qrv-2025-rf.DEF"});

    const QByteArray ampliata = spedita + "RF999001|3|NU|\r\n";
    metti("qrv-2025-rf.DEF", ampliata);
    ASSERT_TRUE(AggiornaFileTabelleDiSistema());
    EXPECT_EQ(GetDatiFileTabella("qrv-2025-rf.DEF"), ampliata);
    EXPECT_TRUE(QDir(PrgConf.Dirs.ImportaDati).entryList(QDir::Files).isEmpty());
}

QRV_DB_SUITE(VerificheDefinizioniDb);
