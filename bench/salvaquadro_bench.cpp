// Saving and closing RF as the user does: the section is open on the
// taxpayer's row with one figure changed, and "Salva" writes the row, the
// registry, the marks of the sections that read RF with RF's own state,
// runs the section's own after-save work and closes the window. Beside it,
// measured in the same run on the same row, a plain save: the row read and
// written back whole with the figure changed, in one transaction. The limit
// of a section's save is 300 ms (limite_ms); the medians are printed
// (salva_ms, the save without the window's hiding solo_salva_ms,
// semplice_ms). SQLite, offscreen; PostgreSQL too when QRV_TEST_PG names a
// server. Only the save is timed: the opening runs off the clock.
#include <cstdio>
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <functional>
#include <vector>

#include "bench/esito.h"
#include "bench/dbbench.h"
#include "bench/filetabelle.h"
#include "bench/formasemplice.h"
#include "database/dbconnection.h"
#include "database/locks.h"
#include "database/resinfo.h"
#include "database/tablecreate.h"
#include "framework/globals.h"
#include "masks/engine/createmaskform.h"
#include "masks/engine/fieldapi.h"
#include "masks/engine/maskform.h"
#include "masks/widgets/maskwindow.h"
#include "product/sections/quadri.h"

namespace {

const QString kCodice = QStringLiteral("01234567890");
constexpr double kLimiteMs = 300;
// The figure changed at each save: the profit of line RF4 (column rf004001).
constexpr int kCampo = 113;

struct Ambiente {
    qrvbench::Database db;
    bool ok = false;

