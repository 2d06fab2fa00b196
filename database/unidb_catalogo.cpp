// The database object: the server's catalogue of tables, columns and indexes,
// read once and answered from.

#include <QRegularExpression>
#include <algorithm>
#include <tuple>

#include "database/pgconnection.h"
#include "database/unidb.h"

using namespace qrv;

namespace {

// Every table of the program's schema and of this session's temporary one,
// with its columns (the base type of a domain, the length of the program's
// text type) and whether it has an index. A temporary table comes after the
// table of the same name, which it hides. The rows are put in that order
// here: a new server process sorting them spends more than the rest of the
// statement (the memory it sorts in is new to it).
const char* const kCatalogo =
    "with t as (select c.oid, c.relname, c.relnamespace = pg_my_temp_schema() as temp, "
    "exists (select 1 from pg_index i where i.indrelid = c.oid) as indice from pg_class c "
    "where c.relkind in ('r', 'p') and %1) "
    "select t.oid, t.relname, t.indice, a.attnum, a.attname, "
    "case when y.typtype = 'd' then y.typbasetype else a.atttypid end, "
    "case when y.typtype = 'd' then y.typtypmod else a.atttypmod end, y.typname, t.temp "
    "from t join pg_attribute a on a.attrelid = t.oid and a.attnum > 0 and not a.attisdropped "
    "join pg_type y on y.oid = a.atttypid";
const char* const kTutte = "(c.relnamespace = current_schema()::regnamespace or c.relnamespace = pg_my_temp_schema())";
const char* const kUna = "c.oid = to_regclass($1)";
// A row when a table (or anything else) has the name.
const char* const kEsiste = "select 1 where to_regclass($1) is not null";

} // namespace

void TUniDB::azzeraCatalogo()
{
    catalogo_.clear();
    catalogoOid_.clear();
    catalogoLetto_ = false;
    temporaneeNote_ = false;
    mancante_.clear();
    toccate_.clear();
}

void TUniDB::DimenticaStruttura()
{
    azzeraCatalogo();
    strutture_.clear();
    domains_.clear();
    dominiSenzaDefault_.clear();
    dominiLetti_ = false;
    if (!conn_)
        return;
    conn_->forgetAhead();
    try {
        if (auto* pg = dynamic_cast<PgConnection*>(conn_.get()))
            pg->refreshTypes();
    } catch (const DbError&) {
        // a session that fails here fails again at its next statement, which says so
    }
}

QString TUniDB::SqlCatalogo()
{
    return QString::fromLatin1(kCatalogo).arg(QLatin1String(kTutte));
}

void TUniDB::leggiCatalogo(const QString& solo)
{
    auto* pg = dynamic_cast<PgConnection*>(conn_.get());
    if (!pg)
        return;
    ResultSet rs;
    if (!solo.isEmpty()) {
        rs = run(QString::fromLatin1(kCatalogo).arg(QLatin1String(kUna)), {quoteIdent(solo, DbEngine::PostgreSQL)});
    } else if (auto letto = pg->takeAhead(SqlCatalogo())) {
        rs = std::move(*letto);  // read while the start did other things
    } else {
        rs = run(SqlCatalogo(), {});
    }
    // the temporary tables last, each table's columns in their order
    struct Chiave {
        bool temp;
        quint32 oid;
        int colonna;
        bool operator<(const Chiave& o) const
        {
            return std::tie(temp, oid, colonna) < std::tie(o.temp, o.oid, o.colonna);
        }
    };
    std::vector<std::pair<Chiave, qsizetype>> ordinate;
    ordinate.reserve(rs.rows.size());
    for (qsizetype i = 0; i < qsizetype(rs.rows.size()); ++i) {
        const Row& r = rs.rows[size_t(i)];
        ordinate.push_back({{r[8].toBool(), quint32(r[0].toLongLong()), r[3].toInt()}, i});
    }
    std::sort(ordinate.begin(), ordinate.end());
    {
        std::vector<Row> righe;
        righe.reserve(rs.rows.size());
        for (const auto& o : ordinate)
            righe.push_back(std::move(rs.rows[size_t(o.second)]));
        rs.rows = std::move(righe);
    }
    if (solo.isEmpty())
        azzeraCatalogo();
    // The program's text type is a domain per length, qrv_varchar_<length>.
    const QLatin1StringView dominio("qrv_varchar_");
    // The lengths first: describing a column of the program's text type asks for them.
    QHash<unsigned, TabellaCatalogo> lette;
    QHash<unsigned, QString> nomi;
    std::vector<unsigned> ordine;
    for (const Row& r : rs.rows) {
        const unsigned oid = unsigned(r[0].toLongLong());
        auto it = lette.find(oid);
        if (it == lette.end()) {
            it = lette.insert(oid, TabellaCatalogo{});
            it->oid = oid;
            it->indice = r[2].toBool();
            nomi.insert(oid, r[1].toString().toLower());
            ordine.push_back(oid);
        }
        if (const QString tipo = r[7].toString(); tipo.startsWith(dominio)) {
            bool numero = false;
            const int lunghezza = QStringView(tipo).mid(dominio.size()).toInt(&numero);
            if (numero && lunghezza >= 0 && tipo.back().isDigit() && tipo.at(dominio.size()).isDigit())
                it->varchar.insert(r[3].toInt(), lunghezza);
        }
    }
    for (const unsigned oid : ordine) {
        // a temporary table hides the table of the same name
        const QString& nome = nomi[oid];
        if (auto vecchia = catalogo_.find(nome); vecchia != catalogo_.end())
            catalogoOid_.remove(vecchia->oid);
        catalogo_.insert(nome, lette[oid]);
        catalogoOid_.insert(oid, nome);
    }
    for (const Row& r : rs.rows) {
        const unsigned oid = unsigned(r[0].toLongLong());
        TabellaCatalogo& t = catalogo_[nomi[oid]];
        if (t.oid != oid)
            continue;
        ColumnInfo ci;
        ci.name = r[4].toString();
        pg->describeColumn(ci, unsigned(r[5].toLongLong()), r[6].toInt(), oid, r[3].toInt());
        t.colonne.push_back(ci);
    }
    if (solo.isEmpty())
        catalogoLetto_ = temporaneeNote_ = true;
}

