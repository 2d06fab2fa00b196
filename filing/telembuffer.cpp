#include "filing/telembuffer.h"

#include "platform/errors.h"

#include <cstring>

void TTelemBuffer::Scrivi(int Posizione, const QByteArray& Byte)
{
    if (Posizione < 1 || Posizione + Byte.size() - 1 > ULTIMA_POSIZIONE_CAMPI)
        throw qrv::EEccezione(QStringLiteral("Scrittura fuori dal record telematico: posizione %1, lunghezza %2")
                                  .arg(Posizione)
                                  .arg(Byte.size()));
    std::memcpy(FByte.data() + Posizione - 1, Byte.constData(), size_t(Byte.size()));
}

QByteArray TTelemBuffer::Leggi(int Da, int Lunghezza) const
{
    if (Da < 1 || Lunghezza <= 0 || Da > LUNGHEZZA_RECORD)
        return {};
    const int n = qMin(Lunghezza, LUNGHEZZA_RECORD - Da + 1);
    return QByteArray(FByte.data() + Da - 1, n);
}
