#pragma once

// The data API: plain routines over the process's one database object. Every
// other layer reads and writes the database through these, never through the
// object itself.
//
// Statement texts are written in the program's SQL with their text literals
// between double quotes ("ABC"); a double quote inside a value is written
// twice (the builders below do it). PreparaSQL turns the literals into the
// engine's apostrophe literals before a text is run, and the database object
// translates what remains of the program's SQL for the engine.

#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/locks.h"
#include "database/sqlbuilders.h"
#include "database/unidb.h"


// Type codes of the values read (the variant types callers name).
enum : int { varInteger = 3, varDouble = 5, varVariant = 12, varString = 256 };

// ---------------------------------------------------------------- the database object of the process
TUniDB* GetUniDB();
// Sets the process's database object (the start-up creates it; tests set their own).
void SetUniDB(TUniDB* db);
bool EsisteConnessione();
bool Connesso();

// ---------------------------------------------------------------- statements (the literal rule)
// Turns the double-quoted literals of a statement into apostrophe literals:
// apostrophes are doubled, double quotes become apostrophes, and a double
// quote written twice inside a literal stays one double quote of the value.
// A literal left open is refused (DbError).
QString PreparaSQL(const QString& SQL);
// The text with every apostrophe written twice.
QString RaddoppiaApici(const QString& Testo);
// A value as a double-quoted literal of the program's SQL: "l'anno ""x""".
QString Virgolette(const QString& valore);

// The value bound in place of a literal that holds this text, so that what is
// stored is what the literal stored: the same text, never a null (an empty
// text stays empty), a date written year/month/day as the engines' ISO date,
// as the translation of a statement turns such a literal.
QVariant ValoreLegato(QString Testo);

TUniQuery* EseguiQuery(const QString& SQL, bool AbilitaLock = false, const QString& InfoLock = QString(),
                       bool ViewError = true);
// A query whose values come as parameters: "?" in the text (outside its
// literals) for each value of Parametri, in order. The text stays the same
// whatever the values, so the engine prepares it once and keeps it: for the
// reads by key repeated taxpayer after taxpayer. Locks as EseguiQuery's. A failure is
// reported as EseguiQuery reports it, naming the text Segnalato gives (the
// query with its values written in) when there is one.
TUniQuery* EseguiQueryParametri(const QString& SQL, const QVariantList& Parametri, bool AbilitaLock = false,
                                const QString& InfoLock = QString(), bool ViewError = true,
                                const std::function<QString()>& Segnalato = {});
bool EseguiSQL(const QString& SQL, const QStringList& NomeTabelleLock = {}, const QString& InfoLock = QString(),
               bool ViewError = true);
// A select whose values come as parameters: "?" in the text (outside its
// literals) for each value of Parametri, in order. The text stays the same
// whatever the values, so the engine prepares it once and keeps it: for the
// reads repeated row after row (one per return of a filing run). Read only,
// no locks; the values as the engine gives them. A failure is reported under
// "EseguiSelectParametri" when ViewError, and gives false.
bool EseguiSelectParametri(const QString& SQL, const QVariantList& Parametri, qrv::ResultSet& Risultato,
                           bool ViewError = true);
// A select that the caller will run shortly with EseguiSelectParametri (or
// EseguiSelectRighe): a server is sent it, with any others asked since,
// beside the next select the program's connection runs (one round trip for
// all), and the caller's select of the same text and values takes its rows,
// unless this process wrote something since.
// Nothing is sent ahead where it cannot be (no connection, a transaction
// open, the embedded engine): the caller's select runs as ever.
void LeggiAccantoAllaProssima(const QString& SQL, const QVariantList& Parametri);
// The reads that asked for a select beside are over (a section's opening has
// loaded its row and run its carry-in): its rows, taken or not, go, and a
// later run of the same select reads the server again.
void DimenticaLettureAccanto();
// While one lives, EseguiSelectParametri and EseguiSelectRighe read nothing:
// each asks for its select to be read beside the next one
// (LeggiAccantoAllaProssima) and gives no rows. So a section asks for the
// reads its carry-in will make by calling the very readers the carry-in
// calls (those that only read), their texts and values the same.
class TLettureChiesteAvanti {
public:
    TLettureChiesteAvanti();
    ~TLettureChiesteAvanti();
    TLettureChiesteAvanti(const TLettureChiesteAvanti&) = delete;
    TLettureChiesteAvanti& operator=(const TLettureChiesteAvanti&) = delete;
};
// The same with each row handed to `Riga` as it is read (its index and
// values, see qrv::LettoreRiga) instead of a result set: the reads a batch
// makes for every return, without a set of rows made and freed for each.
// Rows read beside another select (LeggiAccantoAllaProssima) are taken as
// EseguiSelectParametri takes them.
bool EseguiSelectRighe(const QString& SQL, const std::vector<QVariant>& Parametri, const qrv::LettoreRiga& Riga,
                       bool ViewError = true);
