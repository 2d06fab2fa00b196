#pragma once
// Datasets: the rows of a query or of a table fetched whole when opened, a
// cursor over them, and the editing of one row at a time (edit, append,
// post, cancel, delete). A query or table dataset writes its posts back to
// the one table it reads, row by row through the engine's row identity; a
// post that touches no row or more than one is an error. An in-memory table
// keeps its rows in the process only.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "database/dbconnection.h"
#include "database/dbtypes.h"

class TUniDB;

namespace qrv {
class TDataSet;
}

enum TDataSetState { dsInactive = 0, dsBrowse, dsEdit, dsInsert };

class TField {
public:
    // `info` is the owner's description of the column, which the field
    // refers to: the owner makes its fields again whenever its columns change.
    TField(qrv::TDataSet* owner, int index, const qrv::ColumnInfo& info);

    const QString& FieldName() const { return info_->name; }
    qrv::FieldKind DataType() const { return info_->kind; }
    int Size() const { return info_->size; }
    int Precision() const { return info_->precision; }
    int Scale() const { return info_->scale; }
    int FieldNo() const { return index_ + 1; }  // 1-based position
    const qrv::ColumnInfo& Info() const { return *info_; }
    qrv::TDataSet* DataSet() const { return owner_; }

    bool ReadOnly = false;

    QVariant Value() const;
    // The value where the dataset keeps it: valid until the dataset moves,
    // changes or closes (a read of a whole row without a copy of each value).
    const QVariant& ValueRef() const;
    // Assigns a value converted to the field's kind; a text too long for a
    // string field, or a value that is not a number or a date where one is
    // expected, is refused with a DbError naming the field.
    void SetValue(const QVariant& v);
    void Clear() { SetValue(QVariant()); }
    bool IsNull() const;
    QString AsString() const;       // the program's text form of the value
    QString DisplayText() const;    // dates as dd/mm/yyyy, empty for none
    int AsInteger() const;
    double AsFloat() const;
    void SetAsString(const QString& s) { SetValue(s); }

private:
    qrv::TDataSet* owner_;
    int index_;  // position among the visible fields
    const qrv::ColumnInfo* info_;  // in the owner's columns
};

namespace qrv {

class TDataSet {
public:
    virtual ~TDataSet();

    virtual QString className() const = 0;

    // Opening and closing.
    void Open();
    void Close();
    bool Active() const { return state_ != dsInactive; }
    void Refresh();
    TDataSetState State() const { return state_; }

    // Fields.
    int FieldCount() const { return int(fields_.size()); }
    TField* Field(int index) const { return &fields_.at(size_t(index)); }
    TField* FindField(const QString& name) const;
    TField* FieldByName(const QString& name) const;  // throws for a missing field
    QStringList FieldNames() const;

    // Cursor.
    int RecordCount() const { return int(rows_.size()); }
    bool IsEmpty() const { return rows_.empty(); }
    int RecNo() const { return cur_ + 1; }  // 1-based; 0 when empty
    void SetRecNo(int n);
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }

    // Locates the first row whose fields (names joined with ';') equal the
    // values (one value, or a list for several fields), texts compared
    // without regard to case. The cursor stays there when found.
    bool Locate(const QString& keyFields, const QVariant& keyValues, bool caseInsensitive = true);

    // Editing.
    void Edit();
    void Append();
    void Insert() { Append(); }
    void Post();
    void Cancel();
    void Delete();

    // A copy of the current row and the whole buffer (for in-memory copies).
    const std::vector<Row>& Rows() const { return rows_; }
    const std::vector<ColumnInfo>& Columns() const { return columns_; }

    // The value of field i of the row being shown (or edited).
    QVariant valueAt(int field) const { return valueRefAt(field); }
    // The same where it is kept (an empty value without a current row).
    // Inline: a form reads and compares every column of its row through it.
    const QVariant& valueRefAt(int field) const
    {
        const size_t col = size_t(fieldCols_.at(size_t(field)));
        if (state_ == dsEdit || state_ == dsInsert)
            return edit_[col];
        if (cur_ < 0 || cur_ >= int(rows_.size()))
            return valoreVuoto();
        return rows_[size_t(cur_)][col];
    }
    void setValueAt(int field, const QVariant& v);

    // The column of the buffer rows that holds visible field i.
    int columnIndexOfField(int field) const { return fieldCols_[size_t(field)]; }

    // The columns as the fields were last made from them: two equal numbers
    // mean the same fields (names, kinds and order). Fields made from the
    // columns of a connection's kept description (ResultSet::descrizione)
    // take its number, so that each opening of the same statement has the
    // same; any other making of fields a number no other has had.
    quint64 IdColonne() const { return idColonne_; }

    // A bookmark is the row number; valid while no row is inserted before it.
    int GetBookmark() const { return cur_; }
    bool BookmarkValid(int b) const { return b >= 0 && b < int(rows_.size()); }
    void GotoBookmark(int b);

    // Called for every new row (in-memory tables fill their initial values here).
    std::function<void(TDataSet*)> OnNewRecord;

protected:
    TDataSet() = default;

    // Fetches the rows; sets columns_ and rows_.
    virtual void doOpen() = 0;
    virtual void doClose() {}
    // Writes a posted row back (default: nothing, the row stays in memory).
    // The row given is the edited one: it takes the values the table gives
    // back only once the write has succeeded, and is left as it was when
    // the write fails.
    virtual void doInsert(Row& row, const std::vector<bool>& modified);
    virtual void doUpdate(Row& row, const Row& old, const std::vector<bool>& modified);
    virtual void doDelete(const Row& row);

