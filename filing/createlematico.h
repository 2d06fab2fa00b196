#pragma once
// The base writer of the filing file: fixed records of 1900 characters, record
// A, then per return a record B and detail records, then record Z with the
// counters of the record types. Records are appended to a work file in writing
// order and indexed; the final file is assembled in the Agency's order (tax
// code, record type, module number, order of writing).
//
// Every value passes a check before it reaches a record: a character outside
// the single-byte set, a value longer than its field, a non-digit in a numeric
// field, a "|" in a detail value or a module number above 999 is refused (or,
// for a character with a plain form, transliterated) with a message naming the
// taxpayer, the section and the field. A run with a refused value produces no
// file: the final file exists only when everything in it was written whole.

#include "filing/mappadef.h"
#include "filing/segnalazioni.h"
#include "filing/telembuffer.h"
#include "framework/lavoriinordine.h"
#include "platform/errors.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

#include "filing/anagraficaunica.h"
#include "filing/sorgentedati.h"

class QSaveFile;
struct TValoreFormattato;

enum TargetTelematico { STAMPA, TELEMATICO };
enum TipoRecordA { FULL, LIGHT, L730 };

// The record types counted by the final assembly, in the order of TotRecordRis.
constexpr char TIPI_RECORD_CONTATI[] = "BCDFGHIKPEQRTUMVXLJ";
constexpr int NUM_TIPI_RECORD = 19;

// A write to the work file, to a side file or to the final file failed.
class EScritturaTelematico : public qrv::EEccezione {
public:
    EScritturaTelematico(const QStringList& Righe) : qrv::EEccezione(Righe.join(QLatin1Char('\n'))), FRighe(Righe) {}
    const QStringList& Righe() const { return FRighe; }
    QString className() const override { return QStringLiteral("EInOutError"); }

private:
    QStringList FRighe;
};

// Side file of one taxpayer: temporary folder + tax code + "." + record letter.
QString NomeFileComodo(const QString& CartellaTemp, const QString& CodiceFiscale, const QString& Lettera);
// Deletes and recreates empty the side files "A" to "Z" of a taxpayer.
bool EliminaFilediComodo(const QString& CartellaTemp, const QString& CodiceFiscale);

// The order of a filing file's records: tax code, record type, module, then
// the caller's tie-breaker (where the record came, for a stable order). The
// writer and the join of two files sort by it, so both give the same file.
template <class TVoce>
bool PrecedeNelFile(const TVoce& a, const TVoce& b, qint64 OrdineA, qint64 OrdineB)
{
    if (const int c = std::memcmp(a.Cf.data(), b.Cf.data(), a.Cf.size()))
        return c < 0;
    if (a.Tipo != b.Tipo)
        return uchar(a.Tipo) < uchar(b.Tipo);
    if (a.Modulo != b.Modulo)
        return a.Modulo < b.Modulo;
    return OrdineA < OrdineB;
}

class TCreaTelematico {
public:
    // NomeRisultato: the final file (filing mode); NomeFile: the work file of
    // records, CartellaTemp + "FIL.TEL" when empty; CancelloRisultato: the work
    // file is created anew. An existing final file is removed at once, so that
    // a failed run never leaves one behind.
    TCreaTelematico(TSorgenteDati& Sorgente, const QString& CartellaTemp, const QString& NomeRisultato,
                    const QString& NomeFile, bool CancelloRisultato, TargetTelematico ATarget);
    virtual ~TCreaTelematico();
    TCreaTelematico(const TCreaTelematico&) = delete;
    TCreaTelematico& operator=(const TCreaTelematico&) = delete;

    std::array<int, NUM_TIPI_RECORD> TotRecordRis{};
    TTelemBuffer BufRec;
    QString TempNomeFile;         // the final file's name, for messages
    QString Num_Quadro;           // module of the detail line being assembled
    QString Tipo_Record;          // type letter of the detail records being assembled
    TargetTelematico Target;
    QString StringaElaborazione;  // sections to write ("RF#RN#"); empty: all
    QString Riga;                 // rest of the current map line (parameters of "C" and "UG")

