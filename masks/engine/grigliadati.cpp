#include "masks/engine/grigliadati.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <map>

#include "database/titolicolonne.h"
#include "platform/errors.h"
#include "platform/italian.h"

namespace qrv {

namespace {

constexpr quintptr kRadice = 0;

QString testoValore(const QVariant& v, const TField* f)
{
    if (v.isNull() || !v.isValid())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return formatDateIt(v.toDate());
    case QMetaType::QDateTime:
        return formatDateTimeIt(v.toDateTime());
    case QMetaType::Double:
    case QMetaType::Float: {
        const int decimali = f && f->Scale() >= 0 ? f->Scale() : -1;
        if (decimali >= 0)
            return formatNumberIt(v.toDouble(), decimali, false);
        QString s = QString::number(v.toDouble(), 'g', 15);
        s.replace(QLatin1Char('.'), QLatin1Char(','));
        return s;
    }
    default:
        return v.toString();
    }
}

// Sorting: empty values first, numbers and dates by value, texts by their
// upper-case form.
int confronta(const QVariant& a, const QVariant& b, const QString& ka, const QString& kb)
{
    const bool na = a.isNull() || !a.isValid(), nb = b.isNull() || !b.isValid();
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    const int ta = a.typeId(), tb = b.typeId();
    auto numero = [](int t) {
        return t == QMetaType::Double || t == QMetaType::Float || t == QMetaType::Int || t == QMetaType::LongLong ||
               t == QMetaType::UInt || t == QMetaType::ULongLong;
    };
    if (numero(ta) && numero(tb)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ta == QMetaType::QDate && tb == QMetaType::QDate) {
        const QDate x = a.toDate(), y = b.toDate();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ta == QMetaType::QDateTime && tb == QMetaType::QDateTime) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return ka.compare(kb);
}

} // namespace

QChar LetteraFlag(const QString& titolo)
{
    if (titolo.size() != 3 || titolo.at(1) != QLatin1Char('_') || titolo.at(2) != QLatin1Char('_'))
        return QChar();
    // Engines that fold names to lower case give "g__" for "G__".
    for (const FlagGriglia& f : kFlagGriglia)
        if (titolo.at(0).toUpper() == f.lettera)
            return f.lettera;
    return QChar();
}

QString TitoloColonnaGriglia(const QString& titolo)
{
    QString t = titolo;
    if (t == QLatin1String("key1"))
        t = QStringLiteral("Codice");
    else if (t == QLatin1String("key2"))
        t = QStringLiteral("Elemento");
    else if (const QChar l = LetteraFlag(t); !l.isNull())
        t = QString(l);
    t = t.toLower();
    if (!t.isEmpty())
        t[0] = t.at(0).toUpper();
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    return t;
}

ModelloGriglia::ModelloGriglia(TDataSet* dataSet, QObject* parent) : QAbstractItemModel(parent), ds_(dataSet) {}

