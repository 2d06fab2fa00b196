#pragma once
// What every fuzz target shares: a Qt application object for the code that
// asks for one, dialogs answered with their defaults (never a window), a
// private temporary folder, and the split of one input into the parts of a
// target (separated by a line "=====").

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "platform/dialogs.h"

namespace qrvfuzz {

inline void Prepara()
{
    static int argc = 1;
    static char nome[] = "qrv_fuzz";
    static char* argv[] = {nome, nullptr};
    static QCoreApplication* app = nullptr;
    if (!app) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = new QCoreApplication(argc, argv);
        qrv::DialogService::instance().setMode(qrv::DialogMode::NonInteractive);
    }
}

inline QTemporaryDir& Cartella()
{
    static QTemporaryDir dir;
    return dir;
}

inline QByteArray Byte(const uint8_t* dati, size_t n)
{
    return QByteArray(reinterpret_cast<const char*>(dati), qsizetype(n));
}

// The parts of an input: the bytes between lines "=====" (at most `massimo`
// parts; the last takes the rest).
inline QList<QByteArray> Parti(const QByteArray& tutto, int massimo)
{
    static const QByteArray sep("\n=====\n");
    QList<QByteArray> parti;
    qsizetype da = 0;
    while (parti.size() + 1 < massimo) {
        const qsizetype p = tutto.indexOf(sep, da);
        if (p < 0)
            break;
        parti << tutto.mid(da, p - da);
        da = p + sep.size();
    }
    parti << tutto.mid(da);
    while (parti.size() < massimo)
        parti << QByteArray();
    return parti;
}

bool Scrivi(const QString& nome, const QByteArray& dati);

} // namespace qrvfuzz

#include <QFile>

inline bool qrvfuzz::Scrivi(const QString& nome, const QByteArray& dati)
{
    QFile f(nome);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(dati) == dati.size();
}
