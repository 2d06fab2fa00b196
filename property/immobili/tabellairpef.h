#pragma once
// The work tables of the current taxpayer's land and buildings that count for
// the return: read by the income runs, the return's land and buildings
// modules and the product's summaries.

#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

enum TTipoImmobili : int { tiTerreni = 0, tiFabbricati = 1, tiFabbricatiSocieta = 2 };

// The property subsystem's index, whose resources 50 and 51 are the land and
// buildings tables.
inline const QString FileInfImmobili = QStringLiteral("ICI-2025.INF");
constexpr int IdResTerreni = 50, IdResFabbricati = 51;

// The "#" work table NomeTabellaTemp of the current taxpayer's flagged land
// (Tipo 0) or buildings (1; 2 the company buildings): each main element
// followed by its continuation rows, key2 renumbered 1..n and the source's
// key2 kept in key2orig. The rows are those whose key1 is the taxpayer's
// extended tax code, the key every property row is kept under. True when the
// table was created.
bool GeneraTabellaImmobiliIrpef(int Tipo, const QString& NomeTabellaTemp);

// Whether that table would hold rows (a flagged main element of the current
// taxpayer), asked of the land or buildings table in one statement without
// building it; nothing when the table is not described or cannot be read.
std::optional<bool> EsistonoImmobiliIrpef(int Tipo);
// That question as a select of one row when there are such elements, with
// its values, for a caller that asks it together with others; nothing when
// the table is not described.
struct TDomandaImmobili {
    QString Sql;
    QVariantList Valori;
};
std::optional<TDomandaImmobili> DomandaImmobiliIrpef(int Tipo);
// The questions of several kinds, their tables looked up at once (the
// property index and descriptions asked in one round trip).
std::vector<std::optional<TDomandaImmobili>> DomandeImmobiliIrpef(const QList<int>& Tipi);
// True only when that read says there are none: the work table would then
// have no row, and need not be made.
bool SenzaImmobiliIrpef(int Tipo);
