#include "database/dataset.h"

#include <QHash>
#include <QScopeGuard>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <iterator>
#include <utility>

#include "database/dbvalue.h"
#include "database/sqltranslate.h"
#include "database/unidb.h"

using namespace qrv;

// ---------------------------------------------------------------- TField

namespace {

// 10 to the power n, as std::pow gives it: the powers up to 10^22 are
// doubles exactly, taken from a table (a save checks every amount it sets
// against its column's limit).
double potenzaDieci(int n)
{
    static constexpr double esatte[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    return n >= 0 && n < int(std::size(esatte)) ? esatte[n] : std::pow(10.0, n);
}

} // namespace

TField::TField(TDataSet* owner, int index, const ColumnInfo& info) : owner_(owner), index_(index), info_(&info) {}

QVariant TField::Value() const
{
    return owner_->valueAt(index_);
}

void TField::SetValue(const QVariant& v)
{
    if (ReadOnly)
        throw DbError(DbErrorKind::Usage, QStringLiteral("Il campo %1 è di sola lettura").arg(info_->name));
    QVariant out;
    switch (info_->kind) {
    case FieldKind::String:
    case FieldKind::Memo: {
        if (isValoreVuoto(v) && v.isNull()) {
            out = QVariant();
            break;
        }
        const QString s = testoValore(v);
        if (info_->kind == FieldKind::String && info_->size > 0 && s.size() > info_->size)
            throw DbError(DbErrorKind::CheckViolation,
                          QStringLiteral("Valore troppo lungo per il campo %1 (massimo %2 caratteri): %3")
                              .arg(info_->name)
                              .arg(info_->size)
                              .arg(s));
        out = s;
        break;
    }
    case FieldKind::BCD:
    case FieldKind::FMTBCD:
    case FieldKind::Float:
    case FieldKind::Integer: {
        auto d = valorePerNumero(v, info_->name);
        if (!d) {
            out = QVariant();
        } else if (info_->kind == FieldKind::Integer) {
            out = QVariant(qlonglong(std::llround(*d)));
        } else {
            double r = info_->scale >= 0 ? arrotondaScala(*d, info_->scale) : *d;
            if (info_->precision > 0 && info_->scale >= 0) {
                const double limit = potenzaDieci(info_->precision - info_->scale);
                if (std::fabs(r) >= limit)
                    throw DbError(DbErrorKind::CheckViolation,
                                  QStringLiteral("Valore fuori dai limiti per il campo %1: %2").arg(info_->name, testoValore(v)));
            }
            out = r;
        }
        break;
    }
    case FieldKind::Date: {
        QDate d = valorePerData(v, info_->name);
        out = d.isValid() ? QVariant(d) : QVariant();
        break;
    }
    case FieldKind::DateTime: {
        if (isValoreVuoto(v))
            break;
        if (v.typeId() == QMetaType::QDateTime)
            out = v;
        else if (v.typeId() == QMetaType::QDate)
            out = QDateTime(v.toDate(), QTime(0, 0));
        else {
            QDate d = valorePerData(v, info_->name);
            out = QDateTime(d, QTime(0, 0));
        }
        break;
    }
    case FieldKind::Boolean:
        out = isValoreVuoto(v) ? QVariant() : QVariant(v.toBool());
        break;
    default:
        out = v;
        break;
    }
    owner_->setValueAt(index_, out);
}

bool TField::IsNull() const
{
    const QVariant v = Value();
    return !v.isValid() || v.isNull();
}

QString TField::AsString() const
{
    return testoValore(Value());
}

QString TField::DisplayText() const
{
    return testoValore(Value());
}

int TField::AsInteger() const
{
    const QVariant v = Value();
    if (isValoreVuoto(v))
        return 0;
    auto d = valorePerNumero(v, info_->name);
    return d ? int(std::llround(*d)) : 0;
}

double TField::AsFloat() const
{
    const QVariant v = Value();
    if (isValoreVuoto(v))
        return 0;
    auto d = valorePerNumero(v, info_->name);
    return d ? *d : 0;
}

// ---------------------------------------------------------------- TDataSet

TDataSet::~TDataSet() = default;

void TDataSet::setColumns(std::vector<ColumnInfo> columns)
{
    columns_ = std::move(columns);
    rebuildFields();
}

void TDataSet::rebuildFields()
{
    fields_.clear();
    fields_.reserve(columns_.size());
    fieldCols_.clear();
    fieldCols_.reserve(columns_.size());
    rowIdCol_ = -1;
    for (size_t c = 0; c < columns_.size(); ++c) {
        if (columns_[c].rowId) {
            rowIdCol_ = int(c);
            continue;
        }
        fieldCols_.push_back(int(c));
        fields_.emplace_back(this, int(fields_.size()), columns_[c]);
    }
    fieldIndex_.clear();
    lookups_ = 0;
    nCercati_ = 0;
    idColonne_ = std::exchange(descrizioneColonne_, 0);
    if (!idColonne_)
        idColonne_ = NuovaDescrizioneColonne();
}

void TDataSet::checkActive() const
{
    if (state_ == dsInactive)
        raiseDbUsage(QStringLiteral("Operazione non permessa su un dataset chiuso"));
}

void TDataSet::checkBrowse(const char* op) const
{
    checkActive();
    if (state_ != dsBrowse)
        raiseDbUsage(QStringLiteral("%1: il dataset è in modifica").arg(QLatin1String(op)));
}

void TDataSet::Open()
{
    if (state_ != dsInactive)
        return;
    doOpen();
    rebuildFields();
    state_ = dsBrowse;
    First();
}

void TDataSet::appendRows(std::vector<Row> rows)
{
    checkBrowse("AppendRows");
    for (const Row& r : rows)
        if (r.size() != columns_.size())
            raiseDbUsage(QStringLiteral("AppendRows: %1 valori invece di %2").arg(r.size()).arg(columns_.size()));
    if (rows.empty())
        return;
    if (rows_.empty()) {
        rows_ = std::move(rows);
    } else {
        rows_.reserve(rows_.size() + rows.size());
        for (Row& r : rows)
            rows_.push_back(std::move(r));
    }
    // where the post of the last of them leaves the cursor
    cur_ = int(rows_.size()) - 1;
    bof_ = eof_ = false;
}

void TDataSet::Close()
{
    if (state_ == dsInactive)
        return;
    Cancel();
    doClose();
    state_ = dsInactive;
    edit_.clear();
    modified_.clear();
    cur_ = -1;
    bof_ = eof_ = true;
}

void TDataSet::Refresh()
{
    checkBrowse("Refresh");
    const int pos = cur_;
    state_ = dsInactive;
    doOpen();
    rebuildFields();
    state_ = dsBrowse;
    if (rows_.empty()) {
        First();
    } else {
        cur_ = qBound(0, pos, int(rows_.size()) - 1);
        bof_ = eof_ = false;
    }
}

namespace {

// Two characters that no comparison without case takes for the same: both
// ASCII (where folding is lower-casing) and different once lower-cased. A
// character beyond ASCII may fold to an ASCII one: never told apart here.
bool asciiDiverse(QChar a, QChar b)
{
    const char16_t x = a.unicode(), y = b.unicode();
    if (x >= 0x80 || y >= 0x80)
        return false;
    auto minuscola = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; };
    return minuscola(x) != minuscola(y);
}

} // namespace

