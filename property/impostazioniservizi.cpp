#include "property/impostazioniservizi.h"

#include <QVariant>

#include "database/dataapi.h"
#include "database/dataset.h"
#include "database/systables_impostazioni.h"
#include "framework/dbparams.h"
#include "framework/messages.h"

QStringList LeggiImpostazioniServizio(const QList<TChiaveImpostazione>& Chiavi, const QString& Funzione)
{
    QStringList valori;
    TUniTable* t = nullptr;
    try {
        if (EsisteTabella(QString::fromLatin1(TABELLA_IMPOSTAZIONI), false))
            t = ApriTabella(QString::fromLatin1(TABELLA_IMPOSTAZIONI), QString(), true, false, false, false);
        for (qsizetype k = 0; t && k < Chiavi.size(); ++k) {
            QVariant v;
            LeggiImpostazione(t, aiGlobale, Chiavi[k].Nome, v, QString());
            QString testo = v.toString();
            if (Chiavi[k].Cifrata)
                testo = DecriptaPasswordDatabase(testo);
            valori << (Chiavi[k].Rifilata ? testo.trimmed() : testo);
        }
        if (t)
            ChiudiTabella(t);
    } catch (...) {
        GestisciEccezione(Funzione);
        if (t)
            ChiudiTabella(t);
    }
    while (valori.size() < Chiavi.size())
        valori << QString();
    return valori;
}

bool SalvaImpostazioniServizio(const QList<TChiaveImpostazione>& Chiavi, const QStringList& Valori,
                               const QString& Funzione)
{
    TUniTable* t = nullptr;
    try {
        t = ApriTabella(QString::fromLatin1(TABELLA_IMPOSTAZIONI), QString(), true, true, true, false);
        if (!t)
            return false;
        bool ok = true;
        for (qsizetype k = 0; ok && k < Chiavi.size(); ++k) {
            const QString valore = Chiavi[k].Rifilata ? Valori.value(k).trimmed() : Valori.value(k);
            ok = ScriviImpostazione(t, aiGlobale, Chiavi[k].Nome,
                                    Chiavi[k].Cifrata ? CriptaPasswordDatabase(valore) : valore);
        }
        ChiudiTabella(t);
        return ok;
    } catch (...) {
        GestisciEccezione(Funzione);
        if (t)
            ChiudiTabella(t);
        return false;
    }
}

int TimeoutImpostato(const QString& Valore, int Predefinito)
{
    bool ok = false;
    const int ms = Valore.toInt(&ok);
    return ok && ms > 0 ? ms : Predefinito;
}
