// Writing the filing file of generated returns: returns per second and the
// peak memory of the process.
#include <benchmark/benchmark.h>

#include "database/dataapi.h"
#include "database/locks.h"
#include "database/resinfo.h"
#include "database/tablecreate.h"
#include "filing/filetelematico.h"
#include "filing/intermediari.h"
#include "filing/sorgentememoria.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QMap>
#include "platform/dialogs.h"
#include "platform/encoding.h"
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace {

double piccoMB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// N returns: a frontispiece with its dates and boxes, a registry card, RF
// (one module of 40 fields), RK (two modules) and RL (three modules).
std::unique_ptr<TSorgenteMemoria> Genera(int N, QStringList& chiavi)
{
    auto s = std::make_unique<TSorgenteMemoria>();
    QStringList fr{"key1"};
    for (int i = 2; i <= 105; ++i)
        fr << QStringLiteral("f%1").arg(i);
    fr << "key12" << "key13" << "key14";
    s->DefinisciTabella(3, "fr", fr);
    s->DefinisciTabella(0, "an", {"key1", "cogn_rag_s", "nome", "part_iva", "telefono", "email"});
    s->DefinisciTabella(500, "an2", {"key1", "cod_nat_gi", "cod_att_"});
    s->DefinisciTabella(201, "int", {"key1", "tipo_utent", "cognome", "nome", "spazio_ute"});
    s->AggiungiRiga("int", QStringList{"01234567897", "10", "STUDIO SRL"});

    QStringList rf{"key1", "key2"}, rk{"key1", "key2"}, rl{"key1", "key2"};
    QString mappaRf, mappaRk, mappaRl;
    for (int c = 1; c <= 40; ++c) {
        rf << QStringLiteral("rf%1").arg(c);
        mappaRf += QStringLiteral("RF0") + QString::number(c + 10) + QStringLiteral("001|%1|NU|\n").arg(c + 2);
    }
    for (int c = 1; c <= 10; ++c) {
        rk << QStringLiteral("rk%1").arg(c);
        rl << QStringLiteral("rl%1").arg(c);
        mappaRk += QStringLiteral("RK0") + QString::number(c + 10) + QStringLiteral("001|%1|%2|\n").arg(c + 2).arg(c == 1 ? "AN" : "NU");
        mappaRl += QStringLiteral("RL0") + QString::number(c + 10) + QStringLiteral("001|%1|%2|\n").arg(c + 2).arg(c == 1 ? "D" : "VP");
    }
    s->DefinisciTabella(6, "rf", rf);
    s->DefinisciTabella(17, "rk", rk);
    s->DefinisciTabella(66, "rl", rl);
    s->DefinisciFile("qrv-2025-rf.DEF", mappaRf);
    s->DefinisciFile("qrv-2025-RK.DEF", mappaRk);
    s->DefinisciFile("qrv-2025-RL.DEF", mappaRl);

    for (int n = 0; n < N; ++n) {
        const QString cf = QStringLiteral("%1").arg(90000000000LL + n * 7919LL % 1000003, 11, 10, QChar('0'));
        chiavi << cf;
        QStringList f(fr.size());
        f[0] = cf;
        f[3] = "01/01/2024";
        f[4] = "31/12/2024";
        f[9] = "12345678901";
        f[21] = "X";
        f[32] = "X";
        s->AggiungiRiga("fr", f);
        s->AggiungiRiga("an", QStringList{cf, QStringLiteral("SOCIETA GENERATA %1 SRL").arg(n), "", "", "02-1234567",
                                          "info@esempio.it"});
        s->AggiungiRiga("an2", QStringList{cf, "3", "620100"});
        QStringList r{cf, "1"};
        for (int c = 1; c <= 40; ++c)
            r << QString::number((n + 1) * c) + ",00";
        s->AggiungiRiga("rf", r);
        for (int m = 1; m <= 3; ++m) {
            QStringList k{cf, QString::number(m)}, l{cf, QString::number(m)};
            for (int c = 1; c <= 10; ++c) {
                k << (c == 1 ? QStringLiteral("DESCRIZIONE DEL RIGO NUMERO %1 DEL MODULO").arg(m) : QString::number(c * m));
                l << (c == 1 ? QStringLiteral("15/0%1/2024").arg(m) : QStringLiteral("%1,5").arg(c));
            }
            if (m <= 2)
                s->AggiungiRiga("rk", k);
            s->AggiungiRiga("rl", l);
        }
    }
    return s;
}

void BM_FileTelematico(benchmark::State& state)
{
    const int N = int(state.range(0));
    QStringList chiavi;
    auto s = Genera(N, chiavi);
    const double dati = piccoMB();
    QTemporaryDir dir;
    TOpzioniTelematico o;
    o.CartellaTemp = dir.path();
    o.NomeRisultato = dir.filePath("RSC25.tel");
    qint64 byte = 0;
    for (auto _ : state) {
        IntermediarioAttivo = {};
        const TEsitoTelematico e = CreaFileTelematico(*s, chiavi, o);
        if (!e.Completato) {
            state.SkipWithError(e.Riepilogo().join('\n').left(500).toStdString().c_str());
            break;
        }
        byte = QFileInfo(o.NomeRisultato).size();
    }
    state.SetItemsProcessed(state.iterations() * N);
    state.counters["dichiarazioni_al_secondo"] =
        benchmark::Counter(double(state.iterations() * N), benchmark::Counter::kIsRate);
    state.counters["picco_memoria_MB"] = piccoMB();
    state.counters["memoria_dati_MB"] = dati;
    state.counters["record"] = double(byte / 1900);
}

class FonteMemoria : public TFonteDefinizioni {
public:
    QMap<QString, QString> file;
    bool Esiste(const QString& n) override { return file.contains(n.toLower()); }
    QString Testo(const QString& n) override { return file.value(n.toLower()); }
    QString NomeTabella(const QString&) override { return QStringLiteral("tbl_file_gen"); }
};

QString descrizione(const QString& tabella, const QStringList& colonne)
{
    QString t = "[globale]\nFileDBF=" + tabella + "\n";
    int pos = 0;
    for (const QString& c : colonne) {
        const QString tipo = c == "key1" ? "A\nLenCampo=16" : c == "key2" ? "S" : c.endsWith("1") && c.startsWith("rl")
                                                                                  ? "D" : "A\nLenCampo=60";
        t += QStringLiteral("[%1]\nPosizione=%2\nTipoCampo=%3\n").arg(c).arg(++pos).arg(tipo);
    }
    for (const char* c : {"newstatus", "ultmoddate", "username"})
        t += QStringLiteral("[%1]\nPosizione=%2\nTipoCampo=A\nLenCampo=30\n").arg(c).arg(++pos);
    return t;
}

// The same returns in an SQLite database, read through the data API.
void BM_FileTelematicoDatabase(benchmark::State& state)
{
    const int N = int(state.range(0));
    QStringList chiavi;
    auto memoria = Genera(N, chiavi);
    QTemporaryDir dir;
    TUniDB db;
    TServerParams p;
    p.Server = dir.path();
    if (!db.ConnettiServer(p) || !db.CreaDatabase("bench") || !db.ConnettiDatabase("bench")) {
        state.SkipWithError("no database");
        return;
    }
    SetUniDB(&db);
    FonteMemoria fonte;
    QDirIterator it(":/definizioni", QDir::Files);
    while (it.hasNext()) {
        QFile f(it.next());
        f.open(QIODevice::ReadOnly);
        fonte.file.insert(QFileInfo(f.fileName()).fileName().toLower(), qrv::fromCp1252(f.readAll()));
    }
    fonte.file["qrv-2025.inf"] = "[3]\nFileRes=qrv-2025-fd.res\n[6]\nFileRes=b-rf.res\n[17]\nFileRes=b-rk.res\n"
                                 "[66]\nFileRes=b-rl.res\n";
    const struct { int id; const char* tabella; } sezioni[] = {{6, "rf"}, {17, "rk"}, {66, "rl"}};
    for (const auto& x : sezioni) {
        TTabellaDati d;
        memoria->LeggiRighe(x.tabella, QString(), 0, d);
        fonte.file[QStringLiteral("b-%1.res").arg(x.tabella)] = descrizione(QStringLiteral("b_%1").arg(x.tabella), d.Colonne);
    }
    for (const char* m : {"qrv-2025-rf.DEF", "qrv-2025-RK.DEF", "qrv-2025-RL.DEF"}) {
        QString t;
        memoria->LeggiFileDefinizione(m, t);
        fonte.file[QString(m).toLower()] = t;
    }
    ImpostaFonteDefinizioni(&fonte);
    InstallaServiziRisorse();
    CreaResInfoList("QRV-2025.INF");
    for (int id : {0, 500, 201, 3, 6, 17, 66})
        CreaTabellaDiPartenza(id, false, {}, 0);
    // The generated rows, copied by column name into the database's tables.
    const struct { const char* da; int id; } copie[] = {{"an", 0}, {"an2", 500}, {"int", 201}, {"fr", 3},
                                                         {"rf", 6}, {"rk", 17}, {"rl", 66}};
    InizioTransazione();
    for (const auto& c : copie) {
        TTabellaDati d;
        memoria->LeggiRighe(c.da, QString(), 0, d);
        const QString tabella = GetNomeTabellaRes(c.id);
        QStringList campi = d.Colonne;
        if (c.id == 3) {
            // The generated frontispiece names its columns by number: F(n) is
            // the n-th column of the shipped description.
            campi = GetResInfo(3)->Sections().mid(1, 105) + QStringList{"key12", "key13", "key14"};
        }
        for (const QStringList& r : d.Righe) {
            QVariantList v;
            for (int i = 0; i < r.size(); ++i)
                v << (r[i].isEmpty() ? QVariant() : QVariant(r[i]));
            if (!InsertValoreCampo(tabella, campi, v)) {
                state.SkipWithError("rows not copied");
                return;
            }
        }
    }
    ConsolidaTransazione();
    const double dati = piccoMB();
    TOpzioniTelematico o;
    o.CartellaTemp = dir.path();
    o.NomeRisultato = dir.filePath("RSC25.tel");
    qint64 byte = 0;
    for (auto _ : state) {
        IntermediarioAttivo = {};
        const TEsitoTelematico e = CreaFileTelematico(chiavi, o);
        if (!e.Completato) {
            state.SkipWithError(e.Riepilogo().join('\n').left(500).toStdString().c_str());
            break;
        }
        byte = QFileInfo(o.NomeRisultato).size();
    }
    state.SetItemsProcessed(state.iterations() * N);
    state.counters["dichiarazioni_al_secondo"] =
        benchmark::Counter(double(state.iterations() * N), benchmark::Counter::kIsRate);
    state.counters["picco_memoria_MB"] = piccoMB();
    state.counters["memoria_dati_MB"] = dati;
    state.counters["record"] = double(byte / 1900);
    FreeResInfoList();
    ImpostaFonteDefinizioni(nullptr);
    DoneLocks();
    SetUniDB(nullptr);
    db.DisconnettiServer();
}

} // namespace

BENCHMARK(BM_FileTelematico)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FileTelematicoDatabase)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Dialogs answer themselves: a benchmark never waits on a window.
    qrv::DialogService::instance().setMode(qrv::DialogMode::NonInteractive);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
