/*
 * Copies shareholder rows from one table to another in two phases: everything is read into memory
 * first, then written in a single transaction. PassaggioProspettoSociQuadroRH drives it, going on
 * only once TabellaRHPersoneFisiche has returned a usable target table. The pairs in
 * MappaPassaggioRH shape the select, the column check and the insert, so all three follow the same
 * order.
 */
#include "product/shell/passaggiorh.h"

#include <QStringList>
#include <QVariantList>
#include <set>

#include "database/dataapi.h"
#include "database/dataset.h"
#include "database/resinfo.h"
#include "database/unidb.h"
#include "framework/globals.h"
#include "framework/importo.h"
#include "framework/messages.h"
#include "qrv_definizioni.h"

using qrv::calcoli::TImporto;

namespace {

constexpr int ResProspettoSoci = 63;

// One prospect row held in memory between the read and the write.
struct TRigaPassaggioRH {
    QString Socio;
    QVariantList Importi;  // in the map's order, as decimal texts
};

// The company's prospect rows in element order; false when they cannot be read.
bool LeggiProspettoSoci(const QString& Societa, std::vector<TRigaPassaggioRH>& Righe)
{
    const QString prospetto = GetNomeTabellaRes(ResProspettoSoci);
    if (prospetto.isEmpty())
        return false;
    // Fields are counted from 1: the shareholder's code is field 1, and the mapped amounts start
    // at field 2.
    QString colonne = QStringLiteral("pr0000");
    for (const TColonnaPassaggioRH& c : MappaPassaggioRH())
        colonne += QStringLiteral(", ") + QString::fromLatin1(c.ColonnaProspetto);
    TUniQuery* q = EseguiQuery(QStringLiteral("select ") + colonne + QStringLiteral(" from ") + prospetto +
                               QStringLiteral(" where key1 = ") + Virgolette(Societa) + QStringLiteral(" order by key2"));
    // No query means failure, while a query without rows still returns true with Righe empty.
    if (!q)
        return false;
    for (q->First(); !q->Eof(); q->Next()) {
        TRigaPassaggioRH r;
        r.Socio = GetValoreCampo(q, 0, 1, QString()).toString().trimmed();
        // A prospect row without the shareholder's code has nobody to go to.
        if (r.Socio.isEmpty())
            continue;
        for (int i = 2; i <= q->FieldCount(); ++i)
            r.Importi << TImporto::DaValore(GetValoreCampo(q, 0, i, QVariant())).Testo();
        Righe.push_back(std::move(r));
    }
    ChiudiQuery(q);
    return true;
}

// The shareholders whose RH rows came from the company.
bool SociPassatiPrima(const QString& RH, const QString& Societa, std::set<QString>& Soci)
{
    TUniQuery* q = EseguiQuery(QStringLiteral("select distinct key1 from ") + RH + QStringLiteral(" where cod_fisc_ = ") +
                               Virgolette(Societa));
    if (!q)
        return false;
    // Trimmed like the codes read from the prospect, so that a shareholder found in both places is
    // one entry in the set.
    for (q->First(); !q->Eof(); q->Next())
        Soci.insert(GetValoreCampo(q, 0, 1, QString()).toString().trimmed());
    ChiudiQuery(q);
    return true;
}

bool ScriviQuadroRH(const QString& RH, const QString& Societa, const std::vector<TRigaPassaggioRH>& Righe)
{
    // Collected before the delete, which removes the only trace of shareholders who have since
    // left the prospect but still need renumbering.
    std::set<QString> soci;
    if (!SociPassatiPrima(RH, Societa, soci))
        return false;
    if (!EseguiSQL(QStringLiteral("delete from ") + RH + QStringLiteral(" where cod_fisc_ = ") + Virgolette(Societa), {RH},
                   QStringLiteral("Elimino quadro RH - PERSONE FISICHE")))
        return false;
    QStringList colonne{QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("cod_fisc_")};
    for (const TColonnaPassaggioRH& c : MappaPassaggioRH())
        colonne << QString::fromLatin1(c.ColonnaRH);
    // The maximum is read again for each row, so a shareholder listed twice gets two consecutive
    // numbers. With elements 1, 2 and 3 where 2 was the company's, the delete leaves 1 and 3, the
    // new row becomes 4, and the renumbering below gives 1, 2, 3.
    for (const TRigaPassaggioRH& r : Righe) {
        // After the shareholder's last element, whoever wrote the ones before.
        const int elemento =
            SQLGetMax(RH, QStringLiteral("key2"), QStringLiteral("key1 = ") + Virgolette(r.Socio), 0).toInt() + 1;
        // The values must stay in the order of colonne: the two keys, the company's code, then the
        // amounts in map order.
        if (!InsertValoreCampo(RH, colonne, QVariantList{r.Socio, elemento, Societa} + r.Importi))
            return false;
        soci.insert(r.Socio);
    }
    // Each shareholder's elements numbered 1..n again, the company's old gaps closed.
    for (const QString& socio : soci)
        if (!RicompattaElementi(RH, socio))
            return false;
    return true;
}

} // namespace