    // --- the return being written -------------------------------------------
    // Key is the return's key1; its real tax code is the part before "_".
    void IniziaDichiarazione(const QString& Key);
    const QString& CodFiscEsteso() const { return FCodFiscEsteso; }
    const QString& CodFiscReale() const { return FCodFiscReale; }
    void ImpostaSezione(const QString& Sezione) { FSezione = Sezione; }
    const QString& Sezione() const { return FSezione; }
    // Who the values belong to when not a taxpayer (record A: the supplier).
    void ImpostaSoggetto(const QString& Soggetto) { FSoggetto = Soggetto; }
    // Refused values of the current return.
    int ErroriDichiarazione() const { return FErroriDichiarazione; }
    // Leaves the current return out of the file: its records (those indexed
    // after the first Indicizzati) are not assembled, and its refused values
    // no longer stop the file; they stay among the messages.
    void ScartaDichiarazione(int Indicizzati);

    // In filing mode the side files of a long run can be written (and
    // removed) on a thread of their own while the returns go on: a failure
    // of theirs then stops the run at the next side file, or when it is
    // switched off, which waits for them.
    void ComodoInDifferita(bool Differita);

    // --- messages -------------------------------------------------------------
    void Segnala(TLivelloSegnalazione Livello, const QString& Campo, const QString& Testo);
    void SegnalaErrore(const QString& Campo, const QString& Testo) { Segnala(TLivelloSegnalazione::Errore, Campo, Testo); }
    const TSegnalazioni& Segnalazioni() const { return FSegnalazioni; }
    // True when some value of the run was refused.
    bool InErrore() const { return FErrori > 0; }

    TSorgenteDati& Sorgente() { return FSorgente; }
    // Rows of Tabella for the current return (all its rows when Key2 is 0). A
    // read that fails stops the run: what follows cannot be trusted.
    void LeggiRighe(const QString& Tabella, int Key2, TTabellaDati& Dati);
    void LeggiRighe(const QString& Tabella, const QString& Key1, int Key2, TTabellaDati& Dati);
    // The registry record of a tax code, read once per return; null when the
    // registry has none (told as a warning naming the code).
    const TAUdati* Registro(const QString& CodiceFiscale, const QString& Campo);
    // The same with the field's name made only when the warning needs it.
    const TAUdati* Registro(const QString& CodiceFiscale, const std::function<QString()>& Campo);
    const QString& CartellaTemp() const { return FCartellaTemp; }
    // The final file's name given at creation.
    const QString& NomeRisultato() const { return FNomeRisultato; }

    // --- the record buffer ----------------------------------------------------
    void PulisciBuffer() { BufRec.Pulisci(); }
    // Text from Start: an empty value writes nothing; a value longer than Lung
    // is refused (cut only in print mode, where no file is filed).
    bool ScrivoBufferA(int Start, int Lung, const QString& Dettaglio, const QString& Campo = QString());
    // Digits padded on the left with "0" to Lung; empty counts as "0".
    bool ScrivoBufferN(int Start, int Lung, const QString& Dettaglio, const QString& Campo = QString());
    // Digits padded on the left with blanks to Lung; empty counts as "0".
    bool ScrivoBufferNN(int Start, int Lung, const QString& Dettaglio, const QString& Campo = QString());
    // The same with the field's name made only when a message needs it:
    // for the writers that name every field they write.
    using TEtichettaCampo = std::function<QString()>;
    bool ScrivoBufferA(int Start, int Lung, const QString& Dettaglio, const TEtichettaCampo& Campo);
    bool ScrivoBufferN(int Start, int Lung, const QString& Dettaglio, const TEtichettaCampo& Campo);
    // "1" when Dettaglio is not empty, else "0".
    void ScrivoBufferC(int Start, const QString& Dettaglio);
    QString LeggoAlfa(int Da, int A) const;
    int LeggoNum(int Da, int A);
    // The software's version, upper-cased: written in every detail head.
    static QString VersioneTelematico();

