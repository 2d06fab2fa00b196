// Choosing the current taxpayer and group of the main window.
//
// A selection is all or nothing: the taxpayer shown so far stays current, and
// keeps its lock, until the new one is accepted by the product (events 96 and
// 97) and locked; a refusal anywhere leaves the previous taxpayer current and
// nothing new held. A return created on the way is created under the new
// taxpayer's lock, which is then kept, not released and taken again.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTableView>
#include <QTreeView>

#include "database/dataapi.h"
#include "database/locks.h"
#include "database/resinfo.h"
#include "database/statosq.h"
#include "framework/messages.h"
#include "framework/statosqregole.h"
#include "mainwindow/finestraprincipale.h"
#include "mainwindow/modellodichiaranti.h"
#include "mainwindow/selezione.h"
#include "masks/core/controllocodicefiscale.h"

namespace {
const QString kInfoLock = QStringLiteral("Identificativo già in uso dallo stato quadri");

bool codiceValido(const QString& codice)
{
    return !codice.isEmpty() && ControllaCodiceFiscale(codice, QString(), QString(), true);
}

QString virgolettato(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}
} // namespace

bool ControllaTipoDichiarante(TFiltroCF Filtro, const QString& Codice, bool Silenzioso)
{
    if (Codice.contains(QLatin1Char('#')))
        return true;
    const int len = PrefissoUnderscore(Codice).size();
    bool ok = true;
    if (Filtro == tlPersonaFisica)
        ok = len == 16;
    else if (Filtro == tlSocieta)
        ok = len == 11;
    if (!ok && !Silenzioso)
        ViewMessaggio({QStringLiteral("Tipo dichiarante incompatibile")});
    return ok;
}

QString SQLLookupDichiaranti(const QString& TabellaDich, const QString& TabellaAU, const QString& Colonne, bool Gruppi,
                             const QString& LinkGruppo, const QString& Gruppo)
{
    QStringList colonne;
    for (const QString& c : Colonne.split(QLatin1Char(',')))
        colonne << QStringLiteral("frd.") + c.trimmed();
    QString sql = QStringLiteral("select isnull(au.cogn_rag_s, \"\") + \" \" + isnull(au.nome, \"\") as denominazione, ") +
                  colonne.join(QLatin1Char(',')) + QStringLiteral(" from ") + TabellaDich + QStringLiteral(" frd");
    if (Gruppi && !Gruppo.isEmpty()) {
        // Extended codes find the registry row of their base code.
        sql += QStringLiteral(" left join ") + TabellaAU +
               QStringLiteral(" au on (case when charindex(\"_\", frd.key1) = 17 then substring(frd.key1, 1, 16)"
                              " when charindex(\"_\", frd.key1) = 12 then substring(frd.key1, 1, 11)"
                              " else frd.key1 end) = au.key1") +
               QStringLiteral(" where ((frd.") + LinkGruppo + QStringLiteral(" = ") + Virgolette(Gruppo) +
               QStringLiteral(" or isnull(frd.") + LinkGruppo + QStringLiteral(", \"\") = \"\"))");
    } else {
        sql += QStringLiteral(" left join ") + TabellaAU + QStringLiteral(" au on frd.key1 = au.key1");
    }
    if (Colonne.contains(QLatin1Char(',')))
        sql += QStringLiteral(" order by frd.") + Colonne.section(QLatin1Char(','), 0, 0).trimmed() + QStringLiteral(" asc");
    return sql;
}

void TFinestraPrincipale::AggiornaLookupAnagraficaDichiarante()
{
    const auto& c = PrgConf;
    if (EditDichiarante->isReadOnly() || c.SelDich.DisabilitaListaCampi)
        return;
    const QString dich = GetNomeTabellaRes(c.SelDich.IdRes);
    const QString au = dich.isEmpty() ? QString() : GetNomeTabellaRes(0);
    if (dich.isEmpty() || au.isEmpty())
        return;
    QString sql;
    TUniQuery* q = nullptr;
    try {
        sql = SQLLookupDichiaranti(dich, au, c.SelDich.View.ListaNomeCampi, c.SelGruppo.Visibile,
                                   c.SelGruppo.NomeCampoLinkFRD, EditGruppo->text().trimmed());
        ModelloDichiaranti->Svuota();
        q = EseguiQuery(sql);
        if (q)
            ModelloDichiaranti->Carica(q, c.SelDich.IdRes);
        ChiudiQuery(q);
        for (int i = 0; i < ModelloDichiaranti->columnCount(); ++i)
            GridLookupAnagDich->setColumnWidth(i, ModelloDichiaranti->Larghezza(i));
        AggiornaLabelDichiarante();
    } catch (...) {
        ChiudiQuery(q);
        GestisciEccezioneRighe(QStringLiteral("AggiornaLookupAnagraficaDichiarante;"), {QStringLiteral("SQL: ") + sql});
    }
}