namespace {

// The fields found by name in the fields of each number of columns
// (IdColonne): every opening of a kept statement makes its fields anew under
// the same number, and a batch asks each return's row for the same few
// names. A field's position holds for any fields of that number.
struct TCampoTrovato {
    quint64 colonne = 0;
    QString nome;
    int campo = -1;  // -1: no field of that name
};
constexpr int kNonCercato = -2;
thread_local std::array<TCampoTrovato, 32> tCampiTrovati;
thread_local unsigned tTurnoCampiTrovati = 0;

int campoTrovato(quint64 colonne, const QString& nome)
{
    for (const TCampoTrovato& t : tCampiTrovati)
        if (t.colonne == colonne && t.nome == nome)
            return t.campo;
    return kNonCercato;
}

void tieniCampoTrovato(quint64 colonne, const QString& nome, int campo)
{
    tCampiTrovati[tTurnoCampiTrovati++ % tCampiTrovati.size()] = {colonne, nome, campo};
}

} // namespace

TField* TDataSet::FindField(const QString& name) const
{
    const unsigned n = std::min<unsigned>(nCercati_, unsigned(cercati_.size()));
    for (unsigned k = 0; k < n; ++k)
        if (const Cercato& c = cercati_[k]; c.nome == name)
            return c.campo < 0 ? nullptr : &fields_[size_t(c.campo)];
    const int trovato = campoTrovato(idColonne_, name);
    TField* f = trovato == kNonCercato ? cercaCampo(name) : trovato < 0 ? nullptr : &fields_[size_t(trovato)];
    Cercato& c = cercati_[nCercati_++ % cercati_.size()];
    // A name the caller's text only refers to (a literal, or raw data that
    // may change or go) is kept as a copy of its own.
    c.nome = name.data_ptr().isMutable() ? name : QString(name.constData(), name.size());
    c.campo = f ? int(f - fields_.data()) : -1;
    if (trovato == kNonCercato)
        tieniCampoTrovato(idColonne_, c.nome, c.campo);
    return f;
}

