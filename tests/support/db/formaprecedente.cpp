#include "tests/support/db/formaprecedente.h"

#include <QRegularExpression>

#include "database/dbconnection.h"

namespace qrvtest {

namespace {

QString quota(const QString& n)
{
    return QLatin1Char('"') + QString(n).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// The text of the table's definition without its check of the dates, the
// numbers under the longer check.
QString definizionePrecedente(QString sql)
{
    const QString inizio = QStringLiteral(" constraint \"Data non valida\" check (");
    if (const qsizetype da = sql.indexOf(inizio); da >= 0) {
        qsizetype i = da + inizio.size();
        int livello = 1;
        bool testo = false;
        for (; i < sql.size() && livello > 0; ++i) {
            const QChar ch = sql.at(i);
            if (ch == QLatin1Char('\''))
                testo = !testo;
            else if (!testo && ch == QLatin1Char('('))
                ++livello;
            else if (!testo && ch == QLatin1Char(')'))
                --livello;
        }
        sql.remove(da, i - da);
    }
    // the name the first column's own check was given beside it
    static const QRegularExpression nome(QStringLiteral(" constraint \"(?:[^\"]|\"\")*\"(?= check \\()"));
    sql.remove(nome);
    static const QRegularExpression numero(QStringLiteral("check \\(typeof\\((\"(?:[^\"]|\"\")+\")\\) between 'integer' and 'real'\\)"));
    sql.replace(numero, QStringLiteral("check (typeof(\\1) in ('integer','real') or \\1 is null)"));
    return sql;
}

QStringList triggerPrecedenti(const QString& t, const QStringList& date, FormaPrecedente f)
{
    const QString dmy = QStringLiteral("'[0-9][0-9]/[0-9][0-9]/[0-9][0-9][0-9][0-9]*'");
    const QString ymd = QStringLiteral("'[0-9][0-9][0-9][0-9]/[0-9][0-9]/[0-9][0-9]*'");
    auto norm = [&](const QString& c) {
        return QStringLiteral("(case when %1 glob %2 then substr(%1,7,4)||'-'||substr(%1,4,2)||'-'||substr(%1,1,2) "
                              "when %1 glob %3 then replace(substr(%1,1,10),'/','-') else substr(%1,1,10) end)")
            .arg(c, dmy, ymd);
    };
    auto giorno = [&](const QString& c) {
        return QStringLiteral("(case when %1 glob %2 then strftime('%d/%m/%Y',julianday(substr(%1,7,4)||'-'||substr(%1,4,2)||'-'||substr(%1,1,2))) "
                              "when %1 glob %3 then strftime('%Y/%m/%d',julianday(replace(substr(%1,1,10),'/','-'))) "
                              "else date(julianday(substr(%1,1,10))) end)")
            .arg(c, dmy, ymd);
    };
    QStringList invalida, riscritta, insiemi, colonne;
    for (const QString& nome : date) {
        const QString q = quota(nome);
        const QString n = QStringLiteral("NEW.") + q;
        colonne << q;
        insiemi << QStringLiteral("%1 = %2").arg(q, norm(q));
        if (f == FormaPrecedente::Prima) {
            invalida << QStringLiteral("(%1 is not null and (typeof(%1) <> 'text' or date(julianday(%2)) is not %2 or "
                                       "(length(%1) > 10 and substr(%1,11,1) not in (' ','T'))))")
                            .arg(n, norm(n));
            riscritta << QStringLiteral("(%1 is not null and %1 is not %2)").arg(n, norm(n));
        } else {
            invalida << QStringLiteral("(%1 is not null and (typeof(%1) <> 'text' or %2 is not substr(%1,1,10) or "
                                       "(length(%1) > 10 and substr(%1,11,1) not in (' ','T'))))")
                            .arg(n, giorno(n));
            riscritta << QStringLiteral("(length(%1) > 10 or %1 glob '*/*')").arg(n);
        }
    }
    const QString base = QString(t).replace(QLatin1Char('"'), QString());
    QStringList out;
    for (const QString ev : {QStringLiteral("insert"), QStringLiteral("update")}) {
        const QString evento = ev == QLatin1String("update") && f == FormaPrecedente::ColonneDate
                                   ? QStringLiteral("update of ") + colonne.join(QStringLiteral(", "))
                                   : ev;
        out << QStringLiteral("create trigger %1 before %2 on %3 when %4 begin select raise(abort, 'Data non valida'); end")
                   .arg(quota(QStringLiteral("qrv_%1_data_%2").arg(base, ev)), evento, quota(t), invalida.join(QStringLiteral(" or ")));
        out << QStringLiteral("create trigger %1 after %2 on %3 when %4 begin update %3 set %5 where rowid = NEW.rowid; end")
                   .arg(quota(QStringLiteral("qrv_%1_iso_%2").arg(base, ev)), evento, quota(t), riscritta.join(QStringLiteral(" or ")),
                        insiemi.join(QStringLiteral(", ")));
    }
    return out;
}

} // namespace

QStringList IstruzioniFormaPrecedente(qrv::DbConnection& c, const QString& t, FormaPrecedente f)
{
    const qrv::ResultSet tabella =
        c.exec(QStringLiteral("select sql from sqlite_master where type = 'table' and name = ?1"), {t});
    if (tabella.rows.empty())
        return {};
    QStringList colonne, date;
    for (const qrv::Row& r : c.exec(QStringLiteral("select name, type from pragma_table_info(?1)"), {t}).rows) {
        colonne << quota(r[0].toString());
        if (r[1].toString().compare(QLatin1String("date"), Qt::CaseInsensitive) == 0)
            date << r[0].toString();
    }
    QStringList indici;
    for (const qrv::Row& r :
         c.exec(QStringLiteral("select sql from sqlite_master where type = 'index' and tbl_name = ?1 and sql is not null"), {t}).rows)
        indici << r[0].toString();
    const QString vecchia = quota(QStringLiteral("qrv_forma_") + t);
    const QString elenco = colonne.join(QStringLiteral(", "));
    QStringList out{QStringLiteral("alter table %1 rename to %2").arg(quota(t), vecchia),
                    definizionePrecedente(tabella.rows[0][0].toString()),
                    QStringLiteral("insert into %1 (rowid, %2) select rowid, %2 from %3").arg(quota(t), elenco, vecchia),
                    QStringLiteral("drop table %1").arg(vecchia)};
    out << indici;
    if (!date.isEmpty())
        out << triggerPrecedenti(t, date, f);
    return out;
}

} // namespace qrvtest
