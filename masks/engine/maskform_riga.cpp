// The section form's row: binding the fields to the columns, loading the row,
// saving it in one transaction with its audit columns and flags, the
// required-field check and the links to the central registry.
#include <QDate>
#include <QDateTime>
#include <QVariant>
#include <array>
#include <cmath>
#include <utility>

#include "database/dataapi.h"
#include "database/dbconnection.h"
#include "database/dbvalue.h"
#include "database/locks.h"
#include "database/resinfo.h"
#include "database/systables_lookup.h"
#include "framework/globals.h"
#include "framework/inputtypes.h"
#include "framework/messages.h"
#include "framework/resinfochiavi.h"
#include "framework/statosqregole.h"
#include "database/statosq.h"
#include "masks/core/valoricolonna.h"
#include "masks/engine/createmaskform.h"
#include "masks/engine/maskform.h"
#include "platform/dialogs.h"
#include "platform/italian.h"

namespace {

struct ChiudiAllaFine {
    TUniQuery*& q;
    ~ChiudiAllaFine()
    {
        if (q)
            ChiudiQuery(q);
    }
};

// A column value as the field conversions expect it: dates as dd/mm/yyyy.
QVariant valoreCampo(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return qrv::formatDateIt(v.toDate());
    if (v.typeId() == QMetaType::QDateTime)
        return qrv::formatDateIt(v.toDateTime().date());
    return v;
}

// The code asked when a row is written without one.
bool chiediNuovoCodice(QString& codice)
{
    qrv::DialogRequest r;
    r.kind = qrv::DialogKind::Input;
    r.icon = qrv::DialogIcon::None;
    r.caption = QStringLiteral("Nuovo codice");
    r.text = QStringLiteral("Nuovo codice");
    r.buttons = {{QStringLiteral("OK"), mrOk}, {QStringLiteral("Annulla"), mrCancel}};
    r.defaultResult = mrCancel;
    const qrv::DialogAnswer a = qrv::DialogService::instance().show(r);
    if (a.result != mrOk)
        return false;
    codice = a.value;
    return true;
}

QString nomeTabellaAnagrafica()
{
    return GetNomeTabellaRes(0, 0);
}

} // namespace

QString TMaskForm::ChiaveRiga() const
{
    return IsResAnagraficaUnica(CurrIdRes) ? PrefissoUnderscore(CurrKey1) : CurrKey1;
}

QString TMaskForm::SQLRiga() const
{
    QString sql = QStringLiteral("select * from ") + CurrNomeTabella + QStringLiteral(" where key1=") + Virgolette(ChiaveRiga());
    if (FTipoQuadro == tqElementi)
        sql += QStringLiteral(" and key2=") + QString::number(CurrKey2);
    return sql;
}

TUniQuery* TMaskForm::ApriRiga(bool AbilitaLock, const QString& InfoLock) const
{
    QString sql = QStringLiteral("select * from ") + CurrNomeTabella + QStringLiteral(" where key1=?");
    QVariantList valori{ValoreLegato(ChiaveRiga())};
    if (FTipoQuadro == tqElementi) {
        sql += QStringLiteral(" and key2=?");
        valori << CurrKey2;
    }
    return EseguiQueryParametri(sql, valori, AbilitaLock, InfoLock, true, [this] { return PreparaSQL(SQLRiga()); });
}

namespace {

// A select read quietly: one that cannot be read here is read the usual way
// afterwards, which tells its failure.
TUniQuery* leggiInSilenzio(const QString& sql, const QVariantList& valori)
{
    try {
        return EseguiQueryParametri(sql, valori, false, QString(), false);
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        return nullptr;
    }
}

// The names are given as literals: asked for every row loaded, they make
// no text of their own.
bool haCampi(TUniQuery* q, std::initializer_list<QString> nomi)
{
    for (const QString& n : nomi)
        if (!q->FindField(n))
            return false;
    return true;
}

QString testoCampo(TUniQuery* q, const QString& nome)
{
    return q->FieldByName(nome)->ValueRef().toString();
}

// The text that reads a return's row of the frontispiece by its code: the
// whole row, or the verified flag and the state. Every section's load asks it.
QString testoLetturaFrontespizio(const QString& Tabella, bool Intera)
{
    thread_local TTestoPerTabella testi[2];
    return testi[Intera ? 1 : 0].Testo(Tabella, [&] {
        return (Intera ? QStringLiteral("select * from ") : QStringLiteral("select key20, statosq, relazsq from ")) +
               Tabella + QStringLiteral(" where key1=?");
    });
}

} // namespace

