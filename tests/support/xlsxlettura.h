#pragma once
// The first sheet of a workbook the program wrote, read back as text for the
// tests: one list of cell texts per row (shared strings resolved, numbers as
// written).

#include <QStringList>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <vector>

#include "framework/zip.h"

namespace qrvtest {

// The cells of the first sheet of a workbook, row by row, as their texts
// (inline strings, shared strings and numbers alike).
inline std::vector<QStringList> leggiFoglio(const QString& file)
{
    QStringList condivise;
    if (qrv::zipEntryNames(file).contains(QStringLiteral("xl/sharedStrings.xml"))) {
        QXmlStreamReader x(qrv::zipReadEntry(file, QStringLiteral("xl/sharedStrings.xml")));
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("t"))
                condivise << x.readElementText();
    }
    std::vector<QStringList> righe;
    QXmlStreamReader x(qrv::zipReadEntry(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString tipo;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("row"))
            righe.emplace_back();
        else if (x.name() == QLatin1String("c"))
            tipo = x.attributes().value(QLatin1String("t")).toString();
        else if (x.name() == QLatin1String("v"))
            righe.back() << (tipo == QLatin1String("s") ? condivise.value(x.readElementText().toInt()) : x.readElementText());
        else if (x.name() == QLatin1String("t"))
            righe.back() << x.readElementText();
    }
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    return righe;
}

} // namespace qrvtest
