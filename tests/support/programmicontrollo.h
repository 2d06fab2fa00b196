#pragma once
// The test control programs (small Java archives built with the tests): why
// a test that runs them cannot, and their copy into a folder.

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include "filing/programmacontrollo.h"

namespace qrvtest {

// Empty when the archives were built and a Java runtime is there; otherwise
// the reason to skip, in the words the tests print.
inline QString MotivoSenzaProgrammiControllo()
{
#ifndef QRV_ARCHIVI_CONTROLLO
    return QStringLiteral("Java compiler not found at configure time: the test control programs were not built");
#else
    if (CartellaJava().isEmpty())
        return QStringLiteral("no Java runtime: install default-jre-headless or set JAVA_HOME");
    return QString();
#endif
}

// The three archives, copied into Cartella (which ends with its separator).
inline void CopiaProgrammiControllo(const QString& Cartella)
{
    for (const char* a : {"SuppTelem.jar", "controlli_prova.jar", "visualizza_prova.jar"})
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("QRV_BINARY_DIR") + "/tests/controlli/" + a, Cartella + a)) << a;
}

} // namespace qrvtest
