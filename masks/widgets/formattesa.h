#pragma once
// The waiting window of the work semaphore and of a file in use: header,
// explanatory lines, attempt counter, "Interrompi operazione". Each timer tick
// makes one attempt (never two at once); success closes it with Accepted. The
// framework reaches it through its EseguiFormAttesa slot.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class TFormAttesa : public QDialog {
    Q_OBJECT
public:
    explicit TFormAttesa(QWidget* parent = nullptr);
    void SetIntervalloSecondi(int secondi);
    void SetRighe(const QStringList& righe);
    int Intervallo = 1000;  // milliseconds between attempts
    int Tentativo = 0;      // attempts made so far
    // One attempt; true when the wait is over.
    std::function<bool()> FunzioneTentativo;

    QPlainTextEdit* MemoInfo = nullptr;
    QLabel* LabelCount = nullptr;
    QPushButton* ButtonAbort = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    virtual bool EseguiTentativo();
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;

private:
    void Timer1Timer();
    bool busy_ = false;
};

// The semaphore's window: an attempt takes the semaphore file.
class TFormSemInUse : public TFormAttesa {
    Q_OBJECT
public:
    explicit TFormSemInUse(QWidget* parent = nullptr);
    QString Info;
};

// A file in use: an attempt finds the file free.
class TFormFileInUse : public TFormAttesa {
    Q_OBJECT
public:
    explicit TFormFileInUse(QWidget* parent = nullptr);
    QString FileName;
};

// Fills the framework's EseguiFormAttesa slot with these windows.
void InstallaFormAttesa();
