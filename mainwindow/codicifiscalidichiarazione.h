#pragma once
// The tax codes of a return, checked all together before the return is
// marked as verified: every field of every section whose input type takes a
// registry code (a tax code or a VAT number), in every row of the return.
// A code a field refuses on exit must not pass the verification because it
// reached the table another way (an import, a carry-over, an older version).

#include <QString>
#include <QStringList>

// Errati gets one line per code the check refuses, in the sections' order:
// the section's title, the field's description and the code ("Frontespizio -
// Codice fiscale del rappresentante firmatario: RSSMRA80A01H501X"); it stays
// empty when every code is right (empty codes are right). False when a
// section's table could not be read (the data layer told why): its codes are
// then unchecked, and nothing may pass as verified.
bool CodiciFiscaliErratiDichiarazione(const QString& CodiceFiscale, QStringList& Errati);
