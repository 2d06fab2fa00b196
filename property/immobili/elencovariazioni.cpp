/*
 * Shows two linked lists, the main properties that have continuations above and the continuations
 * of the current one below, and returns the key2 of the row picked in either.
 * OpenElencoVariazioniImmobiliForm fills in the form's inputs and runs it; the first show event
 * queues LoadTreeListMaster, which runs the upper query, places the current row and fills the
 * lower list. From then on each change of row in the upper list calls AggiornaTreeListDetail. The
 * result sets QMaster and QDetail stay in memory beside the models, and a row number in a list is
 * used as an index into its result set, so the lists must not be sorted or filtered on their own.
 */
#include "property/immobili/elencovariazioni.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "database/titolicolonne.h"
#include "framework/finestre.h"
#include "framework/globals.h"
#include "framework/messages.h"

namespace {

// Up to this many columns share the width of the list; with more, each keeps a fixed starting
// width and the user can resize it.
const int kMaxColonneAdattate = 13;
// Counted in average characters of the list's font, not in pixels.
const int kLarghezzaColonna = 20;

// The columns of a list: the names of the description's list, "*" or empty
// meaning every column.
QStringList colonneLista(const QString& Lista)
{
    // Names come out trimmed and in lower case, so the callers can test for "key2" or "*" with a
    // plain contains. "Key1, ,KEY2" gives "key1" and "key2"; a "*" stays in the result and the
    // caller expands it.
    QStringList c;
    for (const QString& n : Lista.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty())
            c << n.trimmed().toLower();
    return c;
}

// A column's heading: the description's caption of the field as written
// (its description only qualifies it); a field it does not know shows its
// name, "key1" as "Codice", "key2" as "Elemento", the first letter alone
// upper case.
QString titoloColonna(int IdRes, const QString& Campo)
{
    if (const QString t = TitoloColonnaTabella(IdRes, QString(), Campo); !t.isEmpty())
        return t;
    if (Campo.compare(QLatin1String("key1"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Codice");
    if (Campo.compare(QLatin1String("key2"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Elemento");
    // A field such as "idfabbrica" becomes "Idfabbrica".
    return Campo.isEmpty() ? Campo : Campo.left(1).toUpper() + Campo.mid(1).toLower();
}

} // namespace

TElencoVariazioniImmobiliForm::TElencoVariazioniImmobiliForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ElencoVariazioniImmobiliForm"));
    setWindowTitle(QStringLiteral("Elenco immobili con continuazione"));
    LabelMaster = new QLabel(QStringLiteral(" Elenco immobili con continuazione"), this);
    LabelDetail = new QLabel(QStringLiteral(" Elenco continuazioni"), this);
    ModelloMaster = new QStandardItemModel(this);
    ModelloDetail = new QStandardItemModel(this);
    GridMaster = new QTreeView(this);
    GridDetail = new QTreeView(this);
    for (auto [g, m] : {std::pair{GridMaster, ModelloMaster}, std::pair{GridDetail, ModelloDetail}}) {
        g->setModel(m);
        g->setRootIsDecorated(false);
        g->setUniformRowHeights(true);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        // The filter notes which list has the focus, which Conferma needs later.
        g->installEventFilter(this);
        // by a named copy: clang before 16 cannot capture a structured binding
        connect(g, &QTreeView::doubleClicked, this, [this, griglia = g](const QModelIndex&) { Scegli(griglia); });
    }
    // While the upper list is loading, the change of row caused by riempi is ignored; otherwise
    // the lower list would be read for the first row and then again for the located one.
    connect(GridMaster->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!LoadTreeListMasterInProgress)
            AggiornaTreeListDetail();
    });
    ButtonConferma = new QPushButton(QStringLiteral("Conferma"), this);
    ButtonAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    ButtonExcel = new QPushButton(QStringLiteral("Esporta in Excel"), this);
    connect(ButtonConferma, &QPushButton::clicked, this, &TElencoVariazioniImmobiliForm::Conferma);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonExcel, &QPushButton::clicked, this, &TElencoVariazioniImmobiliForm::EsportaInExcel);

    auto* sotto = new QWidget(this);
    auto* ls = new QVBoxLayout(sotto);
    ls->setContentsMargins(0, 0, 0, 0);
    ls->addWidget(LabelDetail);
    ls->addWidget(GridDetail);
    auto* sopra = new QWidget(this);
    auto* lm = new QVBoxLayout(sopra);
    lm->setContentsMargins(0, 0, 0, 0);
    lm->addWidget(LabelMaster);
    lm->addWidget(GridMaster);
    auto* divisore = new QSplitter(Qt::Vertical, this);
    divisore->addWidget(sopra);
    divisore->addWidget(sotto);
    auto* barra = new QHBoxLayout;
    barra->addWidget(ButtonExcel);
    barra->addStretch();
    barra->addWidget(ButtonConferma);
    barra->addWidget(ButtonAnnulla);
    auto* l = new QVBoxLayout(this);
    l->addWidget(divisore, 1);
    l->addLayout(barra);
    CurrTableView = GridMaster;
    DimensionaForm(this, true, true);
}

QString TElencoVariazioniImmobiliForm::campoId() const
{
    // Every id other than the land one counts as buildings here. LoadTreeListMaster turns away ids
    // that are neither before it builds a query from this name.
    return IdRes == PrgConf.ElencoVariazioniImmobili.IdResTerreni ? QStringLiteral("idterreno")
                                                                    : QStringLiteral("idfabbrica");
}

void TElencoVariazioniImmobiliForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    CurrTableView = GridMaster;
    // The window can be shown more than once; the lists are loaded only the first time.
    if (caricato_)
        return;
    caricato_ = true;
    // The lists are read once the window is on screen.
    QTimer::singleShot(0, this, [this] {
        raise();
        activateWindow();
        // With nothing to choose from, or after a failed load, the window closes itself and the
        // opener returns false.
        if (!LoadTreeListMaster())
            reject();
    });
}

bool TElencoVariazioniImmobiliForm::eventFilter(QObject* o, QEvent* e)
{
    // Clicking a button takes the focus away from the lists, so the last one focused is remembered
    // here instead of being looked up when Conferma runs.
    if (e->type() == QEvent::FocusIn && (o == GridMaster || o == GridDetail))
        CurrTableView = static_cast<QTreeView*>(o);
    return QDialog::eventFilter(o, e);
}

void TElencoVariazioniImmobiliForm::riempi(QStandardItemModel* Modello, QTreeView* Lista, const qrv::ResultSet& Righe,
                                           bool Colonne)
{
    // Headings are rebuilt on request or when the model has no columns yet. The lower list asks
    // for no rebuild, so moving through the upper list replaces its rows and leaves the headings
    // alone.
    if (Colonne || Modello->columnCount() == 0) {
        Modello->clear();
        QStringList titoli;
        for (const qrv::ColumnInfo& c : Righe.columns)
            titoli << titoloColonna(IdRes, c.name);
        Modello->setHorizontalHeaderLabels(titoli);
    }
    Modello->removeRows(0, Modello->rowCount());
    for (const qrv::Row& r : Righe.rows) {
        QList<QStandardItem*> riga;
        for (const QVariant& v : r) {
            auto* i = new QStandardItem(v.toString());
            // The cell shows the text, while the value with its original type stays available
            // under the user role.
            i->setData(v, Qt::UserRole);
            riga << i;
        }
        Modello->appendRow(riga);
    }
    QHeaderView* h = Lista->header();
    h->setDefaultAlignment(Qt::AlignCenter);
    const int larghezza = Lista->fontMetrics().averageCharWidth() * kLarghezzaColonna;
    for (int c = 0; c < Modello->columnCount(); ++c)
        Lista->setColumnWidth(c, larghezza);
    // Under Stretch the header sets the widths itself, so the ones assigned just above count only
    // in Interactive mode.
    h->setSectionResizeMode(Modello->columnCount() <= kMaxColonneAdattate ? QHeaderView::Stretch
                                                                            : QHeaderView::Interactive);
    // Makes the first row current, so that a choice made without touching the list still refers to
    // a row.
    if (Modello->rowCount() > 0)
        Lista->setCurrentIndex(Modello->index(0, 0));
}

bool TElencoVariazioniImmobiliForm::LoadTreeListMaster()
{
    LoadTreeListMasterInProgress = true;
    GridMaster->setUpdatesEnabled(false);
    // Restores painting and clears the loading flag on every way out, including the early returns
    // and exceptions.
    struct Ripristina {
        TElencoVariazioniImmobiliForm* f;
        ~Ripristina()
        {
            f->GridMaster->setUpdatesEnabled(true);
            f->LoadTreeListMasterInProgress = false;
        }
    } ripristina{this};
    try {
        const auto& c = PrgConf.ElencoVariazioniImmobili;
        if (IdRes != c.IdResTerreni && IdRes != c.IdResFabbricati) {
            ViewMessaggioTesto(QStringLiteral("IdRes Fabbricati o Terreni non trovata: ") + QString::number(IdRes),
                               QString(), mtInformation);
            return false;
        }
        const QString id = campoId();
        QStringList colonne = colonneLista(ListaNomeCampi);
        // Without a usable list, or with "*" in it, the columns come from the description of the
        // resource.
        if (colonne.isEmpty() || colonne.contains(QStringLiteral("*")))
            colonne = colonneLista(GetListaNomiCampiRes(IdRes));
        // The choice and the lower list need the element and its identifier.
        for (const QString& n : {QStringLiteral("key2"), id})
            if (!colonne.contains(n))
                colonne << n;
        QStringList qualificate;
        // The subquery reads the same table under the alias b, so the outer columns need their own
        // prefix.
        for (const QString& n : colonne)
            qualificate << QStringLiteral("a.") + n;
        // The taxpayer's main elements (no idcontinua) continued by at least
        // one of his own rows.
        QMaster = {};
        // Table and column names cannot be bound as parameters, so they are joined into the text,
        // while the taxpayer's code is bound. The count in the subquery keeps a main row only if
        // at least one row of the same key1 names it in idcontinua.
        if (!EseguiSelectParametri(QStringLiteral("select ") + qualificate.join(QStringLiteral(", ")) +
                                       QStringLiteral(" from ") + NomeTabella +
                                       QStringLiteral(" a where a.key1 = ? and coalesce(a.idcontinua, \"\") = \"\" and "
                                                      "(select count(*) from ") +
                                       NomeTabella + QStringLiteral(" b where b.key1 = a.key1 and b.idcontinua = a.") +
                                       id + QStringLiteral(") > 0 order by a.key2"),
                                   {CodFisc}, QMaster))
            return false;
        // A column may come back named "a.key2"; keeping the part after the last dot gives "key2",
        // which columnIndex is asked for later. A name without a dot is left unchanged.
        for (qrv::ColumnInfo& ci : QMaster.columns)
            ci.name = ci.name.section(QLatin1Char('.'), -1);
        if (QMaster.rows.empty()) {
            ViewMessaggioTesto(QStringLiteral("Tabella vuota"), QString(), mtInformation);
            return false;
        }
        setWindowTitle(PrgConf.AppInfo.Titolo + QStringLiteral(" - ") +
                       (IdRes == c.IdResTerreni ? QStringLiteral("Elenco terreni con continuazioni ")
                                                : QStringLiteral("Elenco fabbricati con continuazioni ")) +
                       CodFisc);
        riempi(ModelloMaster, GridMaster, QMaster, true);
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezione(QStringLiteral("AggiornaTreeListMaster"));
        return false;
    }
    // Cleared before the row is located, so that a move to another row already refreshes the lower
    // list.
    LoadTreeListMasterInProgress = false;
    LocateValue(campoId(), IdImmobile);
    // Needed when LocateValue stays on the first row: that row became current while the flag was
    // set, so no signal has filled the lower list for it.
    AggiornaTreeListDetail();
    return true;
}

void TElencoVariazioniImmobiliForm::AggiornaTreeListDetail()
{
    GridDetail->setUpdatesEnabled(false);
    // Painting is switched back on however the function ends, also when there is nothing to show.
    struct Ripristina {
        QTreeView* g;
        ~Ripristina() { g->setUpdatesEnabled(true); }
    } ripristina{GridDetail};
    try {
        QDetail = {};
        // The old continuations go first, so each early return below leaves an empty list and not
        // the rows of another property.
        ModelloDetail->removeRows(0, ModelloDetail->rowCount());
        const int riga = GridMaster->currentIndex().row();
        const int colId = QMaster.columnIndex(campoId());
        // The row number comes from the view and is checked against QMaster before it is used as
        // an index there.
        if (riga < 0 || colId < 0 || size_t(riga) >= QMaster.rows.size())
            return;
        const QString id = QMaster.rows[size_t(riga)].at(size_t(colId)).toString().trimmed();
        // An empty identifier must not reach the query: it would match rows whose idcontinua is an
        // empty string, and those are main rows.
        if (id.isEmpty())
            return;
        QStringList colonne = colonneLista(ListaNomeCampiDetail.isEmpty() ? ListaNomeCampi : ListaNomeCampiDetail);
        if (colonne.isEmpty() || colonne.contains(QStringLiteral("*")))
            colonne = colonneLista(GetListaNomiCampiRes(IdRes));
        // The choice reads key2 from QDetail, so the column is added even when the configured list
        // leaves it out.
        if (!colonne.contains(QStringLiteral("key2")))
            colonne << QStringLiteral("key2");
        if (!EseguiSelectParametri(QStringLiteral("select ") + colonne.join(QStringLiteral(", ")) +
                                       QStringLiteral(" from ") + NomeTabella +
                                       QStringLiteral(" where key1 = ? and idcontinua = ? order by key2"),
                                   {CodFisc, id}, QDetail))
            return;
        if (!QDetail.rows.empty())
            riempi(ModelloDetail, GridDetail, QDetail, false);
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezione(QStringLiteral("AggiornaTreeListDetail"));
    }
}

// Makes current the upper row whose field holds the given value, ignoring case and outer blanks.
// When the value is empty, the field is absent or nothing matches, the current row does not
// change.
void TElencoVariazioniImmobiliForm::LocateValue(const QString& KeyField, const QString& KeyValue)
{
    const QString campo = KeyField.trimmed();
    QString valore = KeyValue.trimmed();
    if (campo.isEmpty() || valore.isEmpty())
        return;
    try {
        const int col = QMaster.columnIndex(campo);
        if (col < 0)
            return;
        const qrv::ColumnInfo& ci = QMaster.columns[size_t(col)];
        // A value longer than the text column could never match a stored one, so it is first cut
        // to the column's size.
        if (ci.kind == qrv::FieldKind::String && ci.size > 0)
            valore.truncate(ci.size);
        for (size_t r = 0; r < QMaster.rows.size(); ++r)
            if (QMaster.rows[r].at(size_t(col)).toString().trimmed().compare(valore, Qt::CaseInsensitive) == 0) {
                GridMaster->setCurrentIndex(ModelloMaster->index(int(r), 0));
                return;
            }
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("LocateValue"),
                               {QStringLiteral("KeyField: ") + KeyField, QStringLiteral("KeyValue: ") + KeyValue});
    }
}

