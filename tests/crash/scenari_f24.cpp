// The crash harness's case of the passage to F24: the worker passes the
// payments of a few returns over and over, each time after changing the
// return's figures from one version to the other, every passage in one
// transaction through the program's own passage and the archive's writers.
// After the kill each return's debts and credits in the archive are all of
// one version (never a mixture, never some missing), that of its last
// acknowledged passage or of the one under way.
#include <QDate>
#include <map>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "database/tablecreate.h"
#include "framework/globals.h"
#include "property/f24/archiviof24.h"
#include "product/calcoli/passaggiof24.h"
#include "tests/crash/scenari.h"

namespace crash {

namespace {

constexpr int kSocietaF24 = 12;
// The figures of a version: every amount above the archive's thresholds, the
// second version's all above 5000 so that a row tells its version.
constexpr int kBaseVersione[] = {100, 5000};

QString cfF24(int n) { return QStringLiteral("F24%1").arg(n, 8, 10, QChar('0')); }

// The advance-payment and RX columns the shipped tables hold.
const char* const kColonneAcconti[] = {"rata1irpeg", "rata2irpeg", "addires1", "addires2", "rm51acc",
                                       "rm52acc",    "rq641acc",   "rm642acc", "rq481acc", "rm482acc"};
const char* const kColonneRX[] = {
    "rx001005", "rx001001", "rx005001", "rx005005", "rx008001", "rx009001", "rx009005", "rx010001", "rx010005",
    "rx011001", "rx011005", "rx015001", "rx015005", "rx016001", "rx016005", "rx017001", "rx017005", "rx018001",
    "rx018005", "rx019001", "rx019005", "rx021001", "rx021005", "rx022001", "rx022005", "rx023001", "rx023005",
    "rx024001", "rx024005", "rx028001", "rx028005", "rx030001", "rx030005", "rx031001", "rx031005", "rx032001",
    "rx032005", "rx036001", "rx037001", "rx038001"};
constexpr int kDebitiF24 = 10 + 22;  // the advances the table holds and RX's debts

// The return's figures of version v.
bool impostaVersione(int n, int v)
{
    const QString cf = Virgolette(cfF24(n));
    QStringList a, r;
    int j = 0;
    for (const char* c : kColonneAcconti)
        a << QStringLiteral("%1 = %2").arg(QLatin1String(c)).arg(kBaseVersione[v] + ++j);
    for (const char* c : kColonneRX)
        r << QStringLiteral("%1 = %2").arg(QLatin1String(c)).arg(kBaseVersione[v] + ++j);
    return EseguiSQL(QStringLiteral("update %1 set %2 where key1 = %3").arg(GetNomeTabellaRes(16), a.join(','), cf)) &&
           EseguiSQL(QStringLiteral("update %1 set %2 where key1 = %3").arg(GetNomeTabellaRes(15), r.join(','), cf));
}

// The archive's tables as a start makes them (with the tribute codes the
// program ships); the debts' and the credits' names.
bool creaTabelleArchivioF24(QString& debiti, QString& crediti)
{
    if (!CreaTabelleDiPartenza(false, nullptr) || (!ImpiantoFatto() && !AggiornaCodiciTributoF24()))
        return false;
    debiti = GetNomeTabellaRes(86, 0, QStringLiteral("F24-v12.INF"));
    crediti = GetNomeTabellaRes(75, 0, QStringLiteral("F24-v12.INF"));
    return !debiti.isEmpty() && !crediti.isEmpty();
}

} // namespace

int lavoraPassaggioF24(const Motore& m)
{
    // Every table of the start, the returns' and the registry's among them.
    QString debiti, crediti;
    if (!AvviaProgramma(m) || !creaTabelleArchivioF24(debiti, crediti))
        return 1;
    if (!ImpiantoFatto()) {
        if (!InizioTransazione())
            return 1;
        for (int n = 1; n <= kSocietaF24; ++n) {
            const QString cf = cfF24(n);
            if (!InsertValoreCampo(GetNomeTabellaRes(0), {"key1"}, {cf}) ||
                !InsertValoreCampo(GetNomeTabellaRes(500), {"key1", "cod_region"}, {cf, "08"}) ||
                !InsertValoreCampo(GetNomeTabellaRes(3), {"key1", "daperiodo"}, {cf, QDate(2024, 1, 1)}) ||
                !InsertValoreCampo(GetNomeTabellaRes(16), {"key1", "flag", "rate"}, {cf, "1", 1}) ||
                !InsertValoreCampo(GetNomeTabellaRes(15), {"key1"}, {cf}) || !impostaVersione(n, 0))
                return 1;
        }
        if (!ConsolidaTransazione())
            return 1;
        FineTransazione();
    }
    di(QStringLiteral("TABELLE %1 %2").arg(debiti, crediti));
    Pronto();
    const QDate oggi = QDate::currentDate();
    for (int i = 0;; ++i) {
        const int n = i % kSocietaF24 + 1;
        const int v = (i / kSocietaF24) % 2;
        if (!impostaVersione(n, v))
            return 1;
        di(QStringLiteral("INIZIO %1 %2").arg(n).arg(v));
        qrv::calcoli::TPassaggioF24 p(cfF24(n), oggi, qrv::calcoli::FontiDatabaseF24(cfF24(n), cfF24(n)),
                                      qrv::calcoli::UscitaArchivioF24({}));
        if (!qrv::calcoli::PassaDatiF24InTransazione(p))
            return 1;
        di(QStringLiteral("OK %1 %2").arg(n).arg(v));
    }
}

QStringList verificaPassaggioF24(const Motore& m, const Esito& e)
{
    if (const QStringList guasto = GuastoDiFondo(m); !guasto.isEmpty())
        return guasto;
    const QStringList tabelle = TabelleDette(e);
    if (tabelle.size() != 2)
        return e.ucciso ? QStringList() : QStringList{QStringLiteral("il lavoro non è partito")};
    // Each company's version by its last acknowledged passage, and the one under way.
    std::map<QString, int> confermata;
    for (const QString& r : e.con(QStringLiteral("OK ")))
        confermata[cfF24(r.section(' ', 0, 0).toInt())] = r.section(' ', 1, 1).toInt();
    const QString inCorso = e.con(QStringLiteral("INIZIO ")).value(e.con(QStringLiteral("INIZIO ")).size() - 1);
    QStringList problemi;
    // Rows by company and version: debts, credits.
    std::map<QString, std::map<int, int>> debitiPer, creditiPer;
    for (const QString& r : m.righe(QStringLiteral("select key1, impostadeb from %1").arg(tabelle[0])))
        ++debitiPer[r.section('|', 0, 0)][r.section('|', 1).toDouble() >= kBaseVersione[1] ? 1 : 0];
    for (const QString& r : m.righe(QStringLiteral("select key1, importo from %1").arg(tabelle[1])))
        ++creditiPer[r.section('|', 0, 0)][r.section('|', 1).toDouble() >= kBaseVersione[1] ? 1 : 0];
    int creditiAttesi = -1;
    for (int n = 1; n <= kSocietaF24; ++n) {
        const QString cf = cfF24(n);
        const auto& d = debitiPer[cf];
        const auto& c = creditiPer[cf];
        if (d.size() > 1 || c.size() > 1) {
            problemi << QStringLiteral("%1: righe di due versioni nell'archivio").arg(cf);
            continue;
        }
        const int versione = d.empty() ? -1 : d.begin()->first;
        const int righe = d.empty() ? 0 : d.begin()->second;
        if (righe != 0 && righe != kDebitiF24)
            problemi << QStringLiteral("%1: %2 debiti invece di %3").arg(cf).arg(righe).arg(kDebitiF24);
        if (!c.empty() && c.begin()->first != versione)
            problemi << QStringLiteral("%1: crediti e debiti di versioni diverse").arg(cf);
        const int nc = c.empty() ? 0 : c.begin()->second;
        if (righe != 0) {
            if (creditiAttesi < 0)
                creditiAttesi = nc;
            else if (nc != creditiAttesi)
                problemi << QStringLiteral("%1: %2 crediti invece di %3").arg(cf).arg(nc).arg(creditiAttesi);
        }
        // What was acknowledged is there, or the passage after it that was under way.
        if (confermata.count(cf)) {
            const bool sotto = inCorso.section(' ', 0, 0).toInt() == n && inCorso.section(' ', 1, 1).toInt() == versione;
            if (versione != confermata[cf] && !sotto)
                problemi << QStringLiteral("%1: versione %2 nell'archivio, confermata la %3")
                                .arg(cf)
                                .arg(versione)
                                .arg(confermata[cf]);
        }
    }
    return problemi;
}

Scenario scenarioPassaggioF24()
{
    Scenario s = ScenarioDaVuoto(QStringLiteral("passaggiof24"),
            QStringLiteral("pagamenti di dichiarazioni passati a F24 uno per transazione, cambiando le cifre a ogni giro: "
                           "debiti e crediti di ogni dichiarazione tutti di una versione, la confermata o quella in corso"),
            300, 3000, verificaPassaggioF24);
    s.partenza = Partenza::Impiantata;
    // Several steps reach past the first round of companies, into passages
    // that replace a version already in the archive.
    s.passi = kSocietaF24 + 3;
    return s;
}

} // namespace crash
