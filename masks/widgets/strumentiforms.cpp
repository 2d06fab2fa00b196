#include "masks/widgets/strumentiforms.h"

#include <QApplication>
#include <algorithm>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "database/backup.h"
#include "database/cercatesto.h"
#include "database/dataapi.h"
#include "database/resinfo.h"
#include "database/serverinfo.h"
#include "database/strumentielementi.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "masks/core/controllocodicefiscale.h"
#include "masks/widgets/dbgridform.h"

namespace {

const QString kImpossibile = QStringLiteral("Impossibile completare l'operazione");
const QString kNessunaModifica = QStringLiteral("Nessuna tabella è stata modificata.");

bool chiediConfermaStrumento(const QStringList& righe)
{
    return ViewQueryMessaggioRighe(righe, QStringLiteral("Conferma"), mtConfirmation, {mbYes, mbNo}, mbYes) != mrNo;
}

QTreeWidget* lista(const QStringList& colonne, QWidget* parent)
{
    auto* l = new QTreeWidget(parent);
    l->setHeaderLabels(colonne);
    l->setRootIsDecorated(false);
    return l;
}

QTreeWidgetItem* rigaSpuntabile(QTreeWidget* l, const QStringList& testi)
{
    auto* item = new QTreeWidgetItem(l);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    for (int i = 0; i < testi.size(); ++i)
        item->setText(i + 1, testi[i]);
    return item;
}

void spunta(QTreeWidget* l, bool valore)
{
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        l->topLevelItem(i)->setCheckState(0, valore ? Qt::Checked : Qt::Unchecked);
}

QPushButton* bottone(const QString& testo, QBoxLayout* barra, QWidget* parent)
{
    auto* b = new QPushButton(testo, parent);
    barra->addWidget(b);
    return b;
}

// The list of a table in the browser, positioned on the code typed; the
// key1 chosen with OK goes into the field.
bool scegliCodice(QLineEdit* campo, const QString& sql, int idRes, const QString& vuoto = QString())
{
    TParametriDBGrid p;
    p.CampoLocate = QStringLiteral("key1");
    p.ValoreLocate = campo->text().trimmed();
    p.IdRes = idRes;
    p.MessaggioVuoto = vuoto;
    QVariant scelto;
    if (!ViewDBGridFormBySQL(sql, p, QStringLiteral("key1"), scelto) || scelto.toString().trimmed().isEmpty())
        return false;
    campo->setText(scelto.toString().trimmed());
    return true;
}

// A box for a tax code: at most 20 characters, typed in capitals.
QLineEdit* campoCodice(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setMaxLength(20);
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        if (t != t.toUpper())
            e->setText(t.toUpper());
    });
    return e;
}

// The end of a run over the codes: the state cleared, then its outcome told.
bool conclusione(const TAvanzamentoStrumenti& a, bool ok)
{
    a.stato(QString());
    if (!ok) {
        ViewMessaggio({kImpossibile, kNessunaModifica}, QString(), mtWarning);
        return false;
    }
    a.log(QStringLiteral("Operazione completata"));
    ViewMessaggioTesto(QStringLiteral("Operazione completata con successo"));
    return true;
}

bool scegliAnagrafica(QLineEdit* campo)
{
    const QString tabella = GetNomeTabellaRes(0, 0);
    return !tabella.isEmpty() &&
           scegliCodice(campo, QStringLiteral("select key1,part_iva,cogn_rag_s,nome from ") + tabella, 0);
}

} // namespace

std::function<int(QDialog&)>& EsecuzioneStrumentiTabelle()
{
    static std::function<int(QDialog&)> f;
    return f;
}

std::function<QString()>& CostruttoreCodiceFiscale()
{
    static std::function<QString()> f;
    return f;
}

// ---------------------------------------------------------------- the common frame

