#include "database/dberror.h"

namespace qrv {

QString DbError::kindName(DbErrorKind kind)
{
    switch (kind) {
    case DbErrorKind::Generic: return QStringLiteral("Generic");
    case DbErrorKind::LockTimeout: return QStringLiteral("LockTimeout");
    case DbErrorKind::Deadlock: return QStringLiteral("Deadlock");
    case DbErrorKind::ConnectionLost: return QStringLiteral("ConnectionLost");
    case DbErrorKind::UniqueViolation: return QStringLiteral("UniqueViolation");
    case DbErrorKind::CheckViolation: return QStringLiteral("CheckViolation");
    case DbErrorKind::NotNullViolation: return QStringLiteral("NotNullViolation");
    case DbErrorKind::Syntax: return QStringLiteral("Syntax");
    case DbErrorKind::UndefinedObject: return QStringLiteral("UndefinedObject");
    case DbErrorKind::InvalidValue: return QStringLiteral("InvalidValue");
    case DbErrorKind::Untranslatable: return QStringLiteral("Untranslatable");
    case DbErrorKind::Usage: return QStringLiteral("Usage");
    }
    return QString();
}

void raiseDbUsage(const QString& message)
{
    throw DbError(DbErrorKind::Usage, message);
}

} // namespace qrv