    explicit Ambiente(qrv::DbEngine e) : db(e)
    {
        if (!db.ok() || !InitLocks(db.name()))
            return;
        if (!qrvbench::MemorizzaDefinizioni(db.name(), {})) {
            std::fprintf(stderr, "file tables\n");
            return;
        }
        InstallaServiziRisorse();
        if (!CreaResInfoList(QStringLiteral("QRV-2025.INF")))
            return;
        if (!VerificaTabelleDiSistema() || !CreaTabelleDiPartenza(false, nullptr))
            return;
        AzzeraPrgConf();
        PrgConf.AppInfo.UserName = QStringLiteral("bench");
        PrgConf.SelDich.IdRes = 3;
        PrgConf.CurrDich.CodFiscReale = PrgConf.CurrDich.CodFiscEsteso = kCodice;
        InsertValoreCampo(GetNomeTabellaRes(3), {QStringLiteral("key1")}, {kCodice});
        ok = true;
    }
    ~Ambiente()
    {
        ServiziMaschere() = TServiziMaschere{};
        FreeResInfoList();
    }
};

// Opens RF, changes the figure and saves and closes it, timing the save
// from "Salva" to the closed window (ms) and the save alone, up to the
// window's hiding (msSalva); false when the save failed. With a monitor,
// the statements from "Salva" to the form's close go to it.
// The timed part, a function of its own so that callgrind can count it
// alone (--toggle-collect='*salvaEChiudi*').
[[gnu::noinline]] bool salvaEChiudi(TMaskForm& f, TMaskWindow& w, double& ms, double* msSalva)
{
    QElapsedTimer t;
    t.start();
    const bool salvato = f.EseguiSalva(true, false);
    if (msSalva)
        *msSalva = double(t.nsecsElapsed()) / 1e6;
    w.close();
    QApplication::processEvents();
    ms = double(t.nsecsElapsed()) / 1e6;
    return salvato;
}

bool salvaRF(int valore, double& ms, double* msSalva = nullptr,
             const std::function<void(const QString&)>& monitor = nullptr)
{
    bool salvato = false;
    ServiziMaschere().EseguiMaskForm = [&](TMaskForm& f) {
        TMaskWindow w(f);
        w.show();
        // The window as the user finds it before pressing a key: its event
        // loop has run what the showing left queued (the activation has each
        // line edit post a check of its selection, one per field), which
        // one pass of the events posts and leaves to the next.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        SetIdMaskAsString(kCampo, QString::number(valore));
        if (monitor)
            qrv::DbConnection::setMonitor(monitor);
        salvato = salvaEChiudi(f, w, ms, msSalva);
        return w.result();
    };
    const bool aperto = QuadroRF.Apri();
    qrv::DbConnection::setMonitor(nullptr);
    ServiziMaschere().EseguiMaskForm = nullptr;
    return aperto && salvato;
}

// The plain save of the same row: read whole, the figure changed, written
// back whole, in one transaction (a function of its own for callgrind too:
// --toggle-collect='*salvaSemplice*').
[[gnu::noinline]] bool salvaSemplice(int valore, double& ms)
{
    const QString tabella = GetNomeTabellaRes(QuadroRF.IdRes);
    QElapsedTimer t;
    t.start();
    if (!InizioTransazione())
        return false;
    TUniQuery* q = EseguiQueryParametri(QStringLiteral("select * from ") + tabella + QStringLiteral(" where key1 = ?"),
                                        {kCodice});
    bool ok = q && !q->IsEmpty();
    if (ok) {
        q->First();
        q->Edit();
        const QString colonna = QStringLiteral("rf004001");
        if (q->FindField(colonna))
            q->FieldByName(colonna)->SetAsString(QString::number(valore));
        q->Post();
    }
    if (q)
        ChiudiQuery(q);
    ok = ok && ConsolidaTransazione();
    FineTransazione();
    ms = double(t.nsecsElapsed()) / 1e6;
    return ok;
}

void salva(benchmark::State& state, qrv::DbEngine e)
{
    Ambiente a(e);
    if (!a.ok) {
        qrvbench::Fallito(state, e == qrv::DbEngine::PostgreSQL, "the benchmark's database could not be made");
        return;
    }
    if (!EsisteIdRes(QuadroRF.IdRes)) {
        state.SkipWithError("section not shipped");
        return;
    }
    double ms = 0;
    // The first save makes the row.
    if (!salvaRF(1000, ms)) {
        state.SkipWithError("RF was not saved");
        return;
    }
    std::vector<double> salvataggi, soloSalva, semplici;
    int i = 0;
    for (auto _ : state) {
        ++i;
        double msSalva = 0;
        if (!salvaRF(10000 + i, ms, &msSalva)) {
            state.SkipWithError("RF was not saved");
            return;
        }
        salvataggi.push_back(ms);
        soloSalva.push_back(msSalva);
        state.SetIterationTime(ms / 1e3);
        if (!salvaSemplice(20000 + i, ms)) {
            state.SkipWithError("the plain save failed");
            return;
        }
        semplici.push_back(ms);
    }
    state.counters["salva_ms"] = qrvbench::Mediana(salvataggi);
    // The save without the window's hiding, which is Qt's walk over every
    // control of the form, beside the plain save.
    state.counters["solo_salva_ms"] = qrvbench::Mediana(soloSalva);
    state.counters["semplice_ms"] = qrvbench::Mediana(semplici);
    state.counters["limite_ms"] = kLimiteMs;
    // The statements one more opening and save hand the engines, off the
    // clock (comandi_sql), and those from "Salva" to the form's close, the
    // return's state included (comandi_salva); QRV_BENCH_SQL prints them.
    QStringList comandi, salva;
    ServiziMaschere().EseguiMaskForm = nullptr;
    qrv::DbConnection::setMonitor([&comandi](const QString& sql) { comandi << sql; });
    salvaRF(99999, ms, nullptr, [&](const QString& sql) {
        comandi << sql;
        salva << sql;
    });
    state.counters["comandi_sql"] = double(comandi.size());
    state.counters["comandi_salva"] = double(salva.size());
    if (qEnvironmentVariableIsSet("QRV_BENCH_SQL"))
        for (const QString& c : comandi)
            std::fprintf(stderr, "%s%s\n", salva.contains(c) ? "  " : "", qPrintable(c.left(300)));
}

void BM_SalvaQuadroRF_SQLite(benchmark::State& s) { salva(s, qrv::DbEngine::SQLite); }
void BM_SalvaQuadroRF_PostgreSQL(benchmark::State& s) { salva(s, qrv::DbEngine::PostgreSQL); }

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A dialog never waits for an answer here.
    qrv::DialogService::instance().setMode(qrv::DialogMode::NonInteractive);
    // QRV_BENCH_ITERAZIONI fixes the number of saves, so that the
    // instructions counted under callgrind compare from one build to another.
    const int iterazioni = qEnvironmentVariableIntValue("QRV_BENCH_ITERAZIONI");
    const struct {
        const char* nome;
        void (*misura)(benchmark::State&);
    } casi[] = {{"BM_SalvaQuadroRF_SQLite", BM_SalvaQuadroRF_SQLite},
                {"BM_SalvaQuadroRF_PostgreSQL", BM_SalvaQuadroRF_PostgreSQL}};
    for (const auto& c : casi) {
        auto* b = benchmark::RegisterBenchmark(c.nome, c.misura)->Unit(benchmark::kMillisecond)->UseManualTime();
        b->Iterations(iterazioni > 0 ? iterazioni : qrvbench::Iterazioni(15));
    }
    return qrvbench::Esegui(argc, argv);
}
