// The console's commands over files and descriptions: a table's structure
// (and rows) in an Excel workbook, a dBASE file shown or imported into the
// focused table, a table created from a stored resource description, and the
// list of the descriptions the program has loaded; the porting of last
// year's returns from a folder of workbooks.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTreeWidget>
#include <vector>

#include "database/dataapi.h"
#include "database/dbf.h"
#include "database/deffiles.h"
#include "database/manutenzione.h"
#include "database/resinfo.h"
#include "database/xmltables.h"
#include "framework/shell.h"
#include "framework/waitform.h"
#include "masks/widgets/dbgridform.h"
#include "masks/widgets/modificatabelle.h"
#include "masks/widgets/modificatabelle_interno.h"
#include "masks/widgets/msgmemoform.h"
#include "masks/widgets/portingxls.h"
#include "masks/widgets/selectform.h"
#include "print/xlsxexport.h"

using namespace modificatabelle;

bool TListEditDBGridForm::EsportaStrutturaTabella(const QString& NomeTabella, const QString& NomeFileXLS, bool ConDati,
                                                  const QStringList& ListaCampi)
{
    TWaitForm* w = nullptr;
    TUniQuery* q = nullptr;
    bool ok = false;
    try {
        QFile::remove(NomeFileXLS);
        w = CreateWaitForm(QStringLiteral("Esportazione dati in formato Microsoft Excel in corso..."));
        if (w) {
            w->SetRiga(2, QStringLiteral("Nome tabella: ") + NomeTabella);
            w->SetRiga(3, QStringLiteral("Nome file XLS: ") + NomeFileXLS);
        }
        const TListaCampiDef campi = GetListaCampiTabella(NomeTabella);
        if (!campi.empty()) {
            // The chosen columns in the table's order; names come from the catalogue.
            TFoglioXLSX foglio;
            QStringList tipi;
            for (const TCampoDef& c : campi) {
                if (foglio.Titoli.size() >= MaxColonneXLS)
                    break;
                if (!ListaCampi.contains(c.Nome, Qt::CaseInsensitive))
                    continue;
                foglio.Titoli << c.Nome;
                tipi << TestoTipoCampo(c);
            }
            std::vector<QStringList> righe{tipi};
            if (ConDati && !foglio.Titoli.isEmpty()) {
                q = EseguiQuery(QStringLiteral("select ") + foglio.Titoli.join(QLatin1Char(',')) + QStringLiteral(" from ") +
                                NomeTabella);
                if (!q)
                    throw std::runtime_error("query");
                const int n = q->RecordCount();
                int r = 0;
                for (q->First(); !q->Eof(); q->Next()) {
                    if (++r % 50 == 0 && w)
                        w->SetRiga(4, QStringLiteral("Elemento: ") + QString::number(r) + QStringLiteral(" di ") +
                                          QString::number(n));
                    QStringList valori;
                    for (int c = 0; c < q->FieldCount(); ++c)
                        valori << q->Field(c)->AsString();
                    righe.push_back(valori);
                }
                ChiudiQuery(q);
            }
            const QString n = QString::number(righe.size() - 1);
            if (w) {
                w->SetRiga(4, QStringLiteral("Elemento: ") + n + QStringLiteral(" di ") + n);
                w->SetRiga(5, QStringLiteral("Creazione file XLS in corso..."));
            }
            foglio.Righe = int(righe.size());
            foglio.Valore = [&righe](int r, int c) { return QVariant(righe[size_t(r)].value(c)); };
            QString errore;
            if (!ScriviFileXLSX(NomeFileXLS, foglio, &errore))
                throw std::runtime_error(errore.toStdString());
            ok = true;
        }
    } catch (const qrv::EAbort&) {
        ChiudiQuery(q);
        FreeWaitForm(w);
        throw;
    } catch (...) {
        ChiudiQuery(q);
        GestisciEccezioneRighe(QStringLiteral("EsportaStrutturaTabella"),
                               {QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("Nome file XLS: ") + NomeFileXLS});
    }
    FreeWaitForm(w);
    return ok;
}

