// The crash scenario of the start-up import of returns in the filing layout,
// on the tables a start makes from the shipped definitions: files of five new
// companies each, imported one after the other, every return with its record
// B and its records C (RF, and RS on two modules). After the kill each return
// is whole (its declarant row, its registry card and other data, its RF row
// and both RS rows, every value as the file has it) or absent: never in part.
// Every return of an acknowledged file is there, the returns of the file under
// way came in file order, and no later file was begun.
#include <QByteArray>
#include <map>

#include "database/tablecreate.h"
#include "filing/importazionetracciato.h"
#include "framework/importo.h"
#include "tests/crash/scenari.h"
#include "tests/filing/recordripresa.h"

namespace crash {

namespace {

constexpr int kPerFileRipresa = 5;
// The tables the harness reads: the declarants, the registry and its other
// data, RF and RS.
constexpr std::initializer_list<int> kTabelleRipresa = {3, 0, 98, 6, 7};

// The tax code of return i of file n.
QString codiceRipresa(int n, int i) { return QStringLiteral("9%1%2").arg(n, 7, 10, QLatin1Char('0')).arg(i, 3, 10, QLatin1Char('0')); }

// Return i of file n as the file carries it, each row of its tables as the
// harness reads it back ("column|column|..." per table, in key order).
struct TRitornoRipresa {
    QString cf, nome;
    qint64 rf, rs1, rs2;

