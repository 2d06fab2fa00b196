// The data API: fields read and written by key, counts, sums and maxima.
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

#include <QHash>

#include "database/dataapi.h"
#include "database/dbvalue.h"
#include "framework/messages.h"

using namespace qrv;

namespace {

// A name that goes into a statement must be a plain name.
void controllaNomi(const QString& tabella, const QStringList& campi, bool asterisco = false)
{
    // The test applies to the name as stripOwner returns it, while the message shows the name as
    // the caller passed it. An empty field list, as GetNumeroRecord passes, checks the table
    // alone.
    if (!TUniDB::NomeValido(TUniDB::stripOwner(tabella)))
        throw DbError(DbErrorKind::Usage, QStringLiteral("Nome tabella non valido: %1").arg(tabella));
    // The star is let through when the caller sets asterisco, which aggregato does so that
    // count(*) can be asked for; elsewhere it is refused like any other name that is not plain.
    for (const QString& c : campi)
        if (!TUniDB::NomeValido(c) && !(asterisco && c == QLatin1String("*")))
            throw DbError(DbErrorKind::Usage, QStringLiteral("Nome campo non valido: %1").arg(c));
}

// Writes the key condition with its values in the text. Keys k1 and k2 give "(k1 = v1) and (k2 =
// v2) ", with one blank left at the end. The names go in as they are, so the calling routine has
// to pass them through controllaNomi before the statement runs.
QString condizioniChiavi(const QStringList& chiavi, const QVariantList& valori)
{
    QString out;
    for (int i = 0; i < chiavi.size(); ++i)
        out += QStringLiteral("(") + chiavi[i] + QStringLiteral(" = ") + Virgolette(testoSqlValore(valori.value(i))) +
               QStringLiteral(") and ");
    out.chop(4);  // the last "and "
    return out;
}

// The text a value takes for a column, or none for a null: the value is
// converted to the column's kind and refused when it is not of that kind, so
// that no text can end up in a number or date column, nor be cut to a
// column's length.
std::optional<QString> testoPerColonna(const QVariant& v, const TUniDB::TipoColonna& col, const QString& campo)
{
    // The column's kind, not the type held by the variant, decides the conversion. letterale and
    // legatoPerColonna both go through here, so a written value and a bound one follow the same
    // rules.
    switch (col.tipo) {
    case tcFloat:
    case tcInteger:
    case tcPercent:
    case tcExtended: {
        // A numeric column does not get a null from here: a value that yields no number is stored
        // as 0. Otherwise the number is rounded to the scale of the column's kind before it
        // becomes text.
        auto d = valorePerNumero(v, campo);
        return d ? testoSqlValore(arrotondaScala(*d, scalaTipoCampo(col.tipo))) : QStringLiteral("0");
    }
    case tcDate: {
        const QDate d = valorePerData(v, campo);
        // A date that is not valid is stored as null, unlike a missing number, which becomes 0.
        if (!d.isValid())
            return std::nullopt;
        // Dates go to the database as year-month-day, for instance 2024-03-09, whatever form the
        // display uses.
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    }
    case tcText:
    case tcMemo: {
        // A text column holds the value's text form (decimal comma, day/month/year
        // dates), the same text a record assigned field by field receives.
        const QString t = testoValore(v);
        // The limit holds for tcText columns with a known size; a size of 0 or less means no
        // check, and memo columns have none. A text of exactly col.size characters passes, one
        // more throws instead of being cut.
        if (col.tipo == tcText && col.size > 0 && t.size() > col.size)
            throw DbError(DbErrorKind::CheckViolation, QStringLiteral("Valore troppo lungo per il campo %1 (massimo %2 caratteri): %3")
                                                           .arg(campo)
                                                           .arg(col.size)
                                                           .arg(t));
        return t;
    }
    default:
        // Kinds without a rule of their own take the general SQL text of the value, with no check
        // of range or length.
        return testoSqlValore(v);
    }
}

// The literal of a value for a column, as a statement written out holds it.
QString letterale(const QVariant& v, const TUniDB::TipoColonna& col, const QString& campo)
{
    // The missing text becomes the bare word null, outside Virgolette, so that it is not stored as
    // a text reading "null".
    const auto t = testoPerColonna(v, col, campo);
    return t ? Virgolette(*t) : QStringLiteral("null");
}

// The counterpart of letterale for a bound statement: the same text from testoPerColonna, wrapped
// by ValoreLegato, with an invalid QVariant standing for null. The two must change together, or
// the statement named in an error message would differ from the one that ran.
QVariant legatoPerColonna(const QVariant& v, const TUniDB::TipoColonna& col, const QString& campo)
{
    const auto t = testoPerColonna(v, col, campo);
    return t ? ValoreLegato(*t) : QVariant();
}

// A statement with "?" for its values and the values bound to them.
struct TIstruzione {
    // The question marks are matched by position, so code that adds one to sql has to append its
    // value to valori in the same step, in the same left to right order.
    QString sql;
    QVariantList valori;
};

// The condition on keys of condizioniChiavi with the values bound.
TIstruzione chiaviLegate(const QStringList& chiavi, const QVariantList& valori)
{
    // Two keys give "(k1 = ?) and (k2 = ?) " with two values. The result holds the condition
    // alone; callers put the select in front of it, which adds no question mark and so leaves the
    // order of the values intact.
    TIstruzione c;
    for (int i = 0; i < chiavi.size(); ++i) {
        c.sql += QStringLiteral("(") + chiavi[i] + QStringLiteral(" = ?) and ");
        // The value is bound as the same testoSqlValore text that condizioniChiavi writes, so both
        // forms of the condition look for the same key.
        c.valori << ValoreLegato(testoSqlValore(valori.value(i)));
    }
    c.sql.chop(4);  // the last "and "
    return c;
}

// Column kinds by field name; callers look them up with the name in lower case. Without a database
// the table is empty, and a lookup then gives a default TipoColonna, as it does for an unknown
// field.
QHash<QString, TUniDB::TipoColonna> colonne(const QString& tabella)
{
    TUniDB* db = GetUniDB();
    return db ? db->TipiColonne(tabella) : QHash<QString, TUniDB::TipoColonna>();
}

// Reads a field as the routines of this unit do (steps 3 to 5).
QVariant leggiCampo(TField* f, const QVariant& def, int tipo)
{
    // A date field is taken as its display text, so that even a caller asking for varVariant gets
    // text and not a date value. SetValoreCampo mirrors this by assigning dates as text.
    const QVariant v = f->DataType() == FieldKind::Date ? QVariant(f->DisplayText()) : f->Value();
    // The default is returned as the caller gave it, before any conversion: it does not have to
    // match the type asked for in tipo.
    if (isValoreVuoto(v))
        return def;
    switch (tipo) {
    case varInteger: {
        auto d = valorePerNumero(v, f->FieldName());
        // The range is tested before rounding, so the result of llround fits an int. 2147483647
        // passes; 2147483647.4 and -2147483648 are refused. A value that gives no number throws
        // here too, whereas varDouble falls back to the default.
        if (!d || std::fabs(*d) > 2147483647.0)
            throw DbError(DbErrorKind::InvalidValue, QStringLiteral("Valore non convertibile in intero: %1").arg(testoValore(v)));
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
        return int(std::llround(*d));
    }
    case varDouble: {
        auto d = valorePerNumero(v, f->FieldName());
        return d ? QVariant(*d) : def;
    }
    case varString:
        return testoValore(v);
    default:
        return v;
    }
}

// Moves the cursor to a record counted from 1: for record 3 it goes to the first and then 2
// further. Zero or a negative number means the current record. The cursor is not put back
// afterwards, so the caller's position changes.
void posiziona(TDataSet* ds, int numero)
{
    if (numero > 0 && numero != ds->RecNo()) {
        ds->First();
        ds->MoveBy(numero - 1);
    }
}

// The gate that reading routines pass before touching any data: with no connection they return
// their default, false or 0 quietly, without a message.
bool sessioneAperta()
{
    return Connesso();
}

} // namespace

