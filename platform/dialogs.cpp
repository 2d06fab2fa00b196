#include "platform/dialogs.h"

#include "platform/appendfile.h"
#include "platform/dialogreplay.h"

namespace qrv {

DialogService& DialogService::instance()
{
    static DialogService service;
    return service;
}

DialogService::DialogService() = default;

void DialogService::setMode(DialogMode mode) { mode_ = mode; }

void DialogService::setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

void DialogService::reset()
{
    expectations_.clear();
    shown_.clear();
    unexpected_.clear();
}

void DialogService::expect(const QString& match, DialogAnswer answer)
{
    expectations_.push_back({match, answer});
}

DialogAnswer DialogService::defaultAnswer(const DialogRequest& request) const
{
    DialogAnswer a;
    switch (request.kind) {
    case DialogKind::Message:
        a.result = 1;
        break;
    case DialogKind::Question:
        a.result = request.defaultResult;
        break;
    case DialogKind::Input:
        a.result = request.defaultResult;
        a.value = request.value;
        break;
    case DialogKind::Pick:
        a.result = request.defaultResult;
        a.index = request.defaultIndex;
        break;
    }
    return a;
}

DialogAnswer DialogService::show(const DialogRequest& request)
{
    // A piece of work run again after a rollback does not ask again.
    if (const std::optional<DialogAnswer> again = DialogReplay::answerFor(request))
        return *again;
    DialogAnswer answer;
    try {
        switch (mode_) {
        case DialogMode::Interactive:
            answer = presenter_ ? presenter_(request) : defaultAnswer(request);
            break;
        case DialogMode::NonInteractive:
            answer = defaultAnswer(request);
            break;
        case DialogMode::Scripted: {
            shown_.push_back(request);
            auto matches = [&](const QString& m) {
                return request.text.contains(m) || request.caption.contains(m)
                    || request.instruction.contains(m) || request.detail.join('\n').contains(m);
            };
            bool found = false;
            for (auto it = expectations_.begin(); it != expectations_.end(); ++it) {
                if (matches(it->match)) {
                    answer = it->answer;
                    if (request.kind == DialogKind::Input && answer.value.isNull())
                        answer.value = request.value;
                    expectations_.erase(it);
                    found = true;
                    break;
                }
            }
            if (!found) {
                unexpected_.push_back(request);
                answer = defaultAnswer(request);
            }
            break;
        }
        }
    } catch (...) {
        answer = defaultAnswer(request);
    }
    DialogReplay::keep(request, answer);
    appendLog(request, answer, mode_);
    return answer;
}

QString DialogService::kindName(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Message: return QStringLiteral("message");
    case DialogKind::Question: return QStringLiteral("question");
    case DialogKind::Input: return QStringLiteral("input");
    case DialogKind::Pick: return QStringLiteral("pick");
    }
    return QString();
}

void DialogService::appendLog(const DialogRequest& request, const DialogAnswer& answer, DialogMode mode)
{
    const QByteArray path = qgetenv("QRV_DIALOG_LOG");
    if (path.isEmpty())
        return;
    QStringList buttons;
    for (const auto& b : request.buttons)
        buttons << QStringLiteral("%1=%2").arg(b.caption).arg(b.result);
    auto oneLine = [](QString s) { return s.replace(QLatin1String("\r\n"), QLatin1String("\\n")).replace('\n', QLatin1String("\\n")); };
    QString line = QStringLiteral("kind=%1\tcaption=%2\tinstruction=%3\ttext=%4\tbuttons=%5\tanswer=%6")
                       .arg(kindName(request.kind), oneLine(request.caption), oneLine(request.instruction),
                            oneLine(request.text), buttons.join(','), QString::number(answer.result));
    if (request.kind == DialogKind::Input)
        line += QStringLiteral("\tvalue=") + oneLine(answer.value);
    if (request.kind == DialogKind::Pick)
        line += QStringLiteral("\tindex=") + QString::number(answer.index);
    if (request.systemBox)
        line += QStringLiteral("\tstyle=box");
    if (mode == DialogMode::NonInteractive)
        line += QStringLiteral("\tmode=batch");
    line += '\n';
    // One write under an exclusive lock: lines of several processes never interleave.
    appendLocked(QString::fromLocal8Bit(path), line.toUtf8());
}

} // namespace qrv
