// The land and building income runs of many companies from SQLite: 5 plots
// and 5 buildings a company (a main row and a continuation in each kind), run
// company after company as the product's recomputation runs them, at two
// sizes (1,000 and 2,000 companies: 10,000 buildings and 10,000 plots at the
// larger), with the seconds and the peak resident memory beside the goal
// (under 30 s for the larger size; memory flat: the same peak at both sizes).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <cstdio>
#include <malloc.h>

#include "bench/dbbench.h"
#include "database/dataapi.h"
#include "database/locks.h"
#include "database/resinfo.h"
#include "framework/globals.h"
#include "property/immobili/redditiimmobili.h"
#include "tests/support/db/fontememoria.h"

namespace {

double rssMB(const char* voce = "VmRSS:")
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(voce))
            return l.mid(int(qstrlen(voce))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

void azzeraPicco()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// A column of a description, as the definition files write it.
QString colonnaRes(const QString& nome, int pos, const QString& tipo, int len)
{
    return QStringLiteral("[%1]\nPosizione=%2\nTipoCampo=%3\nLenCampo=%4\n").arg(nome).arg(pos).arg(tipo).arg(len);
}

QString descrizione(const QString& tabella, const QStringList& testi, const QStringList& numeri)
{
    QString t = QStringLiteral("[globale]\nFileDBF=") + tabella + QStringLiteral("\n");
    int pos = 0;
    t += colonnaRes(QStringLiteral("key1"), ++pos, QStringLiteral("A"), 16);
    t += colonnaRes(QStringLiteral("key2"), ++pos, QStringLiteral("S"), 0);
    for (const QString& c : testi)
        t += colonnaRes(c, ++pos, QStringLiteral("A"), 10);
    for (const QString& c : numeri)
        t += colonnaRes(c, ++pos, QStringLiteral("N"), 15);
    for (const char* c : {"newstatus", "ultmoddate", "username"})
        t += colonnaRes(QString::fromLatin1(c), ++pos, QStringLiteral("A"), 30);
    return t;
}

bool prepara(qrvtest::FonteMemoria& f)
{
    qrv::DialogService::instance().setMode(qrv::DialogMode::NonInteractive);
    if (!f.AggiungiSpediti())
        return false;
    f.file["b-terreni.res"] = descrizione(
        QStringLiteral("b_terreni"),
        {"idterreno", "idcontinua", "continuaz", "soggirpef", "titolo", "condizione", "esenteimu", "coltivdir"},
        {"valoredom", "valoreagr", "ggpossesso", "possesso", "canonefitt", "conduz_ass", "quotadom", "quotacan",
         "quotadomiap", "domnonsogg", "domxacc", "quotaagr", "quotaagriap", "agrnonsogg", "agrxacc"});
    f.file["b-fabbricati.res"] = descrizione(
        QStringLiteral("b_fabbricati"),
        {"idfabbrica", "idcontinua", "continuaz", "soggirpef", "utilizzo", "dest_uniti", "cedsecca", "esenteimu", "storico"},
        {"renditair", "giorniposs", "possesso", "redd_effet", "quotairpef", "quotacan", "impirpef", "impabpr", "impabprns",
         "impnonsogg", "cedsecca21", "cedsecca19", "cedsecca26"});
    // The shipped entries 50 and 51 of the product's index give way to these.
    QString& inf = f.file[QStringLiteral("qrv-2025.inf")];
    for (int id : {50, 51})
        inf.replace(QRegularExpression(QStringLiteral("(^|\\n)\\[%1\\][^\\n]*\\n(?:(?!\\[)[^\\n]*\\n?)*").arg(id)),
                    QStringLiteral("\\1"));
    inf += QStringLiteral("\n[50]\nFileRes=b-terreni.res\n[51]\nFileRes=b-fabbricati.res\n");
    f.file["ici-2025.inf"] = QStringLiteral("[50]\nFileRes=b-terreni.res\n[51]\nFileRes=b-fabbricati.res\n");
    ImpostaFonteDefinizioni(&f);
    InstallaServiziRisorse();
    if (!CreaResInfoList(QStringLiteral("QRV-2025.INF")))
        return std::fprintf(stderr, "resource list\n"), false;
    for (int id : {50, 51})
        if (!CreaTabellaDaIdRes(id, QString(), QString(), false, false))
            return std::fprintf(stderr, "table %d\n", id), false;
    // Their key index, as the program's start makes it.
    for (const char* t : {"b_terreni", "b_fabbricati"})
        if (!EsisteIndice(QString::fromLatin1(t)) && !CreaIndice(QString::fromLatin1(t)))
            return std::fprintf(stderr, "index of %s\n", t), false;
    return true;
}

QString cf(int i) { return QStringLiteral("%1").arg(10000000000LL + i); }

bool riempi(int Societa)
{
    InizioTransazione();
    for (int s = 1; s <= Societa; ++s) {
        for (int k = 1; k <= 5; ++k) {
            const bool continua = k == 2;
            const QString id = QStringLiteral("%1").arg(k == 2 ? 1 : k);
            const QString sql =
                QStringLiteral("insert into b_terreni (key1, key2, idterreno, idcontinua, continuaz, soggirpef, titolo, "
                               "esenteimu, valoredom, valoreagr, ggpossesso, possesso, canonefitt) values "
                               "(\"%1\", %2, \"TE%3\", \"%4\", \"%5\", \"X\", \"%6\", \"%7\", %8, %9, %10, 100, %11)")
                    .arg(cf(s))
                    .arg(k)
                    .arg(k)
                    .arg(continua ? QStringLiteral("TE1") : QString(), continua ? QStringLiteral("X") : QString(),
                         k == 3 ? QStringLiteral("2") : QStringLiteral("1"), k % 2 ? QStringLiteral("X") : QString())
                    .arg(100 + k * 10.5)
                    .arg(50 + k)
                    .arg(continua ? 184 : 365)
                    .arg(k == 3 ? 300 : 0);
            const QString sqlf =
                QStringLiteral("insert into b_fabbricati (key1, key2, idfabbrica, idcontinua, continuaz, soggirpef, utilizzo, "
                               "esenteimu, renditair, giorniposs, possesso, redd_effet) values "
                               "(\"%1\", %2, \"FB%3\", \"%4\", \"%5\", \"X\", \"%6\", \"%7\", %8, %9, 100, %10)")
                    .arg(cf(s))
                    .arg(k)
                    .arg(k)
                    .arg(continua ? QStringLiteral("FB1") : QString(), continua ? QStringLiteral("X") : QString(),
                         QString::number(QList<int>{3, 0, 2, 1, 9}[k - 1]), k == 3 ? QStringLiteral("X") : QString())
                    .arg(800 + k * 99.5)
                    .arg(continua ? 183 : 365)
                    .arg(k == 1 ? 1200 : 0);
            if (!EseguiSQL(sql) || !EseguiSQL(sqlf))
                return false;
        }
    }
    ConsolidaTransazione();
    FineTransazione();
    return true;
}

int misura(int Societa, double& Secondi)
{
    qrvbench::Database db(qrv::DbEngine::SQLite);
    qrvtest::FonteMemoria fonte;
    const int passo = !db.ok() ? 1 : !InitLocks(db.name()) ? 2 : !prepara(fonte) ? 3 : !riempi(Societa) ? 4 : 0;
    if (passo) {
        std::fprintf(stderr, "step %d\n", passo);
        std::fprintf(stderr, "database not prepared: %s\n", qPrintable(db.why()));
        return 1;
    }
    malloc_trim(0);
    azzeraPicco();
    const double prima = rssMB();
    QElapsedTimer t;
    t.start();
    TImporto fabbricati, terreni;
    for (int s = 1; s <= Societa; ++s) {
        PrgConf.CurrDich.CodFiscReale = PrgConf.CurrDich.CodFiscEsteso = cf(s);
        TImpTer ter;
        ter.Run();
        TImpFab fab;
        fab.Run();
        terreni += ter.Imp_Dominicale + ter.Imp_Agrario;
        fabbricati += fab.Imponibile_Fabbricati;
    }
    Secondi = t.nsecsElapsed() / 1e9;
    std::printf("%-9d %-7d %-7d %-8.2f %-6s %-9.0f %-8.0f %s / %s\n", Societa, Societa * 5, Societa * 5, Secondi,
                Societa >= 2000 ? "< 30" : "", prima, rssMB("VmHWM:"), qPrintable(terreni.Testo()),
                qPrintable(fabbricati.Testo()));
    std::fflush(stdout);
    FreeResInfoList();
    ImpostaFonteDefinizioni(nullptr);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("SQLite: the land and building income of each company\n");
    std::printf("companies plots   bldgs   total_s  goal_s rss_MB    peak_MB  land / buildings income\n");
    double s = 0;
    for (int n : {1000, 2000})
        if (int r = misura(n, s))
            return r;
    return 0;
}
