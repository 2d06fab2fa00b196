#include "property/immobili/ricalcoloimu.h"

#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <algorithm>

#include "database/dataapi.h"
#include "database/systables_trace.h"
#include "framework/globals.h"
#include "framework/statosqregole.h"
#include "property/aliquoteimu/righealiquote.h"
#include "property/immobili/fabbricati.h"
#include "property/immobili/immobili.h"
#include "property/immobili/terreni.h"

namespace {

// Rows are kept under the extended code; the mark is the taxpayer's, under
// his real one, and is written once however many returns he has.
void segnalaProprietari(const qrv::ResultSet& Righe, QSet<QString>& Segnalati)
{
    for (const qrv::Row& riga : Righe.rows) {
        const QString reale = PrefissoUnderscore(riga.at(0).toString().trimmed());
        if (reale.isEmpty() || Segnalati.contains(reale))
            continue;
        Segnalati.insert(reale);
        SegnalaRicalcoloImu(reale);
    }
}

} // namespace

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
    QSet<QString> segnalati;
    segnalaProprietari(rs, segnalati);
    return true;
}

bool SegnalaRicalcoloImuComuni(const QStringList& CodiciComuni)
{
    // A fixed number of codes bound, so that the statement is prepared once
    // for a whole update of the rates.
    constexpr qsizetype kCodici = 50;
    QStringList comuni;
    for (const QString& c : CodiciComuni)
        if (const QString codice = c.trimmed().toUpper(); !codice.isEmpty() && !comuni.contains(codice))
            comuni << codice;
    if (comuni.isEmpty())
        return true;
    QStringList tabelle;
    for (const int idRes : {kIdResTerreni, kIdResFabbricati}) {
        const QString tabella = TabellaImmobili(idRes);
        if (!tabella.isEmpty() && EsisteTabella(tabella))
            tabelle << tabella;
    }
    if (tabelle.isEmpty())
        return true;
    static const QString segnaposti = QStringLiteral(",?").repeated(kCodici).mid(1);
    QStringList parti;
    for (const QString& tabella : std::as_const(tabelle))
        parti << QStringLiteral("select distinct key1 from ") + tabella + QStringLiteral(" where upper(codicecomu) in (")
                     + segnaposti + QStringLiteral(") and upper(soggici) = ?");
    const QString sql = parti.join(QStringLiteral(" union "));
    QSet<QString> segnalati;
    for (qsizetype da = 0; da < comuni.size(); da += kCodici) {
        QVariantList valori;
        for (qsizetype t = 0; t < tabelle.size(); ++t) {
            for (qsizetype i = 0; i < kCodici; ++i)
                valori << comuni.at(std::min(da + i, comuni.size() - 1));
            valori << QStringLiteral("X");
        }
        qrv::ResultSet rs;
        if (!EseguiSelectParametri(sql, valori, rs, false))
            return false;
        segnalaProprietari(rs, segnalati);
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
