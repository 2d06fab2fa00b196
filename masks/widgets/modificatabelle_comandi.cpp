// The console's commands: each takes the focused table when it needs one,
// checks it against the catalogue, offers the backup before changing data,
// and reports its own errors under its name; the window stays open.
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QTreeWidget>
#include <memory>

#include "database/backup.h"
#include "database/dataapi.h"
#include "database/manutenzione.h"
#include "database/systables.h"
#include "database/xmltables.h"
#include "framework/finestre.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "masks/widgets/dbgridform.h"
#include "masks/widgets/editdbgridform.h"
#include "masks/widgets/logform.h"
#include "masks/widgets/modificatabelle.h"
#include "masks/widgets/modificatabelle_interno.h"
#include "masks/widgets/msgmemoform.h"
#include "masks/widgets/selectform.h"
#include "platform/errors.h"

using namespace modificatabelle;

namespace {

// Before a table's rows or the table itself are lost: the backup offered,
// then the user's word that the table "verrà <Sorte>".
bool confermaPerdita(const QString& tabella, const QString& Sorte)
{
    return TListEditDBGridForm::OffriBackup()
           && chiedi({QStringLiteral("Attenzione: la tabella ") + tabella + QStringLiteral(" verrà ") + Sorte,
                      QStringLiteral("Procedere con l'operazione?")});
}

// Where a table is written as XML: a folder chosen, then the focused table
// (Tabella) in it; empty when either is missing.
QString destinazioneXml(TListEditDBGridForm& form, QString& Tabella)
{
    const QString cartella = sceltaCartella();
    if (cartella.isEmpty())
        return QString();
    Tabella = form.TabellaSelezionata();
    if (Tabella.isEmpty())
        return QString();
    return cartella + Tabella + QStringLiteral(".xml");
}

} // namespace

void TListEditDBGridForm::Visualizza()
{
    const QString t = TabellaSelezionata();
    if (t.isEmpty())
        return;
    protetto("Visualizza", [&] {
        TUniQuery* q = EseguiQuery(QStringLiteral("select * from ") + t);
        if (!q)
            return;
        TParametriDBGrid p;
        p.PrefissoCaption = t;
        ViewDBGridForm(q, p);
        ChiudiQuery(q);
    });
}

void TListEditDBGridForm::Modifica()
{
    const QString t = TabellaSelezionata();
    if (t.isEmpty())
        return;
    ViewEditDBGridForm(t, {}, -1, t, true);
    RegistraModificaTabella(t);
    AggiornaNodoTabella(ListaTabelle->currentItem());
}

void TListEditDBGridForm::Svuota()
{
    const QString t = TabellaSelezionata();
    if (t.isEmpty() || !confermaPerdita(t, QStringLiteral("svuotata")))
        return;
    if (!SvuotaTabella(t, 0))
        return;
    RegistraModificaTabella(t);
    completata(QStringLiteral("Svuota tabella"), {QStringLiteral("Nome tabella: ") + t});
    AggiornaNodoTabella(ListaTabelle->currentItem());
}

void TListEditDBGridForm::Elimina()
{
    const QString t = TabellaSelezionata();
    if (t.isEmpty() || !confermaPerdita(t, QStringLiteral("cancellata")))
        return;
    if (!EliminaTabella(t))
        return;
    DimenticaDateTabella(t);
    completata(QStringLiteral("Elimina tabella"), {QStringLiteral("Nome tabella: ") + t});
    delete ListaTabelle->currentItem();
}

void TListEditDBGridForm::VisualizzaStruttura()
{
    const QString t = TabellaSelezionata();
    if (t.isEmpty())
        return;
    protetto("VisualizzaStruttura", [&] {
        const TListaCampiDef campi = GetListaCampiTabella(t);
        QStringList righe{QStringLiteral("Indice").leftJustified(8) + QStringLiteral("Nome").leftJustified(30) +
                              QStringLiteral("Tipo").leftJustified(20) + QStringLiteral("Size").leftJustified(8),
                          QString()};
        for (size_t i = 0; i < campi.size(); ++i)
            righe << QString::number(i + 1).leftJustified(8) + campi[i].Nome.leftJustified(30) +
                         TestoTipoCampo(campi[i]).leftJustified(20) + QString::number(campi[i].Size).rightJustified(8);
        ViewMsgMemoFormLista(&righe, QStringLiteral("Struttura tabella"), true);
    });
}

