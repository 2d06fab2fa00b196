// The database object: temporary tables on the engine and in-memory tables.
#include "database/dataapi.h"
#include "database/dbvalue.h"
#include "database/unidb.h"
#include "framework/messages.h"

using namespace qrv;

namespace {

// The kind an in-memory column gets for a column type: the kind in which the
// engines deliver the same column, so that its type reads back unchanged.
FieldKind kindForTipo(TTipoCampo t, int* size)
{
    switch (t) {
    case tcText: return FieldKind::String;
    case tcFloat: *size = 5; return FieldKind::FMTBCD;
    case tcInteger: *size = 0; return FieldKind::BCD;
    case tcPercent: *size = 3; return FieldKind::BCD;
    case tcDate: return FieldKind::Date;
    case tcMemo: return FieldKind::Memo;
    case tcExtended: *size = 6; return FieldKind::FMTBCD;
    default: return FieldKind::Unknown;
    }
}

} // namespace

bool TUniDB::CreaTabellaTemp(const QString& NomeTabellaTemp, const TListaCampiDef& ListaCampi)
{
    if (!requireConnected())
        return false;
    try {
        if (!IsTabellaTemporanea(NomeTabellaTemp)) {
            ViewMessaggio({QStringLiteral("Nome tabella temporanea non valido"), NomeTabellaTemp}, QString(), mtError);
            return false;
        }
        EliminaTabella(NomeTabellaTemp);
        return CreaTabella(NomeTabellaTemp, ListaCampi);
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CreaTabellaTemp"), {QStringLiteral("Nome tabella temporanea: ") + NomeTabellaTemp});
        return false;
    }
}

bool TUniDB::CreaTabellaTemp(TDataSet* DataSet, const QString& NomeTabellaTemp, TCRBatchMode Mode, bool SoloStruttura)
{
    if (!IsTabellaTemporanea(NomeTabellaTemp)) {
        ViewMessaggio({QStringLiteral("Nome tabella temporanea non valido (Es.: # + Nome tabella)"), NomeTabellaTemp}, QString(),
                      mtError);
        return false;
    }
    if (SoloStruttura) {
        const TListaCampiDef cols = GetListaCampiTabella(DataSet);
        if (cols.empty())
            return false;
        return CreaTabellaTemp(NomeTabellaTemp, cols);
    }
    return CopiaTabella(DataSet, NomeTabellaTemp, Mode);
}

bool TUniDB::CreaTabellaTemp(const QString& NomeTabellaSource, const QString& NomeTabellaTemp, bool SoloStruttura)
{
    if (!IsTabellaTemporanea(NomeTabellaTemp)) {
        ViewMessaggio({QStringLiteral("Nome tabella temporanea non valido (Es.: # + Nome tabella)"), NomeTabellaTemp}, QString(),
                      mtError);
        return false;
    }
    if (!SoloStruttura)
        return CopiaTabella(NomeTabellaSource, NomeTabellaTemp);
    const TListaCampiDef cols = GetListaCampiTabella(NomeTabellaSource);
    if (cols.empty())
        return false;
    return CreaTabellaTemp(NomeTabellaTemp, cols);
}

namespace {

void progressoCaricamento(TDataSet* DataSet)
{
    auto* v = dynamic_cast<TVirtualTable*>(DataSet);
    if (v && v->Progress && (DataSet->RecordCount() + 1) % 50 == 0)
        v->Progress(QStringLiteral("Caricamento dati in corso: "), DataSet->RecordCount() + 1, -1);
}

} // namespace

void TUniDB::HandleOnNewRecord(TDataSet* DataSet)
{
    for (int f = 0; f < DataSet->FieldCount(); ++f) {
        TField* field = DataSet->Field(f);
        field->ReadOnly = false;
        switch (field->DataType()) {
        case FieldKind::BCD:
        case FieldKind::FMTBCD: field->SetValue(QStringLiteral("0")); break;
        case FieldKind::Memo: break;
        default: field->SetValue(QString()); break;
        }
    }
    progressoCaricamento(DataSet);
}

void TUniDB::HandleOnNewRecord(TDataSet* DataSet, TValoriIniziali& Iniziali)
{
    // A table loaded from a file gets hundreds of thousands of rows: the
    // initial values depend on the fields alone, so they are converted by
    // the fields once and then copied. Fields made anew (the table opened
    // again with other columns) are worked out again.
    const int n = DataSet->FieldCount();
    const auto campo = [DataSet](int f) {
        const TField* c = DataSet->Field(f);
        return TValoriIniziali::TCampo{c, c->DataType(), c->Size()};
    };
    bool noti = int(Iniziali.Campi.size()) == n;
    for (int f = 0; noti && f < n; ++f)
        noti = Iniziali.Campi[size_t(f)] == campo(f);
    if (!noti) {
        HandleOnNewRecord(DataSet);
        Iniziali.Campi.clear();
        Iniziali.Valori.clear();
        for (int f = 0; f < n; ++f) {
            Iniziali.Campi.push_back(campo(f));
            Iniziali.Valori.push_back(DataSet->valueAt(f));
        }
        return;
    }
    for (int f = 0; f < n; ++f) {
        TField* field = DataSet->Field(f);
        field->ReadOnly = false;
        // a memo starts without a value
        if (field->DataType() != FieldKind::Memo)
            DataSet->setValueAt(f, Iniziali.Valori[size_t(f)]);
    }
    progressoCaricamento(DataSet);
}

