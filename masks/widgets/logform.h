#pragma once
// The log window: a long operation writes its own status lines, progress
// bars and log into it. The caller hands CreateLogForm a procedure; the
// window runs it once, as soon as it is on screen, and then clears its
// status area and either closes by itself or stays for the log to be read.

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QProgressBar;
class QPlainTextEdit;

class TLogForm;
using TLogFormCallBack = std::function<void(TLogForm* Form)>;

class TLogForm : public QDialog {
    Q_OBJECT
public:
    explicit TLogForm(QWidget* parent = nullptr);
    ~TLogForm() override;

    TLogFormCallBack CallBackFunction;
    bool AutoClose = false;

    // Status lines 1 to 5, each repainted at once.
    void StatusLabel1(const QString& S) { imposta(Label1, S); }
    void StatusLabel2(const QString& S) { imposta(Label2, S); }
    void StatusLabel3(const QString& S) { imposta(Label3, S); }
    void StatusLabel4(const QString& S) { imposta(Label4, S); }
    void StatusLabel5(const QString& S) { imposta(Label5, S); }
    // 0 hides the bar; any other value shows it at that percentage.
    void StatusMeter1(int PercentValue) { imposta(ProgressBar1, PercentValue); }
    void StatusMeter2(int PercentValue) { imposta(ProgressBar2, PercentValue); }
    // Appends a line to the log.
    void AddText(const QString& S);

    QLabel* LabelCaption = nullptr;
    QPlainTextEdit* RichEdit1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QProgressBar* ProgressBar2 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void imposta(QLabel* l, const QString& s);
    void imposta(QProgressBar* b, int valore);
    void svuotaStato();
    void esegui();
    bool avviato_ = false;
};

// The window open now (one at a time), nullptr when none.
TLogForm* LogFormCorrente();

// Creates the window, runs the procedure in it and frees it when it closes.
// A procedure that raises is reported under "LogFormCallBack" and leaves the
// window open with what it had written.
void CreateLogForm(const TLogFormCallBack& CallBackFunction, bool AutoClose);