const std::vector<TColonnaPassaggioRH>& MappaPassaggioRH()
{
    // Position matters: the second pair, c4 from rigo1, is field 3 of the select, the second entry
    // of Importi and the fifth column of the insert.
    static const std::vector<TColonnaPassaggioRH> mappa{
        {"quota", QRV_COL(ResProspettoSoci, "rigo2")},     {"c4", QRV_COL(ResProspettoSoci, "rigo1")},
        {"c9", QRV_COL(ResProspettoSoci, "rigo7")},        {"c10", QRV_COL(ResProspettoSoci, "altricred")},
        {"c8", QRV_COL(ResProspettoSoci, "rigo6")},        {"c13", QRV_COL(ResProspettoSoci, "rigo9")},
        {"c14", QRV_COL(ResProspettoSoci, "rigo8")},
    };
    return mappa;
}

QString TabellaRHPersoneFisiche()
{
    const QString rh = GetNomeTabellaRes(ResQuadroRHPersoneFisiche, 0, InfPersoneFisiche);
    // The name comes from another product's description: a plain table
    // name of this database with every column written, or nothing.
    if (rh.isEmpty() || !TUniDB::NomeValido(rh))
        return QString();
    // The same list that ScriviQuadroRH inserts into; a column added there must be added here too.
    QStringList colonne{QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("cod_fisc_")};
    for (const TColonnaPassaggioRH& c : MappaPassaggioRH())
        colonne << QString::fromLatin1(c.ColonnaRH);
    return EsisteCampo(rh, colonne) ? rh : QString();
}

void PassaggioProspettoSociQuadroRH()
{
    try {
        const QString rh = TabellaRHPersoneFisiche();
        if (rh.isEmpty()) {
            ViewMessaggio({QStringLiteral("Persone Fisiche - 2025 ... non trovato o non installato correttamente")},
                          QString(), mtInformation);
            return;
        }
        const QString societa = PrgConf.CurrDich.CodFiscEsteso;
        std::vector<TRigaPassaggioRH> righe;
        // An empty prospect does not stop the passage: the company's earlier RH rows are still
        // deleted and none are inserted.
        if (societa.isEmpty() || !LeggiProspettoSoci(societa, righe))
            return;
        // The company's rows replaced whole, or left as they were.
        InizioTransazione();
        bool ok = false;
        try {
            ok = ScriviQuadroRH(rh, societa, righe) && ConsolidaTransazione();
        } catch (...) {
            // Closes the transaction before the exception reaches the outer handlers, so any error
            // is reported with no transaction left open here.
            FineTransazione();
            throw;
        }
        FineTransazione();
        if (ok)
            ViewMessaggio({QStringLiteral("Passaggio dati terminato")}, QString(), mtInformation);
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezione(QStringLiteral("PassaggioProspettoSociQuadroRH"));
    }
}
