#pragma once
// The database layer's own error: what went wrong, told apart so that the
// retry, the transaction logic and the reports can act on the kind and not on
// an engine's message text.

#include <QString>

#include "platform/errors.h"

namespace qrv {

enum class DbErrorKind {
    Generic,          // anything not listed below
    LockTimeout,      // a lock could not be had in time: the statement may be repeated
    Deadlock,         // chosen as a deadlock victim: the transaction is lost
    ConnectionLost,   // the server went away
    UniqueViolation,  // a unique index refused the row
    CheckViolation,   // a check refused the value (length, type, date, range)
    NotNullViolation,
    Syntax,           // the statement is not valid SQL for the engine
    UndefinedObject,  // a table, column or function that does not exist
    InvalidValue,     // a value the engine cannot convert
    Untranslatable,   // a statement idiom the translator refuses to guess at
    Usage,            // a wrong call of the layer (dataset state, missing field...)
};

class DbError : public EEccezione {
public:
    DbError(DbErrorKind kind, const QString& message, const QString& sqlState = QString(), int nativeCode = 0,
            int systemError = 0)
        : EEccezione(message), kind_(kind), sqlState_(sqlState), nativeCode_(nativeCode), systemError_(systemError) {}

    DbErrorKind kind() const { return kind_; }
    const QString& sqlState() const { return sqlState_; }
    int nativeCode() const { return nativeCode_; }
    QString className() const override { return QStringLiteral("EUniError"); }
    int errorCode() const override { return nativeCode_; }
    int systemError() const override { return systemError_; }

    bool isLockTimeout() const { return kind_ == DbErrorKind::LockTimeout; }

    static QString kindName(DbErrorKind kind);

private:
    DbErrorKind kind_;
    QString sqlState_;
    int nativeCode_;
    int systemError_;
};

// Raises a usage error (a wrong call of a dataset or of the database object).
[[noreturn]] void raiseDbUsage(const QString& message);

} // namespace qrv