// Reads the element number from the result set behind the list, not from the visible cell. Returns
// 0 when the list has no current row or the column is absent.
int TElencoVariazioniImmobiliForm::key2(QTreeView* Lista) const
{
    const qrv::ResultSet& rs = Lista == GridDetail ? QDetail : QMaster;
    const int riga = Lista->currentIndex().row();
    const int col = rs.columnIndex(QStringLiteral("key2"));
    if (riga < 0 || col < 0 || size_t(riga) >= rs.rows.size())
        return 0;
    return rs.rows[size_t(riga)].at(size_t(col)).toInt();
}

void TElencoVariazioniImmobiliForm::Scegli(QTreeView* Lista)
{
    Key2Result = key2(Lista);
    accept();
}

void TElencoVariazioniImmobiliForm::Conferma()
{
    // Uses the list that had the focus last, so the button can confirm a main row or a
    // continuation.
    Scegli(CurrTableView ? CurrTableView : GridMaster);
}

void TElencoVariazioniImmobiliForm::EsportaInExcel()
{
    // The exports take the models as they stand, so the second one holds only the continuations of
    // the current main row.
    EsprtaInXLS(ModelloMaster, QStringLiteral("Elenco immobili con continuazione.xls"), true);
    EsprtaInXLS(ModelloDetail, QStringLiteral("Elenco continuazioni.xls"), true);
}

