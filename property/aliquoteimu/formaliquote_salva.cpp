// The rates form's saves, deletes and searches, and its commands towards the
// rates service, the reports' folder and the Ministry's site.
#include <QComboBox>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTreeWidget>
#include <optional>

#include "database/dataapi.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/shell.h"
#include "framework/textutils.h"
#include "masks/widgets/dbgridform.h"
#include "platform/errors.h"
#include "property/aliquoteimu/aggiornamento.h"
#include "property/aliquoteimu/formaliquote.h"
#include "property/aliquoteimu/formaliquote_campi.h"
#include "property/immobili/ricalcoloimu.h"

using namespace qrv::formaliquote;

namespace {

void informa(const QString& Testo, QWidget* Campo = nullptr)
{
    ViewMessaggio({Testo});
    if (Campo)
        Campo->setFocus();
}

QString spuntato(const QCheckBox* c)
{
    return c->isChecked() ? QStringLiteral("X") : QString();
}

// A code padded with zeros to three characters; an empty one stays empty.
QString treCifre(const QString& Testo)
{
    const QString t = Testo.trimmed();
    return t.isEmpty() ? t : PadSinistra(t, 3, QLatin1Char('0'));
}

bool conferma(const QStringList& Righe)
{
    return ViewQueryMessaggioRighe(Righe, QStringLiteral("Conferma"), mtConfirmation, {mbYes, mbNo}, mbNo) != mrNo;
}

// The municipality's own row, its rates and its deductions enter the IMU of
// the properties there; its documents do not.
bool entraNelCalcolo(const QString& Tipo)
{
    return !UgualiAliquota(Tipo.trimmed(), QStringLiteral("P"));
}

// A transaction that every way out closes: what Consolida did not keep is
// undone, an exception included.
class TTransazione {
public:
    TTransazione() : aperta_(InizioTransazione()) {}
    ~TTransazione()
    {
        if (aperta_)
            FineTransazione();
    }
    TTransazione(const TTransazione&) = delete;
    TTransazione& operator=(const TTransazione&) = delete;
    bool Aperta() const { return aperta_; }
    bool Consolida() { return aperta_ && ConsolidaTransazione(); }

private:
    bool aperta_;
};

struct TAliquotaPredefinita {
    const char* Codice;
    const char* Descrizione;
};
constexpr TAliquotaPredefinita kAliquotePredefinite[] = {
    {"1", "Aliquota ordinaria"},
    {"2", "Abitazione principale"},
    {"3", "Immobili dati in uso a familiari"},
    {"4", "Pertinenze dell'immobile principale"},
    {"5", "Immobili locati"},
    {"6", "Immobili a disposizione"},
    {"7", "Immobili strumentali all'esercizio dell'attività agricola"},
    {"8", "Immobili diversi dalle abitazioni"},
    {"9", "Terreni agricoli"},
    {"10", "Aree fabbricabili"},
};

// A condition on a code of the rates table: an empty code matches a column
// left empty or without a value, as the service's extract leaves them.
QString UgualeOVuoto(const QString& Colonna, const QString& Valore)
{
    return Valore.isEmpty() ? QStringLiteral("(") + Colonna + QStringLiteral(" = \"\" or ") + Colonna + QStringLiteral(" is null)")
                            : Colonna + QStringLiteral(" = ") + Virgolette(Valore);
}

} // namespace

// ---------------------------------------------------------------- new, save, delete

void TAliquoteImuForm::Nuovo()
{
    ClearPanel();
}

void TAliquoteImuForm::Salva()
{
    switch (Pagina()) {
    case pgComune: SalvaComune(); break;
    case pgAliquota: SalvaAliquota(); break;
    case pgDetrazione: SalvaDetrazione(); break;
    case pgDocumento: SalvaDocumento(); break;
    }
}

void TAliquoteImuForm::Elimina()
{
    switch (Pagina()) {
    case pgComune: EliminaComune(); break;
    case pgAliquota: EliminaAliquota(); break;
    case pgDetrazione: EliminaDetrazione(); break;
    case pgDocumento: EliminaDocumento(); break;
    }
}