// The same with every value as text (testoValore's), for readers of many rows
// that want nothing else: the engine hands its texts over without a typed
// value made for each. Failures as EseguiSelectParametri's.
bool EseguiSelectTesto(const QString& SQL, const QVariantList& Parametri, qrv::TextResult& Risultato,
                       bool ViewError = true);
// The same with the texts packed (qrv::PackedText).
bool EseguiSelectTestoCompatto(const QString& SQL, const QVariantList& Parametri, qrv::PackedText& Risultato,
                               bool ViewError = true);
// A write whose values come as parameters: "?" in the text (outside its
// literals) for each value of Parametri, in order; a null QVariant writes a
// null, an amount goes as its exact decimal text (TImporto::Testo(), never a
// double). The text stays the same whatever the values, so it is translated
// once and the engine prepares it once and keeps it: for the writes repeated
// row after row. Locks, trace and the report of a failure as EseguiSQL's.
bool EseguiSQLParametri(const QString& SQL, const QVariantList& Parametri, const QStringList& NomeTabelleLock = {},
                        const QString& InfoLock = QString(), bool ViewError = true);
// As EseguiSQLParametri, giving the number of rows the statement touched. With
// Segnalato, a failure is reported naming its text (the statement with its
// values written in, as it was run before its values were bound) instead of
// the statement and its parameters.
bool EseguiSQLParametriRighe(const QString& SQL, const QVariantList& Parametri, int& RowsAffected,
                             const QStringList& NomeTabelleLock = {}, const QString& InfoLock = QString(),
                             bool ViewError = true, const std::function<QString()>& Segnalato = {});
// As EseguiSQL, giving the number of rows the statement touched.
bool EseguiSQLRighe(const QString& SQL, int& RowsAffected, const QStringList& NomeTabelleLock = {},
                    const QString& InfoLock = QString(), bool ViewError = true);
TUniTable* ApriTabella(const QString& NomeTabella, const QString& InfoLock, bool Apri, bool AbortLockOp, bool AbilitaLock,
                       bool CheckExists);
void ChiudiQuery(TUniQuery*& Query);
void ChiudiQuery(TUniTable*& Query);
// Takes on a query opened without a lock the table lock EseguiQuery takes
// with AbilitaLock, released when the query is closed; false when not taken.
bool BloccaQuery(TUniQuery* Query, const QString& InfoLock);
void ChiudiTabella(TDataSet*& DataSet);
void ChiudiTabella(TUniTable*& DataSet);
void ChiudiTabella(TVirtualTable*& DataSet);
QString GetNomeTabellaDataSet(TDataSet* DataSet);
bool SvuotaTabella(const QString& NomeTabella, int MaxRecords);
bool SvuotaDataSet(TDataSet* DataSet, int MaxRecords);

