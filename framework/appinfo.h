#pragma once
// Application information: the version an executable carries, the shared file
// in which every product of the suite records its last run, single values of
// the installation's configuration files, file stamps, the suite's product
// table, and the small hooks on the main window's status bar and header.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

#include "framework/globals.h"

// The version this program carries, major.minor.release.build.
QString VersioneProgramma();

// The version of an executable: the text (empty when the file is missing or
// carries none) and its four numbers.
void GetInfoBuild(const QString& FileName, QString& Versione);
bool GetInfoBuild(const QString& FileName, TBuildWord& Build);

// Rewrites this product's section of the applications information file.
bool AggiornaInfoApplicazioni();

// Single values of the configuration files: 0 disk settings, 1 application
// options, 2 user options (the first two under the work semaphore).
void ScriviFileConfigurazione(int Tipo, const QString& Sezione, const QString& Chiave, const QString& Valore);
void LeggiFileConfigurazione(int Tipo, const QString& Sezione, const QString& Chiave, QString& Valore,
                             const QString& Default);

// Last write of a file in local time; an invalid date-time on failure (reported).
QDateTime GetDataUltimaModifica(const QString& FileName);
// A file time (milliseconds since the epoch, UTC) as local date-time;
// invalid when it cannot be converted.
QDateTime FileTimeToDataOra(qint64 MillisecondiUtc);

// The suite's products.
struct TProdotto {
    int IdApplicazione;
    const char* Sigla;
    const char* Descrizione;
    const char* Identificativo;
    int IdApplicazioneCaf;
};
const std::vector<TProdotto>& TabellaProdotti();
int IndiceProdotto(const QString& Sigla);    // row 1..25, 0 when not in the table
int GetGruppoProdotto(const QString& Sigla);  // IdApplicazione, 0 when not in the table
int GetIdProdotto(const QString& Sigla);      // IdApplicazioneCaf, 0 when not in the table

// A panel of the main window's status bar: shown with the text, hidden when
// the text is empty. Nothing without a main window or such a panel.
void SetTextStatusBar(int Index, const QString& Testo, int Larghezza = 0, int ImageIndex = -1);
// The platform's built-in message texts that the program replaces.
void SostituisciTestoRisorsa(const QString& Risorsa, const QString& Testo);
QString TestoRisorsa(const QString& Risorsa, const QString& Predefinito);
// The text of the main window's header label.
void GetTestoHeader(QString& Testo);

// Compares two versions by their first three numbers: 0 A older, 1 equal,
// 2 A newer (a missing or non-numeric part counts as 0).
int ConfrontaVersioni(const QString& VersioneA, const QString& VersioneB);

// The table name of a resource id, as the resource descriptions give it; the
// database layer fills this at start (empty: no name).
std::function<QString(int IdRes)>& NomeTabellaRisorsa();

// The work semaphore guards the rewriting of the installation's shared files;
// its unit fills these at start. Empty: the file is rewritten unguarded.
struct TSemaforoLavoro {
    std::function<bool(const QString& Info)> Start;
    std::function<void()> End;
};
TSemaforoLavoro& SemaforoLavoro();
