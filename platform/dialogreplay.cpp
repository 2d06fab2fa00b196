#include "platform/dialogreplay.h"

namespace qrv {

namespace {

DialogReplay* activeReplay = nullptr;

bool sameDialog(const DialogRequest& a, const DialogRequest& b)
{
    if (a.kind != b.kind || a.icon != b.icon || a.caption != b.caption || a.instruction != b.instruction ||
        a.text != b.text || a.detail != b.detail || a.footer != b.footer || a.verifyText != b.verifyText ||
        a.value != b.value || a.items != b.items || a.buttons.size() != b.buttons.size())
        return false;
    for (size_t i = 0; i < a.buttons.size(); ++i)
        if (a.buttons[i].caption != b.buttons[i].caption || a.buttons[i].result != b.buttons[i].result)
            return false;
    return true;
}

} // namespace

DialogReplay::DialogReplay() : outer_(activeReplay)
{
    activeReplay = this;
}

DialogReplay::~DialogReplay()
{
    activeReplay = outer_;
}

void DialogReplay::replay()
{
    replaying_ = true;
    next_ = 0;
}

std::optional<DialogAnswer> DialogReplay::answerFor(const DialogRequest& request)
{
    DialogReplay* r = activeReplay;
    if (!r || !r->replaying_)
        return std::nullopt;
    // The second run may leave out some of the first run's dialogs (a step
    // that went on after a failure the first time): the next equal one answers.
    for (size_t i = r->next_; i < r->kept_.size(); ++i)
        if (sameDialog(r->kept_[i].request, request)) {
            r->next_ = i + 1;
            return r->kept_[i].answer;
        }
    return std::nullopt;
}

void DialogReplay::keep(const DialogRequest& request, const DialogAnswer& answer)
{
    if (DialogReplay* r = activeReplay; r && !r->replaying_)
        r->kept_.push_back({request, answer});
}

} // namespace qrv
