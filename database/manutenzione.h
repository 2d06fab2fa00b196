#pragma once
// What the table-maintenance console reads and keeps about the tables of the
// current database: the list with dates and row counts under its filters,
// the dates the program records for the tables it creates and changes there
// (neither engine keeps a table's creation or modification time in its
// catalogue), the check of a name typed or chosen against the catalogue, and
// the tables a free statement writes to.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

// Filters of the list, as the console's radio group numbers them.
enum : int { ftTutte = 0, ftProgrammaCorrente = 1, ftAnnoApplicazione = 2 };

struct TInfoTabella {
    QString Nome;
    QString DataCreazione;  // dd/mm/yyyy hh:mm:ss, empty when not recorded
    QString DataModifica;
    qint64 Righe = -1;      // -1 when not counted
};

// The table of the recorded dates.
inline const QString NomeTabellaDateTabelle = QStringLiteral("tbl_date_tabelle");

// The tables of the current database by name (case aside), kept by the filter:
// every one, those named in TabelleProgramma (case aside), those whose name
// holds "2025"; a non-empty Testo keeps only names holding it (case counts).
// Row counts only with Conteggio. nullopt-like: Ok false when the catalogue
// cannot be read.
std::vector<TInfoTabella> ElencoTabelleManutenzione(int Filtro, const QString& Testo, bool Conteggio,
                                                    const QStringList& TabelleProgramma, bool* Ok = nullptr);
// One table's dates and count, as the list shows them.
TInfoTabella InfoTabellaManutenzione(const QString& NomeTabella);

// Records now as the table's creation (and modification) or modification date.
bool RegistraCreazioneTabella(const QString& NomeTabella);
bool RegistraModificaTabella(const QString& NomeTabella);
// Forgets a dropped table's dates.
bool DimenticaDateTabella(const QString& NomeTabella);

// A plain name that names a table of the current database now.
bool TabellaNelCatalogo(const QString& NomeTabella);

// The tables a statement of the program's SQL writes to (insert into, update,
// delete from, drop, alter, truncate, create table ... as): what its lock
// covers. Names as written.
QStringList TabelleScritteDaSQL(const QString& SQL);
// Whether a statement only reads (a select or a with ... select).
bool IsSoloLettura(const QString& SQL);
