#pragma once
// Record B of a return: where each field lies and what fills it. The
// writer fills the record from the frontispiece and the central registry
// through this table; the start-up import reads the frontispiece's fields
// back through the same table, so that the two cannot drift apart.

#include "filing/anagraficaunica.h"

#include <QString>

namespace qrv::recordb {

enum class Modo {
    N,      // numeric
    NX1,    // numeric, "X" written as "1"
    C,      // box: "1" when not empty, else "0"
    A,      // text
    Data,   // zeros, then the date without "/" (8 digits)
    ZA,     // zeros, then the text
    Intero, // F(11) as a whole number, only when not empty
    Pieno,  // "1" when the value is not empty, else "0" (as text)
    Nome,   // print only: surname or company name, a blank, the first name
};

enum class Quando { Riga, Telematico, Stampa };
enum class Forma { Nessuna, Telefono, Data };

using CampoReg = QString TAUdati::*;

struct CampoB {
    int da;
    int lung;
    Modo modo;
    int col;              // F(col): the value, or the tax code looked up in the registry
    Quando quando = Quando::Riga;
    int registro = 0;     // the registry of F(registro) must be found
    CampoReg reg = nullptr;  // the registry field written instead of F(col)
    const char* nomeReg = nullptr;
    Forma forma = Forma::Nessuna;
    int nonVuota = 0;     // F(nonVuota) must not be empty
    // Frontispiece columns, by name, whose values joined by a blank are the
    // field's own: the registry gives the field only when they are empty,
    // and its absence then drops nothing but that field.
    const char* proprio = nullptr;
};

#define QRV_REG_B(campo) &TAUdati::campo, #campo

// Record B, in the order in which its fields are written. Positions not
// listed stay blank.
inline const CampoB MAPPA_B[] = {
    {90, 1, Modo::C, 99},
    {91, 1, Modo::C, 100},
    {92, 1, Modo::N, 105},
    {94, 1, Modo::N, 32},
    {95, 1, Modo::NX1, 22},
    {96, 1, Modo::NX1, 23},
    {97, 1, Modo::NX1, 24},
    {100, 1, Modo::C, 30},
    {101, 1, Modo::C, 31},
    {102, 1, Modo::C, 26},
    {103, 1, Modo::C, 27},
    {104, 1, Modo::N, 28},
    {105, 1, Modo::C, 29},
    {106, 1, Modo::C, 101},
    {107, 2, Modo::Intero, 11},
    {151, 60, Modo::A, 1, Quando::Riga, 1, QRV_REG_B(Cognome_denominazione)},
    {211, 11, Modo::N, 1, Quando::Riga, 1, QRV_REG_B(Part_iva)},
    {222, 12, Modo::A, 1, Quando::Riga, 1, QRV_REG_B(Telefono), Forma::Telefono},
    {234, 12, Modo::A, 1, Quando::Riga, 1, QRV_REG_B(Fax), Forma::Telefono},
    {246, 50, Modo::A, 1, Quando::Riga, 1, QRV_REG_B(Email)},
    {693, 8, Modo::Data, 6},
    {701, 8, Modo::Data, 7},
    {709, 8, Modo::Data, 4},
    {717, 8, Modo::Data, 5},
    {725, 1, Modo::N, 8},
    // The legal form of the frontispiece, the registry's when it is empty.
    {726, 2, Modo::A, 1, Quando::Riga, 1, QRV_REG_B(Cod_natura_giuridica), Forma::Nessuna, 0, "natgiur"},
    {728, 1, Modo::N, 9},
    {729, 11, Modo::N, 10},
    {740, 1, Modo::C, 12},
    {741, 1, Modo::N, 13},
    {742, 1, Modo::N, 14},
    {743, 2, Modo::N, 15},
    {745, 1, Modo::C, 16},
    {763, 25, Modo::Nome, 82, Quando::Stampa, 82, nullptr, nullptr, Forma::Nessuna, 83},
    {788, 25, Modo::Nome, 82, Quando::Stampa, 82, nullptr, nullptr, Forma::Nessuna, 84},
    {813, 25, Modo::Nome, 93, Quando::Stampa, 93, nullptr, nullptr, Forma::Nessuna, 96},
    {813, 25, Modo::Nome, 94, Quando::Stampa, 94, nullptr, nullptr, Forma::Nessuna, 96},
    {838, 25, Modo::Nome, 97, Quando::Stampa, 97, nullptr, nullptr, Forma::Nessuna, 99},
    {890, 1, Modo::N, 65},
    {891, 16, Modo::A, 66},
    {907, 1, Modo::C, 67, Quando::Telematico},
    {908, 1, Modo::C, 68, Quando::Telematico},
    {909, 1, Modo::N, 69},
    {910, 16, Modo::A, 70},
    {926, 1, Modo::C, 71, Quando::Telematico},
    {927, 1, Modo::C, 72, Quando::Telematico},
    {928, 1, Modo::N, 73},
    {929, 16, Modo::A, 74},
    {945, 1, Modo::C, 75, Quando::Telematico},
    {946, 1, Modo::C, 76, Quando::Telematico},
    {947, 1, Modo::N, 77},
    {948, 16, Modo::A, 78},
    {964, 1, Modo::C, 79, Quando::Telematico},
    {965, 1, Modo::C, 80, Quando::Telematico},
    {966, 1, Modo::N, 81},
    {967, 16, Modo::A, 82},
    {983, 1, Modo::C, 83, Quando::Telematico},
    {984, 1, Modo::C, 84, Quando::Telematico},
    {987, 1, Modo::NX1, 33},
    {988, 1, Modo::NX1, 34},
    {992, 1, Modo::NX1, 38},
    {994, 1, Modo::NX1, 35},
    {995, 1, Modo::NX1, 39},
    {996, 1, Modo::NX1, 40},
    {997, 1, Modo::NX1, 36},
    {998, 1, Modo::NX1, 41},
    {999, 1, Modo::NX1, 42},
    {1000, 1, Modo::NX1, 43},
    {1002, 1, Modo::NX1, 45},
    {1004, 1, Modo::NX1, 46},
    {1005, 1, Modo::NX1, 37},
    {1006, 1, Modo::NX1, 48},
    {1007, 1, Modo::NX1, 49},
    {1008, 1, Modo::NX1, 50},
    {1009, 1, Modo::NX1, 53},
    {1010, 1, Modo::NX1, 51},
    {1013, 1, Modo::NX1, 54},
    {1015, 1, Modo::NX1, 47},
    {1016, 1, Modo::NX1, 52},
    {1017, 1, Modo::NX1, 55},
    {1018, 1, Modo::NX1, 56},
    {1019, 1, Modo::NX1, 57},
    {1020, 1, Modo::NX1, 44},
    {1021, 1, Modo::NX1, 60},
    {1022, 1, Modo::Pieno, 59},
    {1023, 1, Modo::Pieno, 61},
    {1035, 1, Modo::NX1, 58},
    {1039, 1, Modo::C, 62},
    {1040, 1, Modo::C, 64, Quando::Telematico},
    {1063, 1, Modo::C, 104},
    {1209, 2, Modo::N, 17},
    {1211, 1, Modo::C, 63},
    {1212, 1, Modo::C, 89},
    {1213, 1, Modo::C, 103},
    {1214, 24, Modo::Nome, 18, Quando::Stampa, 18, nullptr, nullptr, Forma::Nessuna, 0, "rapcognome rapnome"},
    {1238, 25, Modo::Nome, 85, Quando::Stampa, 85, nullptr, nullptr, Forma::Nessuna, 91},
    {1263, 25, Modo::Nome, 66, Quando::Stampa, 66, nullptr, nullptr, Forma::Nessuna, 67},
    {1288, 25, Modo::Nome, 66, Quando::Stampa, 66, nullptr, nullptr, Forma::Nessuna, 68},
    {1313, 25, Modo::Nome, 70, Quando::Stampa, 70, nullptr, nullptr, Forma::Nessuna, 71},
    {1338, 25, Modo::Nome, 70, Quando::Stampa, 70, nullptr, nullptr, Forma::Nessuna, 72},
    {1363, 25, Modo::Nome, 74, Quando::Stampa, 74, nullptr, nullptr, Forma::Nessuna, 75},
    {1388, 25, Modo::Nome, 74, Quando::Stampa, 74, nullptr, nullptr, Forma::Nessuna, 76},
    {1429, 1, Modo::C, 90},
    // The signatory: the frontispiece's own data, the registry's where the
    // frontispiece leaves them empty.
    {1430, 16, Modo::A, 18},
    {1446, 2, Modo::N, 19},
    {1448, 8, Modo::Data, 20},
    {1456, 11, Modo::N, 21},
    {1467, 24, Modo::A, 18, Quando::Riga, 18, QRV_REG_B(Cognome_denominazione), Forma::Nessuna, 0, "rapcognome"},
    {1491, 20, Modo::A, 18, Quando::Riga, 18, QRV_REG_B(Nome), Forma::Nessuna, 0, "rapnome"},
    {1511, 1, Modo::A, 18, Quando::Riga, 18, QRV_REG_B(Sesso), Forma::Nessuna, 0, "rapsesso"},
    {1512, 8, Modo::Data, 18, Quando::Riga, 18, QRV_REG_B(Datanascita), Forma::Data, 0, "rapdatanas"},
    {1520, 40, Modo::A, 18, Quando::Riga, 18, QRV_REG_B(Luogonascita), Forma::Nessuna, 0, "rapcomnas"},
    {1560, 2, Modo::A, 18, Quando::Riga, 18, QRV_REG_B(Prov_nascita), Forma::Nessuna, 0, "rapprovnas"},
    {1562, 25, Modo::Nome, 78, Quando::Stampa, 78, nullptr, nullptr, Forma::Nessuna, 79},
    {1587, 25, Modo::Nome, 78, Quando::Stampa, 78, nullptr, nullptr, Forma::Nessuna, 80},
    {1648, 12, Modo::A, 18, Quando::Riga, 18, QRV_REG_B(Telefono), Forma::Telefono, 0, "raptelefon"},
    {1675, 16, Modo::A, 85},
    {1691, 1, Modo::N, 87},
    {1692, 1, Modo::C, 88},
    {1693, 8, Modo::Data, 86},
    {1701, 1, Modo::C, 91, Quando::Telematico},
    {1703, 16, Modo::A, 92},
    {1719, 11, Modo::ZA, 93},
    {1730, 16, Modo::A, 94},
    {1746, 1, Modo::C, 95, Quando::Telematico},
    {1747, 16, Modo::A, 96},
    {1763, 16, Modo::A, 97},
    {1779, 1, Modo::C, 98, Quando::Telematico},
};

#undef QRV_REG_B

} // namespace qrv::recordb
