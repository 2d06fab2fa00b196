#pragma once
// The F24 archive: the tables in which the return's debts and credits wait to
// be paid through F24 forms, and the passage of one debt or one credit into
// them. The forms themselves are built, paid and sent by a separate payments
// component; what it has recorded (paid, historical or past-dated forms) is
// never touched here.

#include "framework/importo.h"

#include <QString>

// One debt as passed to the archive (the debts table's columns it fills).
struct TDebitoF24 {
    QString CodiceFiscale;
    QString Provenienza;     // origin code, "3" for this return
    QString AnnoProvenienza; // origin year
    int TipoImposta = 0;
    int FlagRate = 0;
    int Rate = 0;
    QString CodiceTributo;
    qrv::calcoli::TImporto Importo;
    int TipoMinimo = 0; // 1: 12.00, 2 and 3: 10.33, else no threshold
    QString Descrizione;
    QString Periodo;
    QString CodiceRegione;
    int RegRip = 0; // 0 is stored as 100
    QString Matricola;
    QString IciRavvedimento, IciImmobili, IciAcconto, IciSaldo;
    int IciNumeroImmobili = 0;
    qrv::calcoli::TImporto IciDetrazione;
    QString AccisePr, AcciseMese, AcciseId;
};

// One credit as passed to the archive.
struct TCreditoF24 {
    QString CodiceFiscale;
    QString DataRiferimento; // dd/mm/yyyy
    QString CodiceTributo;
    QString Anno;
    QString Provenienza;
    qrv::calcoli::TImporto Importo;
    QString MaxData; // dd/mm/yyyy
    QString Comune, Regione, SedeInps, Matricola, PeriodoDal, PeriodoAl;
    // Told apart by it where the credit has no tribute code, so that two such
    // credits of one return never share a row.
    QString Descrizione;
};

// Writes, updates or removes one debt; every failure is reported inside.
void PassaDebito_V12_x2025(const TDebitoF24& Debito);
// Writes, updates or removes one credit and its unlocked usages.
void PassaCredito_V12_x2025(const TCreditoF24& Credito);
