#pragma once
// The start-up import of the accounting program's exchange folder: the
// return files (tax code + "." + product code) with their registry side
// files (".aun", ".au2"), then the VAT files (".IVA") of taxpayers that have
// a return. A file is deleted only once everything in it went in; a return
// already verified is never overwritten, and its files stay. What stays in
// the folder is listed to the user, with the reason.

#include <QString>

void ImportazioneDaContabilitaBlocchi();

// True when the frontispiece table has a row of the taxpayer.
bool EsisteFrontespizio(const QString& CodiceFiscale);