bool TMaskForm::DichiarazioneVerificata()
{
    FStatoLetto.reset();
    FStatoLettoRighe = false;
    const int frontespizio = PrgConf.SelDich.IdRes;
    const QString tabella = GetNomeTabellaRes(frontespizio, 0);
    // The return's state is what the section's close compares with its rows.
    const bool stato = FTipoQuadro == tqSingolo && frontespizio == IdResFrontespizio && CurrIdRes >= 1 &&
                       CurrIdRes <= qrv::statosq::kUltimoQuadro && ChiaveRiga() == CurrKey1 && !tabella.isEmpty();
    const quint64 generazione = qrv::DbConnection::writeGeneration();
    if (stato && CurrIdRes == frontespizio && CurrNomeTabella.compare(tabella, Qt::CaseInsensitive) == 0) {
        // The frontispiece's own row: read once, it is then the row loaded.
        LettureAccantoRiga();
        TUniQuery* q = leggiInSilenzio(testoLetturaFrontespizio(CurrNomeTabella, true), {ValoreLegato(ChiaveRiga())});
        if (q && (q->IsEmpty() || haCampi(q, {QStringLiteral("key20")}))) {
            ImpostaRigaLetta(q);
            if (q->RecordCount() == 1 && haCampi(q, {QStringLiteral("statosq"), QStringLiteral("relazsq")}))
                FStatoLetto = TStatoLetto{CurrKey1, testoCampo(q, QStringLiteral("statosq")),
                                          testoCampo(q, QStringLiteral("relazsq")), false, false, generazione};
            return !q->IsEmpty() && GetValoreCampo(q, QStringLiteral("key20"), QString()).toString() == QLatin1String("X");
        }
        if (q)
            ChiudiQuery(q);
    } else if (stato) {
        // Another section: the verified flag and the state in one read.
        LettureAccantoRiga();
        TUniQuery* q = leggiInSilenzio(testoLetturaFrontespizio(tabella, false), {ValoreLegato(CurrKey1)});
        if (q) {
            if (q->RecordCount() == 1)
                FStatoLetto = TStatoLetto{CurrKey1, testoCampo(q, QStringLiteral("statosq")),
                                          testoCampo(q, QStringLiteral("relazsq")), false, false, generazione};
            const bool verificata =
                !q->IsEmpty() && GetValoreCampo(q, QStringLiteral("key20"), QString()).toString() == QLatin1String("X");
            ChiudiQuery(q);
            return verificata;
        }
    }
    return IsDichiarazioneVerificata(CurrKey1);
}

void TMaskForm::ImpostaRigaLetta(TUniQuery* Riga)
{
    ChiudiQuery(FRigaLetta);
    FRigaLetta = Riga;
}

void TMaskForm::StatoLettoDaRiga(TUniQuery* Riga)
{
    FStatoLettoRighe = false;
    if (!FStatoLetto || FStatoLetto->Generazione != qrv::DbConnection::writeGeneration() ||
        FStatoLetto->CodiceFiscale != CurrKey1 || Riga->RecordCount() > 1 ||
        (!Riga->IsEmpty() && !haCampi(Riga, {QStringLiteral("newstatus")}))) {
        FStatoLetto.reset();
        return;
    }
    FStatoLetto->Righe = !Riga->IsEmpty();
    FStatoLetto->DaRivedere = FStatoLetto->Righe && qrv::statosq::daRivedere(testoCampo(Riga, QStringLiteral("newstatus")));
    FStatoLettoRighe = true;
}

// ================================================================ binding

namespace {

// The field bound to column i, after the binding checks; nullptr when the
// field takes no part (no column name or no input type).
TMaskObj* campoColonna(const std::vector<std::unique_ptr<TMaskObj>>& lista, TDataSet* ds, int i)
{
    TMaskObj* o = lista[size_t(i)].get();
    // The field's description read in place (NomeCampo() hands a copy).
    const TResInfoData& dati = o->ResInfoData();
    if (dati.NomeCampo.isEmpty() || o->TipoInput() == 0)
        return nullptr;
    // The names mostly match as they are: the comparison without case only when not.
    const QString& colonna = ds->Field(i)->FieldName();
    if (dati.Posizione != i + 1 || (dati.NomeCampo != colonna && dati.NomeCampo.compare(colonna, Qt::CaseInsensitive) != 0))
        RaiseEccezioneRighe({QStringLiteral("Nome campo disallineato: ") + dati.NomeCampo, QStringLiteral("Posizione Res: %1").arg(i)});
    return o;
}

// The same as campoColonna, given how the field was bound to column i of
// the same columns: while the field is the same, its description (stamp)
// and input type as they were, so is its binding.
template <class TLegame>
TMaskObj* campoLegato(const TLegame& legame, const std::vector<std::unique_ptr<TMaskObj>>& lista, TDataSet* ds, int i)
{
    TMaskObj* o = lista[size_t(i)].get();
    if (legame.Campo == o && legame.Forma == o->Campo().Forma() && legame.ConTipo == (o->TipoInput() != 0))
        return legame.Legato ? o : nullptr;
    return campoColonna(lista, ds, i);
}

} // namespace

