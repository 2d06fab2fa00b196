// SQLite's date triggers: those of a database made by an earlier version
// (a longer form, which compared every date with its rewritten form) and
// those made now refuse the same values and store the same ones, an update
// runs them only when it writes a date, and a start makes the earlier ones
// again in the present form without touching a row.
#include <QDate>

#include "database/dbconnection.h"
#include "tests/database/dbfixture.h"

using namespace qrvtest;

namespace {

// The triggers an earlier version gave a table of one date column `c`.
QStringList triggerPrecedenti(const QString& t, const QString& c)
{
    auto norm = [](const QString& x) {
        return QStringLiteral("(case when %1 glob '[0-9][0-9]/[0-9][0-9]/[0-9][0-9][0-9][0-9]*' then "
                              "substr(%1,7,4)||'-'||substr(%1,4,2)||'-'||substr(%1,1,2) "
                              "when %1 glob '[0-9][0-9][0-9][0-9]/[0-9][0-9]/[0-9][0-9]*' then replace(substr(%1,1,10),'/','-') "
                              "else substr(%1,1,10) end)")
            .arg(x);
    };
    const QString n = QStringLiteral("NEW.\"%1\"").arg(c);
    const QString q = QStringLiteral("\"%1\"").arg(c);
    const QString invalida = QStringLiteral("(%1 is not null and (typeof(%1) <> 'text' or date(julianday(%2)) is not %2 or "
                                            "(length(%1) > 10 and substr(%1,11,1) not in (' ','T'))))")
                                 .arg(n, norm(n));
    const QString riscritta = QStringLiteral("(%1 is not null and %1 is not %2)").arg(n, norm(n));
    QStringList out;
    for (const char* ev : {"insert", "update"}) {
        out << QStringLiteral("create trigger \"qrv_%1_data_%2\" before %2 on \"%1\" when %3 begin select raise(abort, 'Data non valida'); end")
                   .arg(t, QLatin1String(ev), invalida);
        out << QStringLiteral("create trigger \"qrv_%1_iso_%2\" after %2 on \"%1\" when %3 begin update \"%1\" set %4 = %5 where rowid = NEW.rowid; end")
                   .arg(t, QLatin1String(ev), riscritta, q, norm(q));
    }
    return out;
}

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
    // A section table whose date triggers are the earlier version's.
    void creaTabellaPrecedente(const QString& t)
    {
        creaTabellaSezione(t);
        for (const char* nome : {"data_insert", "iso_insert", "data_update", "iso_update"})
            nativo(QStringLiteral("drop trigger \"qrv_%1_%2\"").arg(t, QLatin1String(nome)));
        for (const QString& s : triggerPrecedenti(t, QStringLiteral("rf003")))
            nativo(s);
    }
    QStringList testiTrigger()
    {
        QStringList out;
        for (const qrv::Row& r : nativo(QStringLiteral("select name || ': ' || sql from sqlite_master where type = 'trigger' order by name")).rows)
            out << r[0].toString();
        return out;
    }
    // What a write of `v` into rf003 leaves in the table's one row: the
    // error that refused it and the value stored, quoted as it is stored.
    QString scrivi(const QString& t, const QString& sql, const QVariant& v)
    {
        QString errore;
        try {
            nativo(sql.arg(t), {v});
        } catch (const qrv::DbError& e) {
            errore = e.message().section(QLatin1Char('\n'), 0, 0);
        }
        return errore + QLatin1Char('|') + valore(QStringLiteral("select group_concat(quote(rf003)) from \"%1\"").arg(t)).toString();
    }
};
QRV_DB_SUITE(TriggerDateTest);

// Whatever comes, as an insert or as an update of a row: the same refusal or
// the same value stored by both forms.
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
        20250305, 2.5, QByteArray("2025-03-05"), QDate(2025, 3, 5)};
    for (const QVariant& v : valori) {
        SCOPED_TRACE(v.toString().toStdString());
        for (const char* t : {"prima", "ora"}) {
            nativo(QStringLiteral("delete from \"%1\"").arg(QLatin1String(t)));
            nativo(QStringLiteral("insert into \"%1\" (key1, rf003) values ('K', '2000-01-01')").arg(QLatin1String(t)));
        }
        const QString update = QStringLiteral("update \"%1\" set rf003 = ?1 where key1 = 'K'");
        EXPECT_EQ(scrivi(QStringLiteral("ora"), update, v), scrivi(QStringLiteral("prima"), update, v));
        const QString insert = QStringLiteral("insert into \"%1\" (key1, rf003) values ('K2', ?1)");
        for (const char* t : {"prima", "ora"})
            nativo(QStringLiteral("delete from \"%1\"").arg(QLatin1String(t)));
        EXPECT_EQ(scrivi(QStringLiteral("ora"), insert, v), scrivi(QStringLiteral("prima"), insert, v));
    }
}

