#pragma once
// The PDF module looked for somewhere else until the end of a scope, to see
// what the program does when it cannot have it; then looked for where the
// program looks, with nothing remembered of the attempt.

#include "print/modulopdf.h"

#include <QStringList>

struct ModuloPdfAltrove {
    explicit ModuloPdfAltrove(const QStringList& Percorsi) { qrv::setPdfModulePaths(Percorsi); }
    ~ModuloPdfAltrove() { qrv::setPdfModulePaths({}); }
    ModuloPdfAltrove(const ModuloPdfAltrove&) = delete;
    ModuloPdfAltrove& operator=(const ModuloPdfAltrove&) = delete;
};
