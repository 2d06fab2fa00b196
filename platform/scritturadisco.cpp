#include "platform/scritturadisco.h"

#include <cerrno>
#include <cstring>

bool DiscoNonScrivibile(int Codice)
{
    switch (Codice) {
    case ENOSPC:
    case EDQUOT:
    case EROFS:
    case EACCES:
    case EPERM:
    case EFBIG:
    case EIO:
        return true;
    default:
        return false;
    }
}

QString MotivoErroreFile(int Codice)
{
    switch (Codice) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Spazio su disco esaurito");
    case EROFS:
    case EACCES:
    case EPERM:
        return QStringLiteral("la cartella è in sola lettura o senza diritti di scrittura");
    case ENOENT:
        return QStringLiteral("la cartella non esiste");
    case EFBIG:
        return QStringLiteral("il file ha raggiunto la dimensione massima consentita");
    case EIO:
        return QStringLiteral("errore di lettura o scrittura del disco");
    default:
        return QString::fromLocal8Bit(std::strerror(Codice));
    }
}

QString MotivoErroreFile(const QFileDevice& File)
{
    // The device keeps the system's text of the error number, not the number:
    // the number is found again from its text (alone, or at the end of a
    // longer one), which outlives any later call that changes errno.
    const QString testo = File.errorString();
    for (int codice : {ENOSPC, EDQUOT, EROFS, EACCES, EPERM, ENOENT, EFBIG, EIO})
        if (testo.endsWith(qt_error_string(codice)))
            return MotivoErroreFile(codice);
    return testo;
}

namespace qrv {

bool writeAll(QFileDevice& file, const char* data, qint64 size)
{
    qint64 scritti = 0;
    while (scritti < size) {
        const qint64 n = file.write(data + scritti, size - scritti);
        // A short write set no error: the next one meets the system's refusal.
        if (n <= 0)
            return false;
        scritti += n;
    }
    return true;
}

} // namespace qrv
