// The import of a block file of returns (the accounting program's exchange
// file, read at start from its folder) of 1,000 companies into an
// installation, on SQLite and (when QRV_TEST_PG names a server) on
// PostgreSQL: each company a frontispiece, a row of RF with every amount
// filled and two elements of RS, in the tables the program ships. Prints the
// seconds of the import of new returns and of the same file again (every row
// updated), the statements handed each engine a company (the lock store's
// apart) and, as the limit, plain inserts of the same rows with a commit a
// company into a new database of the same engine in the same run.
// Goal: both imports within 2 times the plain inserts (`x_limite`).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <map>


#include "bench/dbbench.h"
#include "bench/esito.h"
#include "bench/filetabelle.h"
#include "bench/replay.h"
#include "database/dataapi.h"
#include "database/dbconnection.h"
#include "database/locks.h"
#include "database/resinfo.h"
#include "database/unidb.h"
#include "filing/ripresaascii.h"
#include "framework/globals.h"
#include "tests/support/partitaiva.h"

namespace {

QString cf(int i) { return qrvtest::PartitaIva(3000000000LL + i); }

const QList<int> Tabelle{3, 6, 7};

// The file: each company's frontispiece (name, period), RF with every
// amount column given in the Italian form, two RS elements.
QByteArray file(int aziende)
{
    QStringList importi;
    for (const TCampoDef& c : GetListaCampiTabella(GetNomeTabellaRes(6, 0)))
        if (qrv::isNumeroTipoCampo(c.Tipo) && qrv::scalaTipoCampo(c.Tipo) >= 2 && qrv::precisioneTipoCampo(c.Tipo) - qrv::scalaTipoCampo(c.Tipo) >= 6)
            importi << c.Nome.toLower();
    QByteArray f;
    for (int i = 0; i < aziende; ++i) {
        QString t = QStringLiteral("[3]\r\nkey1=%1\r\ndenominazi=societa %2 srl\r\ndaperiodo=01/01/2024\r\naperiodo=31/12/2024\r\n[6]\r\n")
                        .arg(cf(i))
                        .arg(i);
        for (int k = 0; k < importi.size(); ++k)
            t += importi[k] + QStringLiteral("=%1.%2,%3\r\n").arg(1 + (i + k) % 900).arg((k * 37 + i) % 1000, 3, 10, QLatin1Char('0')).arg((i + k) % 100, 2, 10, QLatin1Char('0'));
        for (int e = 1; e <= 2; ++e)
            t += QStringLiteral("[7]\r\nkey2=%1\r\nrs044002=%2,50\r\n").arg(e).arg(100 * e + i % 100);
        f += t.toLatin1();
    }
    return f;
}

// The rows of the tables, by company, as the import left them.
struct Righe {
    std::map<int, qrvbench::RighePerCodice> perTabella;
};

bool leggi(Righe& r)
{
    for (int id : Tabelle)
        if (!qrvbench::LeggiPerCodice(GetNomeTabellaRes(id, 0), r.perTabella[id]))
            return false;
    return true;
}

// The limit: the same rows as plain inserts (prepared once per table by the
// connection, without the program's layers), a transaction a company, into
// a new database of the same engine. Seconds; negative on a failure.
// Cpu: its processor seconds.
[[gnu::noinline]] double insertSemplici(qrv::DbEngine motore, const Righe& r, int aziende, double& Cpu)
{
    qrvbench::Database d(motore);
    if (!d.ok() || !qrvbench::PreparaDatabase(d.name()))
        return -1;
    qrv::DbConnection& c = GetUniDB()->connection();
    std::map<int, QString> sql;
    for (const auto& [id, t] : r.perTabella)
        sql[id] = qrvbench::InsertDi(c, GetNomeTabellaRes(id, 0), t.first);
    const double cpu = qrvbench::processore();
    const double secondi = qrvbench::InsertConCommitPerAzienda(c, aziende, [&](int i) {
        qrvbench::InserisciRigheDi(c, r.perTabella, sql, cf(i));
    });
    Cpu = qrvbench::processore() - cpu;
    return secondi;
}

int corri(qrv::DbEngine motore, int aziende)
{
    QTemporaryDir cartella;
    std::optional<qrvbench::Database> d;
    if (const auto esito = qrvbench::ApriPerScrittori(motore, d))
        return *esito;
    const QString nome = cartella.filePath(cf(0) + QStringLiteral(".QRV"));
    {
        QFile f(nome);
        if (!f.open(QIODevice::WriteOnly) || f.write(file(aziende)) < 0)
            return std::fprintf(stderr, "file not written\n"), 1;
    }
    double secondi[2] = {0, 0}, cpu[2] = {0, 0};
    size_t comandi[2][2] = {{0, 0}, {0, 0}};
    for (int giro = 0; giro < 2; ++giro) {
        size_t* conta = comandi[giro];
        // QRV_BENCH_SQL prints the statements of the first block's worth.
        static const bool stampa = qEnvironmentVariableIsSet("QRV_BENCH_SQL");
        qrv::DbConnection::setRegistratore([conta](const QString& sql, const std::vector<QVariant>&) {
            const int canale = qrv::DbConnection::canaleRegistrato() == 0 ? 0 : 1;
            if (stampa && conta[0] + conta[1] < 400)
                std::printf("%s %s\n", canale == 0 ? "  " : "L ", qPrintable(sql.left(160)));
            ++conta[canale];
        });
        QElapsedTimer t;
        t.start();
        const double prima = qrvbench::processore();
        const TEsitoRipresaAscii e = RipresaDaAscii(nome, 0);
        secondi[giro] = t.nsecsElapsed() / 1e9;
        cpu[giro] = qrvbench::processore() - prima;
        qrv::DbConnection::setRegistratore({});
        if (!e.Completa() || e.Importate != aziende)
            return std::fprintf(stderr, "import %d: %d of %d returns; %s\n", giro + 1, e.Importate, aziende,
                                qPrintable(e.Righe(nome).join(QLatin1Char('\n')))),
                   1;
    }
    if (const int arrivate = GetNumeroRecord(GetNomeTabellaRes(3, 0)); arrivate != aziende)
        return std::fprintf(stderr, "%d of %d companies in the frontispiece\n", arrivate, aziende), 1;
    Righe righe;
    if (!leggi(righe))
        return std::fprintf(stderr, "rows not read back\n"), 1;
    double cpuSemplici = 0;
    const double semplici = insertSemplici(motore, righe, aziende, cpuSemplici);
    if (semplici <= 0)
        return std::fprintf(stderr, "plain inserts failed\n"), 1;
    const char* nomiGiro[] = {"new returns", "the same again"};
    for (int giro = 0; giro < 2; ++giro) {
        std::printf("%-10s %-15s %6d companies %7.2f s (%5.2f ms a company, %5.1f statements + %4.1f on the lock store)  "
                    "plain inserts %6.2f s  x_limite %5.2f (limit 2.00)\n",
                    qrvbench::engineName(motore), nomiGiro[giro], aziende, secondi[giro], 1000 * secondi[giro] / aziende,
                    double(comandi[giro][0]) / aziende, double(comandi[giro][1]) / aziende, semplici,
                    secondi[giro] / semplici);
        // On the embedded engine the process does all the work.
        if (motore == qrv::DbEngine::SQLite)
            std::printf("%-10s %-15s processor %6.2f s  plain inserts %6.2f s  x_limite_cpu %5.2f (limit 2.00)\n",
                        qrvbench::engineName(motore), nomiGiro[giro], cpu[giro], cpuSemplici, cpu[giro] / cpuSemplici);
    }
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return qrvbench::MainSuAziende(argc, argv,
                                   "the block file of 1,000 companies imported within 2 times plain inserts with a commit a company",
                                   corri);
}