void TListEditDBGridForm::EsportaStrutturaExcel(bool ConDati)
{
    const QString t = TabellaSelezionata();
    if (t.isEmpty())
        return;
    protetto("EsportaStrutturaTabellaExcel", [&] {
        const TListaCampiDef campi = GetListaCampiTabella(t);
        if (campi.empty())
            return;
        // The columns offered for ticking, with their types.
        TVirtualTable* elenco = CreaTabellaVirtualeListaCampi(
            CreaListaCampi({{QStringLiteral("nome_campo"), tcText, 30}, {QStringLiteral("tipo_campo"), tcText, 30}}));
        if (!elenco)
            return;
        for (const TCampoDef& c : campi) {
            elenco->Append();
            elenco->FieldByName(QStringLiteral("nome_campo"))->SetValue(c.Nome);
            elenco->FieldByName(QStringLiteral("tipo_campo"))->SetValue(TestoTipoCampo(c));
            elenco->Post();
        }
        TVirtualTable* sel = ViewSelectForm(QString(), QStringLiteral("Nome tabella: ") + t, QString(), QString(), elenco,
                                            {}, false, {}, QString(), QString());
        ChiudiTabella(elenco);
        if (!sel)
            return;
        QStringList scelti;
        for (sel->First(); !sel->Eof(); sel->Next())
            if (spuntata(sel))
                scelti << sel->FieldByName(QStringLiteral("nome_campo"))->AsString();
        ChiudiTabella(sel);
        // The keys always go, so that the rows can be told apart.
        for (const QString& k : {QStringLiteral("key1"), QStringLiteral("key2")})
            for (const TCampoDef& c : campi)
                if (c.Nome.compare(k, Qt::CaseInsensitive) == 0 && !scelti.contains(c.Nome, Qt::CaseInsensitive))
                    scelti << c.Nome;
        const QString cartella = sceltaCartella();
        if (cartella.isEmpty())
            return;
        // The writer makes Office Open XML workbooks: the name says so.
        const QString file = QDir(cartella).filePath(t + QStringLiteral(".xlsx"));
        if (!EsportaStrutturaTabella(t, file, ConDati, scelti))
            return;
        if (chiedi({QStringLiteral("Aprire il file: ") + file + QStringLiteral("?")}))
            RunShellOpen(file);
    });
}

void TListEditDBGridForm::VisualizzaDBF()
{
    const QString file = sceltaFileDBF();
    if (file.isEmpty())
        return;
    protetto("VisualizzaDBF", [&] {
        TVirtualTable* v = ApriTabellaDBF(file);
        if (!v)
            return;
        TParametriDBGrid p;
        p.PrefissoCaption = QFileInfo(file).fileName();
        ViewDBGridForm(v, p);
        ChiudiTabella(v);
    });
}

void TListEditDBGridForm::ImportaDBF()
{
    const QString t = TabellaSelezionata(true);
    if (t.isEmpty())
        return;
    ViewMessaggioTesto(QStringLiteral("I records già presenti nella tabella di destinazione non verranno sostituiti"),
                       QString(), mtInformation);
    const QString file = sceltaFileDBF();
    if (file.isEmpty())
        return;
    Pannello[1]->clear();
    Pannello[2]->clear();
    TVirtualTable* dbf = nullptr;
    TVirtualTable* sel = nullptr;
    TUniTable* dest = nullptr;
    bool fatto = false;
    bool transazione = false;
    try {
        dbf = ApriTabellaDBF(file);
        if (dbf)
            sel = ViewSelectForm(QString(), QStringLiteral("Nome tabella: ") + file, QString(), QString(), dbf, {}, false,
                                 {}, QString(), QString());
        ChiudiTabella(dbf);
        if (sel && OffriBackup() &&
            chiedi({QStringLiteral("Attenzione: i codici selezionati dalla tabella ") + file,
                    QStringLiteral("verranno importati nella tabella ") + t, QStringLiteral("Procedere con l'operazione?")})) {
            dest = ApriTabella(t, QStringLiteral("Importazione tabella da file DBF"), true, false, true, true);
            if (dest) {
                // All the rows or none: a row the table refuses is skipped, the rest go in together.
                transazione = InizioTransazione();
                const int n = sel->RecordCount();
                int r = 0;
                for (sel->First(); !sel->Eof(); sel->Next()) {
                    if (++r % 50 == 0) {
                        Pannello[1]->setText(QStringLiteral("Importazione tabella da: ") + file + QStringLiteral(" a ") + t);
                        Pannello[2]->setText(QString::number(r) + QStringLiteral(" di ") + QString::number(n));
                        QApplication::processEvents();
                    }
                    if (!spuntata(sel))
                        continue;
                    try {
                        dest->Append();
                        CopiaCampiRecord(sel, dest, false);
                        dest->Post();
                    } catch (const qrv::EAbort&) {
                        throw;
                    } catch (...) {
                        dest->Cancel();
                    }
                }
                ConsolidaTransazione();
                FineTransazione();
                transazione = false;
                fatto = true;
            }
        }
    } catch (const qrv::EAbort&) {
        if (transazione)
            FineTransazione();
        throw;
    } catch (...) {
        if (transazione)
            FineTransazione();
        GestisciEccezioneRighe(QStringLiteral("ImportaDBF"), {QStringLiteral("Nome file DBF: ") + file});
    }
    ChiudiTabella(dest);
    ChiudiTabella(sel);
    Pannello[1]->clear();
    Pannello[2]->clear();
    if (!fatto)
        return;
    RegistraModificaTabella(t);
    ViewMessaggioTesto(QStringLiteral("Operazione di importazione completata"), QString(), mtInformation);
    AggiornaNodoTabella(ListaTabelle->currentItem());
}