bool OpenElencoVariazioniImmobiliForm(const QString& CodFisc, const QString& IdImmobile, const QString& NomeTabella,
                                      int& Key2Result, int IdRes)
{
    try {
        TElencoVariazioniImmobiliForm f;
        // The inputs must be set before exec, because the load queued by the first show event
        // reads them.
        f.CodFisc = CodFisc;
        f.IdImmobile = IdImmobile;
        f.NomeTabella = NomeTabella;
        f.IdRes = IdRes;
        f.ListaNomeCampi = ReadStringRes(IdRes, QStringLiteral("globale"), QStringLiteral("ViewListaNomeCampi"), QString());
        f.ListaNomeCampiDetail = ReadStringRes(IdRes, QStringLiteral("globale"), QStringLiteral("ViewListaDetail"), QString());
        if (f.ListaNomeCampi.trimmed().isEmpty())
            f.ListaNomeCampi = GetListaNomiCampiRes(IdRes);
        if (f.ListaNomeCampiDetail.trimmed().isEmpty())
            f.ListaNomeCampiDetail = f.ListaNomeCampi;
        if (f.exec() != QDialog::Accepted)
            return false;
        // The caller's variable is written only on acceptance; after a cancel or an error it keeps
        // its value.
        Key2Result = f.Key2Result;
        return true;
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezione(QStringLiteral("OpenElencoVariazioniImmobiliForm"));
        return false;
    }
}