bool TAliquoteImuForm::salvaRiga(const QString& Routine, const QString& CodiceComune, const QString& Tipo,
                                 const QStringList& Chiave, const QVariantList& ValoriChiave, const QStringList& Campi,
                                 const QVariantList& Valori)
{
    TUniTable* t = ApriTabella(NomeTabellaAliquoteImu, QString(), false, true, true, true);
    if (!t)
        return false;
    try {
        // The filter is the engine's text: its literals are made here.
        t->FilterSQL = PreparaSQL(QStringLiteral("upper(key1) = ") + Virgolette(CodiceComune.trimmed().toUpper())
                                  + QStringLiteral(" and upper(tiporec) = ") + Virgolette(Tipo));
        t->Open();
        QStringList chiave{QStringLiteral("key1"), QStringLiteral("tiporec")};
        QVariantList valori{CodiceComune, Tipo};
        chiave << Chiave;
        valori << ValoriChiave;
        if (t->Locate(chiave.join(QLatin1Char(';')), valori, true)) {
            t->Edit();
        } else {
            t->Append();
            chiave << QStringLiteral("key2");
            valori << 1;
            if (!SetValoreCampo(t, chiave, valori, true)) {
                t->Cancel();
                ChiudiTabella(t);
                return false;
            }
        }
        if (!SetValoreCampo(t, Campi, Valori, true)) {
            t->Cancel();
            ChiudiTabella(t);
            return false;
        }
        // The row and the marks of the taxpayers whose IMU it changes are
        // kept together.
        std::optional<TTransazione> transazione;
        if (entraNelCalcolo(Tipo) && !transazione.emplace().Aperta()) {
            t->Cancel();
            ChiudiTabella(t);
            return false;
        }
        t->Post();
        const bool fatto = !transazione || (SegnalaRicalcoloImuComune(CodiceComune) && transazione->Consolida());
        ChiudiTabella(t);
        return fatto;
    } catch (const qrv::EAbort&) {
        if (t->Active() && t->State() != dsBrowse)
            t->Cancel();
        ChiudiTabella(t);
        return false;
    } catch (...) {
        if (t->Active() && t->State() != dsBrowse)
            t->Cancel();
        ChiudiTabella(t);
        GestisciEccezione(Routine);
        return false;
    }
}

bool TAliquoteImuForm::SalvaComune()
{
    try {
        const QString codice = EditCodice->text().trimmed();
        if (codice.isEmpty()) {
            informa(QStringLiteral("Codice non inserito"), EditCodice);
            return false;
        }
        const QString tipo = ComboTipoComune->currentIndex() < 0 ? tipoComuneAltro_ : CodiceScelto(ComboTipoComune);
        const QString minimo = EditMinimo->text().trimmed().isEmpty() ? QString() : NormalizzaNumero(EditMinimo->text());
        if (!salvaRiga(QStringLiteral("SalvaComune"), codice, QStringLiteral("C"), {}, {},
                       {QStringLiteral("comune"), QStringLiteral("provincia"), QStringLiteral("c_tipo"), QStringLiteral("c_delibera"),
                        QStringLiteral("c_checkmin"), QStringLiteral("c_minimo"), QStringLiteral("c_detrmax"),
                        QStringLiteral("c_bloccato")},
                       {EditComune->text(), EditProvincia->text(), tipo, spuntato(CheckDelibera), spuntato(CheckCheckMin), minimo,
                        spuntato(CheckDetrMax), spuntato(CheckBloccato)}))
            return false;
        // A new municipality starts with the ten usual rates, once.
        if (SQLGetCount(NomeTabellaAliquoteImu, QStringLiteral("key1"),
                        QStringLiteral("upper(key1) = ") + Virgolette(codice.toUpper()) + QStringLiteral(" and tiporec = \"A\""), 0)
                .toInt()
            == 0) {
            TUniTable* t = ApriTabella(NomeTabellaAliquoteImu, QString(), false, true, true, true);
            if (!t)
                return false;
            try {
                t->FilterSQL = QStringLiteral("1 = 0");
                t->Open();
                InizioTransazione();
                for (const TAliquotaPredefinita& a : kAliquotePredefinite) {
                    t->Append();
                    SetValoreCampo(t,
                                   {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("tiporec"), QStringLiteral("comune"),
                                    QStringLiteral("provincia"), QStringLiteral("a_codaliq"), QStringLiteral("a_descraliq")},
                                   {codice, 1, QStringLiteral("A"), EditComune->text(), EditProvincia->text(),
                                    QString::fromLatin1(a.Codice), QString::fromUtf8(a.Descrizione)},
                                   true);
                    t->Post();
                }
                ConsolidaTransazione();
                FineTransazione();
            } catch (...) {
                if (t->Active() && t->State() != dsBrowse)
                    t->Cancel();
                FineTransazione();
                ChiudiTabella(t);
                throw;
            }
            ChiudiTabella(t);
        }
        LoadInfo(codice);
        return true;
    } catch (const qrv::EAbort&) {
        return false;
    } catch (...) {
        GestisciEccezione(QStringLiteral("SalvaComune"));
        return false;
    }
}