TField* TDataSet::cercaCampo(const QString& name) const
{
    // A few names are looked for one by one; a dataset asked for many of a
    // wide row makes an index of its names.
    if (fields_.size() <= kFieldsScanned || ++lookups_ <= kLookupsScanned) {
        // Names of the same length are compared as they are (mostly they
        // are written alike), then, with the same last letter, without case.
        // The descriptions are scanned where they lie one after the other
        // (the fields are made from them in order, without the row identity).
        const qsizetype lunghezza = name.size();
        const QChar ultima = name.isEmpty() ? QChar() : name.back().toCaseFolded();
        size_t campo = 0;
        for (const ColumnInfo& c : columns_) {
            if (c.rowId)
                continue;
            const size_t i = campo++;
            const QString& n = c.name;
            if (n.size() != lunghezza)
                continue;
            if (lunghezza > 0 && (asciiDiverse(n.front(), name.front()) || asciiDiverse(n.back(), name.back())))
                continue;
            if (n == name ||
                ((n.isEmpty() || n.back().toCaseFolded() == ultima) && n.compare(name, Qt::CaseInsensitive) == 0))
                return &fields_[i];
        }
        return nullptr;
    }
    if (fieldIndex_.isEmpty())
        for (int i = int(fields_.size()); i-- > 0;)
            fieldIndex_.insert(fields_[size_t(i)].FieldName().toCaseFolded(), i);
    const int i = fieldIndex_.value(name.toCaseFolded(), -1);
    return i < 0 ? nullptr : &fields_[size_t(i)];
}

TField* TDataSet::FieldByName(const QString& name) const
{
    if (TField* f = FindField(name))
        return f;
    throw DbError(DbErrorKind::Usage, QStringLiteral("Campo '%1' non trovato").arg(name));
}

QStringList TDataSet::FieldNames() const
{
    QStringList out;
    for (const TField& f : fields_)
        out << f.FieldName();
    return out;
}

void TDataSet::First()
{
    if (state_ == dsEdit || state_ == dsInsert)
        Post();
    cur_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
}

void TDataSet::Last()
{
    if (state_ == dsEdit || state_ == dsInsert)
        Post();
    cur_ = int(rows_.size()) - 1;
    eof_ = true;
    bof_ = rows_.empty();
}

void TDataSet::Next()
{
    if (state_ == dsEdit || state_ == dsInsert)
        Post();
    bof_ = false;
    if (cur_ + 1 < int(rows_.size())) {
        ++cur_;
        eof_ = false;
    } else {
        eof_ = true;
    }
}

