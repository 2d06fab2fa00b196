#pragma once
// A piece of work that may be rolled back and run again from the start (the
// first start's batch of tables, run again a table at a time when an action
// inside it fails) asks and tells the user once. While a DialogReplay lives,
// every dialog shown is kept with its answer; after replay(), a dialog equal
// to one kept (kind, caption, texts and buttons), in the order they were
// kept, takes the kept answer without being shown again. A dialog the first
// run did not show is shown as usual.

#include <optional>
#include <vector>

#include "platform/dialogs.h"

namespace qrv {

class DialogReplay {
public:
    DialogReplay();
    ~DialogReplay();
    DialogReplay(const DialogReplay&) = delete;
    DialogReplay& operator=(const DialogReplay&) = delete;

    // From now on, the dialogs kept answer for themselves.
    void replay();

    // The dialog service's side: the kept answer of a request while
    // replaying, and the request and answer to keep while recording.
    static std::optional<DialogAnswer> answerFor(const DialogRequest& request);
    static void keep(const DialogRequest& request, const DialogAnswer& answer);

private:
    struct Kept {
        DialogRequest request;
        DialogAnswer answer;
    };
    std::vector<Kept> kept_;
    size_t next_ = 0;
    bool replaying_ = false;
    DialogReplay* outer_ = nullptr;
};

} // namespace qrv
