#pragma once
// The resource descriptions as the database object reads them: sections in
// order ([globale] first, then one section per column) with their keys, held
// in memory as INI texts. The definitions layer owns the descriptions and
// fills these slots, so that the database object can create tables and
// indexes from a resource id without linking to it.

#include <QString>
#include <functional>
#include <memory>

#include "platform/inifile.h"

namespace qrv {

struct DbResourceSlots {
    // GetResInfo: the description of an IdRes (none when unknown; errors shown when asked).
    std::function<std::shared_ptr<const TMemIniFile>(int idRes, bool mostraErrori)> descrizione;
    // GetNomeTabellaRes: the table of an IdRes ("" when none).
    std::function<QString(int idRes, bool mostraErrori, const QString& fileInf)> nomeTabella;
    // GetIdResDaNomeTabella: the IdRes of a table (-1 when none).
    std::function<int(const QString& nomeTabella)> idResDaNomeTabella;
    // The description kept in a file.
    std::function<std::shared_ptr<const TMemIniFile>(const QString& nomeFile)> descrizioneDaFile;
};

DbResourceSlots& dbResources();

} // namespace qrv