TFormStrumento::TFormStrumento(const QString& Caption, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(Caption);
    setMinimumSize(640, 420);
    auto* l = new QVBoxLayout(this);
    MemoResult = new QPlainTextEdit(this);
    MemoResult->setReadOnly(true);
    Pannello1 = new QLabel(this);
    Pannello2 = new QLabel(this);
    Pannello2->setFixedWidth(200);
    auto* stato = new QHBoxLayout;
    stato->addWidget(Pannello1, 1);
    stato->addWidget(Pannello2);
    l->addWidget(MemoResult, 1);
    l->addLayout(stato);
}

TAvanzamentoStrumenti TFormStrumento::Avanzamento()
{
    return {[this](const QString& r) { MemoResult->appendPlainText(r); },
            [this](const QString& p1, const QString& p2) {
                Pannello1->setText(p1);
                Pannello2->setText(p2);
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }};
}

// ---------------------------------------------------------------- rename and clone

TRenameDichForm::TRenameDichForm(bool Duplica, QWidget* parent)
    : TFormStrumento(Duplica ? QStringLiteral("Duplica dichiarante") : QStringLiteral("Sostituzione dichiarante"), parent),
      duplica_(Duplica)
{
    auto* campi = new QVBoxLayout;
    auto* r1 = new QHBoxLayout;
    auto* r2 = new QHBoxLayout;
    EditOrigine = campoCodice(this);
    EditDestinazione = campoCodice(this);
    r1->addWidget(new QLabel(Duplica ? QStringLiteral("Codice fiscale orgine:") : QStringLiteral("Vecchio codice fiscale:"), this));
    r1->addWidget(EditOrigine);
    auto* elenco = new QPushButton(QStringLiteral("..."), this);
    elenco->setToolTip(QStringLiteral("Elenco angrafiche"));
    r1->addWidget(elenco);
    connect(elenco, &QPushButton::clicked, this, [this] {
        if (scegliAnagrafica(EditOrigine))
            AggiornaLabelInfoDich();
    });
    r2->addWidget(new QLabel(Duplica ? QStringLiteral("Codice fiscale destinazione:") : QStringLiteral("Nuovo codice fiscale:"),
                             this));
    r2->addWidget(EditDestinazione);
    if (CostruttoreCodiceFiscale()) {
        auto* nuovo = new QPushButton(QStringLiteral("..."), this);
        nuovo->setToolTip(QStringLiteral("Crea nuovo codice fiscale"));
        r2->addWidget(nuovo);
        connect(nuovo, &QPushButton::clicked, this, [this] {
            const QString codice = CostruttoreCodiceFiscale() ? CostruttoreCodiceFiscale()().trimmed() : QString();
            if (!codice.isEmpty())
                EditDestinazione->setText(codice);
        });
    }
    ButtonAzione = new QPushButton(Duplica ? QStringLiteral("Duplica") : QStringLiteral("Rinomina"), this);
    r2->addWidget(ButtonAzione);
    LabelInfoDich = new QLabel(this);
    campi->addLayout(r1);
    campi->addWidget(LabelInfoDich);
    campi->addLayout(r2);
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, campi);
    connect(EditOrigine, &QLineEdit::editingFinished, this, [this] { AggiornaLabelInfoDich(); });
    connect(ButtonAzione, &QPushButton::clicked, this, [this] { Esegui(); });
}

void TRenameDichForm::AggiornaLabelInfoDich()
{
    LabelInfoDich->setText(InfoAnagraficaCodFisc(EditOrigine->text()));
}