    // --- records --------------------------------------------------------------
    virtual void ScrivoRecordHd();
    virtual void ScrivoRecordA_Fittizio(const QString& IdDich);
    virtual void ScrivoRecordB();
    virtual void ScrivoRecordZ();
    virtual void ScrivoGenerico_Posizionale(const QString& N_Quadro);

    // Record A from the current intermediary's row, in one of three layouts.
    void ScrivoRecordA(const QString& IdDich, TipoRecordA Tipo);
    // Appends the buffer to the final file as its last record.
    void RegistroRecordZ();
    // Assembles the final file: record A, the sorted records, record Z. False
    // (and no final file) when a value was refused or a write failed.
    bool Dealloca(bool SettoElementi);
    // Empties the index of the records written so far.
    void CreaFilediSort(const QString& NomeTabella = QStringLiteral("#telsort"));
    bool ElaboroQuadro(const QString& ID) const;

    // --- detail records -------------------------------------------------------
    void PuliscoFileTemporaneo()
    {
        FRigheLavoro.clear();
        svuotaCampiScritti();
    }
    void Crea_Dettaglio(const QString& NomeDelDrive, const QString& NomeFilediLavoro, const QString& Num_MODELLO,
                        int Elemento);
    void Crea_Dett_Elem(const QString& NomeDelDrive, const QString& NomeFilediLavoro, int Max_MODELLO,
                        int Riga_Start, int Elem_start);
    void Scrividettaglio(const QString& Num_Mod, const QString& Id, const QString& Dettaglio, const QString& Tipo,
                         bool ACapo);
    void ScrividettaglioSTR(const QString& Num_mod, const QString& Id, const QString& Dettaglio);
    void ScrivoGenerico();

    // The field map NomeDelDrive + ".DEF", read once per run; null when missing.
    const TMappaDef* MappaDef(const QString& NomeDelDrive);
    // The work lines of one row through a map, under module Modulo; with
    // a LineaModulo, the codes carry it as their line (positions 3-5).
    static constexpr int SENZA_LINEA = std::numeric_limits<int>::min();
    void ScriviRigaDaMappa(const TMappaDef& Mappa, const TTabellaDati& Dati, int Riga, const QString& Modulo,
                           int LineaModulo = SENZA_LINEA);
    // Detail lines waiting for ScrivoGenerico, as "module|code value|".
    QByteArrayList RigheDettaglio() const;
    // Whether a detail line waiting for ScrivoGenerico carries a code of the
    // section Sigla (its two letters): the section has a module in the file.
    bool QuadroInDettaglio(QByteArrayView Sigla) const;
    // Records indexed so far (filing mode).
    int RecordIndicizzati() const { return indicizzati() + int(FIndiceAttesa.size()); }

protected:
    // One value through its format code into work lines ("+" pieces for long text).
    void ScriviValore(const QString& Modulo, const QString& Id, const QString& Valore, const QString& Tipo,
                      const QStringList& Parametri);
    // The same with the format looked up before (a map line's).
    // CodiceVerificato: Id is known to be a valid code.
    void ScriviValore(const QString& Modulo, QStringView Id, QStringView Valore, const TFormatoDettaglio& Formato,
                      const QStringList& Parametri, bool CodiceVerificato = false);
    void AggiungiRigaLavoro(const QByteArray& Modulo, QByteArrayView Slot);
    // One field's work lines (its first slot and any "+" pieces). A module
    // holds each code once: the same value given again is not repeated, a
    // different one is refused, since the file could not say which is the
    // return's.
    void AggiungiCampo(const QString& Modulo, const QString& Id, const QByteArrayList& Slot);
    void aggiungiCampo(const QString& Modulo, QStringView Id, const QByteArrayView* Slot, qsizetype Quanti);
    bool ModuloValido(const QString& Modulo);
    // Encodes a value; a refused character is reported and gives false.
    bool Codifica(const QString& Valore, const QString& Campo, QByteArray& Byte);
    bool Codifica(const QString& Valore, const TEtichettaCampo& Campo, QByteArray& Byte);
    // Touches nothing of the writer: the side files' thread runs it too.
    static void ScriviFileComodo(const QString& Nome, const QByteArray& Byte, bool Accoda);

private:
    void segnalaComune(const QString& Testo);
    bool scriviNumero(int Start, int Lung, const QString& Dettaglio, const TEtichettaCampo& Campo, char Riempimento);
    void chiudiRecordDettaglio(int& Slot);