bool TMaskForm::LeggiCampiRecord(TDataSet* DataSet)
{
    if (MaskObjList.empty())
        return false;
    if (int(MaskObjList.size()) < DataSet->FieldCount())
        RaiseEccezione(QStringLiteral("MaskObjList.Count < DataSet.Fields.Count"));
    // The bindings of the last read of these same columns, by whichever
    // form: every opening of a kept statement has the same columns' number
    // (TDataSet::IdColonne), and the form a batch builds for each return
    // binds the kept fields to them again. Each binding still serves only
    // the very field it was made for, as it was then (campoLegato).
    thread_local std::vector<TLegameColonna> legamiUltimi;
    thread_local quint64 colonneUltime = 0;
    const bool ultimi = colonneUltime == DataSet->IdColonne() && legamiUltimi.size() == size_t(DataSet->FieldCount());
    // The bindings are kept only once every column was bound.
    FColonneLegami = 0;
    FLegami.resize(size_t(DataSet->FieldCount()));
    for (int i = 0; i < DataSet->FieldCount(); ++i) {
        TMaskObj* o = ultimi ? campoLegato(legamiUltimi[size_t(i)], MaskObjList, DataSet, i)
                             : campoColonna(MaskObjList, DataSet, i);
        const TMaskObj* campo = MaskObjList[size_t(i)].get();
        FLegami[size_t(i)] = {campo, campo->Campo().Forma(), campo->TipoInput() != 0, o != nullptr};
        if (o) {
            const QVariant& v = DataSet->Field(i)->ValueRef();
            // An amount (most columns) goes in as the double it is.
            const double* d = qrv::doubleDelValore(v);
            if (!d || !CampoDaNumeroColonna(o->CampoModificabile(), *d)) {
                if (const int tipo = v.typeId(); tipo == QMetaType::QDate || tipo == QMetaType::QDateTime)
                    CampoDaValoreColonna(o->CampoModificabile(), valoreCampo(v));
                else
                    CampoDaValoreColonna(o->CampoModificabile(), v);
            }
            o->Notifica(avValore | avDescrizione);
        }
    }
    FColonneLegami = DataSet->IdColonne();
    legamiUltimi = FLegami;
    colonneUltime = FColonneLegami;
    return true;
}

namespace {

// A value as a double, as toDouble() gives it; a double held as one is
// taken as it is (the numbers of a row mostly are).
double comeDouble(const QVariant& v)
{
    return qrv::tipoValore(v) == QMetaType::Double ? *static_cast<const double*>(v.constData()) : v.toDouble();
}

// Half a unit of the last decimal of a column of `scala` decimals: what two
// amounts may differ by and still be the same amount there.
double tolleranzaScala(int scala)
{
    // The usual scales worked out once, by the same computation at run
    // time (the base read through a volatile, so that the compiler does not
    // work the powers out its own way).
    static const auto tabella = [] {
        volatile double base = 10.0;
        std::array<double, 19> t{};
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = 0.5 * std::pow(double(base), -int(i));
        return t;
    }();
    if (scala < 0)
        return 0.0;
    return size_t(scala) < tabella.size() ? tabella[size_t(scala)] : 0.5 * std::pow(10.0, -scala);
}

bool colonnaDecimale(const TField* f)
{
    const qrv::FieldKind k = f->DataType();
    return k == qrv::FieldKind::BCD || k == qrv::FieldKind::FMTBCD || k == qrv::FieldKind::Float;
}

// A decimal column already holds the amount x.
bool decimaleInvariato(const TField* f, double x)
{
    const QVariant& attuale = f->ValueRef();
    if (const double* d = qrv::doubleDelValore(attuale))
        return std::fabs(*d - x) < tolleranzaScala(f->Scale());
    return !attuale.isNull() && std::fabs(comeDouble(attuale) - x) < tolleranzaScala(f->Scale());
}

// The column already holds what the field would write: a row being edited
// sends only the columns that change (the row ends the same either way).
bool invariato(TField* f, const QVariant& v)
{
    const QVariant& attuale = f->ValueRef();
    switch (f->DataType()) {
    case qrv::FieldKind::String:
    case qrv::FieldKind::Memo:
        return attuale.toString() == v.toString();
    case qrv::FieldKind::Integer:
        return !attuale.isNull() && attuale.toLongLong() == std::llround(comeDouble(v));
    case qrv::FieldKind::BCD:
    case qrv::FieldKind::FMTBCD:
    case qrv::FieldKind::Float:
        return decimaleInvariato(f, comeDouble(v));
    case qrv::FieldKind::Date: {
        const QString testo = v.toString();
        if (testo.isEmpty())
            return attuale.isNull();
        return attuale.toDate() == QDate::fromString(testo, QStringLiteral("dd/MM/yyyy"));
    }
    default:
        return false;
    }
}

} // namespace

