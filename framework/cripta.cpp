#include "framework/cripta.h"

#include "framework/textutils.h"
#include "platform/encoding.h"

namespace {

// The UTF-8 byte-order mark opens a text that Windows-1252 could not hold.
const QByteArray kMarcaUtf8("\xEF\xBB\xBF");

QByteArray inByte(const QString& testo)
{
    bool ok = false;
    const QByteArray cp = qrv::toCp1252(testo, &ok);
    // A text that would read back as the marker takes the marked form too.
    if (ok && !cp.startsWith(kMarcaUtf8))
        return cp;
    return kMarcaUtf8 + testo.toUtf8();
}

QString daByte(const QByteArray& b)
{
    return b.startsWith(kMarcaUtf8) ? QString::fromUtf8(b.mid(kMarcaUtf8.size())) : qrv::fromCp1252(b);
}

} // namespace

QString CriptaStringa(const QString& Testo, QString& Risultato)
{
    Risultato = QString::fromLatin1(CriptaTesto(inByte(Testo), kChiaveCifrario));
    return Risultato;
}

QString DecriptaStringa(const QString& Testo, QString& Risultato)
{
    // Only a text of single bytes can be an enciphered one.
    for (QChar c : Testo)
        if (c.unicode() > 0xFF) {
            Risultato.clear();
            return Risultato;
        }
    Risultato = daByte(DecriptaTesto(Testo.toLatin1(), kChiaveCifrario));
    return Risultato;
}
