// The settings table tbl_impostazioni_2025: reading it into the settings of
// the configuration record, writing back what changed, and carrying last
// year's table over once.
#include <QMap>

#include "database/dataapi.h"
#include "database/systables.h"
#include "database/systables_impostazioni.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/settings.h"

namespace {

const QString kTabella = QString::fromLatin1(TABELLA_IMPOSTAZIONI);

QString sigla()
{
    return PrgConf.AppInfo.Sigla;
}

QString utente()
{
    return PrgConf.AppInfo.UserName;
}

bool haApplicazione(TAmbitoImpostazione a)
{
    return a == aiApplicazione || a == aiApplicazioneUtente;
}

bool haUtente(TAmbitoImpostazione a)
{
    return a == aiUtente || a == aiApplicazioneUtente;
}

// The key columns and values that identify a setting of a scope.
void chiavi(TAmbitoImpostazione a, const QString& id, QStringList& campi, QVariantList& valori)
{
    campi = QStringList{QStringLiteral("key1"), QStringLiteral("key2")};
    valori = QVariantList{NomeAmbitoImpostazione(a), QStringLiteral("2025")};
    if (haApplicazione(a)) {
        campi << QStringLiteral("applicazione");
        valori << sigla();
    }
    if (haUtente(a)) {
        campi << QStringLiteral("utente");
        valori << utente();
    }
    campi << QStringLiteral("identificativo");
    valori << id;
}

// The scope of a row of this application and user, if it is one of ours.
std::optional<TAmbitoImpostazione> ambitoDiRiga(qrv::TDataSet* ds)
{
    const QString k = ds->FieldByName(QStringLiteral("key1"))->AsString();
    for (int a = aiGlobale; a <= aiApplicazioneUtente; ++a) {
        const auto ambito = TAmbitoImpostazione(a);
        if (k.compare(NomeAmbitoImpostazione(ambito), Qt::CaseInsensitive) != 0)
            continue;
        if (haApplicazione(ambito)
            && ds->FieldByName(QStringLiteral("applicazione"))->AsString().compare(sigla(), Qt::CaseInsensitive) != 0)
            return std::nullopt;
        if (haUtente(ambito)
            && ds->FieldByName(QStringLiteral("utente"))->AsString().compare(utente(), Qt::CaseInsensitive) != 0)
            return std::nullopt;
        return ambito;
    }
    return std::nullopt;
}

} // namespace

bool TrovaImpostazione(qrv::TDataSet* DataSet, TAmbitoImpostazione Ambito, const QString& Identificativo)
{
    QStringList campi;
    QVariantList valori;
    chiavi(Ambito, Identificativo, campi, valori);
    return DataSet->Locate(campi.join(QLatin1Char(';')), valori, true);
}

void LeggiImpostazione(qrv::TDataSet* DataSet, TAmbitoImpostazione Ambito, const QString& Identificativo,
                       QVariant& Valore, const QVariant& Default)
{
    Valore = Default;
    if (TrovaImpostazione(DataSet, Ambito, Identificativo))
        Valore = GetValoreCampo(DataSet, QStringLiteral("valore"), Default);
}

bool ScriviImpostazione(qrv::TDataSet* Tabella, TAmbitoImpostazione Ambito, const QString& Identificativo,
                        const QString& Valore)
{
    if (TrovaImpostazione(Tabella, Ambito, Identificativo))
        Tabella->Edit();
    else
        Tabella->Append();
    QStringList campi;
    QVariantList valori;
    chiavi(Ambito, Identificativo, campi, valori);
    campi << QStringLiteral("valore");
    valori << Valore;
    if (!SetValoreCampo(Tabella, campi, valori, true)) {
        Tabella->Cancel();
        return false;
    }
    Tabella->Post();
    return true;
}

bool CaricaImpostazioniAnnoPrecedente()
{
    const QString vecchia = QString::fromLatin1(TABELLA_IMPOSTAZIONI_ANNO_PRECEDENTE);
    QString identificativo;
    TUniQuery* src = nullptr;
    TUniTable* dst = nullptr;
    try {
        if (!EsisteTabella(vecchia, false) || GetNumeroRecord(vecchia) == 0 || GetNumeroRecord(kTabella) > 0)
            return true;
        src = EseguiQuery(QStringLiteral("select * from ") + vecchia, false, QString(), true);
        dst = src ? ApriTabella(kTabella, QString(), true, false, true, true) : nullptr;
        bool ok = src && dst && CopiaDataSet(src, dst, nullptr);
        if (ok) {
            dst->Refresh();
            for (dst->First(); !dst->Eof(); dst->Next()) {
                identificativo = dst->FieldByName(QStringLiteral("identificativo"))->AsString();
                try {
                    dst->Edit();
                    if (identificativo.compare(QLatin1String("RicordaPathBackupSupplementare"), Qt::CaseInsensitive) == 0
                        || identificativo.compare(QLatin1String("RicordaInfoBackup"), Qt::CaseInsensitive) == 0)
                        dst->FieldByName(QStringLiteral("valore"))->SetValue(QStringLiteral("True"));
                    dst->FieldByName(QStringLiteral("key2"))->SetValue(2025);
                    dst->Post();
                } catch (...) {
                    dst->Cancel();  // a row that cannot be carried is skipped
                }
            }
        }
        if (src)
            ChiudiQuery(src);
        if (dst)
            ChiudiTabella(dst);
        return ok;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CaricaImpostazioniAnnoPrecedente"),
                               {QStringLiteral("Identificativo: ") + identificativo});
        if (src)
            ChiudiQuery(src);
        if (dst)
            ChiudiTabella(dst);
        return false;
    }
}