// ---------------------------------------------------------------- forwarding to the database object
QString GetNomeDatabase();
bool EsisteDatabase(const QString& NomeDatabase);
bool CreaDatabase(const QString& NomeDatabase);
bool EliminaDatabase(const QString& NomeDatabase);
bool ConnettiDatabase(const QString& NomeDatabase);
bool DisconnettiDatabase();
// Before a write of rows that exist nowhere else: the commits wait for the
// disk again if a start preparing a new database had them stop.
void ConcludiPreparazioneDatabase();
TTipoCampo ParadoxToTipoCampo(QChar TipoCampo);
TListaCampiDef CreaListaCampi(std::initializer_list<TCampoDef> CampiDef);
TListaCampiDef GetListaCampiTabellaRes(const TMemIniFile& FileRes);
TListaCampiDef GetListaCampiTabella(const QString& NomeTabella);
QStringList GetListaNomeCampi(const QString& NomeTabella);
bool EsisteCampo(const TListaCampiDef& ListaCampi, const QStringList& NomeCampo);
bool EsisteCampo(const QString& NomeTabella, const QStringList& NomeCampo);
bool EsisteTabella(const QString& NomeTabella, bool ShowError = false);
bool EsisteTabellaIdRes(int IdRes, const QString& NomeFileInf, bool ShowError);
bool EliminaTabella(const QString& NomeTabella);
bool CreaTabella(const QString& NomeTabella, const TListaCampiDef& ListaCampi);
bool CreaTabellaDaIdRes(int IdRes, const QString& PathAlternativa, const QString& NomeAlternativo, bool GeneraMessaggio,
                        bool GeneraIndice);
bool EsisteIndice(const QString& NomeTabella);
// A fingerprint of the tables' structure as the database holds it (TUniDB::ImprontaStruttura).
QByteArray ImprontaStrutturaTabelle(const QStringList& NomiTabelle);
bool CreaIndice(const QString& NomeTabella);
bool CreaIndiceDaFileRes(const QString& NomeFileRes);
bool RebuildIndice(const QString& NomeTabella);
bool GetNumeroVincoliTabella(const QString& NomeTabella, int& NumeroVincoli);
bool CreaVincoliTabella(const QString& NomeTabella);
bool CreaTabellaTempListaCampi(const QString& NomeTabellaTemp, const TListaCampiDef& ListaCampi);
bool CreaTabellaTemp(TDataSet* DataSet, const QString& NomeTabellaTemp, TCRBatchMode Mode, bool SoloStruttura);
TVirtualTable* CreaTabellaVirtualeListaCampi(const TListaCampiDef& ListaCampi);
TVirtualTable* CreaTabellaVirtualeDaDataSet(TDataSet* DataSet, bool SoloStruttura);
TVirtualTable* CreaTabellaVirtualeDaTabella(const QString& NomeTabellaSource, bool SoloStruttura);
bool CopiaDataSet(TDataSet* DataSetSrc, TDataSet* DataSetDest, const TProgressCallBack& ProgressCallBack);
bool CopiaTabella(const QString& NomeTabellaSource, const QString& NomeTabellaDest);
bool CopiaTabellaDaDataSet(TDataSet* DataSetSrc, const QString& NomeTabellaDest, TCRBatchMode Mode);
bool ImportaTabella(const QString& NomeTabellaDest, TDataSet* DataSetSrc, const TProgressCallBack& ProgressCallBack);
int GetNumeroUtentiConnessi(const QString& ExeName);
TListaUtentiConnessi GetListaUtentiConnessi();

// Server and connection data.
QDateTime GetDataOraServer();
QString GetNomeIstanza();
QString GetServerConnessione();
QString GetAuthenticationConnessione();
QString GetUtenteConnessione();
QString GetPasswordConnessione();
QStringList GetListaDatabase();

// ---------------------------------------------------------------- transactions
bool InizioTransazione();
bool ConsolidaTransazione();
bool FineTransazione();
// A transaction for a batch over many returns (a block of them committed at
// once): its statements run without a savepoint each. Inside it, each
// return's work goes in a level opened by InizioTransazioneRipristinabile:
// when that level ends without its ConsolidaTransazione, only what it wrote
// is undone (back to its savepoint) and the block goes on. Ended with
// ConsolidaTransazione and FineTransazione as any transaction; inside an
// open transaction it is an ordinary level of it.
bool InizioTransazioneBlocco();
// A level that can fail alone inside a block; anywhere else an ordinary
// InizioTransazione (outside a transaction it starts one).
bool InizioTransazioneRipristinabile();

// ---------------------------------------------------------------- field read and write by key
QVariant GetValoreCampo(TDataSet* DataSet, const QString& NomeCampo, const QVariant& Default, bool ShowError = false,
                        int TipoVar = varVariant);