// ---------------------------------------------------------------- statement texts

namespace qrv::testi {

// The statement of the single-key SQLGetValoreCampo with the value written in. It serves the
// messages; the query that runs binds the value, so a change of the condition has to be made in
// both places.
QString sqlGetValoreCampo(const QString& tabella, const QString& chiave, const QVariant& valore, const QString& campo)
{
    return SQLSelect({campo}) + SQLFrom(tabella) + SQLWhere(SQLCondizione(chiave, 0, testoSqlValore(valore)));
}

// The text for the form with several keys. Like the other builders here it checks no names;
// leggiPerChiave does that before it runs anything.
QString sqlGetValoreCampoChiavi(const QString& tabella, const QStringList& chiavi, const QVariantList& valori,
                                const QString& campo)
{
    return QStringLiteral("select ") + campo + QStringLiteral(" from ") + tabella + QStringLiteral(" where ") +
           condizioniChiavi(chiavi, valori);
}

// All the columns are selected, since GetValoreCampi then picks the fields it wants by name from
// the one row.
QString sqlGetValoreCampi(const QString& tabella, const QString& chiave, const QVariant& valore)
{
    return QStringLiteral("select * from ") + tabella + QStringLiteral(" where ") + chiave + QStringLiteral("=") +
           Virgolette(testoSqlValore(valore));
}

QString sqlGetValoreCampiChiavi(const QString& tabella, const QStringList& chiavi, const QVariantList& valori)
{
    return QStringLiteral("select * from ") + tabella + QStringLiteral(" where ") + condizioniChiavi(chiavi, valori);
}

// Writing starts from the same select as reading: SetValoreCampo opens the row by its keys, then
// edits it or appends a new one through the same query.
QString sqlSetValoreCampo(const QString& tabella, const QStringList& chiavi, const QVariantList& valori)
{
    return sqlGetValoreCampiChiavi(tabella, chiavi, valori);
}

// The written-out twin of scritturaUpdate, used for messages. Fields a and b give "update t set
// a=1st, b=2nd where k=key", where each literal follows the kind of its column. A field with no
// value at its position gets the literal of an invalid variant.
QString sqlUpdateValoreCampo(const QString& tabella, const QString& chiave, const QVariant& valore, const QStringList& campi,
                             const QVariantList& valori)
{
    const auto cols = colonne(tabella);
    QString sql = QStringLiteral("update ") + tabella + QStringLiteral(" set ");
    for (int i = 0; i < campi.size(); ++i) {
        if (i > 0)
            sql += QStringLiteral(", ");
        sql += campi[i] + QStringLiteral("=") + letterale(valori.value(i), cols.value(campi[i].toLower()), campi[i]);
    }
    sql += QStringLiteral(" where ") + chiave + QStringLiteral("=") + Virgolette(testoSqlValore(valore));
    return sql;
}

// The twin of scritturaInsert for messages. The column list comes from campi and the literals from
// valori, so both must have the same length; scriviPerChiave checks that before asking for either
// form.
QString sqlInsertValoreCampo(const QString& tabella, const QStringList& campi, const QVariantList& valori)
{
    const auto cols = colonne(tabella);
    QString sql = QStringLiteral("insert into ") + tabella + QStringLiteral(" (") + campi.join(QStringLiteral(", ")) +
                  QStringLiteral(") values(");
    for (int i = 0; i < valori.size(); ++i) {
        if (i > 0)
            sql += QStringLiteral(", ");
        sql += letterale(valori[i], cols.value(campi.value(i).toLower()), campi.value(i));
    }
    return sql + QStringLiteral(")");
}

// The alias cnt is part of the contract: GetNumeroRecord reads the result by that name.
QString sqlGetNumeroRecord(const QString& tabella)
{
    return QStringLiteral("select count(*) cnt from ") + tabella;
}

QString sqlAggregato(const char* funzione, const QString& tabella, const QString& campo, const QString& condizione)
{
    // arg works on the short "select %1(" before the rest is joined, so a percent sign in the
    // condition, as in a like pattern, is not taken for a place marker. With count, * and no
    // condition the text is "select count(*) from t ".
    QString sql = QStringLiteral("select %1(").arg(QLatin1String(funzione)) + campo + QStringLiteral(") from ") + tabella +
                  QStringLiteral(" ");
    // The condition goes in as given, without the word where. It may hold question marks when the
    // values travel apart, as the Parametri of SQLGetCount and SQLGetMax do.
    if (!condizione.isEmpty())
        sql += QStringLiteral("where ") + condizione;
    return sql;
}

QString sqlEseguiSQLSum(const QString& tabella, const QStringList& campi, const QString& condizione)
{
    // Fields a and b give "sum(a),sum(b)" once the last comma is cut. The sums keep the order of
    // campi, which EseguiSQLSum relies on when it reads them back by position.
    QString list;
    for (const QString& c : campi)
        list += QStringLiteral("sum(") + c + QStringLiteral("),");
    list.chop(1);
    QString sql = QStringLiteral("select ") + list + QStringLiteral(" from ") + tabella + QStringLiteral(" ");
    if (!condizione.isEmpty())
        sql += QStringLiteral("where ") + condizione;
    return sql;
}

} // namespace qrv::testi

// ---------------------------------------------------------------- reading a dataset

namespace {

// A field of the current row by name; a missing field is told when asked.
QVariant leggiPerNome(TDataSet* DataSet, const QString& NomeCampo, const QVariant& Default, bool ShowError, int TipoVar)
{
    TField* f = DataSet->FindField(NomeCampo);
    if (!f) {
        // ShowError governs just the message: a missing field gives the default either way. An
        // empty field also gives the default but is not told, so a caller that needs to tell the
        // two apart has to look the field up itself.
        if (ShowError)
            ViewMessaggio({QStringLiteral("Nome campo non trovato"), QStringLiteral("Nome campo: ") + NomeCampo,
                           QStringLiteral("Nome tabella: ") + GetNomeTabellaDataSet(DataSet)},
                          QString(), mtInformation);
        return Default;
    }
    return leggiCampo(f, Default, TipoVar);
}

} // namespace

