#include "mainwindow/registroform.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "database/resinfo.h"
#include "framework/finestre.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/shell.h"
#include "mainwindow/menucomune.h"

namespace {

const char* const kCaptionRegistro[crNumeroColonne] = {
    "Selezione", "Nome file telematico", "Intermediario", "Data creazione", "Stato controllo", "Data invio",
    "Data produzione ricevuta", "Key1", "Key2", "Protocollo invio", "Esito dell'invio"};

// The editors of the columns a user may correct: a choice for the control
// state and the outcome, a text for the dates and the protocol. A date before
// the earliest accepted one is refused and the cell keeps its value.
class TEditorRegistro : public QStyledItemDelegate {
public:
    TEditorRegistro(bool ConSuite, QObject* parent) : QStyledItemDelegate(parent), conSuite_(ConSuite) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int c = index.column();
        if (c == crStatoControllo || c == crEsito) {
            auto* combo = new QComboBox(parent);
            combo->addItems(c == crStatoControllo ? StatiControlloRegistro(conSuite_) : EsitiRegistro());
            return combo;
        }
        if (c == crDataInvio || c == crDataRicevuta || c == crProtocollo)
            return QStyledItemDelegate::createEditor(parent, option, index);
        return nullptr;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            combo->setCurrentIndex(combo->findText(index.data().toString()));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            if (combo->currentIndex() >= 0)
                model->setData(index, combo->currentText());
            return;
        }
        const int c = index.column();
        if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && (c == crDataInvio || c == crDataRicevuta)) {
            if (!DataRegistroAccettabile(edit->text())) {
                ViewMessaggio({QStringLiteral("Data non accettata: ") + edit->text().trimmed(),
                               QStringLiteral("Inserire una data nel formato gg/mm/aaaa non anteriore al ") +
                                   DataMinimaRegistro().toString(QStringLiteral("dd/MM/yyyy"))},
                              QString(), mtWarning);
                return;
            }
            model->setData(index, DataRegistroNormalizzata(edit->text()));
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    bool conSuite_;
};

QString testo(const QTreeWidgetItem* n, int c)
{
    return n->text(c);
}

} // namespace

std::function<void(const QString& NomeFile)>& EsportaFileVersoSuiteRegistro()
{
    static std::function<void(const QString&)> f;
    return f;
}

TRegTelForm::TRegTelForm(bool ConSuite, QWidget* parent) : QDialog(parent), conSuite_(ConSuite)
{
    setObjectName(QStringLiteral("RegTelForm"));
    setWindowTitle(QStringLiteral("Registro telematico"));
    auto* layout = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    GruppoSelezione = new QGroupBox(QStringLiteral("Selezione"), this);
    auto* sel = new QHBoxLayout(GruppoSelezione);
    BtnSelTutti = new QPushButton(QStringLiteral("Seleziona tutti"), GruppoSelezione);
    BtnDeselTutti = new QPushButton(QStringLiteral("Deseleziona tutti"), GruppoSelezione);
    sel->addWidget(BtnSelTutti);
    sel->addWidget(BtnDeselTutti);
    auto* azioni = new QGroupBox(QStringLiteral("Azioni"), this);
    auto* az = new QHBoxLayout(azioni);
    BtnSalva = new QPushButton(QStringLiteral("Salva modifiche"), azioni);
    BtnEsportaTutto = new QPushButton(QStringLiteral("Esporta  tutto"), azioni);
    ButtonTelvantoSuite = new QPushButton(QStringLiteral("Esporta in Telvanto Suite"), azioni);
    ButtonTelvantoSuite->setObjectName(QStringLiteral("ButtonTelvantoSuite"));
    az->addWidget(BtnSalva);
    az->addWidget(BtnEsportaTutto);
    az->addWidget(ButtonTelvantoSuite);
    barra->addWidget(GruppoSelezione);
    barra->addWidget(azioni);
    barra->addStretch();
    layout->addLayout(barra);

    TreeListReg = new QTreeWidget(this);
    TreeListReg->setObjectName(QStringLiteral("TreeListReg"));
    TreeListReg->setRootIsDecorated(false);
    TreeListReg->setColumnCount(crNumeroColonne);
    QStringList titoli;
    for (const char* c : kCaptionRegistro)
        titoli << QString::fromUtf8(c);
    TreeListReg->setHeaderLabels(titoli);
    TreeListReg->setItemDelegate(new TEditorRegistro(conSuite_, TreeListReg));
    TreeListReg->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::SelectedClicked);
    TreeListReg->header()->setSectionResizeMode(QHeaderView::Stretch);
    TreeListReg->setColumnHidden(crKey1, true);
    TreeListReg->setColumnHidden(crKey2, true);
    // The outcome reads before the protocol it came with.
    TreeListReg->header()->moveSection(TreeListReg->header()->visualIndex(crEsito),
                                       TreeListReg->header()->visualIndex(crProtocollo));
    layout->addWidget(TreeListReg, 1);

    auto* stato = new QStatusBar(this);
    StatusText = new QLabel(stato);
    Progress = new QProgressBar(stato);
    Progress->setRange(0, 100);
    stato->addWidget(StatusText, 1);
    stato->addPermanentWidget(Progress);
    layout->addWidget(stato);

    // Without the suite nothing can be handed to it: no ticks, no selection.
    if (conSuite_) {
        ButtonTelvantoSuite->setEnabled(false);
    } else {
        ButtonTelvantoSuite->setVisible(false);
        ButtonTelvantoSuite->setEnabled(false);
        TreeListReg->setColumnHidden(crSelezione, true);
        GruppoSelezione->setVisible(false);
    }

    connect(BtnSelTutti, &QPushButton::clicked, this, [this] { SelDeselTutti(true); });
    connect(BtnDeselTutti, &QPushButton::clicked, this, [this] { SelDeselTutti(false); });
    connect(BtnSalva, &QPushButton::clicked, this, [this] {
        TreeListReg->setFocus();
        Salva();
    });
    connect(BtnEsportaTutto, &QPushButton::clicked, this, [this] { EsportaLista(); });
    connect(ButtonTelvantoSuite, &QPushButton::clicked, this, [this] { EsportaVersoSuite(); });
    connect(TreeListReg, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int c) {
        if (c == crSelezione)
            aggiornaSuite();
    });
    DimensionaForm(this, true, true);
}

void TRegTelForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!caricato_) {
        caricato_ = true;
        QTimer::singleShot(0, this, [this] { LoadRegistroTelematico(); });
    }
}

void TRegTelForm::LoadRegistroTelematico()
{
    caricato_ = true;
    Progress->setValue(0);
    StatusText->clear();
    Progress->setVisible(true);
    SetCursoreSchermo(Qt::WaitCursor);
    const QSignalBlocker blocco(TreeListReg);
    TreeListReg->clear();
    StatusText->setText(QStringLiteral("Tabella: ") + GetNomeTabellaRes(496, 0));
    LeggiRegistroTelematici(lette_);
    int letti = 0;
    for (const auto& r : lette_) {
        auto* n = new QTreeWidgetItem(TreeListReg);
        n->setFlags(n->flags() | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        n->setCheckState(crSelezione, Qt::Unchecked);
        n->setText(crNomeFile, r.NomeFile);
        n->setText(crIntermediario, r.Intermediario);
        n->setText(crDataCreazione, r.DataCreazione);
        n->setText(crStatoControllo, r.StatoControllo);
        n->setText(crDataInvio, r.DataInvio);
        n->setText(crDataRicevuta, r.DataRicevuta);
        n->setText(crKey1, r.Key1);
        n->setText(crKey2, QString::number(r.Key2));
        n->setText(crProtocollo, r.Protocollo);
        n->setText(crEsito, r.Esito);
        StatusText->setText(QStringLiteral("Nome file telematico: ") + r.NomeFile);
        Progress->setValue(Percentuale(int(lette_.size()), ++letti));
    }
    StatusText->setText(QStringLiteral("Totale: ") + QString::number(TreeListReg->topLevelItemCount()));
    RipristinaCursoreSchermo();
    aggiornaSuite();
}

QVector<TRigaRegistroTelematici> TRegTelForm::Righe() const
{
    QVector<TRigaRegistroTelematici> r;
    for (int i = 0; i < TreeListReg->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* n = TreeListReg->topLevelItem(i);
        TRigaRegistroTelematici riga;
        riga.Key1 = testo(n, crKey1);
        riga.Key2 = testo(n, crKey2).toInt();
        riga.NomeFile = testo(n, crNomeFile);
        riga.Intermediario = testo(n, crIntermediario);
        riga.DataCreazione = testo(n, crDataCreazione);
        riga.StatoControllo = testo(n, crStatoControllo);
        riga.DataInvio = testo(n, crDataInvio);
        riga.DataRicevuta = testo(n, crDataRicevuta);
        riga.Protocollo = testo(n, crProtocollo);
        riga.Esito = testo(n, crEsito);
        r << riga;
    }
    return r;
}

QTreeWidgetItem* TRegTelForm::Nodo(const QString& NomeFile) const
{
    for (int i = 0; i < TreeListReg->topLevelItemCount(); ++i)
        if (TreeListReg->topLevelItem(i)->text(crNomeFile).compare(NomeFile, Qt::CaseInsensitive) == 0)
            return TreeListReg->topLevelItem(i);
    return nullptr;
}

void TRegTelForm::Salva()
{
    if (TreeListReg->topLevelItemCount() == 0) {
        ViewMessaggio({QStringLiteral("Nessun dato da salvare")});
        return;
    }
    const QVector<TRigaRegistroTelematici> righe = Righe();
    SetCursoreSchermo(Qt::WaitCursor);
    const int scritte = SalvaRegistroTelematici(lette_, righe);
    RipristinaCursoreSchermo();
    if (scritte < 0) {
        Progress->setVisible(false);
        return;
    }
    // What is on screen is now what was read: a second save writes only what
    // changes after this one.
    lette_ = righe;
    Progress->setValue(100);
    StatusText->setText(QStringLiteral("Totale: ") + QString::number(righe.size()));
    ViewMessaggio({QStringLiteral("Operazione completata")});
}

void TRegTelForm::SelDeselTutti(bool Valore)
{
    // An edit in progress is written back as its editor loses the focus to
    // the button, before the ticks change.
    {
        const QSignalBlocker blocco(TreeListReg);
        for (int i = 0; i < TreeListReg->topLevelItemCount(); ++i)
            TreeListReg->topLevelItem(i)->setCheckState(crSelezione, Valore ? Qt::Checked : Qt::Unchecked);
    }
    aggiornaSuite();
}

void TRegTelForm::aggiornaSuite()
{
    if (!conSuite_)
        return;
    bool uno = false;
    for (int i = 0; i < TreeListReg->topLevelItemCount() && !uno; ++i)
        uno = TreeListReg->topLevelItem(i)->checkState(crSelezione) == Qt::Checked;
    ButtonTelvantoSuite->setEnabled(uno);
}

void TRegTelForm::EsportaLista()
{
    if (TreeListReg->topLevelItemCount() == 0) {
        ViewMessaggio({QStringLiteral("Nessun dato da esportare")});
        return;
    }
    // The columns a user sees, in the order shown.
    QList<int> colonne;
    for (int v = 0; v < crNumeroColonne; ++v) {
        const int c = TreeListReg->header()->logicalIndex(v);
        if (!TreeListReg->isColumnHidden(c) && c != crSelezione)
            colonne << c;
    }
    QStandardItemModel modello(TreeListReg->topLevelItemCount(), int(colonne.size()));
    for (int j = 0; j < colonne.size(); ++j)
        modello.setHeaderData(j, Qt::Horizontal, TreeListReg->headerItem()->text(colonne.at(j)));
    for (int i = 0; i < TreeListReg->topLevelItemCount(); ++i)
        for (int j = 0; j < colonne.size(); ++j)
            modello.setItem(i, j, new QStandardItem(TreeListReg->topLevelItem(i)->text(colonne.at(j))));
    EsprtaInXLS(&modello, QString(), true);
}

void TRegTelForm::EsportaVersoSuite()
{
    if (TreeListReg->topLevelItemCount() == 0)
        return;
    const auto& esporta = EsportaFileVersoSuiteRegistro();
    if (!esporta) {
        ServizioNonDisponibile(QStringLiteral("EsportaFileVersoSuiteTelematica"));
        return;
    }
    for (int i = 0; i < TreeListReg->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* n = TreeListReg->topLevelItem(i);
        if (n->checkState(crSelezione) != Qt::Checked)
            continue;
        const QString file = PrgConf.Dirs.Telematici + n->text(crNomeFile);
        if (!QFileInfo::exists(file)) {
            ViewMessaggio({QStringLiteral("Errore file non trovato"), QStringLiteral("Nome file: ") + file}, QString(),
                          mtError);
            continue;
        }
        esporta(file);
    }
    ViewMessaggio({QStringLiteral("Operazione completata")});
    LoadRegistroTelematico();
}

bool ApriRegistroTelematico()
{
    try {
        const auto& percorso = ServiziMenuComune().GetPathSuiteTelematica;
        TRegTelForm f(percorso && !percorso().isEmpty());
        f.exec();
        return true;
    } catch (...) {
        GestisciEccezione(QStringLiteral("RegistroTelematico"));
    }
    return false;
}
