// The working panel of the main window: the tree of sections with its states,
// the notes, the verified box, the recent taxpayers and the lists opened from
// the window.

#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>

#include "database/dataapi.h"
#include "database/dataset.h"
#include "database/deffiles.h"
#include "database/resinfo.h"
#include "database/statosq.h"
#include "framework/finestre.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/services.h"
#include "framework/statosqregole.h"
#include "mainwindow/codicefiscaleform.h"
#include "mainwindow/codicifiscalidichiarazione.h"
#include "mainwindow/finestraprincipale.h"
#include "masks/engine/createmaskform.h"
#include "platform/dialogs.h"
#include "platform/inifile.h"

namespace {
constexpr int kRuoloImmagine = Qt::UserRole + 1;
}

// ======================================================================= tree

void TFinestraPrincipale::CaricaAlberoQuadri()
{
    const QString nome = PrgConf.NomeFileSQ;
    if (nome.isEmpty() || !Connesso())
        return;
    if (!EsisteFileTabella(nome)) {
        ViewMessaggio({QStringLiteral("File non trovato: ") + nome});
        return;
    }
    std::unique_ptr<TMemIniFile> ini = FileTabellaToMemIni(nome);
    albero_ = ini ? LeggiAlberoQuadri(*ini) : TAlberoQuadri{};
    TreeListQuadri->setUpdatesEnabled(false);
    ModelloAlbero->removeRows(0, ModelloAlbero->rowCount());
    for (const TGruppoQuadri& g : albero_) {
        auto* gruppo = new QStandardItem(Immagine(imgVuoto), g.Caption);
        QFont f = gruppo->font();
        f.setBold(true);
        gruppo->setFont(f);
        gruppo->setData(0, Qt::UserRole);
        gruppo->setData(imgVuoto, kRuoloImmagine);
        for (const TNodoQuadro& q : g.Quadri) {
            auto* nodo = new QStandardItem(Immagine(imgVuoto), q.Caption);
            nodo->setData(q.Data, Qt::UserRole);
            nodo->setData(imgVuoto, kRuoloImmagine);
            auto* elementi = new QStandardItem();
            elementi->setTextAlignment(Qt::AlignCenter);
            auto* bottone = new QStandardItem(q.Valore() != 0 && q.IdRes() != 0 ? QStringLiteral("…") : QString());
            bottone->setTextAlignment(Qt::AlignCenter);
            gruppo->appendRow({nodo, elementi, bottone});
        }
        ModelloAlbero->appendRow({gruppo, new QStandardItem(), new QStandardItem()});
    }
    TreeListQuadri->setUpdatesEnabled(true);
    if (ModelloAlbero->rowCount() > 0)
        TreeListQuadri->expand(ModelloAlbero->index(0, 0));
}

QStandardItem* TFinestraPrincipale::ItemGruppo(int g) const
{
    return ModelloAlbero->item(g, 0);
}

QStandardItem* TFinestraPrincipale::ItemQuadro(int g, int q) const
{
    QStandardItem* gruppo = ItemGruppo(g);
    return gruppo ? gruppo->child(q, 0) : nullptr;
}

int TFinestraPrincipale::ImmagineItem(const QStandardItem* item) const
{
    return item ? item->data(kRuoloImmagine).toInt() : 0;
}

void TFinestraPrincipale::MostraLegenda()
{
    for (size_t i = 0; i < LabelLegenda.size() && i < legenda_.size(); ++i) {
        QLabel* l = LabelLegenda[i];
        l->setText(legenda_[i].Caption);
        l->setVisible(legenda_[i].Visibile);
        if (auto* icona = qobject_cast<QLabel*>(l->property("icona").value<QObject*>()))
            icona->setVisible(legenda_[i].Visibile);
    }
}

