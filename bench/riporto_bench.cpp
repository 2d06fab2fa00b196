// The carry-over from last year's tables at the first start of this edition:
// a database that the test edition "qrv-2024" left with many companies (a
// row of each in the nine carried sections, the advances and RX), then
// this edition's tables created one by one and each carried over as the
// start does it (the copy through the map, in blocks, one transaction a
// table, and the corrections). Prints, table after table, the rows, the
// seconds and the resident memory (which should stay flat), on SQLite and,
// with QRV_TEST_PG, on PostgreSQL; the goal for 10,000 companies is the
// whole carry-over under 60 s on SQLite.
//
//   bench_riporto_bench [companies] [sqlite|postgresql]
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QScopeGuard>
#include <cstdio>

#include "bench/dbbench.h"
#include "bench/esito.h"
#include "bench/filetabelle.h"
#include "bench/memoria.h"
#include "bench/riempimento.h"
#include "database/dataapi.h"
#include "database/dbconnection.h"
#include "database/deffiles.h"
#include "database/locks.h"
#include "database/resinfo.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "platform/dialogs.h"
#include "product/shell/anni.h"
#include "product/shell/riporto.h"

namespace {

const QString kInf = QStringLiteral("qrv-2024.inf");
constexpr int kVecchie[] = {3, 4, 5, 6, 7, 8, 15, 16, 33, 95, 96};

QString cf(int i) { return QStringLiteral("%1").arg(10000000000LL + i); }

// The test edition's files, written by the build beside the benchmarks, as
// an update would bring them (by lower-case name, Windows-1252).
QMap<QString, QByteArray> precedente()
{
    QMap<QString, QByteArray> f;
    const QDir d(QCoreApplication::applicationDirPath() + QStringLiteral("/../resources/precedente"));
    for (const QString& n : d.entryList(QDir::Files)) {
        if (n.endsWith(QLatin1String(".h")))
            continue;
        QFile file(d.filePath(n));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        f.insert(n.toLower(), file.readAll());
    }
    return f;
}

bool prepara(const QString& database)
{
    InstallaServiziRisorse();
    if (!InitLocks(database))
        return false;
    // Every definition in the database's file tables, as a start stores
    // them: the shipped files (the carry-over's maps among them) and last
    // year's index and descriptions.
    const QMap<QString, QByteArray> vecchi = precedente();
    if (!vecchi.contains(kInf) || !qrvbench::MemorizzaDefinizioni(database, vecchi))
        return std::fprintf(stderr, "definitions\n"), false;
    for (const TRiportoTabella& t : TabelleRiportate())
        if (!EsisteFileTabella(QLatin1String(t.Mappa)))
            return std::fprintf(stderr, "map %s\n", t.Mappa), false;
    // Last year's tables as that edition's start made them.
    if (!CreaResInfoList(kInf))
        return false;
    for (int id : kVecchie)
        if (!CreaTabellaDaIdRes(id, QString(), QString(), false, true))
            return std::fprintf(stderr, "table %d\n", id), false;
    return true;
}

QString vecchia(int id) { return GetNomeTabellaRes(id, 0, kInf); }

// Every company in every carried section, with a few figures of each.
bool riempi(int aziende)
{
    const QStringList timbri{QStringLiteral("newstatus"), QStringLiteral("ultmoddate"), QStringLiteral("username")};
    return qrvbench::RiempiInTransazione(aziende, [&](int i) {
        const QString k = cf(i);
        const QVariantList stato{i % 2 ? "C" : "CR", "240501120000", "utente"};
        const auto n = [](double v) { return QVariant(v); };
        return InsertValoreCampo(vecchia(3), QStringList{"key1", "denominazi", "daperiodo", "aperiodo", "statosq"} + timbri,
                                 QVariantList{k, QStringLiteral("SOCIETA %1 SRL").arg(i), QDate(2023, 1, 1), QDate(2023, 12, 31),
                                              "VVCCCCC"} + stato) &&
               InsertValoreCampo(vecchia(4), QStringList{"key1", "key2", "cf", "nominativo", "qualifica"} + timbri,
                                 QVariantList{k, 1, k, "ROSSI MARIO", "A"} + stato) &&
               InsertValoreCampo(vecchia(5), QStringList{"key1", "rn2202", "rn19", "acconto"} + timbri,
                                 QVariantList{k, n(100 + i % 50), n(i % 7), n(i % 300 + 0.5)} + stato) &&
               InsertValoreCampo(vecchia(6), QStringList{"key1", "rf001001", "rf004001", "rf005001", "rf006001"} + timbri,
                                 QVariantList{k, "471100", n(1000 + i), n(i % 11), n(i % 13 + 0.25)} + stato) &&
               InsertValoreCampo(vecchia(7), QStringList{"key1", "key2", "rs044002", "rs_m286"} + timbri,
                                 QVariantList{k, 1, n(i % 900), n(i % 17)} + stato) &&
               InsertValoreCampo(vecchia(8), QStringList{"key1", "key2", "rs_m370", "rs_m371", "rs_m372"} + timbri,
                                 QVariantList{k, 1, "10", QString::number(1 + i % 10), n(500)} + stato) &&
               InsertValoreCampo(vecchia(33), QStringList{"key1", "key2", "tn_m105", "tn_m106"} + timbri,
                                 QVariantList{k, 1, n(i % 5000), n(i % 70)} + stato) &&
               InsertValoreCampo(vecchia(95), QStringList{"key1", "key2", "ac001001", "ac001002"} + timbri,
                                 QVariantList{k, 1, k, "CONDOMINIO"} + stato) &&
               InsertValoreCampo(vecchia(96), QStringList{"key1", "key2", "ac_m103", "ac_m104"} + timbri,
                                 QVariantList{k, 1, k, n(i % 800)} + stato) &&
               InsertValoreCampo(vecchia(16), {"key1", "rata1irpeg", "rata2irpeg"}, {k, n(i % 2 ? 0 : 300.5), n(200)}) &&
               InsertValoreCampo(vecchia(15), {"key1", "key2", "rx001005"}, {k, 1, n(i % 3 ? 0 : 75)});
    });
}

int esegui(qrv::DbEngine motore, int aziende)
{
    if (motore == qrv::DbEngine::PostgreSQL && !qrvbench::ServerNominato())
        return qrvbench::EsitoSenzaServer();
    qrvbench::Database d(motore);
    if (!d.ok()) {
        std::fprintf(stderr, "%s: no database (%s)\n", qrvbench::engineName(motore), qPrintable(d.why()));
        return 1;
    }
    AzzeraPrgConf();
    PrgConf.AppInfo.Sigla = QStringLiteral("QRV");
    PrgConf.AppInfo.UserName = QStringLiteral("bench");
    QTemporaryDir temp;
    PrgConf.Dirs.Temp = temp.path() + QLatin1Char('/');
    ImpostaAnniPrecedenti(QString(), QString());
    if (!prepara(d.name()) || !riempi(aziende)) {
        std::fprintf(stderr, "database not prepared\n");
        return 1;
    }
    FreeResInfoList();
    if (!CreaResInfoList(QStringLiteral("QRV-2025.INF")))
        return 1;
    // The question of AC's detail is answered Yes, as the user who wants it.
    auto& dialoghi = qrv::DialogService::instance();
    dialoghi.setMode(qrv::DialogMode::Scripted);
    dialoghi.expectButton(QStringLiteral("l'eventuale dettaglio del quadro AC?"), mrYes);
    qrvbench::azzeraPicco();
    std::printf("%s, %d companies\ntable  rows      seconds  rss_mb  peak_mb  statements  updates\n", qrvbench::engineName(motore),
                aziende);
    // The statements a table's carry-over hands the engine (the lock
    // store's apart), and among them the updates: the corrections write a
    // block of taxpayers in one.
    size_t comandi = 0, aggiornamenti = 0;
    qrv::DbConnection::setRegistratore([&](const QString& sql, const std::vector<QVariant>&) {
        if (qrv::DbConnection::canaleRegistrato() != 0)
            return;
        ++comandi;
        if (sql.startsWith(QLatin1String("update "), Qt::CaseInsensitive))
            ++aggiornamenti;
    });
    const auto smetti = qScopeGuard([] { qrv::DbConnection::setRegistratore({}); });
    QElapsedTimer t;
    qint64 totale = 0;
    for (const TRiportoTabella& r : TabelleRiportate()) {
        if (!CreaTabellaDaIdRes(r.IdRes, QString(), QString(), false, true))
            return 1;
        comandi = aggiornamenti = 0;
        t.start();
        RipresaAnnoPrecedente(r.IdRes);
        const qint64 ns = t.nsecsElapsed();
        totale += ns;
        const size_t scritti = comandi, aggiornati = aggiornamenti;
        const int righe = GetNumeroRecord(GetNomeTabellaRes(r.IdRes, 0));
        std::printf("%5d  %8d  %7.2f  %6.1f  %7.1f  %10zu  %7zu\n", r.IdRes, righe, ns / 1e9, qrvbench::rssMB(),
                    qrvbench::rssMB("VmHWM:"), scritti, aggiornati);
        std::fflush(stdout);
        // Every company has a row in every carried table last year.
        if (aziende > 0 && righe <= 0) {
            std::fprintf(stderr, "table %d: nothing carried over\n", r.IdRes);
            return 1;
        }
    }
    // The corrections made: the first company paid 300.5 and 200 of
    // advances, and its instalment of RS's second part moved on from 1 to 2.
    if (aziende > 0) {
        const QVariant acconti = SQLGetValoreCampo(GetNomeTabellaRes(5, 0), QStringLiteral("key1"), cf(0), QStringLiteral("rn2202"), 0);
        const QVariant rata = SQLGetValoreCampo(GetNomeTabellaRes(8, 0), QStringLiteral("key1"), cf(0), QStringLiteral("rs_m371"), 0);
        if (acconti.toDouble() != 500.5 || rata.toString().trimmed() != QLatin1String("2")) {
            std::fprintf(stderr, "corrections not made: advances %s, instalment %s\n", qPrintable(acconti.toString()),
                         qPrintable(rata.toString()));
            return 1;
        }
    }
    std::printf("carry-over of the nine tables: %.1f s (goal on SQLite: under 60 s)\n\n", totale / 1e9);
    dialoghi.setMode(qrv::DialogMode::NonInteractive);
    FreeResInfoList();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qrv::DialogService::instance().setMode(qrv::DialogMode::NonInteractive);
    const int aziende = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 10000;
    const QString quale = argc > 2 ? QString::fromLatin1(argv[2]) : QString();
    return qrvbench::SuOgniMotore(quale, [&](qrv::DbEngine m) { return esegui(m, aziende); });
}
