#pragma once
// The lists with which the Agency's control programs are kept up to date, as
// they come from the update server: the management file (an INI text naming
// the two lists and the supply codes to leave out), the list of control
// programs and its index. Both lists hold one JSON object per line, read as
// JSON: a description with a comma stays whole, and "Link" is one address or
// an array of two.
//
// Keys of a list line (compared without regard to case):
//   list of control programs: "CodiceFornitura", "Descrizione", "Link",
//     "MainControllo", "MainDiagnostico";
//   index: "CodiceFornitura", "DataPubblicazione", "OraPubblicazione",
//     "Link", "Versione", "DataVersione", and for each archive, in the order
//     of "Link", its size in bytes "Dimensione" and the hexadecimal SHA-256
//     of its content "Sha256" (a value, or an array of two). When the index
//     gives them, a downloaded archive that does not match is refused.
//
// Limits: a list of at most LIMITE_LISTA_CONTROLLI bytes, a line of at most
// LIMITE_RIGA_CONTROLLI characters; longer ones fail the format check.

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

constexpr qsizetype LIMITE_LISTA_CONTROLLI = 4 * 1024 * 1024;
constexpr qsizetype LIMITE_RIGA_CONTROLLI = 16 * 1024;

// An archive of a control program: its address, the file name it takes in
// the control-programs folder, and what the index says of it (size -1 and
// empty hash when it says nothing).
struct TArchivioControllo {
    QString Link;
    QString NomeFile;
    qint64 Dimensione = -1;
    QByteArray Sha256;  // 32 bytes, or empty
};

// An entry of the list of control programs.
struct TRecordControllo {
    QString CodiceFornitura;
    QString Descrizione;
    QString Link1, Link2;
    QString MainControllo;
    QString MainDiagnostico;
    QString NomeFileJar1, NomeFileJar2;
};

// An entry of the index. Dates are yyyymmdd, the time hhmmss.
struct TRecordIndice {
    QString CodiceFornitura;
    QString DataPubblicazione;
    QString OraPubblicazione;
    QString Link1, Link2;
    QString Versione;
    QString DataVersione;
    QString NomeFileJar1, NomeFileJar2;
    qint64 Dimensione1 = -1, Dimensione2 = -1;
    QByteArray Sha2561, Sha2562;
};

// The management file.
struct TFileGestione {
    QString LinkControlli;
    QString LinkIndice;
    QSet<QString> DaEscludere;  // supply codes, upper case
};

// Every line begins with "{" and ends with "}" (blanks around it aside) and
// stays within the limits; an empty list passes, an empty line fails.
bool ControllaFormatoFile(const QStringList& Righe);
// The lines of a downloaded list (UTF-8, any line ends); one final line end
// gives no empty last line.
QStringList RigheListaControlli(const QByteArray& Testo);

// An entry read and valid: code, description and first link for the list;
// code, publication date and time and first link for the index. An entry
// whose archive would not be a plain file name, or whose size or hash is not
// one, is not valid.
bool LeggiRecordControllo(const QString& Riga, TRecordControllo& Record);
bool LeggiRecordIndice(const QString& Riga, TRecordIndice& Record);

// A date of the index as yyyymmdd: day/month/year, year-month-day or the
// eight digits of either order; empty when it is none of them.
QString ConvertiDataIndice(const QString& Data);

// The first valid index entry of the code (case ignored); false, with Record
// emptied, when there is none.
bool CercaRecordIndice(const QString& CodiceFornitura, const QStringList& Righe, TRecordIndice& Record);
// The first valid entry of the list of control programs of the code.
bool CercaRecordControllo(const QString& CodiceFornitura, const QStringList& Righe, TRecordControllo& Record);

// The archives a control program installs: the index's when the index entry
// is of the same code, else the list's.
QList<TArchivioControllo> ArchiviDaInstallare(const TRecordControllo& C, const TRecordIndice& I);

// The management file read from its text; false, with the reason, when a
// link is missing ("Url controlli telematici non trovato", "Url indice
// controlli telematici non trovato") or the text passes the limit.
bool LeggiFileGestione(const QByteArray& Testo, TFileGestione& Gestione, QString* Motivo = nullptr);

// The file name a list is saved under in the control-programs folder: the
// last part of its address with the extension ".txt"; empty when the
// address has no plain file name.
QString NomeFileLista(const QString& Link);
// The last part of an archive's address when it is a plain file name that
// stays inside its folder; empty otherwise.
QString NomeFileArchivio(const QString& Link);