void TListEditDBGridForm::EsportaStrutturaXML()
{
    QString t;
    const QString file = destinazioneXml(*this, t);
    if (file.isEmpty())
        return;
    try {
        const TListaCampiDef campi = GetListaCampiTabella(t);
        if (campi.empty())
            return;
        TVirtualTable* v = CreaTabellaVirtualeListaCampi(campi);
        if (!v)
            return;
        const bool ok = TabellaToXML(v, file, true);
        ChiudiTabella(v);
        if (ok)
            completata(QStringLiteral("Esportazione struttura tabella in formato XML"),
                       {QStringLiteral("Nome tabella: ") + t, QStringLiteral("Destinazione: ") + file});
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezione(QStringLiteral("ButtonEsportaStrutturaTabellaXML"));
    }
}

void TListEditDBGridForm::EsportaInXML()
{
    QString t;
    const QString file = destinazioneXml(*this, t);
    if (file.isEmpty())
        return;
    const int modo = ViewQueryMessaggio(QStringLiteral("Seleziona la modalità di esportazione"), QString(), mtConfirmation,
                                        {mbYes, mbNo, mbCancel}, mbYes,
                                        {QStringLiteral("Tutti i records"), QStringLiteral("Seleziona i records"),
                                         QStringLiteral("Annulla")});
    if (modo != mrYes && modo != mrNo)
        return;
    const QStringList righe{QStringLiteral("Nome tabella: ") + t, QStringLiteral("Destinazione: ") + file};
    bool ok = false;
    protetto("EsportaXML", [&] {
        if (modo == mrYes) {
            ok = TabellaToXML(t, file, true);
            return;
        }
        // Only the ticked rows go, in a table of the same columns.
        TUniQuery* q = EseguiQuery(QStringLiteral(" select * from ") + t);
        if (!q)
            return;
        TVirtualTable* sel = ViewSelectForm(QString(), QStringLiteral("Nome tabella: ") + t, QString(), QString(), q, {},
                                            false, {}, QString(), QString());
        TVirtualTable* v = sel ? CreaTabellaVirtualeDaDataSet(q, true) : nullptr;
        ChiudiQuery(q);
        if (v) {
            for (sel->First(); !sel->Eof(); sel->Next()) {
                if (!spuntata(sel))
                    continue;
                v->Append();
                CopiaCampiRecord(sel, v, true);
                v->Post();
            }
            ok = TabellaToXML(v, file, true);
        }
        ChiudiTabella(v);
        ChiudiTabella(sel);
    });
    if (ok)
        completata(QStringLiteral("Esportazione tabella in formato XML"), righe);
}

void TListEditDBGridForm::ImportaDaXML()
{
    const QString t = TabellaSelezionata(true);
    if (t.isEmpty())
        return;
    const QString file = sceltaFileXML();
    if (file.isEmpty() || !OffriBackup())
        return;
    const int r = ViewQueryMessaggioRighe(
        {QStringLiteral("Premendo \"Si\" i records già presenti nella tabella di destinazione verranno sostituiti dai records presenti in XML."),
         QString(), QStringLiteral("Premendo \"No\" tutti i records presenti in XML,"),
         QStringLiteral("verranno accodati alla tabella di destinazione."), QString(),
         QStringLiteral("Procedere con l'operazione?")},
        QString(), mtConfirmation, {mbYes, mbNo, mbCancel}, mbYes);
    if (r != mrYes && r != mrNo)
        return;
    const bool sostituisci = r == mrYes;
    TVirtualTable* x = nullptr;
    TUniTable* dest = nullptr;
    int importati = 0;
    int righe = 0;
    bool fatto = false;
    try {
        TVirtualTable* letta = XMLToTabellaVirtuale(file, {});
        if (!letta)
            return;
        // The rows to import are ticked first.
        x = ViewSelectForm(QString(), QStringLiteral("Nome tabella: ") + file, QString(), QString(), letta, {}, false, {},
                           QString(), QString());
        ChiudiTabella(letta);
        if (!x)
            return;
        dest = ApriTabella(t, QStringLiteral("Importazione tabella in formato xml"), true, false, true, true);
        if (!dest) {
            ChiudiTabella(x);
            return;
        }
        // One transaction: a row the table refuses leaves the table as it was.
        InizioTransazione();
        const bool key2 = dest->FindField(QStringLiteral("key2")) != nullptr;
        righe = x->RecordCount();
        bool interrotta = false;
        for (x->First(); !x->Eof() && !interrotta; x->Next()) {
            if (!spuntata(x))
                continue;
            try {
                bool trovata = false;
                if (sostituisci) {
                    const QString k1 = x->Field(0)->AsString();
                    if (k1.trimmed().isEmpty())
                        continue;
                    trovata = key2 && x->FindField(QStringLiteral("key2"))
                                  ? dest->Locate(QStringLiteral("key1;key2"),
                                                 QVariantList{k1, x->FieldByName(QStringLiteral("key2"))->AsString()})
                                  : dest->Locate(QStringLiteral("key1"), k1);
                }
                if (trovata)
                    dest->Edit();
                else
                    dest->Append();
                CopiaCampiRecord(x, dest, true);
                dest->Post();
                ++importati;
            } catch (const qrv::EAbort&) {
                throw;
            } catch (...) {
                GestisciEccezioneRighe(QStringLiteral("ImportaXML"),
                                       {QStringLiteral("Aggiungi record"), QStringLiteral("Nome file xml: ") + file});
                dest->Cancel();
                interrotta = ViewQueryMessaggioTesto(QStringLiteral("Annullare l'operazione di importazione?"), QString(),
                                                     mtConfirmation, {mbYes, mbNo}, mbYes) == mrYes;
            }
        }
        if (!interrotta)
            ConsolidaTransazione();
        FineTransazione();
        fatto = !interrotta;
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezione(QStringLiteral("ImportaXML"));
    }
    ChiudiTabella(dest);
    ChiudiTabella(x);
    if (!fatto)
        return;
    RegistraModificaTabella(t);
    completata(QStringLiteral("Importazione tabella in formato xml"),
               {QStringLiteral("Nome tabella: ") + t, QStringLiteral("Nome file xml: ") + file,
                QStringLiteral("Record importati: ") + QString::number(importati)});
    Q_UNUSED(righe);
    AggiornaNodoTabella(ListaTabelle->currentItem());
}