bool TAliquoteImuForm::verificaComuneSelezionato(QTreeWidget* Lista)
{
    const QString comune = ComuneSelezionato();
    if (comune.isEmpty()) {
        informa(QStringLiteral("Codice comune non selezionato"));
        return false;
    }
    const int colonna = Lista == TreeListAliquote ? 4 : Lista == TreeListDetrazioni ? 5 : 4;
    if (const QTreeWidgetItem* i = Lista->currentItem(); i && !Uguali(i->text(colonna), comune)) {
        informa(QStringLiteral("Codice comune differente da quello selezionato"));
        return false;
    }
    return true;
}

bool TAliquoteImuForm::SalvaAliquota()
{
    try {
        if (!verificaComuneSelezionato(TreeListAliquote))
            return false;
        const QString codice = EditCodAliq->text().trimmed();
        if (codice.isEmpty()) {
            informa(QStringLiteral("Codice aliquota non inserita"), EditCodAliq);
            return false;
        }
        const QString comune = ComuneSelezionato();
        const QString sub = treCifre(EditSubAliq->text());
        const QTreeWidgetItem* nodo = TreeListComuni->currentItem();
        if (!salvaRiga(QStringLiteral("SalvaAliquota"), comune, QStringLiteral("A"),
                       {QStringLiteral("a_codaliq"), QStringLiteral("a_subaliq")}, {codice, sub},
                       {QStringLiteral("comune"), QStringLiteral("provincia"), QStringLiteral("a_aliquota"), QStringLiteral("a_descraliq"),
                        QStringLiteral("a_assimilato"), QStringLiteral("a_abit_princ"), QStringLiteral("a_cond_dir"),
                        QStringLiteral("a_assim_param"), QStringLiteral("a_assim_opera"), QStringLiteral("a_assim_importo")},
                       {nodo->text(1), nodo->text(2), NormalizzaNumero(EditAliquota->text()), EditDescrAliq->text(),
                        spuntato(CheckAssimilato), spuntato(CheckAbitPrinc), spuntato(CheckCondDir), EditAssimParam->text(),
                        EditAssimOpera->text(),
                        EditAssimImporto->text().trimmed().isEmpty() ? QString() : NormalizzaNumero(EditAssimImporto->text())}))
            return false;
        LoadInfo(comune);
        selezionaNodo(TreeListAliquote, 0, codice);
        for (int i = 0; i < TreeListAliquote->topLevelItemCount(); ++i)
            if (Uguali(TreeListAliquote->topLevelItem(i)->text(0), codice) && Uguali(TreeListAliquote->topLevelItem(i)->text(1), sub))
                TreeListAliquote->setCurrentItem(TreeListAliquote->topLevelItem(i));
        FocusPanelAliquota();
        return true;
    } catch (const qrv::EAbort&) {
        return false;
    } catch (...) {
        GestisciEccezione(QStringLiteral("SalvaAliquota"));
        return false;
    }
}

