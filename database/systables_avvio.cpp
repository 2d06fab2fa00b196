#include "database/systables_avvio.h"

#include "database/dbf_anagrafica.h"
#include "database/dbui.h"
#include "database/deffiles.h"
#include "database/resinfo.h"
#include "database/systables.h"
#include "database/systables_impostazioni.h"
#include "database/systables_lookup.h"
#include "database/systables_versione.h"
#include "database/tabellegenerali.h"
#include "database/tablecreate.h"
#include "database/xmltables.h"
#include "framework/appinfo.h"
#include "framework/events.h"
#include "framework/globals.h"
#include "framework/services.h"
#include "framework/settings.h"

void InstallaServiziDefinizioni()
{
    InstallaServiziRisorse();
    InstallaServiziImpostazioniDisco();
    auto& s = qrv::services();
    s.GetIdApplicazione = [](int& IdApplicazione, int& IdApplicazioneCaf) {
        IdApplicazione = GetGruppoProdotto(PrgConf.AppInfo.Sigla);
        IdApplicazioneCaf = GetIdProdotto(PrgConf.AppInfo.Sigla);
    };
    s.AggiornaInfoApplicazioni = [] { AggiornaInfoApplicazioni(); };
    // 70
    s.CreaTabellaImpostazioni = &CreaTabellaImpostazioni;
    s.CaricaImpostazioni = &CaricaImpostazioni;
    s.SalvaImpostazioni = &SalvaImpostazioni;
    // 78
    s.CreaTabellaVersioneApplicazione = &CreaTabellaVersioneApplicazione;
    s.VerificaVersioneApplicazione = &VerificaVersioneApplicazione;
    // 80
    s.AggiornaFileTabelleDiSistema = &AggiornaFileTabelleDiSistema;
    // 85
    s.CreaResInfoList = [] {
        if (!CreaResInfoList(PrgConf.NomeFileRes))
            return false;
        // A database created by this start: its tables are made meanwhile.
        PreparaTabelleDiPartenza();
        return true;
    };
    // 90
    s.VerificaTabelleDiSistema = &VerificaTabelleDiSistema;
    s.CreaTabellaInfoPC = &CreaTabellaInfoPC;
    // 95
    s.CreaTabelleDiPartenza = [] {
        // The files of the general tables to load are read while the
        // tables are created.
        TLettureTabelleGenerali lette;
        const bool ok = CreaTabelleDiPartenza(true, nullptr);
        // The general tables' reference data; a table that could not be
        // loaded is reported and does not stop the start.
        if (ok)
            AggiornaTabelleGenerali(&lette);
        ScartaTabelleDiPartenza();
        return ok;
    };
    // 96, 98
    // The two fillers' results do not stop the start.
    s.AggiornaAnagraficaUnicaDaDBF = [] {
        AggiornaAnagraficaUnicaDaDBF();
        return true;
    };
    s.AggiornaTabelleDaImportaDati = [] {
        AggiornaTabelleDaImportaDati();
        return true;
    };
    s.AggiornaTabellaLookupAnagraficaUnica = [] {
        AggiornaTabellaLookupAnagraficaUnica();
        return true;
    };
    // shut-down
    s.FreeResInfoList = &FreeResInfoList;
}
