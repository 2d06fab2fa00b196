/*
 * Works out which tables hold a return or a registry row and deletes one code's rows from them.
 * Table names come through the resource hook, the built-in resources are subtracted, and the
 * resulting list drives one delete per table. A return goes through a transaction under its code's
 * key lock, while a registry taxpayer is a single delete by resource id.
 */
#include "database/eliminazione.h"

#include <QSet>

#include "database/dataapi.h"
#include "database/dbresources.h"
#include "database/resinfo.h"
#include "database/strumentitransazione.h"
#include "database/unidb.h"
#include "framework/globals.h"
#include "framework/messages.h"

namespace {

constexpr int kAnagraficaUnica = 0;

// Lower-cased so that the set lookups and comparisons below ignore case; empty when no resolver is
// installed, which callers treat as no table.
QString tabella(int IdRes)
{
    const auto& r = qrv::dbResources();
    return r.nomeTabella ? r.nomeTabella(IdRes, false, QString()).toLower() : QString();
}

// A return's deletion on its tables, in one transaction under the key lock.
bool eliminaDichiarazione(const QString& codice)
{
    return qrv::InTransazioneCodici(
        {codice}, QStringLiteral("Cancellazione dichiarante in corso (") + codice + QLatin1Char(')'), {}, [&] {
            const QStringList tabelle = TabelleContribuente(teDichiarazione);
            const QString condizione = CondizioneContribuente(codice);
            // The first refused delete ends the loop, and false tells the transaction helper that
            // the work failed.
            for (const QString& t : tabelle)
                if (!EseguiSQL(QStringLiteral("delete from ") + t + QStringLiteral(" where ") + condizione, {t},
                               QStringLiteral("Elimina records dalla tabella: ") + t, true))
                    return false;
            return true;
        });
}

} // namespace

namespace {

// The built-in resources are the office's shared data: neither their ids nor
// their tables (an alias may share one) belong to a return.
struct TIncorporate {
    QSet<int> Id;
    QSet<QString> Tabelle;
};

TIncorporate Incorporate()
{
    TIncorporate r;
    for (const auto& b : ResIncorporate()) {
        r.Id.insert(b.IdRes);
        const QString t = tabella(b.IdRes);
        if (!t.isEmpty())
            r.Tabelle.insert(t);
    }
    return r;
}

bool DiDichiarazione(const TIncorporate& Inc, int IdRes)
{
    // The table test catches an id that is not built-in itself but is an alias of a built-in
    // table.
    return IdRes >= 1 && IdRes < 100 && !Inc.Id.contains(IdRes) && !Inc.Tabelle.contains(tabella(IdRes));
}

} // namespace

QList<int> RisorseDichiarazione()
{
    // Built once for the whole loop, since it resolves the table of every built-in resource.
    const TIncorporate inc = Incorporate();
    QList<int> ids;
    for (int id = 1; id < 100; ++id)
        if (DiDichiarazione(inc, id))
            ids << id;
    return ids;
}

bool IsRisorsaDichiarazione(int IdRes) { return DiDichiarazione(Incorporate(), IdRes); }

QStringList TabelleContribuente(TTipoEliminazione Tipo)
{
    QList<int> ids;
    if (Tipo == teAnagrafica) {
        ids << kAnagraficaUnica;
    } else {
        ids = RisorseDichiarazione();
        const QString dichiaranti = tabella(PrgConf.SelDich.IdRes);
        bool condivisa = false;
        // A declarants table shared with a built-in resource is left out, so its rows survive the
        // deletion.
        for (const auto& b : ResIncorporate())
            condivisa = condivisa || (!dichiaranti.isEmpty() && tabella(b.IdRes) == dichiaranti);
        if (!condivisa)
            ids << PrgConf.SelDich.IdRes;
    }
    QStringList tabelle;
    for (int id : ids) {
        const QString t = tabella(id);
        // Several ids may resolve to one table, which is listed once. The name is joined into the
        // delete as it is, hence the validity test.
        if (!t.isEmpty() && !tabelle.contains(t) && TUniDB::NomeValido(t) && EsisteTabella(t))
            tabelle << t;
    }
    return tabelle;
}

QString CondizioneContribuente(const QString& Codice)
{
    return QStringLiteral("key1 = ") + Virgolette(Codice);
}

bool EliminaContribuente(const QString& Codice, TTipoEliminazione Tipo)
{
    const QString codice = Codice.trimmed();
    // A blank code is refused before any condition is built: key1 = '' would select rows without a
    // code.
    if (codice.isEmpty())
        return false;
    if (Tipo == teAnagrafica)
        return EliminaRecordsIdRes(kAnagraficaUnica, QStringLiteral("key1"), codice);
    return eliminaDichiarazione(codice);
}