void TFinestraPrincipale::AggiornaInfoSQ()
{
    TUniQuery* q = nullptr;
    try {
        const QString codice = PrgConf.CurrDich.CodFiscEsteso;
        const QString sql = SQLNumeroElementi(albero_, codice);
        if (!sql.isEmpty())
            q = EseguiQuery(sql);
        const QString stato = codice.isEmpty() ? QString() : ReadStatusSQ(codice);
        const QString relazioni = codice.isEmpty() ? QString() : ReadRelazioniQuadri(codice);
        const TStatiAlbero st = CalcolaStatiAlbero(albero_, stato, relazioni);
        TreeListQuadri->setUpdatesEnabled(false);
        for (int g = 0; g < int(albero_.size()); ++g) {
            QStandardItem* gruppo = ItemGruppo(g);
            if (!gruppo)
                continue;
            gruppo->setIcon(Immagine(st.ImmaginiGruppi[size_t(g)]));
            gruppo->setData(st.ImmaginiGruppi[size_t(g)], kRuoloImmagine);
            for (int n = 0; n < int(albero_[size_t(g)].Quadri.size()); ++n) {
                const TNodoQuadro& nodo = albero_[size_t(g)].Quadri[size_t(n)];
                QStandardItem* item = gruppo->child(n, 0);
                const int img = st.ImmaginiQuadri[size_t(g)][size_t(n)];
                item->setIcon(Immagine(img));
                item->setData(img, kRuoloImmagine);
                QString conteggio;
                if (q && nodo.IdRes() != 0 && q->RecordCount() > 0) {
                    if (TField* f = q->FindField(QStringLiteral("ID") + QString::number(nodo.IdRes()))) {
                        const int n2 = f->AsInteger();
                        if (n2 > 0)
                            conteggio = QString::number(n2);
                    }
                }
                gruppo->child(n, 1)->setText(conteggio);
            }
        }
        TreeListQuadri->setUpdatesEnabled(true);
        legenda_ = LegendaStati(st);
        MostraLegenda();
        AggiornaIntestazione();
    } catch (...) {
        TreeListQuadri->setUpdatesEnabled(true);
        GestisciEccezione(QStringLiteral("AggiornaInfoSQ"));
    }
    ChiudiQuery(q);
}

void TFinestraPrincipale::EspandiComprimiLista()
{
    if (ButtonEspandiLista->property("ImageIndex").toInt() == imgEspandi) {
        TreeListQuadri->expandAll();
        ButtonEspandiLista->setProperty("ImageIndex", imgComprimi);
        ButtonEspandiLista->setIcon(Immagine(imgComprimi));
        ButtonEspandiLista->setText(QStringLiteral("Comprimi lista"));
    } else {
        TreeListQuadri->collapseAll();
        ButtonEspandiLista->setProperty("ImageIndex", imgEspandi);
        ButtonEspandiLista->setIcon(Immagine(imgEspandi));
        ButtonEspandiLista->setText(QStringLiteral("Espandi lista"));
    }
}

// ======================================================================= notes

void TFinestraPrincipale::CaricaAppunti()
{
    const QString codice = PrgConf.CurrDich.CodFiscReale;
    if (codice.isEmpty())
        return;
    const QString tabella = GetNomeTabellaRes(498, 0);
    if (tabella.isEmpty())
        return;
    MemoDich->setPlainText(
        SQLGetValoreCampo(tabella, QStringLiteral("key1"), codice, QStringLiteral("descriz"), QString()).toString());
}

void TFinestraPrincipale::SalvaAppunti()
{
    const QString codice = PrgConf.CurrDich.CodFiscReale;
    if (codice.isEmpty())
        return;
    const QString tabella = GetNomeTabellaRes(498, 0);
    if (tabella.isEmpty())
        return;
    const QString testo = MemoDich->toPlainText().trimmed();
    SetValoreCampo(tabella, {QStringLiteral("key1")}, {codice}, {QStringLiteral("descriz")}, {testo}, 2);
}

// ======================================================================= verified return