// A start makes the earlier triggers again in the present form: the same
// names, the same table, the rows as they were; nothing more at the next
// start; and the triggers act as before.
TEST_P(TriggerDateTest, TheEarlierTriggersAreMadeAgainWithoutTouchingARow)
{
    creaTabellaSezione(QStringLiteral("attuale"));
    const QStringList attuali = testiTrigger();
    creaTabellaPrecedente(QStringLiteral("vecchia"));
    nativo(QStringLiteral("insert into vecchia (key1, rf002, rf003) values ('A', 'x', '05/03/2025'), ('B', 'y', null), "
                        "('C', 'z', '2024-02-29 08:00')"));
    const QString righe = QStringLiteral("select group_concat(quote(key1) || quote(rf002) || quote(rf003), ',') from "
                                         "(select * from vecchia order by rowid)");
    const QVariant prima = valore(righe);
    EXPECT_EQ(prima.toString(), QStringLiteral("'A''x''2025-03-05','B''y'NULL,'C''z''2024-02-29'"));

    ASSERT_TRUE(db()->AggiornaTriggerDate());
    const QStringList dopo = testiTrigger();
    QStringList attese = attuali;
    for (const QString& s : attuali)
        attese << QString(s).replace(QLatin1String("attuale"), QLatin1String("vecchia"));
    attese.sort();
    EXPECT_EQ(dopo, attese);
    EXPECT_EQ(valore(righe), prima);

    ASSERT_TRUE(db()->AggiornaTriggerDate());
    EXPECT_EQ(testiTrigger(), dopo);

    EXPECT_THROW(nativo(QStringLiteral("insert into vecchia (key1, rf003) values ('X', '30/02/2025')")),
                 qrv::DbError);
    nativo(QStringLiteral("update vecchia set rf003 = '2025/02/01 10:00' where key1 = 'B'"));
    EXPECT_EQ(valore(QStringLiteral("select rf003 from vecchia where key1 = 'B'")).toString(), QStringLiteral("2025-02-01"));
}

// An update runs the date triggers only when it writes a date column: a
// date stored as it was (here put in while the triggers were away) stays
// as it is while other columns are written, and is checked and rewritten
// as soon as an update writes it.
TEST_P(TriggerDateTest, AnUpdateRunsTheDateTriggersOnlyWhenItWritesADate)
{
    creaTabellaSezione(QStringLiteral("t"));
    QStringList trigger;
    for (const qrv::Row& r : nativo(QStringLiteral("select name, sql from sqlite_master where type = 'trigger' and tbl_name = 't'")).rows) {
        trigger << r[1].toString();
        nativo(QStringLiteral("drop trigger \"%1\"").arg(r[0].toString()));
    }
    ASSERT_EQ(trigger.size(), 4);
    nativo(QStringLiteral("insert into t (key1, rf002, rf003) values ('A', 'x', '05/03/2025'), ('B', 'x', '31/02/2025')"));
    for (const QString& s : trigger)
        nativo(s);
    nativo(QStringLiteral("update t set rf002 = 'y'"));
    EXPECT_EQ(valore(QStringLiteral("select group_concat(rf002 || rf003, ',') from (select * from t order by key1)")).toString(),
              QStringLiteral("y05/03/2025,y31/02/2025"));
    nativo(QStringLiteral("update t set rf003 = rf003 where key1 = 'A'"));
    EXPECT_EQ(valore(QStringLiteral("select rf003 from t where key1 = 'A'")).toString(), QStringLiteral("2025-03-05"));
    EXPECT_THROW(nativo(QStringLiteral("update t set rf002 = 'z', rf003 = rf003 where key1 = 'B'")), qrv::DbError);
}

// The triggers of the form that ran at every update are made again naming
// the date columns, the rows as they were, and nothing more at the next
// start.
TEST_P(TriggerDateTest, UpdateTriggersOfEveryUpdateAreMadeAgainForTheDateColumns)
{
    creaTabellaSezione(QStringLiteral("attuale"));
    const QStringList attuali = testiTrigger();
    creaTabellaSezione(QStringLiteral("vecchia"));
    for (const qrv::Row& r :
         nativo(QStringLiteral("select name, sql from sqlite_master where type = 'trigger' and tbl_name = 'vecchia' and name like '%update'")).rows) {
        QString sql = r[1].toString();
        ASSERT_TRUE(sql.contains(QLatin1String(" update of \"rf003\" on ")));
        sql.replace(QLatin1String(" update of \"rf003\" on "), QLatin1String(" update on "));
        nativo(QStringLiteral("drop trigger \"%1\"").arg(r[0].toString()));
        nativo(sql);
    }
    nativo(QStringLiteral("insert into vecchia (key1, rf002, rf003) values ('A', 'x', '05/03/2025'), ('B', 'y', null)"));
    const QString righe = QStringLiteral("select group_concat(quote(key1) || quote(rf002) || quote(rf003), ',') from "
                                         "(select * from vecchia order by rowid)");
    const QVariant prima = valore(righe);

    ASSERT_TRUE(db()->AggiornaTriggerDate());
    QStringList attese = attuali;
    for (const QString& s : attuali)
        attese << QString(s).replace(QLatin1String("attuale"), QLatin1String("vecchia"));
    attese.sort();
    EXPECT_EQ(testiTrigger(), attese);
    EXPECT_EQ(valore(righe), prima);
    ASSERT_TRUE(db()->AggiornaTriggerDate());
    EXPECT_EQ(testiTrigger(), attese);
    nativo(QStringLiteral("update vecchia set rf003 = '2025/02/01 10:00' where key1 = 'B'"));
    EXPECT_EQ(valore(QStringLiteral("select rf003 from vecchia where key1 = 'B'")).toString(), QStringLiteral("2025-02-01"));
}

} // namespace
