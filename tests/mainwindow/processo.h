#pragma once
// A second program on the test's database: the test executable run again on
// its helper test, told what to do through the environment and answering with
// "@@" lines on its standard output.
//   save_section  saves a row of section QT (10) for QRV_HELPER_CF and
//                 recomputes its state, then prints SAVED;
//   hold_taxpayer opens a main window as QRV_HELPER_USER on
//                 QRV_HELPER_COMPUTER, chooses QRV_HELPER_CF, prints TAKEN
//                 and keeps it until killed or told "exit".

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

#include "tests/support/db/testdb.h"

namespace qrvtest {

class ProcessoFinestra {
public:
    ProcessoFinestra(const TestDatabase& db, qrv::DbEngine engine, const QString& azione, const QStringList& env);
    ~ProcessoFinestra();
    bool waitFor(const QString& parola, int ms = 30000);
    void send(const QString& riga);
    void kill9();
    QString output() const { return out_; }

private:
    std::unique_ptr<QProcess> p_;
    QString out_;
};

} // namespace qrvtest
