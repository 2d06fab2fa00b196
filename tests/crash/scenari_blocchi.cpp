// The crash harness's case of the import of block text files: the worker
// imports two versions of one file of returns in turn, through the program's
// own reader, each return in its own transaction. After the kill every
// return is whole (its frontispiece, its RF row and its three RS elements,
// all of one version) or absent, and a return of an acknowledged import
// holds that import's version or the one under way.
#include <QDir>
#include <QFile>
#include <map>

#include "filing/ripresaascii.h"
#include "tests/crash/scenari.h"

namespace crash {

namespace {

constexpr int kDichiarazioniBlocchi = 30;
constexpr int kBaseBlocchi[] = {100, 5000};

QString cfBlocchi(int n) { return QStringLiteral("B%1").arg(n, 10, 10, QChar('0')); }

QString fileBlocchi(const Motore& m, int v) { return m.cartella + QStringLiteral("/ritorno%1.qrv").arg(v); }

// The file of version v: every return's figures tell the version.
QByteArray testoBlocchi(int v)
{
    QString t;
    for (int n = 1; n <= kDichiarazioniBlocchi; ++n) {
        const QString cf = cfBlocchi(n);
        t += QStringLiteral("[3]\r\nkey1=%1\r\ndenominazi=VERSIONE %2\r\n[6]\r\nrf004001=%3\r\n")
                 .arg(cf)
                 .arg(v)
                 .arg(kBaseBlocchi[v] + n);
        for (int e = 1; e <= 3; ++e)
            t += QStringLiteral("[7]\r\nkey2=%1\r\nrs044002=%2\r\n").arg(e).arg(kBaseBlocchi[v] + e);
    }
    return t.toLatin1();
}

int versione(double valore) { return valore >= kBaseBlocchi[1] ? 1 : 0; }

int lavoraBlocchi(const Motore& m)
{
    if (!AvviaProgramma(m, {3, 6, 7}))
        return 1;
    for (int v : {0, 1}) {
        QFile f(fileBlocchi(m, v));
        if (!f.open(QIODevice::WriteOnly) || f.write(testoBlocchi(v)) < 0)
            return 1;
    }
    DiTabelle({3, 6, 7});
    di(QStringLiteral("PRONTO"));
    for (int i = 0;; ++i) {
        const int v = i % 2;
        di(QStringLiteral("INIZIO %1").arg(v));
        if (!RipresaDaAscii(fileBlocchi(m, v), 0).Completa())
            return 1;
        di(QStringLiteral("OK %1").arg(v));
    }
}

QStringList verificaBlocchi(const Motore& m, const Esito& e)
{
    if (const QStringList guasto = GuastoDiFondo(m, &e); !guasto.isEmpty())
        return guasto;
    const QStringList tabelle = TabelleDette(e);
    if (tabelle.size() != 3)
        return e.ucciso ? QStringList() : QStringList{QStringLiteral("il lavoro non è partito")};
    // Each return's versions: frontispiece, RF, the RS elements.
    std::map<QString, std::vector<int>> versioni;
    for (const QString& r : m.righe(QStringLiteral("select key1, denominazi from %1").arg(tabelle[0])))
        versioni[r.section('|', 0, 0)].push_back(r.section('|', 1).endsWith('1') ? 1 : 0);
    for (const QString& r : m.righe(QStringLiteral("select key1, rf004001 from %1").arg(tabelle[1])))
        versioni[r.section('|', 0, 0)].push_back(versione(r.section('|', 1).toDouble()));
    for (const QString& r : m.righe(QStringLiteral("select key1, rs044002 from %1").arg(tabelle[2])))
        versioni[r.section('|', 0, 0)].push_back(versione(r.section('|', 1).toDouble()));
    const QStringList confermate = e.con(QStringLiteral("OK "));
    const QStringList iniziate = e.con(QStringLiteral("INIZIO "));
    QStringList problemi;
    // The import under way writes the returns in file order: those before
    // the kill hold its version, those after it the last acknowledged one
    // (or nothing, on the first pass).
    const int inCorso = iniziate.isEmpty() ? -1 : iniziate.last().toInt();
    bool oltre = false;
    for (int n = 1; n <= kDichiarazioniBlocchi; ++n) {
        const QString cf = cfBlocchi(n);
        const auto it = versioni.find(cf);
        int stato = -1;
        if (it == versioni.end()) {
            if (!confermate.isEmpty())
                problemi << QStringLiteral("%1 assente dopo un'importazione confermata").arg(cf);
        } else if (it->second.size() != 5) {
            problemi << QStringLiteral("%1 scritta a metà: %2 righe").arg(cf).arg(it->second.size());
            continue;
        } else {
            stato = it->second.front();
            for (int x : it->second)
                if (x != stato) {
                    problemi << QStringLiteral("%1 con righe di due versioni").arg(cf);
                    break;
                }
        }
        if (stato != inCorso)
            oltre = true;
        else if (oltre)
            problemi << QStringLiteral("%1 nella versione in corso dopo una dichiarazione che non lo è").arg(cf);
    }
    if (versioni.size() > size_t(kDichiarazioniBlocchi))
        problemi << QStringLiteral("righe di dichiarazioni che il file non ha");
    return problemi;
}

} // namespace

int lavoraScenarioBlocchi(const Motore& m) { return lavoraBlocchi(m); }

Scenario scenarioBlocchi()
{
    Scenario s = ScenarioDaVuoto(QStringLiteral("blocchi"),
            QStringLiteral("due versioni di un file di dichiarazioni a blocchi importate a turno, una dichiarazione "
                           "per transazione: ognuna intera e di una versione, o assente"),
            300, 3000, verificaBlocchi);
    s.passi = 2;
    return s;
}

} // namespace crash