QVariant GetValoreCampo(TDataSet* DataSet, int NumeroRecord, const QString& NomeCampo, const QVariant& Default,
                        bool ShowError = false, int TipoVar = varVariant);
QVariant GetValoreCampo(TDataSet* DataSet, int NumeroRecord, int NumeroCampo, const QVariant& Default, bool ShowError = false,
                        int TipoVar = varVariant);
QVariant GetValoreCampo(TDataSet* DataSet, const QString& NomiCampiChiave, const QVariant& ValoriChiave,
                        const QString& NomeCampo, const QVariant& Default, bool ShowError = false, int TipoVar = varVariant);
QVariant SQLGetValoreCampo(const QString& NomeTabella, const QString& CampoChiave, const QVariant& ValoreChiave,
                           const QString& NomeCampo, const QVariant& Default, bool ShowError = false,
                           int TipoVar = varVariant);
QVariant SQLGetValoreCampo(const QString& NomeTabella, const QStringList& CampiChiave, const QVariantList& ValoriChiave,
                           const QString& NomeCampo, const QVariant& Default, bool ShowError = false,
                           int TipoVar = varVariant);
bool GetValoreCampi(const QString& NomeTabella, const QString& CampoChiave, const QVariant& ValoreChiave,
                    const QStringList& NomiCampi, QVariantList& Valori, bool ShowError = false);
bool SQLGetValoreCampi(const QString& NomeTabella, const QStringList& CampiChiave, const QVariantList& ValoriChiave,
                       const QStringList& NomiCampi, QVariantList& Valori, bool ShowError = false);
bool SetValoreCampo(TDataSet* DataSet, const QStringList& NomiCampi, const QVariantList& Valori, bool ShowError = false);
bool SetValoreCampo(TDataSet* Tabella, const QStringList& CampiChiave, const QVariantList& ValoriChiave,
                    const QStringList& NomiCampi, const QVariantList& Valori, int Modo, bool ShowError = false);
bool SetValoreCampo(const QString& NomeTabella, const QStringList& CampiChiave, const QVariantList& ValoriChiave,
                    const QStringList& NomiCampi, const QVariantList& Valori, int Modo, bool ShowError = false);
bool UpdateValoreCampo(const QString& NomeTabella, const QString& CampoChiave, const QVariant& ValoreChiave,
                       const QStringList& NomiCampi, const QVariantList& Valori);
bool InsertValoreCampo(const QString& NomeTabella, const QStringList& NomiCampi, const QVariantList& Valori);
// InsertValoreCampo's inserts of many rows of the same columns into a table
// through one statement, the same text for every row (the engine prepares it
// once). A value that is not valid (QVariant()) is a column the row leaves
// out: it is bound to what an insert without that column stores, the
// column's default as the table on the engine has it, or null when it has
// none; a column whose default is no constant (an expression) is left out of
// that row's statement instead. Values are converted, and failures reported,
// as InsertValoreCampo's.
class TInsertRighe {
public:
    TInsertRighe(const QString& NomeTabella, const QStringList& NomiCampi);
    ~TInsertRighe();
    TInsertRighe(const TInsertRighe&) = delete;
    TInsertRighe& operator=(const TInsertRighe&) = delete;
    bool Inserisci(const QVariantList& Valori);

private:
    struct Dati;
    std::unique_ptr<Dati> d_;
};
// UpdateValoreCampo's writes of many rows in one statement: the row whose
// CampiChiave are Chiavi[i] takes Valori[i] (a value for each of NomiCampi,
// converted as UpdateValoreCampo converts it; an invalid one leaves that
// field of that row as it is). The keys all different; rows of no key given
// are not touched. A failure is reported as UpdateValoreCampo's.
bool UpdateValoreCampoRighe(const QString& NomeTabella, const QStringList& CampiChiave,
                            const std::vector<QVariantList>& Chiavi, const QStringList& NomiCampi,
                            const std::vector<QVariantList>& Valori);
