#pragma once
// A table of an SQLite file as earlier versions of the program made it: its
// numbers under a longer check, its dates checked by triggers before each
// write instead of by a check of the table. What a start must find and make
// again in the present form.
#include <QString>
#include <QStringList>

namespace qrv {
class DbConnection;
}

namespace qrvtest {

enum class FormaPrecedente {
    Prima,              // the first: each trigger compared every date with its rewritten form
    OgniAggiornamento,  // shorter triggers, those of an update run at every update
    ColonneDate,        // the same, an update's run only when it writes a date
};

// The statements that make table `t` (of the present form, in the file open
// on `c`) again in the form `f`, with its rows and row numbers and its
// indexes. The present form's own check of the dates is gone from it.
QStringList IstruzioniFormaPrecedente(qrv::DbConnection& c, const QString& t, FormaPrecedente f);

} // namespace qrvtest
