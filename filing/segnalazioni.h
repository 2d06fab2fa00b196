#pragma once
// What a filing run has to tell the user about its values: each refusal or
// transliteration names the taxpayer, the section and the field, so that the
// user can find and correct it.

#include <QString>
#include <QStringList>
#include <QVector>

enum class TLivelloSegnalazione {
    Avviso,  // the value was written after a visible change (a transliteration) or a lookup failed
    Errore,  // the value was refused: the return cannot be written
};

struct TSegnalazione {
    TLivelloSegnalazione Livello = TLivelloSegnalazione::Errore;
    QString Contribuente;  // real tax code; empty for what concerns the whole file
    QString Soggetto;      // who the value belongs to when not a taxpayer ("Intermediario X")
    QString Sezione;       // section code ("FR" the frontispiece, "RF", ...) or the record ("A", "Z")
    QString Campo;         // field code, column or positions
    QString Testo;

    // "Contribuente X, quadro RF, campo RF001001: testo"
    QString Riga() const
    {
        QStringList dove;
        if (!Soggetto.isEmpty())
            dove << Soggetto;
        else if (!Contribuente.isEmpty())
            dove << QStringLiteral("Contribuente ") + Contribuente;
        if (Sezione == QLatin1String("FR"))
            dove << QStringLiteral("frontespizio");
        else if (Sezione.size() == 1)
            dove << QStringLiteral("record ") + Sezione;
        else if (!Sezione.isEmpty())
            dove << QStringLiteral("quadro ") + Sezione;
        if (!Campo.isEmpty())
            dove << QStringLiteral("campo ") + Campo;
        return dove.isEmpty() ? Testo : dove.join(QStringLiteral(", ")) + QStringLiteral(": ") + Testo;
    }
    bool operator==(const TSegnalazione& o) const
    {
        return Livello == o.Livello && Contribuente == o.Contribuente && Soggetto == o.Soggetto &&
               Sezione == o.Sezione && Campo == o.Campo && Testo == o.Testo;
    }
};

using TSegnalazioni = QVector<TSegnalazione>;
