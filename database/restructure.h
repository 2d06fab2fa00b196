#pragma once
// The structure check of a table against its resource description, the
// rebuild of a table whose structure differs, and the replacement of a
// table's rows by rows imported from a file.
//
// A rebuild never loses data without saying so: it runs in one transaction,
// copies the rows into the new structure, checks that every row and every
// value of the columns both structures share came across unchanged, keeps the
// old rows until then, and refuses (leaving the table as it was) a value that
// the new structure cannot hold. Columns that the description no longer has
// and that held data are reported, and the old table is then kept under a
// backup name so that their data can still be read.

#include <QString>
#include <QStringList>

#include "database/dbtypes.h"

namespace qrv {
class TDataSet;
}

// -1: the check cannot be made; 0: the table matches its description; 1: it differs.
int VerificaStruttura(int IdRes);

// Rebuilds the table of IdRes from its description, carrying its rows across.
bool RistrutturaTabella(int IdRes, bool GeneraMessaggio, const TProgressCallBack& ProgressCallBack);

// What the last rebuild found (for the caller's messages and the tests).
struct TEsitoRistrutturazione {
    QString Tabella;
    QStringList ColonneEliminateConDati;  // columns no longer described that held data
    QString TabellaConservata;            // the old table kept under this name ("" when dropped)
    QString Errore;                       // why the rebuild was refused ("" when done)
};
const TEsitoRistrutturazione& UltimaRistrutturazione();

// Replaces the rows of a table with the rows of a source dataset, guarded by
// the source file's stamp (recorded under "ImportaDati_" + table) and by a
// backup copy.
bool AggiornaTabella(const QString& NomeTabella, qrv::TDataSet* Sorgente, const QString& UltimaModifica,
                     const TProgressCallBack& ProgressCallBack);