QString TFinestraPrincipale::ConvDenomToCodFisc(const QString& Denom)
{
    const QString t = Denom.trimmed();
    if (t.isEmpty())
        return QString();
    FiltroDichiaranti->ImpostaTesto(QString());
    if (codiceValido(PrefissoUnderscore(t)))
        return t;
    const int riga = ModelloDichiaranti->RigaDiDenominazione(t);
    return riga >= 0 ? ModelloDichiaranti->Key1(riga) : QString();
}

QString TFinestraPrincipale::ConvCodFiscToDenom(const QString& CodFisc)
{
    if (CodFisc.isEmpty())
        return QString();
    FiltroDichiaranti->ImpostaTesto(QString());
    if (codiceValido(PrefissoUnderscore(CodFisc))) {
        const int riga = ModelloDichiaranti->RigaDiKey1(CodFisc);
        return riga >= 0 ? ModelloDichiaranti->Denominazione(riga) : QString();
    }
    const QString codice = ConvDenomToCodFisc(CodFisc);
    return codice.compare(CodFisc, Qt::CaseInsensitive) == 0 ? CodFisc : QString();
}

void TFinestraPrincipale::AggiornaLabelDichiarante()
{
    const QString filtro = FiltroDichiaranti->Testo();
    LabelDichiarante->setText(ConvCodFiscToDenom(PrefissoUnderscore(EditDichiarante->text().trimmed())));
    FiltroDichiaranti->ImpostaTesto(filtro);
}

void TFinestraPrincipale::SceltaDaLookup(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const int riga = FiltroDichiaranti->mapToSource(index).row();
    EditDichiarante->setText(ModelloDichiaranti->Key1(riga));
    EditDichiarante->setFocus();
    if (ConvalidaDichiarante(false, true) && !PrgConf.CurrDich.CodFiscEsteso.isEmpty())
        TreeListQuadri->setFocus();
}

// ======================================================================= validation

bool TFinestraPrincipale::ConvalidaDichiarante(bool Silenzioso, bool ChiediCreazione)
{
    if (FConvalidaDichiaranteInCorso)
        return false;
    auto& c = PrgConf;
    FSkipEventEditDich = true;
    FConvalidaDichiaranteInCorso = true;
    QPointer<QWidget> attivo = QApplication::focusWidget();
    const auto fine = qScopeGuard([&] {
        FConvalidaDichiaranteInCorso = false;
        FSkipEventEditDich = false;
        if (!QApplication::focusWidget() && attivo)
            attivo->setFocus();
    });

    if (c.SelGruppo.Visibile && EditGruppo->text().trimmed().isEmpty()) {
        ViewMessaggio({virgolettato(c.SelGruppo.LabelCaption) + QStringLiteral(" non selezionato")});
        RilasciaDichiarante();
        EditGruppo->setFocus();
        return false;
    }
    LabelDichiarante->clear();
    QString T = EditDichiarante->text().trimmed();
    if (!codiceValido(PrefissoUnderscore(T)))
        T = ConvDenomToCodFisc(T);
    if (T.isEmpty()) {
        if (!Silenzioso) {
            ViewMessaggio({c.SelDich.LabelCaption + QStringLiteral(" non selezionato")}, QString(), mtError);
            RilasciaDichiarante();
        }
        return false;
    }
    EditDichiarante->setText(T);
    AggiornaLabelDichiarante();
    if (!ControllaTipoDichiarante(c.SelDich.FiltroCF, T, Silenzioso))
        return false;
    if (T.compare(c.CurrDich.CodFiscEsteso, Qt::CaseInsensitive) == 0)
        return true;
    return AccettaDichiarante(T, ChiediCreazione);
}

bool TFinestraPrincipale::ConvalidaDichiaranteMostrato()
{
    const auto& c = PrgConf;
    if (EditDichiarante->text().trimmed().isEmpty() || (c.SelGruppo.Visibile && EditGruppo->text().trimmed().isEmpty()))
        return false;
    const QString T = ConvDenomToCodFisc(EditDichiarante->text().trimmed());
    if (T.isEmpty() || !EsisteKey1(T, c.SelDich.IdRes) || !EsisteKey1(PrefissoUnderscore(T), 0))
        return false;
    return ConvalidaDichiarante(true, false);
}

