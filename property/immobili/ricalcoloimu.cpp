#include "property/immobili/ricalcoloimu.h"

#include <QSet>
#include <QStringList>
#include <QVariantList>

#include "database/dataapi.h"
#include "database/systables_trace.h"
#include "framework/globals.h"
#include "framework/statosqregole.h"
#include "property/aliquoteimu/righealiquote.h"
#include "property/immobili/fabbricati.h"
#include "property/immobili/immobili.h"
#include "property/immobili/terreni.h"

bool SegnalaRicalcoloImuComune(const QString& CodiceComune)
{
    const QString comune = CodiceComune.trimmed().toUpper();
    if (comune.isEmpty())
        return true;
    // One statement over whichever of the two tables this database holds.
    QStringList parti;
    QVariantList valori;
    for (const int idRes : {kIdResTerreni, kIdResFabbricati}) {
        const QString tabella = TabellaImmobili(idRes);
        if (tabella.isEmpty() || !EsisteTabella(tabella))
            continue;
        parti << QStringLiteral("select distinct key1 from ") + tabella
                     + QStringLiteral(" where upper(codicecomu) = ? and upper(soggici) = ?");
        valori << comune << QStringLiteral("X");
    }
    if (parti.isEmpty())
        return true;
    qrv::ResultSet rs;
    if (!EseguiSelectParametri(parti.join(QStringLiteral(" union ")), valori, rs))
        return false;
    // Rows are kept under the extended code; the mark is the taxpayer's, under
    // his real one, and is written once however many returns he has.
    QSet<QString> segnalati;
    for (const qrv::Row& riga : rs.rows) {
        const QString reale = PrefissoUnderscore(riga.at(0).toString().trimmed());
        if (reale.isEmpty() || segnalati.contains(reale))
            continue;
        segnalati.insert(reale);
        SegnalaRicalcoloImu(reale);
    }
    return true;
}

bool RicalcoloImuSegnalato()
{
    const QString marca = MarcaRicalcoloImu(PrgConf.CurrDich.CodFiscReale);
    if (PrgConf.CurrDich.CodFiscReale.isEmpty() || !EsisteTraceLog(marca))
        return true;
    if (!qrv::immobili::RicalcoloFabbricati() || !RicalcoloTerreni())
        return false;
    CancellaTraceLog(marca);
    return true;
}
