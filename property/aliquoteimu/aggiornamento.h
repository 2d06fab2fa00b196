#pragma once
// The update of the shared IMU rates table from the rates service: under a
// named lock the extract of the municipalities asked for is downloaded and
// read one municipality at a time (only that municipality's rows are ever in
// memory), compared record type by record type with the stored rows, and
// the record types that changed are replaced together, fifty municipalities
// in a few statements and one transaction; should the engine refuse a row,
// the fifty are written again one at a time, each in a level of its own, so
// that a failure leaves that municipality's old rows whole and the others'
// new ones written.
// What changed, and which land and building elements of which taxpayers use
// it, goes into a report; the taxpayers with IMU payments in the changed
// municipalities into a second one. Both are written as PDFs in the
// property-documents folder and opened.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "database/bloccotransazioni.h"
#include "property/aliquoteimu/righealiquote.h"

class TWaitForm;
namespace qrv {
class TDataSet;
using Row = std::vector<QVariant>;
class TUniQuery;
class TUniTable;
class TVirtualTable;
} // namespace qrv

// The named lock that lets one workstation at a time update the table.
inline const QString LockAggiornaAliquotaImu = QStringLiteral("Lock_Aggiorna_Aliquota_IMU");

// The download of the extract: ScaricaFileXML unless replaced (a test puts a
// fixture extract in place this way). Same arguments and result.
using TScaricaEstrattoImu = std::function<bool(const QString& NomeFile, const QString& Username, const QString& Password,
                                               const QString& Anno, const QString& Province, const QString& Comuni,
                                               TWaitForm* WaitForm)>;
TScaricaEstrattoImu& ScaricaEstrattoImu();

// Updates the rates of the municipalities Codici (cadastral codes); an empty
// list means every municipality the system knows (GetCodiceComuni). False
// when the update did not run to its end (the user has seen why).
bool AggiornaAliquoteImu(const QStringList& Codici);
// The distinct municipality codes of the land, buildings and rates tables,
// joined by ","; empty when either property table has no name.
QString GetCodiceComuni(const QString& NomeTabellaAliquoteImu);
// The update of the comma-separated codes; an empty list only says so.
bool EstrattoAliquoteImu(const QString& CodiceComuni, const QString& NomeTabellaAliquoteImu);

// One update: the working data, the two reports and the checks.
class TEstrattoAliquoteImu {
public:
    TEstrattoAliquoteImu(const QString& ACodiceComuniDaEstrarre, const QString& ANomeTabellaAliquoteImu);
    ~TEstrattoAliquoteImu();
    TEstrattoAliquoteImu(const TEstrattoAliquoteImu&) = delete;
    TEstrattoAliquoteImu& operator=(const TEstrattoAliquoteImu&) = delete;

    bool ElaboraEstratto();

    // True when the municipality's rows of that kind are up to date or their
    // replacement is set down; false when they could not be compared (the
    // stored rows then stay as they were). The replacements set down are
    // written with the municipality's block, or by ApplicaVariazioni.
    bool CheckVariazioneComune(const QString& CodiceComune);
    bool CheckVariazioneAliquota(const QString& CodiceComune);
    bool CheckVariazioneDetrazione(const QString& CodiceComune);
    bool CheckVariazioneDocumento(const QString& CodiceComune);
    // Writes the replacements the checks set down for the municipality in one
    // transaction: all of them, or none when one fails (which is reported
    // under the check that set it down, and said in the report under the
    // municipality's label, "code - name - province").
    bool ApplicaVariazioni(const QString& CodiceComune, const QString& Etichetta);

    bool ReportTerreni(const QString& CodiceComune, const QString& CodiceAliquota, const QString& SubCodiceAliquota);
    bool ReportFabbricati(const QString& CodiceComune, const QString& CodiceAliquota, const QString& SubCodiceAliquota,
                          const QString& CodiceDetrazione);
    void ElaboraComuniNonTrovati(const QStringList& CodiceComuniEstratti);
    void ElaboraImporti(QStringList& ReportImporti, const QStringList& CodiceComuneImporti);
    QString GetCognomeNome(const QString& CodFisc) const;

    QStringList Report;
    QStringList ReportImporti;
    QString NomeTabellaAliquoteImu;
    QString CodiceComuniDaEstrarre;
    QString Username, Password;
    QString Anno = QStringLiteral("2025");
    QString Province;
    bool ComuneBloccato = false;
    // The PDFs written by the last run (empty when none).
    QString FileReport, FileReportImporti;

    // A row as the checks see it: the values by lower-case column name.
    using TRiga = TRigaColonne;

private:
    // A land or building element, as the lists of affected elements need it.
    struct TImmobile {
        QString Key1, Key2, CodiceComune, CodAliq, SubAliq, CodDetraz;
    };
    struct TComune {
        QString Nome, Provincia;
    };
    // The rows of one kind of the stored table or of the extract.
    enum class TTipo { Comune, Aliquota, Detrazione, Documento, Tutti };

