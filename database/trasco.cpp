#include "database/trasco.h"

#include <QFile>
#include <QFileInfo>

#include "database/dataapi.h"
#include "database/deffiles.h"
#include "framework/globals.h"
#include "framework/messages.h"

TSplashTrasco* SplashTrasco = nullptr;

TSplashTrasco::TSplashTrasco() : Caption(PrgConf.AppInfo.Titolo) {}

std::function<TSplashTrasco*()>& CreaSplashTrascoWidget()
{
    static std::function<TSplashTrasco*()> f;
    return f;
}

namespace {

// The window of one copy, held in the global variable while it runs.
class FinestraTrasco {
public:
    FinestraTrasco(const QString& destinazione, const QString& sorgente)
    {
        const auto& crea = CreaSplashTrascoWidget();
        SplashTrasco = crea ? crea() : nullptr;
        if (!SplashTrasco)
            SplashTrasco = new TSplashTrasco();
        SplashTrasco->LMDLabel1 = destinazione.toLower();
        SplashTrasco->LMDLabel2 = sorgente.toLower();
        SplashTrasco->Mostra();
        SplashTrasco->Ripinta();
    }
    ~FinestraTrasco()
    {
        delete SplashTrasco;
        SplashTrasco = nullptr;
    }
    void Massimo(int n) { SplashTrasco->ProgressMax = n; }
    // Every 50 rows the bar moves to the row and is repainted.
    void Riga(int i)
    {
        if (i % 50 != 0)
            return;
        SplashTrasco->ProgressPos = i;
        SplashTrasco->RipintaBarra();
    }
};

TUniTable* apriConLock(const QString& tabella)
{
    return ApriTabella(tabella, QStringLiteral("Riporto dati: ") + tabella, true, false, true, true);
}

struct Regola {
    int L = 0;
    int R = 0;
};

TField* campoNumero(TDataSet* ds, int n)
{
    if (n < 1 || n > ds->FieldCount())
        throw qrv::EEccezione(QStringLiteral("Numero campo non valido: %1").arg(n));
    return ds->Field(n - 1);
}

} // namespace

bool TrascoFiles(const QString& Sorgente, const QString& Destinazione, const QString& NomeFileTrasferimento, bool Aggiungi,
                 bool Marca)
{
    if (Sorgente.isEmpty() || !EsisteTabella(Sorgente))
        return false;
    if (!Aggiungi) {
        TUniTable* d = apriConLock(Destinazione);
        const bool piena = d && !d->IsEmpty();
        ChiudiTabella(d);
        if (piena)
            return false;
    }
    QStringList mappa;
    bool conMappa = false;
    if (!NomeFileTrasferimento.isEmpty()) {
        const QString file = PrgConf.Dirs.Temp + NomeFileTrasferimento;
        FileTabellaToFile(NomeFileTrasferimento, PrgConf.Dirs.Temp);
        QFile f(file);
        if (QFileInfo::exists(file) && f.open(QIODevice::ReadOnly)) {
            mappa = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'));
            conMappa = true;
        } else {
            ViewMessaggio({QStringLiteral("File trasferimento non trovato: ") + NomeFileTrasferimento}, QString(), mtError);
        }
    }
    if (!conMappa)
        return false;

    QString L, R;
    TUniTable* src = nullptr;
    TUniTable* dst = nullptr;
    bool ok = false;
    try {
        FinestraTrasco finestra(Destinazione, Sorgente);
        try {
            src = apriConLock(Sorgente);
            if (src && !src->IsEmpty()) {
                if (!Aggiungi)
                    SvuotaTabella(Destinazione, 0);
                dst = apriConLock(Destinazione);
                if (!dst)
                    throw qrv::EEccezione(QStringLiteral("Tabella non aperta: ") + Destinazione);
                const int n = src->RecordCount();
                finestra.Massimo(n);
                const QString sigla = PrgConf.AppInfo.Sigla;
                for (int i = 1; i <= n; ++i) {
                    if (i == 1)
                        src->First();
                    else
                        src->Next();
                    finestra.Riga(i);
                    dst->Append();
                    for (const QString& riga : mappa) {
                        const QString r = riga.trimmed();
                        if (r.isEmpty())
                            continue;
                        const int gt = int(r.indexOf(QLatin1Char('>')));
                        L = gt < 0 ? r : r.left(gt).trimmed();
                        R = gt < 0 ? QString() : r.mid(gt + 1).trimmed();
                        bool okL = false, okR = true;
                        const int l = L.toInt(&okL);
                        const int rr = R.isEmpty() ? l : R.toInt(&okR);
                        if (gt < 0 || !okL || !okR)
                            throw qrv::EEccezione(QStringLiteral("Riga del file di trasferimento non valida: ") + r);
                        R = QString::number(rr);
                        if (l == 0 || rr == 0)
                            continue;
                        TField* da = campoNumero(src, l);
                        TField* a = campoNumero(dst, rr);
                        if (a->DataType() == qrv::FieldKind::Date || a->DataType() == qrv::FieldKind::DateTime)
                            a->SetValue(da->Value());
                        else
                            a->SetAsString(da->AsString());
                    }
                    if (Marca) {
                        const QString stato = src->FieldByName(QStringLiteral("newstatus"))->AsString();
                        dst->FieldByName(QStringLiteral("newstatus"))
                            ->SetAsString(stato.contains(QLatin1Char('R')) ? stato : QStringLiteral("R") + stato);
                        dst->FieldByName(QStringLiteral("ultmoddate"))->SetValue(src->FieldByName(QStringLiteral("ultmoddate"))->Value());
                        dst->FieldByName(QStringLiteral("username"))
                            ->SetAsString(src->FieldByName(QStringLiteral("username"))->AsString() + QStringLiteral(" VRZ-") + sigla);
                    }
                    dst->Post();
                }
                ok = true;
            }
        } catch (...) {
            if (dst)
                dst->Cancel();
            throw;
        }
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("TrascoFiles"), {QStringLiteral("NewFld: ") + R, QStringLiteral("OldFld: ") + L,
                                                               QStringLiteral("File Transfer: ") + NomeFileTrasferimento});
        ok = false;
    }
    ChiudiTabella(src);
    ChiudiTabella(dst);
    return ok;
}