bool CaricaImpostazioni()
{
    TUniQuery* q = nullptr;
    try {
        if (!EsisteTabella(kTabella, false) || !CaricaImpostazioniAnnoPrecedente())
            return false;
        // The old name of the e-mail text.
        EliminaRecords(kTabella, QStringLiteral("identificativo"), QStringLiteral("TestoEMail"));
        q = EseguiQuery(QStringLiteral("select * from ") + kTabella + QStringLiteral(" where key2 = 2025"), false, QString(),
                        true);
        if (!q)
            return false;
        QMap<QPair<int, QString>, QString> letti;
        for (q->First(); !q->Eof(); q->Next()) {
            const auto a = ambitoDiRiga(q);
            if (!a)
                continue;
            const QPair<int, QString> k{int(*a), q->FieldByName(QStringLiteral("identificativo"))->AsString().toLower()};
            if (!letti.contains(k))
                letti.insert(k, q->FieldByName(QStringLiteral("valore"))->AsString());
        }
        ChiudiQuery(q);
        const QStringList guasti = ApplicaImpostazioni([&](TAmbitoImpostazione a, const QString& id) -> std::optional<QString> {
            const auto it = letti.constFind({int(a), id.toLower()});
            if (it == letti.cend())
                return std::nullopt;
            return it.value();
        });
        // What was read is remembered in the form the record now holds it
        // ("true" read is "True"), so that a save writes only what this
        // process changed; a bad value is remembered as it stood, so that its
        // default replaces it.
        auto& stato = StatoImpostazioni();
        stato.Azzera();
        for (auto it = letti.cbegin(); it != letti.cend(); ++it)
            stato.Registra(TAmbitoImpostazione(it.key().first), it.key().second, it.value());
        for (const TRigaImpostazione& r : RigheImpostazioni()) {
            const QPair<int, QString> k{int(r.Ambito), r.Identificativo.toLower()};
            const QString guasto = NomeAmbitoImpostazione(r.Ambito) + QLatin1Char('/') + r.Identificativo + QLatin1Char('=');
            const bool documento = r.Identificativo.startsWith(QLatin1String("DocumentiRecenti"));
            bool cattivo = false;
            for (const QString& g : guasti)
                cattivo = cattivo || g.startsWith(guasto, Qt::CaseInsensitive);
            if (letti.contains(k) && !documento && !cattivo && !letti.value(k).isEmpty())
                stato.Registra(r.Ambito, r.Identificativo, r.Valore);
        }
        // A stored value that is not of its setting's type takes the default
        // (written back at the next save): the start goes on, with a warning.
        if (!guasti.isEmpty()) {
            QStringList righe{QStringLiteral("Impostazioni non valide: sono stati usati i valori predefiniti"), QString()};
            righe += guasti;
            ViewMessaggio(righe, QString(), mtWarning);
        }
        return true;
    } catch (...) {
        GestisciEccezione(QStringLiteral("CaricaImpostazioni"));
        if (q)
            ChiudiQuery(q);
        return false;
    }
}

bool SalvaImpostazioni()
{
    TUniTable* t = nullptr;
    try {
        if (!EsisteTabella(kTabella, false))
            return false;
        t = ApriTabella(kTabella, QStringLiteral("Salvataggio impostazioni in corso..."), true, false, true, true);
        if (!t)
            return false;
        auto& stato = StatoImpostazioni();
        const std::vector<TRigaImpostazione> righe = RigheImpostazioni();

        // The recent taxpayers are one list: rewritten whole when it changed.
        QStringList documenti;
        for (const auto& r : righe)
            if (r.Ambito == aiApplicazioneUtente && r.Identificativo.startsWith(QLatin1String("DocumentiRecenti")))
                documenti << r.Valore;
        bool documentiCambiati = false;
        for (int n = 1; n <= MAX_DOCUMENTI_RECENTI; ++n) {
            const TRigaImpostazione r{aiApplicazioneUtente, QStringLiteral("DocumentiRecenti%1").arg(n), documenti.value(n - 1)};
            const bool conosciuta = stato.Conosciuta(r.Ambito, r.Identificativo);
            if ((conosciuta && stato.Cambiata(r)) || (!conosciuta && !r.Valore.isEmpty()))
                documentiCambiati = true;
        }
        if (documentiCambiati) {
            for (int n = 1; n <= MAX_DOCUMENTI_RECENTI; ++n) {
                const QString id = QStringLiteral("DocumentiRecenti%1").arg(n);
                while (TrovaImpostazione(t, aiApplicazioneUtente, id))
                    t->Delete();
                stato.Dimentica(aiApplicazioneUtente, id);
            }
        }
        for (const TRigaImpostazione& r : righe) {
            const bool documento = r.Ambito == aiApplicazioneUtente && r.Identificativo.startsWith(QLatin1String("DocumentiRecenti"));
            if (documento ? !documentiCambiati : !stato.Cambiata(r))
                continue;  // what another workstation may have changed is not written over
            if (!ScriviImpostazione(t, r.Ambito, r.Identificativo, r.Valore))
                RaiseEccezione(QStringLiteral("Impossibile scrivere l'impostazione: ") + r.Identificativo,
                               QStringLiteral("SalvaImpostazioni"));
            stato.Registra(r.Ambito, r.Identificativo, r.Valore);
        }
        ChiudiTabella(t);
        return true;
    } catch (...) {
        GestisciEccezione(QStringLiteral("SalvaImpostazioni"));
        if (t)
            ChiudiTabella(t);
        return false;
    }
}
