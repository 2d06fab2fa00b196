#pragma once
// Tests' databases made once per run and copied. The tables a fixture makes
// from the shipped definitions are the same in each of its tests, and making
// them (some ninety tables with their indexes and triggers) was most of a
// test's setup. The first test that wants a set of tables makes it into a
// template, under a lock that holds across the processes of a parallel run;
// every test then starts from a copy of it: the SQLite file copied into the
// test's own data folder, or a database the server creates from the template.
//
// A template is named by a fingerprint of what shapes it: the key the caller
// gives (which tables, the definitions it adds to the shipped ones) and the
// test executable (the program's code and the shipped definitions are linked
// into it). It is made under another name and renamed once complete, so one
// found under its name is whole. SQLite templates stay in the build tree
// ($QRV_BINARY_DIR/tests/modelli/<executable>/) until that executable is
// rebuilt; those on the server go with the test cluster (tools/pg.sh).

#include <QByteArray>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>

#include "tests/support/db/dbprova.h"

namespace qrvtest {

// A database of its own on `engine` that starts as a copy of the template
// `chiave` names. When there is none yet, `crea` makes its tables first, on
// a new database made the process's (the process must have no other lock
// manager in use: one that `crea` opens is closed after it), and returns
// empty, or why it could not. Nullptr (with the reason in `why`) when no
// copy can be had.
using CreaModello = std::function<QString(TestDatabase&)>;
std::unique_ptr<TestDatabase> databaseDaModello(DbEngine engine, const QByteArray& chiave, const CreaModello& crea,
                                                QString* why);

// What the definition files of `fonte` add to or change in `spediti` (the
// same map as it was before), as part of a template's key; empty when
// nothing.
QByteArray definizioniDiverse(const QMap<QString, QString>& spediti, const QMap<QString, QString>& fonte);

} // namespace qrvtest
