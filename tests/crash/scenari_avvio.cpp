// How a scenario's worker starts its program on the shipped definitions, and
// how it names the tables the harness then checks.
#include "database/dataapi.h"
#include "database/dbintegrita.h"
#include "database/locks.h"
#include "database/resinfo.h"
#include "database/tablecreate.h"
#include "framework/globals.h"
#include "tests/crash/scenari.h"

namespace crash {

qrvtest::FonteMemoria& Definizioni()
{
    static qrvtest::FonteMemoria fonte = [] {
        qrvtest::FonteMemoria f;
        f.AggiungiSpediti();
        return f;
    }();
    return fonte;
}

bool AvviaProgramma(const Motore& m, std::initializer_list<int> Tabelle, bool ControlloFile)
{
    connetti(m);
    if (ControlloFile && !VerificaFileDatabase(*GetUniDB(), m.database, false))
        return false;
    PrgConf.AppInfo.Sigla = QStringLiteral("QRV");
    PrgConf.AppInfo.UserName = QStringLiteral("crash");
    PrgConf.NomeFileRes = QStringLiteral("QRV-2025.INF");
    if (!InitLocks(m.database))
        return false;
    ImpostaFonteDefinizioni(&Definizioni());
    InstallaServiziRisorse();
    if (!CreaResInfoList(PrgConf.NomeFileRes))
        return false;
    for (int id : Tabelle)
        if (!EsisteTabella(GetNomeTabellaRes(id)) && !CreaTabellaDiPartenza(id, false, nullptr, 0))
            return false;
    return true;
}

void DiTabelle(std::initializer_list<int> IdRes)
{
    QStringList t;
    for (int id : IdRes)
        t << GetNomeTabellaRes(id);
    di(QStringLiteral("TABELLE ") + t.join(' '));
}

QStringList TabelleDette(const Esito& e)
{
    return e.con(QStringLiteral("TABELLE ")).value(0).split(' ', Qt::SkipEmptyParts);
}

} // namespace crash
