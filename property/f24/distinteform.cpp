#include "property/f24/distinteform.h"

#include "framework/finestre.h"
#include "framework/messages.h"
#include "masks/engine/campi.h"
#include "platform/italian.h"
#include "print/xlsxexport.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QVBoxLayout>

using qrv::calcoli::TImporto;

namespace {

// The amount of a line, kept exact beside the text the list shows.
constexpr int RuoloImportoDistinta = Qt::UserRole + 1;
// A description fits the table's column; an amount is at most ten characters.
constexpr int LunghezzaDescrizioneDistinta = 100;
constexpr int LunghezzaImportoDistinta = 10;

QString testoImportoDistinta(TImporto v)
{
    return qrv::formatNumberIt(v.ToDouble(), 2);
}

TImporto importoCellaDistinta(const QModelIndex& i)
{
    return TImporto::DaMilionesimi(i.data(RuoloImportoDistinta).toLongLong());
}

} // namespace

TImporto ImportoDigitatoDistinta(const QString& Testo)
{
    const std::optional<double> d = qrv::parseNumberIt(Testo);
    return d ? TImporto::DaDouble(*d).Arrotonda(2) : TImporto();
}

// ---------------------------------------------------------------- cells

QWidget* TDelegatoDistinte::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* e = new QLineEdit(parent);
    const bool importo = index.column() == TDistinteForm::ColumnImporto;
    e->setMaxLength(importo ? LunghezzaImportoDistinta : LunghezzaDescrizioneDistinta);
    if (importo)
        e->setAlignment(Qt::AlignRight);
    connect(e, &QLineEdit::textEdited, this, [this, index](const QString& t) { emit testoModificato(index, t); });
    editor_ = e;
    return e;
}

void TDelegatoDistinte::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* e = static_cast<QLineEdit*>(editor);
    if (index.column() == TDistinteForm::ColumnImporto) {
        const TImporto v = importoCellaDistinta(index);
        e->setText(v.Zero() ? QString() : qrv::formatNumberIt(v.ToDouble(), 2, false));
    } else {
        e->setText(index.data(Qt::EditRole).toString());
    }
}

void TDelegatoDistinte::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QString t = static_cast<QLineEdit*>(editor)->text();
    if (index.column() == TDistinteForm::ColumnImporto) {
        const TImporto v = ImportoDigitatoDistinta(t);
        model->setData(index, QVariant::fromValue<qlonglong>(v.Milionesimi()), RuoloImportoDistinta);
        model->setData(index, testoImportoDistinta(v), Qt::EditRole);
    } else {
        model->setData(index, t, Qt::EditRole);
    }
}

void TTreeListDistinte::ConfermaModifiche()
{
    auto* d = qobject_cast<TDelegatoDistinte*>(itemDelegate());
    if (state() != QAbstractItemView::EditingState || !d || !d->Editor())
        return;
    QWidget* e = d->Editor();
    commitData(e);
    closeEditor(e, QAbstractItemDelegate::NoHint);
}

// ---------------------------------------------------------------- window

