#pragma once
// The heading a user reads over a column of a list: a column of a table that
// a description defines carries the description's caption, a column of a
// general table the label the program gives it; nothing else is known, and
// the caller then shows the column's name written readably.

#include <QString>

// The heading of column Campo: from the description IdRes when it is one
// (>= 0), else from the description or general table named NomeTabella;
// empty when neither knows the column.
QString TitoloColonnaTabella(int IdRes, const QString& NomeTabella, const QString& Campo);