bool TAliquoteImuForm::SalvaDetrazione()
{
    try {
        if (!verificaComuneSelezionato(TreeListDetrazioni))
            return false;
        if (EditCodDetraz->text().trimmed().isEmpty()) {
            informa(QStringLiteral("Codice detrazione non inserito"), EditCodDetraz);
            return false;
        }
        if (EditDetrCodAliq->text().trimmed().isEmpty()) {
            informa(QStringLiteral("Codice aliquota non inserita"), EditDetrCodAliq);
            return false;
        }
        const QString comune = ComuneSelezionato();
        const QString codice = treCifre(EditCodDetraz->text()), aliquota = EditDetrCodAliq->text().trimmed(),
                      sub = treCifre(EditDetrSubAliq->text());
        const QTreeWidgetItem* nodo = TreeListComuni->currentItem();
        if (!salvaRiga(QStringLiteral("SalvaDetrazione"), comune, QStringLiteral("D"),
                       {QStringLiteral("d_coddetraz"), QStringLiteral("d_codaliq"), QStringLiteral("d_subaliq")}, {codice, aliquota, sub},
                       {QStringLiteral("comune"), QStringLiteral("provincia"), QStringLiteral("d_detrazione"), QStringLiteral("d_descrdetr")},
                       {nodo->text(1), nodo->text(2), NormalizzaNumero(EditDetrazione->text()), EditDescrDetr->text()}))
            return false;
        LoadInfo(comune);
        selezionaNodo(TreeListDetrazioni, 0, codice);
        FocusPanelDetrazione();
        return true;
    } catch (const qrv::EAbort&) {
        return false;
    } catch (...) {
        GestisciEccezione(QStringLiteral("SalvaDetrazione"));
        return false;
    }
}

bool TAliquoteImuForm::SalvaDocumento()
{
    try {
        if (!verificaComuneSelezionato(TreeListDocumenti))
            return false;
        if (ComboTipoDoc->currentIndex() < 0) {
            informa(QStringLiteral("Tipo non selezionato"), ComboTipoDoc);
            return false;
        }
        if (ComboStato->currentIndex() < 0) {
            informa(QStringLiteral("Stato non selezionato"), ComboStato);
            return false;
        }
        if (EditNumero->text().trimmed().isEmpty()) {
            informa(QStringLiteral("Numero non inserito"), EditNumero);
            return false;
        }
        struct TData {
            QLineEdit* Edit;
            const char* Mancante;
            const char* NonValida;
        };
        for (const TData& d : {TData{EditDataPub, "Data pubblicazione non inserita", "Data pubblicazione non valida"},
                               TData{EditDataDoc, "Data documento non inserita", "Data documento non valida"},
                               TData{EditDataElimDoc, nullptr, "Data eliminazione non valida"}}) {
            const QString data = NormalizzaDataCampo(d.Edit->text());
            if (data.isEmpty() && d.Mancante) {
                informa(QString::fromLatin1(d.Mancante), d.Edit);
                return false;
            }
            if (!data.isEmpty() && !DataValida(data)) {
                informa(QString::fromLatin1(d.NonValida), d.Edit);
                return false;
            }
            d.Edit->setText(data);
        }
        if (EditIdent->text().trimmed().isEmpty()) {
            informa(QStringLiteral("Identificativo non inserito"), EditIdent);
            return false;
        }
        const QString comune = ComuneSelezionato();
        const QTreeWidgetItem* nodo = TreeListComuni->currentItem();
        const QVariantList chiave{CodiceScelto(ComboTipoDoc), EditNumero->text().trimmed(), EditDataPub->text(), EditDataDoc->text(),
                                  CodiceScelto(ComboStato), EditIdent->text().trimmed()};
        if (!salvaRiga(QStringLiteral("SalvaDocumento"), comune, QStringLiteral("P"),
                       {QStringLiteral("p_tipo"), QStringLiteral("p_ndocum"), QStringLiteral("p_datapub"), QStringLiteral("p_datadoc"),
                        QStringLiteral("p_stato"), QStringLiteral("p_ident")},
                       chiave, {QStringLiteral("comune"), QStringLiteral("provincia"), QStringLiteral("dataelimin")},
                       {nodo->text(1), nodo->text(2), EditDataElimDoc->text()}))
            return false;
        LoadInfo(comune);
        selezionaNodo(TreeListDocumenti, 1, chiave.at(1).toString());
        FocusPanelDocumento();
        return true;
    } catch (const qrv::EAbort&) {
        return false;
    } catch (...) {
        GestisciEccezione(QStringLiteral("SalvaDocumento"));
        return false;
    }
}