bool TRenameDichForm::Esegui()
{
    const QString origine = EditOrigine->text().trimmed();
    const QString destinazione = EditDestinazione->text().trimmed();
    const QString nomeO = duplica_ ? QStringLiteral("origine") : QStringLiteral("vecchio");
    const QString nomeD = duplica_ ? QStringLiteral("destinazione") : QStringLiteral("nuovo");
    auto rifiuta = [](const QString& testo, QLineEdit* campo) {
        ViewMessaggioTesto(testo);
        campo->setFocus();
        return false;
    };
    if (origine.isEmpty())
        return rifiuta(QStringLiteral("Campo ") + nomeO + QStringLiteral(" codice fiscale non assegnato"), EditOrigine);
    if (destinazione.isEmpty())
        return rifiuta(QStringLiteral("Campo ") + nomeD + QStringLiteral(" codice fiscale non assegnato"), EditDestinazione);
    if (origine.compare(destinazione, Qt::CaseInsensitive) == 0)
        return rifiuta(duplica_ ? QStringLiteral("Campo origine codice fiscale e destinazione codice fiscale non possono coincidere")
                                : QStringLiteral("Campo nuovo codice fiscale e vecchio codice fiscale non possono coincidere"),
                       EditDestinazione);
    if (!ControllaCodiceFiscale(destinazione, QString(), QString(), false))
        return false;
    if (!chiediConfermaStrumento({duplica_ ? QStringLiteral("Procedere con la duplica del codice fiscale?")
                          : QStringLiteral("Procedere con la sostituzione del codice fiscale?")}))
        return false;
    const TAvanzamentoStrumenti a = Avanzamento();
    a.log(QString());
    // A quick look first, so that nothing is offered for a code in use; the
    // run looks again under the codes' locks.
    if (LoopEsisteCodFisc(destinazione, a)) {
        const QString testo = QStringLiteral("Codice fiscale: ") + destinazione + QStringLiteral(" già presente in una o più tabella");
        a.log(testo);
        ViewMessaggio({kImpossibile, testo});
        return false;
    }
    if (!ProponiBackup())
        return false;
    return conclusione(a, duplica_ ? LoopCloneCodFisc(origine, destinazione, a)
                                   : LoopRenameCodFisc(origine, destinazione, a));
}

// ---------------------------------------------------------------- delete a code

TDeleteCodFiscForm::TDeleteCodFiscForm(QWidget* parent) : TFormStrumento(QStringLiteral("Elimina codice fiscale"), parent)
{
    auto* barra = new QHBoxLayout;
    barra->addWidget(new QLabel(QStringLiteral("Codice fiscale"), this));
    EditCodice = campoCodice(this);
    barra->addWidget(EditCodice);
    QPushButton* elenco = bottone(QStringLiteral("..."), barra, this);
    elenco->setToolTip(QStringLiteral("Lista codici fiscali"));
    connect(elenco, &QPushButton::clicked, this, [this] {
        if (scegliAnagrafica(EditCodice))
            AggiornaLabelHeader();
    });
    ButtonCerca = bottone(QStringLiteral("Cerca"), barra, this);
    ButtonCerca->setToolTip(QStringLiteral("Cerca codici fiscali in tutte le tabelle"));
    ButtonPulisci = bottone(QStringLiteral("Pulisci"), barra, this);
    barra->addSpacing(12);
    ButtonElimina = bottone(QStringLiteral("Elimina"), barra, this);
    ButtonElimina->setToolTip(QStringLiteral("Elimina records con key1=codice fiscale"));
    LabelHeader = new QLabel(this);
    auto* l = static_cast<QVBoxLayout*>(layout());
    l->insertLayout(0, barra);
    l->insertWidget(1, LabelHeader);
    connect(EditCodice, &QLineEdit::editingFinished, this, [this] { AggiornaLabelHeader(); });
    connect(ButtonCerca, &QPushButton::clicked, this, [this] { Cerca(); });
    connect(ButtonPulisci, &QPushButton::clicked, MemoResult, &QPlainTextEdit::clear);
    connect(ButtonElimina, &QPushButton::clicked, this, [this] { Elimina(); });
}

void TDeleteCodFiscForm::AggiornaLabelHeader()
{
    LabelHeader->setText(InfoAnagraficaCodFisc(EditCodice->text()));
}

bool TDeleteCodFiscForm::Cerca()
{
    const QString codice = EditCodice->text().trimmed();
    if (codice.isEmpty()) {
        ViewMessaggioTesto(QStringLiteral("Campo codice fiscale non assegnato"));
        return false;
    }
    const TAvanzamentoStrumenti a = Avanzamento();
    a.log(QString());
    a.log(QStringLiteral("Verifica esistenza del codice fiscale: ") + codice);
    if (LoopEsisteCodFisc(codice, a, QStringLiteral("Tabella: %1 (%2)"))) {
        ViewMessaggioTesto(QStringLiteral("Codice fiscale: ") + codice + QStringLiteral(" presente in una o più tabella"));
        return true;
    }
    a.log(QStringLiteral("Codice fiscale: ") + codice + QStringLiteral(" non trovato"));
    ViewMessaggioTesto(QStringLiteral("Codice fiscale: non trovato"));
    return false;
}