bool TFinestraPrincipale::AccettaDichiarante(const QString& T, bool ChiediCreazione)
{
    auto& c = PrgConf;
    const TPrgConfCurrDich precedente = c.CurrDich;
    const TPrgConfCurrGruppo gruppoPrecedente = c.CurrGruppo;

    if (DoHandleEventNoParams(MSG_BEFORE_CONVALIDA_DICHIARANTE, 0, 0) == -1)
        return false;
    const QString R = PrefissoUnderscore(T);
    if (c.CheckCFInStatoQuadri && !ControllaCodiceFiscale(R, QString(), QString(), false))
        return false;

    if (!EsisteKey1(R, 0)) {
        const int risposta = ViewQueryMessaggioRighe(
            {c.SelDich.LabelCaption + QLatin1Char(' ') + T + QStringLiteral(" non trovato in ") +
                 virgolettato(QStringLiteral("Anagrafica Unica")),
             QString(),
             QStringLiteral("Per procedere è necessario compilare i dati della scheda ") +
                 virgolettato(QStringLiteral("Anagrafica unica")) + QLatin1Char('.'),
             QString(), QStringLiteral("Continuare con la compilazione?")},
            QString(), mtConfirmation, {mbYes, mbNo}, mbYes);
        if (risposta != mrYes)
            return false;
        ApriQuadro(-1, 99, false, false, R);
        if (!EsisteKey1(R, 0))
            return false;
    }

    const QString tabella = GetNomeTabellaRes(c.SelDich.IdRes);
    if (tabella.isEmpty())
        return false;

    // The new taxpayer's lock: this window may hold it already (another
    // extension of the same base code), and then it is neither taken again
    // nor released on a refusal.
    bool lockPreso = false;
    auto prendiLock = [&]() {
        if (lockPreso || R.compare(lockTenuto_, Qt::CaseInsensitive) == 0)
            return true;
        if (!StartLock(R, ltShareKey, kInfoLock, true))
            return false;
        lockPreso = true;
        return true;
    };
    auto annulla = [&]() {
        if (lockPreso)
            EndLock(R, ltShareKey);
        c.CurrDich = precedente;
        c.CurrGruppo = gruppoPrecedente;
        AggiornaIntestazione();
        return false;
    };

    QString link, cognome, nome;
    if (EsisteKey1(T, c.SelDich.IdRes)) {
        QStringList campi;
        if (c.SelGruppo.Visibile && !c.SelGruppo.NomeCampoLinkFRD.isEmpty())
            campi << c.SelGruppo.NomeCampoLinkFRD;
        if (!c.CurrDich.NomeCampoCognome.isEmpty())
            campi << c.CurrDich.NomeCampoCognome;
        if (!c.CurrDich.NomeCampoNome.isEmpty())
            campi << c.CurrDich.NomeCampoNome;
        QVariantList valori;
        for (int i = 0; i < campi.size(); ++i)
            valori << QVariant();
        if (!campi.isEmpty() && GetValoreCampi(tabella, QStringLiteral("key1"), T, campi, valori, true)) {
            int i = 0;
            if (c.SelGruppo.Visibile && !c.SelGruppo.NomeCampoLinkFRD.isEmpty())
                link = valori.value(i++).toString().trimmed();
            if (!c.CurrDich.NomeCampoCognome.isEmpty())
                cognome = valori.value(i++).toString().trimmed();
            if (!c.CurrDich.NomeCampoNome.isEmpty())
                nome = valori.value(i++).toString().trimmed();
        }
    } else {
        if (ChiediCreazione &&
            ViewQueryMessaggio(QStringLiteral("Dichiarante non trovato, lo vuoi creare?"), QString(), mtConfirmation,
                               {mbYes, mbNo}, mbYes, {}) != mrYes)
            return false;
        if (!prendiLock())
            return false;
        c.CurrDich.CodFiscReale = R;
        c.CurrDich.CodFiscEsteso = T;
        c.CurrDich.Cognome.clear();
        c.CurrDich.Nome.clear();
        c.CurrGruppo.Gruppo = EditGruppo->text();
        c.CurrGruppo.Cognome = EditGruppo->toolTip();
        AggiornaIntestazione();
        ApriQuadro(0, c.SelDich.IdRes, true, false);
        AggiornaLookupAnagraficaDichiarante();
        EditDichiarante->setText(T);
        AggiornaLabelDichiarante();
        if (!EsisteKey1(T, c.SelDich.IdRes))
            return annulla();
    }

    if (c.SelGruppo.Visibile && !link.isEmpty() && link.compare(EditGruppo->text().trimmed(), Qt::CaseInsensitive) != 0) {
        ViewMessaggio({QStringLiteral("Anagrafica non appartente a: ") + c.SelGruppo.LabelCaption + QStringLiteral(" selezionato")},
                      QString(), mtError);
        EditDichiarante->clear();
        return annulla();
    }
    if (!prendiLock())
        return annulla();

    c.CurrDich.CodFiscReale = R;
    c.CurrDich.CodFiscEsteso = T;
    c.CurrDich.Cognome = cognome;
    c.CurrDich.Nome = nome;
    c.CurrGruppo.Gruppo = EditGruppo->text();
    c.CurrGruppo.Cognome = EditGruppo->toolTip();
    AggiornaIntestazione();
    if (DoHandleEventNoParams(MSG_AFTER_CONVALIDA_DICHIARANTE, 0, 0) == -1)
        return annulla();

    // Accepted: the previous taxpayer goes, the new one stays locked.
    RilasciaPrecedente(precedente);
    lockTenuto_ = R;
    AddDichiarantiRecenti(T, cognome, nome);
    DoHandleEventNoParams(MSG_REFRESH_SQ, 0, 0);
    CaricaDichiarazioneVerificata();
    AggiornaInfoSQ();
    MemoDich->clear();
    CaricaAppunti();
    SetQuadriDaRivedere(T, {});
    return true;
}

