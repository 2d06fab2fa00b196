// The connection to the management program's archives, on small archives
// the test makes with the embedded engine.
#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "mainwindow/archiviofirebird.h"
#include "platform/dialogs.h"
#include "platform/libreriadinamica.h"
#include "tests/mainwindow/archivigestionaleprova.h"

namespace {

using qrvtest::CreaArchivioProva;

const TCredenzialiArchivio kCredenziali{QStringLiteral("SYSDBA"), QStringLiteral("prova")};

// Values as the engine gives them, and the date reading of every kind of
// date the archives hold.
TEST(ArchivioFirebird, ValuesAndDates)
{
    QRV_REQUIRE_FIREBIRD();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("valori.gdb"));
    ASSERT_TRUE(CreaArchivioProva(
        file,
        {QStringLiteral("create table valori (n integer, testo varchar(40), fisso char(6), importo numeric(12,2), "
                        "negativo numeric(9,3), data date, momento timestamp, nota blob sub_type text, vuoto varchar(5), "
                        "vecchio varchar(20) character set none)")},
        {{QStringLiteral("valori"),
          {{QStringLiteral("n"), QStringLiteral("testo"), QStringLiteral("fisso"), QStringLiteral("importo"), QStringLiteral("negativo"),
            QStringLiteral("data"), QStringLiteral("momento"), QStringLiteral("nota"), QStringLiteral("vuoto")},
           {{7, QStringLiteral("l'anno \"x\" è"), QStringLiteral("AB"), QStringLiteral("1234.5"), QStringLiteral("-0.125"),
             QDate(1980, 1, 1), QStringLiteral("1980-01-15 10:30:00"), QStringLiteral("nota lunga"), QVariant()}}}}}));
    TFirebird fb;
    ASSERT_TRUE(fb.Connetti(QString(), file, kCredenziali));
    // An older archive's text in the Windows code page: "ÈALFA".
    ASSERT_TRUE(fb.EseguiSQL(QStringLiteral("update valori set vecchio = x'C8414C4641'")));
    TQueryFirebird* q = fb.EseguiQuery(QStringLiteral("select * from valori where n = ?"), false, {7});
    ASSERT_NE(q, nullptr) << fb.UltimoErrore().toStdString();
    ASSERT_EQ(q->RecordCount(), 1);
    const QVariant nessuno(QStringLiteral("<default>"));
    EXPECT_EQ(TFirebird::GetValoreCampo(q, QStringLiteral("N"), nessuno).toLongLong(), 7);
    EXPECT_EQ(TFirebird::GetValoreCampo(q, QStringLiteral("testo"), nessuno).toString(), QStringLiteral("l'anno \"x\" è"));
    EXPECT_EQ(TFirebird::GetValoreCampo(q, QStringLiteral("fisso"), nessuno).toString(), QStringLiteral("AB"));
    EXPECT_EQ(TFirebird::GetValoreCampo(q, QStringLiteral("importo"), nessuno).toString(), QStringLiteral("1234.50"));
    EXPECT_EQ(TFirebird::GetValoreCampo(q, QStringLiteral("negativo"), nessuno).toString(), QStringLiteral("-0.125"));
    EXPECT_EQ(TFirebird::GetValoreCampo(q, QStringLiteral("nota"), nessuno).toString(), QStringLiteral("nota lunga"));
    EXPECT_EQ(TFirebird::GetValoreCampo(q, QStringLiteral("vecchio"), nessuno).toString(), QStringLiteral("ÈALFA"));
    // A null and a missing field give the default, without a report.
    EXPECT_EQ(TFirebird::GetValoreCampo(q, QStringLiteral("vuoto"), nessuno), nessuno);
    EXPECT_EQ(TFirebird::GetValoreCampo(q, QStringLiteral("manca"), nessuno), nessuno);
    EXPECT_EQ(TFirebird::GetValoreCampoData(q, QStringLiteral("data"), nessuno).toString(), QStringLiteral("19800101"));
    EXPECT_EQ(TFirebird::GetValoreCampoData(q, QStringLiteral("momento"), nessuno).toString(), QStringLiteral("19800115"));
    EXPECT_EQ(TFirebird::GetValoreCampoData(q, QStringLiteral("manca"), nessuno), nessuno);
    TFirebird::ChiudiQuery(q);
    EXPECT_EQ(q, nullptr);