void TFinestraPrincipale::MostraStatoVerificata(const QString& Data, const QString& Utente, bool Azzera)
{
    const QSignalBlocker b(CheckBoxVerificata);
    if (Azzera)
        CheckBoxVerificata->setChecked(false);
    if (!Azzera && CheckBoxVerificata->isChecked()) {
        LabelLayoutVerificata->setText(QStringLiteral("Verificata il: ") + Data);
        LabelLayoutVerificata->setProperty("ImageIndex", 149);
        LabelVerificataDa->setText(QStringLiteral("da: ") + Utente);
    } else {
        LabelLayoutVerificata->setText(QStringLiteral("Non verificata"));
        LabelLayoutVerificata->setProperty("ImageIndex", 150);
        LabelVerificataDa->clear();
    }
}

void TFinestraPrincipale::CaricaDichiarazioneVerificata()
{
    const QString codice = PrgConf.CurrDich.CodFiscEsteso;
    if (codice.isEmpty())
        return;
    bool verificata = false;
    QString data, utente;
    if (!GetDichiarazioneVerificata(codice, verificata, data, utente))
        return;
    {
        const QSignalBlocker b(CheckBoxVerificata);
        CheckBoxVerificata->setChecked(verificata);
    }
    MostraStatoVerificata(data, utente, false);
    DoHandleEventNoParams(MSG_DICHIARAZIONE_VERIFICATA, verificata ? 1 : 0, 0);
}

void TFinestraPrincipale::CambiaDichiarazioneVerificata()
{
    const bool voluto = CheckBoxVerificata->isChecked();
    auto torna = [&](bool stato) {
        const QSignalBlocker b(CheckBoxVerificata);
        CheckBoxVerificata->setChecked(stato);
    };
    if (!ConvalidaDichiarante(false, true)) {
        torna(!voluto);
        return;
    }
    const auto& c = PrgConf;
    if (!c.GestioneVerificata || c.CurrDich.CodFiscEsteso.isEmpty()) {
        torna(!voluto);
        return;
    }
    if (voluto) {
        if (EsisteQuadroDaRivedere(c.CurrDich.CodFiscEsteso)) {
            ViewMessaggio({QStringLiteral("Impossibile eseguire l'operazione richiesta:"),
                           QStringLiteral("In quanto esistono quadri da ricalcolare")});
            torna(false);
            return;
        }
        if (!CheckQuadriDaRivedere()) {
            torna(false);
            return;
        }
        // A return with a wrong tax code anywhere is never verified.
        QStringList errati;
        if (!CodiciFiscaliErratiDichiarazione(c.CurrDich.CodFiscEsteso, errati)) {
            torna(false);
            return;
        }
        if (!errati.isEmpty()) {
            ViewMessaggio(QStringList{QStringLiteral("Impossibile eseguire l'operazione richiesta:"),
                                      QStringLiteral("In quanto esistono codici fiscali errati"), QString()}
                          + errati);
            torna(false);
            return;
        }
    }
    bool verificata = false;
    QString data, utente;
    if (!SetDichiarazioneVerificata(c.CurrDich.CodFiscEsteso, voluto, true) ||
        !GetDichiarazioneVerificata(c.CurrDich.CodFiscEsteso, verificata, data, utente)) {
        // The box shows what is stored, not what the user asked for.
        bool memorizzata = false;
        QString d, u;
        if (GetDichiarazioneVerificata(c.CurrDich.CodFiscEsteso, memorizzata, d, u)) {
            torna(memorizzata);
            MostraStatoVerificata(d, u, false);
        } else {
            torna(!voluto);
            MostraStatoVerificata(QString(), QString(), false);
        }
        return;
    }
    torna(verificata);
    MostraStatoVerificata(data, utente, false);
    DoHandleEventNoParams(MSG_DICHIARAZIONE_VERIFICATA, verificata ? 1 : 0, 0);
}