void TDataSet::Prior()
{
    if (state_ == dsEdit || state_ == dsInsert)
        Post();
    eof_ = false;
    if (cur_ > 0) {
        --cur_;
        bof_ = false;
    } else {
        bof_ = true;
    }
}

int TDataSet::MoveBy(int distance)
{
    int moved = 0;
    while (distance > 0 && !eof_) {
        const int before = cur_;
        Next();
        if (cur_ != before)
            ++moved;
        --distance;
    }
    while (distance < 0 && !bof_) {
        const int before = cur_;
        Prior();
        if (cur_ != before)
            --moved;
        ++distance;
    }
    return moved;
}

void TDataSet::SetRecNo(int n)
{
    checkActive();
    if (rows_.empty())
        return;
    cur_ = qBound(0, n - 1, int(rows_.size()) - 1);
    bof_ = eof_ = false;
}

void TDataSet::GotoBookmark(int b)
{
    if (BookmarkValid(b)) {
        cur_ = b;
        bof_ = eof_ = false;
    }
}

const QVariant& TDataSet::valoreVuoto()
{
    static const QVariant none;
    return none;
}

void TDataSet::setValueAt(int field, const QVariant& v)
{
    if (state_ != dsEdit && state_ != dsInsert)
        raiseDbUsage(QStringLiteral("Il dataset non è in modifica o inserimento"));
    const int col = fieldCols_.at(size_t(field));
    edit_[size_t(col)] = v;
    modified_[size_t(col)] = true;
}

bool TDataSet::Locate(const QString& keyFields, const QVariant& keyValues, bool caseInsensitive)
{
    checkActive();
    if (state_ == dsEdit || state_ == dsInsert)
        Post();
    const QStringList names = keyFields.split(';', Qt::SkipEmptyParts);
    QVariantList values;
    if (names.size() == 1 && keyValues.typeId() != QMetaType::QVariantList)
        values << keyValues;
    else
        values = keyValues.toList();
    if (names.isEmpty() || names.size() != values.size())
        raiseDbUsage(QStringLiteral("Locate: campi e valori in numero diverso (%1)").arg(keyFields));
    std::vector<int> cols;
    for (const QString& n : names) {
        TField* f = FieldByName(n.trimmed());
        cols.push_back(fieldCols_[size_t(f->FieldNo() - 1)]);
    }
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (size_t r = 0; r < rows_.size(); ++r) {
        bool all = true;
        for (size_t k = 0; k < cols.size() && all; ++k) {
            const QVariant& have = rows_[r][size_t(cols[k])];
            const QVariant& want = values[int(k)];
            if (isValoreNumerico(have) && !isValoreVuoto(want)) {
                auto w = leggiNumero(testoSqlValore(want));
                all = w && qFuzzyCompare(1.0 + have.toDouble(), 1.0 + *w);
            } else {
                all = testoValore(have).compare(testoValore(want), cs) == 0;
            }
        }
        if (all) {
            cur_ = int(r);
            bof_ = eof_ = false;
            return true;
        }
    }
    return false;
}

void TDataSet::Edit()
{
    checkActive();
    if (state_ == dsEdit || state_ == dsInsert)
        return;
    if (rows_.empty() || cur_ < 0) {
        Append();
        return;
    }
    edit_ = rows_[size_t(cur_)];
    modified_.assign(columns_.size(), false);
    state_ = dsEdit;
}

void TDataSet::Append()
{
    checkActive();
    if (state_ == dsEdit || state_ == dsInsert)
        Post();
    edit_.assign(columns_.size(), QVariant());
    modified_.assign(columns_.size(), false);
    state_ = dsInsert;
    if (OnNewRecord) {
        OnNewRecord(this);
        // initial values are not changes of the user
        modified_.assign(columns_.size(), false);
        for (size_t c = 0; c < edit_.size(); ++c)
            if (edit_[c].isValid())
                modified_[c] = true;
    }
}