int GetNumeroRecord(const QString& NomeTabella);
// Condizione may have "?" for values given in Parametri (EseguiQueryParametri).
QVariant SQLGetCount(const QString& NomeTabella, const QString& NomeCampo, const QString& Condizione, const QVariant& Default,
                     const QVariantList& Parametri = {});
QVariant SQLGetSum(const QString& NomeTabella, const QString& NomeCampo, const QString& Condizione, const QVariant& Default);
QVariant SQLGetMax(const QString& NomeTabella, const QString& NomeCampo, const QString& Condizione, const QVariant& Default,
                   const QVariantList& Parametri = {});
bool EseguiSQLSum(const QString& NomeTabella, const QStringList& NomiCampi, const QString& Condizione, QVariantList& Risultati);

namespace qrv {
// A value as InsertValoreCampo binds it for a column of that kind: converted
// to the column's kind and checked (a DbError when it is refused).
QVariant ValoreLegatoPerColonna(const QVariant& Valore, const TUniDB::TipoColonna& Colonna, const QString& Campo);
} // namespace qrv

// The statement texts of the routines above, for whoever needs to show or
// check them (the routines themselves compose exactly these).
namespace qrv::testi {
QString sqlGetValoreCampo(const QString& tabella, const QString& chiave, const QVariant& valore, const QString& campo);
QString sqlGetValoreCampoChiavi(const QString& tabella, const QStringList& chiavi, const QVariantList& valori,
                                const QString& campo);
QString sqlGetValoreCampi(const QString& tabella, const QString& chiave, const QVariant& valore);
QString sqlGetValoreCampiChiavi(const QString& tabella, const QStringList& chiavi, const QVariantList& valori);
QString sqlSetValoreCampo(const QString& tabella, const QStringList& chiavi, const QVariantList& valori);
QString sqlUpdateValoreCampo(const QString& tabella, const QString& chiave, const QVariant& valore,
                             const QStringList& campi, const QVariantList& valori);
QString sqlInsertValoreCampo(const QString& tabella, const QStringList& campi, const QVariantList& valori);
QString sqlGetNumeroRecord(const QString& tabella);
QString sqlAggregato(const char* funzione, const QString& tabella, const QString& campo, const QString& condizione);
QString sqlEseguiSQLSum(const QString& tabella, const QStringList& campi, const QString& condizione);
QString sqlEliminaRecords(const QString& tabella, const QString& campo, const QVariant& valore);
QString sqlDeleteRecords(const QString& tabella, const QStringList& campi, const QVariantList& valori, const QString& op);
QString sqlRicompattaVerifica(const QString& tabella, const QString& cf, const QString& campoOrdine, const QString& verso);
QString sqlRicompattaCopia(const QString& tabella, const QString& cf, const QString& campoOrdine, const QString& verso);
} // namespace qrv::testi

// ---------------------------------------------------------------- records
// Row filter of CopiaRecords: -1 stops, 1 skips the row, anything else copies it.
using TCopiaRecordsCallBack =
    std::function<int(const QString& ChiaveSrc, TDataSet* Src, const QString& ChiaveDest, TDataSet* Dest)>;

bool EliminaRecords(const QString& NomeTabella, const QString& NomeCampo, const QVariant& Valore);
bool EliminaRecordsIdRes(int IdRes, const QString& NomeCampo, const QVariant& Valore);
bool DeleteRecords(const QString& NomeTabella, const QStringList& NomiCampi, const QVariantList& Valori,
                   const QString& Operatore);
bool CopiaCampiRecord(TDataSet* Src, TDataSet* Dest, bool ShowError);
bool CopiaRecords(const QString& ChiaveSrc, TDataSet* Src, const QString& ChiaveDest, TDataSet* Dest,
                  const TCopiaRecordsCallBack& CallBack);
bool CopiaRecord(TDataSet* Src, const QStringList& CampiChiave, const QVariantList& ValoriChiave, TDataSet* Dest, int Modo);
bool RicompattaElementi(const QString& NomeTabella, const QString& CodiceFiscale, const QString& CampoOrdine = QString(),
                        const QString& Verso = QString());
bool RicompattaElementiTutti(const QString& NomeTabella, const QString& CampoOrdine = QString(),
                             const QString& Verso = QString());
