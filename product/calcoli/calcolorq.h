#pragma once
// Section RQ, the substitute taxes: groups of lines where a base is entered or
// carried in, a fixed rate gives the tax, and payments, credits and
// instalments go against it. The carry-in reads the other sections' values of
// the current taxpayer; the computation and the field rules work on the
// fields of the open section only, so the open form, the recalculation and a
// batch run the same code.

#include <QString>
#include <functional>

#include "framework/importo.h"
#include "masks/engine/campi.h"

namespace qrv::calcoli {

// What the product shell knows of the taxpayer when the carry-in runs.
struct TContestoRipresaRQ {
    QString CodFiscEsteso;
    bool Isa = false;  // the frontispiece's ISA box is set
    // The table of a section; empty when the section has none. The default
    // asks the database's definitions.
    std::function<QString(int idRes)> NomeTabella;
};

// The values carried in (0 when not found).
struct TRipresaRQ {
    TImporto RedditoPrecedente;          // the larger of RN's rn6reddito and rn1
    TImporto rs139001;                   // RS: profit set aside
    TImporto rs115002nn;                 // RS: the cap of the ACE of field 316
    TImporto rs175001, rs175002;         // RS: what adds to RQ62's base and tax
    TImporto rs176001, rs176002;         // RS: what adds to RQ43's base and tax
};

// What the field rules ask of the shell: the minimum-income test of RS and the
// frontispiece's situazione code.
struct TContestoCampiRQ {
    bool VerificaRS78 = false;
    QString Situazione;
};

// The carry-in: reads the values above and writes the ISA amounts of RF into
// fields 378 and 379 (0 when the ISA box is not set). False when a statement
// could not be run (the values read so far are kept).
bool RipresaQuadroRQ(TCampiSezione& campi, const TContestoRipresaRQ& contesto, TRipresaRQ& ripresa);

// The tax by brackets on an amount: 12 % up to 5,000,000, 14 % on the part up
// to 10,000,000, 16 % beyond. The brackets meet, so every amount is taxed.
TImporto ImpostaScaglioni(TImporto x);

// The computation over the whole section, group by group; one run gives the
// final figures (a second run over them changes nothing).
void CalcoloQuadroRQ(TCampiSezione& campi, const TRipresaRQ& ripresa);

// The field rules that need no window: ranges, value lists, read-only answers.
// 1 asks the form to make the entered field read-only, 0 otherwise.
int RegoleCampoRQ(TCampiSezione& campi, const TContestoCampiRQ& contesto, int idMask, int modo);

// Field 312 from the prior income: nothing when the RS minimum-income test
// holds and RS shows no profit set aside. True when the field was written.
bool RiprendiRedditoRQ(TCampiSezione& campi, const TRipresaRQ& ripresa, bool verificaRS78);

// The F5 buttons that read last year's return, the taxpayer's row by
// `codiceFiscale`: field 324 from the excess of last year's RX, field 1325
// from the advances of last year's advances table. Nothing is written when
// last year has no such table (false); a missing row gives 0. `nomeTabella`
// gives last year's table of a section; empty uses last year's definition index.
bool RiprendiEccedenzaRQ(TCampiSezione& campi, const QString& codiceFiscale,
                         std::function<QString(int idRes)> nomeTabella = {});
bool RiprendiAccontiRQ(TCampiSezione& campi, const QString& codiceFiscale,
                       std::function<QString(int idRes)> nomeTabella = {});

} // namespace qrv::calcoli
