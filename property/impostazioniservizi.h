#pragma once
// The settings of an outside service: a few texts of the settings table's
// global scope, read and written together. A secret (a password, a key
// prefix) is kept enciphered as the database password is; an address, a
// namespace or a code loses the spaces around it.

#include <QList>
#include <QString>
#include <QStringList>

struct TChiaveImpostazione {
    QString Nome;           // the setting's name in the table
    bool Cifrata = false;   // enciphered in the table, in clear text in memory only
    bool Rifilata = false;  // the spaces around it dropped, read and written
};

// The values in the order of the keys: empty texts for what is not set, and
// for what could not be read when the table is missing or fails (a failure
// is reported under Funzione's name).
QStringList LeggiImpostazioniServizio(const QList<TChiaveImpostazione>& Chiavi, const QString& Funzione);
// Stores Valori, one per key in the same order; false when the table cannot
// be written (a failure is reported under Funzione's name).
bool SalvaImpostazioniServizio(const QList<TChiaveImpostazione>& Chiavi, const QStringList& Valori,
                               const QString& Funzione);

// A stored time-out in milliseconds: the number when it is a positive one,
// otherwise Predefinito.
int TimeoutImpostato(const QString& Valore, int Predefinito);
