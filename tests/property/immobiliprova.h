#pragma once
// What the tests of the shared property routines and of the list of
// properties with continuation rows share: a database of their own on the
// suite's engine made as a start makes it (the shipped land and buildings
// tables, resources 50 and 51 of both indexes), the prior year's tables of a
// prior-year index the test defines, the trace table and the lock manager; the current taxpayer
// has an extended code, as the rows are keyed.

#include <QString>
#include <QVariant>

#include "tests/support/db/fixturedb.h"

namespace qrvtest {

// One property row: the fields the tests set, the others empty.
struct TRigaImmobile {
    QString Key1;
    int Key2 = 0;
    QString Id;
    QString IdContinua;
    QString Continuaz;
};

class ImmobiliTest : public FixtureDatabase {
protected:
    void SetUp() override;
    void TearDown() override;

    static const QString kReale;   // the taxpayer's real code
    static const QString kEsteso;  // the key1 of his rows
    static const QString kTerreni, kFabbricati;
    static const QString kTerreniPrec, kFabbricatiPrec;

    // Adds the row to the land (Fabbricati false) or buildings table.
    void inserisci(bool Fabbricati, const TRigaImmobile& Riga);
    // The first value of a statement (program SQL).
    QVariant valore(const QString& Sql);
    void exec(const QString& Sql);
};

} // namespace qrvtest
