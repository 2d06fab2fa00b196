#pragma once
// The lines of one breakdown list in the breakdown table, without windows: a
// breakdown is the set of rows of one taxpayer (key1), one field row (key2,
// a text the section chooses) and one breakdown id (key42, a 17-digit stamp
// kept in a field of the section, which tells apart the lists of one field
// in two returns of the same taxpayer).

#include "framework/importo.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The breakdown table's resource id.
inline constexpr int IdResDistinte = 497;

struct TChiaveDistinta {
    QString CodiceFiscale;  // the taxpayer's own code, without a return's suffix
    QString IdRigo;
    QString Key42;
};

struct TRigaDistinta {
    QString Descrizione;
    qrv::calcoli::TImporto Importo;
    bool operator==(const TRigaDistinta&) const = default;
};

// The table's name; empty (nothing reported) when the table is not known.
QString NomeTabellaDistinte();
// key1, key2 and key42 equal to the key's, each value quoted.
QString CondizioneDistinta(const TChiaveDistinta& Chiave);

// The number of lines; 0 without a table or on a failure (reported).
int ContaRigheDistinta(const TChiaveDistinta& Chiave);
// The exact sum of the lines' amounts; 0 in the same cases.
qrv::calcoli::TImporto TotaleRigheDistinta(const TChiaveDistinta& Chiave);
// The lines in the order the table gives them; false on a failure (reported
// under "BuildDistinteForm").
bool LeggiRigheDistinta(const TChiaveDistinta& Chiave, QList<TRigaDistinta>& Righe);
// Replaces the breakdown's lines with Righe, in their order: the delete and
// the rewrite in one transaction, so that a failure or a crash leaves the old
// lines or the new ones, whole. False on a failure (reported under
// "SalvaDistinte").
bool ScriviRigheDistinta(const TChiaveDistinta& Chiave, const QList<TRigaDistinta>& Righe);

// The exact sum of the lines' amounts.
qrv::calcoli::TImporto TotaleRighe(const QList<TRigaDistinta>& Righe);

// A new breakdown id: the moment as yyyymmddhhnnss and three digits of
// milliseconds. Two ids made by one program are never equal: one made in the
// same millisecond as the one before (or with the clock set back) is the
// previous one plus one.
QString NuovoIdDistinta(const QDateTime& Adesso = QDateTime::currentDateTime());
