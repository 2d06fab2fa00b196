#pragma once
// An exact amount written as the tests write figures: "1234.56".

#include <QString>

#include "framework/importo.h"

inline qrv::calcoli::TImporto E(const char* t) { return qrv::calcoli::TImporto::Da(QString::fromLatin1(t)); }