void TFinestraPrincipale::RilasciaPrecedente(const TPrgConfCurrDich& Precedente)
{
    auto& c = PrgConf;
    if (!Precedente.CodFiscReale.isEmpty()) {
        // The notes in the memo are still the previous taxpayer's.
        const TPrgConfCurrDich nuovo = c.CurrDich;
        c.CurrDich = Precedente;
        SalvaAppunti();
        c.CurrDich = nuovo;
    }
    MemoDich->clear();
    if (!lockTenuto_.isEmpty() && lockTenuto_.compare(c.CurrDich.CodFiscReale, Qt::CaseInsensitive) != 0)
        EndLock(lockTenuto_, ltShareKey);
    lockTenuto_.clear();
}

void TFinestraPrincipale::RilasciaDichiarante()
{
    auto& c = PrgConf;
    SalvaAppunti();
    MemoDich->clear();
    if (!lockTenuto_.isEmpty()) {
        if (!EndLock(lockTenuto_, ltShareKey))
            return;
        lockTenuto_.clear();
    }
    c.CurrDich.CodFiscReale.clear();
    c.CurrDich.CodFiscEsteso.clear();
    c.CurrDich.Cognome.clear();
    c.CurrDich.Nome.clear();
    c.CurrDich.CodFiscConiuge.clear();
    MostraStatoVerificata(QString(), QString(), true);
    AggiornaInfoSQ();
    LabelHeader->clear();
}

void TFinestraPrincipale::AzzeraDichiarante()
{
    auto& c = PrgConf;
    c.CurrDich.CodFiscReale.clear();
    c.CurrDich.CodFiscEsteso.clear();
    c.CurrDich.Cognome.clear();
    c.CurrDich.Nome.clear();
    c.CurrDich.CodFiscConiuge.clear();
    AggiornaIntestazione();
}

bool TFinestraPrincipale::ConvalidaGruppo(bool Silenzioso)
{
    auto& c = PrgConf;
    const QString gruppo = EditGruppo->text().trimmed();
    if (gruppo.isEmpty()) {
        if (Silenzioso)
            return false;
        ViewMessaggio({virgolettato(c.SelGruppo.LabelCaption) + QStringLiteral(" non selezionato")});
        RilasciaDichiarante();
        EditGruppo->setFocus();
        return false;
    }
    if (gruppo.compare(c.CurrGruppo.Gruppo, Qt::CaseInsensitive) == 0)
        return true;
    if (DoHandleEventNoParams(MSG_BEFORE_CONVALIDA_GRUPPO, 0, 0) == -1 ||
        DoHandleEventNoParams(MSG_AFTER_CONVALIDA_GRUPPO, 0, 0) == -1) {
        EditGruppo->setFocus();
        return false;
    }
    if (!EditDichiarante->text().isEmpty())
        return ConvalidaDichiarante(false, true);
    EditDichiarante->setFocus();
    return false;
}