void ModelloGriglia::imposta(const QStringList& Colonne, const QStringList& Titoli, const QList<int>& Larghezze, int IdRes)
{
    beginResetModel();
    colonne_.clear();
    // The table the rows come from names the description or general table
    // that heads the columns when the caller gives no description.
    QString tabella;
    if (const auto* t = dynamic_cast<const TUniTable*>(ds_))
        tabella = t->TableName;
    else if (const auto* q = dynamic_cast<const TUniQuery*>(ds_))
        tabella = q->UpdatingTable();
    // A heading from a caption or a label is shown as written; a bare
    // column name is written readably (TitoloColonnaGriglia).
    std::vector<bool> grezzi;
    auto titoloCampo = [&](ColonnaGriglia& c) {
        c.titolo = TitoloColonnaTabella(IdRes, tabella, c.nome);
        grezzi.push_back(c.titolo.isEmpty());
        if (c.titolo.isEmpty())
            c.titolo = c.nome;
    };
    auto titoloDato = [&](ColonnaGriglia& c, const QString& t) {
        c.titolo = t;
        grezzi.push_back(t.compare(c.nome, Qt::CaseInsensitive) == 0 || !LetteraFlag(t).isNull());
    };
    if (Colonne.isEmpty()) {
        for (int i = 0; i < ds_->FieldCount(); ++i) {
            ColonnaGriglia c;
            c.campo = i;
            c.nome = ds_->Field(i)->FieldName();
            if (i < Titoli.size())
                titoloDato(c, Titoli.at(i));
            else
                titoloCampo(c);
            colonne_.push_back(c);
        }
    } else {
        const bool titoliElenco = Titoli.size() == Colonne.size();
        for (int k = 0; k < Colonne.size(); ++k) {
            const TField* f = ds_->FindField(Colonne.at(k));
            if (!f)
                throw EEccezione(QStringLiteral("Campo non trovato: ") + Colonne.at(k));
            ColonnaGriglia c;
            c.campo = f->FieldNo() - 1;
            c.nome = f->FieldName();
            if (titoliElenco)
                titoloDato(c, Titoli.at(k));
            else
                titoloCampo(c);
            colonne_.push_back(c);
        }
    }
    for (size_t i = 0; i < colonne_.size(); ++i) {
        ColonnaGriglia& c = colonne_[i];
        if (c.campo < Larghezze.size())
            c.larghezza = Larghezze.at(c.campo);
        c.flag = LetteraFlag(grezzi[i] ? c.titolo : c.nome);
        if (!c.flag.isNull())
            c.larghezza = kLarghezzaFlag;
        c.titolo = grezzi[i] ? TitoloColonnaGriglia(c.titolo) : QString(c.titolo).replace(QLatin1Char('_'), QLatin1Char(' '));
    }

    // The rows, read once: values, their texts and their upper-case keys.
    const int n = int(colonne_.size());
    const auto& righe = ds_->Rows();
    righe_ = int(righe.size());
    valori_.assign(size_t(righe_) * size_t(n), QVariant());
    testi_.assign(valori_.size(), QString());
    chiavi_.assign(valori_.size(), QString());
    for (int r = 0; r < righe_; ++r) {
        for (int c = 0; c < n; ++c) {
            const int campo = colonne_[size_t(c)].campo;
            const size_t k = size_t(r) * size_t(n) + size_t(c);
            valori_[k] = righe[size_t(r)][size_t(ds_->columnIndexOfField(campo))];
            testi_[k] = testoValore(valori_[k], ds_->Field(campo));
            chiavi_[k] = testi_[k].toUpper();
        }
    }
    filtroRiga_.assign(size_t(n), QString());
    ricercaColonna_ = -1;
    ricerca_.clear();
    flag_.clear();
    ordinaPer_ = -1;
    gruppo_ = -1;
    endResetModel();
    ricalcola();
}

