// SQLite's date checks: a table of the present form (a check of the table
// refuses what is not a date, triggers after the write store it as
// yyyy-mm-dd, a shorter check keeps a number a number) and one of the
// earliest form (triggers before and after, each comparing every date with
// its rewritten form) refuse the same values with the same message and store
// the same ones; an update checks the dates only when it writes one; and a
// start makes the tables of every earlier form again in the present one,
// with their rows, once.
#include <QDate>

#include "database/dbconnection.h"
#include "tests/database/dbfixture.h"
#include "tests/support/db/formaprecedente.h"

using namespace qrvtest;

namespace {

class TriggerDateTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (!sqlite())
            GTEST_SKIP() << "the date triggers are SQLite's";
    }
    // A statement in the engine's own SQL.
    qrv::ResultSet nativo(const QString& sql, const std::vector<QVariant>& valori = {})
    {
        return db()->connection().exec(sql, valori);
    }
    QVariant valore(const QString& sql) { return nativo(sql).rows.at(0).at(0); }
    // A section table as a version of the form `f` made it, with the rows
    // of `righe` (a statement on %1) put in before its triggers.
    void creaTabellaPrecedente(const QString& t, FormaPrecedente f = FormaPrecedente::Prima, const QString& righe = {})
    {
        creaTabellaSezione(t);
        const QStringList istruzioni = IstruzioniFormaPrecedente(db()->connection(), t, f);
        ASSERT_FALSE(istruzioni.isEmpty());
        for (const QString& s : istruzioni)
            if (!s.startsWith(QLatin1String("create trigger")))
                nativo(s);
        if (!righe.isEmpty())
            nativo(righe.arg(t));
        for (const QString& s : istruzioni)
            if (s.startsWith(QLatin1String("create trigger")))
                nativo(s);
    }
    // The file's definitions, as they read.
    QStringList schema()
    {
        QStringList out;
        for (const qrv::Row& r : nativo(QStringLiteral("select type || ' ' || name || ': ' || sql from sqlite_master "
                                                         "where sql is not null order by type, name")).rows)
            out << r[0].toString();
        return out;
    }
    // What a write of `v` into `colonna` leaves in the table's one row: the
    // error that refused it and the value stored, quoted as it is stored.
    QString scrivi(const QString& t, const QString& sql, const QVariant& v, const QString& colonna = QStringLiteral("rf003"))
    {
        QString errore;
        try {
            nativo(sql.arg(t, colonna), {v});
        } catch (const qrv::DbError& e) {
            errore = e.message().section(QLatin1Char('\n'), 0, 0);
        }
        // a number's check is refused with the text of its condition, which is shorter now
        if (errore.startsWith(QLatin1String("CHECK constraint failed: typeof(")))
            errore = QStringLiteral("CHECK constraint failed: typeof");
        return errore + QLatin1Char('|') +
               valore(QStringLiteral("select group_concat(quote(%2)) from \"%1\"").arg(t, colonna)).toString();
    }
};
QRV_DB_SUITE(TriggerDateTest);

