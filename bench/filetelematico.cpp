// Writing the filing file of generated returns: returns per second and the
// peak memory of the run, from memory and from SQLite, at 1,000, 10,000 and
// 50,000 returns. Beside the SQLite run, measured in the same run: the time to
// read the same rows from SQLite with the writer's statements, a few hundred
// returns per statement and table (the floor of the writer's reads,
// s_lettura_lotti; the same read with every value as text, as the writer
// takes them, s_lettura_testo), the same rows read with one statement per
// return and table (s_lettura_righe), and the time to write the same bytes
// to a file; the faster block read plus the write is the run's limit
// (limite_s), and x_limite how many times it the writer takes. The second
// argument: 1, the writer reads each table's next block on a second session
// while it writes (the program's way, blocchi_anticipati counts them); 0, it
// reads every block itself.
#include <benchmark/benchmark.h>

#include "bench/esito.h"
#include "bench/dbbench.h"
#include "bench/contaheap/contaheap.h"
#include "bench/memoria.h"
#include "tests/support/db/fontememoria.h"
#include "database/dataapi.h"
#include "database/locks.h"
#include "database/resinfo.h"
#include "database/tablecreate.h"
#include "filing/filetelematico.h"
#include "filing/intermediari.h"
#include "filing/makeqrv2025.h"
#include "filing/sorgentedatabase.h"
#include "filing/sorgentememoria.h"
#include "qrv_definizioni.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include "platform/dialogs.h"
#include "platform/encoding.h"
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <malloc.h>
#include <sys/resource.h>

#include <limits>

namespace {

// Runs of the writer, and passes of its limit, of each benchmark on the
// database: each figure is the fastest of them.
constexpr int PASSI_LIMITE = 3;

using qrvbench::azzeraPicco;

// CPU time of every thread of the process, page faults and context switches
// so far: a run's share of them is what it took on every processor, steadier
// than its wall time on a machine shared with others.
struct Consumo {
    double cpu = 0;
    double sistema = 0;  // the part of cpu spent in the system's calls
    double fault = 0;
    double cambi = 0;
};
Consumo consumo()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return {double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6,
            double(u.ru_stime.tv_sec) + double(u.ru_stime.tv_usec) / 1e6, double(u.ru_minflt + u.ru_majflt),
            double(u.ru_nvcsw + u.ru_nivcsw)};
}

double piccoMB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// A line of /proc/self/status in MB ("VmHWM", "VmRSS"); the process's peak
// when it cannot be read.
double statoMB(const char* Voce)
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return piccoMB();
    const QByteArray chiave = QByteArray(Voce) + ':';
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(chiave))
            return l.mid(chiave.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return piccoMB();
}

// The peak resident memory since the last reset (VmHWM), so that a run's
// peak is not hidden by the generation of its data before it.
double piccoDaAzzeramentoMB() { return statoMB("VmHWM"); }

// The tables and maps of the generated returns: a frontispiece with its dates
// and boxes, a registry card, RF (one module of 40 fields), RK (two modules)
// and RL (three modules).
std::unique_ptr<TSorgenteMemoria> Definisci()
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
    return s;
}

struct RigaGenerata {
    const char* tabella;
    QStringList valori;
};

// Why a run did not write every return, or empty when it did: a return
// the writer refused is work the benchmark did not measure.
std::string NonScritte(const TEsitoTelematico& e, int N)
{
    if (e.Completato && e.Scritte.size() == N && e.InErrore.isEmpty())
        return {};
    return QStringLiteral("%1 of %2 returns written: %3")
        .arg(e.Scritte.size())
        .arg(N)
        .arg(e.Riepilogo().join('\n').left(500))
        .toStdString();
}

// With QRV_BENCH_FILE naming a folder, a copy of the file a run made, named
// after the benchmark: two builds' files of the same returns compared byte
// for byte.
void CopiaFile(const QString& Nome, const QString& File)
{
    const QString cartella = qEnvironmentVariable("QRV_BENCH_FILE");
    if (cartella.isEmpty())
        return;
    const QString copia = QDir(cartella).filePath(Nome + QStringLiteral(".tel"));
    QFile::remove(copia);
    QFile::copy(File, copia);
}

