#pragma once
// Definition-file tables. The program keeps every definition file it ships
// (index, resource descriptions, layouts, maps, templates...) inside the
// shared database, one row per file in one of four tables chosen by the
// extension, and every reader takes its file from there. New and updated
// files arrive in the import folder and are mirrored at start when newer than
// the stored copy.
//
// Text files are stored as text (one character per byte, Windows-1252); a
// file whose bytes would not come back the same through that code page (a PDF
// template, a Word document, anything holding NUL bytes) is stored as bytes
// in the column datifile, and is given back byte for byte.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "database/dbtypes.h"
#include "framework/memini.h"

inline constexpr int MAX_NOME_FILE_TABELLA = 50;

// The file table of a file name's extension: tbl_file_inf, tbl_file_res,
// tbl_file_msk, tbl_file_gen.
QString GetNomeFileTabella(const QString& NomeFile);
bool IsFileTabella(const QString& NomeTabella);
QStringList FileTabelleDiSistema();

// The columns a file table is created with (the bytes' column is added after).
TListaCampiDef CampiFileTabella();
bool CreaFileTabella(const QString& NomeTabella);
// Stores one file when its stamp (14 digits) is newer than the stored one.
bool AggiornaFileTabella(const QString& NomeTabella, const QString& NomeFile, const QString& Testo,
                         const QString& UltimaModifica);
// The same for a file kept as bytes.
bool AggiornaFileTabellaDati(const QString& NomeTabella, const QString& NomeFile, const QByteArray& Dati,
                             const QString& UltimaModifica);
// Mirrors every file matching a mask (folder and wildcard) into its table. A
// file that does not pass its check (VerificaFileDefinizione) is not stored,
// so that the copy already stored stays in use: it stays in the folder and is
// named, with the reason, in one message.
bool AggiornaFileTabella(const QString& NomeTabella, const QString& Maschera);
void EliminoFileNonDiSistema(const QString& Maschera);
// Creates the four tables and mirrors the import folder (with the files the
// program ships that are newer than the stored copies); the files refused
// are named in one message.
bool AggiornaFileTabelleDiSistema();

// The check of a definition file's content before it is stored: why it
// cannot be used, "" when it can. The layer that reads a kind of file
// registers its check at start under the kind's extension (lower case,
// without the dot); the database checks on its own what it reads itself
// (the index, the descriptions) and what needs no reader (an INI text has a
// section, a PDF has its header and its end, an XML schema is well formed).
using TVerificaFileDefinizione = std::function<QString(const QString& NomeFile, const QByteArray& Dati)>;
void RegistraVerificaFileDefinizione(const QString& Estensione, TVerificaFileDefinizione Verifica);
// Empty (or only blanks) is never usable; then the database's own check of
// the kind, then the registered one.
QString VerificaFileDefinizione(const QString& NomeFile, const QByteArray& Dati);
// Whether the bytes are those of the file of that name the program ships
// (which the mirroring takes without a check).
bool IsFileDefinizioneSpedito(const QString& NomeFile, const QByteArray& Dati);
// The bytes of the file of that name (its letters' case aside) the program
// ships; empty and Trovato false when it ships none.
QByteArray FileDefinizioneSpedito(const QString& NomeFile, bool* Trovato = nullptr);

bool EsisteFileTabella(const QString& NomeFile);
// The stored text; a file not stored gives the "Record non trovato" dialog.
void GetTestoFileTabella(const QString& NomeFile, QString& Testo);
// The stored bytes, whatever the file's kind; empty when not stored.
QByteArray GetDatiFileTabella(const QString& NomeFile);
std::unique_ptr<TMemIniFile> FileTabellaToMemIni(const QString& NomeFile);
bool FileTabellaToFile(const QString& NomeFile, const QString& Destinazione);

// Adds a column of bytes to a table when it lacks it (the column types of the
// descriptions have none: the engine's own type is used).
bool AggiungiColonnaBinaria(const QString& NomeTabella, const QString& NomeColonna);

// Whether a file's bytes are kept as bytes rather than as text.
bool IsFileBinario(const QString& NomeFile, const QByteArray& Dati);

// The files shipped with the program (embedded under ":/definizioni/"):
// those newer than the stored copy, or not stored, are stored with their
// stamps, all in one transaction; returns the names stored. A file of the
// same name waiting in the import folder is then stored only when newer.
// Riuscito: false when they could not be stored (told).
QStringList ConsegnaFileDefinizioniSpediti(bool* Riuscito = nullptr);
// Lists the shipped files and their stamps on a thread of their own, for the
// next ConsegnaFileDefinizioniSpediti (a start asks while its database opens).
void ElencaFileSpeditiInAnticipo();