bool TDeleteCodFiscForm::Elimina()
{
    const QString codice = EditCodice->text().trimmed();
    if (codice.isEmpty()) {
        ViewMessaggioTesto(QStringLiteral("Campo codice fiscale non assegnato"));
        EditCodice->setFocus();
        return false;
    }
    if (!chiediConfermaStrumento({QStringLiteral("Il codice fiscale selezionato verrà eliminato"), QStringLiteral("Procedere con l'operazione?")}))
        return false;
    if (!ProponiBackup())
        return false;
    const TAvanzamentoStrumenti a = Avanzamento();
    a.log(QString());
    return conclusione(a, LoopDeleteCodFisc(codice, a));
}

// ---------------------------------------------------------------- element check

TCtrlElemForm::TCtrlElemForm(QWidget* parent) : TFormStrumento(QStringLiteral("Controllo elementi"), parent)
{
    const auto& c = PrgConf;
    QStringList colonne{QStringLiteral("Controlla"), c.SelDich.LabelCaption};
    if (!c.CurrDich.NomeCampoNome.isEmpty())
        colonne << QStringLiteral("Cognome/Denominazione") << QStringLiteral("Nome");
    else
        colonne << QStringLiteral("Denominazione");
    ListaDichiaranti = lista(colonne, this);
    ListaQuadri = lista({QStringLiteral("Controlla"), QStringLiteral("Descrizione quadro"), QStringLiteral("Nome tabella")}, this);
    auto* barra = new QHBoxLayout;
    QPushButton* selD = bottone(QStringLiteral("Seleziona tutti"), barra, this);
    QPushButton* deselD = bottone(QStringLiteral("Deseleziona tutti"), barra, this);
    barra->addSpacing(12);
    QPushButton* selQ = bottone(QStringLiteral("Seleziona tutti"), barra, this);
    QPushButton* deselQ = bottone(QStringLiteral("Deseleziona tutti"), barra, this);
    barra->addSpacing(12);
    ButtonElabora = bottone(QStringLiteral("Elabora"), barra, this);
    barra->addStretch();
    auto* liste = new QHBoxLayout;
    liste->addWidget(ListaDichiaranti);
    liste->addWidget(ListaQuadri);
    auto* l = static_cast<QVBoxLayout*>(layout());
    l->insertLayout(0, barra);
    l->insertLayout(1, liste, 2);
    connect(selD, &QPushButton::clicked, this, [this] { spunta(ListaDichiaranti, true); });
    connect(deselD, &QPushButton::clicked, this, [this] { spunta(ListaDichiaranti, false); });
    connect(selQ, &QPushButton::clicked, this, [this] { spunta(ListaQuadri, true); });
    connect(deselQ, &QPushButton::clicked, this, [this] { spunta(ListaQuadri, false); });
    connect(ButtonElabora, &QPushButton::clicked, this, [this] { Elabora(); });
}

void TCtrlElemForm::BuildListView()
{
    ListaDichiaranti->clear();
    ListaQuadri->clear();
    TUniQuery* q = nullptr;
    try {
        for (const TSezioneElementi& s : SezioniMultiElemento())
            rigaSpuntabile(ListaQuadri, {s.Descrizione, s.NomeTabella});
        const auto& c = PrgConf;
        const QString tabella = GetNomeTabellaRes(c.SelDich.IdRes, 0);
        QStringList campi{QStringLiteral("key1")};
        for (const QString& n : {c.CurrDich.NomeCampoCognome, c.CurrDich.NomeCampoNome})
            if (!n.isEmpty() && TUniDB::NomeValido(n))
                campi << n;
        if (!tabella.isEmpty() && TUniDB::NomeValido(tabella))
            q = EseguiQuery(QStringLiteral("select ") + campi.join(QStringLiteral(", ")) + QStringLiteral(" from ") + tabella);
        if (q) {
            for (q->First(); !q->Eof(); q->Next()) {
                QStringList testi;
                for (int i = 0; i < q->FieldCount(); ++i)
                    testi << q->Field(i)->AsString().trimmed();
                rigaSpuntabile(ListaDichiaranti, testi);
            }
            ChiudiQuery(q);
        }
    } catch (...) {
        if (q)
            ChiudiQuery(q);
        GestisciEccezione(QStringLiteral("BuildListView"));
    }
    Pannello1->setText(QStringLiteral(" Elenco dichiaranti (%1)").arg(ListaDichiaranti->topLevelItemCount()));
    Pannello2->setText(QStringLiteral(" Lista elementi (%1)").arg(ListaQuadri->topLevelItemCount()));
}

