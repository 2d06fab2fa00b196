#include "masks/widgets/logform.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "framework/finestre.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "platform/errors.h"

namespace {

TLogForm* gLogForm = nullptr;

QLabel* striscia(QVBoxLayout* l, const QString& testo)
{
    auto* s = new QLabel(testo);
    s->setStyleSheet(QStringLiteral("font-weight: bold; padding: 2px;"));
    l->addWidget(s);
    return s;
}

} // namespace

TLogForm::TLogForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(PrgConf.AppInfo.Titolo);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(696, 435);
    auto* v = new QVBoxLayout(this);
    LabelCaption = striscia(v, QStringLiteral("Dettaglio"));
    RichEdit1 = new QPlainTextEdit;
    RichEdit1->setReadOnly(true);
    RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    v->addWidget(RichEdit1, 1);
    striscia(v, QStringLiteral("Stato di avanzamento"));
    auto* pannello = new QWidget;
    pannello->setFixedHeight(115);
    auto* p = new QVBoxLayout(pannello);
    Label1 = new QLabel;
    Label2 = new QLabel;
    Label3 = new QLabel;
    p->addWidget(Label1);
    p->addWidget(Label2);
    p->addWidget(Label3);
    auto riga = [p](QLabel*& etichetta, QProgressBar*& barra) {
        auto* h = new QHBoxLayout;
        etichetta = new QLabel;
        etichetta->setFixedWidth(377);
        barra = new QProgressBar;
        barra->setRange(0, 100);
        barra->setTextVisible(false);
        h->addWidget(etichetta);
        h->addWidget(barra, 1);
        p->addLayout(h);
    };
    riga(Label4, ProgressBar1);
    riga(Label5, ProgressBar2);
    v->addWidget(pannello);
    svuotaStato();
}

TLogForm::~TLogForm() = default;

void TLogForm::imposta(QLabel* l, const QString& s)
{
    // The two long lines are cut with an ellipsis to their width.
    l->setText(l->maximumWidth() < QWIDGETSIZE_MAX ? l->fontMetrics().elidedText(s, Qt::ElideRight, l->width()) : s);
    l->setToolTip(s);
    l->repaint();
}

void TLogForm::imposta(QProgressBar* b, int valore)
{
    if (valore == 0) {
        b->hide();
        return;
    }
    b->show();
    b->setValue(qBound(0, valore, 100));
    b->repaint();
}

void TLogForm::AddText(const QString& S)
{
    RichEdit1->appendPlainText(S);
    RichEdit1->repaint();
}

void TLogForm::svuotaStato()
{
    for (QLabel* l : {Label1, Label2, Label3, Label4, Label5})
        imposta(l, QString());
    imposta(ProgressBar1, 0);
    imposta(ProgressBar2, 0);
}

void TLogForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (avviato_)
        return;
    avviato_ = true;
    // The procedure starts only once the window is on screen.
    QTimer::singleShot(0, this, [this] { esegui(); });
}

void TLogForm::esegui()
{
    QApplication::processEvents();
    if (CallBackFunction) {
        try {
            CallBackFunction(this);
        } catch (const qrv::EAbort&) {
            throw;
        } catch (...) {
            // What it wrote stays for the user to read.
            GestisciEccezioneRighe(QStringLiteral("LogFormCallBack"), {});
            return;
        }
    }
    svuotaStato();
    QApplication::processEvents();
    raise();
    if (AutoClose)
        accept();
}

TLogForm* LogFormCorrente()
{
    return gLogForm;
}

void CreateLogForm(const TLogFormCallBack& CallBackFunction, bool AutoClose)
{
    try {
        auto f = std::make_unique<TLogForm>();
        f->CallBackFunction = CallBackFunction;
        f->AutoClose = AutoClose;
        CentraFinestra(f.get());
        gLogForm = f.get();
        f->exec();
        gLogForm = nullptr;
    } catch (const qrv::EAbort&) {
        gLogForm = nullptr;
        throw;
    } catch (...) {
        gLogForm = nullptr;
        GestisciEccezioneRighe(QStringLiteral("CreateLogForm"), {});
    }
}
