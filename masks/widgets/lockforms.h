#pragma once
// The two windows of the lock manager's waits: the lock wait window, which
// retries once a second and shows who holds the lock, and the unlock wait
// window, which retries four times a second while a release cannot reach the
// lock list. Neither knows about locks: each calls its retry function on every
// timer tick until it succeeds or the user gives up. The lock manager below
// reaches them through the EseguiLockForm slot (InstallaLockForm).

#include <QDialog>
#include <QString>
#include <exception>
#include <functional>

#include "database/locks.h"
#include "framework/services.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

class TLockForm : public QDialog, public TFinestraLock {
    Q_OBJECT
public:
    TLockForm(bool unlock, QWidget* parent = nullptr);

    // The holder lines (lock wait window only; the unlock window ignores them).
    void SvuotaRighe() override;
    void ImpostaIntestazione(const QString& testo) override;
    void AggiungiRiga(const QString& descrizione, const QString& valore) override;

    TCallBackLock CallBackLock;
    TLockType LockType = ltKey;
    QString Item;
    QString Info;
    unsigned Count = 0;
    bool Complete = false;
    bool AbortAllowed = false;

    QLabel* LabelInfo = nullptr;
    QTreeWidget* LockList = nullptr;      // lock wait window
    QPlainTextEdit* MemoLock = nullptr;   // unlock wait window
    QLabel* LabelCount = nullptr;
    QPushButton* ButtonAbort = nullptr;
    QTimer* Timer1 = nullptr;

    bool IsUnlock() const { return unlock_; }
    // The rows of the holder list, for checks: "Descrizione=Valore".
    QStringList Righe() const;
    QString Intestazione() const;

    // What ended the wait besides success or the user's choice.
    bool Terminated = false;  // the program is stopping
    std::exception_ptr Error;

    // Called after every tick (tests use it to act as the user would).
    static std::function<void(TLockForm*)>& TickHook();

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void tick();
    bool askClose();

    bool unlock_;
    bool ticking_ = false;
    bool closing_ = false;
};

// Runs one wait of the lock manager in its window: true when a retry
// succeeded. qrv::EAbort when the program is stopping; a retry's exception
// passes through.
bool EseguiLockForm(const qrv::TRichiestaLockForm& Richiesta);

// Fills the framework's EseguiLockForm slot with these windows.
void InstallaLockForm();
