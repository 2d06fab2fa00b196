// The export of 1,000 companies to XML table files and their import into an
// empty installation, on SQLite and (when QRV_TEST_PG names a server) on
// PostgreSQL: each company a frontispiece, rows of three sections (one of
// three elements) and its registry rows, in the tables the program ships.
// Prints the seconds of the export, of the reading of the files and of the
// import (one transaction a return), with the resident memory and its peak.
// Goal: export and import of 1,000 companies under 60 s each, the peak under
// 500 MB; the import's time a company within 2 times that of plain inserts of
// the same rows with a commit a company, on the same engine in the same run
// (a database of its own, its tables made as a start makes them). The
// statements the import hands each engine a company are counted, the lock
// store's apart. Each database holds the definitions in its file tables, as a start
// stores them, and the resource list is read from there.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/dbbench.h"
#include "bench/esito.h"
#include "bench/filetabelle.h"
#include "bench/memoria.h"
#include "bench/replay.h"
#include "bench/riempimento.h"
#include "database/dataapi.h"
#include "database/dbconnection.h"
#include "database/unidb.h"
#include "database/esportazionedichiaranti.h"
#include "database/importazionedichiaranti.h"
#include "database/locks.h"
#include "database/resinfo.h"
#include "framework/globals.h"

namespace {

QString cf(int i) { return QStringLiteral("%1").arg(10000000000LL + i); }

// The frontispiece, RF, RS, RX, the registry's two tables and the first
// section of several elements.
QList<int> Tabelle{3, 6, 7, 15, 0, 500};

bool tabelle()
{
    for (int id = 0; id < 100; ++id)
        if (EsisteIdRes(id) && !EsisteTabella(GetNomeTabellaRes(id, 0)) && !CreaTabellaDaIdRes(id, QString(), QString(), false, true))
            return std::fprintf(stderr, "table %d\n", id), false;
    return EsisteTabella(GetNomeTabellaRes(500, 0)) || CreaTabellaDaIdRes(500, QString(), QString(), false, true);
}

// Every column of the tables filled, as a return that was worked on.
bool riempi(int aziende)
{
    return qrvbench::RiempiInTransazione(aziende, [&](int i) {
        for (int id : Tabelle) {
            const QString t = GetNomeTabellaRes(id, 0);
            const TListaCampiDef campi = GetListaCampiTabella(t);
            const bool elementi = EsisteCampo(campi, {QStringLiteral("key2")});
            for (int e = 1; e <= (elementi ? 3 : 1); ++e) {
                QStringList nomi;
                QVariantList valori;
                for (size_t c = 0; c < campi.size(); ++c) {
                    const QString n = campi[c].Nome.toLower();
                    nomi << n;
                    if (n == QLatin1String("key1"))
                        valori << cf(i);
                    else if (n == QLatin1String("key2"))
                        valori << e;
                    else if (campi[c].Tipo == tcText)
                        valori << QStringLiteral("T%1").arg(c).left(std::max(1, campi[c].Size));
                    else if (campi[c].Tipo == tcDate || campi[c].Tipo == tcMemo)
                        valori << QVariant();
                    else if (campi[c].Tipo == tcPercent)
                        valori << QStringLiteral("%1.5").arg((c + i) % 100);
                    else
                        valori << QStringLiteral("%1.%2").arg((c * 7919 + i * 104729) % 100000).arg((c + i) % 100);
                }
                if (!InsertValoreCampo(t, nomi, valori))
                    return std::fprintf(stderr, "row of %s\n", qPrintable(t)), false;
            }
        }
        return true;
    });
}

// The database's file tables as a start stores them, the resource list read
// from them, and the tables.
bool prepara(const QString& database)
{
    if (!qrvbench::PreparaDatabase(database, false))
        return false;
    // The first section of several elements.
    for (int id = 1; id < 100; ++id)
        if (EsisteIdRes(id) && IsTabellaMultiElemento(id)) {
            if (!Tabelle.contains(id))
                Tabelle << id;
            break;
        }
    return tabelle();
}

// The limit of the import: the same rows of the same companies, each company
// in a transaction of its own committed before the next, one plain insert a
// row (prepared once per table by the connection, without the program's
// layers), into a new database of the same engine. Seconds; negative on a
// failure.
double insertSemplici(qrv::DbEngine motore, const TImportazioneDichiarazioni& imp, const QStringList& codici)
{
    qrvbench::Database d(motore);
    if (!d.ok() || !prepara(d.name()))
        return -1;
    qrv::DbConnection& c = GetUniDB()->connection();
    struct Tabella {
        const TImportazioneDichiarazioni::TFile* f;
        QString sql;
    };
    std::vector<Tabella> tabelle;
    for (const auto& f : imp.File()) {
        QStringList colonne;
        for (const int k : f.Colonne)
            colonne << f.Contenuto.Campi[size_t(k)].Nome.toLower();
        tabelle.push_back({&f, qrvbench::InsertDi(c, f.Tabella, colonne)});
    }
    return qrvbench::InsertConCommitPerAzienda(c, int(codici.size()), [&](int i) {
        for (const Tabella& tab : tabelle) {
            const auto it = tab.f->RighePerCodice.constFind(codici[i]);
            if (it == tab.f->RighePerCodice.constEnd())
                continue;
            for (int r : *it) {
                std::vector<QVariant> valori;
                for (int col : tab.f->Colonne)
                    valori.push_back(tab.f->Contenuto.Righe[size_t(r)][size_t(col)]);
                c.exec(tab.sql, valori);
            }
        }
    });
}

// 0 when the export and the import ran; a skip without a server.
int corri(qrv::DbEngine motore, int aziende)
{
    if (motore == qrv::DbEngine::PostgreSQL && !qrvbench::ServerNominato())
        return qrvbench::EsitoSenzaServer();
    QTemporaryDir cartella;
    const QString dir = cartella.path() + QLatin1Char('/');
    QStringList codici;
    for (int i = 0; i < aziende; ++i)
        codici << cf(i);
    {
        qrvbench::Database d(motore);
        if (!d.ok())
            return std::fprintf(stderr, "%s: no database\n", qrvbench::engineName(motore)), 1;
        if (!prepara(d.name()))
            return std::fprintf(stderr, "source not prepared\n"), 1;
        if (!riempi(aziende))
            return std::fprintf(stderr, "source not filled\n"), 1;
        qrvbench::azzeraPicco();
        QElapsedTimer t;
        t.start();
        const TEsitoEsportazione e = EsportaDichiaranti(codici, dir);
        if (!e.Riuscita || (aziende > 0 && e.Righe <= 0))
            return std::fprintf(stderr, "export failed\n"), 1;
        std::printf("%-10s export  %6d companies  %5d files  %7d rows  %7.2f s  rss %6.1f MB  peak %6.1f MB\n",
                    qrvbench::engineName(motore), aziende, int(e.File.size()), e.Righe, t.nsecsElapsed() / 1e9,
                    qrvbench::rssMB(), qrvbench::rssMB("VmHWM:"));
    }
    qrvbench::Database d(motore);
    if (!d.ok() || !prepara(d.name()))
        return std::fprintf(stderr, "destination not prepared\n"), 1;
    qrvbench::azzeraPicco();
    QElapsedTimer t;
    t.start();
    TImportazioneDichiarazioni imp;
    if (!imp.Carica(dir))
        return std::fprintf(stderr, "files not read: %s\n", qPrintable(imp.Errori.join(' '))), 1;
    const double lettura = t.nsecsElapsed() / 1e9;
    // Each statement counted by the connection that ran it: the database's
    // or the lock store's.
    size_t comandi[2] = {0, 0};
    qrv::DbConnection::setRegistratore([&comandi](const QString&, const std::vector<QVariant>&) {
        ++comandi[qrv::DbConnection::canaleRegistrato() == 0 ? 0 : 1];
    });
    QElapsedTimer scrittura;
    scrittura.start();
    // As the import window hands them over: every return of the folder.
    std::vector<std::pair<QString, QString>> coppie;
    for (const QString& c : codici)
        coppie.emplace_back(c, c);
    // QRV_BENCH_UNA_A_UNA=1: each return in a transaction of its own, as a
    // single return is imported, for the figure of the import before blocks.
    std::vector<TImportazioneDichiarazioni::TEsito> esiti;
    if (qEnvironmentVariableIntValue("QRV_BENCH_UNA_A_UNA") == 1)
        for (const auto& [file, dest] : coppie)
            esiti.push_back({imp.ImportaDichiarazione(file, dest, true), {}});
    else
        esiti = imp.ImportaDichiarazioni(coppie, true);
    qrv::DbConnection::setRegistratore({});
    for (size_t i = 0; i < coppie.size(); ++i)
        if (i >= esiti.size() || !esiti[i].Importata)
            return std::fprintf(stderr, "import of %s failed\n", qPrintable(coppie[i].first)), 1;
    const double dichiarazioni = scrittura.nsecsElapsed() / 1e9;
    if (!imp.ImportaAnagrafiche({}))
        return std::fprintf(stderr, "registry not imported\n"), 1;
    // Every company exported arrives in the destination's frontispiece.
    if (const int arrivate = GetNumeroRecord(GetNomeTabellaRes(3, 0)); arrivate != aziende)
        return std::fprintf(stderr, "%d of %d companies imported\n", arrivate, aziende), 1;
    std::printf("%-10s import  %6d companies  read %5.2f s  total %7.2f s  rss %6.1f MB  peak %6.1f MB\n",
                qrvbench::engineName(motore), aziende, lettura, t.nsecsElapsed() / 1e9, qrvbench::rssMB(),
                qrvbench::rssMB("VmHWM:"));
    const double semplici = insertSemplici(motore, imp, codici);
    if (semplici <= 0)
        return std::fprintf(stderr, "plain inserts failed\n"), 1;
    std::printf("%-10s returns written %7.2f s (%5.2f ms a company, %4.1f statements + %4.1f on the lock store, loads aside)  "
                "plain inserts %7.2f s  x_limite %5.2f (limit 2.00)\n",
                qrvbench::engineName(motore), dichiarazioni, 1000 * dichiarazioni / aziende,
                double(comandi[0]) / aziende, double(comandi[1]) / aziende, semplici, dichiarazioni / semplici);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return qrvbench::MainSuAziende(argc, argv,
                                   "export and import of 1,000 companies under 60 s each, peak under 500 MB",
                                   corri);
}