void TDataSet::Post()
{
    // The edited row is written as it is and then becomes the row: a
    // failed write changes it in nothing (a write takes the values the
    // table gives back only once it has succeeded), so it stays for another
    // try or a cancel.
    if (state_ == dsEdit) {
        doUpdate(edit_, rows_[size_t(cur_)], modified_);
        rows_[size_t(cur_)] = std::move(edit_);
    } else if (state_ == dsInsert) {
        doInsert(edit_, modified_);
        rows_.push_back(std::move(edit_));
        cur_ = int(rows_.size()) - 1;
        bof_ = eof_ = false;
    } else {
        return;
    }
    state_ = dsBrowse;
    edit_.clear();
    modified_.clear();
}

void TDataSet::Cancel()
{
    if (state_ == dsEdit || state_ == dsInsert) {
        state_ = dsBrowse;
        edit_.clear();
        modified_.clear();
    }
}

void TDataSet::Delete()
{
    checkActive();
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    if (state_ == dsEdit)
        Cancel();
    if (cur_ < 0 || cur_ >= int(rows_.size()))
        raiseDbUsage(QStringLiteral("Delete: nessun record corrente"));
    doDelete(rows_[size_t(cur_)]);
    rows_.erase(rows_.begin() + cur_);
    if (cur_ >= int(rows_.size()))
        cur_ = int(rows_.size()) - 1;
    eof_ = rows_.empty();
    bof_ = rows_.empty();
}

void TDataSet::doInsert(Row&, const std::vector<bool>&) {}
void TDataSet::doUpdate(Row&, const Row&, const std::vector<bool>&) {}
void TDataSet::doDelete(const Row&) {}

// ---------------------------------------------------------------- TUniQuery

void TUniQuery::doOpen()
{
    const QString text = filteredText();
    QString table;
    QString sql = db_->prepareSelect(text, &table);
    if (!Parametri.empty())
        sql = db_->segnaposti(sql);
    generazioneEsclusiva_ = 0;
    const quint64 prima = DbConnection::dataGeneration();
    ResultSet rs = db_->run(sql, Parametri, className(), QStringLiteral("Open"));
    // A run that wrote or went through a reconnection tells nothing.
    if (DbConnection::dataGeneration() == prima && db_->connection().scrittureAltruiEscluse())
        generazioneEsclusiva_ = prima + 1;
    table_ = table;
    columns_ = std::move(rs.columns);
    descrizioneColonne_ = rs.descrizione;
    rows_ = std::move(rs.rows);
}

bool TUniQuery::RigheAttuali() const
{
    return Active() && generazioneEsclusiva_ == DbConnection::dataGeneration() + 1 &&
           db_->connection().scrittureAltruiEscluse();
}

void TUniQuery::requireTable() const
{
    if (table_.isEmpty())
        raiseDbUsage(QStringLiteral("Il dataset non è modificabile (l'istruzione non legge una sola tabella): %1").arg(SQL));
}

void TUniQuery::refreshRow(Row& row, const ResultSet& rs)
{
    if (rs.rows.empty())
        return;
    const Row& fresh = rs.rows.front();
    // The row read back is the table's row as the dataset reads it (the row
    // identity, then every column): taken as it is.
    bool same = rs.columns.size() == columns_.size();
    for (size_t c = 0; same && c < columns_.size(); ++c)
        same = rs.columns[c].name == columns_[c].name;
    if (same) {
        row = fresh;
        return;
    }
    // Else each column takes the value of the first returned column of its name.
    QHash<QString, int> returned;
    returned.reserve(qsizetype(rs.columns.size()));
    for (size_t c = rs.columns.size(); c-- > 0;)
        returned.insert(rs.columns[c].name.toCaseFolded(), int(c));
    for (size_t c = 0; c < columns_.size(); ++c) {
        const int src = returned.value(columns_[c].name.toCaseFolded(), -1);
        if (src >= 0)
            row[c] = fresh[size_t(src)];
    }
}