int ModelloGriglia::colonnaDiTitolo(const QString& titolo) const
{
    for (size_t i = 0; i < colonne_.size(); ++i)
        if (colonne_[i].titolo.compare(titolo, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int ModelloGriglia::colonnaDiCampo(const QString& campo) const
{
    for (size_t i = 0; i < colonne_.size(); ++i)
        if (colonne_[i].nome.compare(campo, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString ModelloGriglia::lettereFlag() const
{
    QString l;
    for (const ColonnaGriglia& c : colonne_)
        if (!c.flag.isNull())
            l += c.flag;
    return l;
}

void ModelloGriglia::setRicerca(int colonna, const QString& testo)
{
    ricercaColonna_ = colonna >= 0 && colonna < int(colonne_.size()) ? colonna : -1;
    ricerca_ = testo.toUpper();
    ricalcola();
}

void ModelloGriglia::setFiltroRiga(int colonna, const QString& testo)
{
    if (colonna < 0 || colonna >= int(filtroRiga_.size()))
        return;
    filtroRiga_[size_t(colonna)] = testo.toUpper();
    ricalcola();
}

void ModelloGriglia::setFiltroFlag(const QString& lettere)
{
    flag_ = lettere.toUpper();
    ricalcola();
}

void ModelloGriglia::pulisciFiltri()
{
    ricercaColonna_ = -1;
    ricerca_.clear();
    std::fill(filtroRiga_.begin(), filtroRiga_.end(), QString());
    flag_.clear();
    ricalcola();
}

void ModelloGriglia::setOrdinamento(int colonna, Qt::SortOrder ordine)
{
    ordinaPer_ = colonna >= 0 && colonna < int(colonne_.size()) ? colonna : -1;
    ordine_ = ordine;
    ricalcola();
}

void ModelloGriglia::setGruppo(int colonna)
{
    gruppo_ = colonna >= 0 && colonna < int(colonne_.size()) ? colonna : -1;
    ricalcola();
}

bool ModelloGriglia::passa(int r) const
{
    const size_t base = size_t(r) * colonne_.size();
    if (ricercaColonna_ >= 0 && !ricerca_.isEmpty() && !chiavi_[base + size_t(ricercaColonna_)].startsWith(ricerca_))
        return false;
    for (size_t c = 0; c < filtroRiga_.size(); ++c)
        if (!filtroRiga_[c].isEmpty() && !chiavi_[base + c].startsWith(filtroRiga_[c]))
            return false;
    if (!flag_.isEmpty()) {
        bool uno = false;
        for (size_t c = 0; c < colonne_.size() && !uno; ++c)
            if (!colonne_[c].flag.isNull() && flag_.contains(colonne_[c].flag) && chiavi_[base + c] == QLatin1String("X"))
                uno = true;
        if (!uno)
            return false;
    }
    return true;
}

void ModelloGriglia::ricalcola()
{
    beginResetModel();
    visibili_.clear();
    gruppi_.clear();
    for (int r = 0; r < righe_; ++r)
        if (passa(r))
            visibili_.push_back(r);
    const size_t n = colonne_.size();
    if (ordinaPer_ >= 0) {
        const size_t c = size_t(ordinaPer_);
        const bool discendente = ordine_ == Qt::DescendingOrder;
        std::stable_sort(visibili_.begin(), visibili_.end(), [&](int a, int b) {
            const size_t ka = size_t(a) * n + c, kb = size_t(b) * n + c;
            const int v = confronta(valori_[ka], valori_[kb], chiavi_[ka], chiavi_[kb]);
            return discendente ? v > 0 : v < 0;
        });
    }
    if (gruppo_ >= 0) {
        const size_t c = size_t(gruppo_);
        // Groups by value; rows keep the order above inside their group.
        std::vector<int> primi;  // the first row of each group, for the group order
        std::map<QString, size_t> indice;
        for (int r : visibili_) {
            const QString& k = chiavi_[size_t(r) * n + c];
            auto it = indice.find(k);
            if (it == indice.end()) {
                it = indice.emplace(k, gruppi_.size()).first;
                gruppi_.push_back({testi_[size_t(r) * n + c], {}});
                primi.push_back(r);
            }
            gruppi_[it->second].righe.push_back(r);
        }
        std::vector<size_t> ordine(gruppi_.size());
        for (size_t i = 0; i < ordine.size(); ++i)
            ordine[i] = i;
        const bool discendente = ordinaPer_ == gruppo_ && ordine_ == Qt::DescendingOrder;
        std::stable_sort(ordine.begin(), ordine.end(), [&](size_t a, size_t b) {
            const size_t ka = size_t(primi[a]) * n + c, kb = size_t(primi[b]) * n + c;
            const int v = confronta(valori_[ka], valori_[kb], chiavi_[ka], chiavi_[kb]);
            return discendente ? v > 0 : v < 0;
        });
        std::vector<Gruppo> ordinati;
        ordinati.reserve(gruppi_.size());
        visibili_.clear();
        for (size_t i : ordine) {
            ordinati.push_back(std::move(gruppi_[i]));
            visibili_.insert(visibili_.end(), ordinati.back().righe.begin(), ordinati.back().righe.end());
        }
        gruppi_ = std::move(ordinati);
    }
    endResetModel();
}

int ModelloGriglia::rigaDataSet(const QModelIndex& i) const
{
    if (!i.isValid())
        return -1;
    if (gruppo_ < 0)
        return i.row() >= 0 && i.row() < int(visibili_.size()) ? visibili_[size_t(i.row())] : -1;
    if (i.internalId() == kRadice)
        return -1;
    const Gruppo& g = gruppi_[size_t(i.internalId() - 1)];
    return i.row() < int(g.righe.size()) ? g.righe[size_t(i.row())] : -1;
}

QModelIndex ModelloGriglia::indiceDiRiga(int riga, int colonna) const
{
    if (gruppo_ < 0) {
        const auto it = std::find(visibili_.begin(), visibili_.end(), riga);
        return it == visibili_.end() ? QModelIndex() : createIndex(int(it - visibili_.begin()), colonna, kRadice);
    }
    for (size_t g = 0; g < gruppi_.size(); ++g) {
        const auto& r = gruppi_[g].righe;
        const auto it = std::find(r.begin(), r.end(), riga);
        if (it != r.end())
            return createIndex(int(it - r.begin()), colonna, quintptr(g + 1));
    }
    return QModelIndex();
}

int ModelloGriglia::trovaRiga(const QString& campo, const QString& valore) const
{
    const QString c = campo.trimmed();
    QString v = valore.trimmed();
    if (c.isEmpty() || v.isEmpty())
        return -1;
    const TField* f = ds_->FindField(c);
    if (!f)
        return -1;
    if (f->DataType() == FieldKind::String && f->Size() > 0 && v.size() > f->Size())
        v.truncate(f->Size());
    const int colonna = f->FieldNo() - 1;
    const auto& righe = ds_->Rows();
    const size_t dove = size_t(ds_->columnIndexOfField(colonna));
    for (size_t r = 0; r < righe.size(); ++r)
        if (testoValore(righe[r][dove], f).compare(v, Qt::CaseInsensitive) == 0)
            return int(r);
    return -1;
}

QString ModelloGriglia::testo(int riga, int colonna) const
{
    return testi_[size_t(riga) * colonne_.size() + size_t(colonna)];
}

QVariant ModelloGriglia::valore(int riga, int colonna) const
{
    return valori_[size_t(riga) * colonne_.size() + size_t(colonna)];
}

QModelIndex ModelloGriglia::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= int(colonne_.size()))
        return QModelIndex();
    if (!parent.isValid()) {
        const int n = gruppo_ < 0 ? int(visibili_.size()) : int(gruppi_.size());
        return row < n ? createIndex(row, column, kRadice) : QModelIndex();
    }
    if (gruppo_ < 0 || parent.internalId() != kRadice || parent.row() >= int(gruppi_.size()))
        return QModelIndex();
    if (row >= int(gruppi_[size_t(parent.row())].righe.size()))
        return QModelIndex();
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex ModelloGriglia::parent(const QModelIndex& child) const
{
    if (!child.isValid() || gruppo_ < 0 || child.internalId() == kRadice)
        return QModelIndex();
    return createIndex(int(child.internalId() - 1), 0, kRadice);
}

int ModelloGriglia::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return gruppo_ < 0 ? int(visibili_.size()) : int(gruppi_.size());
    if (gruppo_ < 0 || parent.internalId() != kRadice || parent.column() != 0)
        return 0;
    return int(gruppi_[size_t(parent.row())].righe.size());
}

int ModelloGriglia::columnCount(const QModelIndex&) const
{
    return int(colonne_.size());
}

QVariant ModelloGriglia::data(const QModelIndex& i, int role) const
{
    if (!i.isValid())
        return QVariant();
    const bool gruppo = gruppo_ >= 0 && i.internalId() == kRadice;
    if (gruppo) {
        if (role != Qt::DisplayRole || i.column() != 0)
            return QVariant();
        const Gruppo& g = gruppi_[size_t(i.row())];
        return colonne_[size_t(gruppo_)].titolo + QStringLiteral(": ") + g.testo + QStringLiteral(" (") +
               QString::number(g.righe.size()) + QLatin1Char(')');
    }
    const int r = rigaDataSet(i);
    if (r < 0)
        return QVariant();
    if (role == Qt::DisplayRole)
        return testo(r, i.column());
    if (role == Qt::TextAlignmentRole) {
        if (!colonne_[size_t(i.column())].flag.isNull())
            return int(Qt::AlignCenter);
        // Numbers line up on the right, as amounts do on paper.
        const int t = valore(r, i.column()).typeId();
        if (t == QMetaType::Double || t == QMetaType::Float || t == QMetaType::Int || t == QMetaType::LongLong)
            return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return QVariant();
}

QVariant ModelloGriglia::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(colonne_.size()))
        return QVariant();
    if (role == Qt::DisplayRole)
        return colonne_[size_t(section)].titolo;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QVariant();
}

Qt::ItemFlags ModelloGriglia::flags(const QModelIndex& i) const
{
    if (!i.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace qrv
