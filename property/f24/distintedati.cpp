#include "property/f24/distintedati.h"

#include "database/dataapi.h"
#include "database/dataset.h"
#include "database/dbresources.h"
#include "framework/messages.h"
#include "framework/textutils.h"
#include "platform/errors.h"
#include "qrv_definizioni.h"

#include <QMutex>

using qrv::calcoli::TImporto;

namespace {

const QString distKey1 = QString::fromLatin1(QRV_COL(IdResDistinte, "key1"));
const QString distKey2 = QString::fromLatin1(QRV_COL(IdResDistinte, "key2"));
const QString distKey42 = QString::fromLatin1(QRV_COL(IdResDistinte, "key42"));
const QString distDescriz = QString::fromLatin1(QRV_COL(IdResDistinte, "descriz"));
const QString distImporto = QString::fromLatin1(QRV_COL(IdResDistinte, "importo"));

// A stored amount as the exact decimal it stands for.
TImporto importoRigaDistinta(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? TImporto::DaDouble(d) : TImporto::Da(v.toString());
}

} // namespace

QString NomeTabellaDistinte()
{
    // Through the data layer's slot, which the resource list fills at start.
    const auto& nome = qrv::dbResources().nomeTabella;
    return nome ? nome(IdResDistinte, false, QString()) : QString();
}

QString CondizioneDistinta(const TChiaveDistinta& Chiave)
{
    return distKey1 + QStringLiteral(" = ") + Virgolette(Chiave.CodiceFiscale) + QStringLiteral(" and ") + distKey2 +
           QStringLiteral(" = ") + Virgolette(Chiave.IdRigo) + QStringLiteral(" and ") + distKey42 +
           QStringLiteral(" = ") + Virgolette(Chiave.Key42);
}

int ContaRigheDistinta(const TChiaveDistinta& Chiave)
{
    const QString tabella = NomeTabellaDistinte();
    if (tabella.isEmpty())
        return 0;
    return SQLGetCount(tabella, distKey1, CondizioneDistinta(Chiave), 0).toInt();
}

TImporto TotaleRigheDistinta(const TChiaveDistinta& Chiave)
{
    // Summed here line by line as exact decimals: an engine that keeps the
    // column as binary floating point would add them as such.
    QList<TRigaDistinta> righe;
    if (NomeTabellaDistinte().isEmpty() || !LeggiRigheDistinta(Chiave, righe))
        return {};
    return TotaleRighe(righe);
}

bool LeggiRigheDistinta(const TChiaveDistinta& Chiave, QList<TRigaDistinta>& Righe)
{
    Righe.clear();
    TUniQuery* q = nullptr;
    try {
        const QString tabella = NomeTabellaDistinte();
        if (tabella.isEmpty())
            RaiseEccezione(QStringLiteral("Tabella delle distinte non trovata"), QStringLiteral("BuildDistinteForm"));
        q = EseguiQuery(QStringLiteral("select * from ") + tabella + QStringLiteral(" where ") +
                        CondizioneDistinta(Chiave));
        if (!q)
            return false;
        for (q->First(); !q->Eof(); q->Next())
            Righe.append({GetValoreCampo(q, distDescriz, QString()).toString(),
                          importoRigaDistinta(GetValoreCampo(q, distImporto, QVariant()))});
        ChiudiQuery(q);
        return true;
    } catch (...) {
        ChiudiQuery(q);
        GestisciEccezioneRighe(QStringLiteral("BuildDistinteForm"), {QStringLiteral("Codice fiscale: ") + Chiave.CodiceFiscale,
                                                                    QStringLiteral("IdRigo: ") + Chiave.IdRigo});
        return false;
    }
}

bool ScriviRigheDistinta(const TChiaveDistinta& Chiave, const QList<TRigaDistinta>& Righe)
{
    bool aperta = false;
    try {
        const QString tabella = NomeTabellaDistinte();
        if (tabella.isEmpty())
            RaiseEccezione(QStringLiteral("Tabella delle distinte non trovata"), QStringLiteral("SalvaDistinte"));
        aperta = InizioTransazione();
        if (!aperta)
            return false;
        bool ok = EseguiSQL(QStringLiteral("delete from ") + tabella + QStringLiteral(" where ") +
                            CondizioneDistinta(Chiave));
        const QStringList colonne{distKey1, distKey2, distDescriz, distImporto, distKey42};
        for (qsizetype i = 0; ok && i < Righe.size(); ++i)
            ok = InsertValoreCampo(tabella, colonne,
                                   {Chiave.CodiceFiscale, Chiave.IdRigo, Righe[i].Descrizione,
                                    Righe[i].Importo.ToDouble(), Chiave.Key42});
        ok = ok && ConsolidaTransazione();
        FineTransazione();
        return ok;
    } catch (...) {
        if (aperta)
            FineTransazione();
        GestisciEccezioneRighe(QStringLiteral("SalvaDistinte"), {QStringLiteral("Codice fiscale: ") + Chiave.CodiceFiscale,
                                                                QStringLiteral("IdRigo: ") + Chiave.IdRigo});
        return false;
    }
}

TImporto TotaleRighe(const QList<TRigaDistinta>& Righe)
{
    TImporto t;
    for (const TRigaDistinta& r : Righe)
        t += r.Importo;
    return t;
}

QString NuovoIdDistinta(const QDateTime& Adesso)
{
    static QMutex mutex;
    static qint64 ultimo = 0;
    const QMutexLocker lock(&mutex);
    qint64 id = DataOraToStr14(Adesso, true).toLongLong();
    if (id <= ultimo)
        id = ultimo + 1;
    ultimo = id;
    return QString::number(id);
}
