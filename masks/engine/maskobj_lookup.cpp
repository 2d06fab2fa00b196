// The completion while typing of the registry lookup fields: the incremental
// source, open while the field has the focus, searched by prefix.
#include <algorithm>

#include "database/dataapi.h"
#include "database/dataset.h"
#include "database/unidb.h"
#include "framework/messages.h"
#include "masks/core/tipiinput.h"
#include "masks/engine/lookup.h"
#include "masks/engine/maskobj.h"
#include "platform/errors.h"

void TMaskObj::SetDBLookup(const QString& SQL, const QString& TableName, qrv::TDataSet* DataSet, const QString& FieldName)
{
    DestroyLookup();
    lookupSQL_.clear();
    lookupTabella_.clear();
    lookupDato_ = nullptr;
    if (!SQL.isEmpty())
        lookupSQL_ = SQL;
    else if (!TableName.isEmpty())
        lookupTabella_ = TableName;
    else
        lookupDato_ = DataSet;
    lookupCampo_ = FieldName;
    cambiaForma();
}

void TMaskObj::CreateLookup()
{
    DestroyLookup();
    try {
        if (!lookupSQL_.isEmpty()) {
            lookupAperto_ = EseguiQuery(lookupSQL_, false, QString(), false);
            lookupQuery_ = true;
        } else if (!lookupTabella_.isEmpty()) {
            // The table name comes from the configuration: a plain name only.
            if (!TUniDB::NomeValido(lookupTabella_))
                throw qrv::EEccezione(QStringLiteral("Nome tabella non valido: ") + lookupTabella_);
            if (!EsisteTabella(lookupTabella_, false))
                return;
            lookupAperto_ = EseguiQuery(QStringLiteral("select * from ") + lookupTabella_, false, QString(), false);
            lookupQuery_ = false;
        }
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezione(QStringLiteral("CreateLookup"));
        lookupAperto_ = nullptr;
    }
}

void TMaskObj::chiudiLookup()
{
    try {
        TUniQuery* q = static_cast<TUniQuery*>(lookupAperto_);
        lookupAperto_ = nullptr;
        ChiudiQuery(q);
    } catch (...) {
        GestisciEccezione(QStringLiteral("DestroyLookup"));
    }
}

QString TMaskObj::LookupKeyPress(QChar Key, int InizioSelezione, int LunghezzaSelezione)
{
    if (ReadOnly() || !Enabled())
        return QString();
    QChar k = Key;
    if (k >= QLatin1Char('a') && k <= QLatin1Char('z'))
        k = k.toUpper();
    const bool ammesso = (k >= QLatin1Char('0') && k <= QLatin1Char('9')) || (k >= QLatin1Char('A') && k <= QLatin1Char('Z'));
    TDataSet* d = lookupDati();
    const TTrattiTipoInput* t = GetTrattiTipoInput(TipoInput());
    if (!ammesso || !d || !d->Active() || !t || t->controllo != coTestoEdit)
        return QString();
    const TField* chiave = d->FindField(lookupCampo_);
    if (!chiave)
        return QString();
    // The text the key makes: what stands before the selection, the key, what follows it.
    const QString attuale = AsString();
    const int inizio = std::clamp(InizioSelezione, 0, int(attuale.size()));
    const int lunghezza = std::clamp(LunghezzaSelezione, 0, int(attuale.size()) - inizio);
    QString testo = attuale.left(inizio) + k + attuale.mid(inizio + lunghezza);
    if (chiave->Size() > 0)
        testo.truncate(chiave->Size());
    const int colonna = d->columnIndexOfField(chiave->FieldNo() - 1);
    const TField* cognome = d->FindField(QStringLiteral("cogn_rag_s"));
    const TField* nome = d->FindField(QStringLiteral("nome"));
    for (const auto& riga : d->Rows()) {
        const QString codice = riga[size_t(colonna)].toString();
        if (!codice.startsWith(testo, Qt::CaseInsensitive))
            continue;
        auto colonnaTesto = [&](const TField* f) {
            return f ? riga[size_t(d->columnIndexOfField(f->FieldNo() - 1))].toString().trimmed() : QString();
        };
        QString etichetta = CapitalizzaDescrizione(colonnaTesto(cognome));
        const QString n = colonnaTesto(nome);
        if (!n.isEmpty())
            etichetta += QStringLiteral(" - ") + CapitalizzaDescrizione(n);
        testoDescrizione_ = etichetta;
        // The label no longer describes a written code: the next write looks it up.
        valoreDescrizione_.clear();
        Notifica(avDescrizione);
        return codice;
    }
    testoDescrizione_.clear();
    valoreDescrizione_.clear();
    Notifica(avDescrizione);
    return QString();
}
