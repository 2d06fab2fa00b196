#include "platform/taskdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLinkButton>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace qrv {

namespace {

QPointer<QWidget> dialogOwner;

QString perSchermo(QString s)
{
    return s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QStyle::StandardPixmap iconaStile(DialogIcon icon)
{
    switch (icon) {
    case DialogIcon::Warning: return QStyle::SP_MessageBoxWarning;
    case DialogIcon::Error: return QStyle::SP_MessageBoxCritical;
    case DialogIcon::Information: return QStyle::SP_MessageBoxInformation;
    case DialogIcon::Confirmation: return QStyle::SP_MessageBoxQuestion;
    case DialogIcon::None: break;
    }
    return QStyle::SP_CustomBase;
}

QWidget* proprietario()
{
    QWidget* w = dialogOwner.data();
    return (w && w->isVisible()) ? w : nullptr;
}

DialogAnswer messageBox(const DialogRequest& r)
{
    QMessageBox box(proprietario());
    box.setWindowTitle(r.caption);
    box.setText(perSchermo(r.text));
    switch (r.icon) {
    case DialogIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case DialogIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case DialogIcon::Information: box.setIcon(QMessageBox::Information); break;
    case DialogIcon::Confirmation: box.setIcon(QMessageBox::Question); break;
    case DialogIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    box.exec();
    DialogAnswer a;
    a.result = 1;
    return a;
}

} // namespace

void setDialogOwner(QWidget* owner) { dialogOwner = owner; }

DialogAnswer showTaskDialog(const DialogRequest& r)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        DialogAnswer a;
        a.result = r.kind == DialogKind::Message ? 1 : r.defaultResult;
        return a;
    }
    if (r.systemBox)
        return messageBox(r);

    QDialog dlg(proprietario());
    dlg.setWindowTitle(r.caption);
    dlg.setWindowFlags((dlg.windowFlags() | Qt::WindowStaysOnTopHint) & ~Qt::WindowContextHelpButtonHint);
    dlg.setMinimumWidth(420);
    auto* main = new QVBoxLayout(&dlg);

    auto* top = new QHBoxLayout;
    main->addLayout(top);
    if (r.icon != DialogIcon::None) {
        auto* icon = new QLabel;
        icon->setPixmap(dlg.style()->standardIcon(iconaStile(r.icon)).pixmap(32, 32));
        icon->setAlignment(Qt::AlignTop);
        top->addWidget(icon);
    }
    auto* body = new QVBoxLayout;
    top->addLayout(body, 1);
    if (!r.instruction.isEmpty()) {
        auto* instr = new QLabel(r.instruction);
        QFont f = instr->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.25);
        instr->setFont(f);
        body->addWidget(instr);
    }
    auto* content = new QLabel(perSchermo(r.text));
    content->setWordWrap(true);
    content->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->addWidget(content);

    QLineEdit* input = nullptr;
    QListWidget* pick = nullptr;
    if (r.kind == DialogKind::Input) {
        input = new QLineEdit(r.value);
        body->addWidget(input);
    } else if (r.kind == DialogKind::Pick) {
        pick = new QListWidget;
        pick->addItems(r.items);
        if (r.defaultIndex >= 0 && r.defaultIndex < r.items.size())
            pick->setCurrentRow(r.defaultIndex);
        body->addWidget(pick);
    }

    if (!r.detail.isEmpty()) {
        auto* toggle = new QToolButton;
        toggle->setText(QStringLiteral("Più informazioni"));
        toggle->setCheckable(true);
        toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        toggle->setArrowType(Qt::DownArrow);
        auto* area = new QPlainTextEdit(perSchermo(r.detail.join('\n')));
        area->setReadOnly(true);
        area->setVisible(false);
        QObject::connect(toggle, &QToolButton::toggled, &dlg, [toggle, area](bool on) {
            area->setVisible(on);
            toggle->setText(on ? QStringLiteral("Meno informazioni") : QStringLiteral("Più informazioni"));
            toggle->setArrowType(on ? Qt::UpArrow : Qt::DownArrow);
        });
        body->addWidget(toggle, 0, Qt::AlignLeft);
        body->addWidget(area);
    }

    int result = r.kind == DialogKind::Message ? 1 : 0;
    auto choose = [&dlg, &result](int value) {
        result = value;
        dlg.accept();
    };
    if (r.kind == DialogKind::Question) {
        for (const auto& b : r.buttons) {
            auto* link = new QCommandLinkButton(QString(b.caption).remove('&'));
            body->addWidget(link);
            if (b.result == r.defaultResult)
                link->setDefault(true);
            const int value = b.result;
            QObject::connect(link, &QPushButton::clicked, &dlg, [&choose, value] { choose(value); });
        }
    }

    QCheckBox* verify = nullptr;
    auto* bottom = new QHBoxLayout;
    main->addLayout(bottom);
    if (!r.verifyText.isEmpty()) {
        verify = new QCheckBox(r.verifyText);
        bottom->addWidget(verify);
    }
    bottom->addStretch(1);
    if (r.kind != DialogKind::Question) {
        std::vector<DialogButton> buttons = r.buttons;
        if (buttons.empty())
            buttons.push_back({QStringLiteral("OK"), 1});
        for (const auto& b : buttons) {
            auto* push = new QPushButton(b.caption);
            bottom->addWidget(push);
            if (b.result == r.defaultResult || (r.defaultResult == 0 && &b == &buttons.front()))
                push->setDefault(true);
            const int value = b.result;
            QObject::connect(push, &QPushButton::clicked, &dlg, [&choose, value] { choose(value); });
        }
    }
    if (!r.footer.isEmpty()) {
        auto* line = new QFrame;
        line->setFrameShape(QFrame::HLine);
        main->addWidget(line);
        auto* footer = new QLabel(perSchermo(r.footer));
        footer->setWordWrap(true);
        main->addWidget(footer);
    }

    dlg.exec();
    DialogAnswer a;
    a.result = result;
    a.verified = verify && verify->isChecked();
    if (input)
        a.value = input->text();
    if (pick)
        a.index = pick->currentRow();
    return a;
}

void installTaskDialogPresenter()
{
    DialogService::instance().setPresenter(showTaskDialog);
}

} // namespace qrv