    std::map<int, QStringList> righe() const
    {
        return {{3, {QStringLiteral("%1|2024-01-01|2024-12-31|RSSMRA70A01H501S").arg(nome)}},
                {0, {QStringLiteral("%1|%2|RSSMRA70A01H501S").arg(nome, cf)}},
                {98, {QStringLiteral("691000|3")}},
                {6, {QString::number(rf)}},
                {7, {QStringLiteral("1|%1").arg(rs1), QStringLiteral("2|%1").arg(rs2)}}};
    }
};

TRitornoRipresa ritornoRipresa(int n, int i)
{
    return {codiceRipresa(n, i), QStringLiteral("SOCIETA %1 %2 SRL").arg(n).arg(i), 1000 * n + i, 100 * n + i, 200 * n + i};
}

QByteArray fileRipresa(int n)
{
    using namespace qrvtest::ripresa;
    QByteArray dati = record('A', "");
    for (int i = 1; i <= kPerFileRipresa; ++i) {
        const TRitornoRipresa r = ritornoRipresa(n, i);
        const QByteArray cf = r.cf.toLatin1();
        dati += recordB({cf, r.nome.toLatin1(), cf, "01012024", "31122024", "3", "RSSMRA70A01H501S"}) +
                recordC(cf, 1, {{"RF004001", QByteArray::number(r.rf)}, {"RE001001", "691000"}, {"RS044002", QByteArray::number(r.rs1)}}) +
                recordC(cf, 2, {{"RS044002", QByteArray::number(r.rs2)}});
    }
    return dati + record('Z', "");
}

int lavoraRipresa(const Motore& m)
{
    // Every table a start makes: the import may fill any section the file names.
    // Every table a start makes: the import may fill any section the file names.
    if (!AvviaProgramma(m) || !CreaTabelleDiPartenza(false, nullptr))
        return 1;
    DiTabelle(kTabelleRipresa);
    Pronto();
    for (int n = 1;; ++n) {
        di(QStringLiteral("INIZIO %1").arg(n));
        const TEsitoRipresa e = RipresaDaDati(fileRipresa(n));
        if (!e.Completa()) {
            di(QStringLiteral("ERRORE ") + e.Righe(QString::number(n)).join(QLatin1String(" / ")));
            return 1;
        }
        di(QStringLiteral("OK %1").arg(n));
    }
}

// A row's values as the harness compares them: numbers by their value, dates
// by the day.
QString normaleRipresa(const QString& Riga)
{
    QStringList valori = Riga.split('|');
    for (QString& v : valori) {
        bool numero = false;
        v.toDouble(&numero);
        if (v.size() >= 10 && v[4] == QLatin1Char('-') && v[7] == QLatin1Char('-'))
            v = v.left(10);
        else if (numero)
            v = qrv::calcoli::TImporto::Da(v).Testo();
    }
    return valori.join('|');
}

QStringList verificaRipresa(const Motore& m, const Esito& e)
{
    if (const QStringList guasto = GuastoDiFondo(m, &e); !guasto.isEmpty())
        return guasto;
    const QStringList tabelle = TabelleDette(e);
    if (tabelle.size() != int(kTabelleRipresa.size()))
        return e.ucciso ? QStringList() : QStringList{QStringLiteral("il lavoro non è partito")};
    static const std::map<int, const char*> colonne{{3, "denominazi, daperiodo, aperiodo, cfrappr"},
                                                    {0, "cogn_rag_s, part_iva, cfrapprleg"},
                                                    {98, "cod_att_, cod_nat_gi"},
                                                    {6, "rf004001"},
                                                    {7, "key2, rs044002"}};
    // Each return's rows by table, as read.
    std::map<QString, std::map<int, QStringList>> lette;
    int t = 0;
    for (int id : kTabelleRipresa) {
        const QString sql = QStringLiteral("select key1, %1 from %2 order by key1%3")
                                .arg(QLatin1String(colonne.at(id)), tabelle[t++], id == 7 ? QStringLiteral(", key2") : QString());
        for (const QString& r : m.righe(sql))
            lette[r.section('|', 0, 0)][id] << normaleRipresa(r.section('|', 1));
    }
    QStringList problemi;
    const int ultimo = e.ultimoConfermato();
    for (int n = 1; n <= ultimo + 1; ++n) {
        bool assente = false;  // a return of the file missing: every later one must be too
        for (int i = 1; i <= kPerFileRipresa; ++i) {
            const TRitornoRipresa r = ritornoRipresa(n, i);
            const auto it = lette.find(r.cf);
            if (it == lette.end()) {
                if (n <= ultimo)
                    problemi << QStringLiteral("dichiarazione confermata mancante: %1").arg(r.cf);
                assente = true;
                continue;
            }
            std::map<int, QStringList> attese = r.righe();
            for (auto& [id, righe] : attese)
                for (QString& x : righe)
                    x = normaleRipresa(x);
            if (it->second != attese) {
                QStringList come;
                for (const auto& [id, righe] : it->second)
                    come << QStringLiteral("%1: %2").arg(id).arg(righe.join(';'));
                problemi << QStringLiteral("dichiarazione %1 non intera: %2").arg(r.cf, come.join(QLatin1String(" / ")));
            } else if (assente) {
                problemi << QStringLiteral("dichiarazione %1 importata dopo una del file che manca").arg(r.cf);
            }
            lette.erase(it);
        }
    }
    // What is left belongs to no file begun.
    for (const auto& [cf, righe] : lette)
        problemi << QStringLiteral("righe di una dichiarazione di un file non iniziato: %1").arg(cf);
    const QStringList numeri = m.righe(QStringLiteral("select count(*), count(distinct key3) from %1").arg(tabelle[0]));
    if (numeri.value(0).section('|', 0, 0) != numeri.value(0).section('|', 1, 1))
        problemi << QStringLiteral("numeri dei dichiaranti ripetuti: %1").arg(numeri.value(0));
    return problemi;
}

} // namespace

Scenario scenarioRipresa()
{
    Scenario s = ScenarioDaVuoto(QStringLiteral("ripresa"),
            QStringLiteral("file di dichiarazioni nel tracciato telematico importati uno dopo l'altro sulle tabelle "
                           "del programma: ogni dichiarazione intera (dichiarante, anagrafica, RF e RS con ogni "
                           "valore) o assente, ogni file confermato tutto presente"),
            100, 1500, verificaRipresa);
    s.partenza = Partenza::Impiantata;
    s.passi = 3;
    return s;
}

int lavoraScenarioRipresa(const Motore& m) { return lavoraRipresa(m); }

} // namespace crash