// Reads from the current record without moving the cursor. Conversion errors from leggiCampo end
// here: they are reported whatever ShowError says, and the caller receives the default.
QVariant GetValoreCampo(TDataSet* DataSet, const QString& NomeCampo, const QVariant& Default, bool ShowError, int TipoVar)
{
    if (!sessioneAperta() || !DataSet)
        return Default;
    try {
        return leggiPerNome(DataSet, NomeCampo, Default, ShowError, TipoVar);
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("GetValoreCampo"), {QStringLiteral("Nome campo: ") + NomeCampo,
                                                                  QStringLiteral("Nome tabella: ") + GetNomeTabellaDataSet(DataSet)});
        return Default;
    }
}

QVariant GetValoreCampo(TDataSet* DataSet, int NumeroRecord, const QString& NomeCampo, const QVariant& Default,
                        bool ShowError, int TipoVar)
{
    if (!sessioneAperta() || !DataSet)
        return Default;
    try {
        // The move is inside the try, so a failure while moving is reported with the record number
        // and gives the default, like a failure of the read.
        posiziona(DataSet, NumeroRecord);
        return leggiPerNome(DataSet, NomeCampo, Default, ShowError, TipoVar);
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("GetValoreCampo"),
                               {QStringLiteral("Numero record: %1").arg(NumeroRecord), QStringLiteral("Nome campo: ") + NomeCampo,
                                QStringLiteral("Nome tabella: ") + GetNomeTabellaDataSet(DataSet)});
        return Default;
    }
}

QVariant GetValoreCampo(TDataSet* DataSet, int NumeroRecord, int NumeroCampo, const QVariant& Default, bool ShowError,
                        int TipoVar)
{
    if (!sessioneAperta() || !DataSet)
        return Default;
    try {
        posiziona(DataSet, NumeroRecord);
        // Fields are counted from 1 for the caller and from 0 in the dataset: with 5 fields, 1 to
        // 5 are accepted and 5 reads Field(4). The test must come before that call.
        if (NumeroCampo < 1 || NumeroCampo > DataSet->FieldCount()) {
            if (ShowError)
                ViewMessaggio({QStringLiteral("Numero campo non trovato"), QStringLiteral("Numero campo: %1").arg(NumeroCampo),
                               QStringLiteral("Nome tabella: ") + GetNomeTabellaDataSet(DataSet)},
                              QString(), mtInformation);
            return Default;
        }
        return leggiCampo(DataSet->Field(NumeroCampo - 1), Default, TipoVar);
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("GetValoreCampo"),
                               {QStringLiteral("Numero records: %1").arg(NumeroRecord),
                                QStringLiteral("Numero campo: %1").arg(NumeroCampo),
                                QStringLiteral("Nome tabella: ") + GetNomeTabellaDataSet(DataSet)});
        return Default;
    }
}

QVariant GetValoreCampo(TDataSet* DataSet, const QString& NomiCampiChiave, const QVariant& ValoriChiave, const QString& NomeCampo,
                        const QVariant& Default, bool ShowError, int TipoVar)
{
    if (!sessioneAperta() || !DataSet)
        return Default;
    try {
        // A key that is not found gives the default without a message, even with ShowError set;
        // that flag reaches only the read that follows. When the key is found the dataset stays on
        // that record.
        if (!DataSet->Locate(NomiCampiChiave, ValoriChiave, true))
            return Default;
        // The inner call handles its own exceptions, so the catch below is there for a failure of
        // Locate.
        return GetValoreCampo(DataSet, NomeCampo, Default, ShowError, TipoVar);
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("GetValoreCampo"), {QStringLiteral("Nome campo: ") + NomeCampo,
                                                                  QStringLiteral("Nome tabella: ") + GetNomeTabellaDataSet(DataSet)});
        return Default;
    }
}

// ---------------------------------------------------------------- reading by key

namespace {

using Righe = std::function<QStringList()>;

// One field of the row a statement selects, for both forms of
// SQLGetValoreCampo: the names are checked first, a missing row is told
// (with `nonTrovato`) when asked, a failure is reported (with `errore` and
// the statement as `testo` writes it, its values written in). The query
// `istruzione` binds its values.
QVariant leggiPerChiave(const QString& tabella, const QStringList& nomi, const std::function<TIstruzione()>& istruzione,
                        const std::function<QString()>& testo, const QString& campo, const QVariant& Default,
                        bool ShowError, int TipoVar, const Righe& nonTrovato, const Righe& errore)
{
    // Declared outside the try so that the single ChiudiQuery at the end is reached with it after
    // a normal read, an empty result or an exception.
    TUniQuery* q = nullptr;
    QVariant result = Default;
    try {
        // Composing the statement just builds text and values, so it may precede the check of the
        // names; what matters is that controllaNomi comes before the query is run.
        const TIstruzione i = istruzione();
        controllaNomi(tabella, nomi);
        // The written-out text is handed over as a function, not built here. It refers to the
        // arguments of this call, so it must not be kept beyond it.
        q = EseguiQueryParametri(i.sql, i.valori, false, QString(), true, [&] { return PreparaSQL(testo()); });
        // Without a query the default set at the start is what the caller gets.
        if (q) {
            if (q->IsEmpty()) {
                if (ShowError)
                    ViewMessaggio(QStringList{QStringLiteral("Funzione: SQLGetValoreCampo"), QStringLiteral("Record non trovato"),
                                              QStringLiteral("Tabella: ") + tabella} +
                                      nonTrovato(),
                                  QString(), mtWarning);
            } else {
                // The read goes through the public GetValoreCampo, so a bad conversion is reported
                // there and comes back as the default instead of reaching the catch below.
                result = GetValoreCampo(q, campo, Default, ShowError, TipoVar);
            }
        }
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("SQLGetValoreCampo"), errore() << QStringLiteral("SQL Text: ") + testo());
        result = Default;
    }
    ChiudiQuery(q);
    return result;
}

} // namespace

