#pragma once
// A taxpayer's elements in a multi-element section: one row each under its
// key1, numbered 1, 2, 3 ... by key2. Support checks the numbers (a gap left
// by a crash, an element numbered twice), renumbers them, and deletes chosen
// elements renumbering the rest. Every change runs in one transaction under
// the taxpayer's record lock.

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// A multi-element section: its resource id, its title and its table.
struct TSezioneElementi {
    int IdRes = 0;
    QString Descrizione;
    QString NomeTabella;
};
// The multi-element sections of the loaded descriptions (resource ids from
// 3), whose table is a plain name.
std::vector<TSezioneElementi> SezioniMultiElemento();

// What is wrong with a taxpayer's element numbers.
struct TAnomalieElementi {
    QList<int> Mancanti;    // numbers of 1 ... n that no element has
    QList<int> Duplicati;   // numbers more than one element has
    bool NonNumerici = false;  // some key2 is not a whole number: left alone
    bool Ordinati() const { return Mancanti.isEmpty() && Duplicati.isEmpty(); }
};
// The element numbers of the code in the table; false when they cannot be read.
bool ControllaElementi(const QString& NomeTabella, const QString& CodFisc, TAnomalieElementi& Anomalie);

// Renumbers the code's elements 1 ... n (in their order, a duplicate after
// its twin); elements already numbered so, or with a key2 that is not a
// number, stay as they are.
bool CorreggiElementi(const QString& NomeTabella, const QString& CodFisc);

// The code's elements of the table: key2, last change and who made it, by key2.
struct TElementoSezione {
    QString Key2, UltimaModifica, Utente;
};
bool ListaElementi(const QString& NomeTabella, const QString& CodFisc, std::vector<TElementoSezione>& Elementi);

// Deletes the elements numbered Key2 and renumbers the rest 1 ... n, all in
// one transaction; false (and nothing changed) when it cannot.
bool EliminaElementi(const QString& NomeTabella, const QString& CodFisc, const QList<int>& Key2);