TDistinteForm::TDistinteForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TDistinteForm"));
    setWindowTitle(QStringLiteral("Distinte"));
    auto* radice = new QVBoxLayout(this);

    LabelHeader = new QLabel(QStringLiteral("Distinte"), this);
    QFont grassetto = LabelHeader->font();
    grassetto.setBold(true);
    grassetto.setPointSize(grassetto.pointSize() + 2);
    LabelHeader->setFont(grassetto);
    radice->addWidget(LabelHeader);

    auto* barre = new QHBoxLayout;
    auto* azioni = new QGroupBox(QStringLiteral("Azioni"), this);
    auto* al = new QHBoxLayout(azioni);
    BottoneNuova = new QPushButton(QStringLiteral("Nuova"), azioni);
    BottoneElimina = new QPushButton(QStringLiteral("Elimina"), azioni);
    BottoneEliminaTutte = new QPushButton(QStringLiteral("Elimina tutte"), azioni);
    BottoneSalva = new QPushButton(QStringLiteral("Salva"), azioni);
    BottoneSalvaEdEsci = new QPushButton(QStringLiteral("Salva ed esci"), azioni);
    for (QPushButton* b : {BottoneNuova, BottoneElimina, BottoneEliminaTutte, BottoneSalva, BottoneSalvaEdEsci}) {
        b->setMinimumHeight(48);
        b->setAutoDefault(false);
        al->addWidget(b);
    }
    barre->addWidget(azioni);
    auto* esporta = new QGroupBox(QStringLiteral("Esporta"), this);
    auto* el = new QHBoxLayout(esporta);
    BottoneExcel = new QPushButton(QStringLiteral("Excel"), esporta);
    BottoneExcel->setToolTip(QStringLiteral("Esporta file in formato Excel"));
    BottoneExcel->setMinimumHeight(48);
    BottoneExcel->setAutoDefault(false);
    el->addWidget(BottoneExcel);
    barre->addWidget(esporta);
    barre->addStretch();
    radice->addLayout(barre);

    // The columns' captions are the table's own (its description's).
    TreeListDistinte = new TTreeListDistinte(this);
    TreeListDistinte->setObjectName(QStringLiteral("TreeListDistinte"));
    TreeListDistinte->setRootIsDecorated(false);
    TreeListDistinte->setColumnCount(2);
    TreeListDistinte->setHeaderLabels({QStringLiteral("Descrizione"), QStringLiteral("Importo")});
    TreeListDistinte->headerItem()->setTextAlignment(ColumnImporto, Qt::AlignRight | Qt::AlignVCenter);
    TreeListDistinte->header()->setStretchLastSection(false);
    TreeListDistinte->header()->setSectionResizeMode(ColumnDescrizione, QHeaderView::Stretch);
    TreeListDistinte->header()->setSectionResizeMode(ColumnImporto, QHeaderView::Fixed);
    TreeListDistinte->setColumnWidth(ColumnImporto, 130);
    TreeListDistinte->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                      QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    delegato_ = new TDelegatoDistinte(TreeListDistinte);
    TreeListDistinte->setItemDelegate(delegato_);
    radice->addWidget(TreeListDistinte, 1);

    auto* piede = new QHBoxLayout;
    piede->addStretch();
    auto* etichetta = new QLabel(QStringLiteral("Totale:"), this);
    EditTotale = new QLineEdit(this);
    EditTotale->setObjectName(QStringLiteral("EditTotale"));
    EditTotale->setReadOnly(true);
    EditTotale->setAlignment(Qt::AlignRight);
    EditTotale->setFixedWidth(130);
    etichetta->setBuddy(EditTotale);
    piede->addWidget(etichetta);
    piede->addWidget(EditTotale);
    radice->addLayout(piede);

    connect(BottoneNuova, &QPushButton::clicked, this, [this] { Nuova(); });
    connect(BottoneElimina, &QPushButton::clicked, this, [this] { EliminaDistinta(); });
    connect(BottoneEliminaTutte, &QPushButton::clicked, this, [this] { EliminaTutte(); });
    connect(BottoneSalva, &QPushButton::clicked, this, [this] { SalvaDistinte(); });
    connect(BottoneSalvaEdEsci, &QPushButton::clicked, this, [this] { SalvaEdEsci(); });
    connect(BottoneExcel, &QPushButton::clicked, this, [this] { EsportaExcel(); });
    connect(delegato_, &TDelegatoDistinte::testoModificato, this, [this](const QModelIndex& i, const QString& t) {
        Modificato = true;
        inModifica_ = i.column() == ColumnImporto ? i : QModelIndex();
        importoInModifica_ = ImportoDigitatoDistinta(t);
        AggiornaTotale();
    });
    connect(TreeListDistinte, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int) {
        if (caricando_)
            return;
        inModifica_ = QModelIndex();
        Modificato = true;
        AggiornaTotale();
    });

    setFixedSize(720, 480);
    CentraFinestra(this);
}

void TDistinteForm::ImpostaTitolo(const QString& Titolo)
{
    setWindowTitle(Titolo);
    LabelHeader->setText(Titolo);
}

TChiaveDistinta TDistinteForm::chiave() const
{
    return {CodiceFiscale, IdRigo, Key42};
}

void TDistinteForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The lines are loaded once the window is on screen, after what is pending.
    if (!caricata_) {
        caricata_ = true;
        QMetaObject::invokeMethod(this, [this] { BuildDistinteForm(); }, Qt::QueuedConnection);
    }
}

void TDistinteForm::impostaRiga(QTreeWidgetItem* Item, const TRigaDistinta& Riga)
{
    Item->setFlags(Item->flags() | Qt::ItemIsEditable);
    Item->setText(ColumnDescrizione, Riga.Descrizione);
    Item->setData(ColumnImporto, RuoloImportoDistinta, QVariant::fromValue<qlonglong>(Riga.Importo.Milionesimi()));
    Item->setText(ColumnImporto, testoImportoDistinta(Riga.Importo));
    Item->setTextAlignment(ColumnImporto, Qt::AlignRight | Qt::AlignVCenter);
}

void TDistinteForm::BuildDistinteForm()
{
    QApplication::processEvents();
    caricando_ = true;
    TreeListDistinte->clear();
    EditTotale->clear();
    QList<TRigaDistinta> righe;
    if (LeggiRigheDistinta(chiave(), righe))
        for (const TRigaDistinta& r : righe)
            impostaRiga(new QTreeWidgetItem(TreeListDistinte), r);
    caricando_ = false;
    inModifica_ = QModelIndex();
    AggiornaTotale();
}

