// The section form's commands on whole rows: delete (with the renumbering of
// the elements), the lists of codes and of elements, and the copy of the
// shown row to the same or another taxpayer.

#include <QDateTime>

#include "database/dataapi.h"
#include "database/dataset.h"
#include "database/locks.h"
#include "database/resinfo.h"
#include "database/statosq.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/statosqregole.h"
#include "masks/engine/createmaskform.h"
#include "masks/engine/maskform.h"
#include "platform/italian.h"

namespace {

// The list of a section as its description gives it.
struct TListaSezione {
    QString colonne;
    int ordine = 0;
    QString gruppo;
};

TListaSezione listaSezione(int idRes, bool fuoriSQ)
{
    TListaSezione l;
    l.colonne = ReadStringRes(idRes, QStringLiteral("globale"), QStringLiteral("ViewListaNomeCampi"), QString());
    l.ordine = ReadIntegerRes(idRes, QStringLiteral("globale"), QStringLiteral("ViewListaSortOrder"), 0);
    l.gruppo = ReadStringRes(idRes, QStringLiteral("globale"), QStringLiteral("ViewListaGroupField"), QString());
    if (l.colonne.trimmed().isEmpty()) {
        QStringList tutte = GetListaNomiCampiRes(idRes, 0).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (!fuoriSQ && !tutte.isEmpty())
            tutte.removeFirst();
        l.colonne = tutte.join(QLatin1Char(','));
    }
    return l;
}

QString ordine(const TListaSezione& l, const QString& predefinito)
{
    if (l.colonne.contains(QLatin1Char(','))) {
        const QString prima = l.colonne.section(QLatin1Char(','), 0, 0).trimmed();
        if (l.ordine == 1)
            return QStringLiteral(" order by ") + prima + QStringLiteral(" asc");
        if (l.ordine == 2)
            return QStringLiteral(" order by ") + prima + QStringLiteral(" desc");
        return QString();
    }
    return predefinito;
}

} // namespace

bool TMaskForm::CancellaQuadro()
{
    if (FQuadroSolaConsultazione || !Comandi[cmCancella].visibile)
        return false;
    if (FEditMode == emInserimento) {
        ViewMessaggio({QStringLiteral("Impossibile cancellare un quadro/elemento in fase di inserimento")}, QString(),
                      mtInformation);
        return false;
    }
    if (!ConfermaCancellazione())
        return false;
    switch (FTipoQuadro) {
    case tqSingolo:
        Esci(2);
        break;
    case tqElementi:
        CurrKey2 = 0;
        TestoSelezione = QStringLiteral("0");
        CaricaQuadro(true);
        break;
    default:
        if (!CurrKey1.isEmpty())
            EndLock(PrefissoUnderscore(CurrKey1), ltKey);
        CurrKey1.clear();
        TestoSelezione.clear();
        CaricaQuadro(true);
        break;
    }
    return true;
}

bool TMaskForm::ConfermaCancellazione()
{
    const auto& c = PrgConf;
    if (CurrIdRes == c.SelDich.IdRes) {
        ViewMessaggio({QStringLiteral("Per effettuare la cancellazione definitiva,"),
                       QStringLiteral("andare nel menu Archivi alla voce: Elimina ") + c.SelDich.LabelCaption},
                      QString(), mtInformation);
        return false;
    }
    const QString domanda = FTipoQuadro == tqElementi
                                ? QStringLiteral("Si conferma la cancellazione dell'elemento n. %1?").arg(CurrKey2)
                                : QStringLiteral("Si conferma la cancellazione?");
    if (ViewQueryMessaggioTesto(domanda, QString(), mtConfirmation, {mbYes, mbNo}, mbNo) != mrYes)
        return false;
    if (DoHandleEventNoParams(MSG_ON_DELETE_DB, 0, 0) == 3)
        return false;
    const bool ok = CancellaRecord();
    if (ok && FTipoQuadro != tqFuoriSQ) {
        SetQuadriDaRivedere(CurrKey1, RelazioniDipendenze);
        righeQuadroCambiate();
    }
    return ok;
}

