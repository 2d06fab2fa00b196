#pragma once
// The program writes its statements in one flavour of SQL (the one its data
// API and builders compose: "top", "#temp" tables, [names], getdate(),
// isnull, len, charindex, '+' joining texts). This translator turns that text
// into the SQL of the engine in use. What it cannot translate faithfully it
// refuses with a DbError of kind Untranslatable instead of guessing.

#include <QString>

namespace qrv {

enum class DbEngine { SQLite, PostgreSQL };

QString engineName(DbEngine e);

// Translates one statement or a script of statements separated by ';'.
QString translateSql(const QString& sql, DbEngine engine);

// Quotes a table or column name for the engine (lower-cased on PostgreSQL,
// where unquoted names fold to lower case).
QString quoteIdent(const QString& name, DbEngine engine);

// When a select (already in the engine's SQL) reads one table without
// grouping, joining or aggregating, adds the engine's row identity as the
// column qrv_rid, so that its rows can be written back, and gives the table.
// Otherwise returns the statement unchanged and an empty table.
QString editableSelect(const QString& nativeSql, DbEngine engine, QString* table);

// The table that a statement reads or writes: the first name after "from",
// "into", "update" or "table", without quotes, brackets or owner prefixes.
// Empty when there is none.
QString tableOfStatement(const QString& sql);

} // namespace qrv