bool TMaskForm::ScriviCampiRecord(TDataSet* DataSet)
{
    if (MaskObjList.empty())
        return false;
    const bool nuovo = DataSet->State() == dsInsert;
    FRigaNuova = nuovo;
    FColonneCambiate.clear();
    const int n = std::min(DataSet->FieldCount(), int(MaskObjList.size()));
    // The columns the last read bound, when these are the same columns.
    const int legati = FColonneLegami == DataSet->IdColonne() ? std::min(n, int(FLegami.size())) : 0;
    for (int i = 0; i < n; ++i)
        if (TMaskObj* o = i < legati ? campoLegato(FLegami[size_t(i)], MaskObjList, DataSet, i)
                                     : campoColonna(MaskObjList, DataSet, i)) {
            TField* f = DataSet->Field(i);
            // An amount into a decimal column (most of a row) is compared as
            // the number it is, as invariato() compares its value.
            double x = 0.0;
            if (NumeroColonnaDaCampo(o->Campo(), x) && colonnaDecimale(f)) {
                if (nuovo || !decimaleInvariato(f, x)) {
                    f->SetValue(x);
                    // A new row changes what a reader saw (nothing) only
                    // where it holds something.
                    if (!nuovo || x != 0.0)
                        FColonneCambiate.insert(f->FieldName().toLower());
                }
                continue;
            }
            const QVariant v = ValoreColonnaDaCampo(o->Campo());
            if (nuovo || !invariato(f, v)) {
                f->SetValue(v);
                if (!nuovo || !v.toString().trimmed().isEmpty())
                    FColonneCambiate.insert(f->FieldName().toLower());
            }
        }
    return true;
}

bool TMaskForm::LeggiStatoRecord(TDataSet* DataSet)
{
    if (!LeggiCampiRecord(DataSet) || FTipoQuadro == tqFuoriSQ)
        return false;
    auto testo = [DataSet](const QString& nome) {
        TField* f = DataSet->FindField(nome);
        return f ? f->AsString() : QString();
    };
    const QString stato = testo(QStringLiteral("newstatus"));
    SetCalcoloManuale(stato.contains(QLatin1Char('M')));
    SetQuadroDaRivedere(stato.contains(QLatin1Char('R')));
    const QString d = testo(QStringLiteral("ultmoddate"));
    QString data;
    if (!d.isEmpty() && !d.contains(QLatin1Char('/'))) {
        // yyyymmddhhmm as dd/mm/yyyy hh:mm, written into one text
        const QStringView v(d);
        data.reserve(16);
        data.append(v.mid(6, 2)).append(QLatin1Char('/')).append(v.mid(4, 2)).append(QLatin1Char('/')).append(v.mid(0, 4));
        data.append(QLatin1Char(' ')).append(v.mid(8, 2)).append(QLatin1Char(':')).append(v.mid(10, 2));
    }
    const QString utente = testo(QStringLiteral("username")).toLower();
    ImpostaPannelloStato(PannelloUltimaModifica,
                         utente.isEmpty() && data.isEmpty() ? QString() : utente + QStringLiteral(" il: ") + data);
    return true;
}

bool TMaskForm::AssegnaCampiRecord(TDataSet* DataSet)
{
    if (CurrKey1.isEmpty()) {
        QString codice;
        const auto& nuovoCodice = ServiziMaschere().InputNuovoCodice;
        if (IsResAnagraficaUnica(CurrIdRes) && nuovoCodice) {
            if (!nuovoCodice(codice, CurrIdRes == 0))
                return false;
        } else if (!chiediNuovoCodice(codice)) {
            return false;
        }
        codice = codice.trimmed();
        if (codice.isEmpty()) {
            ViewMessaggio({QStringLiteral("Codice non assegnato")}, QString(), mtWarning);
            return false;
        }
        CurrKey1 = codice;
    }
    if (!ScriviCampiRecord(DataSet))
        return false;
    // Key, element, stamp, state and user: the lists made once to their size.
    QStringList nomi;
    QVariantList valori;
    nomi.reserve(5);
    valori.reserve(5);
    nomi << QStringLiteral("key1");
    valori << ChiaveRiga();
    if (FTipoQuadro == tqElementi) {
        nomi << QStringLiteral("key2");
        valori << CurrKey2;
    }
    if (FTipoQuadro != tqFuoriSQ) {
        QString stato;
        if (FQuadroDaRivedere)
            stato += QLatin1Char('R');
        if (FCalcoloManuale)
            stato += QLatin1Char('M');
        nomi << QStringLiteral("ultmoddate") << QStringLiteral("newstatus") << QStringLiteral("username");
        valori << qrv::timbroMinutiAdesso() << stato << PrgConf.AppInfo.UserName;
    }
    if (!SetValoreCampo(DataSet, nomi, valori, true))
        RaiseEccezione(QStringLiteral("Colonne di stato del quadro non assegnate"));
    DataSet->Post();
    return true;
}

// ================================================================ load

