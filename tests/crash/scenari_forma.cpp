// The crash harness's case of the tables made again in the present form at
// a start (SQLite): the worker puts two tables back in an earlier form, as a
// file of an earlier version has them, and makes them again in the present
// one through the program's own start step, over and over. After the kill
// both tables are of one form, the earlier or the present, never one of each
// nor a table in between, and each holds every row with its row number and
// values.
#include <algorithm>

#include "database/dataapi.h"
#include "database/dbconnection.h"
#include "database/resinfo.h"
#include "database/unidb.h"
#include "framework/globals.h"
#include "tests/crash/scenari.h"
#include "tests/support/db/formaprecedente.h"

namespace crash {

namespace {

// Rebuilds two small tables from an earlier form to the present one without pause, then judges
// what a kill left by reading SQLite's own schema and a few totals. The worker adds the tables'
// definitions before the program starts, fills them once, and from then on changes only their
// form. The check recomputes the expected totals from kRigheForma and dataForma, so the rows the
// worker inserts and the formulas in the check must change together.
constexpr int kRigheForma = 1500;
constexpr int kResForma[] = {19, 20};  // ids the shipped index leaves free

// Composes the definition as text, one section per column. Of the two columns of type D, datasc
// has gaps and datarif holds one constant date, so the check covers both missing and filled dates.
// A column given without a length gets LenCampo=0.
QString descrizioneForma(int n)
{
    auto colonna = [](const QString& nome, int pos, const QString& tipo, int len = 0) {
        return QStringLiteral("[%1]\nPosizione=%2\nTipoCampo=%3\nLenCampo=%4\n").arg(nome).arg(pos).arg(tipo).arg(len);
    };
    return QStringLiteral("[globale]\nFileDBF=qforma%1\nTitolo=Quadro di prova\n").arg(n) + colonna("key1", 1, "A", 16) +
           colonna("newstatus", 2, "A", 10) + colonna("ultmoddate", 3, "A", 12) + colonna("username", 4, "A", 30) +
           colonna("datasc", 5, "D") + colonna("importo", 6, "N") + colonna("conta", 7, "S") + colonna("descr", 8, "A", 20) +
           colonna("datarif", 9, "D");
}

// The date of row g: none in one row of three.
QVariant dataForma(int g)
{
    // Row 1 gives 2024-02-02, row 3 none, row 83 2024-12-28. The day stays within 1 to 28, so it
    // exists in every month, and the zero padding lets dates be compared as plain text.
    if (g % 3 == 0)
        return {};
    return QStringLiteral("2024-%1-%2").arg(g % 12 + 1, 2, 10, QChar('0')).arg(g % 28 + 1, 2, 10, QChar('0'));
}

int lavoraForma(const Motore& m)
{
    QString& indice = Definizioni().file[QStringLiteral("qrv-2025.inf")];
    // The index is searched first so that a definition already there is not added twice. Both the
    // index entry and the description must be in place before AvviaProgramma, which is asked for
    // these ids.
    for (int id : kResForma)
        if (!indice.contains(QStringLiteral("FileRes=qforma%1.res").arg(id))) {
            indice += QStringLiteral("\r\n[%1]\r\nFileRes=qforma%1.res\r\n").arg(id);
            Definizioni().file[QStringLiteral("qforma%1.res").arg(id)] = descrizioneForma(id);
        }
    if (!AvviaProgramma(m, {495, kResForma[0], kResForma[1]}))
        return 1;
    const QStringList tabelle{GetNomeTabellaRes(kResForma[0]), GetNomeTabellaRes(kResForma[1])};
    if (!ImpiantoFatto())
        for (const QString& t : tabelle) {
            // Row g carries g in conta and g * 1.5 in importo, a value binary floating point holds
            // exactly, so the sums have no rounding error. Inserted in order into a new table, the
            // rows also get g as their row number, which the check relies on.
            std::vector<qrv::Row> righe;
            for (int g = 1; g <= kRigheForma; ++g)
                righe.push_back({QStringLiteral("K%1").arg(g), dataForma(g), g * 1.5, g, QStringLiteral("riga %1").arg(g),
                                 QStringLiteral("2025-01-01")});
            if (!GetUniDB()->InserisciRighe(t, {"key1", "datasc", "importo", "conta", "descr", "datarif"}, righe))
                return 1;
        }
    DiTabelle({kResForma[0], kResForma[1]});
    Pronto();
    // The rebuilding is exercised on SQLite alone; on another engine the worker ends here, and the
    // check stops after the basic faults and the table names.
    if (!m.sqlite())
        return 0;
    TUniDB& db = *GetUniDB();
    // Taken in turn by n % 3: the first round uses OgniAggiornamento, the second ColonneDate, the
    // third Prima. The check has a single signature for the earlier form, so each of them must
    // produce it.
    const qrvtest::FormaPrecedente forme[] = {qrvtest::FormaPrecedente::Prima, qrvtest::FormaPrecedente::OgniAggiornamento,
                                              qrvtest::FormaPrecedente::ColonneDate};
    for (int n = 1;; ++n) {
        // both tables back in an earlier form, in one transaction
        if (!db.InizioTransazione())
            return 1;
        // exec reports a failure by throwing, unlike the calls around it, which return false;
        // either way the worker ends with 1 and goes no further.
        try {
            for (const QString& t : tabelle)
                for (const QString& s : qrvtest::IstruzioniFormaPrecedente(db.connection(), t, forme[n % 3]))
                    db.connection().exec(s);
        } catch (...) {
            return 1;
        }
        if (!db.ConsolidaTransazione())
            return 1;
        db.FineTransazione();
        // Announced only once the earlier form is committed, so INIZIO to OK spans just the
        // rebuilding. A kill before this point must also leave both tables alike, which the single
        // transaction above provides.
        di(QStringLiteral("INIZIO %1").arg(n));
        if (!db.AggiornaFormaTabelle())
            return 1;
        di(QStringLiteral("OK %1").arg(n));
    }
}

QStringList verificaForma(const Motore& m, const Esito& e)
{
    if (const QStringList guasto = GuastoDiFondo(m, &e); !guasto.isEmpty())
        return guasto;
    const QStringList tabelle = TabelleDette(e);
    // A worker killed before it named its tables leaves nothing to judge; one that ended by itself
    // without naming them has failed.
    if (tabelle.isEmpty())
        return e.ucciso ? QStringList() : QStringList{QStringLiteral("il lavoro non è partito")};
    if (!m.sqlite())
        return {};
    QStringList problemi, forme;
    for (const QString& t : tabelle) {
        // the table's form: its number checks, its check of the dates, its triggers
        const QString f = m.righe(QStringLiteral("select (select (instr(sql, ' in (''integer'',''real'') or ') > 0) || '/' || "
                                                 "(instr(sql, 'between ''integer'' and ''real''') > 0) || '/' || "
                                                 "(instr(sql, 'constraint \"Data non valida\" check') > 0) from sqlite_master "
                                                 "where type = 'table' and name = '%1') || '/' || (select count(*) from "
                                                 "sqlite_master where type = 'trigger' and tbl_name = '%1' and name like '%\\_data\\_%' escape '\\') "
                                                 "|| '/' || (select count(*) from sqlite_master where type = 'trigger' and tbl_name = '%1' "
                                                 "and name like '%\\_iso\\_%' escape '\\')")
                                  .arg(t))
                              .value(0);
        // The parts are, in order: old number check, new number check, date constraint, count of
        // _data_ triggers, count of _iso_ triggers. A table rebuilt without its old triggers being
        // replaced would read 0/1/1/2/2 and match neither form; a missing table matches neither as
        // well.
        if (f == QLatin1String("1/0/0/2/2"))
            forme << QStringLiteral("precedente");
        else if (f == QLatin1String("0/1/1/0/2"))
            forme << QStringLiteral("attuale");
        else
            problemi << QStringLiteral("%1 di forma incompleta: %2").arg(t, f);
        // One line of totals stands for all the rows: sum(rowid) reveals renumbering,
        // count(datasc) skips nulls and so reveals dates lost or invented, and the distinct count
        // shows datarif still has one value.
        const QString righe = m.righe(QStringLiteral("select count(*), sum(rowid), printf('%.1f', sum(importo)), sum(conta), count(datasc), "
                                                     "min(datasc), max(datasc), min(descr), count(distinct datarif) from %1")
                                          .arg(t))
                                  .value(0);
        QString prima, ultima;
        for (int g = 1; g <= kRigheForma; ++g)
            if (const QString d = dataForma(g).toString(); !d.isEmpty()) {
                // An empty text sorts before any date, so the minimum needs its own case for the
                // first one, while the maximum can start from empty.
                prima = prima.isEmpty() || d < prima ? d : prima;
                ultima = std::max(ultima, d);
            }
        // For 1500 rows this is 1500|1125750|1688625.0|1125750|1000|2024-02-02|2024-12-28|riga
        // 1|1. The second place marker appears twice because rowid and conta have the same sum,
        // and 1000 is what remains after every third date is left out.
        const QString attese = QStringLiteral("%1|%2|%3|%2|%4|%5|%6|riga 1|1")
                                   .arg(kRigheForma)
                                   .arg(kRigheForma * (kRigheForma + 1) / 2)
                                   .arg(QString::number(1.5 * kRigheForma * (kRigheForma + 1) / 2, 'f', 1))
                                   .arg(kRigheForma - kRigheForma / 3)
                                   .arg(prima, ultima);
        if (righe != attese)
            problemi << QStringLiteral("righe di %1 non integre: %2 invece di %3").arg(t, righe, attese);
    }
    // removeDuplicates returns how many entries it removed: two equal forms give 1, and 1 + 1
    // matches the two tables, while two different ones give 0 and are reported. The size test
    // skips this when a table was already reported as incomplete.
    if (forme.size() == tabelle.size() && forme.removeDuplicates() + 1 != tabelle.size())
        problemi << QStringLiteral("tabelle di forme diverse");
    return problemi;
}

} // namespace

Scenario scenarioForma()
{
    Scenario s = ScenarioDaVuoto(QStringLiteral("forma"),
                                 QStringLiteral("tabelle di una forma precedente rifatte nella forma attuale, come a un avvio, "
                                                "di continuo: dopo l'uccisione tutte di una forma sola, con ogni riga"),
                                 0, 3000, verificaForma);
    s.partenza = Partenza::Impiantata;
    s.passi = 2;
    return s;
}

// The worker has internal linkage in the unnamed namespace, so this function is what other sources
// can call.
int lavoraScenarioForma(const Motore& m) { return lavoraForma(m); }

} // namespace crash
