#pragma once
// What the filing writers read: rows of section tables by key, table names by
// resource id and the text of definition files. The program reads them through
// the data API (TSorgenteDatabase); tests and benchmarks feed them from
// fixtures (TSorgenteMemoria).

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// Rows as "select *" gives them: every value as text (decimals with ",",
// dates dd/mm/yyyy, null as empty), columns in the table's order.
struct TTabellaDati {
    QStringList Colonne;
    QVector<QStringList> Righe;

    bool Vuota() const { return Righe.isEmpty(); }
    // Column index by name, without regard to case; -1 when absent.
    int Indice(const QString& Nome) const;
    // Value by 1-based column number; empty when out of range.
    QString Valore(int Riga, int Colonna) const { return Cella(Riga, Colonna); }
    // The same where it is, without a copy: the rows of a filing run are
    // made on the thread that reads ahead, and a copy's count written here
    // makes that thread wait for the memory when it lets them go.
    const QString& Cella(int Riga, int Colonna) const
    {
        static const QString vuota;
        if (Riga < 0 || Riga >= Righe.size())
            return vuota;
        const QStringList& r = Righe.at(Riga);
        return Colonna >= 1 && Colonna <= r.size() ? r.at(Colonna - 1) : vuota;
    }
    QString Valore(int Riga, const QString& Nome) const;

private:
    // Column positions by case-folded name, made on the first lookup by name
    // and again whenever Colonne has been given other columns since.
    mutable QStringList FColonneIndicizzate;
    mutable QHash<QString, int> FPosizioni;
};

class TSorgenteDati {
public:
    virtual ~TSorgenteDati() = default;
    // The table of a resource id of the product's definition index; empty when
    // the resource is not defined.
    virtual QString NomeTabellaRes(int IdRes) = 0;
    // Rows of Tabella whose key1 is Key1 (without regard to case) and, when
    // Key2 is above 0, whose key2 is Key2; in key2 order. An empty Key1 reads
    // every row. False when the rows cannot be read (the source has reported
    // why in Errore()).
    virtual bool LeggiRighe(const QString& Tabella, const QString& Key1, int Key2, TTabellaDati& Dati) = 0;
    // The keys whose rows are read next, in the order they will be read: the
    // keys at the places Ordine gives, or the list in its own order when
    // Ordine is empty (the returns of a filing run in the file's order,
    // each followed by its real tax code when that differs). A source on a
    // database reads the rows of a few hundred of them with one statement
    // per table, instead of one per key and table; the rows given are the
    // same. An empty list ends it. Reads of other keys, and of no key, go as
    // before.
    virtual void PrevediChiavi(const QStringList& Chiavi, const QVector<int>& Ordine = {})
    {
        Q_UNUSED(Chiavi);
        Q_UNUSED(Ordine);
    }
    // Whether Tabella is in the database (a defined resource may still have no table).
    virtual bool EsisteTabella(const QString& Tabella) { return !Tabella.isEmpty(); }
    // Text of a shipped definition file (a field map); false when there is none.
    virtual bool LeggiFileDefinizione(const QString& Nome, QString& Testo) = 0;
    // The last failure, for messages.
    virtual QString Errore() const { return {}; }
};
