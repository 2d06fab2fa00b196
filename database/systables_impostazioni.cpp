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
    if (!TrovaImpostazione(DataSet, Ambito, Identificativo))
        return;
    const QVariant v = GetValoreCampo(DataSet, QStringLiteral("valore"), Default);
    if (!v.isNull() && !v.toString().isEmpty())
        Valore = v;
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

namespace {

bool documento(const QString& Identificativo)
{
    return Identificativo.startsWith(QLatin1String("DocumentiRecenti"), Qt::CaseInsensitive);
}

// Reads the settings of one scope from the rows of the dataset that belong
// to this application and user; the first row of a name holds.
QStringList caricaAmbito(qrv::TDataSet* DataSet, TAmbitoImpostazione Ambito)
{
    QMap<QString, QString> letti;  // name in lower case
    for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
        const auto a = ambitoDiRiga(DataSet);
        if (!a || *a != Ambito)
            continue;
        const QString id = DataSet->FieldByName(QStringLiteral("identificativo"))->AsString().toLower();
        if (!letti.contains(id))
            letti.insert(id, DataSet->FieldByName(QStringLiteral("valore"))->AsString());
    }
    const QStringList guasti =
        ApplicaImpostazioni(Ambito, [&](TAmbitoImpostazione, const QString& id) -> std::optional<QString> {
            const auto it = letti.constFind(id.toLower());
            if (it == letti.cend())
                return std::nullopt;
            return it.value();
        });
    // What was read is remembered in the form the record now holds it
    // ("true" read is "True"), so that a save writes only what this process
    // changed; a bad value is remembered as it stood, so that its default
    // replaces it.
    auto& stato = StatoImpostazioni();
    for (auto it = letti.cbegin(); it != letti.cend(); ++it)
        stato.Registra(Ambito, it.key(), it.value());
    for (const TRigaImpostazione& r : RigheImpostazioni()) {
        if (r.Ambito != Ambito || documento(r.Identificativo))
            continue;
        const QString chiave = r.Identificativo.toLower();
        const QString guasto = NomeAmbitoImpostazione(r.Ambito) + QLatin1Char('/') + r.Identificativo + QLatin1Char('=');
        bool cattivo = false;
        for (const QString& g : guasti)
            cattivo = cattivo || g.startsWith(guasto, Qt::CaseInsensitive);
        if (letti.contains(chiave) && !cattivo && !letti.value(chiave).isEmpty())
            stato.Registra(r.Ambito, r.Identificativo, r.Valore);
    }
    return guasti;
}

// Writes the settings of one scope into the open table: only those whose
// value this process does not know the row to hold already, so that what
// another workstation changed meanwhile is not written over.
bool salvaAmbito(qrv::TDataSet* Tabella, TAmbitoImpostazione Ambito)
{
    auto& stato = StatoImpostazioni();
    std::vector<TRigaImpostazione> righe;
    for (const TRigaImpostazione& r : RigheImpostazioni())
        if (r.Ambito == Ambito)
            righe.push_back(r);

    // The recent taxpayers are one list: rewritten whole when it changed.
    bool documentiCambiati = false;
    if (Ambito == aiApplicazioneUtente) {
        QStringList documenti;
        for (const auto& r : righe)
            if (documento(r.Identificativo))
                documenti << r.Valore;
        for (int n = 1; n <= MAX_DOCUMENTI_RECENTI; ++n) {
            const TRigaImpostazione r{aiApplicazioneUtente, QStringLiteral("DocumentiRecenti%1").arg(n), documenti.value(n - 1)};
            const bool conosciuta = stato.Conosciuta(r.Ambito, r.Identificativo);
            if ((conosciuta && stato.Cambiata(r)) || (!conosciuta && !r.Valore.isEmpty()))
                documentiCambiati = true;
        }
        if (documentiCambiati) {
            for (int n = 1; n <= MAX_DOCUMENTI_RECENTI; ++n) {
                const QString id = QStringLiteral("DocumentiRecenti%1").arg(n);
                while (TrovaImpostazione(Tabella, aiApplicazioneUtente, id))
                    Tabella->Delete();
                stato.Dimentica(aiApplicazioneUtente, id);
            }
        }
    }
    for (const TRigaImpostazione& r : righe) {
        if (documento(r.Identificativo) ? !documentiCambiati : !stato.Cambiata(r))
            continue;
        if (!ScriviImpostazione(Tabella, r.Ambito, r.Identificativo, r.Valore))
            RaiseEccezione(QStringLiteral("Impossibile scrivere l'impostazione: ") + r.Identificativo,
                           QStringLiteral("SalvaImpostazioni"));
        stato.Registra(r.Ambito, r.Identificativo, r.Valore);
    }
    return true;
}

} // namespace

QStringList CaricaImpostazioniGlobale(qrv::TDataSet* DataSet)
{
    return caricaAmbito(DataSet, aiGlobale);
}

QStringList CaricaImpostazioniUtente(qrv::TDataSet* DataSet)
{
    return caricaAmbito(DataSet, aiUtente);
}

QStringList CaricaImpostazioniApplicazione(qrv::TDataSet* DataSet)
{
    return caricaAmbito(DataSet, aiApplicazione);
}

QStringList CaricaImpostazioniApplicazioneUtente(qrv::TDataSet* DataSet)
{
    return caricaAmbito(DataSet, aiApplicazioneUtente);
}

bool SalvaImpostazioniGlobale(qrv::TDataSet* Tabella)
{
    return salvaAmbito(Tabella, aiGlobale);
}

bool SalvaImpostazioniUtente(qrv::TDataSet* Tabella)
{
    return salvaAmbito(Tabella, aiUtente);
}

bool SalvaImpostazioniApplicazione(qrv::TDataSet* Tabella)
{
    return salvaAmbito(Tabella, aiApplicazione);
}

bool SalvaImpostazioniApplicazioneUtente(qrv::TDataSet* Tabella)
{
    return salvaAmbito(Tabella, aiApplicazioneUtente);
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
        const bool ok = src && dst;
        if (ok) {
            // A copy that fails half-way has reported itself; the rows it
            // made are still brought to this year.
            CopiaDataSet(src, dst, nullptr);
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
        auto& stato = StatoImpostazioni();
        stato.Azzera();
        QStringList guasti = CaricaImpostazioniGlobale(q);
        guasti += CaricaImpostazioniUtente(q);
        guasti += CaricaImpostazioniApplicazione(q);
        guasti += CaricaImpostazioniApplicazioneUtente(q);
        ChiudiQuery(q);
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
        SalvaImpostazioniGlobale(t);
        SalvaImpostazioniUtente(t);
        SalvaImpostazioniApplicazione(t);
        SalvaImpostazioniApplicazioneUtente(t);
        ChiudiTabella(t);
        return true;
    } catch (...) {
        GestisciEccezione(QStringLiteral("SalvaImpostazioni"));
        if (t)
            ChiudiTabella(t);
        return false;
    }
}