bool TCtrlElemForm::Elabora()
{
    QStringList codici, tabelle;
    for (int i = 0; i < ListaDichiaranti->topLevelItemCount(); ++i)
        if (ListaDichiaranti->topLevelItem(i)->checkState(0) == Qt::Checked)
            codici << ListaDichiaranti->topLevelItem(i)->text(1);
    for (int i = 0; i < ListaQuadri->topLevelItemCount(); ++i)
        if (ListaQuadri->topLevelItem(i)->checkState(0) == Qt::Checked)
            tabelle << ListaQuadri->topLevelItem(i)->text(2);
    if (codici.isEmpty() || tabelle.isEmpty()) {
        ViewMessaggioTesto(QStringLiteral("Nessun elemento selezionato!"));
        return false;
    }
    if (!ProponiBackup())
        return false;
    const TAvanzamentoStrumenti a = Avanzamento();
    bool ok = true;
    ButtonElabora->setEnabled(false);
    for (const QString& cf : codici) {
        a.stato(QStringLiteral("Codice fiscale: ") + cf);
        for (const QString& t : tabelle) {
            TAnomalieElementi anomalie;
            if (!ControllaElementi(t, cf, anomalie)) {
                ok = false;
                continue;
            }
            if (anomalie.Ordinati())
                continue;
            auto elenco = [](const QList<int>& l) {
                QStringList s;
                for (int k : l)
                    s << QString::number(k);
                return s.join(QStringLiteral(", "));
            };
            a.log(QStringLiteral("Codice fiscale: ") + cf + QStringLiteral("; Nome tabella: ") + t +
                  QStringLiteral("; elementi mancanti: ") + elenco(anomalie.Mancanti) + QStringLiteral("; elementi duplicati: ") +
                  elenco(anomalie.Duplicati));
            a.stato(QStringLiteral("Codice fiscale: ") + cf, QStringLiteral("Nome tabella: ") + t);
            ok = CorreggiElementi(t, cf) && ok;
        }
    }
    a.stato(QString());
    ButtonElabora->setEnabled(true);
    ViewMessaggioTesto(ok ? QStringLiteral("Operazione completata") : kImpossibile);
    return ok;
}

// ---------------------------------------------------------------- element delete

