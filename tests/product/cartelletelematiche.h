#pragma once
// The folders of a filing run in a test's own folder, with the test control
// programs copied where the program looks for them.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "framework/globals.h"

namespace qrvtest {

inline void PreparaCartelleTelematiche(const QTemporaryDir& Cartella)
{
    auto& d = PrgConf.Dirs;
    d.Temp = Cartella.filePath("temp/");
    d.Telematici = Cartella.filePath("Telematici/");
    d.TelematiciTemp = Cartella.filePath("Telematici Non controllati/");
    d.ControlliTelematici = Cartella.filePath("ControlliTelematici/");
    for (const QString* c : {&d.Temp, &d.Telematici, &d.TelematiciTemp, &d.ControlliTelematici})
        QDir().mkpath(*c);
    for (const char* a : {"SuppTelem.jar", "controlli_prova.jar", "visualizza_prova.jar"})
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("QRV_BINARY_DIR") + "/tests/controlli/" + a, d.ControlliTelematici + a))
            << a;
}

} // namespace qrvtest
