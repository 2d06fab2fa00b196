#pragma once
// Shared set-up of the framework tests: a clean configuration record and phase
// flags, a temporary folder, and readers of the logs.

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "framework/events.h"
#include "framework/globals.h"
#include "platform/dialogs.h"
#include "platform/encoding.h"

// Resets the record and the flags when created and again when destroyed.
struct StatoPulito {
    StatoPulito() { azzera(); }
    ~StatoPulito() { azzera(); }
    static void azzera()
    {
        AzzeraPrgConf();
        ApplicazioneInizializzata = false;
        ApplicazioneInChiusura = false;
        ApplicazioneTerminata = false;
        UltimoEvento = TUltimoEvento{};
        HandleEventProdotto = nullptr;
        GlobalHandleEvent = nullptr;
    }
};

inline QString leggiFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

inline QString leggiFileCp1252(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return qrv::fromCp1252(f.readAll());
}

// The last dialog shown in scripted mode.
inline const qrv::DialogRequest& ultimoDialogo()
{
    return qrv::DialogService::instance().shown().back();
}