QVariant SQLGetValoreCampo(const QString& NomeTabella, const QString& CampoChiave, const QVariant& ValoreChiave,
                           const QString& NomeCampo, const QVariant& Default, bool ShowError, int TipoVar)
{
    // An empty key cannot name a row: the default is returned at once, with no query and no
    // message, even when ShowError is set.
    if (!sessioneAperta() || isValoreVuoto(ValoreChiave))
        return Default;
    // The same select is described twice: the first function binds the key and is what runs, the
    // second writes the key in for messages. The last two give the lines for a missing row and for
    // a failure.
    return leggiPerChiave(
        NomeTabella, {CampoChiave, NomeCampo},
        [&] {
            return TIstruzione{SQLSelect({NomeCampo}) + SQLFrom(NomeTabella) +
                                   SQLWhere(QStringLiteral("( ") + CampoChiave + QStringLiteral(" = ? ) ")),
                               {ValoreLegato(testoSqlValore(ValoreChiave))}};
        },
        [&] { return testi::sqlGetValoreCampo(NomeTabella, CampoChiave, ValoreChiave, NomeCampo); }, NomeCampo, Default,
        ShowError, TipoVar,
        [&] {
            return QStringList{QStringLiteral("Nome campo chiave: ") + CampoChiave,
                               QStringLiteral("Valore campo chiave: ") + testoValore(ValoreChiave),
                               QStringLiteral("Nome campo: ") + NomeCampo};
        },
        [&] {
            return QStringList{QStringLiteral("NomeTabella: ") + NomeTabella, QStringLiteral("CampoChiave: ") + CampoChiave,
                               QStringLiteral("ValoreCampoChiave: ") + testoValore(ValoreChiave),
                               QStringLiteral("NomeCampo: ") + NomeCampo};
        });
}

QVariant SQLGetValoreCampo(const QString& NomeTabella, const QStringList& CampiChiave, const QVariantList& ValoriChiave,
                           const QString& NomeCampo, const QVariant& Default, bool ShowError, int TipoVar)
{
    if (!sessioneAperta())
        return Default;
    // Wrong lists are a mistake of the calling code, not a matter of data, so this message appears
    // whatever ShowError says.
    auto sbagliata = [&](const QString& motivo) {
        ViewMessaggio({QStringLiteral("Funzione: SQLGetValoreCampo"), motivo, QStringLiteral("Nome tabella: ") + NomeTabella,
                       QStringLiteral("Nome campo: ") + NomeCampo, QStringLiteral("Nome campo chiave: ") + righe(CampiChiave),
                       QStringLiteral("Valore campo chiave: ") + righeValori(ValoriChiave)},
                      QString(), mtError);
    };
    if (CampiChiave.isEmpty()) {
        sbagliata(QStringLiteral("Nome campo chiave non assegnato"));
        return Default;
    }
    // Keys and values pair up by position. Without this test a missing value would be read as an
    // invalid variant and the query would look for the wrong row.
    if (CampiChiave.size() != ValoriChiave.size()) {
        sbagliata(QStringLiteral("Size nome campi <> Valori"));
        return Default;
    }
    return leggiPerChiave(
        NomeTabella, CampiChiave + QStringList{NomeCampo},
        [&] {
            // chiaviLegate returns the condition alone; the next line puts the select in front of
            // it and leaves the values as they are.
            TIstruzione i = chiaviLegate(CampiChiave, ValoriChiave);
            i.sql = QStringLiteral("select ") + NomeCampo + QStringLiteral(" from ") + NomeTabella + QStringLiteral(" where ") + i.sql;
            return i;
        },
        [&] { return testi::sqlGetValoreCampoChiavi(NomeTabella, CampiChiave, ValoriChiave, NomeCampo); }, NomeCampo,
        Default, ShowError, TipoVar,
        [&] {
            return QStringList{QStringLiteral("Nome campo: ") + NomeCampo,
                               QStringLiteral("Nome campo chiave: ") + righe(CampiChiave),
                               QStringLiteral("Valore campo chiave: ") + righeValori(ValoriChiave)};
        },
        [&] {
            return QStringList{QStringLiteral("Tabella: ") + NomeTabella, QStringLiteral("Nome campo: ") + NomeCampo,
                               QStringLiteral("Nome Campo chiave: ") + righe(CampiChiave),
                               QStringLiteral("Valore campo chiave: ") + righeValori(ValoriChiave)};
        });
}

namespace {

// Both forms of GetValoreCampi, once the key is checked: the values are
// emptied, the names checked, the row read (the query `istruzione`, its
// values bound) and its fields given. The messages name the statement as
// `sql` writes it, its values written in.
bool leggiCampi(const QString& funzione, const TIstruzione& istruzione, const std::function<QString()>& testo,
                const QString& tabella, const QString& valoreChiave, const QStringList& nomi, const QStringList& campi,
                QVariantList& valori, bool showError)
{
    // The caller must size valori beforehand: three fields need a list of three, since the list is
    // filled in place and not grown. On a mismatch it is left untouched, unlike the later
    // failures.
    if (campi.size() != valori.size()) {
        ViewMessaggio({QStringLiteral("Funzione: ") + funzione, QStringLiteral("Size campi <> valori"),
                       QStringLiteral("Nome tabella: ") + tabella, QStringLiteral("Valore campo chiave: ") + valoreChiave,
                       QStringLiteral("Nome campi: ") + righe(campi), QStringLiteral("Valore campi: ") + righeValori(valori)},
                      QString(), mtError);
        return false;
    }
    // Emptied before the query, so that a missing row or a failed query leaves no values of an
    // earlier call to be mistaken for fresh ones.
    for (auto& v : valori)
        v = QVariant();
    TUniQuery* q = nullptr;
    bool ok = false;
    try {
        controllaNomi(tabella, nomi);
        q = EseguiQueryParametri(istruzione.sql, istruzione.valori, false, QString(), true, [&] { return PreparaSQL(testo()); });
        // Leaving without ChiudiQuery is right here, as there is no query to close; from this
        // point on the exits go through the end of the function.
        if (!q)
            return false;
        q->First();
        if (!q->IsEmpty()) {
            // An empty or missing field comes back as an empty text, which is a valid variant,
            // while a row not found leaves invalid ones. The result is true once the row exists,
            // even if one of the fields was not in it.
            for (int i = 0; i < campi.size(); ++i)
                valori[i] = GetValoreCampo(q, campi[i], QString(), showError, varVariant);
            ok = true;
        } else if (showError) {
            ViewMessaggio({QStringLiteral("Funzione: ") + funzione, QStringLiteral("Dato inesistente in tabella: ") + tabella,
                           QStringLiteral("Nome tabella: ") + tabella, QStringLiteral("Valore campo chiave: ") + valoreChiave,
                           QStringLiteral("Nome campi: ") + righe(campi), QStringLiteral("Valore campi: ") + righeValori(valori),
                           QStringLiteral("SQL: ") + testo()},
                          QString(), mtWarning);
        }
    } catch (...) {
        GestisciEccezioneRighe(funzione, {QStringLiteral("Nome tabella: ") + tabella,
                                          QStringLiteral("Valore campo chiave: ") + valoreChiave,
                                          QStringLiteral("Nome campi: ") + righe(campi),
                                          QStringLiteral("Valore campi: ") + righeValori(valori), QStringLiteral("SQL: ") + testo()});
        ok = false;
    }
    ChiudiQuery(q);
    return ok;
}

} // namespace

