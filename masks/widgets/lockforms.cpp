#include "masks/widgets/lockforms.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "database/dbui.h"
#include "framework/messages.h"

namespace {
// Windows that start their work only once on screen post themselves this message.
constexpr int kMsgAvvio = 1024 + 106;
} // namespace

std::function<void(TLockForm*)>& TLockForm::TickHook()
{
    static std::function<void(TLockForm*)> hook;
    return hook;
}

TLockForm::TLockForm(bool unlock, QWidget* parent) : QDialog(parent), unlock_(unlock)
{
    setWindowTitle(qrv::titoloApplicazione());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    LabelInfo = new QLabel(unlock ? QStringLiteral("Attendere completamento operazioni")
                                  : QStringLiteral("  Attendere completamento operazioni"),
                           this);
    layout->addWidget(LabelInfo);
    if (unlock) {
        MemoLock = new QPlainTextEdit(this);
        MemoLock->setReadOnly(true);
        layout->addWidget(MemoLock);
    } else {
        LockList = new QTreeWidget(this);
        LockList->setColumnCount(2);
        LockList->setHeaderLabels({QStringLiteral("Descrizione"), QStringLiteral("Valore")});
        LockList->setRootIsDecorated(false);
        LockList->setEditTriggers(QAbstractItemView::NoEditTriggers);
        LockList->header()->setStretchLastSection(true);
        layout->addWidget(LockList);
        setMinimumSize(500, 300);
    }
    auto* bottom = new QHBoxLayout();
    LabelCount = new QLabel(this);
    bottom->addWidget(LabelCount, 1);
    ButtonAbort = new QPushButton(QStringLiteral("Interrompi operazione"), this);
    bottom->addWidget(ButtonAbort);
    layout->addLayout(bottom);
    Timer1 = new QTimer(this);
    Timer1->setInterval(unlock ? 250 : 1000);
    connect(Timer1, &QTimer::timeout, this, &TLockForm::tick);
    connect(ButtonAbort, &QPushButton::clicked, this, [this] { close(); });
}

QStringList TLockForm::Righe() const
{
    QStringList out;
    if (!LockList)
        return out;
    for (int i = 0; i < LockList->topLevelItemCount(); ++i)
        out << LockList->topLevelItem(i)->text(0) + QLatin1Char('=') + LockList->topLevelItem(i)->text(1);
    return out;
}

QString TLockForm::Intestazione() const
{
    return LabelInfo->text();
}

void TLockForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    QCoreApplication::postEvent(this, new QEvent(QEvent::Type(kMsgAvvio)));
}

bool TLockForm::event(QEvent* e)
{
    if (int(e->type()) == kMsgAvvio) {
        qrv::dbProcessaMessaggi();
        // the first retry comes one interval after the window is shown
        if (!Complete && !closing_)
            Timer1->start();
        return true;
    }
    return QDialog::event(e);
}

void TLockForm::tick()
{
    if (ticking_)
        return;  // a slow retry never runs twice at once
    ticking_ = true;
    bool ok = false;
    try {
        ok = CallBackLock && CallBackLock(this);
    } catch (const qrv::EAbort&) {
        Terminated = true;
    } catch (...) {
        Error = std::current_exception();
    }
    ticking_ = false;
    if (Terminated || Error) {
        Timer1->stop();
        closing_ = true;
        done(QDialog::Rejected);
        return;
    }
    if (ok) {
        Complete = true;
        Timer1->stop();
        done(QDialog::Accepted);
        return;
    }
    ++Count;
    LabelCount->setText(QStringLiteral("Tentativo numero: %1").arg(Count));
    if (TickHook())
        TickHook()(this);
}

bool TLockForm::askClose()
{
    // The timer never runs while a close question is open.
    Timer1->stop();
    if (Complete || Terminated || Error)
        return true;
    bool close = false;
    try {
        if (unlock_) {
            const int r = ViewQueryMessaggioRighe(
                {QStringLiteral("L'applicazione verrà chiusa."),
                 QStringLiteral("L'interruzione di questa operazione può provocare la perdita dei dati."),
                 QStringLiteral("Si vuole procedere comunque?")},
                QString(), mtConfirmation, {mbYes, mbNo}, mbNo);
            close = r == mrYes;
        } else if (AbortAllowed) {
            close = ViewQueryMessaggioTesto(QStringLiteral("Interrompere l'operazione?"), QString(), mtConfirmation,
                                            {mbYes, mbNo}, mbNo) == mrYes;
        } else {
            const int r = ViewQueryMessaggioRighe(
                {QStringLiteral("L'interruzione di questa operazione può provocare la perdita dei dati."),
                 QStringLiteral("Si vuole procedere comunque?")},
                QString(), mtConfirmation, {mbYes, mbNo}, mbNo);
            if (r == mrYes) {
                TerminaApplicazione(true, QStringLiteral("Chiudere l'applicazione?"));
                close = true;
            }
        }
    } catch (const qrv::EAbort&) {
        Terminated = true;
        close = true;
    }
    if (!close)
        Timer1->start();
    return close;
}

void TLockForm::closeEvent(QCloseEvent* e)
{
    if (closing_) {
        e->accept();
        return;
    }
    if (askClose()) {
        closing_ = true;
        e->accept();
        QDialog::reject();
    } else {
        e->ignore();
    }
}

void TLockForm::reject()
{
    if (closing_ || Complete) {
        QDialog::reject();
        return;
    }
    if (askClose()) {
        closing_ = true;
        QDialog::reject();
    }
}

void TLockForm::SvuotaRighe()
{
    if (LockList)
        LockList->clear();
}

void TLockForm::ImpostaIntestazione(const QString& testo)
{
    if (!LockList)
        return;
    LockList->clear();
    LabelInfo->setText(QStringLiteral("  ") + testo);
}

void TLockForm::AggiungiRiga(const QString& descrizione, const QString& valore)
{
    if (!LockList)
        return;
    auto* item = new QTreeWidgetItem(LockList);
    item->setText(0, descrizione);
    item->setText(1, valore);
}

bool EseguiLockForm(const qrv::TRichiestaLockForm& r)
{
    TLockForm form(r.Unlock);
    form.CallBackLock = r.Tentativo;
    form.Item = r.Item;
    form.Info = r.Info;
    form.LockType = TLockType(r.TipoLock);
    form.AbortAllowed = r.AbortAllowed;
    form.Timer1->setInterval(r.Intervallo);
    form.ButtonAbort->setVisible(r.AbortAllowed);
    if (r.Unlock) {
        form.LabelInfo->setText(QStringLiteral("  ") + r.Intestazione);
        form.MemoLock->setPlainText(r.Dettaglio);
    } else {
        form.LabelInfo->clear();
    }
    form.exec();
    if (form.Terminated)
        throw qrv::EAbort();
    if (form.Error)
        std::rethrow_exception(form.Error);
    return form.Complete;
}

void InstallaLockForm()
{
    qrv::services().EseguiLockForm = [](const qrv::TRichiestaLockForm& r) { return EseguiLockForm(r); };
}
