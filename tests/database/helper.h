#pragma once
// A second process for the tests that need one: the test executable run
// again on its helper test, told what to do through the environment and its
// standard input, answering with "@@" lines on its standard output.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

#include "tests/database/dbfixture.h"

namespace qrvtest {

class HelperProcess {
public:
    // action: "hold_write" (a transaction holding a write for `ms`),
    // "hold_lock" (takes lock `name` of kind `kind` and keeps it until told
    // "release" on its input, or until killed).
    HelperProcess(const TestDatabase& db, DbEngine engine, const QString& action, const QStringList& env);
    ~HelperProcess();

    // Waits for a line "@@<word>" (true) or the end of the process (false).
    bool waitFor(const QString& word, int ms = 20000);
    void send(const QString& line);
    void kill9();
    qint64 pid() const;
    QString output() const { return out_; }

private:
    std::unique_ptr<QProcess> p_;
    QString out_;
};

} // namespace qrvtest
