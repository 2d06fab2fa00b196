#pragma once
// The IMU of one building and the income-tax values of its row, computed on
// the fields of the open buildings row (by mask id) with exact amounts. The
// rates of the building's municipality and the deductions the taxpayer's
// other buildings already use are read by the screen and passed in, so that
// every routine here is a pure function of the fields and those values.
//
// Where the law in force for the 2025 IMU settles a point, the computation
// follows it:
//  - the June instalment is the tax of the months held in the first half of
//    the year (the rates of the year are used: last year's are not held);
//  - with a single payment (payment mode other than "0") the whole year's tax
//    is due by 16 June, so the June instalment carries all of it;
//  - buildings built for sale by the builder ("beni merce", usage "7") are
//    exempt;
//  - the base rate of a main dwelling is 0.5 %.
// A building held no month in the year owes no tax, but keeps its base and
// whatever the user entered by hand.

#include <QString>
#include <QStringList>
#include <vector>

#include "framework/importo.h"
#include "masks/engine/campi.h"
#include "property/immobili/aliquotecomune.h"

namespace qrv::immobili {

using calcoli::TCampiSezione;
using calcoli::TImporto;

// The fields of the buildings row, by the mask ids of its description.
enum CampoFabbricato : int {
    cfIdFabbricato = 101,
    cfComune = 104,
    cfCategoria = 116,
    cfRenditaCalcolata = 121,
    cfConsistenza = 125,
    cfTariffa = 126,
    cfRenditaImu = 132,
    cfPercImu = 133,
    cfBaseImponibile = 142,
    cfAliquotaBase = 143,
    cfMesiPrimo = 145,
    cfMesiSecondo = 146,
    cfIdContinua = 201,
    cfDataAcquisto = 202,
    cfDataCessione = 203,
    cfSoggettoIrpef = 204,
    cfSoggettoImpresa = 205,
    cfSoggettoImu = 206,
    cfRendita = 207,
    cfRenditaRivalutata = 208,
    cfUtilizzo = 209,
    cfGiorni = 210,
    cfNascosto = 211,
    cfPercIrpef = 212,
    cfCasiIrpef = 213,
    cfCanone = 216,
    cfDetrazioneCanone = 217,
    cfCodiceCanone = 218,
    cfCanoneNetto = 219,
    cfNotaCanone = 220,
    cfDataRegistrazione = 221,
    cfNumeroRegistrazione = 222,
    cfUfficio = 223,
    cfAnnoPresentazione = 224,
    cfContinuazione = 401,
    cfTipoFabbricato = 500,
    cfUtilizzoImu = 502,
    cfCodAliquota = 505,
    cfModoVersamento = 510,
    cfCasoImu = 515,
    cfAccontoManuale = 516,
    cfSaldoManuale = 518,
    cfMesiDetrazione = 520,
    cfPercDetrazione = 525,
    cfDetrazioneAnno = 528,
    cfAliquota = 730,
    cfImpostaStato = 732,
    cfImpostaComune = 735,
    cfAccontoDetrazione = 740,
    cfSaldoDetrazione = 750,
    cfAccontoStato = 775,
    cfAccontoComune = 785,
    cfSaldoStato = 800,
    cfSaldoComune = 805,
    cfSuccessivoComune = 807,
    cfSuccessiviManuali = 810,
    cfSubAliquota = 1505,
    cfAccontoPrecedente = 1518,
    cfCodDetrazione = 1525,
    cfSuccessivoStato = 1807,
    cfCedolareSecca = 2115,
    cfEsenteImu = 2116,
    cfDato2117 = 2117,
    cfSerie = 2221,
    cfSottonumero = 2222,
    cfContratto30 = 2223,
    cfCodiceContratto = 2231,
    cfCanoneConcordato = 2136,
};

// Another building of the taxpayer (not the open row), as the deductions
// and the luxury-dwelling rule read it.
struct TAltroFabbricato {
    QString UtilizzoImu, Categoria;
    bool SoggettoImu = false;
    TImporto AccontoDetrazione, SaldoDetrazione, MesiDetrazione, PercDetrazione;
};

// The working values of the open row.
struct TStatoImuFabbricato {
    TImporto Detrazione;            // the municipality's deduction for the row's codes
    TImporto DetrazioneAltri;       // deduction used by the other buildings
    TImporto QuoteAbitazioniAltri;  // main-dwelling shares of the other buildings
    TImporto DetrazioneResidua;     // Detrazione less DetrazioneAltri, not below 0
    bool DetrazioneFinoImposta = false;
    bool AbitazioneLusso = false;   // the taxpayer has a main dwelling A1, A8 or A9
    QString TipoDichiarazione = QStringLiteral("QRV");
};

// A category as "A2": capitals, without the slash of "A/2".
QString NormalizzaCategoria(const QString& Categoria);
bool CategoriaGruppoD(const QString& Categoria);
// The multiplier group of field 500 from the category; empty when none fits.
QString GruppoMoltiplicatore(const QString& Categoria);
// The multiplier of a multiplier group; 0 for an empty or unknown group.
int Moltiplicatore(const QString& Gruppo);
// The base rate of the law by IMU usage, in percent.
TImporto AliquotaBaseLegge(const QString& UtilizzoImu);

// The deduction row for a rate code, sub-code and deduction code; nullptr when none.
const TDetrazioneComune* TrovaDetrazione(const TRigheComune& Righe, const QString& CodAliquota,
                                         const QString& SubAliquota, const QString& Codice);
// The deductions of a code and sub-code, as the list shows them.
calcoli::TListaVoci VociDetrazioni(const TRigheComune& Righe, const QString& CodAliquota, const QString& SubAliquota);

// The deduction of the row's municipality and codes (fields 505, 1505, 1525).
void LeggiDetrazioneComune(const TCampiSezione& c, const TRigheComune& Righe, TStatoImuFabbricato& s);
void DetrazioneResidua(TStatoImuFabbricato& s);
// The deductions the other buildings use and their main-dwelling shares, at
// the deduction amount now in s.
void DetrazioneAltriFabbricati(const std::vector<TAltroFabbricato>& Altri, TStatoImuFabbricato& s);
// Rate code default, base rate, the municipality's rate and deduction.
void DeterminoAliquotaIMU(TCampiSezione& c, const TRigheComune& Righe, TStatoImuFabbricato& s);

// The luxury-dwelling pertinence: C2, C6 or C7 of usage 2 while the taxpayer
// has a main dwelling A1, A8 or A9.
bool PertinenzaAbitazioneLusso(const TCampiSezione& c, const TStatoImuFabbricato& s);
// A main dwelling (or pertinence, or a cooperative's undivided dwelling)
// exempt from IMU.
bool EsenteAbitazionePrincipale(const TCampiSezione& c, const TStatoImuFabbricato& s);
// Exempt from IMU for any reason: main dwelling or goods built for sale.
bool EsenteImu(const TCampiSezione& c, const TStatoImuFabbricato& s);

// The defaults before the computation; the information messages to show.
QStringList ImpostazioniImuFabbricato(TCampiSezione& c, const TRigheComune& Righe, TStatoImuFabbricato& s);
// The IMU of the row: base, annual shares, deduction, June instalment and
// balance; the information messages to show.
QStringList CalcoloImuFabbricato(TCampiSezione& c, const TRigheComune& Righe, TStatoImuFabbricato& s);

// The cadastral income from its two factors (fields 125 x 126) when 121 is set.
void CalcoloRenditaFabbricato(TCampiSezione& c);
// The net rent (field 219) and the reduction code (218).
void CalcoloCanoneNetto(TCampiSezione& c, const QString& TipoDichiarazione);
// The note on the rent's congruity (field 220).
void VerificaCanoneCongruo(TCampiSezione& c, const QString& TipoDichiarazione);
// The income-tax values: revalued income, net rent, congruity note.
void CalcoloRedditiFabbricato(TCampiSezione& c, const QString& TipoDichiarazione);

} // namespace qrv::immobili
