#include "masks/widgets/formattesa.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "framework/messages.h"
#include "framework/semaforo.h"
#include "framework/services.h"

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

bool TFormAttesa::EseguiTentativo() { return FunzioneTentativo && FunzioneTentativo(); }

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
    FunzioneTentativo = [] { return ApriFileSemaforo(); };
}

TFormFileInUse::TFormFileInUse(QWidget* parent) : TFormAttesa(parent)
{
    setObjectName(QStringLiteral("FormFileInUse"));
    setFixedSize(564, 209);
    FunzioneTentativo = [this] { return !FileInUso(FileName); };
}

void InstallaFormAttesa()
{
    qrv::services().EseguiFormAttesa = [](const qrv::TRichiestaFormAttesa& r) {
        std::unique_ptr<TFormAttesa> form;
        if (r.Nome == QLatin1String("FormSemInUse"))
            form = std::make_unique<TFormSemInUse>();
        else if (r.Nome == QLatin1String("FormFileInUse"))
            form = std::make_unique<TFormFileInUse>();
        else {
            form = std::make_unique<TFormAttesa>();
            form->setObjectName(r.Nome);
        }
        form->Intervallo = r.IntervalloMs;
        form->Timer1->setInterval(r.IntervalloMs);
        if (r.Tentativo)
            form->FunzioneTentativo = r.Tentativo;
        form->SetRighe(r.Righe);
        return form->exec() == QDialog::Accepted;
    };
}