void TListEditDBGridForm::CreaTabellaDaXML()
{
    const QString file = sceltaFileXML();
    if (file.isEmpty())
        return;
    const QString nome = QFileInfo(file).completeBaseName();
    if (!IsNomeTabellaAmmesso(nome)) {
        ViewMessaggio({QStringLiteral("Impossibile creare una nuova tabella."), QStringLiteral("Nome tabella non valido"),
                       QStringLiteral("Nome tabella: ") + nome},
                      QString(), mtInformation);
        return;
    }
    if (EsisteTabella(nome, false)) {
        ViewMessaggio({QStringLiteral("Impossibile creare una nuova tabella."), QStringLiteral("Tabella già esistente"),
                       QStringLiteral("Nome tabella: ") + nome, QStringLiteral("Nome file xml: ") + file},
                      QString(), mtInformation);
        return;
    }
    protetto("CreaTabellaDaXML", [&] {
        if (!XMLToTabella(file, nome, {}))
            return;
        CreaIndice(nome);
        RegistraCreazioneTabella(nome);
        ViewMessaggio({QStringLiteral("Operazione completata"), QString(),
                       QStringLiteral("Comando: Importazione nuova tabella in formato xml."), QString(),
                       QStringLiteral("Nome tabella: ") + nome, QStringLiteral("Nome file xml: ") + file},
                      QString(), mtInformation);
    });
    BuildModificaTabelle();
}

void TListEditDBGridForm::EseguiBackup()
{
    if (EseguiBackupGiornaliero(MODO_BACKUP_SU_RICHIESTA))
        ViewMessaggioTesto(QStringLiteral("Backup eseguito con successo"), QString(), mtInformation);
}

void TListEditDBGridForm::RicreaIndice()
{
    const QString t = TabellaSelezionata();
    if (!t.isEmpty() && CreaIndice(t))
        completata(QStringLiteral("Ricrea indice"), {QStringLiteral("Nome tabella: ") + t});
}

void TListEditDBGridForm::RebuildIndiceTabella()
{
    const QString t = TabellaSelezionata();
    if (!t.isEmpty() && RebuildIndice(t))
        completata(QStringLiteral("Rebuild indice"), {QStringLiteral("Nome tabella: ") + t});
}

void TListEditDBGridForm::VerificaIndiciDatabase()
{
    VerificaIndici();
    completata(QStringLiteral("Verifica indici"));
}

void TListEditDBGridForm::VerificaVincoliDatabase()
{
    VerificaVincoliTabelle();
    completata(QStringLiteral("Verifica vincoli"));
}

void TListEditDBGridForm::RebuildIndiciDatabase()
{
    RebuildIndici();
    completata(QStringLiteral("Rebuild indici"));
    BuildModificaTabelle();
}