void TMaskForm::AssegnaValoriDefault()
{
    if (FQuadroSolaConsultazione)
        return;
    // The default value only: ranges, value lists and states that the
    // section gave its fields at MSG_INIT_MASK_FORM stay.
    // today's date asked of the clock only for a field that takes it
    QString oggi;
    for (auto& o : MaskObjList) {
        // A field of a form just built holds its defaults already (each
        // return of a batch builds the form again).
        if (o->TipoInput() == 0 || (o->Campo().ValorePredefinito() && !o->Vista))
            continue;
        o->SetAsString(QString());
        if (const TTrattiTipoInput* t = o->Campo().Tratti(); t && t->predefinito == dpDateOggi) {
            if (oggi.isNull())
                oggi = qrv::formatDateIt(qrv::adessoLocale().date());
            o->SetAsString(oggi);
        }
    }
}

void TMaskForm::abilitaCampiPrimoElemento()
{
    if (FQuadroSolaConsultazione)
        return;
    for (auto& o : MaskObjList)
        if (o->TipoInput() != 0 && o->DisabilitaDopoIlPrimo())
            o->SetEnabled(CurrKey2 == 1);
}

bool TMaskForm::LeggiRecord()
{
    FStatoLettoRighe = false;
    const QString k = ChiaveRiga();
    if (FTipoQuadro == tqFuoriSQ && k.isEmpty()) {
        SetEditMode(emInserimento);
        return true;
    }
    if (FTipoQuadro == tqElementi) {
        MaxInputElemento =
            SQLGetMax(CurrNomeTabella, QStringLiteral("key2"), QStringLiteral("key1=?"), 0, {ValoreLegato(k)}).toInt() + 1;
        TestoElementi = QStringLiteral("Totale elementi: %1").arg(MaxInputElemento - 1);
        if (CurrKey2 == 0 && MaxInputElemento > 1) {
            CurrKey2 = 1;
            TestoSelezione = QStringLiteral("1");
        }
        if (CurrKey2 == 0 || CurrKey2 == MaxInputElemento) {
            TestoSelezione = QString::number(MaxInputElemento);
            CurrKey2 = MaxInputElemento;
            SetEditMode(emInserimento);
            if (Vista)
                Vista->AggiornaTestata();
            return true;
        }
    }
    if (FRigaCaricata)
        ChiudiQuery(FRigaCaricata);
    TUniQuery* q = FRigaLetta ? std::exchange(FRigaLetta, nullptr) : ApriRiga(false, QString());
    if (!q)
        return false;
    ChiudiAllaFine chiudi{q};
    if (q->RecordCount() > 1) {
        ViewMessaggio({QStringLiteral("Numero elementi > 1"),
                       QStringLiteral("Per risolvere il problema effettuare il controllo elementi dal menu Archivi.")});
        return false;
    }
    if (FTipoQuadro == tqElementi && q->IsEmpty()) {
        ViewMessaggio({QStringLiteral("Numero elementi = 0"), QStringLiteral("SQL: ") + SQLRiga()});
        return false;
    }
    SetEditMode(q->RecordCount() == 1 ? emModifica : emInserimento);
    if (q->RecordCount() == 1) {
        q->First();
        StatoLettoDaRiga(q);
        LeggiStatoRecord(q);
        // A recalculation saves right after its computation: a row that no
        // other connection could have changed since it was read is kept
        // for the save (which checks again that nothing was written since).
        if (FRicalcolo && q->RigheAttuali())
            FRigaCaricata = std::exchange(q, nullptr);
    } else {
        StatoLettoDaRiga(q);
    }
    if (Vista)
        Vista->AggiornaTestata();
    return true;
}

bool TMaskForm::CaricaQuadro(bool Ripresa)
{
    try {
        // Only this load's carry-in reads the registry for it.
        AnagrUnicaLetta.reset();
        AssegnaValoriDefault();
        SetQuadroDaRivedere(false);
        FChangeTextColor = false;
        DoHandleEventNoParams(MSG_SETUP_CAMPI, 0, 0);
        if (!LeggiRecord())
            return false;
        if (!FCalcoloManuale) {
            if (FQuadroSolaConsultazione)
                Ripresa = false;
            if (Ripresa) {
                DoHandleEventNoParams(MSG_DORIPRESA, 0, 0);
                DoHandleEventNoParams(MSG_CALCOLO, 0, 0);
            }
            CheckDisabilitaVisibile = PrgConf.Impostazioni.VisualizzaFlagDisabilitaControlli;
        } else {
            CheckDisabilitaVisibile = true;
        }
        if (!FRicalcolo)
            LeggiAnagrUnica();
        SetQuadroModificato(false);
        FChangeTextColor = true;
        if (FTipoQuadro == tqElementi) {
            Comandi[cmPrecedente].abilitato = CurrKey2 > 1;
            Comandi[cmSuccessivo].abilitato = CurrKey2 < MaxInputElemento - 1;
            abilitaCampiPrimoElemento();
        }
        if (FTipoQuadro != tqFuoriSQ)
            Comandi[cmNuovo].abilitato = FEditMode == emModifica;
        if (Vista) {
            Vista->AggiornaComandi();
            Vista->AggiornaTestata();
        }
        return true;
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezione(QStringLiteral("CaricaQuadro"));
        return false;
    }
}