bool TFinestraPrincipale::CheckQuadriDaRivedere()
{
    try {
        const QString stato = ReadStatusSQ(PrgConf.CurrDich.CodFiscEsteso);
        if (stato.isEmpty())
            return false;
        QStringList captions;
        for (const TGruppoQuadri& g : albero_)
            for (const TNodoQuadro& q : g.Quadri) {
                const int r = q.IdRes();
                if (r >= 1 && r <= stato.size() && stato.at(r - 1) == QLatin1Char('R'))
                    captions << q.Caption;
            }
        if (captions.isEmpty())
            return true;
        QStringList righe{QStringLiteral("Attenzione: sono presenti quadri con stato di compilazione \"Da rivedere\""),
                          QString()};
        righe << captions << QStringLiteral("Continuare con l'operazione");
        return ViewQueryMessaggioRighe(righe, QString(), mtConfirmation, {mbYes, mbNo}, mbNo) == mrYes;
    } catch (...) {
        GestisciEccezione(QStringLiteral("CheckQuadriDaRivedere"));
        return false;
    }
}

// ======================================================================= recent taxpayers

void TFinestraPrincipale::InitDichiarantiRecenti()
{
    try {
        const QString tabella = GetNomeTabellaRes(PrgConf.SelDich.IdRes);
        if (tabella.isEmpty())
            return;
        TUniQuery* q = EseguiQuery(QStringLiteral("select key1 from ") + tabella);
        if (!q)
            return;
        QSet<QString> codici;
        for (q->First(); !q->Eof(); q->Next())
            codici.insert(q->Field(0)->AsString().trimmed().toUpper());
        ChiudiQuery(q);
        recenti_.Carica(PrgConf.Impostazioni.ApplicazioneUtente.DocumentiRecenti,
                        [&](const QString& k) { return codici.contains(k.toUpper()); });
        AggiornaDichiarantiRecenti();
    } catch (...) {
        GestisciEccezione(QStringLiteral("InitDichiarantiRecenti"));
    }
}

void TFinestraPrincipale::AddDichiarantiRecenti(const QString& Key1, const QString& Cognome, const QString& Nome)
{
    recenti_.Aggiungi(Key1, Cognome, Nome, QDateTime::currentDateTime());
}

void TFinestraPrincipale::AggiornaDichiarantiRecenti()
{
    if (recenti_.Vuota())
        return;
    TUniQuery* q = nullptr;
    try {
        const QString au = GetNomeTabellaRes(0);
        if (au.isEmpty())
            return;
        QStringList condizioni;
        for (const auto& r : recenti_.Righe())
            condizioni << QStringLiteral("(key1= ") + Virgolette(r.Key1) + QLatin1Char(')');
        q = EseguiQuery(QStringLiteral("select key1,cogn_rag_s,nome from ") + au + QStringLiteral(" where ") +
                        condizioni.join(QStringLiteral(" or ")));
        if (q) {
            for (auto& r : recenti_.Righe()) {
                q->First();
                if (q->Locate(QStringLiteral("key1"), r.Key1, true)) {
                    r.Cognome = q->FieldByName(QStringLiteral("cogn_rag_s"))->AsString().trimmed();
                    r.Nome = q->FieldByName(QStringLiteral("nome"))->AsString().trimmed();
                }
            }
        }
    } catch (...) {
        GestisciEccezione(QStringLiteral("AggiornaDichiarantiRecenti"));
    }
    ChiudiQuery(q);
}

void TFinestraPrincipale::DoneDichiarantiRecenti()
{
    try {
        if (!Connesso() || !EsisteTabella(QStringLiteral("tbl_impostazioni_2025")))
            return;
        PrgConf.Impostazioni.ApplicazioneUtente.DocumentiRecenti = recenti_.Elementi();
        if (qrv::services().SalvaImpostazioni)
            qrv::services().SalvaImpostazioni();
    } catch (...) {
        GestisciEccezione(QStringLiteral("DoneDichiarantiRecenti"));
    }
}