void TUniQuery::doInsert(Row& row, const std::vector<bool>& modified)
{
    requireTable();
    DbConnection& cn = db_->connection();
    QStringList names, marks;
    std::vector<QVariant> params;
    for (size_t c = 0; c < columns_.size(); ++c) {
        if (!modified[c] || columns_[c].rowId)
            continue;
        names << cn.quote(columns_[c].name);
        params.push_back(row[c]);
        marks << cn.placeholder(int(params.size()));
    }
    const QString& rid = cn.dialetto().RowId;
    QString sql = QStringLiteral("insert into %1 ").arg(cn.quote(table_));
    if (names.isEmpty())
        sql += QStringLiteral("default values");
    else
        sql += QStringLiteral("(%1) values (%2)").arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    sql += QStringLiteral(" returning %1 as qrv_rid, *").arg(rid);
    ResultSet rs = db_->run(sql, params);
    if (rs.rowsAffected != 1 && rs.rows.size() != 1)
        throw DbError(DbErrorKind::Generic, QStringLiteral("Inserimento non riuscito nella tabella %1").arg(table_));
    refreshRow(row, rs);
}

void TUniQuery::doUpdate(Row& row, const Row& old, const std::vector<bool>& modified)
{
    requireTable();
    DbConnection& cn = db_->connection();
    const int ridCol = rowIdColumn();
    if (ridCol < 0)
        requireTable();
    const TDialetto& d = cn.dialetto();
    std::vector<QVariant> params;
    params.reserve(columns_.size() + 1);
    for (size_t c = 0; c < columns_.size(); ++c)
        if (modified[c] && !columns_[c].rowId)
            params.push_back(row[c]);
    if (params.empty())
        return;
    params.push_back(old[size_t(ridCol)]);
    // "update t set a = ?, b = ? where rid = ? returning rid as qrv_rid, *",
    // written straight into one text, and kept for the next save of the
    // same columns (IdColonne), table and engine that sets the same ones: a
    // batch saves a row of the same shape at every return.
    struct TTestoAggiornamento {
        quint64 colonne = 0;
        const TDialetto* dialetto = nullptr;
        QString tabella;
        std::vector<bool> modificate;
        QString testo;
    };
    thread_local std::array<TTestoAggiornamento, 4> testi;
    thread_local unsigned turno = 0;
    const TTestoAggiornamento* tenuto = nullptr;
    for (const TTestoAggiornamento& t : testi)
        if (t.colonne == IdColonne() && t.dialetto == &d && t.modificate == modified && t.tabella == table_) {
            tenuto = &t;
            break;
        }
    QString sql;
    if (tenuto) {
        sql = tenuto->testo;
    } else {
        sql.reserve(256);
        sql += QLatin1String("update ");
        d.AggiungiQuotato(sql, table_);
        sql += QLatin1String(" set ");
        const qsizetype inizioAssegnazioni = sql.size();
        int segnaposto = 0;
        for (size_t c = 0; c < columns_.size(); ++c) {
            if (!modified[c] || columns_[c].rowId)
                continue;
            if (sql.size() > inizioAssegnazioni)
                sql += QStringView(u", ");
            d.AggiungiQuotato(sql, columns_[c].name);
            sql += QStringView(u" = ");
            d.AggiungiSegnaposto(sql, ++segnaposto);
        }
        sql += QLatin1String(" where ");
        sql += d.RowId;
        sql += QLatin1String(" = ");
        d.AggiungiSegnaposto(sql, ++segnaposto);
        sql += d.CastRowId;
        sql += QLatin1String(" returning ");
        sql += d.RowId;
        sql += QLatin1String(" as qrv_rid, *");
        testi[turno++ % testi.size()] = {IdColonne(), &d, table_, modified, sql};
    }
    ResultSet rs;
    const size_t righe = RileggiDopoModifica ? (rs = db_->run(sql, params)).rows.size() : db_->runConta(sql, params);
    if (righe != 1)
        throw DbError(DbErrorKind::Generic,
                      QStringLiteral("Aggiornamento non riuscito nella tabella %1: righe interessate %2 invece di 1 "
                                     "(il record è stato modificato o eliminato da un altro utente)")
                          .arg(table_)
                          .arg(righe));
    if (RileggiDopoModifica)
        refreshRow(row, rs);
}

