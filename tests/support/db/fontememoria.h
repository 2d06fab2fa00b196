#pragma once
// Definition files held in memory by lower-case name, in place of the
// database's file tables: a test writes the descriptions and indexes it needs,
// and may start from the files the program ships. Header-only, so that the
// benchmarks, which link no test support, load sections the same way.

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QString>

#include "database/deffiles.h"
#include "database/resinfo.h"
#include "platform/encoding.h"

namespace qrvtest {

// The definition files the program ships, by lower-case name: where each is
// and whether it has any text. Listed once per process: sources that look a
// shipped file up by name would otherwise list the whole folder at each look.
struct FileSpedito {
    QString percorso;
    bool vuoto = true;
};
inline const QHash<QString, FileSpedito>& IndiceSpediti()
{
    static const QHash<QString, FileSpedito> indice = [] {
        QHash<QString, FileSpedito> h;
        QDirIterator it(QStringLiteral(":/definizioni"), QDir::Files);
        while (it.hasNext()) {
            const QString p = it.next();
            const QFileInfo fi = it.fileInfo();
            h.insert(fi.fileName().toLower(), FileSpedito{p, fi.size() == 0});
        }
        return h;
    }();
    return indice;
}

// The bytes of the shipped file named n (any case); empty when there is none.
inline QByteArray BytesSpedito(const QString& n)
{
    const auto it = IndiceSpediti().constFind(n.toLower());
    if (it == IndiceSpediti().constEnd())
        return QByteArray();
    QFile f(it->percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Whether a shipped file named n (any case) has any text.
inline bool EsisteSpedito(const QString& n)
{
    const auto it = IndiceSpediti().constFind(n.toLower());
    return it != IndiceSpediti().constEnd() && !it->vuoto;
}

class FonteMemoria : public TFonteDefinizioni {
public:
    QMap<QString, QString> file;
    bool Esiste(const QString& n) override { return file.contains(n.toLower()); }
    QString Testo(const QString& n) override { return file.value(n.toLower()); }
    // The file table the database would keep the file in (by its extension).
    QString NomeTabella(const QString& n) override { return GetNomeFileTabella(n); }
    // Adds the definition files the program ships (Windows-1252 texts);
    // false when one of them cannot be read.
    bool AggiungiSpediti() { return AggiungiCartella(QStringLiteral(":/definizioni")); }
    // Adds the definition files of a folder (another edition's, made by the
    // build), as AggiungiSpediti does.
    bool AggiungiCartella(const QString& Cartella)
    {
        bool letti = true;
        QDirIterator it(Cartella, QDir::Files);
        while (it.hasNext()) {
            const QString p = it.next();
            QFile f(p);
            if (f.open(QIODevice::ReadOnly))
                file.insert(QFileInfo(p).fileName().toLower(), qrv::fromCp1252(f.readAll()));
            else
                letti = false;
        }
        return letti;
    }
};

// A column section of a description; Extra holds further "Key=Value" lines.
QString colonnaRes(const QString& nome, int pos, const QString& tipo, int len = 0, const QString& extra = QString());

} // namespace qrvtest