void TFinestraPrincipale::MostraDichiarantiRecenti()
{
    recenti_.OrdinaPerAccesso();
    const QString caption = PrgConf.SelDich.LabelCaption;
    if (recenti_.Vuota()) {
        ViewMessaggio({QStringLiteral("Nessun ") + caption.toLower() + QStringLiteral(" trovato")});
        return;
    }
    qrv::DialogRequest r;
    r.kind = qrv::DialogKind::Pick;
    r.caption = caption + QStringLiteral(" - Dichiaranti recenti");
    r.text = QStringLiteral("Dichiaranti recenti");
    const QString corrente = ConvDenomToCodFisc(EditDichiarante->text());
    for (const auto& d : recenti_.Righe()) {
        r.items << d.Key1 + QStringLiteral("  ") + (d.Cognome + QLatin1Char(' ') + d.Nome).trimmed() + QStringLiteral("  ") +
                       (d.LastAccess.isValid() ? d.LastAccess.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString());
        if (d.Key1.compare(corrente, Qt::CaseInsensitive) == 0)
            r.defaultIndex = int(r.items.size()) - 1;
    }
    r.buttons = {{QStringLiteral("OK"), mrOk}, {QStringLiteral("Annulla"), mrCancel}};
    r.defaultResult = mrCancel;
    const qrv::DialogAnswer a = qrv::DialogService::instance().show(r);
    if (a.result != mrOk || a.index < 0 || a.index >= int(recenti_.Righe().size()))
        return;
    EditDichiarante->setFocus();
    EditDichiarante->setText(recenti_.Righe()[size_t(a.index)].Key1);
    ConvalidaDichiarante(false, true);
}

// ======================================================================= lists

QString SQLElencoDichiaranti(const QString& Tabella, const QString& Colonne, int Filtro, bool Gruppi, const QString& LinkGruppo,
                             const QString& Gruppo);

void TFinestraPrincipale::ApriDichiarante()
{
    const auto& c = PrgConf;
    if (EditDichiarante->isReadOnly() || c.SelDich.DisabilitaListaCampi)
        return;
    const QString tabella = GetNomeTabellaRes(c.SelDich.IdRes);
    if (tabella.isEmpty())
        return;
    EditDichiarante->setFocus();
    auto& browser = ServiziMaschere().ViewDBGridFormBySQL;
    if (!browser)
        return;
    const QString sql = SQLElencoDichiaranti(tabella, c.SelDich.View.ListaNomeCampi, c.SelDich.View.Filtro,
                                             c.SelGruppo.Visibile, c.SelGruppo.NomeCampoLinkFRD, EditGruppo->text().trimmed());
    FSkipEventEditDich = true;
    QString scelto;
    const bool ok = browser(sql, c.SelDich.LabelCaption, QStringLiteral("key1"), ConvDenomToCodFisc(EditDichiarante->text()),
                            c.SelDich.IdRes, scelto);
    FSkipEventEditDich = false;
    EditDichiarante->setFocus();
    if (!ok)
        return;
    EditDichiarante->setText(scelto);
    if (ConvalidaDichiarante(false, true) && !c.CurrDich.CodFiscEsteso.isEmpty())
        TreeListQuadri->setFocus();
    else
        EditDichiarante->setFocus();
}

void TFinestraPrincipale::CreaCodiceFiscaleDichiarante()
{
    if (EditDichiarante->isReadOnly() || PrgConf.SelDich.DisabilitaListaCampi)
        return;
    EditDichiarante->setFocus();
    FSkipEventEditDich = true;
    QString codice;
    GetCodiceFiscaleDaForm(codice);
    FSkipEventEditDich = false;
    if (codice.isEmpty()) {
        EditDichiarante->setFocus();
        return;
    }
    EditDichiarante->setText(codice);
    AggiornaLookupAnagraficaDichiarante();
    if (ConvalidaDichiarante(false, true) && !PrgConf.CurrDich.CodFiscEsteso.isEmpty())
        TreeListQuadri->setFocus();
    else
        EditDichiarante->setFocus();
}

