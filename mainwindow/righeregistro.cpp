#include "mainwindow/righeregistro.h"

#include <QHash>
#include <QStringList>

#include "database/dataapi.h"
#include "database/dataset.h"
#include "database/resinfo.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "platform/italian.h"

namespace {
constexpr int kResRegistroRighe = 496;
const QString kInfoSalvaRegistro = QStringLiteral("Aggiornamento registro telematici");

QStringList valoriRiga(const TRigaRegistroTelematici& r)
{
    return {r.NomeFile, r.Intermediario, r.DataCreazione, r.StatoControllo,
            r.DataInvio, r.DataRicevuta, r.Protocollo, r.Esito};
}

QString chiaveRiga(const QString& Key1, int Key2)
{
    return Key1.toUpper() + QLatin1Char('|') + QString::number(Key2);
}
} // namespace

QStringList StatiControlloRegistro(bool ConSuite)
{
    QStringList s{QStringLiteral("CONTROLLATO"), QStringLiteral("PRESENZA ERRORI"), QStringLiteral("DA CONTROLLARE")};
    if (ConSuite)
        s << QStringLiteral("ESPORTATO IN TELVANTO SUITE");
    return s;
}

QStringList EsitiRegistro()
{
    return {QStringLiteral("FILE ACCOLTO"), QStringLiteral("FILE RESPINTO")};
}

QDate DataMinimaRegistro()
{
    return QDate(2025, 1, 1);
}

bool DataRegistroAccettabile(const QString& Testo)
{
    if (Testo.trimmed().isEmpty())
        return true;
    const QDate d = qrv::parseDateIt(Testo.trimmed());
    return d.isValid() && d >= DataMinimaRegistro();
}

QString DataRegistroNormalizzata(const QString& Testo)
{
    const QDate d = qrv::parseDateIt(Testo.trimmed());
    return d.isValid() ? qrv::formatDateIt(d) : QString();
}

QStringList ColonneRegistroTelematici()
{
    return {QStringLiteral("nomefile"), QStringLiteral("intermed"), QStringLiteral("dtcreazion"),
            QStringLiteral("stcontroll"), QStringLiteral("dtinvio"), QStringLiteral("dtricevuta"),
            QStringLiteral("protocollo"), QStringLiteral("stato")};
}

bool LeggiRegistroTelematici(QVector<TRigaRegistroTelematici>& Righe)
{
    Righe.clear();
    const QString tabella = GetNomeTabellaRes(kResRegistroRighe, 0);
    if (tabella.isEmpty())
        return false;
    TUniQuery* q = nullptr;
    try {
        q = EseguiQuery(QStringLiteral("select key1, key2, ") + ColonneRegistroTelematici().join(QStringLiteral(", ")) +
                        QStringLiteral(" from ") + tabella + QStringLiteral(" order by key2"));
        if (!q)
            return false;
        for (q->First(); !q->Eof(); q->Next()) {
            const QString key1 = q->Field(0)->AsString().trimmed();
            if (key1.compare(PrgConf.AppInfo.Sigla, Qt::CaseInsensitive) != 0)
                continue;
            TRigaRegistroTelematici r;
            r.Key1 = key1;
            r.Key2 = q->Field(1)->AsInteger();
            r.NomeFile = q->Field(2)->AsString();
            r.Intermediario = q->Field(3)->AsString();
            r.DataCreazione = q->Field(4)->AsString();
            r.StatoControllo = q->Field(5)->AsString();
            r.DataInvio = q->Field(6)->AsString();
            r.DataRicevuta = q->Field(7)->AsString();
            r.Protocollo = q->Field(8)->AsString();
            r.Esito = q->Field(9)->AsString();
            Righe << r;
        }
    } catch (...) {
        GestisciEccezione(QStringLiteral("LoadRegistroTelematico"));
        ChiudiQuery(q);
        Righe.clear();
        return false;
    }
    ChiudiQuery(q);
    return true;
}

int SalvaRegistroTelematici(const QVector<TRigaRegistroTelematici>& Lette,
                            const QVector<TRigaRegistroTelematici>& Modificate)
{
    const QString tabella = GetNomeTabellaRes(kResRegistroRighe, 0);
    if (tabella.isEmpty())
        return -1;
    QHash<QString, const TRigaRegistroTelematici*> prima;
    for (const auto& r : Lette)
        prima.insert(chiaveRiga(r.Key1, r.Key2), &r);
    const QStringList colonne = ColonneRegistroTelematici();
    int scritte = 0;
    for (const auto& r : Modificate) {
        const auto* p = prima.value(chiaveRiga(r.Key1, r.Key2));
        const QStringList nuovi = valoriRiga(r);
        const QStringList vecchi = p ? valoriRiga(*p) : QStringList();
        QStringList assegnazioni;
        for (int i = 0; i < colonne.size(); ++i)
            if (!p || nuovi.at(i) != vecchi.at(i))
                assegnazioni << colonne.at(i) + QStringLiteral(" = ") +
                                    (nuovi.at(i).isEmpty() ? QStringLiteral("null") : Virgolette(nuovi.at(i)));
        if (assegnazioni.isEmpty())
            continue;
        int toccate = 0;
        try {
            const QString sql = QStringLiteral("update ") + tabella + QStringLiteral(" set ") +
                                assegnazioni.join(QStringLiteral(", ")) + QStringLiteral(" where key1 = ") +
                                Virgolette(r.Key1) + QStringLiteral(" and key2 = ") + QString::number(r.Key2);
            if (!EseguiSQLRighe(sql, toccate, {tabella}, kInfoSalvaRegistro))
                return -1;
        } catch (...) {
            GestisciEccezione(QStringLiteral("Salva"), r.NomeFile);
            return -1;
        }
        if (toccate == 0) {
            ViewMessaggio({QStringLiteral("Record non trovato:"), QStringLiteral("Tabella: ") + tabella}, QString(),
                          mtError);
            continue;
        }
        ++scritte;
    }
    return scritte;
}