void Trascofileaggiungendouncampo(const QString& VecchiaTabella, const QString& NuovaTabella)
{
    QString chiave = QStringLiteral("Non assegnato");
    QString elemento = QStringLiteral("Non assegnato");
    TUniTable* vecchia = nullptr;
    TUniTable* nuova = nullptr;
    try {
        if (!EsisteTabella(VecchiaTabella) || GetNumeroRecord(NuovaTabella) >= 1)
            return;
        FinestraTrasco finestra(NuovaTabella, VecchiaTabella);
        vecchia = apriConLock(VecchiaTabella);
        if (vecchia && !vecchia->IsEmpty()) {
            nuova = apriConLock(NuovaTabella);
            if (!nuova)
                throw qrv::EEccezione(QStringLiteral("Tabella non aperta: ") + NuovaTabella);
            // The columns of the new table that the old one also has.
            QStringList comuni;
            for (int f = 0; f < nuova->FieldCount(); ++f)
                if (vecchia->FindField(nuova->Field(f)->FieldName()))
                    comuni << nuova->Field(f)->FieldName();
            TField* key2 = vecchia->FindField(QStringLiteral("key2"));
            finestra.Massimo(vecchia->RecordCount());
            int i = 0;
            for (vecchia->First(); !vecchia->Eof(); vecchia->Next()) {
                finestra.Riga(++i);
                nuova->Append();
                chiave = vecchia->Field(0)->AsString();
                if (key2)
                    elemento = key2->AsString();
                try {
                    QVariantList valori;
                    for (const QString& c : comuni)
                        valori << vecchia->FieldByName(c)->Value();
                    SetValoreCampo(nuova, comuni, valori);
                    nuova->Post();
                } catch (...) {
                    nuova->Cancel();
                    GestisciEccezioneRighe(QStringLiteral("Trascofileaggiungendouncampo"),
                                           {QStringLiteral("Questo record non verrà importato"),
                                            QStringLiteral("Nome tabella old: ") + VecchiaTabella,
                                            QStringLiteral("Nome tabella new: ") + NuovaTabella,
                                            QStringLiteral("Nome campo key1: ") + chiave,
                                            QStringLiteral("Nome campo elemento: ") + elemento});
                }
            }
        }
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("Trascofileaggiungendouncampo"),
                               {QStringLiteral("Nome tabella old: ") + VecchiaTabella,
                                QStringLiteral("Nome tabella new: ") + NuovaTabella, QStringLiteral("Nome campo key1: ") + chiave,
                                QStringLiteral("Nome campo key2: ") + elemento});
    }
    ChiudiTabella(vecchia);
    ChiudiTabella(nuova);
}
