#pragma once
// A data source held in memory: tables of rows, resource names and definition
// files given by the caller. Used to write filing files from data that is not
// in a database (fixtures, generated returns).

#include "filing/sorgentedati.h"

#include <QHash>

class TSorgenteMemoria : public TSorgenteDati {
public:
    // Declares a resource's table and its columns (key1 and key2 among them).
    void DefinisciTabella(int IdRes, const QString& Tabella, const QStringList& Colonne);
    // Appends a row; missing values are empty. Returns the row's index.
    int AggiungiRiga(const QString& Tabella, const QStringList& Valori);
    // Appends a row given by column name; unknown names are an error (false).
    bool AggiungiRiga(const QString& Tabella, const QHash<QString, QString>& Valori);
    void DefinisciFile(const QString& Nome, const QString& Testo);
    // Makes the next reads of Tabella fail, as a broken statement would.
    void GuastaTabella(const QString& Tabella, bool Guasta = true);

    QString NomeTabellaRes(int IdRes) override { return FRisorse.value(IdRes); }
    bool LeggiRighe(const QString& Tabella, const QString& Key1, int Key2, TTabellaDati& Dati) override;
    bool EsisteTabella(const QString& Tabella) override { return FTabelle.contains(Tabella.toLower()); }
    bool LeggiFileDefinizione(const QString& Nome, QString& Testo) override;
    QString Errore() const override { return FErrore; }

private:
    struct Tabella {
        TTabellaDati Dati;
        QHash<QString, QVector<int>> PerKey1;  // lower-case key1 -> rows
        bool Guasta = false;
    };
    QHash<int, QString> FRisorse;
    QHash<QString, Tabella> FTabelle;  // by lower-case name
    QHash<QString, QString> FFile;     // by lower-case name
    QString FErrore;
};