TDeleteElemForm::TDeleteElemForm(QWidget* parent) : TFormStrumento(QStringLiteral("Cancella elementi"), parent)
{
    auto* barra = new QHBoxLayout;
    barra->addWidget(new QLabel(QStringLiteral("Codice fiscale"), this));
    EditCodice = new QLineEdit(this);
    barra->addWidget(EditCodice);
    QPushButton* elenco = bottone(QStringLiteral("Elenco"), barra, this);
    connect(elenco, &QPushButton::clicked, this, [this] {
        const int id = PrgConf.SelDich.IdRes;
        const QString tabella = GetNomeTabellaRes(id, 0);
        if (!tabella.isEmpty() && scegliCodice(EditCodice, QStringLiteral("select * from ") + tabella, id,
                                               QStringLiteral("Nessuna anagrafica trovata")))
            BuildListQuadri();
    });
    QPushButton* sel = bottone(QStringLiteral("Seleziona tutti"), barra, this);
    QPushButton* desel = bottone(QStringLiteral("Deseleziona tutti"), barra, this);
    ButtonElimina = bottone(QStringLiteral("Elimina"), barra, this);
    ButtonElimina->setEnabled(false);
    barra->addStretch();
    ListaQuadri = lista({QStringLiteral("Descrizione quadro"), QStringLiteral("Nome file"), QStringLiteral("Data ultima modifica")}, this);
    ListaElementi = lista({QStringLiteral("Elimina"), QStringLiteral("Elemento"), QStringLiteral("Ultima modifica"),
                           QStringLiteral("Modificato da:")},
                          this);
    auto* liste = new QHBoxLayout;
    liste->addWidget(ListaQuadri);
    liste->addWidget(ListaElementi);
    auto* l = static_cast<QVBoxLayout*>(layout());
    l->insertLayout(0, barra);
    l->insertLayout(1, liste, 2);
    connect(EditCodice, &QLineEdit::returnPressed, this, [this] { BuildListQuadri(); });
    connect(ListaQuadri, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        CurrNomeTabella = item ? item->text(1) : QString();
        BuildListElem();
    });
    auto riconta = [this] {
        const int n = Selezionati();
        ButtonElimina->setEnabled(n > 0);
        Pannello1->setText(QStringLiteral("Selezionati: %1").arg(n));
    };
    connect(ListaElementi, &QTreeWidget::itemChanged, this, riconta);
    connect(sel, &QPushButton::clicked, this, [this] { spunta(ListaElementi, true); });
    connect(desel, &QPushButton::clicked, this, [this] { spunta(ListaElementi, false); });
    connect(ButtonElimina, &QPushButton::clicked, this, [this] { Elimina(); });
}

void TDeleteElemForm::BuildListQuadri()
{
    ListaElementi->clear();
    ListaQuadri->clear();
    CurrNomeTabella.clear();
    const QString codice = EditCodice->text().trimmed();
    if (codice.isEmpty())
        return;
    for (const TSezioneElementi& s : SezioniMultiElemento()) {
        std::vector<TElementoSezione> e;
        if (!EsisteTabella(s.NomeTabella) || !::ListaElementi(s.NomeTabella, codice, e) || e.empty())
            continue;
        // The section's last change is its latest element's.
        QString ultima;
        for (const auto& x : e)
            ultima = std::max(ultima, x.UltimaModifica);
        auto* item = new QTreeWidgetItem(ListaQuadri);
        item->setText(0, s.Descrizione);
        item->setText(1, s.NomeTabella);
        item->setText(2, ultima);
    }
    if (ListaQuadri->topLevelItemCount() > 0)
        ListaQuadri->setCurrentItem(ListaQuadri->topLevelItem(0));
}

void TDeleteElemForm::BuildListElem()
{
    ListaElementi->clear();
    std::vector<TElementoSezione> e;
    if (CurrNomeTabella.isEmpty() || !::ListaElementi(CurrNomeTabella, EditCodice->text().trimmed(), e))
        return;
    QSignalBlocker blocco(ListaElementi);
    for (const auto& x : e)
        rigaSpuntabile(ListaElementi, {x.Key2, x.UltimaModifica, x.Utente});
    blocco.unblock();
    ButtonElimina->setEnabled(false);
    Pannello1->setText(QStringLiteral("Selezionati: 0"));
}

int TDeleteElemForm::Selezionati() const
{
    int n = 0;
    for (int i = 0; i < ListaElementi->topLevelItemCount(); ++i)
        n += ListaElementi->topLevelItem(i)->checkState(0) == Qt::Checked;
    return n;
}

bool TDeleteElemForm::Elimina()
{
    const QString codice = EditCodice->text().trimmed();
    if (CurrNomeTabella.isEmpty() || codice.isEmpty())
        return false;
    QList<int> key2;
    for (int i = 0; i < ListaElementi->topLevelItemCount(); ++i)
        if (ListaElementi->topLevelItem(i)->checkState(0) == Qt::Checked)
            key2 << ListaElementi->topLevelItem(i)->text(1).toInt();
    if (key2.isEmpty()) {
        ViewMessaggioTesto(QStringLiteral("Nessun elemento selezionato!"));
        return false;
    }
    if (!ProponiBackup())
        return false;
    Pannello1->setText(QStringLiteral("Ricompatta elementi"));
    const bool ok = EliminaElementi(CurrNomeTabella, codice, key2);
    ViewMessaggioTesto(ok ? QStringLiteral("Operazione completata") : kImpossibile);
    BuildListElem();
    return ok;
}