void TFinestraPrincipale::ElencoAnagraficaUnica()
{
    const auto& c = PrgConf;
    if (EditDichiarante->isReadOnly() || c.SelDich.DisabilitaListaCampi)
        return;
    EditDichiarante->setFocus();
    const QString au = GetNomeTabellaRes(0);
    if (au.isEmpty())
        return;
    auto& browser = ServiziMaschere().ViewDBGridFormBySQL;
    if (!browser)
        return;
    QString sql = QStringLiteral("select key1, part_iva, cogn_rag_s, nome from ") + au + QLatin1Char(' ');
    switch (c.SelDich.FiltroCF) {
    case tlPersonaFisica: sql += QStringLiteral(" where (cogn_rag_s <> \"\") and (nome <> \"\")"); break;
    case tlSocieta: sql += QStringLiteral(" where (cogn_rag_s <> \"\") and (isnull(nome, \"\") = \"\")"); break;
    case tlAll: sql += QStringLiteral(" where (cogn_rag_s <> \"\")"); break;
    default: break;
    }
    sql += QStringLiteral(" order by cogn_rag_s asc");
    FSkipEventEditDich = true;
    QString scelto;
    const bool ok = browser(sql, QStringLiteral("Anagrafica centrale"), QStringLiteral("key1"),
                            ConvDenomToCodFisc(EditDichiarante->text()), 0, scelto);
    FSkipEventEditDich = false;
    if (!ok) {
        EditDichiarante->setFocus();
        return;
    }
    AggiornaLookupAnagraficaDichiarante();
    EditDichiarante->setFocus();
    EditDichiarante->setText(scelto);
    if (ConvalidaDichiarante(false, false) && !c.CurrDich.CodFiscEsteso.isEmpty())
        TreeListQuadri->setFocus();
    else
        EditDichiarante->setFocus();
}

QString SQLElencoDichiaranti(const QString& Tabella, const QString& Colonne, int Filtro, bool Gruppi, const QString& LinkGruppo,
                             const QString& Gruppo)
{
    QStringList colonne;
    for (const QString& c : Colonne.split(QLatin1Char(',')))
        colonne << c.trimmed();
    QString sql = QStringLiteral("select ") + colonne.join(QLatin1Char(','));
    // The state columns, computed by the statement itself.
    struct Flag {
        int bit;
        const char* espressione;
    };
    static const Flag flags[] = {
        {1, "case when charindex(\"R\", isnull(statosq, \"\")) > 0 then \"X\" else \"\" end as R__"},
        {2, "case when charindex(\"R\", isnull(relazsq, \"\")) > 0 then \"X\" else \"\" end as C__"},
        {4, "key20 as V__"},
        {8, "case when isnull(key98, \"\") <> \"\" then \"X\" else \"\" end as S__"},
        {16, "case when isnull(key97, \"\") <> \"\" then \"X\" else \"\" end as G__"},
        {32, "case when isnull(key99, \"\") <> \"\" then \"X\" else \"\" end as E__"},
    };
    for (const Flag& f : flags)
        if (Filtro & f.bit)
            sql += QStringLiteral(" ,") + QString::fromUtf8(f.espressione);
    sql += QStringLiteral(" from ") + Tabella;
    if (Gruppi && !Gruppo.isEmpty())
        sql += QStringLiteral(" where ((") + LinkGruppo + QStringLiteral(" = ") + Virgolette(Gruppo) +
               QStringLiteral(" or isnull(") + LinkGruppo + QStringLiteral(", \"\") = \"\"))");
    if (Colonne.contains(QLatin1Char(',')))
        sql += QStringLiteral(" order by ") + colonne.first() + QStringLiteral(" asc");
    return sql;
}

