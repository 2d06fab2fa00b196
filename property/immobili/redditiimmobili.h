#pragma once
// The income the current taxpayer's land and buildings yield for the return.
// The land run (TImpTer) and the building run (TImpFab) read the work tables
// of the rows subject to income tax ("#TerreniIrpef", "#FabbricatiIrpef"), a
// main row followed by its continuation rows making one group of any size,
// compute each group with the pure rules below and write the amounts back on
// the rows of the land and buildings tables (key1 = the extended tax code,
// key2 = the row's own number). The taxpayer's totals, in whole euros rounded
// after every group, stay in the object for the caller.

#include <QString>
#include <vector>

#include "framework/importo.h"

using qrv::calcoli::TImporto;

// ------------------------------------------------------------------ land

// One land row as the rules read it, and what they compute for it.
struct TCampiA {
    int Elemento = 0;            // the row's own key2 in the land table
    TImporto ValoreDominicale;   // whole euros (rounded on load)
    int Titolo = 0;              // title of possession, 1..10
    TImporto ValoreAgrario;      // whole euros (rounded on load)
    int GGPossesso = 0;          // days of possession in the year
    TImporto PercPossesso;       // percentage of possession
    TImporto CanoneAffitto;      // annual rent
    int CasiParticolari = 0;     // special-case code
    TImporto ConduzAssociata;    // percentage of associated conduct (0 none)
    QString EsenteIMU;           // empty: IMU due
    QString ColtivDiretto;       // "X": direct cultivator or professional farmer

    TImporto TotaleDominicale;   // the dominical amount after the rent test
    TImporto QuotaDominicale;
    TImporto Affitto;            // the row's rent share
    TImporto QuotaDominicaleIAP;
    TImporto TotaleAgrario;
    TImporto QuotaAgrario;
    TImporto QuotaAgrarioIAP;
    TImporto DominicaleNonSogg;
    TImporto AgrarioNonSogg;     // no rule fills it
    TImporto DominicaleAcconti;
    TImporto AgrarioAcconti;
};

// The IMU mark of a land row as the run loads it: the user's exemption flag
// (esenteimu) when set, otherwise "X" for land exempt by law, that of direct
// farmers (land type "1") and farm land of a municipality whose farm land is
// exempt; empty when IMU is due.
QString MarcaImuTerreno(const QString& EsenteImu, const QString& TipoTerreno, const QString& CodiceComune);

// The row's dominical amounts. EsenteIMUGruppo is the IMU mark of the group's
// first row, which decides whether IMU replaces the income tax.
void CalcoloDominicale(TCampiA& Riga, const QString& EsenteIMUGruppo);
// The row's agrarian amounts.
void CalcoloAgrario(TCampiA& Riga);

// What one parcel (a group) writes on its first row.
struct TImportiTerreno {
    TImporto QuotaDominicale, Affitto, DominicaleIAP, DominicaleNonSogg, DominicaleAcconti;
    TImporto QuotaAgrario, AgrarioIAP, AgrarioNonSogg, AgrarioAcconti;
};
// Computes every row of the group (its amounts stay on the rows) and gives
// the group's amounts.
TImportiTerreno CalcoloGruppoTerreni(std::vector<TCampiA>& Gruppo);

// ------------------------------------------------------------------ buildings

struct TCampiB {
    int Elemento = 0;          // the row's own key2 in the buildings table
    TImporto Rendita;          // whole euros (rounded on load)
    int Utilizzo = 0;          // usage code
    int GGPossesso = 0;
    TImporto PercPossesso;
    TImporto CanoneAffitto;
    int CasiParticolari = 0;
    QString CedolareSecca;     // flat-rate rental tax: empty, "1"/"2" (21 %), "3" (26 %)
    QString EsenteIMU;         // IMU case: empty, "1"/"X", "2", "3"
    QString ImmobileStorico;   // loaded, used by no rule

    TImporto QuotaRendita;     // share of the revalued rendita
    TImporto QuotaAffitto;     // share of the rent
};

// The row's rendita and rent shares.
void CalcoloFabbricato(TCampiB& Riga);

// The seven amounts of one building (a group), written on its first row.
struct TImportiFabbricato {
    TImporto Imponibile, ImpAbitPrinc, ImpAbitPrincNonSogg, ImpNonSoggetto, ImpCedSecca21, ImpCedSecca10, ImpCedSecca26;
};
TImportiFabbricato CalcoloGruppoFabbricati(std::vector<TCampiB>& Gruppo);

// ------------------------------------------------------------------ the runs

class TImpTer {
public:
    TImpTer();
    // Builds "#TerreniIrpef", computes every parcel of the current taxpayer,
    // writes the amounts back and adds to the totals.
    void Run();

    QString NomeFile;
    TImporto Imp_Dominicale, Imp_Agrario, Imp_DominicaleIAP, Imp_AgrarioIAP, Imp_DominicaleNonSoggetto,
        Imp_AgrarioNonSoggetto, Imp_DominicaleAcconti, Imp_AgrarioAcconti;

private:
    void Calcolo(std::vector<TCampiA>& Gruppo);
    void AggiornoTerreniNelFile(const std::vector<TCampiA>& Gruppo, const TImportiTerreno& Importi);
};

class TImpFab {
public:
    TImpFab();
    // Builds "#FabbricatiIrpef" and, when it is there, runs RunFabbricati.
    void Run();
    void RunFabbricati();

    QString NomeFile;
    TImporto Imponibile_Fabbricati, Imponibile_Cedolare21, Imponibile_Cedolare10, Imponibile_Cedolare26,
        Imponibile_AbitPrinc, Imponibile_AbitPrincNonSogg, Imponibile_NonSoggetto;
    // When set the totals are computed and nothing is written back.
    bool CalcoloPerAcconti = false;

private:
    void Calcolo(std::vector<TCampiB>& Gruppo);
    void AggiornoFabbricatiNelFile(const std::vector<TCampiB>& Gruppo, const TImportiFabbricato& Importi);
};

// One run each, as the product's carry-in and recomputation call them.
void CalcolaRedditiTerreni();
void CalcolaRedditiFabbricati();
