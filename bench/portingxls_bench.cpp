// The porting of last year's returns from a folder of workbooks (the
// console's "Porting da XLS") of 1,000 companies, on SQLite and (when
// QRV_TEST_PG names a server) on PostgreSQL: last year's frontispiece (name,
// period, one date of two left empty in turn) and RF with 40 amount columns,
// about half of each row's cells empty in a pattern that changes from row to
// row, in the tables the program ships. Prints the seconds of the porting
// (the carry-over's events answered by nothing; the moment the benchmark
// reads the tables at the carry-over's start left out), the workbooks' read
// alone, the statements handed the engine a company (the lock store's
// apart) and, as the limit, plain inserts of the rows the porting stored
// with a commit a company into a new database of the same engine in the
// same run. Goal: the porting within 2 times the plain inserts (`x_limite`).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

#include "bench/dbbench.h"
#include "bench/esito.h"
#include "bench/filetabelle.h"
#include "database/dataapi.h"
#include "database/dbconnection.h"
#include "database/locks.h"
#include "database/resinfo.h"
#include "database/unidb.h"
#include "framework/events.h"
#include "framework/globals.h"
#include "masks/widgets/portingxls.h"
#include "print/filexls.h"
#include "tests/support/partitaiva.h"

namespace {

QString cf(int i) { return qrvtest::PartitaIva(4000000000LL + i); }

// The sections ported: the frontispiece and RF; 500 (the registry's other
// data) because the porting backs up last year's table of every description.
const QList<int> Sezioni{3, 6, 500};
const int Importi = 40;

QString annoPrima(QString t) { return t.replace(QStringLiteral("2025"), QStringLiteral("2024")); }

// The database's file tables, and last year's index and descriptions as
// last year's edition installs them: this year's with the year changed.
class FonteConAnnoPrima : public TFonteDefinizioni {
public:
    explicit FonteConAnnoPrima(TFonteDefinizioni& base) : base_(base)
    {
        QString indice;
        for (int id : Sezioni) {
            const QString nome = GetNomeFileRes(id, 0);
            aggiunti_.insert(annoPrima(nome).toLower(), annoPrima(base.Testo(nome)));
            if (id < 500)
                indice += QStringLiteral("[%1]\nFileRes=%2\n").arg(id).arg(annoPrima(nome));
        }
        aggiunti_.insert(QStringLiteral("qrv-2024.inf"), indice);
    }
    bool Esiste(const QString& n) override { return aggiunti_.contains(n.toLower()) || base_.Esiste(n); }
    QString Testo(const QString& n) override
    {
        const auto it = aggiunti_.find(n.toLower());
        return it != aggiunti_.end() ? *it : base_.Testo(n);
    }
    bool TestoSeEsiste(const QString& n, QString& t) override
    {
        if (!Esiste(n))
            return false;
        t = Testo(n);
        return true;
    }
    QString NomeTabella(const QString& n) override { return base_.NomeTabella(n); }

private:
    TFonteDefinizioni& base_;
    QMap<QString, QString> aggiunti_;
};

QStringList importiRF()
{
    QStringList importi;
    for (const TCampoDef& c : GetListaCampiTabella(GetNomeTabellaRes(6, 0)))
        if (qrv::isNumeroTipoCampo(c.Tipo) && qrv::scalaTipoCampo(c.Tipo) >= 2 &&
            qrv::precisioneTipoCampo(c.Tipo) - qrv::scalaTipoCampo(c.Tipo) >= 6 && importi.size() < Importi)
            importi << c.Nome.toLower();
    return importi;
}

// The two workbooks, named after last year's tables.
bool cartelle(const QString& cartella, int aziende)
{
    TFileXLS fd;
    const QStringList testataFd{"key1", "denominazi", "daperiodo", "aperiodo"};
    for (int c = 0; c < testataFd.size(); ++c)
        fd.WriteText(1, c + 1, testataFd[c]);
    TFileXLS rf;
    const QStringList importi = importiRF();
    rf.WriteText(1, 1, QStringLiteral("key1"));
    for (int c = 0; c < importi.size(); ++c)
        rf.WriteText(1, c + 2, importi[c]);
    for (int i = 0; i < aziende; ++i) {
        fd.WriteText(i + 2, 1, cf(i));
        fd.WriteText(i + 2, 2, QStringLiteral("SOCIETA %1 SRL").arg(i));
        fd.WriteText(i + 2, 3 + i % 2, i % 2 ? QStringLiteral("31/12/2024") : QStringLiteral("01/01/2024"));
        rf.WriteText(i + 2, 1, cf(i));
        for (int c = 0; c < importi.size(); ++c)
            if ((i * 7 + c * 3) % 5 < 2 || (i + c) % 7 == 0)  // about half given, never twice alike in a row
                rf.WriteText(i + 2, c + 2, QStringLiteral("%1.%2,%3").arg(1 + (i + c) % 900).arg((c * 37 + i) % 1000, 3, 10, QLatin1Char('0')).arg((i + c) % 100, 2, 10, QLatin1Char('0')));
    }
    return fd.Save(cartella + QStringLiteral("/qrv_2024_fd.xlsx")) && rf.Save(cartella + QStringLiteral("/qrv_2024_rf.xlsx"));
}

// Last year's tables as the porting stored them, read when the carry-over
// starts (by company), and how long the reading took.
struct Portate {
    std::map<QString, qrvbench::RighePerCodice> perTabella;
    double secondi = 0;
    bool letto = false;
} gPortate;

std::int32_t AllaRipresa(std::uint32_t Msg, std::int32_t, std::int32_t, THandleEventParams&)
{
    if (Msg != MSG_INIZIO_IMPORTA_DA_TELEMATICO)
        return 0;
    QElapsedTimer t;
    t.start();
    gPortate.letto = true;
    for (const QString& tabella : {QStringLiteral("qrv_2024_fd"), QStringLiteral("qrv_2024_rf")}) {
        if (!qrvbench::LeggiPerCodice(tabella, gPortate.perTabella[tabella]))
            gPortate.letto = false;
    }
    gPortate.secondi = t.nsecsElapsed() / 1e9;
    return 0;
}

// The limit: the same rows as plain inserts (prepared once per table by the
// connection, without the program's layers), a transaction a company, into
// last year's tables made in a new database of the same engine. Seconds;
// negative on a failure.
[[gnu::noinline]] double insertSemplici(qrv::DbEngine motore, int aziende)
{
    qrvbench::Database d(motore);
    if (!d.ok() || !qrvbench::PreparaDatabase(d.name()))
        return -1;
    qrv::DbConnection& c = GetUniDB()->connection();
    std::map<QString, QString> sql;
    for (const auto& [tabella, t] : gPortate.perTabella) {
        const QString res = annoPrima(GetNomeFileRes(tabella.endsWith(QLatin1String("fd")) ? 3 : 6, 0));
        TMemIniFile ini;
        ini.SetText(FonteDefinizioni().Testo(res));
        if (!CreaTabella(tabella, GetListaCampiTabellaRes(ini)) || !CreaIndice(tabella))
            return -1;
        sql[tabella] = qrvbench::InsertDi(c, tabella, t.first);
    }
    return qrvbench::InsertConCommitPerAzienda(
        c, aziende, [&](int i) { qrvbench::InserisciRigheDi(c, gPortate.perTabella, sql, cf(i)); });
}

int corri(qrv::DbEngine motore, int aziende)
{
    QTemporaryDir cartella;
    std::optional<qrvbench::Database> d;
    if (const auto esito = qrvbench::ApriPerScrittori(motore, d))
        return *esito;
    FonteConAnnoPrima fonte(FonteDefinizioni());
    ImpostaFonteDefinizioni(&fonte);
    const auto fine = qScopeGuard([] { ImpostaFonteDefinizioni(nullptr); });
    if (!cartelle(cartella.path(), aziende))
        return std::fprintf(stderr, "workbooks not written\n"), 1;
    // The workbooks' read alone, as the porting reads them: every cell.
    QElapsedTimer t;
    t.start();
    for (const char* nome : {"/qrv_2024_fd.xlsx", "/qrv_2024_rf.xlsx"}) {
        TFileXLS x(cartella.path() + QLatin1String(nome));
        for (int r = 1; r <= x.RowCount(); ++r)
            for (int c = 1; c <= x.ColCount(); ++c)
                (void)x.ReadText(r, c);
    }
    const double lettura = t.nsecsElapsed() / 1e9;

    gPortate = {};
    size_t comandi[2] = {0, 0};
    // QRV_BENCH_SQL prints each statement's first words with how many times it was run.
    static const bool stampa = qEnvironmentVariableIsSet("QRV_BENCH_SQL");
    std::map<QString, int> testi;
    qrv::DbConnection::setRegistratore([&comandi, &testi](const QString& sql, const std::vector<QVariant>&) {
        const int canale = qrv::DbConnection::canaleRegistrato() == 0 ? 0 : 1;
        ++comandi[canale];
        if (stampa)
            ++testi[(canale ? QStringLiteral("L ") : QStringLiteral("  ")) + sql.left(100)];
    });
    const THandleEventCallBack prima = GlobalHandleEvent;
    GlobalHandleEvent = &AllaRipresa;
    t.restart();
    const bool ok = ImportazioneDaTelematico(cartella.path());
    const double secondi = t.nsecsElapsed() / 1e9 - gPortate.secondi;
    GlobalHandleEvent = prima;
    qrv::DbConnection::setRegistratore({});
    if (!ok || !gPortate.letto)
        return std::fprintf(stderr, "%s: the porting failed\n", qrvbench::engineName(motore)), 1;
    for (const auto& [tabella, t] : gPortate.perTabella)
        if (int(t.second.size()) != aziende)
            return std::fprintf(stderr, "%s: %zu of %d companies in %s\n", qrvbench::engineName(motore), t.second.size(),
                                aziende, qPrintable(tabella)),
                   1;
    for (const auto& [testo, volte] : testi)
        std::printf("%7d  %s\n", volte, qPrintable(testo));
    const double semplici = insertSemplici(motore, aziende);
    if (semplici <= 0)
        return std::fprintf(stderr, "plain inserts failed\n"), 1;
    std::printf("%-10s %6d companies  porting %7.2f s (%5.2f ms a company; the workbooks' read alone %5.2f s; %5.1f statements "
                "+ %4.1f on the lock store a company)  plain inserts %6.2f s  x_limite %5.2f (limit 2.00)\n",
                qrvbench::engineName(motore), aziende, secondi, 1000 * secondi / aziende, lettura,
                double(comandi[0]) / aziende, double(comandi[1]) / aziende, semplici, secondi / semplici);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    PrgConf.NomeFileRes = QStringLiteral("QRV-2025.INF");
    return qrvbench::MainSuAziende(argc, argv,
                                   "the porting of 1,000 companies from workbooks within 2 times plain inserts with a commit a company",
                                   corri);
}