QList<TRigaDistinta> TDistinteForm::Righe() const
{
    QList<TRigaDistinta> righe;
    for (int i = 0; i < TreeListDistinte->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = TreeListDistinte->topLevelItem(i);
        righe.append({it->text(ColumnDescrizione),
                      TImporto::DaMilionesimi(it->data(ColumnImporto, RuoloImportoDistinta).toLongLong())});
    }
    return righe;
}

TImporto TDistinteForm::AggiornaTotale()
{
    TImporto totale;
    for (int i = 0; i < TreeListDistinte->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = TreeListDistinte->topLevelItem(i);
        const bool inModifica = inModifica_.isValid() && inModifica_.row() == i;
        totale += inModifica ? importoInModifica_
                             : TImporto::DaMilionesimi(it->data(ColumnImporto, RuoloImportoDistinta).toLongLong());
    }
    EditTotale->setText(testoImportoDistinta(totale));
    return totale;
}

void TDistinteForm::AggiungiRiga(const TRigaDistinta& Riga)
{
    auto* it = new QTreeWidgetItem(TreeListDistinte);
    caricando_ = true;
    impostaRiga(it, Riga);
    caricando_ = false;
    Modificato = true;
    TreeListDistinte->setCurrentItem(it);
    TreeListDistinte->scrollToItem(it);
    AggiornaTotale();
}

void TDistinteForm::Nuova()
{
    TreeListDistinte->ConfermaModifiche();
    AggiungiRiga({QString(), TImporto()});
    TreeListDistinte->editItem(TreeListDistinte->currentItem(), ColumnDescrizione);
}

bool TDistinteForm::SalvaDistinte()
{
    TreeListDistinte->ConfermaModifiche();
    inModifica_ = QModelIndex();
    const QList<TRigaDistinta> righe = Righe();
    if (!ScriviRigheDistinta(chiave(), righe))
        return false;
    const TImporto totale = AggiornaTotale();
    qrv::calcoli::TCampiForm().SetImporto(IdMask, totale);
    Modificato = false;
    return true;
}

void TDistinteForm::SalvaEdEsci()
{
    if (SalvaDistinte())
        accept();
}

void TDistinteForm::EliminaDistinta()
{
    TreeListDistinte->ConfermaModifiche();
    QTreeWidgetItem* it = TreeListDistinte->currentItem();
    if (!it)
        return;
    if (ViewQueryMessaggioTesto(QStringLiteral("Elimina elemento: ") + it->text(ColumnDescrizione), QString(),
                                mtWarning, {mbYes, mbNo}, mbNo) != mrYes)
        return;
    delete it;
    SalvaDistinte();
}

void TDistinteForm::EliminaTutte()
{
    TreeListDistinte->ConfermaModifiche();
    if (ViewQueryMessaggioTesto(QStringLiteral("Eliminare tutte le distinte?"), QString(), mtWarning, {mbYes, mbNo},
                                mbNo) != mrYes)
        return;
    TreeListDistinte->clear();
    SalvaDistinte();
}

bool TDistinteForm::EsportaExcel(const QString& NomeFile)
{
    TreeListDistinte->ConfermaModifiche();
    const QList<TRigaDistinta> righe = Righe();
    TFoglioXLSX f;
    f.Titoli << TreeListDistinte->headerItem()->text(ColumnDescrizione)
             << TreeListDistinte->headerItem()->text(ColumnImporto);
    f.Righe = int(righe.size());
    f.Valore = [&righe](int r, int c) -> QVariant {
        const TRigaDistinta& riga = righe[r];
        return c == ColumnDescrizione ? QVariant(riga.Descrizione) : QVariant(riga.Importo.ToDouble());
    };
    if (NomeFile.isEmpty())
        return EsportaInXLSX(f, QStringLiteral("distinta.xlsx"));
    QString errore;
    if (ScriviFileXLSX(NomeFile, f, &errore))
        return true;
    ViewMessaggio({QStringLiteral("Esportazione non riuscita"), errore}, QString(), mtError);
    return false;
}

void TDistinteForm::reject()
{
    TreeListDistinte->ConfermaModifiche();
    if (Modificato) {
        const int r = ViewQueryMessaggioRighe({QStringLiteral("La distinta è stata variata."),
                                               QStringLiteral("Salvare le modifiche?")},
                                              QString(), mtConfirmation, {mbYes, mbNo, mbCancel}, mbNo);
        if (r == mrYes) {
            if (!SalvaDistinte())
                return;
        } else if (r != mrNo) {
            return;  // Cancel, or the question closed without an answer: the window stays
        }
    }
    QDialog::reject();
}
