#pragma once
// The work semaphore and the file-in-use waits.
//
// The semaphore is the file "semaforo.txt" in the program folder, shared by
// every workstation: the instance that holds it has the file open under an
// operating-system lock (an open-file-description lock, released by the
// system when the process ends, however it ends). A holder that crashes
// leaves the file behind but not its lock, so the next instance that finds
// the file and can lock it knows the holder died and takes over at once.
// A clean release removes the file before closing it.
//
// A busy semaphore or file is waited for in a small window that retries once
// a second ("Tentativo numero: " n) until it succeeds or the user presses
// "Interrompi operazione"; the window is the widgets layer's, reached through
// the EseguiFormAttesa slot. Without an interactive window (batch runs, tests)
// the same attempts run on a timer for at most attesaMassimaSenzaFinestra()
// seconds, and the wait is written to the dialog log.

#include <QString>
#include <QStringList>
#include <functional>

bool StartSemaforo(const QString& Info);
void EndSemaforo();
bool ApriFileSemaforo();
void ChiudiFileSemaforo();
bool SemInUseWF(const QString& Info, int IntervalloSecondi);
bool CheckFileInUso(const QString& FileName, const QStringList& Righe = QStringList());
bool FileInUsoRiprova(const QString& FileName, const QStringList& Righe, bool SoloNome);
bool FileInUseWF(const QString& NomeFile, int IntervalloSecondi, const QStringList& Messaggi = QStringList());

namespace qrv {

// A lock file held under an operating-system lock. Not copyable; the lock
// goes with the object, or with the process.
class LockFile {
public:
    enum class Esito { Preso, Occupato, Errore };

    LockFile() = default;
    ~LockFile() { release(); }
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Creates or takes over the file at `path` and locks it without waiting.
    // Preso: held now (a file left by a dead holder is taken over). Occupato:
    // a live process holds it. Errore: the folder or file cannot be used
    // (errno text in error()).
    Esito tryAcquire(const QString& path);
    // Removes the file and drops the lock; nothing when not held.
    void release();
    bool held() const { return fd_ >= 0; }
    int handle() const { return fd_; }
    QString error() const { return error_; }
    // The system's error number of the last Errore (0 otherwise).
    int errorCode() const { return errno_; }
    // The holder line written in a held file ("user@host pid n since ...").
    static QString holderOf(const QString& path);

private:
    int fd_ = -1;
    QString path_;
    QString error_;
    int errno_ = 0;
};

// The attempt loop of a wait, without a window: calls `tentativo` every
// `intervalloMs` while processing events, until it succeeds (true) or
// `massimoMs` has passed (false). `contatore` receives each attempt number.
bool attendiSenzaFinestra(const std::function<bool()>& tentativo, int intervalloMs, int massimoMs,
                          const std::function<void(int)>& contatore = {});

// Longest wait without a window, in seconds (batch runs and tests).
int attesaMassimaSenzaFinestra();
void setAttesaMassimaSenzaFinestra(int secondi);

// The semaphore of this process (its file is PrgConf.FileSemaforo.NomeFile).
LockFile& semaforoProcesso();

// Fills the service slots through which the rest of the framework reaches
// the semaphore and the file-in-use wait.
void installaServiziSemaforo();

} // namespace qrv