bool TAliquoteImuForm::EliminaComune()
{
    try {
        QTreeWidgetItem* nodo = TreeListComuni->currentItem();
        if (!nodo)
            return false;
        const QString codice = nodo->text(0);
        if (!conferma({QStringLiteral("Attenzione: l'elemento: "), QStringLiteral("Codice: ") + codice,
                       QStringLiteral("Comune: ") + nodo->text(1), QStringLiteral("verrà cancellato"),
                       QStringLiteral("Procedere con l'operazione?")}))
            return false;
        const int indice = TreeListComuni->indexOfTopLevelItem(nodo);
        const QString precedente = indice > 0 ? TreeListComuni->topLevelItem(indice - 1)->text(0) : QString();
        {
            TTransazione transazione;
            if (!transazione.Aperta()
                || !EseguiSQL(QStringLiteral("delete from ") + NomeTabellaAliquoteImu + QStringLiteral(" where key1 = ")
                                  + Virgolette(codice),
                              {NomeTabellaAliquoteImu})
                || !SegnalaRicalcoloImuComune(codice) || !transazione.Consolida())
                return false;
        }
        LoadInfo(precedente);
        return true;
    } catch (const qrv::EAbort&) {
        return false;
    } catch (...) {
        GestisciEccezione(QStringLiteral("EliminaComune"));
        return false;
    }
}

bool TAliquoteImuForm::EliminaAliquota()
{
    try {
        const QTreeWidgetItem* nodo = TreeListAliquote->currentItem();
        if (!nodo)
            return false;
        const QString comune = nodo->text(4), codice = nodo->text(0), sub = nodo->text(1);
        if (comune.isEmpty()) {
            informa(QStringLiteral("Codice comune non trovato"));
            return false;
        }
        if (!conferma({QStringLiteral("Attenzione: l'elemento:"), QStringLiteral("Codice: ") + codice,
                       QStringLiteral("Sub codice: ") + sub, QStringLiteral("verrà cancellato"),
                       QStringLiteral("Procedere con l'operazione?")}))
            return false;
        // The rate and the deductions that point to it go together.
        const QString t = NomeTabellaAliquoteImu;
        InizioTransazione();
        const bool fatto =
            EseguiSQL(QStringLiteral("delete from ") + t + QStringLiteral(" where key1 = ") + Virgolette(comune)
                          + QStringLiteral(" and tiporec = \"A\" and a_codaliq = ") + QString::number(codice.toInt()) + QStringLiteral(" and ")
                          + UgualeOVuoto(QStringLiteral("a_subaliq"), sub),
                      {t})
            && EseguiSQL(QStringLiteral("delete from ") + t + QStringLiteral(" where key1 = ") + Virgolette(comune)
                             + QStringLiteral(" and tiporec = \"D\" and ") + UgualeOVuoto(QStringLiteral("d_codaliq"), codice) + QStringLiteral(" and ")
                             + UgualeOVuoto(QStringLiteral("d_subaliq"), sub),
                         {t})
            && SegnalaRicalcoloImuComune(comune);
        if (fatto)
            ConsolidaTransazione();
        FineTransazione();
        if (!fatto)
            return false;
        LoadInfo(comune);
        MostraPagina(pgAliquota);
        return true;
    } catch (const qrv::EAbort&) {
        return false;
    } catch (...) {
        GestisciEccezione(QStringLiteral("EliminaAliquota"));
        return false;
    }
}

