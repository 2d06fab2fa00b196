#pragma once
// The application version table tbl_app_version: per product and year the
// newest executable that ran against the database; an older one may not work
// on it. And the test of fiscal-reliability sector codes.

#include <QStringList>

bool VerificaVersioneApplicazione();
bool EsisteCodiceISA(const QStringList& Codici);
