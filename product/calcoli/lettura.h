#pragma once
// Reading other sections' rows of the current taxpayer through the data API,
// for the carry-ins: sums over the taxpayer's rows and the values of one row.
// A section without a table, a missing row or an empty value reads 0.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

#include "framework/importo.h"

class TField;

namespace qrv::calcoli {

class TLettoreQuadri {
public:
    // `nomeTabella` gives a section's table; empty uses the database's definitions.
    TLettoreQuadri(const QString& codFiscEsteso, std::function<QString(int)> nomeTabella = {});

    QString Tabella(int idRes) const;
    // SUM of each column over the taxpayer's rows. False when the statement
    // could not be run (the outputs are then 0).
    bool Somme(int idRes, const QStringList& colonne, QList<TImporto>& valori) const;
    // The same over the taxpayer's modules other than `escluso` (its key2);
    // `escluso` 0 sums every module.
    bool SommeAltriModuli(int idRes, const QStringList& colonne, int escluso, QList<TImporto>& valori) const;
    // The columns of the taxpayer's first row, as text (empty without a row).
    // `trovata` tells whether the row exists. False when the statement failed.
    bool Riga(int idRes, const QStringList& colonne, QStringList& valori, bool* trovata = nullptr) const;
    // The same row's columns as amounts, as TImporto::Da of their texts
    // gives them (0 without a row).
    bool RigaImporti(int idRes, const QStringList& colonne, QList<TImporto>& valori) const;
    // Every row of the taxpayer, the columns as text, in key2 order when asked.
    bool Righe(int idRes, const QStringList& colonne, QList<QStringList>& righe) const;
    // Whether the taxpayer has rows in the section.
    bool EsistonoRighe(int idRes) const;

private:
    QString cf_;
    // The values of a read of the taxpayer's rows: its code, made once.
    std::vector<QVariant> chiave_;
    std::function<QString(int)> nomeTabella_;
};

// The table of a section in last year's return, from its definition index
// "qrv-2024.INF" (empty when that year has no such section).
QString TabellaAnnoPrecedente(int idRes);

// A column's value as the text of its exact decimal (a number the engine
// gives as a double) or of its characters; empty when null.
QString TestoCampo(TField* f);
// The same for a value as the engine gave it.
QString TestoValoreLetto(const QVariant& v);

} // namespace qrv::calcoli
