#pragma once
// The folders of a filing run in a test's own folder, with the test control
// programs copied where the program looks for them.

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "framework/globals.h"
#include "tests/support/programmicontrollo.h"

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
    CopiaProgrammiControllo(d.ControlliTelematici);
}

} // namespace qrvtest
