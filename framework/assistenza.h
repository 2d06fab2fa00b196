#pragma once
// The support access lock: before a maintenance window meant for the support
// staff opens, the user reads them a fresh identifying code and types back
// the answer they give for it. Nothing is stored; each check stands alone.
//
// The answer is the maker's Ed25519 signature of the code, made with a secret
// key that only the maker's support holds; the program carries the matching
// public key, compiled in (QRV_CHIAVE_ASSISTENZA at configure time, in hex),
// and checks the signature with it. Nothing in the program or in the code
// shown lets anyone else make an answer: a digit of the code tells nothing of
// it. The answer is long (88 characters of base64), so it travels as text
// (mail, chat) and is pasted; blanks and line breaks in it are ignored.

#include <QByteArray>
#include <QString>

// Draws a new identifying code, asks for the answer and checks it: true when
// it is the maker's signature of that code. "Annulla" or an empty answer give
// false without a message; any other wrong answer shows "Codice non valido".
// An installation built without the maker's key says that the service is not
// available, and opens nothing.
bool VerificaCodiceAssistenza();
// The dialog "Validazione" (through the dialog service): the typed answer
// when confirmed with "Conferma", otherwise the empty text.
QString ViewImpPasswordForm(const QString& Codice);

namespace qrv {
// A fresh eight-digit identifying code, from the system's random source.
QString NuovoCodiceAssistenza();
// True when Risposta is the signature of Codice by the secret key of the
// public key in use.
bool VerificaRispostaAssistenza(const QString& Codice, const QString& Risposta);

// The support's side: the answer for Codice, signed with the 64-byte secret
// key of an Ed25519 pair (libsodium's form); empty when the key is not one.
QString FirmaCodiceAssistenza(const QString& Codice, const QByteArray& ChiaveSegreta);

// The public key in use (32 bytes), empty when the build carries none. A test
// puts the key of a pair of its own in place of the compiled one (an empty
// key puts the compiled one back).
QByteArray ChiavePubblicaAssistenza();
void ImpostaChiavePubblicaAssistenza(const QByteArray& Chiave);
} // namespace qrv