// ================================================================ save

TUniQuery* TMaskForm::RigaDaScrivere(const QString& InfoLock)
{
    TUniQuery* q = std::exchange(FRigaCaricata, nullptr);
    if (!q || !q->RigheAttuali()) {
        ChiudiQuery(q);
        return ApriRiga(true, InfoLock);
    }
    // The lock as ApriRiga takes it; refused, the save fails as it would there.
    if (!BloccaQuery(q, InfoLock)) {
        ChiudiQuery(q);
        return nullptr;
    }
    if (q->RigheAttuali())
        return q;
    // Something was written while the lock was taken: the row is read again
    // under the lock now held (the kept one's release leaves it counted once).
    TUniQuery* letta = ApriRiga(true, InfoLock);
    ChiudiQuery(q);
    return letta;
}

bool TMaskForm::ScriviRecord()
{
    const QString k = ChiaveRiga();
    TUniQuery* q = RigaDaScrivere(QStringLiteral("Aggiornamento record: ") + k);
    if (!q)
        return false;
    ChiudiAllaFine chiudi{q};
    // Closed right after the post: the row written is not read back.
    q->RileggiDopoModifica = false;
    if (q->RecordCount() > 1) {
        ViewMessaggio({QStringLiteral("Impossibile salvare il quadro: RecordCount > 1!"), QStringLiteral("Key1: ") + k,
                       QStringLiteral("Key2: %1").arg(CurrKey2)});
        return false;
    }
    if (q->IsEmpty()) {
        // A recalculation creates a row only when asked to.
        if (FRicalcolo && !FRicalcoloNuovaRiga)
            return false;
        q->Append();
    } else {
        q->First();
        q->Edit();
    }
    if (!AssegnaCampiRecord(q)) {
        q->Cancel();
        return false;
    }
    return true;
}

bool TMaskForm::QuadroCompilato() const
{
    if (MaskObjList.empty())
        return true;
    for (const auto& o : MaskObjList)
        if (o->TipoInput() != 0 && o->Visible() && !o->AsString().isEmpty())
            return true;
    return false;
}

bool TMaskForm::ControllaCampiObbligatori()
{
    if (FRicalcolo)
        return true;
    for (auto& o : MaskObjList) {
        if (o->TipoInput() == 0 || !o->Obbligatorio() || o->Campo().CompilatoPerObbligatorio())
            continue;
        ApriPaginaCampo(o.get());
        if (PuoFocus(o.get()))
            SpostaFocusCampo(o.get());
        ViewMessaggio({QStringLiteral("Campo obbligatorio non compilato")}, QString(), mtInformation);
        return false;
    }
    return true;
}

