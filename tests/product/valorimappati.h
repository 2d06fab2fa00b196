#pragma once
// What a section's rows of a return hold in the columns the filing file
// carries, read through the writer's field map: the measure of a return
// that goes out through the file and comes back through the import.

#include <gtest/gtest.h>

#include <QMap>
#include <QStringList>

#include "filing/mappadef.h"
#include "filing/quadritelematico.h"
#include "filing/sorgentedatabase.h"

namespace qrvtest {

// The columns of a section a filing file carries, by the writer's map:
// column number -> code. Formats that carry only a part of the column (a
// constant, part of a date or phone number) are left out.
inline QMap<int, QString> ColonneMappate(const TQuadroTelematico& Quadro)
{
    QMap<int, QString> r;
    TSorgenteDatabase s;
    QString testo;
    EXPECT_TRUE(s.LeggiFileDefinizione(QString::fromLatin1(Quadro.Mappa) + ".DEF", testo)) << Quadro.Mappa;
    for (const TRigaMappa& riga : LeggiMappaDef("mappa", testo).Righe)
        if (!QStringList{"C", "P", "L", "D4", "D6", "UG"}.contains(riga.Formato))
            r.insert(riga.Colonna, riga.Codice);
    return r;
}

// The values the rows of Cf hold in those columns, as "element code value"
// lines; a zero amount and an empty value are alike.
inline QStringList ValoriMappati(const TQuadroTelematico& Quadro, const QString& Cf)
{
    TSorgenteDatabase s;
    TTabellaDati d;
    const QString tabella = s.NomeTabellaRes(Quadro.IdRes);
    if (tabella.isEmpty())
        return {};
    EXPECT_TRUE(s.LeggiRighe(tabella, Cf, 0, d)) << Quadro.Mappa;
    QStringList r;
    const QMap<int, QString> colonne = ColonneMappate(Quadro);
    for (int i = 0; i < d.Righe.size(); ++i)
        for (auto c = colonne.cbegin(); c != colonne.cend(); ++c) {
            const QString v = d.Valore(i, c.key());
            if (!v.isEmpty() && v != "0" && v != "0,00")
                r << QStringLiteral("%1 %2 %3").arg(i + 1).arg(*c, v);
        }
    return r;
}

inline QStringList ValoriMappati(int IdRes, const char* Sigla, const QString& Cf)
{
    const TQuadroTelematico* q = CercaQuadroTelematico(QString::fromLatin1(Sigla));
    EXPECT_TRUE(q && q->IdRes == IdRes) << Sigla;
    return q ? ValoriMappati(*q, Cf) : QStringList();
}

} // namespace qrvtest
