#include "filing/telembuffer.h"

#include "platform/errors.h"

#include <cstring>

namespace {

void verificaLimiti(int Posizione, qsizetype Lunghezza)
{
    if (Posizione < 1 || Posizione + Lunghezza - 1 > ULTIMA_POSIZIONE_CAMPI)
        throw qrv::EEccezione(QStringLiteral("Scrittura fuori dal record telematico: posizione %1, lunghezza %2")
                                  .arg(Posizione)
                                  .arg(Lunghezza));
}

} // namespace

void TTelemBuffer::Scrivi(int Posizione, QByteArrayView Byte)
{
    verificaLimiti(Posizione, Byte.size());
    if (!Byte.isEmpty())
        std::memcpy(FByte.data() + Posizione - 1, Byte.data(), size_t(Byte.size()));
}

void TTelemBuffer::ScriviADestra(int Posizione, int Lunghezza, QByteArrayView Byte, char Riempimento)
{
    if (Byte.size() >= Lunghezza) {
        Scrivi(Posizione, Byte);
        return;
    }
    verificaLimiti(Posizione, Lunghezza);
    char* d = FByte.data() + Posizione - 1;
    const size_t vuoti = size_t(Lunghezza - Byte.size());
    std::memset(d, Riempimento, vuoti);
    if (!Byte.isEmpty())
        std::memcpy(d + vuoti, Byte.data(), size_t(Byte.size()));
}

QByteArray TTelemBuffer::Leggi(int Da, int Lunghezza) const
{
    if (Da < 1 || Lunghezza <= 0 || Da > LUNGHEZZA_RECORD)
        return {};
    const int n = qMin(Lunghezza, LUNGHEZZA_RECORD - Da + 1);
    return QByteArray(FByte.data() + Da - 1, n);
}
