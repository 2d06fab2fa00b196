#pragma once
// The maker's signature of what the program runs: the installer of a
// program update and the archives of the Agency's control programs. A hash
// published by the same server proves only that a download matches what
// that server says; a signature proves that the maker made the file, so a
// server or a network in other hands cannot have the program run anything.
//
// The maker signs each file with its Ed25519 secret key (tools/firma,
// "qrv_firma firma <chiave-segreta> <file>"), which never leaves the maker,
// and publishes the detached signature beside the file: the file's address
// with ".sig" after its path, holding the signature's 64 bytes in base64 (or
// as they are). The program holds the maker's public keys, compiled in; no
// setting, file or variable of an installation can add one.

#include <QByteArray>
#include <QString>

// A signature file is refused past this size.
inline constexpr int kMaxByteFileFirma = 1024;

// The 64 bytes of a detached signature from a signature file's text: the
// bytes as they are, or their base64 (blanks and line ends around it
// ignored). Empty, with the reason in Errore, when it is neither.
QByteArray LeggiFirma(const QByteArray& Testo, QString* Errore = nullptr);

// True when Firma is the signature of Dati, or of the file's whole content,
// by one of the maker's keys; false, with the reason in Errore, otherwise.
bool VerificaFirma(const QByteArray& Dati, const QByteArray& Firma, QString* Errore = nullptr);
bool VerificaFirmaFile(const QString& NomeFile, const QByteArray& Firma, QString* Errore = nullptr);

// The address of the signature of the file at Url: ".sig" after its path
// (a query or fragment stays after it).
QString UrlFirma(const QString& Url);

// The signature of the file at Url, read from UrlFirma(Url) and decoded;
// false, with the reason in Errore, when it cannot be had or is no
// signature. TimeoutMs as for LeggiUrl.
bool ScaricaFirma(const QString& Url, QByteArray& Firma, QString& Errore, int TimeoutMs = 0);