    // One record of the work file: 32 bytes, so that a run's index stays
    // small beside the records it sorts.
    struct TVoceIndice {
        std::array<char, 16> Cf;
        char Tipo;
        std::array<char, 3> Originale;  // positions 26-28 as written, before the module went there
        int Modulo;
        qint64 Posizione;
    };
    // A slot is code and value, at most 24 bytes: kept in the line itself,
    // without an allocation of its own.
    struct TRigaLavoro {
        QByteArray Modulo;
        std::array<char, 24> Byte;
        int Lunghezza = 0;
        QByteArrayView Slot() const { return {Byte.data(), Lunghezza}; }
    };
    // Moves the records of the return in progress, sorted, to the work file.
    void registraInAttesa();
    // Removes the side files of the return in progress.
    void togliComodo();
    static bool precede(const TVoceIndice& a, const TVoceIndice& b);
    // The module of a record (positions 18-25); 0 when they are not a number.
    static int numeroModulo(const char* Record);
    // The final file from the work file in the index's order (when the
    // returns did not come in the order of the file, or the modules are not
    // to be written in 26-28).
    void copiaOrdinata(bool SettoElementi);
    // The work file, already in order and ended by record Z, becomes the final file.
    void consegnaLavoro();
    void scriviComodo(const QString& Nome, const QByteArray& Byte);
    TSorgenteDati& FSorgente;
    QString FCartellaTemp;
    QString FNomeRisultato;
    QString FCodFiscEsteso, FCodFiscReale, FSezione, FSoggetto;
    // The work file holds record A, then the records of each return as the
    // return ends, sorted among themselves. When the returns come in the
    // order of the file (the run sorts them so) the work file is already the
    // final file but for record Z: every byte is written once. Otherwise the
    // index gives the order of a second copy.
    QFile FToF;                          // work file of records
    std::unique_ptr<QSaveFile> FToRis;   // final file, while it is assembled
    qint64 FPosizione = 0;               // bytes written to the work file (FInUscita included)
    // Records for the work file not yet handed to it: they go in blocks of
    // many returns, not with a system call per return.
    QByteArray FInUscita;
    void scriviLavoro(const char* Dati, qsizetype Lunghezza);
    void svuotaLavoro();
    bool FRecordA = false;               // the work file starts with record A
    bool FInOrdine = true;               // the work file's records are in the file's order
    // While the work file is in order it is its own index: of each record
    // only what the work file no longer holds is kept (its positions 26-28
    // as written, 3 bytes), with the counts the final assembly needs, so
    // that a run's memory does not grow with its returns. The full index
    // is made from the work file when the order breaks.
    QVector<TVoceIndice> FIndice;        // records in the work file, in its order (out of order only)
    // Positions 26-28 of the records in order. A writer puts the same three
    // bytes there in every record of a type: while each record has its
    // type's bytes nothing is kept per record; from the first that differs
    // on, the records' own bytes are kept.
    class TOriginali {
    public:
        void Aggiungi(char Tipo, const char* Byte)
        {
            std::array<char, 3>& c = comune_[uchar(Tipo)];
            if (tutti_.isEmpty()) {
                if (!visto_[uchar(Tipo)]) {
                    visto_[uchar(Tipo)] = true;
                    std::memcpy(c.data(), Byte, 3);
                }
                if (std::memcmp(c.data(), Byte, 3) == 0) {
                    ++comuni_;
                    return;
                }
            }
            tutti_.append(Byte, 3);
        }
        // The bytes of the i-th record, of type Tipo.
        const char* At(qsizetype i, char Tipo) const
        {
            return i < comuni_ ? comune_[uchar(Tipo)].data() : tutti_.constData() + (i - comuni_) * 3;
        }
        qsizetype size() const { return comuni_ + tutti_.size() / 3; }
        void Svuota() { *this = TOriginali(); }

