#include "product/shell/flagfrontespizio.h"

#include "database/dataapi.h"
#include "database/deffiles.h"
#include "database/resinfo.h"
#include "filing/anagraficaunica.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "product/shell/servizi.h"
#include "product/shell/verifiche.h"
#include "qrv_definizioni.h"

namespace {

constexpr int ResFrontespizioFlag = 3;

struct TBox {
    int Tipo;
    const char* Colonna;
    const char* Etichetta;
};
constexpr TBox Boxes[] = {
    {ffIVA, QRV_COL(3, "key9"), "IVA"},           {ffIndicatori, QRV_COL(3, "key10"), "INDICATORI"},
    {ffRW, QRV_COL(3, "key11"), "RW"},            {ffVO, QRV_COL(3, "key12"), "VO"},
    {ffAC, QRV_COL(3, "key13"), "AC"},            {ffISA, QRV_COL(3, "key14"), "ISA"},
    {ffParametri, QRV_COL(3, "key15"), "PARAMETRI"},
};

const TBox* Box(int Tipo)
{
    for (const TBox& b : Boxes)
        if (b.Tipo == Tipo)
            return &b;
    return nullptr;
}

// key14 and key15 of the current taxpayer's frontispiece row (of another
// product's index when NomeFileInf is given).
bool LeggiIsaParametri(const QString& NomeFileInf, QString& Isa, QString& Parametri)
{
    QVariantList v;
    bool trovata = false;
    const QString tabella = GetNomeTabellaRes(ResFrontespizioFlag, 0, NomeFileInf);
    if (!LeggiRigaDichiarante(tabella, PrgConf.CurrDich.CodFiscEsteso,
                              {QString::fromLatin1(QRV_COL(3, "key14")), QString::fromLatin1(QRV_COL(3, "key15"))}, v, trovata) ||
        !trovata)
        return false;
    Isa = TestoValore(v[0]).trimmed();
    Parametri = TestoValore(v[1]).trimmed();
    return true;
}

} // namespace

QString ColonnaFlagFrontespizio(int Tipo)
{
    const TBox* b = Box(Tipo);
    return b ? QString::fromLatin1(b->Colonna) : QString();
}

QString EtichettaFlagFrontespizio(int Tipo)
{
    const TBox* b = Box(Tipo);
    return b ? QString::fromLatin1(b->Etichetta) : QString();
}

bool CheckFlagFrontespizio(int Tipo, bool Avvisa, const QString& CodiceFiscale)
{
    bool impostato = false;
    if (const TBox* b = Box(Tipo)) {
        const QString cf = CodiceFiscale.isEmpty() ? PrgConf.CurrDich.CodFiscReale : CodiceFiscale;
        QVariantList v;
        bool trovata = false;
        if (LeggiRigaDichiarante(GetNomeTabellaRes(ResFrontespizioFlag, 0), cf, {QString::fromLatin1(b->Colonna)}, v, trovata) &&
            trovata)
            impostato = !TestoValore(v[0]).trimmed().isEmpty();
    }
    if (!impostato && Avvisa)
        ViewMessaggio({QStringLiteral("Flag \"") + EtichettaFlagFrontespizio(Tipo) +
                           QStringLiteral("\" non inserito nel frontespizio"),
                       QString(), QStringLiteral("Verificare la sezione \"Tipo dichiarazione\"")},
                      QString(), mtWarning);
    return impostato;
}

double SommaCampoDichiarante(const QString& NomeTabella, const QString& NomeCampo)
{
    if (NomeTabella.isEmpty())
        return 0;
    TUniQuery* q = EseguiQuery(SQLSelect({QStringLiteral("SUM(") + NomeCampo + QLatin1Char(')')}) + SQLFrom(NomeTabella) +
                               SQLWhere(SQLCondizione(QStringLiteral("key1"), 0, PrgConf.CurrDich.CodFiscEsteso)));
    if (!q)
        return 0;
    double somma = 0;
    if (!q->IsEmpty()) {
        q->First();
        const QVariant v = q->Field(0)->Value();
        somma = v.isNull() ? 0.0 : v.toDouble();
    }
    ChiudiQuery(q);
    return somma;
}

void CosaHoBarratoParametriOStudiFRD(const QString&, bool& Isa, bool& Parametri, const QString& NomeFileInf)
{
    Isa = false;
    Parametri = false;
    try {
        QString isa, parametri;
        if (LeggiIsaParametri(NomeFileInf, isa, parametri)) {
            Isa = !isa.isEmpty();
            Parametri = !parametri.isEmpty() && !Isa;
        }
    } catch (...) {
        GestisciEccezione(QStringLiteral("CosaHoBarratoParametriOStudiFRD"));
    }
}

bool BarratoParametriOStudiFRD(const QString&)
{
    try {
        QString isa, parametri;
        return LeggiIsaParametri(QString(), isa, parametri) && (!isa.isEmpty() || !parametri.isEmpty());
    } catch (...) {
        GestisciEccezione(QStringLiteral("BarratoParametriOStudiFRD"));
        return false;
    }
}

double AvvisoIsaNonBarrato(double& Importo)
{
    Importo = 0;
    if (!BarratoParametriOStudiFRD(PrgConf.CurrDich.CodFiscEsteso))
        ViewMessaggio({QStringLiteral("Non è stata barrata la casella \"ISA\" nel frontespizio")}, QString(), mtInformation);
    return 0;
}

void AggiornaAdeguamentoQuadroVA(double, double) {}

void VediTabellaStudi()
{
    const QString tabella = QStringLiteral("tbgen_2012_ca2studi");
    if (!EsisteTabella(tabella)) {
        ViewMessaggio({QStringLiteral("Tabella non ancora disponibile...")}, QString(), mtInformation);
        return;
    }
    TUniQuery* q = EseguiQuery(SQLSelect({}) + SQLFrom(tabella));
    if (!q)
        return;
    if (!q->IsEmpty())
        ChiamaServizio(ServiziProdotto().ViewDBGridForm, QStringLiteral("VediTabellaStudi"), q, QString(),
                       QStringList{QStringLiteral("Studio"), QStringLiteral("Descrizione")}, QList<int>{}, false);
    ChiudiQuery(q);
}

bool IsContribuenteNonResidente()
{
    try {
        const QString infPersone = QStringLiteral("QRA-2025.INF");
        if (!EsisteFileTabella(infPersone))
            return false;
        QString estero;
        if (GetAnagraficaUnica(PrgConf.CurrDich.CodFiscEsteso))
            estero = AUdati.St_estero.trimmed();
        QString estera;
        QVariantList v;
        bool trovata = false;
        if (LeggiRigaDichiarante(GetNomeTabellaRes(ResFrontespizioFlag, 0, infPersone), PrgConf.CurrDich.CodFiscReale,
                                 {QStringLiteral("estera")}, v, trovata) &&
            trovata)
            estera = TestoValore(v[0]).trimmed();
        return !estero.isEmpty() && estera.isEmpty();
    } catch (...) {
        GestisciEccezione(QStringLiteral("IsContribuenteNonResidente"));
        return false;
    }
}