// The rows of the n-th return; its key in Chiave. The keys do not come in
// the file's order. Its frontispiece ticks the box of each section its rows
// fill, as the return's recalculation ticks them: RF has rows, RN none.
QVector<RigaGenerata> Dichiarazione(int n, int ColonneFr, QString& Chiave)
{
    const QString cf = QStringLiteral("%1").arg(90000000000LL + n * 7919LL % 1000003, 11, 10, QChar('0'));
    Chiave = cf;
    QVector<RigaGenerata> r;
    QStringList f(ColonneFr);
    f[0] = cf;
    f[3] = "01/01/2024";
    f[4] = "31/12/2024";
    f[9] = "12345678901";
    f[21] = "X";
    f[32] = "X";
    f[QRV_POS(ID_RES_FRONTESPIZIO, "qrf") - 1] = "X";
    r.append({"fr", f});
    r.append({"an", QStringList{cf, QStringLiteral("SOCIETA GENERATA %1 SRL").arg(n), "", "", "02-1234567", "info@esempio.it"}});
    r.append({"an2", QStringList{cf, "3", "620100"}});
    QStringList rf{cf, "1"};
    for (int c = 1; c <= 40; ++c)
        rf << QString::number((n + 1) * c) + ",00";
    r.append({"rf", rf});
    for (int m = 1; m <= 3; ++m) {
        QStringList k{cf, QString::number(m)}, l{cf, QString::number(m)};
        for (int c = 1; c <= 10; ++c) {
            k << (c == 1 ? QStringLiteral("DESCRIZIONE DEL RIGO NUMERO %1 DEL MODULO").arg(m) : QString::number(c * m));
            l << (c == 1 ? QStringLiteral("15/0%1/2024").arg(m) : QStringLiteral("%1,5").arg(c));
        }
        if (m <= 2)
            r.append({"rk", k});
        r.append({"rl", l});
    }
    return r;
}

// N returns in memory.
std::unique_ptr<TSorgenteMemoria> Genera(int N, QStringList& chiavi)
{
    auto s = Definisci();
    TTabellaDati fr;
    s->LeggiRighe("fr", QString(), 0, fr);
    for (int n = 0; n < N; ++n) {
        QString k;
        for (const RigaGenerata& r : Dichiarazione(n, int(fr.Colonne.size()), k))
            s->AggiungiRiga(r.tabella, r.valori);
        chiavi << k;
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
        if (const std::string perche = NonScritte(e, N); !perche.empty()) {
            state.SkipWithError(perche.c_str());
            break;
        }
        byte = QFileInfo(o.NomeRisultato).size();
    }
    CopiaFile(QStringLiteral("memoria_%1").arg(N), o.NomeRisultato);
    state.SetItemsProcessed(state.iterations() * N);
    state.counters["dichiarazioni_al_secondo"] =
        benchmark::Counter(double(state.iterations() * N), benchmark::Counter::kIsRate);
    state.counters["picco_memoria_MB"] = piccoMB();
    state.counters["memoria_dati_MB"] = dati;
    state.counters["record"] = double(byte / 1900);
}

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