    private:
        std::array<std::array<char, 3>, 256> comune_{};
        std::array<bool, 256> visto_{};
        qsizetype comuni_ = 0;  // the first records, each with its type's bytes
        QByteArray tutti_;      // the bytes of each record after them
    };
    TOriginali FOriginali;
    qint64 FPrimoIndicizzato = -1;       // where the first record in order is in the work file
    TVoceIndice FUltimo{};               // the last record registered, for the order of the next
    std::array<int, NUM_TIPI_RECORD> FContati{};  // records in order by type
    TVoceIndice FModuloOltre{};          // the first record in order with a module above 999 (Modulo 0: none)
    int indicizzati() const { return FInOrdine ? int(FOriginali.size()) : int(FIndice.size()); }
    // The full index of the records in order, read back from the work file.
    void indiceCompleto();
    QByteArray FAttesa;                  // records of the return in progress
    QVector<TVoceIndice> FIndiceAttesa;  // their index (Posizione inside FAttesa)
    // Side files written in filing mode for the current return: each is
    // emptied by its first write, and they are removed when the next return
    // starts or the writer ends (the print, which reads them, makes its own).
    QSet<QString> FComodoDichiarazione;
    std::unique_ptr<TLavoriInOrdine> FComodoDifferito;  // while they go on their own thread
    // The side files that thread keeps open from one return to the next.
    struct TComodiAperti;
    std::shared_ptr<TComodiAperti> FComodiAperti;
    QVector<TRigaLavoro> FRigheLavoro;
    // Where each field's slots are in FRigheLavoro, by module and code.
    // An open table (linear probing) kept from one return to the next and
    // emptied without being freed: a return writes a few hundred fields.
    struct TCampoScritto {
        quint64 Chiave = 0;
        int Da = 0;
        int Quanti = 0;
        bool Occupato = false;
    };
    std::vector<TCampoScritto> FCampiScritti;
    int FCampiOccupati = 0;
    // The entry of Chiave, or the free one where it goes.
    TCampoScritto& campoScritto(quint64 Chiave);
    void svuotaCampiScritti();
    // The last module a value went to, found valid: as given, as bytes, its value.
    struct TModuloValido {
        QString Testo;
        QByteArray Byte;
        int Numero = 0;
    };
    TModuloValido FModuloValido;
    // The value being written, its room kept from one to the next.
    std::unique_ptr<TValoreFormattato> FFormattato;
    // Field maps by lower-case file name, read once a run; and by the name
    // each is asked under, which every section of every return asks again.
    QHash<QString, std::shared_ptr<const TMappaDef>> FMappe;
    QHash<QString, std::shared_ptr<const TMappaDef>> FMappePerNome;
    // Rows read for the current return: a few tables, looked through in
    // turn (a text made into a key for each read cost more).
    struct TLettura {
        QString Tabella;
        QString Key1;
        int Key2;
        TTabellaDati Dati;
    };
    QVector<TLettura> FLette;
    struct TVoceRegistro {
        bool Trovato = false;
        TAUdati Dati;
    };
    QHash<QString, TVoceRegistro> FRegistro;  // registry records of the current return
    TSegnalazioni FSegnalazioni;
    int FErrori = 0;
    int FErroriDichiarazione = 0;
};
