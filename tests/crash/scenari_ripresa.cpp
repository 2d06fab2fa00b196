// The crash scenario of the start-up import of returns in the filing layout:
// files of new taxpayers imported one after the other; after the kill each
// taxpayer has its declarant row and both registry rows, or none of them,
// and every return acknowledged is there.
#include <QByteArray>

#include <QDir>

#include "filing/importazionetracciato.h"
#include "tests/crash/scenari.h"

namespace crash {

namespace {

// The tax code of return i of file n.
QString codiceRipresa(int n, int i) { return QStringLiteral("9%1%2").arg(n, 7, 10, QLatin1Char('0')).arg(i, 3, 10, QLatin1Char('0')); }

QByteArray recordRipresa(char Tipo, const QString& Cf, const QString& Nome)
{
    QByteArray r(1900, ' ');
    r[0] = Tipo;
    r.replace(1, Cf.size(), Cf.toLatin1());
    if (Tipo == 'B') {
        r.replace(150, Nome.size(), Nome.toLatin1());
        r.replace(708, 16, "0101202431122024");
        r.replace(725, 1, "3");
    }
    r[1897] = 'A';
    r[1898] = '\r';
    r[1899] = '\n';
    return r;
}

// A file of five new taxpayers, records B only.
QByteArray fileRipresa(int n)
{
    QByteArray dati;
    for (int i = 1; i <= 5; ++i)
        dati += recordRipresa('B', codiceRipresa(n, i), QStringLiteral("SOCIETA %1 %2 SRL").arg(n).arg(i));
    return dati;
}

void preparaRipresa(const Motore& m)
{
    QDir().mkpath(m.cartella);
    m.crea();
    m.esegui(QStringLiteral("create table prova_fd (key1 varchar(16), key3 integer, denominazi varchar(60), daperiodo "
                            "date, aperiodo date, cfrappr varchar(16), key20 varchar(1), newstatus varchar(100))"));
    m.esegui(QStringLiteral("create table prova_au (key1 varchar(16), cogn_rag_s varchar(60), part_iva varchar(11), "
                            "cfrapprleg varchar(16), newstatus varchar(100))"));
    m.esegui(QStringLiteral("create table prova_au_altro (key1 varchar(16), cod_att_ varchar(8), cod_nat_gi varchar(2), "
                            "newstatus varchar(100))"));
}

int lavoraRipresa(const Motore& m)
{
    connetti(m);
    di(QStringLiteral("PRONTO"));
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

QStringList verificaRipresa(const Motore& m, const Esito& e)
{
    if (const QString integ = m.integrita(); !integ.isEmpty())
        return {QStringLiteral("integrità: ") + integ};
    if (!e.ucciso && e.codice != 0)
        return {QStringLiteral("il lavoro è finito con il codice %1: %2").arg(e.codice).arg(e.con("ERRORE ").join(' '))};
    const QStringList confermati = e.con(QStringLiteral("OK "));
    const int ultimo = confermati.isEmpty() ? 0 : confermati.last().toInt();
    QStringList problemi;
    const QStringList fd = m.righe(QStringLiteral("select key1 from prova_fd order by key1"));
    const QStringList au = m.righe(QStringLiteral("select key1 from prova_au order by key1"));
    const QStringList altro = m.righe(QStringLiteral("select key1 from prova_au_altro order by key1"));
    if (fd != au || fd != altro)
        problemi << QStringLiteral("dichiaranti e anagrafiche diversi: %1 / %2 / %3")
                        .arg(fd.size())
                        .arg(au.size())
                        .arg(altro.size());
    for (int n = 1; n <= ultimo; ++n)
        for (int i = 1; i <= 5; ++i)
            if (!fd.contains(codiceRipresa(n, i)))
                problemi << QStringLiteral("dichiarazione confermata mancante: %1").arg(codiceRipresa(n, i));
    // Files after the one being imported were never begun.
    for (const QString& cf : fd)
        if (cf.mid(1, 7).toInt() > ultimo + 1)
            problemi << QStringLiteral("dichiarazione di un file non iniziato: %1").arg(cf);
    const QStringList numeri = m.righe(QStringLiteral("select count(*), count(distinct key3) from prova_fd"));
    if (!numeri.isEmpty() && numeri.first().section('|', 0, 0) != numeri.first().section('|', 1, 1))
        problemi << QStringLiteral("numeri dei dichiaranti ripetuti: %1").arg(numeri.first());
    return problemi;
}

} // namespace

Scenario scenarioRipresa()
{
    return {QStringLiteral("ripresa"),
            QStringLiteral("file di dichiarazioni nel tracciato telematico importati uno dopo l'altro: dopo "
                           "l'uccisione ogni contribuente ha dichiarante e anagrafiche insieme o nessuno, e ogni "
                           "file confermato è tutto presente"),
            preparaRipresa,
            [](const Motore& m) { return QStringList{QStringLiteral("lavora"), QStringLiteral("ripresa")} + m.argomenti(); },
            100,
            1500,
            verificaRipresa,
            {}};
}

int lavoraScenarioRipresa(const Motore& m) { return lavoraRipresa(m); }

} // namespace crash