void TUniDB::PreparaCatalogo()
{
    if (!dialetto().CatalogoInMemoria || !conn_ || catalogoLetto_)
        return;
    try {
        leggiCatalogo(QString());
    } catch (...) {
        azzeraCatalogo();
    }
}

const TUniDB::TabellaCatalogo* TUniDB::tabellaCatalogo(const QString& nome)
{
    if (!dialetto().CatalogoInMemoria || !conn_)
        return nullptr;
    if (!catalogoLetto_)
        leggiCatalogo(QString());
    const QString chiave = nome.toLower();
    // made beforehand, not created yet
    if ((!preparate_.isEmpty() && preparate_.contains(chiave)) || (!inAttesa_.isEmpty() && inAttesa_.contains(chiave)))
        return nullptr;
    if (auto it = catalogo_.constFind(chiave); it != catalogo_.constEnd())
        return &*it;
    if ((temporaneeNote_ && IsTabellaTempLocale(nome)) || chiave == mancante_)
        return nullptr;
    // A table the whole catalogue did not hold is most often still missing (a
    // pass asks for each table before it creates it): the server is asked
    // whether the name is there before the structure is read, a question it
    // answers without planning the structure's query. A table this object
    // has just made or changed is there, and is read without asking.
    if (catalogoLetto_ && !toccate_.remove(chiave) &&
        run(QString::fromLatin1(kEsiste), {quoteIdent(nome, DbEngine::PostgreSQL)}).rows.empty()) {
        mancante_ = chiave;
        return nullptr;
    }
    leggiCatalogo(nome);
    auto it = catalogo_.constFind(chiave);
    if (it == catalogo_.constEnd()) {
        mancante_ = chiave;
        return nullptr;
    }
    return &*it;
}

void TUniDB::dimenticaCatalogo(const QString& sql, bool esitoNoto)
{
    if (catalogo_.isEmpty() && !catalogoLetto_)
        return;
    static const QRegularExpression ddl(QStringLiteral("\\b(create|alter|drop)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (!ddl.match(sql).hasMatch())
        return;
    // A new domain changes no table, and a new index only the table it is
    // on (neither makes a temporary table): the catalogue keeps the others (a pass that creates hundreds of
    // tables would otherwise read the whole of it again after each one).
    // A domain's default changes no column's type either.
    static const QRegularExpression predefinitoDominio(
        QStringLiteral("^\\s*alter\\s+domain\\s+[a-z0-9_]+\\s+set\\s+default\\s+(''|0)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    if (DbConnection::makesDomain(sql) || predefinitoDominio.match(sql).hasMatch())
        return;
    static const QRegularExpression nuovoIndice(
        QStringLiteral("^\\s*create\\s+(unique\\s+)?index\\s+(if\\s+not\\s+exists\\s+)?(\"[^\";]+\"\\s+|[a-z0-9_]+\\s+)?"
                       "on\\s+(only\\s+)?(\"([^\";]+)\"|([a-z0-9_]+))\\s*\\([^;]*\\)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    if (const auto m = nuovoIndice.match(sql); m.hasMatch()) {
        const QString tabella = (m.capturedLength(6) > 0 ? m.captured(6) : m.captured(7)).toLower();
        if (esitoNoto && catalogo_.contains(tabella)) {
            indiceInArrivo_ = tabella;
            return;
        }
        if (auto it = catalogo_.find(tabella); it != catalogo_.end()) {
            catalogoOid_.remove(it->oid);
            catalogo_.erase(it);
            toccate_.insert(tabella);
        }
        return;
    }
    // Only a statement that says so makes a temporary table.
    static const QRegularExpression temporanea(QStringLiteral("\\b(temp|temporary)\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    if (temporanea.match(sql).hasMatch())
        temporaneeNote_ = false;
    // What may change tables it does not name (a domain, a schema, an index
    // of any name) makes the whole catalogue be read again.
    static const QRegularExpression tutto(QStringLiteral("\\b(schema|domain|type|extension|owned|database|index)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (tutto.match(sql).hasMatch()) {
        azzeraCatalogo();
        return;
    }
    static const QRegularExpression nuovaTabella(
        QStringLiteral("\\bcreate\\s+(?:(?:global\\s+|local\\s+)?(?:temp|temporary|unlogged)\\s+)?table\\s+"
                       "(?:if\\s+not\\s+exists\\s+)?(?:\"([^\";]+)\"|([a-z0-9_]+))"),
        QRegularExpression::CaseInsensitiveOption);
    if (const auto m = nuovaTabella.match(sql); m.hasMatch())
        toccate_.insert((m.capturedLength(1) > 0 ? m.captured(1) : m.captured(2)).toLower());
    const QString testo = sql.toLower();
    for (auto it = catalogo_.begin(); it != catalogo_.end();) {
        if (testo.contains(it.key())) {
            toccate_.insert(it.key());
            catalogoOid_.remove(it->oid);
            it = catalogo_.erase(it);
        } else {
            ++it;
        }
    }
}