bool TMaskForm::CancellaRecord()
{
    const QString k = ChiaveRiga();
    const QString condizione = QStringLiteral("where key1=") + Virgolette(k);
    if (FTipoQuadro != tqElementi) {
        const bool ok = EseguiSQL(QStringLiteral("delete from ") + CurrNomeTabella + QLatin1Char(' ') + condizione, {CurrNomeTabella});
        DoHandleEventNoParams(MSG_ON_AFTER_DELETE_DB, 0, 0);
        return ok;
    }
    if (!EseguiSQL(QStringLiteral("delete from ") + CurrNomeTabella + QLatin1Char(' ') + condizione +
                       QStringLiteral(" and key2=") + QString::number(CurrKey2),
                   {CurrNomeTabella}))
        return false;
    if (CompattaElementi) {
        RicompattaElementi(CurrNomeTabella, k);
        DoHandleEventNoParams(MSG_ON_AFTER_DELETE_DB, 0, 0);
        return true;
    }
    const int ultimo = SQLGetMax(CurrNomeTabella, QStringLiteral("key2"), QStringLiteral("key1=?"), 0, {ValoreLegato(k)}).toInt();
    bool ok = true;
    if (ultimo > CurrKey2)
        ok = EseguiSQL(QStringLiteral("update ") + CurrNomeTabella + QStringLiteral(" set key2=") + QString::number(CurrKey2) +
                           QLatin1Char(' ') + condizione + QStringLiteral(" and key2=") + QString::number(ultimo),
                       {CurrNomeTabella});
    DoHandleEventNoParams(MSG_ON_AFTER_DELETE_DB, 0, 0);
    return ok;
}

void TMaskForm::Elenco()
{
    if (FTipoQuadro == tqFuoriSQ)
        ElencoCodici();
    else if (FTipoQuadro == tqElementi)
        ElencoElementi();
}

bool TMaskForm::ElencoCodici()
{
    auto& c = PrgConf;
    const bool daCallback = DoHandleEventNoParams(MSG_BEFORE_CONVALIDA_DICHIARANTE, 0, 0) == 1;
    struct Pulisci {
        bool attivo;
        ~Pulisci()
        {
            if (attivo)
                PrgConf.CustomKey.Value.clear();
        }
    } pulisci{daCallback};
    QString codice;
    if (daCallback) {
        codice = c.CustomKey.Value;
    } else {
        auto& browser = ServiziMaschere().ViewDBGridFormBySQL;
        if (!browser)
            return false;
        const TListaSezione l = listaSezione(CurrIdRes, true);
        const QString sql = QStringLiteral("select ") + l.colonne + QStringLiteral(" from ") + CurrNomeTabella +
                            QLatin1Char(' ') + ordine(l, QStringLiteral("order by key1"));
        if (!browser(sql, QStringLiteral("Elenco"), QStringLiteral("key1"), TestoSelezione,
                     GetIdResDaNomeTabella(CurrNomeTabella), codice))
            return false;
    }
    if (codice.isEmpty())
        return false;
    if (codice != CurrKey1) {
        if (!CurrKey1.isEmpty())
            EndLock(PrefissoUnderscore(CurrKey1), ltKey);
        CurrKey1.clear();
        if (!StartLock(PrefissoUnderscore(codice), ltKey, QStringLiteral("Lettura elemento: ") + codice, true))
            return false;
    }
    TestoSelezione = codice;
    CurrKey1 = codice;
    CaricaQuadro(true);
    SetFocusEditSelezione();
    DoHandleEventNoParams(MSG_AFTER_CONVALIDA_DICHIARANTE, 0, 0);
    if (TMaskObj* primo = CampoSuccessivo(nullptr, true))
        SpostaFocusCampo(primo);
    return true;
}

