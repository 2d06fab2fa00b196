#include "database/tablecreate.h"

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "database/restructure.h"
#include "database/systables.h"
#include "framework/events.h"
#include "framework/messages.h"
#include "framework/splash.h"

namespace {

constexpr int kIdResTrace = 495;

} // namespace

int MostraProgressoPercentuale(const QString& Testo, int Posizione, int Totale)
{
    QString t = Testo;
    if (Totale > 0)
        t += QLatin1Char(' ') + QString::number(Percentuale(Totale, Posizione)) + QLatin1Char('%');
    SetSplashDescr(t);
    return 0;
}

bool CreaTabellaDiPartenza(int IdRes, bool GeneraMessaggio, const TProgressCallBack& P, int Totale)
{
    if (!EsisteIdRes(IdRes))
        return true;
    QString tabella;
    try {
        TResInfo* ri = GetResInfo(IdRes, 2);
        tabella = ri->GetNomeTabella();
        if (tabella.isEmpty())
            return false;
        if (GeneraMessaggio)
            RaiseEvent(MSG_BEFORE_CHECK_FILE_DBF, IdRes, 0);
        if (!EsisteTabella(tabella, false)) {
            if (P)
                P(QStringLiteral("Creazione tabella: ") + tabella, IdRes + 1, Totale);
            return CreaTabellaDaIdRes(IdRes, QString(), QString(), GeneraMessaggio, true);
        }
        if (P)
            P(QStringLiteral("Verifica tabella: ") + tabella, IdRes + 1, Totale);
        switch (VerificaStruttura(IdRes)) {
        case -1: return false;
        case 1:
            if (!RistrutturaTabella(IdRes, GeneraMessaggio, &MostraProgressoPercentuale))
                return false;
            break;
        default: {
            // A start cut short (a full disk, a kill) may have created the
            // table and not its index: what the description asks is made now.
            const QStringList& sez = ri->Sections();
            if (sez.size() > 1 && sez.at(1).compare(QLatin1String("key1"), Qt::CaseInsensitive) == 0 &&
                !EsisteIndice(tabella))
                CreaIndice(tabella);
            break;
        }
        }
        if (GeneraMessaggio)
            RaiseEvent(MSG_AFTER_CHECK_FILE_DBF, IdRes, 0);
        return true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CreaTabellaDiPartenza"),
                               {QStringLiteral("Nome tabella: ") + tabella, QStringLiteral("IdRes: ") + QString::number(IdRes)});
        return false;
    }
}

bool CreaTabelleDiPartenza(bool GeneraMessaggio, const TProgressCallBack& P)
{
    if (!Connesso())
        return false;
    int corrente = -1;
    try {
        SetSplashProgress(QStringLiteral("Analisi tabelle in corso..."), 0, 100);
        const int totale = ResInfoList ? int(ResInfoList->size()) : 0;
        corrente = kIdResTrace;
        if (!CreaTabellaDiPartenza(kIdResTrace, GeneraMessaggio, P, totale))
            return false;
        for (int id = 0; id < totale; ++id) {
            if (id == kIdResTrace)
                continue;
            corrente = id;
            if (!CreaTabellaDiPartenza(id, GeneraMessaggio, P, totale))
                return false;
        }
        MostraProgressoPercentuale(QString(), 0, 0);
        SetSplashProgress(QStringLiteral("Analisi tabelle completata"), 100, 100);
        if (P)
            P(QStringLiteral("Analisi tabelle completata"), 0, 0);
        return true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CreaTabelleDiPartenza"), {QStringLiteral("IdRes: ") + QString::number(corrente)});
        return false;
    }
}

bool VerificaTabelleDiSistema()
{
    SetSplashDescr(QStringLiteral("Verifica tabella: Log trace"));
    if (!CreaTabellaDiPartenza(kIdResTrace, true, nullptr, 0))
        return false;
    SetSplashDescr(QStringLiteral("Verifica tabella: Elenco immobili"));
    if (!CreaTabellaElencoImmobili())
        return false;
    SetSplashDescr(QString());
    return true;
}
