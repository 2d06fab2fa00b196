#include "product/shell/immobili.h"

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "database/systables.h"
#include "database/systables_trace.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "product/shell/servizi.h"

namespace {

constexpr int ResTerreni = 50, ResFabbricati = 51;

QString ElencoImmobili(int Tipo, const QString& Flag, bool Continuazioni)
{
    const QString tabella = GetNomeTabellaRes(Tipo == tiTerreni ? ResTerreni : ResFabbricati, 0, FileInfImmobili);
    return SQLSelect({}) + SQLFrom(tabella) +
           SQLWhere(SQLCondizione(QStringLiteral("key1"), 0, PrgConf.CurrDich.CodFiscEsteso)) +
           SQLAnd(QStringLiteral("coalesce(idcontinua, \"\") ") + (Continuazioni ? QStringLiteral("<> \"\"") : QStringLiteral("= \"\""))) +
           SQLAnd(SQLCondizione(Flag, 0, QStringLiteral("X"))) + SQLOrderBy({QStringLiteral("key2")}, true);
}

// Appends a copy of the source's current row with its new number.
void Accoda(TVirtualTable* Dest, TDataSet* Src, int& Contatore)
{
    Dest->Append();
    for (int i = 0; i < Dest->FieldCount(); ++i) {
        TField* f = Dest->Field(i);
        if (TField* s = Src->FindField(f->FieldName()))
            f->SetValue(s->Value());
    }
    Dest->FieldByName(QStringLiteral("key2orig"))->SetValue(Src->FieldByName(QStringLiteral("key2"))->AsInteger());
    Dest->FieldByName(QStringLiteral("key2"))->SetValue(++Contatore);
    Dest->Post();
}

bool Compilato(TDataSet* d, const char* campo)
{
    TField* f = d->FindField(QString::fromLatin1(campo));
    return f && !f->AsString().trimmed().isEmpty();
}

} // namespace

bool GeneraTabellaImmobiliIrpef(int Tipo, const QString& NomeTabellaTemp)
{
    if (EsisteTabella(NomeTabellaTemp))
        EliminaTabella(NomeTabellaTemp);
    const bool terreni = Tipo == tiTerreni;
    const QString identificativo = terreni ? QStringLiteral("idterreno") : QStringLiteral("idfabbrica");
    QString descrizione = terreni ? QStringLiteral("terreni") : QStringLiteral("fabbricati");
    QString flag = QStringLiteral("soggirpef");
    if (Tipo == tiFabbricatiSocieta) {
        flag = QStringLiteral("soggimpr");
        descrizione = QStringLiteral("fabbricati società");
    }
    const QString sorgente = GetNomeTabellaRes(terreni ? ResTerreni : ResFabbricati, 0, FileInfImmobili);
    if (sorgente.isEmpty())
        return false;

    TVirtualTable* lavoro = nullptr;
    TUniQuery* principali = nullptr;
    TUniQuery* continuazioni = nullptr;
    bool fatto = false;
    try {
        lavoro = CreaTabellaVirtualeDaTabella(sorgente, true);
        if (!lavoro || !AggiungiCampoTabellaVirtuale(lavoro, QStringLiteral("key2orig"), tcInteger, 0)) {
            ChiudiTabella(lavoro);
            return false;
        }
        if (!lavoro->Active())
            lavoro->Open();
        while (!lavoro->IsEmpty()) {
            lavoro->First();
            lavoro->Delete();
        }
        principali = EseguiQuery(ElencoImmobili(Tipo, flag, false));
        continuazioni = EseguiQuery(ElencoImmobili(Tipo, flag, true));
        if (principali && continuazioni) {
            int contatore = 0;
            for (principali->First(); !principali->Eof(); principali->Next()) {
                Accoda(lavoro, principali, contatore);
                const QString id = principali->FieldByName(identificativo)->AsString().trimmed();
                for (continuazioni->First(); !continuazioni->Eof(); continuazioni->Next())
                    if (!id.isEmpty() && continuazioni->FieldByName(QStringLiteral("idcontinua"))->AsString().trimmed() == id)
                        Accoda(lavoro, continuazioni, contatore);
            }
            fatto = CreaTabellaTemp(lavoro, NomeTabellaTemp, batCopy, false);
        }
    } catch (...) {
        GestisciEccezione(QStringLiteral("Generazione ") + descrizione, PrgConf.CurrDich.CodFiscReale);
        fatto = false;
    }
    ChiudiQuery(principali);
    ChiudiQuery(continuazioni);
    ChiudiTabella(lavoro);
    return fatto;
}

void ScrivoRiferimentoAffitto(int RighePerModulo)
{
    const QString lavoro = QStringLiteral("#FabbricatiIrpef");
    if (!GeneraTabellaImmobiliIrpef(tiFabbricati, lavoro))
        return;
    TUniQuery* righe = nullptr;
    TUniTable* fabbricati = nullptr;
    try {
        righe = EseguiQuery(SQLSelect({}) + SQLFrom(lavoro) + SQLOrderBy({QStringLiteral("key2")}, true));
        if (righe && !righe->IsEmpty())
            fabbricati = ApriTabella(GetNomeTabellaRes(ResFabbricati, 0, FileInfImmobili), QString(), true, false, true, true);
        if (fabbricati) {
            int riga = 0, modulo = 1;
            for (righe->First(); !righe->Eof(); righe->Next()) {
                if (++riga > RighePerModulo) {
                    riga = 1;
                    ++modulo;
                }
                const QVariantList chiave{PrgConf.CurrDich.CodFiscReale, righe->FieldByName(QStringLiteral("key2orig"))->AsInteger()};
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
    const QString chiave = CodiceFiscale + QStringLiteral("-IMMOBILI-2025.IMU");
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