bool TMaskForm::ElencoElementi()
{
    auto& c = PrgConf;
    const bool daCallback = DoHandleEventNoParams(MSG_BEFORE_CONVALIDA_DICHIARANTE, 0, 0) == 1;
    int elemento = 0;
    if (daCallback) {
        elemento = c.CustomKey.Value.trimmed().toInt();
        c.CustomKey.Value.clear();
    } else {
        auto& browser = ServiziMaschere().ViewDBGridFormBySQL;
        if (!browser)
            return false;
        const TListaSezione l = listaSezione(CurrIdRes, false);
        const QString sql = QStringLiteral("select ") + l.colonne + QStringLiteral(" from ") + CurrNomeTabella +
                            QStringLiteral(" where key1=") + Virgolette(CurrKey1) + QLatin1Char(' ') +
                            ordine(l, QStringLiteral("ORDER BY key2"));
        QString scelto;
        if (!browser(sql, QStringLiteral("Lista elementi"), QStringLiteral("key2"), QString::number(CurrKey2),
                     GetIdResDaNomeTabella(CurrNomeTabella), scelto))
            return false;
        elemento = scelto.trimmed().toInt();
    }
    if (elemento == 0)
        return false;
    TestoSelezione = QString::number(elemento);
    CurrKey2 = elemento;
    CaricaQuadro(true);
    SetFocusEditSelezione();
    DoHandleEventNoParams(MSG_AFTER_CONVALIDA_DICHIARANTE, 0, 0);
    if (TMaskObj* primo = CampoSuccessivo(nullptr, true))
        SpostaFocusCampo(primo);
    return true;
}

bool TMaskForm::ElencoVariazioni()
{
    const auto& c = PrgConf.ElencoVariazioniImmobili;
    if (FTipoQuadro != tqElementi || (CurrIdRes != c.IdResTerreni && CurrIdRes != c.IdResFabbricati))
        return false;
    auto& elenco = ServiziMaschere().OpenElencoVariazioniImmobiliForm;
    if (!elenco) {
        ServizioNonDisponibile(QStringLiteral("Elenco continuazioni"));
        return false;
    }
    // The property shown, or the main property it continues.
    const auto valore = [this](const char* campo) {
        const TMaskObj* o = GetMaskObjByNomeCampo(QString::fromLatin1(campo));
        return o ? o->AsString().trimmed() : QString();
    };
    QString id = valore(CurrIdRes == c.IdResTerreni ? "idterreno" : "idfabbrica");
    if (const QString principale = valore("idcontinua"); !principale.isEmpty())
        id = principale;
    int elemento = 0;
    if (!elenco(CurrKey1, id, CurrNomeTabella, elemento, CurrIdRes) || elemento == 0 || elemento == CurrKey2)
        return false;
    if (!SetFocusEditSelezione())
        return false;
    TestoSelezione = QString::number(elemento);
    CurrKey2 = elemento;
    CaricaQuadro(true);
    SetFocusEditSelezione();
    DoHandleEventNoParams(MSG_AFTER_CONVALIDA_DICHIARANTE, 0, 0);
    if (TMaskObj* primo = CampoSuccessivo(nullptr, true))
        SpostaFocusCampo(primo);
    return true;
}