// The same returns in an SQLite database, read through the data API. Beside
// the run: the same rows read with the writer's statements and key by key,
// and the same bytes written to a file, in the same process and on the same
// disk.
void BM_FileTelematicoDatabase(benchmark::State& state)
{
    const int N = int(state.range(0));
    auto memoria = Definisci();
    QTemporaryDir dir;
    qrvbench::Database db(qrv::DbEngine::SQLite);
    if (!db.ok()) {
        state.SkipWithError("no database");
        return;
    }
    qrvtest::FonteMemoria fonte;
    fonte.AggiungiSpediti();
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
    // The generated rows, copied by column name into the database's tables,
    // return by return: nothing of them stays in memory.
    const struct { const char* da; int id; } copie[] = {{"an", 0}, {"an2", 500}, {"int", 201}, {"fr", 3},
                                                         {"rf", 6}, {"rk", 17}, {"rl", 66}};
    QHash<QString, QPair<QString, QStringList>> destinazione;
    for (const auto& c : copie) {
        TTabellaDati d;
        memoria->LeggiRighe(c.da, QString(), 0, d);
        QStringList campi = d.Colonne;
        if (c.id == 3) {
            // The generated frontispiece names its columns by number: F(n) is
            // the n-th column of the shipped description.
            campi = GetResInfo(3)->Sections().mid(1, 105) + QStringList{"key12", "key13", "key14"};
        }
        destinazione.insert(c.da, {GetNomeTabellaRes(c.id), campi});
    }
    auto inserisci = [&](const QString& da, const QStringList& r) {
        const auto& [tabella, campi] = destinazione.value(da);
        QVariantList v;
        for (int i = 0; i < campi.size(); ++i)
            v << (r.value(i).isEmpty() ? QVariant() : QVariant(r[i]));
        return InsertValoreCampo(tabella, campi, v);
    };
    QStringList chiavi;
    const int colonneFr = int(destinazione.value("fr").second.size());
    InizioTransazione();
    bool ok = inserisci("int", QStringList{"01234567897", "10", "STUDIO SRL"});
    for (int n = 0; ok && n < N; ++n) {
        QString k;
        for (const RigaGenerata& r : Dichiarazione(n, colonneFr, k))
            ok = ok && inserisci(r.tabella, r.valori);
        chiavi << k;
    }
    ConsolidaTransazione();
    FineTransazione();
    memoria.reset();
    if (!ok) {
        state.SkipWithError("rows not copied");
        return;
    }

    TOpzioniTelematico o;
    o.CartellaTemp = dir.path();
    o.NomeRisultato = dir.filePath("RSC25.tel");
    qint64 byte = 0, segnalazioni = 0;
    double picco = 0, secondi = 0, residente = 0, anticipati = 0, singole = 0, cpu = 0, sistema = 0, fault = 0, cambi = 0;
    // The fastest of the runs: on a shared machine the others' load only
    // ever adds to a run's time. The limit is taken the same way.
    double migliore = std::numeric_limits<double>::max();
    // The same by the processor seconds of every thread: on a loaded machine
    // the clock's seconds say as much of the others' work as of the run's.
    double miglioreCpu = migliore;
    double heap = 0;
    for (auto _ : state) {
        IntermediarioAttivo = {};
        azzeraPicco();
        // What the process holds before the run: SQLite's page cache of the
        // rows just inserted among it, which the peak counts as well.
        residente = statoMB("VmRSS");
        QElapsedTimer t;
        const Consumo prima = consumo();
        t.start();
        TSorgenteDatabase sorgente(TSorgenteDatabase::CHIAVI_PER_LOTTO, state.range(1) != 0);
        const TEsitoTelematico e = CreaFileTelematico(sorgente, chiavi, o);
        secondi += t.nsecsElapsed() / 1e9;
        migliore = std::min(migliore, t.nsecsElapsed() / 1e9);
        const Consumo dopo = consumo();
        cpu += dopo.cpu - prima.cpu;
        sistema += dopo.sistema - prima.sistema;
        miglioreCpu = std::min(miglioreCpu, dopo.cpu - prima.cpu);
        fault += dopo.fault - prima.fault;
        cambi += dopo.cambi - prima.cambi;
        anticipati = sorgente.LettureAnticipate();
        singole = sorgente.LettureSingole();
        picco = std::max(picco, piccoDaAzzeramentoMB());
        if (const std::string perche = NonScritte(e, N); !perche.empty()) {
            state.SkipWithError(perche.c_str());
            break;
        }
        byte = QFileInfo(o.NomeRisultato).size();
        segnalazioni = e.Segnalazioni.size();
    }
    if (byte > 0)
        CopiaFile(QStringLiteral("database_%1_anticipa_%2").arg(N).arg(state.range(1)), o.NomeRisultato);

    // The heap of one more run, counted at each allocation: apart from the
    // timed runs, which the count would slow.
    if (byte > 0) {
        IntermediarioAttivo = {};
        qrvbench::ApriContoHeap();
        {
            TSorgenteDatabase sorgente(TSorgenteDatabase::CHIAVI_PER_LOTTO, state.range(1) != 0);
            const TEsitoTelematico e = CreaFileTelematico(sorgente, chiavi, o);
        }
        heap = double(qrvbench::ChiudiContoHeap()) / (1024.0 * 1024.0);
    }

    // The same rows read key by key, with values as parameters, without
    // turning them into a file.
    QElapsedTimer t;
    t.start();
    qint64 letti = 0;
    const QString tabelle[] = {GetNomeTabellaRes(3), GetNomeTabellaRes(0), GetNomeTabellaRes(500), GetNomeTabellaRes(6),
                               GetNomeTabellaRes(17), GetNomeTabellaRes(66)};
    for (const QString& k : chiavi)
        for (const QString& tb : tabelle) {
            qrv::ResultSet rs;
            const bool conKey2 = tb == GetNomeTabellaRes(6) || tb == GetNomeTabellaRes(17) || tb == GetNomeTabellaRes(66);
            EseguiSelectParametri("select * from " + tb + " where ( key1 = ? ) " + (conKey2 ? " order by key2" : ""),
                                  {k}, rs);
            letti += qint64(rs.rows.size());
        }
    const double lettura = t.nsecsElapsed() / 1e9;
    // The same rows read with the writer's statements: the keys in the
    // file's order, a block of them per statement and table; as values
    // (the data API's general read), and as the texts the writer takes.
    auto perLotti = [&](bool testo) {
        qint64 righe = 0;
        QStringList ordinate = chiavi;
        std::sort(ordinate.begin(), ordinate.end());
        const qsizetype lotto = std::min<qsizetype>(TSorgenteDatabase::CHIAVI_PER_LOTTO, ordinate.size());
        const QString segnaposti = QStringList(lotto, QStringLiteral("?")).join(QStringLiteral(", "));
        for (qsizetype da = 0; da < ordinate.size(); da += lotto) {
            QVariantList valori;
            for (qsizetype i = 0; i < lotto; ++i)
                valori << ordinate.at(std::min(da + i, ordinate.size() - 1));
            for (const QString& tb : tabelle) {
                const bool conKey2 = tb == GetNomeTabellaRes(6) || tb == GetNomeTabellaRes(17) || tb == GetNomeTabellaRes(66);
                const QString sql = "select * from " + tb + " where ( key1 in (" + segnaposti + ") ) order by key1" +
                                    (conKey2 ? ",key2" : "") + " asc";
                if (testo) {
                    qrv::TextResult rs;
                    EseguiSelectTesto(sql, valori, rs);
                    righe += qint64(rs.rows.size());
                } else {
                    qrv::ResultSet rs;
                    EseguiSelectParametri(sql, valori, rs);
                    righe += qint64(rs.rows.size());
                }
            }
        }
        return righe;
    };
    qint64 lettiLotti = 0, lettiTesto = 0;
    double letturaLotti = std::numeric_limits<double>::max(), letturaTesto = letturaLotti, scrittura = letturaLotti;
    double cpuLotti = letturaLotti, cpuTesto = letturaLotti, cpuScrittura = letturaLotti;
    for (int passo = 0; passo < PASSI_LIMITE; ++passo) {
        double c0 = consumo().cpu;
        t.restart();
        lettiLotti = perLotti(false);
        letturaLotti = std::min(letturaLotti, t.nsecsElapsed() / 1e9);
        cpuLotti = std::min(cpuLotti, consumo().cpu - c0);
        c0 = consumo().cpu;
        t.restart();
        lettiTesto = perLotti(true);
        letturaTesto = std::min(letturaTesto, t.nsecsElapsed() / 1e9);
        cpuTesto = std::min(cpuTesto, consumo().cpu - c0);
        // The same bytes written once to a file of the same disk.
        c0 = consumo().cpu;
        t.restart();
        {
            QFile f(dir.filePath("scrittura"));
            f.open(QIODevice::WriteOnly);
            const QByteArray record(1900, 'x');
            for (qint64 i = 0; i < byte / 1900; ++i)
                f.write(record);
            f.flush();
        }
        scrittura = std::min(scrittura, t.nsecsElapsed() / 1e9);
        cpuScrittura = std::min(cpuScrittura, consumo().cpu - c0);
    }

    const double iter = double(state.iterations());
    state.SetItemsProcessed(state.iterations() * N);
    state.counters["dichiarazioni_al_secondo"] = N / migliore;
    state.counters["media_dichiarazioni_al_secondo"] = iter * N / secondi;
    state.counters["us_per_dichiarazione"] = secondi * 1e6 / (iter * N);
    state.counters["picco_memoria_MB"] = picco;
    // The run's own growth above what the set-up left resident.
    state.counters["memoria_prima_MB"] = residente;
    state.counters["crescita_scrittura_MB"] = picco - residente;
    // The same for the heap alone, counted at each allocation: the run's
    // own data and the engine's page cache, without memory malloc keeps for
    // reuse.
    state.counters["crescita_heap_MB"] = heap;
    state.counters["record"] = double(byte / 1900);
    // Messages of the run (warnings): each one is kept until the run ends.
    state.counters["segnalazioni"] = double(segnalazioni);
    // Blocks read ahead on the second session (the second argument: 1 reads ahead).
    state.counters["blocchi_anticipati"] = anticipati;
    // Reads of one key on the program's session: keys not announced, or
    // left out of their block.
    state.counters["letture_singole"] = singole;
    state.counters["s_scrittura_file"] = secondi / iter;
    // What the run took on all its threads: CPU seconds (and their share in
    // the system's calls: pages read, files written and renamed), page faults and
    // context switches.
    state.counters["s_cpu_tutti_i_fili"] = cpu / iter;
    state.counters["s_cpu_sistema"] = sistema / iter;
    state.counters["page_fault"] = fault / iter;
    state.counters["cambi_contesto"] = cambi / iter;
    state.counters["s_lettura_righe"] = lettura;
    state.counters["s_lettura_lotti"] = letturaLotti;
    state.counters["righe_lette_lotti"] = double(lettiLotti);
    state.counters["s_lettura_testo"] = letturaTesto;
    state.counters["righe_lette_testo"] = double(lettiTesto);
    state.counters["s_scrittura_byte"] = scrittura;
    state.counters["righe_lette"] = double(letti);
    // The goal beside its limit of this run: at least 10,000 returns a
    // second, and within twice reading the same rows as the writer reads
    // them and writing the same bytes. The faster of the two reads is the
    // limit.
    const double limite = std::min(letturaLotti, letturaTesto) + scrittura;
    state.counters["obiettivo_dichiarazioni_al_secondo"] = 10000;
    state.counters["limite_s"] = limite;
    state.counters["x_limite"] = migliore / limite;
    // The same by the processor: the run's fastest on all its threads over
    // the limit's fastest passes, which a shared machine moves far less.
    const double limiteCpu = std::min(cpuLotti, cpuTesto) + cpuScrittura;
    state.counters["limite_cpu_s"] = limiteCpu;
    state.counters["x_limite_cpu"] = limiteCpu > 0 ? miglioreCpu / limiteCpu : 0;
    FreeResInfoList();
    ImpostaFonteDefinizioni(nullptr);
    DoneLocks();
    SetUniDB(nullptr);
}

} // namespace

BENCHMARK(BM_FileTelematico)
    ->ArgsProduct({qrvbench::Dimensioni({1000, 10000})})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_FileTelematicoDatabase)
    ->ArgNames({"dichiarazioni", "anticipa"})
    ->ArgsProduct({qrvbench::Dimensioni({1000, 10000, 50000}), {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qrvbench::Iterazioni(PASSI_LIMITE));

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Dialogs answer themselves: a benchmark never waits on a window.
    qrv::DialogService::instance().setMode(qrv::DialogMode::NonInteractive);
    return qrvbench::Esegui(argc, argv);
}