void TListEditDBGridForm::CreaTabellaDaFileRes()
{
    QString nome;
    protetto("CreaTabellaDaFileRes", [&] {
        TParametriDBGrid p;
        p.PrefissoCaption = QStringLiteral("Selezione file res");
        QVariant scelto;
        if (!ViewDBGridFormBySQL(QStringLiteral("select key1 from ") + GetNomeFileTabella(QStringLiteral("x.res")) +
                                     QStringLiteral(" order by key1"),
                                 p, QStringLiteral("key1"), scelto) ||
            scelto.toString().isEmpty())
            return;
        std::unique_ptr<TMemIniFile> res = FileTabellaToMemIni(scelto.toString());
        if (!res)
            return;
        nome = res->ReadString(u"globale", u"FileDBF", QString()).trimmed().toLower();
        if (!IsNomeTabellaAmmesso(nome)) {
            ViewMessaggio({QStringLiteral("Impossibile creare una nuova tabella."), QStringLiteral("Nome tabella non valido"),
                           QStringLiteral("Nome tabella: ") + nome, QStringLiteral("Nome file res: ") + scelto.toString()},
                          QString(), mtInformation);
            return;
        }
        if (EsisteTabella(nome, false)) {
            ViewMessaggio({QStringLiteral("Impossibile creare una nuova tabella."), QStringLiteral("Tabella già esistente"),
                           QStringLiteral("Nome tabella: ") + nome, QStringLiteral("Nome file res: ") + scelto.toString()},
                          QString(), mtInformation);
            return;
        }
        if (!CreaTabella(nome, GetListaCampiTabellaRes(*res)))
            return;
        CreaIndice(nome);
        RegistraCreazioneTabella(nome);
        completata(QStringLiteral("Crea tabella da file res"), {QStringLiteral("Nome tabella: ") + nome});
    });
    if (!nome.isEmpty()) {
        BuildModificaTabelle();
        SelezionaTabella(nome);
    }
}

void TListEditDBGridForm::ElencoResUtilizzate()
{
    protetto("ElencoResUtilizzate", [] {
        QStringList righe{QStringLiteral("Nome file inf: ") + PrgConf.NomeFileRes,
                          QStringLiteral("Sigla: ") + PrgConf.AppInfo.Sigla,
                          QStringLiteral("Titolo: ") + PrgConf.AppInfo.Titolo,
                          QStringLiteral("Sigla tel: ") + PrgConf.AppInfo.SiglaTel,
                          QStringLiteral("File SQ: ") + PrgConf.NomeFileSQ,
                          QString(),
                          QStringLiteral("Id").leftJustified(4) + QStringLiteral("Nome res").leftJustified(30) +
                              QStringLiteral("Nome tabella").leftJustified(30) + QStringLiteral("Nome msk")};
        const int ultimo = ResInfoList ? int(ResInfoList->size()) - 1 : -1;
        for (int id = 0; id <= ultimo; ++id)
            if (TResInfo* r = GetResInfo(id, 0))
                righe << QString::number(id).leftJustified(4) + r->NomeFileRes().leftJustified(30) +
                             r->GetNomeTabella().leftJustified(30) + r->GetFileMSK();
        ViewMsgMemoFormLista(&righe, QStringLiteral("Elenco res utilizzate"), true);
    });
}

void TListEditDBGridForm::PortingDaXLS()
{
    const QString cartella = sceltaCartella(QStringLiteral("Selezione percorso file XLS"));
    if (cartella.isEmpty())
        return;
    ImportazioneDaTelematico(cartella);
    BuildModificaTabelle();
}
