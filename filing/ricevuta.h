#pragma once
// The Agency's receipt files (".rel"): fixed-length records, the first on the
// supply (the file sent), one more for each return of it. Two lengths are in
// use: 2502 bytes (the receipts of returns) and 2002 bytes; the length of the
// file decides which layout its records follow, so that either kind is read
// right. This unit reads them as data and holds no window: the list of sent
// files, the detail of a receipt and the import of the protocols stand on it.

#include <QByteArray>
#include <QList>
#include <QString>

constexpr int LUNGHEZZA_RICEVUTA = 2502;
constexpr int LUNGHEZZA_RICEVUTA_BREVE = 2002;
// The largest receipt read: about twenty thousand returns of the longer kind.
// A larger file is refused as damaged rather than read into memory.
constexpr qint64 MASSIMA_DIMENSIONE_RICEVUTA = qint64(LUNGHEZZA_RICEVUTA) * 20000;

// The supply record. Texts as they stand in the file, blanks kept, but the
// file name, trimmed; dates dd/mm/yyyy and times hh:mm, rebuilt from their
// digits without a calendar check (blanks give "  /  /    ").
struct TFornituraRicevuta {
    QString Protocollo;
    QString Esito;            // "P" accepted, "Z" rejected, or what is found there
    QString CodiceFornitura;  // five characters
    QString DataInvio;
    QString OraInvio;
    QString AnnoInvio;        // the four digits of the year of the sending date
    QString DataRicevuta;
    QString NomeFile;
};

// One return of the supply.
struct TDichiarazioneRicevuta {
    QString Protocollo;
    QString Esito;         // "R" accepted, "Q" rejected, or what is found there
    QString CodiceFiscale; // sixteen characters, blanks kept
    QString Nominativo;    // blanks kept
    QString Progressivo;   // the six characters that complete the protocol
    bool Respinta() const { return Esito == QLatin1String("Q"); }
    // The tax code without blanks, as the returns are keyed.
    QString CodiceFiscalePulito() const;
};

struct TRicevuta {
    int LunghezzaRecord = 0;
    TFornituraRicevuta Fornitura;
    QList<TDichiarazioneRicevuta> Dichiarazioni;
};

// The record length of a receipt of that content: the length of which the
// size is a whole multiple (2502 first; a size that is both is decided by the
// line end closing the first record), else 0.
int LunghezzaRecordRicevuta(const QByteArray& Dati);
// The same, lenient as the list of sent files is: a trailing fragment is
// ignored, so any content of at least 2002 bytes has a layout.
int LunghezzaRecordRicevutaParziale(qint64 Dimensione, const QByteArray& Inizio);

// The supply record and the returns of a record of either length (Record
// holds at least Lunghezza bytes).
TFornituraRicevuta LeggiFornituraRicevuta(const QByteArray& Record, int Lunghezza);
TDichiarazioneRicevuta LeggiDichiarazioneRicevuta(const QByteArray& Record, int Lunghezza);

// A whole receipt, strictly: a size that is no whole number of records of
// either length, a supply outcome other than "P" or "Z", a sending date or
// time that is not digits, or a file name missing is a damaged receipt, and
// Errore says why in the system's words. Records of no return (all blanks)
// are left out.
bool LeggiRicevuta(const QByteArray& Dati, TRicevuta& Ricevuta, QString& Errore);
// The same from a file; a file that cannot be read is a reason too.
bool LeggiFileRicevuta(const QString& NomeFile, TRicevuta& Ricevuta, QString& Errore);

// The protocol text a return keeps once filed: the return's protocol, " - ",
// the number completing it, two blanks, "DEL: ", the sending date, "-" and
// the sending time.
QString TestoProtocolloRicevuta(const TFornituraRicevuta& Fornitura, const TDichiarazioneRicevuta& Dichiarazione);

// The header readers. Each opens the file, reads its first record and closes
// it; a file that cannot be opened raises the system's file error to the
// caller. A file shorter than one record gives an empty DataOra, an Esito that
// is neither "ACCOLTO" nor "RESPINTO" (empty), and an empty Codice and Anno.
// DataOra: the sending date, "-", the sending time. Esito: "ACCOLTO" for "P",
// "RESPINTO" for "Z", otherwise the character found.
void LeggiEsitoRicevuta(const QString& FileName, QString& DataOra, QString& Esito);
void LeggiCodiceFornituraRicevuta(const QString& FileName, QString& Codice);
// The year of the sending date.
void TipoFornituraRicevuta(const QString& FileName, QString& Anno);

// The rows of the detail of a receipt: one per return, lenient as the list
// (the first record gives none; a trailing fragment is ignored).
struct TRigaDettaglioRicevuta {
    QString CodiceFiscale, Nominativo, Stato;
};
QList<TRigaDettaglioRicevuta> RigheDettaglioRicevuta(const QByteArray& Dati);
// "DICHIARAZIONE ACCOLTA" for "R", "DICHIARAZIONE RESPINTA" for "Q", else the character.
QString StatoDichiarazioneRicevuta(const QString& Esito);
