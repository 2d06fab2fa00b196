#pragma once
// The exception types of the program. Routines report what they catch through
// GestisciEccezione (framework/messages.h) under their own name and return a
// neutral result; these types only say what kind of failure it was.

#include <QString>
#include <stdexcept>

namespace qrv {

// A plain failure with a text (RaiseEccezione).
class EEccezione : public std::runtime_error {
public:
    explicit EEccezione(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }
    virtual QString className() const { return QStringLiteral("Exception"); }
    virtual int errorCode() const { return 0; }

private:
    QString message_;
};

// An operating-system call failed (RaiseErroreSistema); carries the errno.
class EErroreSistema : public EEccezione {
public:
    EErroreSistema(int code, const QString& message) : EEccezione(message), code_(code) {}
    QString className() const override { return QStringLiteral("EOSError"); }
    int errorCode() const override { return code_; }

private:
    int code_;
};

// A file could not be created or opened for writing.
class EFileCreateError : public EEccezione {
public:
    using EEccezione::EEccezione;
    QString className() const override { return QStringLiteral("EFCreateError"); }
};

// The silent abort: unwinds the caller without any report (a user gave up, the
// program is stopping). Never shown, never logged.
class EAbort : public EEccezione {
public:
    EAbort() : EEccezione(QStringLiteral("Operation aborted")) {}
    QString className() const override { return QStringLiteral("EAbort"); }
};

} // namespace qrv
