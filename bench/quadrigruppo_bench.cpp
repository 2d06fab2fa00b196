// The carry-in and computation of the group's sections (GN, TN, GC, PN, RH
// and RQ) for many companies of one SQLite database, beside those of RF and
// RN in the same run. The sections' tables hold every column of the shipped
// layouts (read from the manifests), each company a row with the figures the
// carry-ins read. Prints, after each block of companies, the seconds spent
// in RF and RN, the seconds spent in the six sections, and the resident
// memory (which should stay flat).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <cstdio>

#include "bench/dbbench.h"
#include "bench/ricalcolorfrn.h"
#include "bench/riempimento.h"
#include "product/calcoli/calcologc.h"
#include "product/calcoli/calcologn.h"
#include "product/calcoli/calcolopn.h"
#include "product/calcoli/calcolorh.h"
#include "product/calcoli/calcolorq.h"
#include "product/calcoli/calcolotn.h"

using namespace qrv::calcoli;

namespace {

// The tables the carry-ins read, and the sections computed.
const int Sezioni[] = {3, 5, 6, 7, 8, 17, 33, 34, 35, 38, 39, 65, 67};

struct Colonne {
    QStringList nomi;
    QHash<QString, QString> tipi;  // name -> SQL type
    bool key2 = false;
};

// The columns of a section's table, from its shipped manifest.
Colonne colonneManifesto(int idRes)
{
    Colonne c;
    const QDir dir(QStringLiteral(QRV_SOURCE_DIR_BENCH "/resources/manifest"));
    for (const QString& f : dir.entryList({QStringLiteral("qrv-2025-*.res.txt")})) {
        QFile file(dir.filePath(f));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QStringList righe = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        static const QRegularExpression spazi(QStringLiteral("\\s+"));
        if (!righe.contains(QStringLiteral("idres   %1").arg(idRes)) &&
            !righe.filter(QRegularExpression(QStringLiteral("^idres\\s+%1\\s*$").arg(idRes))).size())
            continue;
        for (const QString& r : righe) {
            const QStringList t = r.trimmed().split(spazi);
            if (t.size() < 4 || t[0].startsWith(QLatin1Char('#')))
                continue;
            const QString tipo = t[1];
            QString sql;
            if (tipo == QLatin1String("N"))
                sql = QStringLiteral("numeric(15,2)");
            else if (tipo == QLatin1String("S"))
                sql = QStringLiteral("integer");
            else if (tipo == QLatin1String("A") || tipo == QLatin1String("D"))
                sql = QStringLiteral("varchar(%1)").arg(t[2] == QLatin1String("-") ? 10 : t[2].toInt());
            else
                continue;
            const QString nome = t[0].toLower();
            if (c.tipi.contains(nome))
                continue;
            c.nomi << nome;
            c.tipi[nome] = sql;
            c.key2 = c.key2 || nome == QLatin1String("key2");
        }
        break;
    }
    return c;
}

QHash<int, Colonne>& schema()
{
    static QHash<int, Colonne> s;
    return s;
}

QString nome(int idRes) { return QStringLiteral("g_%1").arg(idRes); }

QString cf(int i) { return QStringLiteral("C%1").arg(i, 10, 10, QLatin1Char('0')); }

// A row of a section with the given values (those the layout lacks are left out).
bool inserisci(int idRes, const QString& k, const QList<QPair<QString, QString>>& valori)
{
    const Colonne& c = schema()[idRes];
    QStringList nomi{QStringLiteral("key1")}, vals{Virgolette(k)};
    if (c.key2) {
        nomi << QStringLiteral("key2");
        vals << QStringLiteral("1");
    }
    for (const auto& [n, v] : valori)
        if (c.tipi.contains(n)) {
            nomi << n;
            vals << (c.tipi[n].startsWith(QLatin1String("varchar")) ? Virgolette(v) : v);
        }
    return EseguiSQL(QStringLiteral("insert into %1 (%2) values (%3)")
                         .arg(nome(idRes), nomi.join(QLatin1Char(',')), vals.join(QLatin1Char(','))));
}

bool popola(int aziende)
{
    for (int id : Sezioni) {
        Colonne c = colonneManifesto(id);
        if (c.nomi.isEmpty())
            return false;
        QStringList def;
        for (const QString& n : c.nomi)
            def << n + QLatin1Char(' ') + c.tipi[n];
        if (!EseguiSQL(QStringLiteral("create table %1 (%2)").arg(nome(id), def.join(QLatin1Char(',')))) ||
            !EseguiSQL(QStringLiteral("create index %1_k on %1 (key1)").arg(nome(id))))
            return false;
        schema()[id] = c;
    }
    return qrvbench::RiempiInTransazione(aziende, [&](int i) {
        const QString k = cf(i);
        // Profits and losses of every size, every seventh company at a loss.
        const int reddito = (i % 7 == 0 ? -1 : 1) * (1000 + (i * 7919) % 500000);
        const auto n = [](int v) { return QString::number(v); };
        const bool ok =
            inserisci(3, k, {{"consolida", "X"}, {"traspare", "X"}, {"trust", i % 2 ? "2" : "3"}, {"situazione", ""}}) &&
            inserisci(5, k, {{"rn6ace", n(i % 700)}, {"rn21", n(i % 5000)}, {"rn6reddito", n(reddito)}, {"rn1", n(i % 900)}}) &&
            inserisci(6, k, {{"rf062001", n(reddito)}, {"rf063001", n(reddito / 2)}, {"rf073002", n(i % 300)},
                             {"rf059001", n(i % 2000)}, {"rf072001", n(i % 100)}, {"rf057003", n(i % 3 ? 0 : 400)},
                             {"rf87impmin", n(i % 5 ? 0 : 1000)}, {"rf065003", n(i % 50)}, {"rf065005", n(i % 300)}}) &&
            inserisci(7, k, {{"rs116012n", n(i % 900)}, {"rs171002", n(i % 400)}, {"rs172002", n(i % 60)},
                             {"rs165002", n(i % 80)}, {"rs139001", n(i % 1000)}, {"rs115002nn", n(i % 700)},
                             {"rs175001", n(i % 90)}, {"rs176001", n(i % 70)}}) &&
            inserisci(8, k, {}) && inserisci(17, k, {{"rk102", "1"}, {"rk104", n(i % 200)}}) &&
            inserisci(38, k, {{"rq062008n", n(i % 30)}}) && inserisci(67, k, {{"rt015001", n(i % 11 ? 0 : 500)}});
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
    const auto risolvi = [](int idRes) { return schema().contains(idRes) ? nome(idRes) : QString(); };
    std::printf("companies  rf_rn_s  sections_s  rss_kb\n");
    QElapsedTimer t;
    qint64 rfrn = 0, gruppo = 0;
    TImporto controllo;
    for (int i = 0; i < aziende; ++i) {
        const QString k = cf(i);
        t.start();
        // RF and RN, as the recalculation runs them.
        TCampiTabella rn(5);
        int errore = 0;
        if (!qrvbench::RicalcolaRFRN(i, k, risolvi, rn, errore))
            return errore;
        rfrn += t.nsecsElapsed();

        t.start();
        // GN, first element.
        TCampiTabella gn(34);
        gn.Imposta(15, QStringLiteral("1"));
        gn.Imposta(117, QString::number(i % 100));
        TContestoGN cgn{k, 1, i % 2 == 0, QString(), risolvi};
        TRipresaGN rgn;
        if (!RipresaQuadroGN(gn, cgn, rgn))
            return 4;
        CalcoloQuadroGN(gn, cgn, rgn);
        // TN, first element, three members.
        TCampiTabella tn(33);
        tn.Imposta(15, QStringLiteral("1"));
        tn.Imposta(103, QStringLiteral("1"));
        for (const auto& [campo, quota] : {std::pair{177, "50"}, {182, "30"}, {187, "20"}, {178, "60"}, {183, "40"}})
            tn.Imposta(campo, QString::fromLatin1(quota));
        TContestoTN ctn{k, 1, i % 2 == 0, QString(), risolvi};
        TRipresaTN rtn;
        if (!RipresaQuadroTN(tn, ctn, rtn))
            return 5;
        CalcoloQuadroTN(tn, ctn, rtn);
        // GC: a credit and its use.
        TCampiTabella gc(35);
        gc.Imposta(120, QString::number(1000 + i % 500));
        gc.Imposta(121, QString::number(i % 300));
        gc.Imposta(123, QString::number(i % 200));
        CalcoloQuadroGC(gc);
        // PN, on the trust code of the frontispiece.
        TCampiTabella pn(39);
        pn.Imposta(103, QString::number(i % 400));
        pn.Imposta(106, QString::number(i % 100));
        TRipresaPN rpn;
        if (!RipresaQuadroPN(k, rpn, risolvi))
            return 6;
        CalcoloQuadroPN(pn, rpn);
        // RH: four holdings of mixed types.
        TCampiTabella rh(65);
        for (const auto& [tipo, importo] : {std::pair{104, 106}, {114, 116}, {124, 126}, {134, 136}})
            rh.Imposta(tipo, QString::number(1 + (i + tipo) % 6)), rh.Imposta(importo, QString::number((i % 5 - 2) * 1000));
        rh.Imposta(109, QString::number(i % 300));
        CalcoloQuadroRH(rh, TContestoRH{});
        // RQ: its carry-in and a few groups of lines.
        TCampiTabella rq(38);
        rq.Imposta(103, QString::number(i % 5000));
        rq.Imposta(154, QString::number(i * 97 % 6000000));
        rq.Imposta(312, QString::number(i % 80000));
        TContestoRipresaRQ crq;
        crq.CodFiscEsteso = k;
        crq.NomeTabella = risolvi;
        TRipresaRQ rrq;
        if (!RipresaQuadroRQ(rq, crq, rrq))
            return 7;
        CalcoloQuadroRQ(rq, rrq);
        gruppo += t.nsecsElapsed();
        controllo += gn.Importo(120) + tn.Importo(179) + pn.Importo(108) + rh.Importo(173) + rq.Importo(158) +
                     gc.Importo(124) + rn.Importo(126);
        if ((i + 1) % 1000 == 0 || i + 1 == aziende) {
            std::printf("%9d  %7.2f  %10.2f  %6ld\n", i + 1, rfrn / 1e9, gruppo / 1e9, qrvbench::rssKb());
            std::fflush(stdout);
        }
    }
    std::printf("check total: %s\n", qPrintable(controllo.Testo()));
    return 0;
}