    void setColumns(std::vector<ColumnInfo> columns);
    void setRows(std::vector<Row> rows) { rows_ = std::move(rows); }
    // Rows added at the end as they are, the cursor on the last (see
    // TVirtualTable::AppendRows).
    void appendRows(std::vector<Row> rows);
    int rowIdColumn() const { return rowIdCol_; }
    int columnOfField(int field) const { return fieldCols_[size_t(field)]; }
    void checkBrowse(const char* op) const;
    void checkActive() const;

    std::vector<ColumnInfo> columns_;
    std::vector<Row> rows_;
    // The description columns_ were just taken from as they are
    // (ResultSet::descrizione), for the fields made next; 0: none. Taken
    // and cleared by the next making of the fields.
    quint64 descrizioneColonne_ = 0;

private:
    friend class ::TField;
    void rebuildFields();
    static const QVariant& valoreVuoto();
    TField* cercaCampo(const QString& name) const;  // FindField without the last names

    // Made together at each opening, in one block (a row has dozens of
    // columns); a field's address holds until the next opening. Each
    // refers to its description in columns_, which changes only by a move
    // followed at once by rebuildFields().
    mutable std::vector<TField> fields_;
    std::vector<int> fieldCols_;  // visible field -> column
    static constexpr size_t kFieldsScanned = 16;
    static constexpr int kLookupsScanned = 32;
    mutable int lookups_ = 0;
    mutable QHash<QString, int> fieldIndex_;  // folded name -> first field of that name (wide rows asked often)
    // The last names looked for, as given, and what was found (-1: none): a
    // form asks its row for the same few columns when it reads it and again
    // when it writes it. Made empty with the fields.
    struct Cercato {
        QString nome;
        int campo = -1;
    };
    mutable std::array<Cercato, 4> cercati_;
    mutable unsigned nCercati_ = 0;  // how many names were looked for since (the last 4 kept)
    quint64 idColonne_ = 0;
    int rowIdCol_ = -1;
    TDataSetState state_ = dsInactive;
    int cur_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    Row edit_;
    std::vector<bool> modified_;
    int insertAt_ = -1;
};

// A dataset on one statement of the database object.
class TUniQuery : public TDataSet {
public:
    explicit TUniQuery(TUniDB* db) : db_(db) {}
    QString className() const override { return QStringLiteral("TUniQuery"); }
    QString SQL;            // as given by the caller
    QString FilterSQL;      // an extra condition added when opened
    // The values of the "?" of SQL (outside its literals), in order, bound
    // when it is opened: the text stays the same whatever the values, so the
    // engine prepares it once and keeps it.
    std::vector<QVariant> Parametri;
    // The table that posts write to (empty: read-only).
    const QString& UpdatingTable() const { return table_; }
    TUniDB* Database() const { return db_; }
    // The rows read at the opening are still those of the table: read while
    // no other connection could write (DbConnection::scrittureAltruiEscluse),
    // nothing written by this process since, and the same still true. A
    // row kept from a load can then be written back without being read
    // again.
    bool RigheAttuali() const;
    // An edited row is read back from the table by its update (the values
    // as the table holds them). A caller that closes the dataset right
    // after its post needs nothing back: the update then only counts the
    // row it changed.
    bool RileggiDopoModifica = true;

protected:
    void doOpen() override;
    void doInsert(Row& row, const std::vector<bool>& modified) override;
    void doUpdate(Row& row, const Row& old, const std::vector<bool>& modified) override;
    void doDelete(const Row& row) override;
    virtual QString statementText() const { return SQL; }
    // The statement with the filter condition, as it is opened.
    virtual QString filteredText() const;

    TUniDB* db_;
    QString table_;

private:
    // The data generation at the opening, plus one, when the rows were read with
    // other connections' writes shut out (0: not so).
    quint64 generazioneEsclusiva_ = 0;
    void refreshRow(Row& row, const ResultSet& rs);
    void requireTable() const;
};

// A dataset on a whole table.
class TUniTable : public TUniQuery {
public:
    explicit TUniTable(TUniDB* db) : TUniQuery(db) {}
    QString className() const override { return QStringLiteral("TUniTable"); }
    QString TableName;

protected:
    QString statementText() const override;
    QString filteredText() const override;
};

// An in-memory table: columns added by definition, rows kept in memory.
class TVirtualTable : public TDataSet {
public:
    TVirtualTable() = default;
    QString className() const override { return QStringLiteral("TVirtualTable"); }
    // Adds a column (the table must be closed); kinds as the engines deliver them.
    void AddField(const QString& name, FieldKind kind, int size);
    void ClearFields();
    // Copies the structure and every row of another dataset.
    void Assign(const TDataSet& source);
    // Progress callback while a file is loaded into the table.
    TProgressCallBack Progress;
    // Appends rows given whole, one value per field in the fields' order,
    // as they are: no values of a new row, no conversion by the fields (the
    // caller gives what they would hold). The table must be open and not
    // being edited.
    void AppendRows(std::vector<Row> rows) { appendRows(std::move(rows)); }
    // Closes the table for good, before it is deleted: its rows are not kept
    // for another open (a copy of them all, for nothing).
    void CloseForGood();

protected:
    void doOpen() override;
    void doClose() override;

private:
    std::vector<ColumnInfo> defs_;
    std::vector<Row> keep_;
    bool forGood_ = false;
};

} // namespace qrv

inline const QVariant& TField::ValueRef() const
{
    return owner_->valueRefAt(index_);
}

using qrv::TDataSet;
using qrv::TUniQuery;
using qrv::TUniTable;
using qrv::TVirtualTable;