    bool apriDatiDiLavoro();
    bool leggiImmobili(const QString& NomeTabella, bool Fabbricati, std::vector<TImmobile>& Elenco);
    // The extract's rows the checks compare: those of one municipality, in
    // the in-memory table's columns, as the update reads the extract.
    void indicizzaEstratto(std::vector<qrv::Row>& Righe);
    std::vector<TRiga> righeEstratto(const QString& CodiceComune, TTipo Tipo) const;
    bool righeMemorizzate(const QString& CodiceComune, TTipo Tipo, std::vector<TRiga>& Righe);
    void anticipaMemorizzate(const QString& Codice);
    bool sostituisci(const QString& CodiceComune, TTipo Tipo, const std::vector<TRiga>& Nuove);
    // Compares the municipality and sets its writes and its lines of the
    // report down for its block.
    void verificaComune(const QString& CodiceComune, int Numero, int Totale);
    // Writes the municipalities set down, in a transaction of Blocco, and
    // puts their lines into the report (and those whose write failed, said
    // below their lines); the municipalities reported go into Variati. The
    // engine may still be loading their rows when it returns: the next
    // block's write, or concludiBlocco, ends it.
    void scriviBlocco(TBloccoTransazioni& Blocco, QStringList& Variati);
    QString etichetta(const std::vector<TRiga>& Nuove, const QString& CodiceComune) const;
    bool reportImmobili(bool Fabbricati, const QString& CodiceComune, const QString& CodiceAliquota,
                        const QString& SubCodiceAliquota, const QString& CodiceDetrazione);
    bool scriviPdf(QStringList& Righe, const QString& Titolo, const QString& Prefisso, const QString& Ora,
                   const QString& Stampo, QString& File);
    void chiudi();

    TWaitForm* WaitForm = nullptr;
    qrv::TUniQuery* QCfDati = nullptr;
    qrv::TUniTable* TAliquote = nullptr;
    qrv::TVirtualTable* TAliquoteXML = nullptr;
    bool lockPreso_ = false;
    QHash<QString, QPair<QString, QString>> anagrafica_;  // tax code (upper case) -> surname, name
    QHash<QString, TComune> comuni_;                      // cadastral code (upper case)
    std::vector<TImmobile> terreni_, fabbricati_;
    QStringList nomiEstratto_;                            // of the in-memory table, lower case
    std::vector<TRiga> estratto_;                         // the in-memory table's rows
    std::shared_ptr<const TRiga::TColonne> colonneEstratto_;  // their columns, the in-memory table's
    QHash<QString, std::vector<int>> indice_;             // code (upper) + "|" + type -> rows of estratto_
    QStringList estratti_;                                // codes of the C rows read, in order
    QStringList daVerificare_;                            // those of the municipality just read
    struct TSostituzione {
        TTipo Tipo;
        std::vector<TRiga> Nuove;
        bool Sostituisce;  // the table holds rows of that kind to delete first
    };
    std::vector<TSostituzione> sostituzioni_;             // set down by the checks of the municipality
    // A municipality compared whose writes and lines wait for its block.
    struct TInSospeso {
        QString Codice, Etichetta;
        std::vector<TSostituzione> Sostituzioni;
        QStringList Righe;  // its lines of the report
    };
    std::vector<TInSospeso> inSospeso_;
    QSet<QString> codiciInSospeso_;                       // upper case
    // The block's writes in one level: the old rows of each record type of
    // all its municipalities deleted by one statement, the new rows in one
    // load, the taxpayers marked by one read; in two halves, so that the
    // engine loads the block's rows while the next block is read and
    // compared: avviaInsieme opens the level, deletes and hands the rows
    // over; concludiInsieme waits for them, marks the taxpayers and closes
    // the level, false (nothing of it kept, and nothing shown) when the
    // engine refused any of it.
    struct TInScrittura {
        std::vector<TInSospeso> Blocco;
        QStringList Marcati;      // municipalities whose taxpayers are marked
        bool Livello = false;     // its level is open
        bool Carico = false;      // rows handed over to the engine
        bool Fallito = false;     // a statement of the first half failed
    };
    void avviaInsieme(std::vector<TInSospeso>&& Blocco);
    bool concludiInsieme(TInScrittura& Scrittura);
    // Ends the block in writing, if any, and puts its lines into the report
    // (the municipalities whose write failed written again one at a time).
    void concludiBlocco(QStringList& Variati);
    void riportaBlocco(std::vector<TInSospeso>& Blocco, bool Scritto, QStringList& Variati);
    std::optional<TInScrittura> inScrittura_;
    QSet<QString> codiciInScrittura_;                     // upper case
    // The new rows of the replacements, in the in-memory table's columns.
    void righeNuove(const TSostituzione& Sostituzione, std::vector<qrv::Row>& Righe) const;
    QString memorizzateDi_;                               // the municipality whose stored rows are read
    std::vector<TRiga> memorizzate_;
    QStringList richiesti_;                               // the codes asked for, upper case, in order
    QHash<QString, int> posizioneRichiesto_;
    QHash<QString, std::vector<TRiga>> anticipate_;       // stored rows read ahead, by code (upper case)
    // Whether the table holds rows of the municipality (code in upper case),
    // or was written them by this update.
    bool conservato(const QString& Codice);
    QSet<QString> conservati_;
    bool conservatiLetti_ = false;
    int scritti_ = 0;                                     // municipalities written by this update
    // The blocks written in one transaction: five, each a level of its own,
    // so that a block written again municipality by municipality stays
    // within the levels a server keeps in its sessions' shared memory.
    static constexpr int kComuniPerTransazione = 5 * TBloccoTransazioni::kAmpiezza;
    int nellaTransazione_ = 0;                            // municipalities written in the open transaction
    // After a load of many municipalities the server's statistics of the
    // table are made anew, so that the next update reads through its index.
    void aggiornaStatistiche();
};
