#include "framework/semaforo.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "framework/appinfo.h"
#include "framework/files.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/services.h"
#include "platform/dialogs.h"

// ---------------------------------------------------------------------------
// The waiting windows.

namespace {
constexpr QEvent::Type kAvviaTimer = QEvent::Type(QEvent::User + 106);
}

TFormAttesa::TFormAttesa(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    auto* v = new QVBoxLayout(this);
    auto* header = new QLabel(QStringLiteral("Attendere completamento operazioni"), this);
    QFont f = header->font();
    f.setBold(true);
    header->setFont(f);
    v->addWidget(header);
    MemoInfo = new QPlainTextEdit(this);
    MemoInfo->setReadOnly(true);
    v->addWidget(MemoInfo);
    auto* h = new QHBoxLayout;
    LabelCount = new QLabel(this);
    h->addWidget(LabelCount, 1);
    ButtonAbort = new QPushButton(QStringLiteral("Interrompi operazione"), this);
    h->addWidget(ButtonAbort);
    v->addLayout(h);
    Timer1 = new QTimer(this);
    Timer1->setInterval(Intervallo);
    connect(Timer1, &QTimer::timeout, this, &TFormAttesa::Timer1Timer);
    connect(ButtonAbort, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormAttesa::SetIntervalloSecondi(int secondi)
{
    if (secondi > 0)
        Intervallo = secondi * 1000;
    Timer1->setInterval(Intervallo);
}

void TFormAttesa::SetRighe(const QStringList& righe) { MemoInfo->setPlainText(righe.join('\n')); }

void TFormAttesa::showEvent(QShowEvent* e)
{
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    QDialog::showEvent(e);
    QCoreApplication::postEvent(this, new QEvent(kAvviaTimer));
}

bool TFormAttesa::event(QEvent* e)
{
    if (e->type() == kAvviaTimer) {
        // The first attempt comes only after the window has been painted.
        QCoreApplication::processEvents();
        Timer1->start(Intervallo);
        return true;
    }
    return QDialog::event(e);
}

void TFormAttesa::Timer1Timer()
{
    if (busy_)
        return;
    busy_ = true;
    const bool ok = EseguiTentativo();
    ++Tentativo;
    LabelCount->setText(QStringLiteral("Tentativo numero: ") + QString::number(Tentativo));
    LabelCount->repaint();
    busy_ = false;
    if (ok) {
        Timer1->stop();
        accept();
    }
}

TFormSemInUse::TFormSemInUse(QWidget* parent) : TFormAttesa(parent)
{
    setObjectName(QStringLiteral("FormSemInUse"));
    setFixedSize(566, 231);
}

bool TFormSemInUse::EseguiTentativo() { return ApriFileSemaforo(); }

TFormFileInUse::TFormFileInUse(QWidget* parent) : TFormAttesa(parent)
{
    setObjectName(QStringLiteral("FormFileInUse"));
    setFixedSize(564, 209);
}

bool TFormFileInUse::EseguiTentativo() { return !FileInUso(FileName); }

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
bool attendi(TFormAttesa& form, const std::function<bool()>& tentativo, const QStringList& righe)
{
    form.SetRighe(righe);
    if (interattivo())
        return form.exec() == QDialog::Accepted;
    const bool ok = qrv::attendiSenzaFinestra(tentativo, form.Intervallo, qrv::attesaMassimaSenzaFinestra() * 1000,
                                              [&form](int n) { form.Tentativo = n; });
    logAttesa(form.objectName(), righe, ok ? mrOk : mrCancel);
    return ok;
}

} // namespace

bool SemInUseWF(const QString& Info, int IntervalloSecondi)
{
    try {
        TFormSemInUse form;
        form.SetIntervalloSecondi(IntervalloSecondi);
        form.Info = Info;
        return attendi(form, [] { return ApriFileSemaforo(); }, {QString(), Info, QString()});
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
        TFormFileInUse form;
        form.SetIntervalloSecondi(IntervalloSecondi);
        form.FileName = NomeFile;
        const QStringList righe =
            Messaggi.isEmpty()
                ? QStringList{QStringLiteral("Il file: \"") + NomeFile +
                                  QStringLiteral("\" è già in uso da un altro utente o programma."),
                              QString(), QStringLiteral("Chiudere il programma che sta utilizzando il file.")}
                : Messaggi;
        return !attendi(form, [&NomeFile] { return !FileInUso(NomeFile); }, righe);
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
