// The update information file of the update server, and the comparison of
// versions. The input's first part is the information; the second a version
// compared with the one it offers. Limits: the information is refused past
// 64 KB and a key past 2048 characters (LeggiInfoAggiornamento says so).
#include <QRegularExpression>
#include <cstdlib>

#include "framework/aggiornamentoprogramma.h"
#include "fuzz/comune.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n)
{
    qrvfuzz::Prepara();
    const QList<QByteArray> parti = qrvfuzz::Parti(qrvfuzz::Byte(dati, n), 2);
    TInfoAggiornamento info;
    QString errore;
    const bool letta = LeggiInfoAggiornamento(parti[0], info, errore);
    if (letta != errore.isEmpty())
        std::abort();  // an answer is either accepted or refused with its reason
    if (letta) {
        // Nothing that was accepted could lead out of the updates folder or
        // be taken unverified.
        if (info.FileName.isEmpty() || info.FileName.contains('/') || info.FileName == QLatin1String("..") ||
            !info.Url.contains(QLatin1String("://")) ||
            !QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(info.Sha256).hasMatch())
            std::abort();
        (void)ComandoDopoUscita(info, QStringLiteral("/tmp/Aggiornamenti/") + info.FileName);
        if (ConfrontaVersioniAggiornamento(info.Versione, info.Versione) != 0)
            std::abort();
    }
    const QString altra = QString::fromUtf8(parti[1].left(256));
    if (ConfrontaVersioniAggiornamento(info.Versione, altra) != -ConfrontaVersioniAggiornamento(altra, info.Versione))
        std::abort();
    return 0;
}