bool TMaskForm::Duplica()
{
    auto& c = PrgConf;
    c.Key1Duplica.clear();
    if (FQuadroSolaConsultazione || !Comandi[cmDuplica].visibile || FTipoQuadro == tqFuoriSQ)
        return false;
    if (FTipoQuadro == tqElementi && !SetFocusEditSelezione())
        return false;
    if (DoHandleEventNoParams(MSG_ON_SAVE_DB, 0, 0) == 2)
        return false;

    QString destinazione;
    if (FTipoQuadro == tqElementi &&
        ViewQueryMessaggioTesto(QStringLiteral("Effettuare la duplica sul dichiarante selezionato?"), QString(), mtConfirmation,
                                {mbYes, mbNo}, mbYes) == mrYes) {
        destinazione = CurrKey1;
    } else {
        auto& browser = ServiziMaschere().ViewDBGridFormBySQL;
        const QString tabellaDich = GetNomeTabellaRes(c.SelDich.IdRes);
        if (!browser || tabellaDich.isEmpty() || c.CurrDich.NomeCampoCognome.isEmpty())
            return false;
        QString sql = QStringLiteral("select key1,") + c.CurrDich.NomeCampoCognome;
        if (!c.CurrDich.NomeCampoNome.isEmpty())
            sql += QLatin1Char(',') + c.CurrDich.NomeCampoNome;
        sql += QStringLiteral(" from ") + tabellaDich + QStringLiteral(" order by ") + c.CurrDich.NomeCampoCognome;
        if (!browser(sql, QStringLiteral("Elenco"), QStringLiteral("key1"), CurrKey1, c.SelDich.IdRes, destinazione) ||
            destinazione.isEmpty())
            return false;
    }
    const bool stesso = destinazione.compare(CurrKey1, Qt::CaseInsensitive) == 0;
    int elemento = 0;
    if (FTipoQuadro == tqElementi) {
        elemento = stesso ? MaxInputElemento
                          : SQLGetMax(CurrNomeTabella, QStringLiteral("key2"), QStringLiteral("key1=?"), 0, {ValoreLegato(destinazione)})
                                    .toInt() +
                                1;
    } else if (stesso) {
        ViewMessaggio({QStringLiteral("Impossibile effettuare la duplica del record su se stesso")}, QString(), mtInformation);
        return false;
    }
    if (DoHandleEventNoParams(MSG_BEFORE_DUPLICA_ELEMENTO, CurrKey2, 0) == 4)
        return false;

    TUniTable* t = nullptr;
    struct Fine {
        TUniTable*& t;
        ~Fine()
        {
            ChiudiTabella(t);
            PrgConf.Key1Duplica.clear();
        }
    } fine{t};
    try {
        t = ApriTabella(CurrNomeTabella, QStringLiteral("Duplica elemento in corso...: ") + CurrKey1, true, false, true, true);
        if (!t)
            return false;
        if (FTipoQuadro == tqSingolo) {
            t->First();
            if (t->Locate(QStringLiteral("key1"), destinazione, true)) {
                if (ViewQueryMessaggioRighe({QStringLiteral("Identificativo già presente."), QStringLiteral("Si vuole sostituire?")},
                                            QString(), mtConfirmation, {mbYes, mbNo}, mbNo) != mrYes)
                    return false;
                t->Delete();
            }
        }
        t->Append();
        if (!ScriviCampiRecord(t)) {
            t->Cancel();
            return false;
        }
        t->FieldByName(QStringLiteral("key1"))->SetValue(destinazione);
        if (FTipoQuadro == tqElementi)
            t->FieldByName(QStringLiteral("key2"))->SetValue(elemento);
        if (TField* f = t->FindField(QStringLiteral("ultmoddate")))
            f->SetValue(qrv::adessoLocale().toString(QStringLiteral("yyyyMMddhhmm")));
        if (TField* f = t->FindField(QStringLiteral("newstatus")))
            f->SetValue(QString(FQuadroDaRivedere ? QStringLiteral("R") : QString()) +
                        (FCalcoloManuale ? QStringLiteral("M") : QString()));
        if (TField* f = t->FindField(QStringLiteral("username")))
            f->SetValue(c.AppInfo.UserName);
        t->Post();
    } catch (...) {
        if (t)
            t->Cancel();
        GestisciEccezioneRighe(QStringLiteral("Duplica"), {QStringLiteral("Key1: ") + destinazione});
        return false;
    }
    if (FTipoQuadro == tqElementi && stesso) {
        const bool nuovo = CurrKey2 == MaxInputElemento;
        ++MaxInputElemento;
        if (nuovo) {
            CurrKey2 = MaxInputElemento;
            TestoSelezione = QString::number(CurrKey2);
        }
        TestoElementi = QStringLiteral("Totale elementi: ") + QString::number(MaxInputElemento - 1);
    }
    c.Key1Duplica = destinazione;
    DoHandleEventNoParams(MSG_AFTER_DUPLICA_ELEMENTO, elemento, 0);
    if (FTipoQuadro == tqElementi) {
        Comandi[cmPrecedente].abilitato = CurrKey2 > 1;
        Comandi[cmSuccessivo].abilitato = CurrKey2 < MaxInputElemento - 1;
        if (Vista)
            Vista->AggiornaComandi();
    }
    if (Vista)
        Vista->AggiornaTestata();
    ViewMessaggio({QStringLiteral("Duplica effettuata"), QStringLiteral("Codice fiscale: ") + destinazione,
                   QStringLiteral("Elemento: ") + QString::number(elemento)},
                  QString(), mtInformation);
    return true;
}
