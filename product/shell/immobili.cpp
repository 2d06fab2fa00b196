#include "product/shell/immobili.h"

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "database/systables.h"
#include "database/systables_trace.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "product/shell/servizi.h"
#include "property/immobili/immobili.h"
#include "property/immobili/tabellairpef.h"

namespace {

bool Compilato(TDataSet* d, const char* campo)
{
    TField* f = d->FindField(QString::fromLatin1(campo));
    return f && !f->AsString().trimmed().isEmpty();
}

} // namespace

void ScrivoRiferimentoAffitto(int RighePerModulo)
{
    const QString lavoro = QStringLiteral("#FabbricatiIrpef");
    // A taxpayer without flagged buildings has nothing to number: no work
    // table is made (one made and dropped for every return of a batch lets
    // every prepared statement go).
    if (SenzaImmobiliIrpef(tiFabbricati) || !GeneraTabellaImmobiliIrpef(tiFabbricati, lavoro))
        return;
    TUniQuery* righe = nullptr;
    TUniTable* fabbricati = nullptr;
    try {
        righe = EseguiQuery(SQLSelect({}) + SQLFrom(lavoro) + SQLOrderBy({QStringLiteral("key2")}, true));
        if (righe && !righe->IsEmpty())
            fabbricati = ApriTabella(GetNomeTabellaRes(IdResFabbricati, 0, FileInfImmobili), QString(), true, false, true, true);
        if (fabbricati) {
            int riga = 0, modulo = 1;
            for (righe->First(); !righe->Eof(); righe->Next()) {
                if (++riga > RighePerModulo) {
                    riga = 1;
                    ++modulo;
                }
                const QVariantList chiave{PrgConf.CurrDich.CodFiscEsteso, righe->FieldByName(QStringLiteral("key2orig"))->AsInteger()};
                if (!fabbricati->Locate(QStringLiteral("key1;key2"), chiave))
                    continue;
                const bool affitto = Compilato(righe, "dataregist") || Compilato(righe, "codcontratto") || Compilato(righe, "contr30");
                const bool cin = Compilato(righe, "codice_cin");
                fabbricati->Edit();
                fabbricati->FieldByName(QStringLiteral("nordine"))->SetValue(affitto ? QString::number(riga) : QString());
                fabbricati->FieldByName(QStringLiteral("nmodello"))->SetValue(affitto ? QString::number(modulo) : QString());
                fabbricati->FieldByName(QStringLiteral("nordine_cin"))->SetValue(cin ? QString::number(riga) : QString());
                fabbricati->FieldByName(QStringLiteral("nmodello_cin"))->SetValue(cin ? QString::number(modulo) : QString());
                fabbricati->Post();
            }
        }
    } catch (...) {
        GestisciEccezione(QStringLiteral("ScrivoRiferimentoAffitto"));
    }
    ChiudiQuery(righe);
    ChiudiTabella(fabbricati);
}

void RicalcoloImmobiliImportati(const QString& CodiceFiscale)
{
    const QString chiave = MarcaRicalcoloImu(CodiceFiscale);
    if (!EsisteTraceLog(chiave))
        return;
    // Without the buildings screen the marker stays, so that the
    // recalculation still happens once the screen is there.
    auto& ricalcolo = ServiziProdotto().RicalcoloFabbricati;
    if (!ricalcolo)
        return;
    ricalcolo();
    CancellaTraceLog(chiave);
}
