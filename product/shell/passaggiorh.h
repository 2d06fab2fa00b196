#pragma once
// The current company's shareholders' prospect passed into section RH of the
// individuals' product (command 723, "TN --> RH/QRA"): each shareholder's
// share of the company's figures becomes an RH element of the shareholder,
// marked with the company's code. The company's earlier rows are replaced,
// so a second passage gives the same rows, and a shareholder of two
// companies keeps the rows of both. Where the individuals' product is not
// installed in this database (its index, or its RH table with the columns
// written here, missing) the command says so and changes nothing.

#include <QString>
#include <vector>

// The individuals' index and the number of RH in it.
inline const QString InfPersoneFisiche = QStringLiteral("QRA-2025.INF");
inline constexpr int ResQuadroRHPersoneFisiche = 22;

// An RH column and the prospect's column it takes.
struct TColonnaPassaggioRH {
    const char* ColonnaRH;
    const char* ColonnaProspetto;
};
const std::vector<TColonnaPassaggioRH>& MappaPassaggioRH();

// The RH table of the individuals' product in this database; empty when it
// is not installed or lacks a column the passage writes.
QString TabellaRHPersoneFisiche();
void PassaggioProspettoSociQuadroRH();
