#pragma once
// The quadri of the return in the filing file: most are written from their
// field map, one module per row of the quadro's table; the per-return driver
// writes record B, the quadri in the return's fixed order and their detail
// records.

#include <QString>
#include <QStringList>
#include <QVector>

class TCreaTelematico;
class Makeqrv_2025;

// The writer of the run in progress, read by the quadro writers.
extern TCreaTelematico* TelematicoCorrente;

enum class TModuliQuadro {
    PerRiga,         // module i from the row whose key2 is i
    Uno,             // module 1 from the first row
    UnoSenzaConteggio,  // module 1 through the map, with no count of rows (VO)
    NonDisponibile,  // its writer is not built yet: a return with rows in it is not written
};

enum class TExtraQuadro {
    Nessuna,
    AttivitaRF,      // "RF001001": the activity code from the central registry, before each module
    RigoRU,          // print only: "RU001000" from column ru001000, before each module
    SaltaSeAcconti,  // skipped when the return's TN row has acconti "X"
    FlagVO,          // only when the frontispiece box VO (key12) is set
    FlagAC,          // only when the frontispiece box AC (key13) is set
};

struct TQuadroTelematico {
    const char* Codice;      // two letters; the selection string uses Codice + "#"
    int IdRes;
    const char* Mappa;       // field map, without ".DEF"
    TModuliQuadro Moduli;
    TExtraQuadro Extra = TExtraQuadro::Nessuna;
    int AltroIdRes = 0;      // a second table of the quadro
};

// The quadri written before the detail records of a return, in their order.
const QVector<TQuadroTelematico>& QuadriTelematico();
const TQuadroTelematico* CercaQuadroTelematico(const QString& Codice);

// Writes one quadro's work lines through Telematico.
void ScrivoQuadro(TCreaTelematico& Telematico, const TQuadroTelematico& Quadro);
// Writes the quadro of that code through TelematicoCorrente.
void ScrivoQuadro(const QString& Codice);

inline void ScrivoQuadroFC() { ScrivoQuadro(QStringLiteral("FC")); }
inline void ScrivoQuadroRI() { ScrivoQuadro(QStringLiteral("RI")); }
inline void ScrivoQuadroRH() { ScrivoQuadro(QStringLiteral("RH")); }
inline void ScrivoQuadroRF() { ScrivoQuadro(QStringLiteral("RF")); }
inline void ScrivoQuadroRX() { ScrivoQuadro(QStringLiteral("RX")); }
inline void ScrivoQuadroRN() { ScrivoQuadro(QStringLiteral("RN")); }
inline void ScrivoQuadroRK() { ScrivoQuadro(QStringLiteral("RK")); }
inline void ScrivoQuadroRL() { ScrivoQuadro(QStringLiteral("RL")); }
inline void ScrivoQuadroRT() { ScrivoQuadro(QStringLiteral("RT")); }
inline void ScrivoQuadroRM() { ScrivoQuadro(QStringLiteral("RM")); }
inline void ScrivoQuadroRQ() { ScrivoQuadro(QStringLiteral("RQ")); }
inline void ScrivoQuadroOP() { ScrivoQuadro(QStringLiteral("OP")); }
inline void ScrivoQuadroTR() { ScrivoQuadro(QStringLiteral("TR")); }
inline void ScrivoQuadroGN() { ScrivoQuadro(QStringLiteral("GN")); }
inline void ScrivoQuadroGC() { ScrivoQuadro(QStringLiteral("GC")); }
inline void ScrivoQuadroTN() { ScrivoQuadro(QStringLiteral("TN")); }
inline void ScrivoQuadroCE() { ScrivoQuadro(QStringLiteral("CE")); }
inline void ScrivoQuadroNI() { ScrivoQuadro(QStringLiteral("NI")); }
inline void ScrivoQuadroRJ() { ScrivoQuadro(QStringLiteral("RJ")); }
inline void ScrivoQuadroCP() { ScrivoQuadro(QStringLiteral("CP")); }
inline void ScrivoQuadroPN() { ScrivoQuadro(QStringLiteral("PN")); }
inline void ScrivoQuadroRU() { ScrivoQuadro(QStringLiteral("RU")); }
inline void ScrivoQuadroIV() { ScrivoQuadro(QStringLiteral("IV")); }

// Everything one return contributes to the run: record B, the quadri, the
// detail records. Key is the return's key1. True when no value of the return
// was refused; Isa tells whether its frontispiece has the ISA box.
bool ElaboroDichiarazione(Makeqrv_2025& Telematico, const QString& Key, bool* Isa = nullptr);
