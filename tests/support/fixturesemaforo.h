#pragma once
// The fixture of the work semaphore's tests: the semaphore file of a test in
// a folder of its own, a short wait without a window, and afterwards the
// semaphore released, the phase flag, the longest wait and the wait-window
// slot put back. For the tests that link the framework.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "framework/globals.h"
#include "framework/semaforo.h"
#include "framework/services.h"

namespace qrvtest {

class SemaforoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrgConf.FileSemaforo.NomeFile = dir_.filePath("semaforo.txt");
        qrv::setAttesaMassimaSenzaFinestra(5);
    }
    void TearDown() override
    {
        EndSemaforo();
        ApplicazioneInizializzata = false;
        qrv::setAttesaMassimaSenzaFinestra(600);
        qrv::services().EseguiFormAttesa = nullptr;
    }
    // Runs the event loop for ms milliseconds.
    static void gira(int ms)
    {
        giraFinche([] { return false; }, ms);
    }
    // Runs the event loop until `fatto` holds or `maxMs` have gone by: on a
    // busy machine a timer may fire late, and a fixed wait then fails a test
    // whose window behaves.
    template <typename F>
    static void giraFinche(F fatto, int maxMs = 5000)
    {
        QElapsedTimer t;
        t.start();
        while (!fatto() && t.elapsed() < maxMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QTemporaryDir dir_;
    QString nome() const { return PrgConf.FileSemaforo.NomeFile; }
};

} // namespace qrvtest