// ---------------------------------------------------------------- text search

TCercaTestoForm::TCercaTestoForm(QWidget* parent) : TFormStrumento(QStringLiteral("Cerca testo"), parent)
{
    auto* barra = new QHBoxLayout;
    const char* modi[] = {"Inizia per", "Finisce per", "Contiene"};
    for (int i = 0; i < 3; ++i) {
        Modo[i] = new QRadioButton(QString::fromUtf8(modi[i]), this);
        barra->addWidget(Modo[i]);
    }
    Modo[mrtContiene]->setChecked(true);
    barra->addWidget(new QLabel(QStringLiteral("Testo"), this));
    EditTesto = new QLineEdit(this);
    EditTesto->setFixedWidth(300);
    barra->addWidget(EditTesto);
    ButtonCerca = bottone(QStringLiteral("Cerca"), barra, this);
    ButtonPulisci = bottone(QStringLiteral("Pulisci"), barra, this);
    barra->addStretch();
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, barra);
    connect(ButtonCerca, &QPushButton::clicked, this, [this] { Cerca(); });
    connect(ButtonPulisci, &QPushButton::clicked, MemoResult, &QPlainTextEdit::clear);
}

bool TCercaTestoForm::Cerca()
{
    const QString testo = EditTesto->text();
    TModoRicercaTesto modo = mrtContiene;
    for (int i = 0; i < 3; ++i)
        if (Modo[i]->isChecked())
            modo = TModoRicercaTesto(i);
    const TAvanzamentoStrumenti a = Avanzamento();
    a.log(QString());
    a.log(QStringLiteral("Verifica esistenza testo: ") + testo);
    if (LoopEsisteTesto(testo, modo, a)) {
        ViewMessaggioTesto(QStringLiteral("Testo: <") + testo + QStringLiteral("> presente in una o più tabella"));
        return true;
    }
    a.log(QStringLiteral("Testo: <") + testo + QStringLiteral("> non trovato"));
    ViewMessaggioTesto(QStringLiteral("Testo: non trovato"));
    return false;
}

// ---------------------------------------------------------------- server information

TServerInfoForm::TServerInfoForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Informazioni server"));
    setMinimumSize(640, 420);
    auto* l = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    for (const QString& voce : VociInfoServer()) {
        QPushButton* b = bottone(voce, barra, this);
        b->setCheckable(true);
        b->setAutoExclusive(true);
        connect(b, &QPushButton::clicked, this, [this, voce] { AggiornaTreeList(voce); });
    }
    barra->addStretch();
    LabelHeader = new QLabel(this);
    Lista = new QTreeWidget(this);
    Lista->setRootIsDecorated(false);
    Stato = new QLabel(this);
    l->addLayout(barra);
    l->addWidget(LabelHeader);
    l->addWidget(Lista, 1);
    l->addWidget(Stato);
}

bool TServerInfoForm::AggiornaTreeList(const QString& Voce)
{
    TVistaServer v;
    if (!InfoServer(Voce, v))
        return false;
    LabelHeader->setText(QLatin1Char(' ') + Voce);
    Stato->setText(QStringLiteral("Totale elementi: %1").arg(v.Righe.size()));
    Lista->clear();
    Lista->setColumnCount(v.Colonne.size());
    Lista->setHeaderLabels(v.Colonne);
    for (const QStringList& r : v.Righe) {
        auto* item = new QTreeWidgetItem(Lista, r);
        for (int i = 0; i < r.size(); ++i)
            item->setTextAlignment(i, Qt::AlignCenter);
    }
    Lista->header()->setSectionResizeMode(v.Colonne.size() <= 10 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    return true;
}