bool GetValoreCampi(const QString& NomeTabella, const QString& CampoChiave, const QVariant& ValoreChiave,
                    const QStringList& NomiCampi, QVariantList& Valori, bool ShowError)
{
    if (!sessioneAperta() || isValoreVuoto(ValoreChiave))
        return false;
    // The key field is added to the list of names to check, because it goes into the statement,
    // but not to the list of fields to return.
    return leggiCampi(QStringLiteral("GetValoreCampi"),
                      {QStringLiteral("select * from ") + NomeTabella + QStringLiteral(" where ") + CampoChiave +
                           QStringLiteral("=?"),
                       {ValoreLegato(testoSqlValore(ValoreChiave))}},
                      [&] { return testi::sqlGetValoreCampi(NomeTabella, CampoChiave, ValoreChiave); }, NomeTabella, testoValore(ValoreChiave), NomiCampi + QStringList{CampoChiave}, NomiCampi, Valori,
                      ShowError);
}

bool SQLGetValoreCampi(const QString& NomeTabella, const QStringList& CampiChiave, const QVariantList& ValoriChiave,
                       const QStringList& NomiCampi, QVariantList& Valori, bool ShowError)
{
    if (!sessioneAperta())
        return false;
    auto sbagliata = [&](const QString& motivo) {
        ViewMessaggio({QStringLiteral("Funzione: SQLGetValoreCampi"), motivo, QStringLiteral("Nome tabella: ") + NomeTabella,
                       QStringLiteral("Nome campo chiave: ") + righe(CampiChiave),
                       QStringLiteral("Valore campo chiave: ") + righeValori(ValoriChiave),
                       QStringLiteral("Nome campi: ") + righe(NomiCampi)},
                      QString(), mtError);
    };
    if (CampiChiave.isEmpty()) {
        sbagliata(QStringLiteral("Nome campo chiave non assegnato"));
        return false;
    }
    if (CampiChiave.size() != ValoriChiave.size()) {
        sbagliata(QStringLiteral("Size nome campo chiave <> Valore campo chiave"));
        return false;
    }
    // The condition is built first and then completed with the select, as in SQLGetValoreCampo for
    // several keys. The second form below writes the values in for the messages.
    TIstruzione istruzione = chiaviLegate(CampiChiave, ValoriChiave);
    istruzione.sql = QStringLiteral("select * from ") + NomeTabella + QStringLiteral(" where ") + istruzione.sql;
    return leggiCampi(QStringLiteral("SQLGetValoreCampi"), istruzione,
                      [&] { return testi::sqlGetValoreCampiChiavi(NomeTabella, CampiChiave, ValoriChiave); }, NomeTabella,
                      righeValori(ValoriChiave), NomiCampi + CampiChiave, NomiCampi, Valori, ShowError);
}

// ---------------------------------------------------------------- writing

bool SetValoreCampo(TDataSet* DataSet, const QStringList& NomiCampi, const QVariantList& Valori, bool ShowError)
{
    // Assigns to the current record but neither opens it for editing nor posts it: the caller does
    // Edit or Append before, and Post or Cancel after, depending on the result.
    if (!sessioneAperta() || !DataSet)
        return false;
    const QString tabella = GetNomeTabellaDataSet(DataSet);
    if (NomiCampi.size() != Valori.size()) {
        ViewMessaggio({QStringLiteral("Funzione: SetValoreCampo"), QStringLiteral("Numero campi differente da numero valori"),
                       QStringLiteral("Dataset: ") + tabella, QStringLiteral("Nome campo: ") + righe(NomiCampi),
                       QStringLiteral("Valore campo: ") + righeValori(Valori)},
                      QString(), mtInformation);
        return false;
    }
    try {
        // Fields are assigned one at a time. If the third name is missing, the first two have
        // already been changed when false is returned, which is why the callers below cancel the
        // record.
        for (int i = 0; i < NomiCampi.size(); ++i) {
            TField* f = DataSet->FindField(NomiCampi[i]);
            if (!f) {
                if (ShowError)
                    ViewMessaggio({QStringLiteral("Funzione: SetValoreCampo"), QStringLiteral("Nome campo non trovato"),
                                   QStringLiteral("Dataset: ") + tabella, QStringLiteral("Nome campo: ") + righe(NomiCampi)},
                                  QString(), mtInformation);
                return false;
            }
            const QVariant& v = Valori[i];
            switch (f->DataType()) {
            case FieldKind::BCD:
            case FieldKind::FMTBCD:
                // Decimal fields get 0 for an empty value, the same rule testoPerColonna follows
                // for numeric columns.
                f->SetValue(isValoreVuoto(v) ? QVariant(0) : v);
                break;
            case FieldKind::Date:
                // A date is assigned as display text, the form leggiCampo reads it in, so a value
                // read with GetValoreCampo can be written back unchanged.
                f->SetValue(testoValore(v));
                break;
            default:
                f->SetValue(v);
                break;
            }
        }
        return true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("SetValoreCampo"), {QStringLiteral("Dataset: ") + tabella,
                                                                  QStringLiteral("Nome campo: ") + righe(NomiCampi),
                                                                  QStringLiteral("Valore campo: ") + righeValori(Valori)});
        return false;
    }
}

bool SetValoreCampo(TDataSet* Tabella, const QStringList& CampiChiave, const QVariantList& ValoriChiave,
                    const QStringList& NomiCampi, const QVariantList& Valori, int Modo, bool ShowError)
{
    const QString tabella = GetNomeTabellaDataSet(Tabella);
    // An empty key name is refused before the dataset is moved, so this mistake leaves its
    // position as it was.
    for (const QString& k : CampiChiave) {
        if (k.isEmpty()) {
            ViewMessaggio({QStringLiteral("Funzione: SetValoreCampo"), QStringLiteral("Nome campo chiave non assegnato"),
                           QStringLiteral("DataSet: ") + tabella, QStringLiteral("Nome campo chiave: ") + righe(CampiChiave),
                           QStringLiteral("Valore campo chiave: ") + righeValori(ValoriChiave),
                           QStringLiteral("Nome campo: ") + righe(NomiCampi), QStringLiteral("Valore campo: ") + righeValori(Valori)},
                          QString(), mtInformation);
            return false;
        }
    }
    if (!Tabella)
        return false;
    try {
        Tabella->First();
        // The key names are joined with semicolons, as Locate expects for several fields, with the
        // values as one list in the same order.
        const bool found = Tabella->Locate(CampiChiave.join(QLatin1Char(';')), QVariant(ValoriChiave), true);
        if (found) {
            // Modo chooses what may be written: 0 changes an existing record but does not add one,
            // 1 adds a missing record but leaves an existing one alone, and another value such as
            // 2 does both. Having nothing to do counts as success.
            if (Modo == 1)
                return true;
            Tabella->Edit();
        } else {
            if (Modo == 0)
                return true;
            Tabella->Append();
            // The new record needs its keys too, otherwise it would not be found by them later.
            // They are set before the other fields, so a key also listed in NomiCampi ends with
            // the value given there.
            for (int i = 0; i < CampiChiave.size(); ++i)
                Tabella->FieldByName(CampiChiave[i])->SetValue(testoSqlValore(ValoriChiave.value(i)));
        }
        // A value that could not be assigned is not posted half-written and
        // reported as done: the record is left as it was.
        if (!SetValoreCampo(Tabella, NomiCampi, Valori, ShowError)) {
            Tabella->Cancel();
            return false;
        }
        Tabella->Post();
        return true;
    } catch (...) {
        // The pending change is dropped before the failure is reported, so the dataset is not left
        // in the middle of an edit while the message is shown.
        Tabella->Cancel();
        GestisciEccezioneRighe(QStringLiteral("SetValoreCampo"),
                               {QStringLiteral("DataSet: ") + tabella, QStringLiteral("Nome campo chiave: ") + righe(CampiChiave),
                                QStringLiteral("Valore campo chiave: ") + righeValori(ValoriChiave),
                                QStringLiteral("Nome campo: ") + righe(NomiCampi),
                                QStringLiteral("Valore campo: ") + righeValori(Valori)});
        return false;
    }
}

