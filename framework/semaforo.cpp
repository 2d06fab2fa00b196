#include "framework/semaforo.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>

#include "framework/appinfo.h"
#include "framework/files.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/services.h"
#include "platform/dialogs.h"

// ---------------------------------------------------------------------------
// The routines.

bool ApriFileSemaforo()
{
    qrv::LockFile& s = qrv::semaforoProcesso();
    if (s.tryAcquire(PrgConf.FileSemaforo.NomeFile) != qrv::LockFile::Esito::Preso)
        return false;
    PrgConf.FileSemaforo.HandleFile = s.handle();
    return true;
}

void ChiudiFileSemaforo()
{
    if (PrgConf.FileSemaforo.HandleFile == 0)
        return;
    qrv::semaforoProcesso().release();
    PrgConf.FileSemaforo.HandleFile = 0;
}

void EndSemaforo() { ChiudiFileSemaforo(); }

namespace {

// The semaphore file cannot be made at all (a read-only folder, a full disk):
// no holder will ever free it, so there is nothing to wait for. Says why, in
// the error log too; true when that is the case.
bool semaforoNonUtilizzabile(const QString& Info)
{
    const qrv::LockFile& s = qrv::semaforoProcesso();
    if (s.held() || s.errorCode() == 0)
        return false;
    const QString motivo = MotivoErroreFile(s.errorCode());
    try {
        throw qrv::EEccezione(QStringLiteral("Impossibile creare il file di semaforo: ") + PrgConf.FileSemaforo.NomeFile +
                              QStringLiteral(" (") + motivo + ')');
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("StartSemaforo"), {Info});
    }
    return true;
}

} // namespace

bool StartSemaforo(const QString& Info)
{
    if (ApriFileSemaforo())
        return true;
    if (semaforoNonUtilizzabile(Info))
        return false;
    return SemInUseWF(Info, 1);
}

namespace {

// A real window only when someone can see it.
bool interattivo()
{
    return qrv::DialogService::instance().mode() == qrv::DialogMode::Interactive &&
           qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// Without a window the wait still leaves a trace in the dialog log.
void logAttesa(const QString& caption, const QStringList& righe, int risultato)
{
    qrv::DialogRequest r;
    r.kind = qrv::DialogKind::Message;
    r.caption = caption;
    r.instruction = QStringLiteral("Attendere completamento operazioni");
    r.text = righe.join('\n');
    r.buttons = {{QStringLiteral("Interrompi operazione"), mrCancel}};
    qrv::DialogAnswer a;
    a.result = risultato;
    qrv::DialogService::appendLog(r, a, qrv::DialogService::instance().mode());
}

// Runs the wait in the window, or headless; true when an attempt succeeded.
// `nome` names the window (and the wait in the dialog log).
bool attendi(const QString& nome, int intervalloSecondi, const std::function<bool()>& tentativo,
             const QStringList& righe)
{
    const int intervallo = intervalloSecondi > 0 ? intervalloSecondi * 1000 : 1000;
    if (interattivo() && qrv::services().EseguiFormAttesa)
        return qrv::services().EseguiFormAttesa({nome, righe, intervallo, tentativo});
    const bool ok = qrv::attendiSenzaFinestra(tentativo, intervallo, qrv::attesaMassimaSenzaFinestra() * 1000);
    logAttesa(nome, righe, ok ? mrOk : mrCancel);
    return ok;
}

} // namespace

bool SemInUseWF(const QString& Info, int IntervalloSecondi)
{
    try {
        return attendi(QStringLiteral("FormSemInUse"), IntervalloSecondi, [] { return ApriFileSemaforo(); },
                       {QString(), Info, QString()});
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezione(QStringLiteral("SemInUseWF"));
        return false;
    }
}

bool FileInUseWF(const QString& NomeFile, int IntervalloSecondi, const QStringList& Messaggi)
{
    try {
        const QStringList righe =
            Messaggi.isEmpty()
                ? QStringList{QStringLiteral("Il file: \"") + NomeFile +
                                  QStringLiteral("\" è già in uso da un altro utente o programma."),
                              QString(), QStringLiteral("Chiudere il programma che sta utilizzando il file.")}
                : Messaggi;
        return !attendi(QStringLiteral("FormFileInUse"), IntervalloSecondi, [&NomeFile] { return !FileInUso(NomeFile); },
                        righe);
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezione(QStringLiteral("FileInUseWF"));
        return true;
    }
}

bool CheckFileInUso(const QString& FileName, const QStringList& Righe)
{
    bool inUso = FileInUso(FileName);
    // Before the framework is up, and while it closes, no window may be shown.
    if (inUso && ApplicazioneInizializzata)
        inUso = FileInUseWF(FileName, 1, Righe);
    return inUso;
}

bool FileInUsoRiprova(const QString& FileName, const QStringList& Righe, bool SoloNome)
{
    const QString nome = SoloNome ? QStringLiteral("\"") + QFileInfo(FileName).fileName() + QStringLiteral("\"") : FileName;
    for (;;) {
        const bool inUso = FileInUso(FileName);
        if (!inUso || !ApplicazioneInizializzata)
            return inUso;
        const QStringList righe{QStringLiteral("Il file: ") + nome + QStringLiteral(" è già in uso da un altro utente o programma."),
                                QString(), QStringLiteral("Chiudere il programma che sta utilizzando il file, quindi riprovare."),
                                QString(), Righe.join(QStringLiteral("\r\n"))};
        // The default gives up, so that a run without a user never loops.
        const int r = ViewQueryMessaggioRigheCaption(righe, QString(), mtWarning, {mbRetry, mbCancel}, mbCancel,
                                                     {QStringLiteral("Riprova"), QStringLiteral("Annulla")});
        if (r != mrRetry)
            return true;
    }
}

void qrv::installaServiziSemaforo()
{
    SemaforoLavoro() = {[](const QString& Info) { return StartSemaforo(Info); }, [] { EndSemaforo(); }};
    services().EndSemaforo = [] { EndSemaforo(); };
    services().CheckFileInUso = [](const QString& FileName, const QStringList& Righe) {
        return !CheckFileInUso(FileName, Righe);
    };
}