TVirtualTable* TUniDB::CreaTabellaVirtuale()
{
    if (!requireConnected())
        return nullptr;
    auto* v = new TVirtualTable();
    try {
        v->OnNewRecord = [iniziali = TValoriIniziali()](TDataSet* d) mutable { HandleOnNewRecord(d, iniziali); };
        v->Open();
        AggiungiElemento(v, false);
        return v;
    } catch (...) {
        delete v;
        GestisciEccezione(QStringLiteral("CreaTabellaVirtuale"));
        return nullptr;
    }
}

TVirtualTable* TUniDB::CreaTabellaVirtuale(const TListaCampiDef& ListaCampi)
{
    if (!requireConnected())
        return nullptr;
    TVirtualTable* v = CreaTabellaVirtuale();
    if (!v)
        return nullptr;
    const TCampoDef* current = nullptr;
    int kind = 0;
    try {
        v->Close();
        for (const auto& d : ListaCampi) {
            current = &d;
            int size = d.Size;
            FieldKind k = kindForTipo(d.Tipo, &size);
            kind = int(k);
            v->AddField(d.Nome, k, size);
        }
        v->Open();
        for (int f = 0; f < v->FieldCount(); ++f)
            v->Field(f)->ReadOnly = false;
        return v;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CreaTabellaVirtuale"),
                               {QStringLiteral("Nome campo: ") + (current ? current->Nome : QString()),
                                QStringLiteral("Tipo campo: %1").arg(kind),
                                QStringLiteral("Len: %1").arg(current ? current->Size : 0)});
        ChiudiDataSet(v);
        return nullptr;
    }
}

TVirtualTable* TUniDB::CreaTabellaVirtuale(TDataSet* DataSet, bool SoloStruttura)
{
    if (!requireConnected() || !DataSet)
        return nullptr;
    if (SoloStruttura) {
        const TListaCampiDef cols = GetListaCampiTabella(DataSet);
        if (cols.empty())
            return nullptr;
        return CreaTabellaVirtuale(cols);
    }
    TVirtualTable* v = CreaTabellaVirtuale();
    if (!v)
        return nullptr;
    try {
        v->Assign(*DataSet);
        for (int f = 0; f < v->FieldCount(); ++f)
            v->Field(f)->ReadOnly = false;
        return v;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CreaTabellaVirtuale"),
                               {QStringLiteral("Nome tabella: ") + GetNomeTabellaFromDataSet(DataSet)});
        ChiudiDataSet(v);
        return nullptr;
    }
}

TVirtualTable* TUniDB::CreaTabellaVirtuale(const QString& NomeTabellaSource, bool SoloStruttura)
{
    if (!requireConnected() || !EsisteTabella(NomeTabellaSource, false))
        return nullptr;
    TUniQuery* q = nullptr;
    TVirtualTable* v = nullptr;
    try {
        q = EseguiQuery((SoloStruttura ? QStringLiteral("select top 1 * from ") : QStringLiteral("select * from ")) +
                            NomeTabellaSource,
                        false, QString(), true);
        if (q)
            v = CreaTabellaVirtuale(q, SoloStruttura);
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CreaTabellaVirtuale"), {QStringLiteral("Nome tabella esitente: ") + NomeTabellaSource});
    }
    ChiudiDataSet(q);
    return v;
}

TVirtualTable* TUniDB::CreaTabellaVirtualeIdRes(int IdRes, bool SoloStruttura)
{
    if (!requireConnected())
        return nullptr;
    try {
        if (SoloStruttura) {
            const TListaCampiDef cols = GetListaCampiTabella(IdRes);
            if (cols.empty())
                return nullptr;
            return CreaTabellaVirtuale(cols);
        }
        const QString table = dbResources().nomeTabella ? dbResources().nomeTabella(IdRes, true, QString()) : QString();
        if (table.isEmpty())
            return nullptr;
        return CreaTabellaVirtuale(table, false);
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CreaTabellaVirtuale"), {QStringLiteral("IdRes: %1").arg(IdRes)});
        return nullptr;
    }
}

TVirtualTable* TUniDB::CreaTabellaVirtualeSQL(const QString& SQL)
{
    TUniQuery* q = EseguiQuery(SQL, false, QString(), true);
    if (!q)
        return nullptr;
    TVirtualTable* v = CreaTabellaVirtuale(q, false);
    ChiudiDataSet(q);
    return v;
}

bool TUniDB::AggiungiCampoTabellaVirtuale(TDataSet* DataSet, const QString& NomeCampo, TTipoCampo TipoCampo, int Len)
{
    auto* v = dynamic_cast<TVirtualTable*>(DataSet);
    if (!requireConnected() || !v)
        return false;
    try {
        const bool wasOpen = v->Active();
        v->Close();
        int size = Len;
        const FieldKind kind = kindForTipo(TipoCampo, &size);
        v->AddField(NomeCampo, kind, size);
        if (wasOpen)
            v->Open();
        return true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("AggiungiCampoTabellaVirtuale"), {QStringLiteral("Nome campo: ") + NomeCampo});
        return false;
    }
}