bool TMaskForm::SalvaQuadro()
{
    if (FQuadroSolaConsultazione)
        return false;
    if (FRicalcolo) {
        if (DoHandleEventNoParams(MSG_ON_SAVE_DB_RICALCOLO, 0, 0) == 2)
            return false;
    } else {
        const bool spostato = FTipoQuadro == tqSingolo ? SetFocusEditInfoKey1() : SetFocusEditSelezione();
        if (!spostato)
            return false;
        if (DoHandleEventNoParams(MSG_ON_SAVE_DB, 0, 0) == 2)
            return false;
    }
    if (FTipoQuadro == tqFuoriSQ && TestoSelezione.trimmed().isEmpty()) {
        ViewMessaggioTesto(QStringLiteral("Codice non inserito"));
        return false;
    }
    if (!QuadroCompilato()) {
        // A recalculation making a row makes none of a carry-in that gave
        // nothing; nobody is there to be told.
        if (FRicalcolo && FEditMode == emInserimento)
            return false;
        const int r = DoHandleEventNoParams(MSG_ON_QUADRO_VUOTO, 0, 0);
        if (r == 0) {
            ViewMessaggio({QStringLiteral("Nessun campo compilato."), QStringLiteral("Il quadro non verr\u00e0 salvato.")});
            return false;
        }
        if (r == 2)
            return false;
    }
    // A save is one transaction whatever the section answers: the row, the
    // registry and the marks of the dependent sections are written together
    // or not at all.
    if (!FRicalcolo)
        DoHandleEventNoParams(MSG_ON_SAVE_DB_INIT_TRANSACTION, 0, 0);
    if (!InizioTransazione())
        return false;
    bool ok = false;
    std::optional<TStatoLetto> statoScritto;
    bool statoTimbrato = false;
    try {
        if (ScriviRecord()) {
            if (FTipoQuadro != tqFuoriSQ)
                ScriviAnagrUnica();
            // The marks of the dependent sections live in the taxpayer's
            // frontispiece row; without one there is nothing to mark, and the
            // row is saved all the same.
            // A save from the window also stores the section's own state
            // there, which its close would store: the row as just written
            // tells it (a section of elements reads its other rows).
            bool dipendenze = true;
            if (FTipoQuadro != tqFuoriSQ && !FRicalcolo && !CurrKey1.isEmpty()) {
                const QChar stato = FTipoQuadro == tqSingolo ? QChar(FQuadroDaRivedere ? 'R' : 'C') : QChar();
                dipendenze = SalvaStatoQuadro(CurrKey1, CurrIdRes, stato, !RelazioniDipendenze.isEmpty(),
                                              dipendenzeDelSalvataggio(), statoScritto);
            } else if (FTipoQuadro != tqFuoriSQ && !RelazioniDipendenze.isEmpty()) {
                dipendenze = SegnaQuadriDaRivedere(CurrKey1, dipendenzeDelSalvataggio());
            }
            // What the close may take as stored: nothing written after it.
            const quint64 dopoStato = qrv::DbConnection::writeGeneration();
            if (FTipoQuadro != tqFuoriSQ && dipendenze)
                dipendenze = righeQuadroCambiate();
            bool annullato = false;
            if (FRicalcolo)
                DoHandleEventNoParams(MSG_ON_AFTER_SAVE_DB_RICALCOLO, 0, 0);
            else
                annullato = DoHandleEventNoParams(MSG_ON_AFTER_SAVE_DB, 0, 0) == 2;
            // Stored and stamped; what a later write of the save may have
            // changed, the close reads again.
            statoTimbrato = statoScritto.has_value();
            if (statoScritto && qrv::DbConnection::writeGeneration() != dopoStato)
                statoScritto.reset();
            ok = dipendenze && !annullato && ConsolidaTransazione();
        }
    } catch (const qrv::EAbort&) {
        FineTransazione();
        throw;
    } catch (...) {
        GestisciEccezione(QStringLiteral("SalvaQuadro"));
        ok = false;
    }
    FineTransazione();
    if (!ok)
        return false;
    // Committed: only now the changes count as saved and the other open forms
    // carry the saved values in.
    SetQuadroModificato(false);
    // The return's state and stamp are stored: a close with nothing changed
    // since stores them again only where they no longer hold, and with
    // nothing written since it need not even read them.
    if (statoTimbrato)
        FToccatoInApertura = false;
    if (statoScritto) {
        statoScritto->Generazione = qrv::DbConnection::writeGeneration();
        FStatoLetto = std::move(statoScritto);
        FStatoLettoRighe = true;
    }
    if (!FRicalcolo && FTipoQuadro != tqFuoriSQ)
        notificaAltreMaschere();
    return true;
}

bool TMaskForm::EseguiSalva(bool Esci, bool Ricarica)
{
    if (FInSalva)
        return true;
    if (FQuadroSolaConsultazione || !Comandi[cmSalva].visibile)
        return true;
    FInSalva = true;
    struct Fine {
        bool& f;
        ~Fine() { f = false; }
    } fine{FInSalva};
    if (!ControllaCampiObbligatori() || !SalvaQuadro())
        return false;
    if (IsResAnagraficaUnica(CurrIdRes))
        AggiornaTabellaLookupAnagraficaUnica();
    switch (FTipoQuadro) {
    case tqSingolo:
        if (Esci)
            this->Esci(1);
        else
            CaricaQuadro(Ricarica);
        break;
    case tqElementi:
        if (Esci) {
            this->Esci(1);
        } else {
            CaricaQuadro(Ricarica);
            if (TMaskObj* c = CampoSuccessivo(nullptr, true))
                SpostaFocusCampo(c);
        }
        break;
    case tqFuoriSQ:
        EndLock(PrefissoUnderscore(CurrKey1), ltKey);
        if (Esci) {
            this->Esci(1);
        } else {
            TestoSelezione = CurrKey1;
            CaricaQuadro(Ricarica);
        }
        break;
    }
    return true;
}

// ================================================================ central registry

bool TMaskForm::LetturaAnagrUnica(QString& Tabella, QString& Chiave, const QStringList& Colonne) const
{
    // A recalculation's load reads nothing there.
    if (FRicalcolo || FQuadroSolaConsultazione || CurrKey1.isEmpty() || Colonne.isEmpty())
        return false;
    Tabella = nomeTabellaAnagrafica();
    Chiave = PrefissoUnderscore(CurrKey1);
    // A date or a number reads otherwise from a row than as a text.
    for (const QString& c : Colonne)
        if (!ReadStringRes(0, c, RES_TIPOCAMPO, QString()).startsWith(QLatin1Char('A'), Qt::CaseInsensitive))
            return false;
    return !Tabella.isEmpty() && !Chiave.isEmpty();
}