// Whatever comes, as an insert or as an update of a row, into a date or a
// number: the same refusal with the same message or the same value stored
// by both forms.
TEST_P(TriggerDateTest, BothFormsRefuseAndStoreTheSame)
{
    creaTabellaPrecedente(QStringLiteral("prima"));
    creaTabellaSezione(QStringLiteral("ora"));
    const QVariant valori[] = {
        QVariant(), QString(), QStringLiteral("2025-03-05"), QStringLiteral("05/03/2025"), QStringLiteral("2025/03/05"),
        QStringLiteral("2025-03-05 10:30:00"), QStringLiteral("2025-03-05T10:30"), QStringLiteral("2025-03-05x"),
        QStringLiteral("05/03/2025 10:30"), QStringLiteral("05/03/2025/"), QStringLiteral("2025/03/05T"),
        QStringLiteral("31/02/2025"), QStringLiteral("2025/02/30"), QStringLiteral("2025-02-30"), QStringLiteral("2024-02-29"),
        QStringLiteral("29/02/2024"), QStringLiteral("29/02/2023"), QStringLiteral("2025-13-01"), QStringLiteral("00/01/2025"),
        QStringLiteral("0000-01-01"), QStringLiteral("31/12/9999"), QStringLiteral("2025-3-5"), QStringLiteral("5/3/2025"),
        QStringLiteral("05-03-2025"), QStringLiteral("2025/03-05"), QStringLiteral("2025-03/05"), QStringLiteral("05/03/25"),
        QStringLiteral("20250305"), QStringLiteral("2460000.5"), QStringLiteral("domani"), QStringLiteral("now"),
        QStringLiteral(" 2025-03-05"), QStringLiteral("2025-03-05 "), QStringLiteral("2025-03-0"), QStringLiteral("2025/03/05/"),
        20250305, 2.5, -0.0, QByteArray("2025-03-05"), QByteArray(), QDate(2025, 3, 5)};
    for (const char* colonna : {"rf003", "rf001", "key2"}) {
        for (const QVariant& v : valori) {
            SCOPED_TRACE(QStringLiteral("%1: %2").arg(QLatin1String(colonna), v.toString()).toStdString());
            for (const char* t : {"prima", "ora"}) {
                nativo(QStringLiteral("delete from \"%1\"").arg(QLatin1String(t)));
                nativo(QStringLiteral("insert into \"%1\" (key1, rf003) values ('K', '2000-01-01')").arg(QLatin1String(t)));
            }
            const QString update = QStringLiteral("update \"%1\" set %2 = ?1 where key1 = 'K'");
            EXPECT_EQ(scrivi(QStringLiteral("ora"), update, v, QLatin1String(colonna)),
                      scrivi(QStringLiteral("prima"), update, v, QLatin1String(colonna)));
            const QString insert = QStringLiteral("insert into \"%1\" (key1, %2) values ('K2', ?1)");
            for (const char* t : {"prima", "ora"})
                nativo(QStringLiteral("delete from \"%1\"").arg(QLatin1String(t)));
            EXPECT_EQ(scrivi(QStringLiteral("ora"), insert, v, QLatin1String(colonna)),
                      scrivi(QStringLiteral("prima"), insert, v, QLatin1String(colonna)));
        }
    }
    // the message of a date refused, as the user reads it
    try {
        nativo(QStringLiteral("insert into ora (key1, rf003) values ('X', '30/02/2025')"));
        ADD_FAILURE() << "a day that is not refused";
    } catch (const qrv::DbError& e) {
        EXPECT_EQ(e.kind(), qrv::DbErrorKind::CheckViolation);
        EXPECT_TRUE(e.message().startsWith(QLatin1String("Data non valida\nSQL: "))) << e.message().toStdString();
    }
}

