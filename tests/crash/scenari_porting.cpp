// The crash harness's case of the porting from Excel workbooks: the worker
// ports last year's returns of a set of companies from one of two folders
// of workbooks and then the other, over and over, through the console's own
// routine (exclusive lock, one transaction, last year's tables made and
// dropped, this year's moved aside and put back) with a hook that plays the
// carry-over. After the kill the database is sound, no table of the porting
// is left, the companies outside the workbooks keep their rows, and every
// ported company is whole in one version: the last acknowledged or the one
// under way.
#include <QDir>
#include <QFile>
#include <map>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "database/tablecreate.h"
#include "framework/events.h"
#include "framework/globals.h"
#include "masks/widgets/portingxls.h"
#include "print/filexls.h"
#include "tests/crash/scenari.h"

namespace crash {

namespace {

constexpr int kPortate = 30;  // companies in the workbooks
constexpr int kRimaste = 20;  // companies of this year only

QString cfPortata(int n) { return QStringLiteral("P%1").arg(n, 10, 10, QChar('0')); }
QString cfRimasta(int n) { return QStringLiteral("R%1").arg(n, 10, 10, QChar('0')); }

// Last year's index and descriptions beside the shipped definitions, made
// from this year's for the frontispiece and RX.
void definizioniPorting()
{
    auto& file = Definizioni().file;
    for (const char* n : {"qrv-2025-fd.res", "qrv-2025-rx.res", "au-2025-altro.res"}) {
        QString nome = QString::fromLatin1(n), testo = file[nome];
        file[nome.replace(QStringLiteral("2025"), QStringLiteral("2024"))] =
            testo.replace(QStringLiteral("2025"), QStringLiteral("2024"));
    }
    file[QStringLiteral("qrv-2024.inf")] = QStringLiteral("[3]\nFileRes=qrv-2024-fd.res\n[15]\nFileRes=qrv-2024-rx.res\n");
}

// The carry-over's place: this year's rows copied from last year's.
std::int32_t RipresaPorting(std::uint32_t Msg, std::int32_t w, std::int32_t, THandleEventParams&)
{
    if (Msg == MSG_IMPORTA_DA_TELEMATICO && w == 3)
        EseguiSQL(QStringLiteral("insert into qrv_2025_fd (key1, denominazi) select key1, denominazi from qrv_2024_fd"));
    if (Msg == MSG_IMPORTA_DA_TELEMATICO && w == 15)
        EseguiSQL(QStringLiteral("insert into qrv_2025_rx (key1, key2, rx001001) select key1, key2, rx001001 from qrv_2024_rx"));
    return 0;
}

QString cartellaVersione(const Motore& m, int v) { return m.cartella + QStringLiteral("/porting%1").arg(v); }

// Version v's workbooks: every company named "V<v>", two RX rows of v's amounts.
bool scriviVersione(const Motore& m, int v)
{
    const QString c = cartellaVersione(m, v);
    QDir(c).removeRecursively();
    QDir().mkpath(c);
    TFileXLS fd, rx;
    fd.WriteText(1, 1, "key1");
    fd.WriteText(1, 2, "denominazi");
    rx.WriteText(1, 1, "key1");
    rx.WriteText(1, 2, "key2");
    rx.WriteText(1, 3, "rx001001");
    for (int n = 1; n <= kPortate; ++n) {
        fd.WriteText(n + 1, 1, cfPortata(n));
        fd.WriteText(n + 1, 2, QStringLiteral("V%1").arg(v));
        for (int e = 1; e <= 2; ++e) {
            rx.WriteText(2 * n + e - 1, 1, cfPortata(n));
            rx.WriteText(2 * n + e - 1, 2, QString::number(e));
            rx.WriteText(2 * n + e - 1, 3, QStringLiteral("%1,50").arg(1000 * (v + 1) + e));
        }
    }
    return fd.Save(c + QStringLiteral("/qrv_2024_fd.xlsx")) && rx.Save(c + QStringLiteral("/qrv_2024_rx.xlsx"));
}

int lavoraPorting(const Motore& m)
{
    definizioniPorting();
    if (!AvviaProgramma(m, {3, 15, 0, 500}))
        return 1;
    GlobalHandleEvent = &RipresaPorting;
    if (!ImpiantoFatto()) {
        if (!InizioTransazione())
            return 1;
        for (int n = 1; n <= kRimaste; ++n)
            if (!InsertValoreCampo(QStringLiteral("qrv_2025_fd"), {"key1", "denominazi"}, {cfRimasta(n), "RIMASTA"}) ||
                !InsertValoreCampo(QStringLiteral("qrv_2025_rx"), {"key1", "key2", "rx001001"}, {cfRimasta(n), 1, "7.25"}))
                return 1;
        if (!ConsolidaTransazione())
            return 1;
        FineTransazione();
        if (!scriviVersione(m, 0) || !scriviVersione(m, 1))
            return 1;
        di(QStringLiteral("INIZIO 0"));
        if (!ImportazioneDaTelematico(cartellaVersione(m, 0)))
            return 1;
        di(QStringLiteral("OK 0"));
    }
    Pronto();
    for (int i = 1;; ++i) {
        const int v = i % 2;
        di(QStringLiteral("INIZIO %1").arg(v));
        if (!ImportazioneDaTelematico(cartellaVersione(m, v)))
            return 1;
        di(QStringLiteral("OK %1").arg(v));
    }
}

QStringList verificaPorting(const Motore& m, const Esito& e)
{
    if (const QStringList guasto = GuastoDiFondo(m); !guasto.isEmpty())
        return guasto;
    const QStringList fatti = e.con(QStringLiteral("OK "));
    if (fatti.isEmpty())
        return e.ucciso ? QStringList() : QStringList{QStringLiteral("il lavoro non è partito")};
    const QString confermata = fatti.last();
    const QStringList iniziati = e.con(QStringLiteral("INIZIO "));
    const QString inCorso = iniziati.isEmpty() ? confermata : iniziati.last();
    QStringList problemi;
    const QStringList tabelle =
        m.righe(m.sqlite() ? QStringLiteral("select name from sqlite_master where type = 'table'")
                           : QStringLiteral("select table_name from information_schema.tables where table_schema = current_schema()"));
    for (const QString& t : tabelle)
        if (t.startsWith(QLatin1String("_2024_")) || t.startsWith(QLatin1String("_2025_")) ||
            t.startsWith(QLatin1String("qrv_2024_")) || t.startsWith(QLatin1String("au_2024_")))
            problemi << QStringLiteral("tabella del porting rimasta: ") + t;
    // Each company's frontispiece and RX rows, by version.
    std::map<QString, QString> fd;
    for (const QString& r : m.righe(QStringLiteral("select key1, denominazi from qrv_2025_fd")))
        fd[r.section('|', 0, 0)] = r.section('|', 1);
    std::map<QString, QStringList> rx;
    for (const QString& r : m.righe(QStringLiteral("select key1, key2, rx001001 from qrv_2025_rx order by key1, key2")))
        rx[r.section('|', 0, 0)] << QString::number(r.section('|', 2).toDouble(), 'f', 2);
    for (int n = 1; n <= kRimaste; ++n)
        if (fd[cfRimasta(n)] != QLatin1String("RIMASTA") || rx[cfRimasta(n)] != QStringList{QStringLiteral("7.25")})
            problemi << cfRimasta(n) + QStringLiteral(": righe dell'anno cambiate");
    QString versione;
    for (int n = 1; n <= kPortate; ++n) {
        const QString cf = cfPortata(n);
        const QString v = fd[cf].mid(1);
        const QString v1 = QString::number(1000 * (v.toInt() + 1) + 1) + QStringLiteral(".50");
        const QString v2 = QString::number(1000 * (v.toInt() + 1) + 2) + QStringLiteral(".50");
        if (!fd[cf].startsWith('V') || rx[cf] != QStringList{v1, v2})
            problemi << QStringLiteral("%1: dichiarazione non intera (%2, %3)").arg(cf, fd[cf], rx[cf].join(','));
        else if (versione.isEmpty())
            versione = v;
        else if (v != versione)
            problemi << QStringLiteral("%1: versione %2 accanto alla %3").arg(cf, v, versione);
    }
    if (!versione.isEmpty() && versione != confermata && versione != inCorso)
        problemi << QStringLiteral("versione %1 nel database, confermata la %2").arg(versione, confermata);
    return problemi;
}

} // namespace

int lavoraScenarioPorting(const Motore& m) { return lavoraPorting(m); }

Scenario scenarioPorting()
{
    Scenario s = ScenarioDaVuoto(QStringLiteral("porting"),
            QStringLiteral("porting da cartelle Excel di due versioni a turno: database integro, nessuna tabella del porting "
                           "rimasta, le società fuori dalle cartelle intatte, le portate intere in una versione"),
            200, 3000, verificaPorting);
    s.partenza = Partenza::Impiantata;
    s.passi = 2;
    return s;
}

} // namespace crash
