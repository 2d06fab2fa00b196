#pragma once
// The exception types of the program. Routines report what they catch through
// GestisciEccezione (framework/messages.h) under their own name and return a
// neutral result; these types only say what kind of failure it was.

#include <QString>
#include <stdexcept>
#include <utility>
#include <vector>

namespace qrv {

// A plain failure with a text (RaiseEccezione).
class EEccezione : public std::runtime_error {
public:
    explicit EEccezione(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }
    virtual QString className() const { return QStringLiteral("Exception"); }
    virtual int errorCode() const { return 0; }
    // The operating system's error number behind the failure, when it is
    // known (a full disk, a read-only folder...); 0 otherwise.
    virtual int systemError() const { return 0; }

private:
    QString message_;
};

// An operating-system call failed (RaiseErroreSistema); carries the errno.
class EErroreSistema : public EEccezione {
public:
    EErroreSistema(int code, const QString& message) : EEccezione(message), code_(code) {}
    QString className() const override { return QStringLiteral("EOSError"); }
    int errorCode() const override { return code_; }
    int systemError() const override { return code_; }

private:
    int code_;
};

// A file could not be created or opened for writing.
class EFileCreateError : public EEccezione {
public:
    using EEccezione::EEccezione;
    QString className() const override { return QStringLiteral("EFCreateError"); }
};

// A text could not be converted to a value (a digit that is not hexadecimal...).
class EConvertError : public EEccezione {
public:
    using EEccezione::EEccezione;
    QString className() const override { return QStringLiteral("EConvertError"); }
};

// One error of a database-engine failure.
struct TDBEngineErrorItem {
    int ErrorCode = 0;
    int Category = 0;
    int SubCode = 0;
    int NativeError = 0;
    QString Message;
};

// A failure of the older database engine: a list of errors, most general first.
// The report walks them for the read-only/rights codes and shows each one.
class EDBEngineError : public EEccezione {
public:
    EDBEngineError(const QString& message, std::vector<TDBEngineErrorItem> errors)
        : EEccezione(message), errors_(std::move(errors)) {}
    QString className() const override { return QStringLiteral("EDBEngineError"); }
    const std::vector<TDBEngineErrorItem>& Errors() const { return errors_; }
    int ErrorCount() const { return int(errors_.size()); }

private:
    std::vector<TDBEngineErrorItem> errors_;
};

// The silent abort: unwinds the caller without any report (a user gave up, the
// program is stopping). Never shown, never logged.
class EAbort : public EEccezione {
public:
    EAbort() : EEccezione(QStringLiteral("Operation aborted")) {}
    QString className() const override { return QStringLiteral("EAbort"); }
};

} // namespace qrv
