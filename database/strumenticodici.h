#pragma once
// A taxpayer's code across every table of the current database: found,
// renamed, cloned under another code or deleted. Support puts right with
// these a code typed wrong on many rows, or a return to duplicate.
//
// Each change runs in one transaction under the record lock of the codes it
// touches (the lock an open return holds), so that another workstation
// cannot work on them meanwhile and a failure, or a crash, leaves every table
// as it was. A rename or a clone whose new code is already a key1 anywhere is
// refused before anything changes. Table and column names come from the
// catalogue and values go into statements quoted.

#include <QString>
#include <QStringList>
#include <functional>

// What a run says while it works: the lines of the window's log and the two
// panels of its status bar. Either may be empty.
struct TAvanzamentoStrumenti {
    std::function<void(const QString& Riga)> Log;
    std::function<void(const QString& Pannello1, const QString& Pannello2)> Stato;

    void log(const QString& riga) const
    {
        if (Log)
            Log(riga);
    }
    void stato(const QString& p1, const QString& p2 = QString()) const
    {
        if (Stato)
            Stato(p1, p2);
    }
};

// The tables of the current database the tools visit, in the server's order.
QStringList TabelleStrumenti();

// The table's key1 is a text column and some row's key1 is the code.
bool EsisteCodFiscKey1(const QString& NomeTabella, const QString& CodFisc);
// The rows whose key1 is the code; 0 when key1 is not a text column.
int ContaCodFiscKey1(const QString& NomeTabella, const QString& CodFisc);
// The text columns of 11 to 20 characters: key1 and the other columns that
// hold tax codes or VAT numbers.
QStringList ColonneCodice(const QString& NomeTabella);
// The code is in one of the table's candidate columns.
bool EsisteCodFiscAll(const QString& NomeTabella, const QString& CodFisc);

// One table's part of a run (inside the caller's transaction): false, and
// the failure reported under the routine's name, when the table refuses.
bool RenameCodFisc(const QString& NomeTabella, const QString& Old, const QString& New,
                   const TAvanzamentoStrumenti& A = {});
bool CloneCodFisc(const QString& NomeTabella, const QString& SourceCodFisc, const QString& DestCodFisc,
                  const TAvanzamentoStrumenti& A = {});

// True when some table's key1 holds the code; each such table is logged
// with the line the caller's window gives (its name and its count as %1, %2).
bool LoopEsisteCodFisc(const QString& CodFisc, const TAvanzamentoStrumenti& A = {},
                       const QString& RigaTrovata = QStringLiteral("Codice fiscale già presente nella tabella: %1"));

// The whole runs: every table in one transaction under the codes' locks.
// False, and no table changed, on an empty or equal code, a new code already
// present, a lock held elsewhere, a table that refuses or a failed commit.
bool LoopRenameCodFisc(const QString& Old, const QString& New, const TAvanzamentoStrumenti& A = {});
bool LoopCloneCodFisc(const QString& SourceCodFisc, const QString& DestCodFisc, const TAvanzamentoStrumenti& A = {});
bool LoopDeleteCodFisc(const QString& CodFisc, const TAvanzamentoStrumenti& A = {});

// The registry's data of a code for the windows' label: VAT number, name
// and first name joined by blanks; empty when the code is not there.
QString InfoAnagraficaCodFisc(const QString& CodFisc);
