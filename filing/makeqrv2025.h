#pragma once
// The product's writer of the filing file: record B of each return from its
// frontispiece and the central registry, the head of every detail record, and
// record Z with the counters this supply needs.

#include "filing/createlematico.h"

// The frontispiece's and TN's resource ids, which record B and the
// quadri's writers read.
constexpr int ID_RES_FRONTESPIZIO = 3;
constexpr int ID_RES_TN = 33;

// The producer's tax code, written in record B and in every detail head.
inline constexpr char CODICE_PRODUTTORE[] = "01234567897";

class Makeqrv_2025 : public TCreaTelematico {
public:
    using TCreaTelematico::TCreaTelematico;

    bool E_Quarvel = false;
    // Real tax codes of the run's returns whose frontispiece has the ISA box,
    // as the per-key callback notes them.
    QStringList ListaCodiciISA;

    void ScrivoRecordB() override;
    void ScrivoRecordZ() override;
    void ScrivoGenerico_Posizionale(const QString& N_Quadro) override;
};

// The positions of record Z's counters and the record type each counts.
struct TContatoreZ {
    int Posizione;
    char Tipo;
};
inline constexpr TContatoreZ CONTATORI_Z[] = {{16, 'B'}, {25, 'C'}, {34, 'D'}, {43, 'L'},
                                              {52, 'P'}, {61, 'T'}, {70, 'U'}, {79, 'X'}};