    // Dates written as texts: the forms the archives use, and texts that are no date.
    const struct {
        const char* testo;
        const char* atteso;
    } date[] = {{"15/01/1980", "19800115"}, {"15011980", "19800115"}, {"31/02/1980", ""},
                {"nessuna", ""},            {"", ""},                 {"99999999", ""}};
    for (const auto& d : date) {
        TQueryFirebird* t = fb.EseguiQuery(QStringLiteral("select cast(? as varchar(20)) as d from rdb$database"), false,
                                           {QString::fromUtf8(d.testo)});
        ASSERT_NE(t, nullptr) << d.testo;
        EXPECT_EQ(TFirebird::GetValoreCampoData(t, QStringLiteral("d"), nessuno).toString(), QString::fromUtf8(d.atteso))
            << d.testo;
        TFirebird::ChiudiQuery(t);
    }
}

// An empty table can be read, a missing one with the silent flag is no
// message, a name that is not plain never reaches a statement, and after
// Disconnetti nothing is run.
TEST(ArchivioFirebird, TablesAndClosedConnection)
{
    QRV_REQUIRE_FIREBIRD();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tabelle.gdb"));
    ASSERT_TRUE(CreaArchivioProva(file, {QStringLiteral("create table vuota (a integer)")}));
    TFirebird fb;
    ASSERT_TRUE(fb.Connetti(QString(), file, kCredenziali));
    EXPECT_TRUE(fb.EsisteTabella(QStringLiteral("vuota"), true));
    EXPECT_FALSE(fb.EsisteTabella(QStringLiteral("manca"), true));
    EXPECT_FALSE(fb.EsisteTabella(QStringLiteral("vuota; drop table vuota"), true));
    EXPECT_TRUE(fb.EsisteTabella(QStringLiteral("vuota"), true));
    // Not silent: the missing table is told.
    qrv::DialogService::instance().expect(QStringLiteral("Nome tabella: manca"));
    EXPECT_FALSE(fb.EsisteTabella(QStringLiteral("manca"), false));
    EXPECT_EQ(qrv::DialogService::instance().pendingExpectations(), 0);
    fb.Disconnetti();
    EXPECT_FALSE(fb.Connesso());
    EXPECT_EQ(fb.EseguiQuery(QStringLiteral("select * from vuota"), false), nullptr);
    EXPECT_FALSE(fb.EsisteTabella(QStringLiteral("vuota"), false));
}

// A file that is no archive, and one that is not there, fail to connect with
// the engine's reason and, when not silent, the report naming the database.
TEST(ArchivioFirebird, ConnectFailures)
{
    QRV_REQUIRE_FIREBIRD();
    QTemporaryDir dir;
    const QString rotto = dir.filePath(QStringLiteral("rotto.gdb"));
    {
        QFile f(rotto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(20000, 'x'));
    }
    TFirebird fb;
    EXPECT_FALSE(fb.Connetti(QString(), rotto, kCredenziali, true));
    EXPECT_FALSE(fb.Connesso());
    EXPECT_FALSE(fb.UltimoErrore().isEmpty());
    const QString manca = dir.filePath(QStringLiteral("manca.gdb"));
    qrv::DialogService::instance().expect(QStringLiteral("Database: ") + manca);
    EXPECT_FALSE(fb.Connetti(QString(), manca, kCredenziali));
    EXPECT_EQ(qrv::DialogService::instance().pendingExpectations(), 0);
    EXPECT_FALSE(QFile::exists(manca));
}

// Without the client library every connection answers that the archives
// are not available here, silently or with the report.
TEST(ArchivioFirebird, WithoutTheClientLibrary)
{
    QRV_REQUIRE_FIREBIRD();
    ASSERT_NE(LibreriaClientFirebird(), nullptr);
    const qrv::LibreriaDinamica::NomeTemporaneo assente(*LibreriaClientFirebird(), "libfbclient-assente.so.0");
    QString motivo;
    EXPECT_FALSE(ArchiviFirebirdDisponibili(&motivo));
    EXPECT_TRUE(motivo.startsWith(TestoArchiviFirebirdNonDisponibili())) << motivo.toStdString();
    TFirebird fb;
    EXPECT_FALSE(fb.Connetti(QString(), QStringLiteral("/tmp/qualsiasi.gdb"), kCredenziali, true));
    EXPECT_TRUE(fb.UltimoErrore().startsWith(TestoArchiviFirebirdNonDisponibili())) << fb.UltimoErrore().toStdString();
    qrv::DialogService::instance().expect(TestoArchiviFirebirdNonDisponibili());
    EXPECT_FALSE(fb.Connetti(QString(), QStringLiteral("/tmp/qualsiasi.gdb"), kCredenziali));
    EXPECT_EQ(qrv::DialogService::instance().pendingExpectations(), 0);
}

} // namespace