void TFinestraPrincipale::ApriMaskFormByNodeElementi(int Data)
{
    const int valore = Data & 0xFFFF;
    const int idRes = int(unsigned(Data) >> 16);
    if (valore == 0)
        return;
    try {
        const QString tabella = GetNomeTabellaRes(idRes, 0);
        if (tabella.isEmpty())
            return;
        const QString codice = ConvDenomToCodFisc(EditDichiarante->text());
        QString colonne = ReadStringRes(idRes, QStringLiteral("globale"), QStringLiteral("ViewListaNomeCampi"), QString());
        const int ordine = ReadIntegerRes(idRes, QStringLiteral("globale"), QStringLiteral("ViewListaSortOrder"), 0);
        const bool multi = IsTabellaMultiElemento(idRes);
        if (colonne.trimmed().isEmpty()) {
            colonne = GetListaNomiCampiRes(idRes, 0);
            if (multi && colonne.contains(QLatin1Char(',')))
                colonne = colonne.section(QLatin1Char(','), 1);
        }
        QString sql = QStringLiteral("select ") + colonne + QStringLiteral(" from ") + tabella + QStringLiteral(" where key1=") +
                      Virgolette(codice) + QLatin1Char(' ');
        if (colonne.contains(QLatin1Char(','))) {
            const QString prima = colonne.section(QLatin1Char(','), 0, 0).trimmed();
            if (ordine == 1)
                sql += QStringLiteral(" order by ") + prima + QStringLiteral(" asc");
            else if (ordine == 2)
                sql += QStringLiteral(" order by ") + prima + QStringLiteral(" desc");
        } else {
            sql += multi ? QStringLiteral("ORDER BY key2") : QStringLiteral("order by key1");
        }
        auto& browser = ServiziMaschere().ViewDBGridFormBySQL;
        if (!browser)
            return;
        QString scelto;
        if (!browser(sql, multi ? QStringLiteral("Lista elementi") : QStringLiteral("Elenco"),
                     multi ? QStringLiteral("key2") : QStringLiteral("key1"), multi ? QString() : codice, idRes, scelto))
            return;
        if (multi)
            PrgConf.CurrDich.Elemento = scelto.trimmed().toInt();
        ApriQuadro(valore, idRes, false, true);
    } catch (...) {
        GestisciEccezione(QStringLiteral("ApriMaskFormByNodeElementi"));
    }
}

void TFinestraPrincipale::ElencoGruppi()
{
    auto& c = PrgConf;
    if (c.SelDich.DisabilitaListaCampi)
        return;
    const QString tabella = GetNomeTabellaRes(c.SelGruppo.IdRes);
    if (tabella.isEmpty())
        return;
    auto& browser = ServiziMaschere().ViewDBGridFormBySQL;
    if (!browser)
        return;
    const QString colonne = c.SelGruppo.View.ListaNomeCampi.isEmpty() ? QStringLiteral("*") : c.SelGruppo.View.ListaNomeCampi;
    QString sql = QStringLiteral("select ") + colonne + QStringLiteral(" from ") + tabella + QLatin1Char(' ');
    if (colonne.contains(QLatin1Char(',')))
        sql += QStringLiteral(" order by ") + colonne.section(QLatin1Char(','), 0, 0).trimmed() + QStringLiteral(" asc");
    QString scelto;
    if (!browser(sql, c.SelGruppo.LabelCaption, QStringLiteral("key1"), EditGruppo->text().trimmed(), c.SelGruppo.IdRes, scelto))
        return;
    if (scelto.isEmpty() || scelto.compare(c.CurrGruppo.Gruppo, Qt::CaseInsensitive) == 0)
        return;
    EditGruppo->setText(scelto);
    QString nome;
    if (EsisteCampo(tabella, {QStringLiteral("cognome")}))
        nome = SQLGetValoreCampo(tabella, QStringLiteral("key1"), scelto, QStringLiteral("cognome"), QString()).toString();
    EditGruppo->setToolTip(nome);
    SvuotaCodaMouse();
    RilasciaDichiarante();
    AzzeraDichiarante();
    ConvalidaGruppo(true);
}
