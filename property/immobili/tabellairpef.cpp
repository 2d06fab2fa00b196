#include "property/immobili/tabellairpef.h"

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "database/systables.h"
#include "framework/globals.h"
#include "framework/messages.h"

namespace {

QString ElencoImmobili(int Tipo, const QString& Flag, bool Continuazioni)
{
    const QString tabella = GetNomeTabellaRes(Tipo == tiTerreni ? IdResTerreni : IdResFabbricati, 0, FileInfImmobili);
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
    const QString sorgente = GetNomeTabellaRes(terreni ? IdResTerreni : IdResFabbricati, 0, FileInfImmobili);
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


namespace {

int idResImmobili(int Tipo) { return Tipo == tiTerreni ? IdResTerreni : IdResFabbricati; }

// The question over the land or buildings table named Tabella.
std::optional<TDomandaImmobili> domandaSullaTabella(int Tipo, const QString& tabella)
{
    if (tabella.isEmpty())
        return std::nullopt;
    // The main elements the work table starts from: no continuation, flagged.
    // The text, the same for every taxpayer of a batch, is kept per kind
    // (land and buildings alternate in a return's run).
    const bool societa = Tipo == tiFabbricatiSocieta;
    thread_local TTestoPerTabella testi[3];
    const QString sql = testi[societa ? 2 : Tipo == tiTerreni ? 0 : 1].Testo(tabella, [&] {
        return QStringLiteral("select 1 from ") + tabella +
               QStringLiteral(" where key1 = ? and (idcontinua is null or idcontinua = ?) and ") +
               (societa ? QStringLiteral("soggimpr") : QStringLiteral("soggirpef")) + QStringLiteral(" = ? limit 1");
    });
    return TDomandaImmobili{sql, {PrgConf.CurrDich.CodFiscEsteso, QString(QLatin1String("")), QStringLiteral("X")}};
}

} // namespace

std::optional<TDomandaImmobili> DomandaImmobiliIrpef(int Tipo)
{
    return domandaSullaTabella(Tipo, GetNomeTabellaRes(idResImmobili(Tipo), 0, FileInfImmobili));
}

std::vector<std::optional<TDomandaImmobili>> DomandeImmobiliIrpef(const QList<int>& Tipi)
{
    QList<int> id;
    for (const int tipo : Tipi)
        id << idResImmobili(tipo);
    const QStringList tabelle = GetNomiTabelleResEsterne(id, 0, FileInfImmobili);
    std::vector<std::optional<TDomandaImmobili>> domande;
    for (qsizetype i = 0; i < Tipi.size(); ++i)
        domande.push_back(domandaSullaTabella(Tipi[i], tabelle[i]));
    return domande;
}

std::optional<bool> EsistonoImmobiliIrpef(int Tipo)
{
    const std::optional<TDomandaImmobili> d = DomandaImmobiliIrpef(Tipo);
    if (!d)
        return std::nullopt;
    // Only whether a row comes: it is taken as it is read, no set of rows made.
    bool riga = false;
    if (!EseguiSelectRighe(d->Sql, std::vector<QVariant>(d->Valori.begin(), d->Valori.end()),
                           [&](size_t, const qrv::Row&) {
                               riga = true;
                               return false;
                           }, false))
        return std::nullopt;
    return riga;
}

bool SenzaImmobiliIrpef(int Tipo)
{
    const std::optional<bool> righe = EsistonoImmobiliIrpef(Tipo);
    return righe && !*righe;
}
