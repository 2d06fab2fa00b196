#pragma once
// The filing file of one taxpayer's return as a test reads it back: made in a
// temporary folder from the database's rows. Empty, with the test failed and
// the run's summary told, when the file was not completed.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "filing/filetelematico.h"
#include "filing/sorgentedatabase.h"

namespace qrvtest {

inline QByteArray FileTelematicoDi(const QString& Contribuente)
{
    QTemporaryDir dir;
    TSorgenteDatabase sorgente;
    TOpzioniTelematico o;
    o.CartellaTemp = dir.path();
    o.NomeRisultato = dir.filePath(QStringLiteral("RSC25.tel"));
    const TEsitoTelematico e = CreaFileTelematico(sorgente, {Contribuente}, o);
    EXPECT_TRUE(e.Completato) << e.Riepilogo().join('\n').toStdString();
    QFile f(o.NomeRisultato);
    return e.Completato && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace qrvtest
