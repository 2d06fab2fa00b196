#pragma once
// Definition files held in memory by lower-case name, in place of the
// database's file tables: a test writes the descriptions and indexes it needs,
// and may start from the files the program ships.

#include <QMap>
#include <QString>

#include "database/resinfo.h"

namespace qrvtest {

class FonteMemoria : public TFonteDefinizioni {
public:
    QMap<QString, QString> file;
    bool Esiste(const QString& n) override { return file.contains(n.toLower()); }
    QString Testo(const QString& n) override { return file.value(n.toLower()); }
    // The file table the database would keep the file in (by its extension).
    QString NomeTabella(const QString& n) override;
    // Adds the definition files the program ships (Windows-1252 texts);
    // false when one of them cannot be read.
    bool AggiungiSpediti();
};

// A column section of a description; Extra holds further "Key=Value" lines.
QString colonnaRes(const QString& nome, int pos, const QString& tipo, int len = 0, const QString& extra = QString());

} // namespace qrvtest
