#pragma once
// The dialog service: every message, question, input and pick of the program
// goes through here, so that a batch run never blocks on a modal window and a
// test can answer dialogs by their text.
//
// Modes:
//  - Interactive: a presenter shows a real window (the task dialog).
//  - NonInteractive: batch runs; the default answer is taken and logged.
//  - Scripted: tests; each dialog is matched against the expectations queued
//    with expect(); an unexpected dialog is recorded as a failure and answered
//    with its default, never blocking.
// With QRV_DIALOG_LOG=FILE every dialog shown in any mode is appended to FILE.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace qrv {

enum class DialogKind {
    Message,   // information, warning, error: one OK button
    Question,  // buttons with result codes
    Input,     // a text to type
    Pick,      // one of a list
};

// The icon and instruction line of a message: "Attenzione", "Errore",
// "Informazione", "Conferma", or none.
enum class DialogIcon { Warning = 0, Error = 1, Information = 2, Confirmation = 3, None = 4 };

struct DialogButton {
    QString caption;
    int result = 0;
};

struct DialogRequest {
    DialogKind kind = DialogKind::Message;
    DialogIcon icon = DialogIcon::Information;
    QString caption;        // window title
    QString instruction;    // bold first line ("Errore" ...)
    QString text;           // content
    QStringList detail;     // expandable detail lines (empty: no "Dettaglio")
    QString footer;
    QString verifyText;     // verification check box (empty: none)
    std::vector<DialogButton> buttons;
    int defaultResult = 0;  // answer of NonInteractive mode and of unanswered dialogs
    QString value;          // Input: the initial text
    QStringList items;      // Pick: the choices
    int defaultIndex = -1;  // Pick: the default choice
    bool systemBox = false; // a plain message box instead of the task dialog: used
                            // before the framework's windows exist and after they are gone
};

struct DialogAnswer {
    int result = 0;         // button result (Message: 1)
    bool verified = false;  // state of the verification box
    QString value;          // Input: the text typed
    int index = -1;         // Pick: the chosen item
};

enum class DialogMode { Interactive, NonInteractive, Scripted };

class DialogService {
public:
    using Presenter = std::function<DialogAnswer(const DialogRequest&)>;

    static DialogService& instance();

    void setMode(DialogMode mode);
    DialogMode mode() const { return mode_; }

    // The interactive window; installed by the layer that owns the widgets.
    void setPresenter(Presenter presenter);

    // Shows (or answers) a dialog; never throws.
    DialogAnswer show(const DialogRequest& request);

    // Scripted mode: the next dialog whose caption, instruction or text contains
    // `match` gets `answer`. Expectations are consumed in order of arrival.
    void expect(const QString& match, DialogAnswer answer = okAnswer());
    static DialogAnswer okAnswer() { DialogAnswer a; a.result = 1; return a; }
    void expectButton(const QString& match, int result) { DialogAnswer a; a.result = result; expect(match, a); }

    // What scripted mode saw: every request shown, and those that matched no expectation.
    const std::vector<DialogRequest>& shown() const { return shown_; }
    const std::vector<DialogRequest>& unexpected() const { return unexpected_; }
    int pendingExpectations() const { return int(expectations_.size()); }
    void reset();

    // Appends a dialog and its answer to the file named by QRV_DIALOG_LOG (if set).
    static void appendLog(const DialogRequest& request, const DialogAnswer& answer, DialogMode mode);
    static QString kindName(DialogKind kind);

private:
    DialogService();
    DialogAnswer defaultAnswer(const DialogRequest& request) const;

    struct Expectation {
        QString match;
        DialogAnswer answer;
    };
    DialogMode mode_ = DialogMode::Interactive;
    Presenter presenter_;
    std::vector<Expectation> expectations_;
    std::vector<DialogRequest> shown_;
    std::vector<DialogRequest> unexpected_;
};

} // namespace qrv