bool SetValoreCampo(const QString& NomeTabella, const QStringList& CampiChiave, const QVariantList& ValoriChiave,
                    const QStringList& NomiCampi, const QVariantList& Valori, int Modo, bool ShowError)
{
    for (const QString& k : CampiChiave) {
        if (k.isEmpty()) {
            ViewMessaggio({QStringLiteral("Funzione: SetValoreCampo"), QStringLiteral("Nome tabella: ") + NomeTabella,
                           QStringLiteral("Nome campo chiave non assegnato"),
                           QStringLiteral("Nome campo chiave: ") + righe(CampiChiave),
                           QStringLiteral("Valore campo chiave: ") + righeValori(ValoriChiave),
                           QStringLiteral("Nome campo: ") + righe(NomiCampi), QStringLiteral("Valore campo: ") + righeValori(Valori)},
                          QString(), mtInformation);
            return false;
        }
    }
    TUniQuery* q = nullptr;
    bool ok = false;
    try {
        // Just the keys are checked here, since they are what goes into the statement; the other
        // names are looked up with FindField on the opened query and do not become SQL.
        controllaNomi(NomeTabella, CampiChiave);
        // The second argument is true, where the reading routines pass false: this query is edited
        // and posted through, not just read.
        q = EseguiQuery(testi::sqlSetValoreCampo(NomeTabella, CampiChiave, ValoriChiave), true, QString(), true);
        if (!q)
            return false;
        q->First();
        bool write = true;
        // Modo has the same meaning as in the dataset form. If several rows share the key, the one
        // edited is the first.
        if (!q->IsEmpty()) {
            if (Modo == 1)
                write = false;
            else
                q->Edit();
        } else {
            if (Modo == 0)
                write = false;
            else {
                q->Append();
                for (int i = 0; i < CampiChiave.size(); ++i)
                    q->FieldByName(CampiChiave[i])->SetValue(testoSqlValore(ValoriChiave.value(i)));
            }
        }
        // A write that Modo rules out still reports success, so true does not prove that a row was
        // changed.
        if (!write) {
            ok = true;
        } else if (SetValoreCampo(q, NomiCampi, Valori, ShowError)) {
            q->Post();
            ok = true;
        } else {
            q->Cancel();
        }
    } catch (...) {
        // The exception may come from the check of the names or from opening the query, when there
        // is nothing to cancel yet.
        if (q)
            q->Cancel();
        GestisciEccezioneRighe(QStringLiteral("SetValoreCampo"),
                               {QStringLiteral("Nome tabella: ") + NomeTabella,
                                QStringLiteral("Nome campo chiave: ") + righe(CampiChiave),
                                QStringLiteral("Valore campo chiave: ") + righeValori(ValoriChiave),
                                QStringLiteral("Nome campo: ") + righe(NomiCampi),
                                QStringLiteral("Valore Campo: ") + righeValori(Valori)});
        ok = false;
    }
    ChiudiQuery(q);
    return ok;
}

namespace {

// Composes the update that really runs: the new values are bound in field order and the key last,
// because its question mark comes last in the text.
TIstruzione scritturaUpdate(const QString& tabella, const QString& chiave, const QVariant& valore, const QStringList& campi,
                           const QVariantList& valori)
{
    const auto cols = colonne(tabella);
    TIstruzione w;
    w.sql = QStringLiteral("update ") + tabella + QStringLiteral(" set ");
    // One place more than the fields, for the key value appended after the loop.
    w.valori.reserve(campi.size() + 1);
    for (int i = 0; i < campi.size(); ++i) {
        if (i > 0)
            w.sql += QStringLiteral(", ");
        w.sql += campi[i] + QStringLiteral("=?");
        // The conversion can throw, for a text too long for its column for instance;
        // scriviPerChiave calls this inside a try, so the statement is then not run.
        w.valori << legatoPerColonna(valori.value(i), cols.value(campi[i].toLower()), campi[i]);
    }
    w.sql += QStringLiteral(" where ") + chiave + QStringLiteral("=?");
    w.valori << ValoreLegato(testoSqlValore(valore));
    return w;
}

// One question mark per value, so two fields give "insert into t (a, b) values(?, ?)". The kind of
// each column is looked up by the field name at the same position.
TIstruzione scritturaInsert(const QString& tabella, const QStringList& campi, const QVariantList& valori)
{
    const auto cols = colonne(tabella);
    TIstruzione w;
    w.sql = QStringLiteral("insert into ") + tabella + QStringLiteral(" (") + campi.join(QStringLiteral(", ")) +
            QStringLiteral(") values(");
    w.valori.reserve(valori.size());
    for (int i = 0; i < valori.size(); ++i) {
        if (i > 0)
            w.sql += QStringLiteral(", ");
        w.sql += QLatin1Char('?');
        w.valori << legatoPerColonna(valori[i], cols.value(campi.value(i).toLower()), campi.value(i));
    }
    w.sql += QLatin1Char(')');
    return w;
}

// A write by key through one statement: the names and values are checked,
// the statement composed by `scrittura` (its text the same whatever the
// values, which are bound: the engine prepares it once) and run under the
// table's lock. Every message names the routine; `chiave` adds the lines
// about the key; a failure of the statement names it with its values written
// in, as `testo` composes it.
bool scriviPerChiave(const QString& routine, const QString& tabella, const QStringList& chiave, const QStringList& campi,
                     const QVariantList& valori, const QStringList& nomi, const std::function<TIstruzione()>& scrittura,
                     const std::function<QString()>& testo)
{
    auto sbagliata = [&](const QString& motivo) {
        ViewMessaggio(QStringList{QStringLiteral("Funzione: ") + routine, motivo, QStringLiteral("Nome tabella: ") + tabella} +
                          chiave +
                          QStringList{QStringLiteral("Nome campo: ") + righe(campi),
                                      QStringLiteral("Valore campo: ") + righeValori(valori)},
                      QString(), mtError);
    };
    // Both tests come before composing: without fields the update would have an empty set list,
    // and with unequal lists values would be paired with the wrong columns.
    if (campi.isEmpty()) {
        sbagliata(QStringLiteral("NomeCampo non assegnato"));
        return false;
    }
    if (campi.size() != valori.size()) {
        sbagliata(QStringLiteral("Size NomeCampi <> Valori"));
        return false;
    }
    TIstruzione w;
    // This try covers bad names and values refused for their column. They are reported here and
    // the database is not reached, so nothing has to be undone.
    try {
        controllaNomi(tabella, nomi);
        w = scrittura();
    } catch (...) {
        GestisciEccezioneRighe(routine, {QStringLiteral("Nome tabella: ") + tabella, QStringLiteral("Nome campo: ") + righe(campi),
                                         QStringLiteral("Valore campo: ") + righeValori(valori)});
        return false;
    }
    // This variable hides the function righe used in the messages above, so a later line of this
    // function cannot call it by its plain name. The count it receives is not passed on to the
    // caller.
    int righe = 0;
    return EseguiSQLParametriRighe(w.sql, w.valori, righe, {tabella}, QString(), true,
                                   [&] { return PreparaSQL(testo()); });
}

} // namespace

