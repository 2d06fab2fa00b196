#pragma once
// The definition files the program ships, as the database's file tables
// would hand them: the benchmarks that load sections read them from memory.

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include "database/deffiles.h"
#include "database/resinfo.h"
#include "platform/encoding.h"

namespace qrvbench {

// Every shipped file by lower-case name, as text (Windows-1252 files).
inline QMap<QString, QString> DefinizioniSpedite()
{
    QMap<QString, QString> file;
    QDirIterator it(QStringLiteral(":/definizioni"), QDir::Files);
    while (it.hasNext()) {
        const QString p = it.next();
        QFile f(p);
        if (f.open(QIODevice::ReadOnly))
            file.insert(QFileInfo(p).fileName().toLower(), qrv::fromCp1252(f.readAll()));
    }
    return file;
}

// The shipped files as the source of the definitions.
struct FonteSpediti : TFonteDefinizioni {
    QMap<QString, QString> file = DefinizioniSpedite();
    bool Esiste(const QString& n) override { return file.contains(n.toLower()); }
    QString Testo(const QString& n) override { return file.value(n.toLower()); }
    QString NomeTabella(const QString& n) override { return GetNomeFileTabella(n); }
};

} // namespace qrvbench