void TMaskForm::LeggiAnagrUnica()
{
    std::optional<TAnagrUnicaLetta> letta;
    letta.swap(AnagrUnicaLetta);
    if (FQuadroSolaConsultazione || CurrKey1.isEmpty() || NomeCampiAUExt.isEmpty())
        return;
    QVariantList valori(NomeCampiAUExt.size());
    try {
        const QString chiave = PrefissoUnderscore(CurrKey1);
        if (letta && letta->Chiave == chiave && letta->Generazione == qrv::DbConnection::writeGeneration() &&
            (!letta->Valori || letta->Valori->size() == valori.size())) {
            if (!letta->Valori)
                return;
            valori = *letta->Valori;
        } else if (!GetValoreCampi(nomeTabellaAnagrafica(), QStringLiteral("key1"), chiave, NomeCampiAUExt, valori, false)) {
            return;
        }
        for (int i = 0; i < NomeCampiAUExt.size() && i < valori.size() && i < IdMaskDestAUExt.size(); ++i) {
            const QString v = valori[i].toString();
            if (v.isEmpty())
                continue;
            TMaskObj* o = GetMaskObj(IdMaskDestAUExt[i], false);
            if (o && (IsColonnaNomeAnagrafica(NomeCampiAUExt[i]) || o->AsString().isEmpty()))
                o->SetAsString(v);
        }
    } catch (...) {
        QStringList testi;
        for (const QVariant& v : valori)
            testi << v.toString();
        GestisciEccezioneRighe(QStringLiteral("LeggiAnagrUnica"),
                               {QStringLiteral("Key1: ") + CurrKey1, QStringLiteral("Valore campi AU: ") + testi.join(QStringLiteral("\r\n")),
                                QStringLiteral("Nome tabella: ") + nomeTabellaAnagrafica()});
    }
}

void TMaskForm::ScriviAnagrUnica()
{
    if (CurrKey1.isEmpty())
        return;
    try {
        for (auto& o : MaskObjList) {
            if (!o->LinkAnagrUnica || o->NomeCampiAU.isEmpty())
                continue;
            const QString codice = o->AsString().trimmed();
            if (codice.isEmpty())
                continue;
            QVariantList valori;
            for (int id : o->IdMaskDestAU) {
                TMaskObj* d = GetMaskObj(id, false);
                valori << (d ? d->AsString() : QString());
            }
            SetValoriAnagraficaUnica(codice, o->NomeCampiAU, valori);
        }
        if (!NomeCampiAUExt.isEmpty()) {
            QVariantList valori;
            for (int id : IdMaskDestAUExt) {
                TMaskObj* d = GetMaskObj(id, false);
                valori << (d ? d->AsString() : QString());
            }
            SetValoriAnagraficaUnica(PrefissoUnderscore(CurrKey1), NomeCampiAUExt, valori);
        }
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("ScriviAnagrUnica"), {QStringLiteral("Key1: ") + CurrKey1});
    }
}

void TMaskForm::HandleIdMaskToAnagrUnica(TMaskObj* Campo, bool Forza)
{
    if (FQuadroSolaConsultazione || !Campo)
        return;
    const QString codice = Campo->AsString().trimmed();
    try {
        if (!codice.isEmpty()) {
            // A link without registry columns fills nothing.
            if (Campo->NomeCampiAU.isEmpty())
                return;
            QVariantList valori(Campo->NomeCampiAU.size());
            if (!GetValoreCampi(nomeTabellaAnagrafica(), QStringLiteral("key1"), codice, Campo->NomeCampiAU, valori, false))
                return;
            for (int i = 0; i < Campo->IdMaskDestAU.size() && i < Campo->NomeCampiAU.size() && i < valori.size(); ++i) {
                TMaskObj* d = GetMaskObj(Campo->IdMaskDestAU[i], false);
                if (d && (IsColonnaNomeAnagrafica(Campo->NomeCampiAU[i]) || Forza || d->AsString().isEmpty()))
                    d->SetAsString(valori[i].toString());
            }
            return;
        }
        if (Forza)
            ViewMessaggio({QStringLiteral("Codice fiscale/Partita I.V.A. non inserita")}, QString(), mtInformation);
        for (int id : Campo->IdMaskDestAU)
            if (TMaskObj* d = GetMaskObj(id, false))
                d->SetAsString(QString());
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("HandleIdMaskToAnagrUnica"), {QStringLiteral("Key: ") + codice});
    }
}

void TMaskForm::HandleIdMaskTabellaAnagrUnica(TMaskObj* Campo)
{
    if (!Campo)
        return;
    try {
        QString colonne = ReadStringRes(0, QStringLiteral("globale"), QStringLiteral("ViewListaNomeCampi"), QString());
        if (colonne.isEmpty())
            colonne = GetListaNomiCampiRes(0);
        const QString sql = QStringLiteral("select ") + colonne + QStringLiteral(" from ") + nomeTabellaAnagrafica();
        const auto& browser = ServiziMaschere().ViewDBGridFormBySQL;
        if (!browser)
            return;
        QString scelto;
        if (browser(sql, QStringLiteral("Anagrafica centrale"), QStringLiteral("key1"), Campo->AsString(), 0, scelto))
            Campo->SetAsString(scelto);
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezione(QStringLiteral("HandleIdMaskTabellaAnagrUnica"));
    }
}