// A start makes a table of each earlier form again in the present one: the
// same definitions as a table made now, its index, its rows with their row
// numbers and values (one put in while no check was there stays as it was);
// nothing more at the next start; and the table refuses and rewrites dates.
TEST_P(TriggerDateTest, EachEarlierFormIsMadeAgainWithItsRows)
{
    creaTabellaSezione(QStringLiteral("attuale"));
    nativo(QStringLiteral("create index attuale_k on attuale (key2, key1)"));
    const QStringList attuale = schema();
    const struct {
        const char* nome;
        FormaPrecedente forma;
    } forme[] = {{"the first", FormaPrecedente::Prima},
                 {"update triggers at every update", FormaPrecedente::OgniAggiornamento},
                 {"triggers before the write", FormaPrecedente::ColonneDate}};
    for (const auto& f : forme) {
        SCOPED_TRACE(f.nome);
        nativo(QStringLiteral("drop table if exists vecchia"));
        creaTabellaPrecedente(QStringLiteral("vecchia"), f.forma,
                              QStringLiteral("insert into %1 (rowid, key1, key2, rf001, rf002, rf003) values "
                                             "(7, 'A', 1, 2.5, 'x', '2025-03-05'), (3, 'B', null, 0, 'y', null), "
                                             "(12, 'C', 3, -1, 'z', '31/02/2025 a')"));
        nativo(QStringLiteral("create index vecchia_k on vecchia (key2, key1)"));
        nativo(QStringLiteral("insert into vecchia (key1, rf003) values ('D', '05/03/2025')"));
        const QString righe = QStringLiteral("select group_concat(quote(rowid) || quote(key1) || quote(key2) || quote(rf001) || "
                                             "quote(rf002) || quote(rf003), ',') from (select rowid, * from vecchia order by rowid)");
        const QVariant prima = valore(righe);
        ASSERT_EQ(prima.toString(), QStringLiteral("3'B'NULL0'y'NULL,7'A'12.5'x''2025-03-05',12'C'3-1'z''31/02/2025 a',"
                                                   "13'D'00'''2025-03-05'"));
        ASSERT_NE(schema(), attuale);

        ASSERT_TRUE(db()->AggiornaFormaTabelle());
        QStringList attese = attuale;
        for (const QString& s : attuale)
            attese << QString(s).replace(QLatin1String("attuale"), QLatin1String("vecchia"));
        attese.sort();
        EXPECT_EQ(schema(), attese);
        EXPECT_EQ(valore(righe), prima);

        const QVariant versione = valore(QStringLiteral("pragma schema_version"));
        ASSERT_TRUE(db()->AggiornaFormaTabelle());
        EXPECT_EQ(valore(QStringLiteral("pragma schema_version")), versione);

        EXPECT_THROW(nativo(QStringLiteral("insert into vecchia (key1, rf003) values ('X', '30/02/2025')")), qrv::DbError);
        EXPECT_THROW(nativo(QStringLiteral("update vecchia set rf001 = 'uno' where key1 = 'A'")), qrv::DbError);
        nativo(QStringLiteral("update vecchia set rf003 = '2025/02/01 10:00' where key1 = 'B'"));
        EXPECT_EQ(valore(QStringLiteral("select rf003 from vecchia where key1 = 'B'")).toString(), QStringLiteral("2025-02-01"));
    }
}

// An update checks and rewrites the dates only when it writes a date
// column: a date stored as it was (here put in while the checks and
// triggers were away) stays as it is while other columns are written, and
// is checked and rewritten as soon as an update writes it.
TEST_P(TriggerDateTest, AnUpdateRunsTheDateChecksOnlyWhenItWritesADate)
{
    creaTabellaSezione(QStringLiteral("t"));
    QStringList trigger;
    for (const qrv::Row& r : nativo(QStringLiteral("select name, sql from sqlite_master where type = 'trigger' and tbl_name = 't'")).rows) {
        trigger << r[1].toString();
        nativo(QStringLiteral("drop trigger \"%1\"").arg(r[0].toString()));
    }
    ASSERT_EQ(trigger.size(), 2);
    nativo(QStringLiteral("pragma ignore_check_constraints = on"));
    nativo(QStringLiteral("insert into t (key1, rf002, rf003) values ('A', 'x', '05/03/2025'), ('B', 'x', '31/02/2025')"));
    nativo(QStringLiteral("pragma ignore_check_constraints = off"));
    for (const QString& s : trigger)
        nativo(s);
    nativo(QStringLiteral("update t set rf002 = 'y'"));
    EXPECT_EQ(valore(QStringLiteral("select group_concat(rf002 || rf003, ',') from (select * from t order by key1)")).toString(),
              QStringLiteral("y05/03/2025,y31/02/2025"));
    nativo(QStringLiteral("update t set rf003 = rf003 where key1 = 'A'"));
    EXPECT_EQ(valore(QStringLiteral("select rf003 from t where key1 = 'A'")).toString(), QStringLiteral("2025-03-05"));
    EXPECT_THROW(nativo(QStringLiteral("update t set rf002 = 'z', rf003 = rf003 where key1 = 'B'")), qrv::DbError);
}

} // namespace
