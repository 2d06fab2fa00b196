#pragma once
// Builders of the pieces of a statement in the program's SQL: each piece
// ends with its own space, so pieces are simply joined; text literals are
// between double quotes (PreparaSQL turns them into the engine's literals).

#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>

#include "database/dbtypes.h"

QString SQLSelect(const QStringList& NomiCampi);
QString SQLFrom(const QString& NomeTabella);
QString SQLWhere(const QString& Condizione);
QString SQLOrderBy(const QStringList& NomiCampi, bool Ascendente);
QString SQLAnd(const QString& Condizione = QString());
QString SQLOr(const QString& Condizione = QString());
// An operator code outside 0..5 is refused with a DbError (kind Usage).
QString SQLCondizione(const QString& NomeCampo, TOperatoreSQL Operatore, const QString& Valore);
QString SQLCondizioneInteger(const QString& NomeCampo, TOperatoreSQL Operatore, qint32 Valore);
QString SQLCondizioneFloat(const QString& NomeCampo, TOperatoreSQL Operatore, double Valore);
// The date as day/month/year; a text that is not a date raises a DbError (InvalidValue).
QString SQLCondizioneData(const QString& NomeCampo, TOperatoreSQL Operatore, const QString& Data);
QString SQLCondizioneLike(const QString& NomeCampo, TTipoLike TipoLike, const QString& Valore);

// A number as the builders write it: "1234.5", "100", "0.25", "1E20".
QString TestoNumeroSQL(double Valore);

// The operator text of a code ("=", "<>", "<", ">", "<=", ">=").
QString OperatoreSQL(TOperatoreSQL Operatore);

// A statement's text that depends on a table's name alone, kept for the last
// name asked: a batch asks the same text at every return, and a kept text is
// found further down by its characters' address instead of being composed
// and hashed again. `Componi` makes the text for a name it has not kept.
class TTestoPerTabella {
public:
    template <typename F>
    QString Testo(const QString& Tabella, F&& Componi)
    {
        if (sql_.isNull() || tabella_ != Tabella) {
            sql_ = Componi();
            tabella_ = Tabella;
        }
        return sql_;
    }

private:
    QString tabella_;
    QString sql_;
};

// The same for a text that depends on a table's name and a list of columns,
// kept for the last N shapes asked: a run asks a handful of shapes, and
// more than the slots take their turn.
template <std::size_t N>
class TTestiPerColonne {
public:
    template <typename F>
    QString Testo(const QString& Tabella, const QStringList& Colonne, F&& Componi)
    {
        for (const TTesto& t : testi_)
            if (!t.sql.isNull() && t.tabella == Tabella && t.colonne == Colonne)
                return t.sql;
        TTesto& t = testi_[turno_++ % N];
        t = TTesto{Tabella, Colonne, Componi()};
        return t.sql;
    }

private:
    struct TTesto {
        QString tabella;
        QStringList colonne;
        QString sql;
    };
    std::array<TTesto, N> testi_;
    std::size_t turno_ = 0;
};
