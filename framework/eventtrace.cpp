#include "framework/eventtrace.h"

#include "framework/events.h"
#include "platform/appendfile.h"

namespace {

void TracciaRiga(const QString& riga)
{
    const QString file = qEnvironmentVariable("QRV_EVENT_TRACE");
    if (file.isEmpty())
        return;
    QString r = riga;
    r.replace(QLatin1String("\r\n"), QLatin1String("\\n")).replace('\n', QLatin1String("\\n"));
    qrv::appendLocked(file, (r + '\n').toUtf8());
}

// The trace names every event the framework raises: the two codes that the
// name table leaves out are named here.
QString nomeTracciato(std::uint32_t Msg)
{
    switch (Msg) {
    case MSG_BEFORE_LETTURA_INF:
        return QStringLiteral("MSG_BEFORE_LETTURA_INF");
    case MSG_GENERA_TELEMATICO_TUTTI:
        return QStringLiteral("MSG_GENERA_TELEMATICO_TUTTI");
    default:
        return GetNomeMessaggio(Msg);
    }
}

} // namespace

void TracciaEvento(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, const QString& Esito)
{
    TracciaRiga(QStringLiteral("event\t%1\t%2\t%3\t%4\t%5")
                    .arg(Msg)
                    .arg(nomeTracciato(Msg), Esito)
                    .arg(wParam)
                    .arg(lParam));
}

void TracciaSplash(int Posizione, const QString& Testo)
{
    TracciaRiga(QStringLiteral("splash\t%1\t%2").arg(Posizione).arg(Testo));
}
