#include "framework/mainform.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <utility>

#include "framework/services.h"
#include "platform/taskdialog.h"

TMainForm* MainForm = nullptr;

namespace {
// The window made ahead, until the run takes it or shut-down frees it.
TMainForm* preparata = nullptr;
} // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    // A plain window with the members the framework touches; the main-window
    // layer builds the real one.
    auto* centro = new QWidget(this);
    auto* v = new QVBoxLayout(centro);
    LabelHeader = new QLabel(centro);
    v->addWidget(LabelHeader);
    auto* riga = new QHBoxLayout;
    EditDichiarante = new QLineEdit(centro);
    EditDichiarante->setMaxLength(16);
    ButtonSelezionaDichiarante = new QPushButton(QStringLiteral("..."), centro);
    EditGruppo = new QLineEdit(centro);
    riga->addWidget(EditDichiarante);
    riga->addWidget(ButtonSelezionaDichiarante);
    riga->addWidget(EditGruppo);
    v->addLayout(riga);
    v->addStretch(1);
    setCentralWidget(centro);
    resize(1024, 700);
    JvApplicationHotKey1 = new QShortcut(QKeySequence(Qt::Key_Print), this);
    JvApplicationHotKey1->setContext(Qt::ApplicationShortcut);
    JvApplicationHotKey1->setEnabled(false);
}

TMainForm::~TMainForm() = default;

int TMainForm::Messaggio(int Msg, int wParam, int lParam)
{
    return 0;
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit chiusa();
}

void PreparaMainForm()
{
    auto& s = qrv::services();
    if (!preparata && !MainForm && s.PreparaMainForm && s.CompletaMainForm)
        preparata = s.PreparaMainForm();
}

void CreaMainForm()
{
    auto& s = qrv::services();
    if (preparata) {
        MainForm = std::exchange(preparata, nullptr);
        s.CompletaMainForm(MainForm);
    } else {
        MainForm = s.CreaMainForm ? s.CreaMainForm() : new TMainForm();
    }
    if (MainForm)
        MainForm->setWindowTitle(QString());
    qrv::setDialogOwner(MainForm);
}

void DistruggiMainForm()
{
    qrv::setDialogOwner(nullptr);
    delete std::exchange(preparata, nullptr);
    delete MainForm;
    MainForm = nullptr;
}