// The key name joins the list of names to check, and both descriptions of the statement take the
// same arguments in the same order, so that a message shows what was bound.
bool UpdateValoreCampo(const QString& NomeTabella, const QString& CampoChiave, const QVariant& ValoreChiave,
                       const QStringList& NomiCampi, const QVariantList& Valori)
{
    return scriviPerChiave(
        QStringLiteral("UpdateValoreCampo"), NomeTabella,
        {QStringLiteral("Nome campo chiave: ") + CampoChiave, QStringLiteral("Valore campo chiave: ") + testoValore(ValoreChiave)},
        NomiCampi, Valori, NomiCampi + QStringList{CampoChiave},
        [&] { return scritturaUpdate(NomeTabella, CampoChiave, ValoreChiave, NomiCampi, Valori); },
        [&] { return testi::sqlUpdateValoreCampo(NomeTabella, CampoChiave, ValoreChiave, NomiCampi, Valori); });
}

bool UpdateValoreCampoRighe(const QString& NomeTabella, const QStringList& CampiChiave,
                            const std::vector<QVariantList>& Chiavi, const QStringList& NomiCampi,
                            const std::vector<QVariantList>& Valori)
{
    const QString routine = QStringLiteral("UpdateValoreCampoRighe");
    // Returns false so that each test below can report and leave in a single statement.
    const auto segnala = [&](const QString& motivo) {
        ViewMessaggio({QStringLiteral("Funzione: ") + routine, motivo, QStringLiteral("Nome tabella: ") + NomeTabella,
                       QStringLiteral("Nome campo chiave: ") + righe(CampiChiave), QStringLiteral("Nome campo: ") + righe(NomiCampi)},
                      QString(), mtError);
        return false;
    };
    if (NomiCampi.isEmpty() || CampiChiave.isEmpty())
        return segnala(QStringLiteral("NomeCampo non assegnato"));
    if (Chiavi.size() != Valori.size())
        return segnala(QStringLiteral("Size Chiavi <> Valori"));
    // Each row must bring one value per key and one per field. A field the row does not want to
    // change still needs its place, filled with an invalid QVariant.
    for (size_t r = 0; r < Chiavi.size(); ++r)
        if (Chiavi[r].size() != CampiChiave.size() || Valori[r].size() != NomiCampi.size())
            return segnala(QStringLiteral("Size NomeCampi <> Valori"));
    // No rows means nothing to write, which is success. It is tested after the names, so a call
    // without fields or keys is refused even when it has no rows.
    if (Chiavi.empty())
        return true;
    // One statement for all the rows: each field takes, by the row's key,
    // its value where the row gives one and keeps its own elsewhere; only
    // the rows of the keys given are written.
    //   update t set f = case when k1 = ? and k2 = ? then ? ... else f end, ...
    //   where k1 in (?, ...)   (one key: case k1 when ? then ? ...)
    TIstruzione w;
    try {
        controllaNomi(NomeTabella, NomiCampi + CampiChiave);
        const auto cols = colonne(NomeTabella);
        const bool una = CampiChiave.size() == 1;
        // Appends the key test of one row to the text and its values to w.valori in the same pass,
        // which keeps the two in step. With one key it adds just "?", because the key name already
        // stands after the word case.
        const auto chiave = [&](size_t r, QString& sql) {
            for (int k = 0; k < CampiChiave.size(); ++k) {
                if (!una)
                    sql += (k > 0 ? QStringLiteral(" and ") : QString()) + CampiChiave[k] + QStringLiteral(" = ");
                sql += QLatin1Char('?');
                w.valori << ValoreLegato(testoSqlValore(Chiavi[r].value(k)));
            }
        };
        QString set;
        // Fields are the outer loop and rows the inner one because the text has one case per
        // field. Values are thus bound field by field, in the order of their question marks, and
        // not row by row.
        for (int c = 0; c < NomiCampi.size(); ++c) {
            QString casi;
            for (size_t r = 0; r < Chiavi.size(); ++r) {
                // An invalid variant means that the row leaves this field alone, so no branch is
                // added and the else keeps the stored value. It is therefore not a way to ask for
                // a null. If two rows have the same key, the first branch that matches wins for
                // that field.
                if (!Valori[r][c].isValid())
                    continue;
                casi += QStringLiteral(" when ");
                chiave(r, casi);
                casi += QStringLiteral(" then ?");
                w.valori << legatoPerColonna(Valori[r][c], cols.value(NomiCampi[c].toLower()), NomiCampi[c]);
            }
            // A field that no row gives is left out of the set list; a case without any when is
            // not valid SQL.
            if (casi.isEmpty())
                continue;
            // With key k and rows 1 and 2 giving f the values 10 and 20, this adds "f = case k
            // when ? then ? when ? then ? else f end" and the bound values are 1, 10, 2, 20. The
            // where part then adds 1 and 2.
            set += (set.isEmpty() ? QString() : QStringLiteral(", ")) + NomiCampi[c] + QStringLiteral(" = case") +
                   (una ? QLatin1Char(' ') + CampiChiave.front() : QString()) + casi + QStringLiteral(" else ") +
                   NomiCampi[c] + QStringLiteral(" end");
        }
        // Every value given was invalid, so there is no field to set: the call succeeds without a
        // statement.
        if (set.isEmpty())
            return true;
        // The rows found by their first key through its index (a condition
        // on every key of every row, hundreds of "or", is planned slowly by
        // a server): a row of the same first key and another second one is
        // written with its own values.
        w.sql = QStringLiteral("update ") + NomeTabella + QStringLiteral(" set ") + set + QStringLiteral(" where ") +
                CampiChiave.front() + QStringLiteral(" in (");
        // With several keys the same first key can come back in many rows, and one place in the
        // list is enough. Rows (1,a), (1,b) and (2,a) give "in (?, ?)" with 1 and 2.
        QHash<QString, bool> primi;
        for (size_t r = 0; r < Chiavi.size(); ++r) {
            const QString primo = testoSqlValore(Chiavi[r].value(0));
            // exchange marks the key as seen and returns the earlier mark, which is false the
            // first time because the hash creates it so. With a single key the list is not thinned
            // out, and a repeated key there does no harm.
            if (!una && std::exchange(primi[primo], true))
                continue;
            // The first row is not skipped, as the hash is still empty then, so r > 0 is enough to
            // know that a comma is needed.
            w.sql += (r > 0 ? QStringLiteral(", ?") : QStringLiteral("?"));
            // These values come after those of the set list, as their question marks do in the
            // text; composing the where part earlier would break the pairing.
            w.valori << ValoreLegato(primo);
        }
        w.sql += QLatin1Char(')');
    } catch (...) {
        GestisciEccezioneRighe(routine, {QStringLiteral("Nome tabella: ") + NomeTabella,
                                         QStringLiteral("Nome campo chiave: ") + righe(CampiChiave),
                                         QStringLiteral("Nome campo: ") + righe(NomiCampi)});
        return false;
    }
    int toccate = 0;
    return EseguiSQLParametriRighe(w.sql, w.valori, toccate, {NomeTabella}, QString(), true);
}

