#pragma once
// The definition files in the database's file tables as a start leaves
// them: the files the program ships, then those of the import folder, each
// checked as a start checks it. A benchmark's own files (a made-up section,
// a layout for a section shipped without one) arrive in the import folder as
// an update's files arrive, so that every definition an opening or a batch
// reads comes from the tables, as an installation reads it.

#include <QFile>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include "database/deffiles.h"
#include "database/locks.h"
#include "framework/globals.h"
#include "platform/encoding.h"
#include "product/shell/verifichedefinizioni.h"

namespace qrvbench {

// Stores the shipped files and `Aggiunti` (by lower-case name, Windows-1252)
// into the file tables of the process's database, named NomeDatabase; false
// when the tables could not be made or one of the added files is not what
// they then hold (a file refused by its check stays in the folder, unstored).
inline bool MemorizzaDefinizioni(const QString& NomeDatabase, const QMap<QString, QByteArray>& Aggiunti = {})
{
    static QTemporaryDir importa;
    if (!importa.isValid())
        return false;
    PrgConf.Dirs.ImportaDati = importa.path() + QLatin1Char('/');
    for (auto it = Aggiunti.begin(); it != Aggiunti.end(); ++it) {
        QFile f(PrgConf.Dirs.ImportaDati + it.key());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(it.value()) != it.value().size())
            return false;
    }
    InstallaVerificheDefinizioni();
    // The start stores them under the file tables' lock; a benchmark that
    // runs without the lock list is left without it.
    const bool conLocks = GetLocks() != nullptr;
    bool ok = (conLocks || InitLocks(NomeDatabase)) && AggiornaFileTabelleDiSistema();
    if (!conLocks)
        DoneLocks();
    PrgConf.Dirs.ImportaDati.clear();
    for (auto it = Aggiunti.begin(); ok && it != Aggiunti.end(); ++it) {
        QString memorizzato;
        GetTestoFileTabella(it.key(), memorizzato);
        ok = memorizzato == qrv::fromCp1252(it.value());
    }
    return ok;
}

} // namespace qrvbench
