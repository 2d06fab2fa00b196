#include "database/systables_trace.h"

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "framework/messages.h"

namespace {

constexpr int kIdResTrace = 495;

QString condizione(const QString& Identificativo)
{
    return QStringLiteral("key1") + QStringLiteral("=") + Virgolette(Identificativo);
}

} // namespace

bool ScriviTraceLog(const QString& Identificativo, const QString& Descrizione)
{
    const QString tabella = GetNomeTabellaRes(kIdResTrace, 1);
    if (tabella.isEmpty())
        return false;
    const QStringList campi{QStringLiteral("key1"), QStringLiteral("descriz")};
    // the identifier bound: the count is prepared once for a passage's many returns
    qrv::ResultSet n;
    if (EseguiSelectParametri(QStringLiteral("select count(key1) from ") + tabella + QStringLiteral(" where key1 = ?"),
                              {Identificativo}, n) &&
        !n.rows.empty() && n.rows.front()[0].toInt() > 0)
        return UpdateValoreCampo(tabella, QStringLiteral("key1"), Identificativo, campi, {Identificativo, Descrizione});
    return InsertValoreCampo(tabella, campi, {Identificativo, Descrizione});
}

void LeggiTraceLog(const QString& Identificativo, QString& Descrizione)
{
    Descrizione.clear();
    const QString tabella = GetNomeTabellaRes(kIdResTrace, 0);
    if (tabella.isEmpty() || !EsisteTabella(tabella, false))
        return;
    Descrizione = SQLGetValoreCampo(tabella, QStringLiteral("key1"), Identificativo, QStringLiteral("descriz"), QString(),
                                    false)
                      .toString();
}

QHash<QString, QString> LeggiTraceLog(const QStringList& Identificativi)
{
    QHash<QString, QString> out;
    const QString tabella = GetNomeTabellaRes(kIdResTrace, 0);
    if (Identificativi.isEmpty() || tabella.isEmpty() || !EsisteTabella(tabella, false))
        return out;
    QStringList valori;
    for (const QString& i : Identificativi)
        valori << Virgolette(i);
    TUniQuery* q = EseguiQuery(QStringLiteral("select key1, descriz from ") + tabella + QStringLiteral(" where key1 in (")
                                   + valori.join(QStringLiteral(", ")) + QLatin1Char(')'),
                               false, QString(), false);
    if (!q)
        return out;
    // Identifiers compare as the column does, without regard to case.
    QHash<QString, QString> letti;
    TField* chiave = q->FieldByName(QStringLiteral("key1"));
    TField* descrizione = q->FieldByName(QStringLiteral("descriz"));
    for (q->First(); !q->Eof(); q->Next())
        letti.insert(chiave->AsString().toLower(), descrizione->AsString());
    ChiudiQuery(q);
    for (const QString& i : Identificativi)
        if (const auto it = letti.constFind(i.toLower()); it != letti.constEnd())
            out.insert(i, *it);
    return out;
}

bool EsisteTraceLog(const QString& Identificativo)
{
    const QString tabella = GetNomeTabellaRes(kIdResTrace, 1);
    if (tabella.isEmpty())
        return false;
    // Asked at every write of a passage: the identifier is bound, so the
    // statement is prepared once. A failure has been shown: no trace then.
    qrv::ResultSet r;
    return EseguiSelectParametri(QStringLiteral("select key1 from ") + tabella + QStringLiteral(" where key1 = ?"),
                                 {Identificativo}, r) &&
           !r.rows.empty();
}

bool CancellaTraceLog(const QString& Identificativo)
{
    const QString tabella = GetNomeTabellaRes(kIdResTrace, 1);
    if (tabella.isEmpty())
        return false;
    return EseguiSQL(QStringLiteral("delete from ") + tabella + QStringLiteral(" where ") + condizione(Identificativo),
                     {tabella}, QString(), true);
}

bool AcquisisciLock(const QString& Nome, const QString& Info, bool Attendi)
{
    return StartLock(Nome, ltTabella, Info, Attendi);
}

bool RilasciaLock(const QString& Nome)
{
    return EndLock(Nome, ltTabella);
}