void TListEditDBGridForm::BackupDatabaseXML()
{
    BackupDatabaseInXML();
}

void TListEditDBGridForm::RestoreDatabaseXML()
{
    if (!OffriBackup())
        return;
    RestoreDatabaseInXML();
    BuildModificaTabelle();
}

void TListEditDBGridForm::ImportaDatabaseXML()
{
    if (!OffriBackup())
        return;
    ImportaDatabaseInXML();
    BuildModificaTabelle();
}

void TListEditDBGridForm::Compatta()
{
    const QString db = GetNomeDatabase();
    const double prima = GetSizeDatabaseFile(db, db);
    if (!OffriBackup() ||
        !chiedi({QStringLiteral("Attenzione: Procedere con la compressione del database ") + db + QStringLiteral("?"),
                 QString(), QStringLiteral("Dimensioni attuali: ") + QString::number(prima, 'f', 2).replace('.', ',') +
                                QStringLiteral(" MB")}))
        return;
    if (!CompattaDatabase())
        return;
    RebuildIndici();
    const double dopo = GetSizeDatabaseFile(db, db);
    completata(QStringLiteral("Compressione del database"),
               {QStringLiteral("Nome database: ") + db, QString(),
                QStringLiteral("Dimensioni prima della compressione: ") + QString::number(prima, 'f', 2).replace('.', ',') +
                    QStringLiteral(" MB"),
                QStringLiteral("Dimensioni dopo la compressione: ") + QString::number(dopo, 'f', 2).replace('.', ',') +
                    QStringLiteral(" MB")});
}

void TListEditDBGridForm::EseguiQueryLibera()
{
    QString sql;
    if (ViewInputMessaggio(QStringLiteral("Esegui query"), QString(), sql, {}, mtCustom, {mbOK, mbCancel}, mbOK,
                           {QStringLiteral("Ok"), QStringLiteral("Annulla")}) != mrOk)
        return;
    sql = sql.trimmed();
    if (sql.isEmpty())
        return;
    // The tables it writes must be real ones: their locks are taken as for any other change.
    const QStringList scritte = TabelleScritteDaSQL(sql);
    for (const QString& t : scritte)
        if (!TabellaNelCatalogo(t) && !sql.trimmed().startsWith(QLatin1String("create"), Qt::CaseInsensitive)) {
            ViewMessaggio({QStringLiteral("Tabella non trovata"), t}, QString(), mtInformation);
            return;
        }
    if (IsSoloLettura(sql)) {
        protetto("EseguiQuery", [&] {
            TUniQuery* q = EseguiQuery(sql, false, QString(), true);
            if (!q)
                return;
            TParametriDBGrid p;
            p.PrefissoCaption = QStringLiteral("Esegui query");
            p.MessaggioVuoto = QStringLiteral("Nessun record restituito dalla query");
            ViewDBGridForm(q, p);
            ChiudiQuery(q);
        });
        return;
    }
    if (!OffriBackup())
        return;
    try {
        InizioTransazione();
        int righe = 0;
        bool ok = EseguiSQLRighe(sql, righe, scritte, QStringLiteral("Esegui query"), true);
        if (ok)
            ok = ViewQueryMessaggioRighe({QStringLiteral("Righe interessate: ") + QString::number(righe), QString(),
                                          QStringLiteral("Confermare le modifiche?")},
                                         QString(), mtConfirmation, {mbYes, mbNo}, mbNo) == mrYes;
        if (ok)
            ConsolidaTransazione();
        FineTransazione();
        if (ok)
            for (const QString& t : scritte)
                RegistraModificaTabella(t);
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        FineTransazione();
        GestisciEccezione(QStringLiteral("EseguiQuery"));
    }
    BuildModificaTabelle();
}

void TListEditDBGridForm::LogErrori()
{
    const QString nome = PrgConf.NomeFileLogEccezioni;
    CreateLogForm(
        [nome](TLogForm* f) {
            f->StatusLabel1(QStringLiteral("Log errori: ") + nome);
            QFile file(nome);
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
                f->AddText(QStringLiteral("Nessun errore registrato"));
                return;
            }
            QTextStream in(&file);
            while (!in.atEnd())
                f->AddText(in.readLine());
        },
        false);
}

void TListEditDBGridForm::AggiornaDaImportaDati()
{
    if (!OffriBackup())
        return;
    AggiornaTabelleDaImportaDati();
    ViewMessaggioTesto(QStringLiteral("Operazione completata"), QString(), mtInformation);
    BuildModificaTabelle();
}
