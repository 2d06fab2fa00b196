// The recalculation of sections RF and RN for 10,000 companies of one SQLite
// database: for each company the carry-ins read the other sections' rows
// through the data API, the two computations run on the section's fields,
// and RN's results are written back to its row. Prints the time and the
// resident memory after each block of companies (memory should stay flat).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

#include "bench/dbbench.h"
#include "bench/ricalcolorfrn.h"
#include "bench/riempimento.h"
#include "product/calcoli/calcolorf.h"
#include "product/calcoli/calcolorn.h"

using namespace qrv::calcoli;

namespace {

struct Tabella {
    int idRes;
    QStringList numeri, testi;
    bool key2;
};

const QList<Tabella>& tabelle()
{
    static const QList<Tabella> t = {
        {3, {}, {"trust"}, false},
        {5, {"rn102", "rn103", "rn1200", "rn1113", "rn116", "rn126", "rn134", "rn135"}, {}, false},
        {6,
         {"rf057003", "rf065002", "rf065008", "rf062001", "rf073002", "rf059001", "rf072001", "rf063002", "rf065005",
          "rf065003", "rf063003", "rf87impmin"},
         {},
         false},
        {7,
         {"rs184001n", "rs184006n", "rs156003", "rs164001", "rs165002", "rs165003", "rs165004", "rs184001",
          "rs174004", "rs174002", "rs174005", "rs171002", "rs172002", "rs172003", "rs172004", "rs184002n",
          "rs184002", "rs114008", "rs114009", "rs115008", "rs115009", "rs111002n", "rs116012n", "rs142006",
          "rs113016n", "rs126001", "rs126001a", "rs126002"},
         {},
         true},
        {8, {"rs410_1_19"}, {}, true},
        {17, {"rk1"}, {}, false},
        {27, {"cp001001", "cp007001", "cp007005"}, {}, false},
        {32, {"tr002003", "tr003003"}, {"tr002001", "tr003001"}, false},
        {34, {"gn0603"}, {}, true},
        {36, {"ce026001"}, {}, false},
        {38, {"rq013002"}, {}, false},
        {65, {"rh7", "rh7_1", "rh8", "rh18_1", "rh23", "rh16", "rh14"}, {}, true},
        {66, {"rl43", "rl49"}, {}, true},
        {67, {"rt015001"}, {}, false},
        {89, {"totaleirpe"}, {}, true},
    };
    return t;
}

QString nome(int idRes) { return QStringLiteral("b_%1").arg(idRes); }

QString cf(int i) { return QStringLiteral("C%1").arg(i, 10, 10, QLatin1Char('0')); }

bool popola(int aziende)
{
    for (const Tabella& t : tabelle()) {
        QString sql = QStringLiteral("create table %1 (key1 varchar(16)").arg(nome(t.idRes));
        if (t.key2)
            sql += QStringLiteral(", key2 integer");
        for (const QString& c : t.numeri)
            sql += QStringLiteral(", %1 numeric(15,2)").arg(c);
        for (const QString& c : t.testi)
            sql += QStringLiteral(", %1 varchar(10)").arg(c);
        if (!EseguiSQL(sql + QStringLiteral(")")) ||
            !EseguiSQL(QStringLiteral("create index %1_k on %1 (key1)").arg(nome(t.idRes))))
            return false;
    }
    return qrvbench::RiempiInTransazione(aziende, [&](int i) {
        const QString k = Virgolette(cf(i));
        // Profits and losses of every size; every fifth company has two RS rows.
        const int reddito = (i % 7 == 0 ? -1 : 1) * (1000 + (i * 7919) % 500000);
        bool ok = EseguiSQL(QStringLiteral("insert into b_3 (key1, trust) values (%1, \"\")").arg(k)) &&
                  EseguiSQL(QStringLiteral("insert into b_5 (key1) values (%1)").arg(k)) &&
                  EseguiSQL(QStringLiteral("insert into b_6 (key1, rf062001, rf065005, rf065003) values (%1, %2, %3, %4)")
                                .arg(k)
                                .arg(reddito)
                                .arg(i % 300)
                                .arg(i % 50)) &&
                  EseguiSQL(QStringLiteral("insert into b_7 (key1, key2, rs142006, rs116012n) values (%1, 1, %2, %3)")
                                .arg(k)
                                .arg(i % 4000)
                                .arg(i % 900)) &&
                  EseguiSQL(QStringLiteral("insert into b_65 (key1, key2, rh7) values (%1, 1, %2)").arg(k).arg(-(i % 3000)));
        if (ok && i % 5 == 0)
            ok = EseguiSQL(QStringLiteral("insert into b_7 (key1, key2, rs142006) values (%1, 2, 100)").arg(k)) &&
                 EseguiSQL(QStringLiteral("insert into b_8 (key1, key2, rs410_1_19) values (%1, 1, 50000)").arg(k));
        return ok;
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int aziende = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 10000;
    qrvbench::Database d(qrv::DbEngine::SQLite);
    if (!d.ok() || !popola(aziende)) {
        std::fprintf(stderr, "database not prepared\n");
        return 1;
    }
    const auto risolvi = [](int idRes) { return nome(idRes); };
    std::printf("companies  seconds  rss_kb\n");
    QElapsedTimer t;
    t.start();
    TImporto controllo;
    for (int i = 0; i < aziende; ++i) {
        // RF and RN, then RN's row saved.
        TCampiTabella rn(5);
        int errore = 0;
        if (!qrvbench::RicalcolaRFRN(i, cf(i), risolvi, rn, errore))
            return errore;
        controllo += rn.Importo(126);
        if (!EseguiSQL(QStringLiteral("update b_5 set rn102 = %1, rn103 = %2, rn1200 = %3, rn1113 = %4, rn116 = %5, "
                                      "rn126 = %6, rn134 = %7, rn135 = %8 where key1 = %9")
                           .arg(rn.Importo(102).Testo(), rn.Importo(103).Testo(), rn.Importo(1200).Testo(),
                                rn.Importo(1113).Testo(), rn.Importo(116).Testo(), rn.Importo(126).Testo(),
                                rn.Importo(134).Testo(), rn.Importo(135).Testo(), Virgolette(cf(i)))))
            return 4;
        if ((i + 1) % 1000 == 0 || i + 1 == aziende) {
            std::printf("%9d  %7.2f  %6ld\n", i + 1, t.elapsed() / 1000.0, qrvbench::rssKb());
            std::fflush(stdout);
        }
    }
    std::printf("total of field 126: %s\n", qPrintable(controllo.Testo()));
    return 0;
}
