#pragma once
// Porting of the client registry kept by the management program in its
// Firebird archives: "DatiComuni.gdb" lists the companies kept (table
// "ditte"), and each company's archive holds the registry tables
// "anagraficasocieta" and "anagrafica". Their rows are turned into rows of
// the porting exchange layout (field names of that layout) and those rows
// into the central registry.
//
// Everything read is outside input: a row whose tax code is unusable, or
// whose value does not fit the registry's column, is left out and listed in
// the report, never cut. The archives are read whole before anything is
// written; an archive that cannot be read (locked by another program,
// damaged, wrong credentials) stops the porting with its reason and the
// registry stays as it was. The registry is written in one transaction;
// a taxpayer already there keeps its card.

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "mainwindow/archiviofirebird.h"

// One company archive of the list.
struct TArchivioGestionale {
    QString Codice, Azienda, Modulo;
    QString Archivio;  // the file name
    QString Percorso;  // the whole path it is opened from
};

enum class TTabellaGestionale { AnagraficaSocieta, Anagrafica };

// One archive row: column name in lower case -> value.
using TRigaGestionale = QHash<QString, QVariant>;
// One row of the exchange layout: field name -> value; fields not set are absent.
using TRigaScambio = QMap<QString, QString>;

// A mapped row: the exchange row when its tax code is usable, else the
// report line (three blanks, then the row's values separated by "; ").
struct TRigaMappata {
    bool Portata = false;
    TRigaScambio Riga;
    QString RigaReport;
};

// The mapping of one row of either table.
TRigaMappata MappaRigaGestionale(TTabellaGestionale Tabella, const TRigaGestionale& Riga);

// The registry columns of an exchange row (column -> value: texts, the
// birth date as a QDate). Empty with the reason in Errore when a value does
// not fit its column (Colonne: the registry's columns and their lengths).
struct TColonnaAnagraficaUnica {
    QString Nome;
    int Lunghezza = 0;  // 0: no limit (a date)
};
QMap<QString, QVariant> RigaRegistroDaScambio(const TRigaScambio& Riga, const QList<TColonnaAnagraficaUnica>& Colonne,
                                              QString& Errore);

// What a porting did.
struct TEsitoPortingGestionale {
    int Lette = 0;         // rows read from both tables of every archive
    int Inserite = 0;      // new registry cards
    QStringList Presenti;  // tax codes already in the registry, left as they were
    QStringList Report;    // the lines of the rows left out (empty when none)
    QMap<QString, int> LettePerArchivio;  // archive file name -> rows read
    QString FileReport;    // the PDF of the left-out rows, when written
};

// The company archives of a folder: from "DatiComuni.gdb"'s table "ditte"
// when that can be read, else every ".gdb" file of the folder (files only,
// by name) that holds both registry tables; a file that cannot be opened
// is not listed but named in NonLeggibili ("file: reason"). False with the
// reason in Errore when the folder has none or the archives cannot be read
// here.
bool CaricaArchiviGestionale(const QString& Server, const QString& Cartella, const TCredenzialiArchivio& Credenziali,
                             QList<TArchivioGestionale>& Archivi, QString& Errore, QStringList* NonLeggibili = nullptr);

// Reads the registry rows of the given archives and maps them. False with
// the reason in Errore (the archive named) at the first archive that
// cannot be read; Righe then holds nothing.
bool LeggiArchiviGestionale(const QString& Server, const QList<TArchivioGestionale>& Archivi,
                            const TCredenzialiArchivio& Credenziali, QList<TRigaScambio>& Righe,
                            TEsitoPortingGestionale& Esito, QString& Errore);

// Writes the rows into the central registry in one transaction: new tax
// codes get a card, those already there are listed in Esito.Presenti, rows
// whose values do not fit go to Esito.Report. False with the reason in
// Errore when the write fails; then nothing is written.
bool ScriviAnagraficaCentrale(const QList<TRigaScambio>& Righe, TEsitoPortingGestionale& Esito, QString& Errore);

// The whole porting from the archive folder Cartella (Server empty: the
// archives are files opened here): the archives listed as
// CaricaArchiviGestionale lists them (only those whose file name is in
// Scelti, when Scelti is not empty), read, mapped and written into the
// central registry. A file that cannot be opened (among Scelti, or any
// when Scelti is empty) stops the porting with its reason. With CartellaReport, the rows left out are also written
// there as "ReportGestionale_<yyyymmddhhnnss>.pdf". False with the reason
// in Errore; then the registry is as it was.
bool PortaDaArchiviGestionale(const QString& Server, const QString& Cartella, const TCredenzialiArchivio& Credenziali,
                              QString& Errore, TEsitoPortingGestionale* Esito = nullptr,
                              const QStringList& Scelti = {}, const QString& CartellaReport = QString());

// Writes the report lines as "ReportGestionale_<yyyymmddhhnnss>.pdf" in
// Cartella, under the line that says they are not ported; the file's path,
// empty when there is nothing to write or it could not be written.
QString ScriviReportGestionale(const QStringList& Report, const QString& Cartella);
// Tells the user the outcome of a porting.
void MostraEsitoPortingGestionale(const TEsitoPortingGestionale& Esito);

// The whole porting as one command: the archives of
// Cartella on Server (empty: files opened here; a server asks the user and
// password, starting from Credenziali's user, which keeps what was typed),
// the chosen ones (Scelti empty: all), the report of the rows left out
// written in the porting folder. The outcome, or the reason nothing was
// ported, is shown to the user. True when the registry was written.
bool EseguiPortingGestionale(const QString& Server, const QString& Cartella, const QStringList& Scelti,
                             TCredenzialiArchivio& Credenziali);
