#pragma once
// The web: probing a connection, reading an address as text, downloading a
// file with progress and cancellation, a resource's declared size; the MD5 of
// a text and the random request codes of the web services.
//
// Every transfer goes through the network module (framework/rete) and runs a
// local event loop until it ends, so the progress callback can repaint and
// cancel: it is called as bytes come and, whether they come or not, every few
// tenths of a second, so that "Interrompi" is heard from a silent server too.
// Every request has its limits (LimitiRete): a time-out for connecting and one
// for a transfer that stalls (a server that drips a few bytes now and then is
// stalled), a time limit for the whole transfer, and a size: a declared length
// over it is refused before the body is read, and so is a body that passes it,
// with or without a declared length. A batch run, without a window to cancel
// from, ends on the limits alone.
//
// A file is never taken from an answer that is not one: a status other than
// 2xx, or an HTML page where a file was asked for, is refused before its body
// is read; a body shorter than its declared length is a failure; a zero byte
// is data like any other. A downloaded file is written under a temporary name
// in its folder and renamed over the target only when it is whole (and, for a
// verified download, of the given size and SHA-256): on any failure nothing of
// it is left behind and an existing file is untouched.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "framework/waitform.h"

// True when the address opened (any answer of the server). An empty Url
// probes the update server of the configuration, else the Agency's site; a
// Url without a scheme gets "http://" in front.
bool CheckConnessioneInternet(const QString& Url = QString());

// The text of the resource (UTF-8, or Windows-1252 when it is not valid
// UTF-8; line ends as read); empty on any failure. TimeoutMs above 0 limits
// the connection and each wait for data; 0 takes the usual limits. A Url
// without a scheme gets "http://" in front.
QString HTTPReadString(const QString& Url, int TimeoutMs);

// The resource's bytes, whole (a zero byte is kept), up to the answers' size
// limit. True when the server answered with the resource.
bool DownloadURL(const QString& Url, QByteArray& Testo);

// The declared length in bytes; 0 when it cannot be read.
qint64 GetDimensioneFileUrl(const QString& Url);

// Downloads Url into FileName, reporting (FileName, bytes received, declared
// length or 0) to Progress, which cancels with -1. A failure is shown as an
// error message with Righe added; a cancellation is silent. True when the
// file came whole.
bool GetInetFileURL(const QString& Url, const QString& FileName, const TProgressCallBack& Progress,
                    const QStringList& Righe = QStringList());

// The text after the last "/"; the whole text when it holds none.
QString EstraiNomeFileUrl(const QString& Url);

// The MD5 digest of the text's UTF-8 bytes as 32 upper-case hexadecimal digits.
QString MD5Hex(const QString& Testo);

// "TE" or "FB" and 7 digits from 0 to 8, drawn from one generator seeded once
// per process (two codes asked in the same instant differ).
void GeneraCodiceTE(QString& Codice);
void GeneraCodiceFB(QString& Codice);

// An address whose answer may be trusted with what to install: https, or
// plain http on the loopback address (the tests' servers).
bool IndirizzoSicuro(const QString& Url);

// What a download is checked against before it replaces anything.
struct TVerificaFile {
    qint64 Dimensione = -1;  // bytes; -1 not checked
    QString Sha256;          // hexadecimal (either case); empty not checked
    // Plain HTTP refused except on the loopback address (the tests' servers).
    bool SoloHttps = true;
    // Without a size to check, the body is refused above MaxByte (-1: the
    // downloads' limit of LimitiRete); the whole transfer ends after
    // TimeoutTotaleMs (0: the downloads' limit).
    qint64 MaxByte = -1;
    int TimeoutTotaleMs = 0;
};

// Where a transfer failed, for the caller's message.
enum class TFaseDownload { Nessuna, Connessione, Risposta, Lettura, Verifica, Scrittura };

struct TEsitoDownload {
    bool Riuscito = false;
    bool Annullato = false;  // the progress callback asked to stop
    bool TempoScaduto = false;  // a time-out or the time limit ended it
    bool TroppoGrande = false;  // the answer passed its size limit
    TFaseDownload Fase = TFaseDownload::Nessuna;
    QString Errore;          // the reason, in the system's words
    qint64 Byte = 0;         // bytes received
    QString Sha256;          // of what was received, lower-case hexadecimal
};

// The verified download: Url into FileName (its folder created), checked
// against Verifica; reports (FileName, bytes, declared length or 0) to
// Progress, which cancels with -1. Shows nothing: the caller words the
// failure from the answer.
TEsitoDownload ScaricaFileVerificato(const QString& Url, const QString& FileName, const TVerificaFile& Verifica,
                                     const TProgressCallBack& Progress = TProgressCallBack());

// A text resource whole, with the reason of a failure: status other than 2xx,
// an HTML page, a cut body, a time-out, the time limit of an answer; refused
// above MaxByte (-1: the answers' size limit). TimeoutMs as for HTTPReadString.
TEsitoDownload LeggiUrl(const QString& Url, int TimeoutMs, QByteArray& Contenuto, qint64 MaxByte = -1);

// The limits of every transfer that names none (the tests shorten them).
struct TLimitiRete {
    int ConnessioneMs = 30000;
    // The longest wait for data once connected; fewer than 1 KB in twice that
    // time is no data either.
    int InattivitaMs = 60000;
    // The whole transfer: a text or a service's answer, and a file.
    int TotaleRispostaMs = 120000;
    int TotaleDownloadMs = 2 * 3600 * 1000;
    // Sizes: a text answer, an outside service's answer (the rates' complete
    // extract comes in one), a downloaded file.
    qint64 MaxByteRisposta = qint64(16) << 20;
    qint64 MaxByteServizio = qint64(64) << 20;
    qint64 MaxByteDownload = qint64(512) << 20;
};
TLimitiRete LimitiRete();
void ImpostaLimitiRete(const TLimitiRete& Limiti);
