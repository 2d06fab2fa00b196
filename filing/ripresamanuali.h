#pragma once
// The sections the filing writer assembles by code of its own
// (filing/quadrimanuali), read back from a return's coded fields as the
// inverse of what it writes: RO's administrators and DI's lines unpacked
// from their modules, AC's condominiums and their suppliers unpacked from
// the modules that repeat the condominium, RS's totals, RV's names and
// activity codes, RZ's joined periods split back into month and year.
//
// What the writer does not file cannot come back: RO's and AC's birth data,
// sex and foreign state are the central registry's, which no column of
// these sections holds; RO's administrators without a qualifica and AC's
// suppliers without an amount (or of no condominium) are not filed; RS's
// line 26 boxes are worked out from amounts the field map brings back; the
// totals of RS (rs152001, rs123006) are filed summed over the modules and
// in whole euros, so they come back whole, in the first element. The
// elements of RO, DI and AC are numbered from 1 in the order the file
// gives them, as the writer numbered them by their place.

#include "database/dbtypes.h"
#include "filing/ripresatracciato.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

// One element of a section's table, as the table keeps its values: texts as
// they are, amounts as whole numbers, dates as dd/mm/yyyy.
struct TRigaManuale {
    int IdRes = 0;
    int Elemento = 0;  // key2
    QStringList Colonne;
    QStringList Valori;
    QString Valore(const QString& Colonna) const;
};

// The elements the return's fields give, section by section; none for a
// section the return does not file. A field that cannot be read back adds
// its reason to Errori. No database is read.
QVector<TRigaManuale> RigheManuali(const TDichiarazioneRipresa& Dichiarazione, QStringList& Errori);

// An element ready for its table: the values converted for their columns.
struct TScritturaManuale {
    int IdRes = 0;
    QString Tabella;
    int Elemento = 0;
    QStringList Nomi;
    QVariantList Valori;
};

// The tables of those sections and their columns, read once for a file: a
// table or column the definitions do not know is never written.
class TRipresaManuali {
public:
    TRipresaManuali();
    // The writes of one return; errors (a table missing, a value that does
    // not fit its column) in Errori, and then nothing to write.
    QVector<TScritturaManuale> Prepara(const TDichiarazioneRipresa& Dichiarazione, QStringList& Errori) const;

private:
    struct TTabellaManuale {
        QString Nome;
        QString Errore;
        QHash<QString, TCampoDef> Colonne;  // by lower-case name
    };
    QHash<int, TTabellaManuale> tabelle_;
};

// Writes the elements of one taxpayer (edited, or added when missing) under
// the caller's transaction; throws qrv::EEccezione when a write fails.
void ScriviRigheManuali(const QString& CodiceFiscale, const QVector<TScritturaManuale>& Scritture);
// The states of the sections written, once each, after the transaction.
void AggiornaStatiManuali(const QString& CodiceFiscale, const QVector<TScritturaManuale>& Scritture);
