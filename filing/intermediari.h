#pragma once
// The current intermediary: the row of the intermediaries table (resource 201)
// that signs the filing files of the session.

#include <QString>

class TSorgenteDati;

struct TIntermediarioAttivo {
    QString Key;      // the supplier's tax code (key1)
    QString Cognome;
    QString Nome;
    QString Tipo;     // tipo_utent
};

extern TIntermediarioAttivo IntermediarioAttivo;

constexpr int ID_RES_INTERMEDIARI = 201;

// Makes a row of the intermediaries table current: the first of all rows when
// Key1 is empty, else the row of that key1. With no row the current key stays
// empty and, with Avvisa, "Nessun Intermediario trovato!!!" is shown.
bool LeggiIntermediario(TSorgenteDati& Sorgente, const QString& Key1, bool Avvisa = true);