// There is no key, so no key lines go into the messages, and the names to check are the fields
// themselves.
bool InsertValoreCampo(const QString& NomeTabella, const QStringList& NomiCampi, const QVariantList& Valori)
{
    return scriviPerChiave(
        QStringLiteral("InsertValoreCampo"), NomeTabella, {}, NomiCampi, Valori, NomiCampi,
        [&] { return scritturaInsert(NomeTabella, NomiCampi, Valori); },
        [&] { return testi::sqlInsertValoreCampo(NomeTabella, NomiCampi, Valori); });
}

// Gives code outside this unit the same conversion the writes here use, with the same exceptions
// for refused values and an invalid QVariant for null.
QVariant qrv::ValoreLegatoPerColonna(const QVariant& Valore, const TUniDB::TipoColonna& Colonna, const QString& Campo)
{
    return legatoPerColonna(Valore, Colonna, Campo);
}

// ---------------------------------------------------------------- counts and sums

int GetNumeroRecord(const QString& NomeTabella)
{
    if (!sessioneAperta())
        return 0;
    // Composed outside the try so that the catch can show it; it runs only after the table name
    // has been checked.
    const QString sql = testi::sqlGetNumeroRecord(NomeTabella);
    TUniQuery* q = nullptr;
    int n = 0;
    try {
        controllaNomi(NomeTabella, {});
        q = EseguiQuery(sql, false, QString(), true);
        // A count gives one row even for an empty table, so the field is read without testing
        // IsEmpty. The caller gets 0 for an empty table and for a failure alike.
        if (q)
            n = q->FieldByName(QStringLiteral("cnt"))->AsInteger();
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("GetNumeroRecord"),
                               {QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("SQL: ") + sql});
        n = 0;
    }
    ChiudiQuery(q);
    return n;
}

namespace {

// One aggregate of a field; a failure is reported under the name of the
// routine that asked for it.
QVariant aggregato(const char* funzione, const QString& routine, const QString& tabella, const QString& campo,
                   const QString& condizione, const QVariant& def, bool soloConRighe, const QVariantList& parametri)
{
    QVariant result = def;
    TUniQuery* q = nullptr;
    try {
        controllaNomi(tabella, {campo}, true);
        const QString sql = testi::sqlAggregato(funzione, tabella, campo, condizione);
        // With no parameters the condition is complete in itself and runs as plain text; otherwise
        // its question marks take the parameters in order.
        q = parametri.isEmpty() ? EseguiQuery(sql, false, QString(), true) : EseguiQueryParametri(sql, parametri);
        // Reads the first field of the first record. A sum or maximum over no rows is null in SQL,
        // and leggiCampo turns an empty value into the default, so the caller gets def.
        // soloConRighe also skips the read when the query has no records.
        if (q && (!soloConRighe || !q->IsEmpty()))
            result = GetValoreCampo(q, 1, 1, def, true, varVariant);
    } catch (...) {
        GestisciEccezioneRighe(routine, {QStringLiteral("Nome tabella: ") + tabella});
        result = def;
    }
    ChiudiQuery(q);
    return result;
}

} // namespace

// With a field name SQL counts the rows where it is not null; with "*" it counts them all. The
// condition may hold question marks for Parametri.
QVariant SQLGetCount(const QString& NomeTabella, const QString& NomeCampo, const QString& Condizione, const QVariant& Default,
                     const QVariantList& Parametri)
{
    return aggregato("count", QStringLiteral("SQLGetCount"), NomeTabella, NomeCampo, Condizione, Default, false, Parametri);
}

// This one takes no parameters, so the condition must already contain its values.
QVariant SQLGetSum(const QString& NomeTabella, const QString& NomeCampo, const QString& Condizione, const QVariant& Default)
{
    return aggregato("sum", QStringLiteral("SQLGetSum"), NomeTabella, NomeCampo, Condizione, Default, false, {});
}

// The one aggregate that asks for the test on an empty result before reading.
QVariant SQLGetMax(const QString& NomeTabella, const QString& NomeCampo, const QString& Condizione, const QVariant& Default,
                   const QVariantList& Parametri)
{
    return aggregato("max", QStringLiteral("SQLGetMax"), NomeTabella, NomeCampo, Condizione, Default, true, Parametri);
}

bool EseguiSQLSum(const QString& NomeTabella, const QStringList& NomiCampi, const QString& Condizione, QVariantList& Risultati)
{
    // The results are emptied before the sizes are compared, so here even a refused call clears
    // them, unlike leggiCampi, which leaves its list alone on a mismatch.
    for (auto& r : Risultati)
        r = QVariant();
    if (NomiCampi.size() != Risultati.size()) {
        ViewMessaggio({QStringLiteral("Funzione: EseguiSQLSum"), QStringLiteral("Size campi <> Size Risultato"),
                       QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("Nome campi: ") + righe(NomiCampi)},
                      QString(), mtError);
        return false;
    }
    TUniQuery* q = nullptr;
    bool ok = false;
    try {
        controllaNomi(NomeTabella, NomiCampi);
        q = EseguiQuery(testi::sqlEseguiSQLSum(NomeTabella, NomiCampi, Condizione), false, QString(), true);
        if (q) {
            // Sum i stands in column i + 1, since columns are counted from 1. The default passed
            // is the invalid variant set above, so a sum over no rows stays invalid instead of
            // becoming 0.
            for (int i = 0; i < Risultati.size(); ++i)
                Risultati[i] = GetValoreCampo(q, 1, i + 1, Risultati[i], true, varVariant);
            ok = true;
        }
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("EseguiSQLSum"), {QStringLiteral("Nome tabella: ") + NomeTabella});
        ok = false;
    }
    ChiudiQuery(q);
    return ok;
}