bool TAliquoteImuForm::EliminaDetrazione()
{
    try {
        const QTreeWidgetItem* nodo = TreeListDetrazioni->currentItem();
        if (!nodo)
            return false;
        const QString comune = nodo->text(5);
        if (comune.isEmpty()) {
            informa(QStringLiteral("Codice comune non trovato"));
            return false;
        }
        if (!conferma({QStringLiteral("Attenzione: l'elemento:"), QString(), QStringLiteral("Codice: ") + nodo->text(0),
                       QStringLiteral("Codice aliquota: ") + nodo->text(1), QStringLiteral("Sub codice aliquota: ") + nodo->text(2),
                       QString(), QStringLiteral("verrà cancellato"), QStringLiteral("Procedere con l'operazione?")}))
            return false;
        {
            TTransazione transazione;
            if (!transazione.Aperta()
                || !EseguiSQL(QStringLiteral("delete from ") + NomeTabellaAliquoteImu + QStringLiteral(" where key1 = ")
                                  + Virgolette(comune) + QStringLiteral(" and tiporec = \"D\" and ")
                                  + UgualeOVuoto(QStringLiteral("d_coddetraz"), nodo->text(0)) + QStringLiteral(" and ")
                                  + UgualeOVuoto(QStringLiteral("d_codaliq"), nodo->text(1)) + QStringLiteral(" and ")
                                  + UgualeOVuoto(QStringLiteral("d_subaliq"), nodo->text(2)),
                              {NomeTabellaAliquoteImu})
                || !SegnalaRicalcoloImuComune(comune) || !transazione.Consolida())
                return false;
        }
        LoadInfo(comune);
        MostraPagina(pgDetrazione);
        return true;
    } catch (const qrv::EAbort&) {
        return false;
    } catch (...) {
        GestisciEccezione(QStringLiteral("EliminaDetrazione"));
        return false;
    }
}

bool TAliquoteImuForm::EliminaDocumento()
{
    try {
        const QTreeWidgetItem* nodo = TreeListDocumenti->currentItem();
        if (!nodo)
            return false;
        const QString comune = nodo->text(4);
        if (comune.isEmpty()) {
            informa(QStringLiteral("Codice comune non trovato"));
            return false;
        }
        if (!conferma({QStringLiteral("Attenzione: l'elemento:"), QStringLiteral("Numero: ") + nodo->text(1),
                       QStringLiteral("Tipo: ") + nodo->text(0), QStringLiteral("Data pubblicazione: ") + nodo->text(2),
                       QStringLiteral("Data documento: ") + nodo->text(3), QStringLiteral("Procedere con l'operazione?")}))
            return false;
        if (!EseguiSQL(QStringLiteral("delete from ") + NomeTabellaAliquoteImu + QStringLiteral(" where key1 = ") + Virgolette(comune)
                           + QStringLiteral(" and tiporec = \"P\" and ") + UgualeOVuoto(QStringLiteral("p_tipo"), nodo->text(5)) + QStringLiteral(" and ")
                           + UgualeOVuoto(QStringLiteral("p_ndocum"), nodo->text(1)) + QStringLiteral(" and ") + UgualeOVuoto(QStringLiteral("p_datapub"), nodo->text(2))
                           + QStringLiteral(" and ") + UgualeOVuoto(QStringLiteral("p_datadoc"), nodo->text(3)),
                       {NomeTabellaAliquoteImu}))
            return false;
        LoadInfo(comune);
        MostraPagina(pgDocumento);
        return true;
    } catch (const qrv::EAbort&) {
        return false;
    } catch (...) {
        GestisciEccezione(QStringLiteral("EliminaDocumento"));
        return false;
    }
}
