#include "database/systables_lookup.h"

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "framework/globals.h"
#include "framework/messages.h"

std::function<void()>& AggiornaLookupDichiaranti()
{
    static std::function<void()> f;
    return f;
}

void AggiornaTabellaLookupAnagraficaUnica()
{
    TUniQuery* q = nullptr;
    QString nome;
    try {
        const QString registro = GetNomeTabellaRes(0, 0);
        if (registro.isEmpty())
            return;
        // A database name may hold characters no table name can: they become "_".
        QString db = GetNomeDatabase().toLower();
        for (QChar& c : db)
            if (!(c.isLetterOrNumber() || c == QLatin1Char('_')) || c.unicode() > 0x7F)
                c = QLatin1Char('_');
        nome = QStringLiteral("#") + (registro + QLatin1Char('_') + db).toLower();
        PrgConf.LookupAU.NomeTabella = nome;
        if (EsisteTabella(nome, false))
            EliminaTabella(nome);
        PrgConf.LookupAU.NomeTabella.clear();
        const QString colonne = QStringLiteral("key1,part_iva,cogn_rag_s,nome");
        q = EseguiQuery(QStringLiteral("select ") + colonne + QStringLiteral(" from ") + registro, false, QString(), true);
        if (q) {
            PrgConf.LookupAU.NomeTabella = nome;
            // The table as the registry's columns make it; the server copies
            // the rows, in one statement rather than one per taxpayer.
            if (!CreaTabellaTemp(q, nome, batCopy, true)
                || (q->RecordCount() > 0
                    && !EseguiSQL(QStringLiteral("insert into ") + nome + QStringLiteral(" (") + colonne
                                  + QStringLiteral(") select ") + colonne + QStringLiteral(" from ") + registro)))
                PrgConf.LookupAU.NomeTabella.clear();
            if (AggiornaLookupDichiaranti())
                AggiornaLookupDichiaranti()();
            ChiudiQuery(q);
        }
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("AggiornaTabellaLookupAnagraficaUnica"), {QStringLiteral("LookupAU: ") + nome});
        PrgConf.LookupAU.NomeTabella.clear();
        if (q)
            ChiudiQuery(q);
    }
}