void TUniQuery::doDelete(const Row& row)
{
    requireTable();
    DbConnection& cn = db_->connection();
    const int ridCol = rowIdColumn();
    const TDialetto& d = cn.dialetto();
    const QString sql = QStringLiteral("delete from %1 where %2 = %3%4")
                            .arg(cn.quote(table_), d.RowId, cn.placeholder(1), d.CastRowId);
    ResultSet rs = db_->run(sql, {row[size_t(ridCol)]});
    if (rs.rowsAffected != 1)
        throw DbError(DbErrorKind::Generic,
                      QStringLiteral("Eliminazione non riuscita nella tabella %1: righe interessate %2 invece di 1")
                          .arg(table_)
                          .arg(rs.rowsAffected));
}

QString TUniTable::statementText() const
{
    return QStringLiteral("select * from ") + TableName;
}

QString TUniQuery::filteredText() const
{
    // A query of any shape is filtered from outside: it reads no single
    // table any more and is not written back.
    if (FilterSQL.trimmed().isEmpty())
        return statementText();
    return QStringLiteral("select * from (%1) qrv_filter where %2").arg(statementText(), FilterSQL);
}

QString TUniTable::filteredText() const
{
    // A table keeps its rows editable: the condition is the statement's own.
    if (FilterSQL.trimmed().isEmpty())
        return statementText();
    return statementText() + QStringLiteral(" where (") + FilterSQL + QLatin1Char(')');
}

// ---------------------------------------------------------------- TVirtualTable

void TVirtualTable::AddField(const QString& name, FieldKind kind, int size)
{
    ColumnInfo ci;
    ci.name = name;
    ci.kind = kind;
    switch (kind) {
    case FieldKind::String: ci.size = size; break;
    case FieldKind::BCD: ci.scale = size; ci.size = size; ci.precision = size == 0 ? 6 : 6; break;
    case FieldKind::FMTBCD: ci.scale = size; ci.size = size; ci.precision = size == 6 ? 20 : 15; break;
    case FieldKind::Unknown:
        throw DbError(DbErrorKind::Usage, QStringLiteral("Tipo di campo sconosciuto: %1").arg(name));
    default: ci.size = size; break;
    }
    const bool wasOpen = Active();
    if (wasOpen)
        raiseDbUsage(QStringLiteral("AddField su una tabella aperta"));
    defs_.push_back(ci);
    for (auto& r : keep_)
        r.emplace_back();
}

void TVirtualTable::ClearFields()
{
    defs_.clear();
    keep_.clear();
}

void TVirtualTable::Assign(const TDataSet& source)
{
    const bool wasOpen = Active();
    Close();
    defs_.clear();
    for (const auto& c : source.Columns())
        if (!c.rowId)
            defs_.push_back(c);
    keep_.clear();
    std::vector<int> cols;
    for (size_t c = 0; c < source.Columns().size(); ++c)
        if (!source.Columns()[c].rowId)
            cols.push_back(int(c));
    for (const auto& r : source.Rows()) {
        Row out;
        out.reserve(cols.size());
        for (int c : cols)
            out.push_back(r[size_t(c)]);
        keep_.push_back(std::move(out));
    }
    if (wasOpen || true)
        Open();
}

void TVirtualTable::doClose()
{
    if (forGood_)
        keep_.clear();
    else
        keep_ = rows_;
}

void TVirtualTable::CloseForGood()
{
    forGood_ = true;
    const auto ripristina = qScopeGuard([this] { forGood_ = false; });
    Close();
}

void TVirtualTable::doOpen()
{
    // Copied aside, then moved in: the fields refer to the columns, which
    // change only whole (see rebuildFields).
    std::vector<ColumnInfo> colonne = defs_;
    std::vector<Row> righe = keep_;
    columns_ = std::move(colonne);
    rows_ = std::move(righe);
}
