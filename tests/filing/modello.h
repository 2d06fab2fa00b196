#pragma once
// The Agency's list of the model's boxes as a test reads it: every filing code
// of the detail records with its format, and the check a filed return must
// pass: each code is the model's (or carries this year's source in the short
// list below) and holds a value of its format.

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

namespace modello {

// Where the list is read from: the test fixture when the project has it,
// otherwise the shared copy (the one place to change when it moves).
inline QString PercorsoElenco()
{
    return qEnvironmentVariable("QRV_FIXTURES") + QStringLiteral("/modello/rsc2026-fields.tsv");
}

struct Casella {
    QString formato;  // NP, NU, CB, N1..N8, DT, AN, ...; empty: none given
    int celle = 0;    // character cells drawn, 0: a free box
};

// Code -> box of the list (the frontispiece's "#" names left out: record B
// files the frontispiece by position).
inline const QHash<QString, Casella>& Elenco()
{
    static const QHash<QString, Casella> elenco = [] {
        QHash<QString, Casella> e;
        QFile f(PercorsoElenco());
        if (!f.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "the model's list is not at " << PercorsoElenco().toStdString();
            return e;
        }
        const QStringList righe = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        for (int i = 1; i < righe.size(); ++i) {
            const QStringList c = righe.at(i).split(QLatin1Char('\t'));
            if (c.size() < 8 || c.at(0).startsWith(QLatin1Char('#')))
                continue;
            QString formato = c.at(7).trimmed();
            // A right-aligned box marked as a province is an amount the list misread.
            if ((formato == QLatin1String("PN") || formato == QLatin1String("PR")) && c.at(6) == QLatin1String("1"))
                formato = QStringLiteral("NP");
            e.insert(c.at(0), {formato, c.at(5).toInt()});
        }
        return e;
    }();
    return elenco;
}

// Codes the program files that the list has not, each with the 2025 source
// that gives it. Empty today: every code the program files is the list's.
inline const QHash<QString, QString>& FontiProprie()
{
    static const QHash<QString, QString> fonti{};
    return fonti;
}

// Why Valore (as filed, trimmed) is not of the box's format; empty when it is.
inline QString DifettoFormato(const Casella& c, const QString& Valore)
{
    // Each format's pattern is compiled once per run: a return checks thousands of values.
    const auto intera = [](const char* Espressione) {
        QRegularExpression e(QStringLiteral("^(?:%1)$").arg(QLatin1String(Espressione)));
        e.optimize();
        return e;
    };
    static const QRegularExpression cifre = intera("\\d+");
    static const QRegularExpression relativo = intera("-?\\d+");
    static const QRegularExpression decimale = intera("\\d+(,\\d+)?");
    static const QRegularExpression anno = intera("\\d{4}");
    static const QRegularExpression meseAnno = intera("(0[1-9]|1[0-2])\\d{4}");
    static const QRegularExpression partitaIva = intera("\\d{11}");
    static const QRegularExpression codiceFiscale = intera("\\d{11}|[A-Z0-9]{16}");
    static const QRegularExpression provincia = intera("[A-Z]{2}");
    const auto corrisponde = [&](const QRegularExpression& e) { return e.match(Valore).hasMatch(); };
    const QString& f = c.formato;
    bool ok = true;
    if (f == QLatin1String("NP"))
        ok = corrisponde(cifre);
    else if (f == QLatin1String("NU"))
        ok = corrisponde(relativo);
    else if (f == QLatin1String("VP") || f == QLatin1String("PC"))
        ok = corrisponde(decimale);
    else if (f == QLatin1String("CB"))
        ok = Valore == QLatin1String("1");
    else if (f.size() == 2 && f.at(0) == QLatin1Char('N') && f.at(1).isDigit())
        ok = corrisponde(cifre) && Valore.size() <= f.at(1).digitValue();
    else if (f == QLatin1String("DT"))
        ok = QDate::fromString(Valore, QStringLiteral("ddMMyyyy")).isValid();
    else if (f == QLatin1String("DA"))
        ok = corrisponde(anno);
    else if (f == QLatin1String("D6"))
        ok = corrisponde(meseAnno);
    else if (f == QLatin1String("CN"))
        ok = corrisponde(partitaIva);
    else if (f == QLatin1String("CF"))
        ok = corrisponde(codiceFiscale);
    else if (f == QLatin1String("PN") || f == QLatin1String("PR"))
        ok = corrisponde(provincia);
    else if (f == QLatin1String("AN") && c.celle > 0)
        ok = Valore.size() <= c.celle;
    return ok ? QString() : QStringLiteral("not of format %1").arg(f);
}

// Checks every code of the detail records (module -> code -> value, as the
// filing tests read a file); each fault is one failure naming the code, its
// value and why. Returns the faults found.
inline QStringList ControllaCodici(const QMap<QString, QMap<QString, QString>>& PerModulo)
{
    QStringList trovati;
    QMap<QString, QString> difetti;  // by code, once each
    for (auto m = PerModulo.cbegin(); m != PerModulo.cend(); ++m)
        for (auto c = m->cbegin(); c != m->cend(); ++c) {
            const QString& codice = c.key();
            QString difetto;
            const auto casella = Elenco().constFind(codice);
            if (casella == Elenco().cend()) {
                if (!FontiProprie().contains(codice))
                    difetto = QStringLiteral("not in the model's list");
            } else {
                difetto = DifettoFormato(*casella, c.value());
            }
            if (!difetto.isEmpty() && !difetti.contains(codice))
                difetti.insert(codice, QStringLiteral("%1 \"%2\" (module %3): %4").arg(codice, c.value(), m.key(), difetto));
        }
    for (auto d = difetti.cbegin(); d != difetti.cend(); ++d) {
        ADD_FAILURE() << d.value().toStdString();
        trovati << d.value();
    }
    return trovati;
}

} // namespace modello
