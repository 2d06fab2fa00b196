#include "filing/makeqrv2025.h"

#include "filing/anagraficaunica.h"

#include "filing/sorgentedati.h"
#include "filing/valoritelematico.h"
#include "qrv_definizioni.h"

#include <array>
#include <cstring>

namespace {


// Record B reads the frontispiece by column number, up to F(105).
static_assert(qrv::def::RisorsaDi(ID_RES_FRONTESPIZIO).numero >= 105);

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

#define REG(campo) &TAUdati::campo, #campo

constexpr Quando T = Quando::Telematico, S = Quando::Stampa, R = Quando::Riga;

// Record B, in the order in which its fields are written. Positions not
// listed stay blank.
const CampoB MAPPA_B[] = {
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
    {151, 60, Modo::A, 1, R, 1, REG(Cognome_denominazione)},
    {211, 11, Modo::N, 1, R, 1, REG(Part_iva)},
    {222, 12, Modo::A, 1, R, 1, REG(Telefono), Forma::Telefono},
    {234, 12, Modo::A, 1, R, 1, REG(Fax), Forma::Telefono},
    {246, 50, Modo::A, 1, R, 1, REG(Email)},
    {693, 8, Modo::Data, 6},
    {701, 8, Modo::Data, 7},
    {709, 8, Modo::Data, 4},
    {717, 8, Modo::Data, 5},
    {725, 1, Modo::N, 8},
    // The legal form of the frontispiece, the registry's when it is empty.
    {726, 2, Modo::A, 1, R, 1, REG(Cod_natura_giuridica), Forma::Nessuna, 0, "natgiur"},
    {728, 1, Modo::N, 9},
    {729, 11, Modo::N, 10},
    {740, 1, Modo::C, 12},
    {741, 1, Modo::N, 13},
    {742, 1, Modo::N, 14},
    {743, 2, Modo::N, 15},
    {745, 1, Modo::C, 16},
    {763, 25, Modo::Nome, 82, S, 82, nullptr, nullptr, Forma::Nessuna, 83},
    {788, 25, Modo::Nome, 82, S, 82, nullptr, nullptr, Forma::Nessuna, 84},
    {813, 25, Modo::Nome, 93, S, 93, nullptr, nullptr, Forma::Nessuna, 96},
    {813, 25, Modo::Nome, 94, S, 94, nullptr, nullptr, Forma::Nessuna, 96},
    {838, 25, Modo::Nome, 97, S, 97, nullptr, nullptr, Forma::Nessuna, 99},
    {890, 1, Modo::N, 65},
    {891, 16, Modo::A, 66},
    {907, 1, Modo::C, 67, T},
    {908, 1, Modo::C, 68, T},
    {909, 1, Modo::N, 69},
    {910, 16, Modo::A, 70},
    {926, 1, Modo::C, 71, T},
    {927, 1, Modo::C, 72, T},
    {928, 1, Modo::N, 73},
    {929, 16, Modo::A, 74},
    {945, 1, Modo::C, 75, T},
    {946, 1, Modo::C, 76, T},
    {947, 1, Modo::N, 77},
    {948, 16, Modo::A, 78},
    {964, 1, Modo::C, 79, T},
    {965, 1, Modo::C, 80, T},
    {966, 1, Modo::N, 81},
    {967, 16, Modo::A, 82},
    {983, 1, Modo::C, 83, T},
    {984, 1, Modo::C, 84, T},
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
    {1040, 1, Modo::C, 64, T},
    {1063, 1, Modo::C, 104},
    {1209, 2, Modo::N, 17},
    {1211, 1, Modo::C, 63},
    {1212, 1, Modo::C, 89},
    {1213, 1, Modo::C, 103},
    {1214, 24, Modo::Nome, 18, S, 18, nullptr, nullptr, Forma::Nessuna, 0, "rapcognome rapnome"},
    {1238, 25, Modo::Nome, 85, S, 85, nullptr, nullptr, Forma::Nessuna, 91},
    {1263, 25, Modo::Nome, 66, S, 66, nullptr, nullptr, Forma::Nessuna, 67},
    {1288, 25, Modo::Nome, 66, S, 66, nullptr, nullptr, Forma::Nessuna, 68},
    {1313, 25, Modo::Nome, 70, S, 70, nullptr, nullptr, Forma::Nessuna, 71},
    {1338, 25, Modo::Nome, 70, S, 70, nullptr, nullptr, Forma::Nessuna, 72},
    {1363, 25, Modo::Nome, 74, S, 74, nullptr, nullptr, Forma::Nessuna, 75},
    {1388, 25, Modo::Nome, 74, S, 74, nullptr, nullptr, Forma::Nessuna, 76},
    {1429, 1, Modo::C, 90},
    // The signatory: the frontispiece's own data, the registry's where the
    // frontispiece leaves them empty.
    {1430, 16, Modo::A, 18},
    {1446, 2, Modo::N, 19},
    {1448, 8, Modo::Data, 20},
    {1456, 11, Modo::N, 21},
    {1467, 24, Modo::A, 18, R, 18, REG(Cognome_denominazione), Forma::Nessuna, 0, "rapcognome"},
    {1491, 20, Modo::A, 18, R, 18, REG(Nome), Forma::Nessuna, 0, "rapnome"},
    {1511, 1, Modo::A, 18, R, 18, REG(Sesso), Forma::Nessuna, 0, "rapsesso"},
    {1512, 8, Modo::Data, 18, R, 18, REG(Datanascita), Forma::Data, 0, "rapdatanas"},
    {1520, 40, Modo::A, 18, R, 18, REG(Luogonascita), Forma::Nessuna, 0, "rapcomnas"},
    {1560, 2, Modo::A, 18, R, 18, REG(Prov_nascita), Forma::Nessuna, 0, "rapprovnas"},
    {1562, 25, Modo::Nome, 78, S, 78, nullptr, nullptr, Forma::Nessuna, 79},
    {1587, 25, Modo::Nome, 78, S, 78, nullptr, nullptr, Forma::Nessuna, 80},
    {1648, 12, Modo::A, 18, R, 18, REG(Telefono), Forma::Telefono, 0, "raptelefon"},
    {1675, 16, Modo::A, 85},
    {1691, 1, Modo::N, 87},
    {1692, 1, Modo::C, 88},
    {1693, 8, Modo::Data, 86},
    {1701, 1, Modo::C, 91, T},
    {1703, 16, Modo::A, 92},
    {1719, 11, Modo::ZA, 93},
    {1730, 16, Modo::A, 94},
    {1746, 1, Modo::C, 95, T},
    {1747, 16, Modo::A, 96},
    {1763, 16, Modo::A, 97},
    {1779, 1, Modo::C, 98, T},
};

#undef REG

// Positions zero-filled before the map when the frontispiece row exists.
struct Zero {
    int da;
    int lung;
};
constexpr std::array<Zero, 14> ZERI_B{{{1719, 11}, {1693, 8}, {1456, 11}, {1448, 8}, {1446, 2}, {1512, 8},
                                       {106, 1}, {107, 2}, {105, 1}, {104, 1}, {103, 1}, {102, 1}, {90, 1},
                                       {1209, 2}}};

QString posizioni(const CampoB& c)
{
    return c.lung == 1 ? QStringLiteral("posizione %1").arg(c.da)
                       : QStringLiteral("posizioni %1-%2").arg(c.da).arg(c.da + c.lung - 1);
}

} // namespace

void Makeqrv_2025::ScrivoRecordB()
{
    TCreaTelematico::ScrivoRecordB();
    const QString sezione = Sezione();
    ImpostaSezione(QStringLiteral("FR"));
    ScrivoBufferN(18, 8, QStringLiteral("1"));
    ScrivoBufferA(2, 16, CodFiscReale(), QStringLiteral("codice fiscale"));
    ScrivoBufferA(74, 16, QString::fromLatin1(CODICE_PRODUTTORE));

    TTabellaDati fr;
    LeggiRighe(Sorgente().NomeTabellaRes(ID_RES_FRONTESPIZIO), 0, fr);
    if (!fr.Vuota()) {
        for (const Zero& z : ZERI_B)
            ScrivoBufferN(z.da, z.lung, QStringLiteral("0"));

        // A field is named as the user sees it: its label and the part of
        // the frontispiece it is on, from the shipped description, whose
        // column order record B follows.
        auto nomeColonna = [](int n) {
            const auto& r = qrv::def::RisorsaDi(ID_RES_FRONTESPIZIO);
            if (n < 1 || n > r.numero)
                return QStringLiteral("colonna %1").arg(n);
            const qrv::def::Colonna& c = r.colonne[n - 1];
            const QString etichetta = QString::fromUtf8(c.caption.data(), qsizetype(c.caption.size()));
            const QString dove = QString::fromUtf8(c.dove.data(), qsizetype(c.dove.size()));
            return QStringLiteral("\"%1\"").arg(etichetta.isEmpty() ? QString::fromLatin1(c.nome.data(), qsizetype(c.nome.size())) : etichetta) +
                   (dove.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(dove));
        };
        bool colonneMancanti = false;
        // The value where it is: most are only looked at.
        static const QString nessuno, zeroZero = QStringLiteral("00");
        auto F = [&](int n) -> const QString& {
            if (n > fr.Colonne.size()) {
                if (!colonneMancanti)
                    SegnalaErrore(QString(), QStringLiteral("Numero campo non trovato: %1").arg(n));
                colonneMancanti = true;
                return nessuno;
            }
            const QString& v = fr.Cella(0, n);
            return (n == 17 && v.isEmpty()) ? zeroZero : v;
        };

        // The field's name is needed only by a message: made then, from
        // the field being written. One function for all the fields, that
        // holds nothing but where to look.
        struct {
            const CampoB* campo = nullptr;
            bool daFrontespizio = false;
        } corrente;
        const TEtichettaCampo campo = [&nomeColonna, &corrente] {
            const CampoB& x = *corrente.campo;
            QString t = corrente.daFrontespizio ? QString::fromLatin1(x.proprio)
                        : x.reg ? QStringLiteral("%1 di %2").arg(QString::fromLatin1(x.nomeReg), nomeColonna(x.col))
                                : nomeColonna(x.col);
            return t + QStringLiteral(", ") + posizioni(x);
        };
        for (const CampoB& c : MAPPA_B) {
            if ((c.quando == Quando::Telematico && Target != TELEMATICO) ||
                (c.quando == Quando::Stampa && Target != STAMPA))
                continue;
            if (c.nonVuota && F(c.nonVuota).isEmpty())
                continue;
            QString proprio;
            if (c.proprio) {
                QStringList parti;
                for (const QString& n : QString::fromLatin1(c.proprio).split(QLatin1Char(' ')))
                    parti << fr.Valore(0, n).trimmed();
                proprio = parti.join(QLatin1Char(' ')).trimmed();
            }
            corrente = {&c, !proprio.isEmpty()};
            const TAUdati* au = nullptr;
            if (c.registro && proprio.isEmpty()) {
                au = Registro(F(c.registro), [&nomeColonna, &c] { return nomeColonna(c.registro); });
                if (!au && !c.proprio)
                    continue;
            }
            QString v = !proprio.isEmpty() ? proprio : !c.reg ? F(c.col) : au ? au->*c.reg : QString();
            const QString letto = v;  // as read, for the messages
            if (c.forma == Forma::Telefono)
                v = TrasformoTel(v);
            switch (c.modo) {
            case Modo::NX1:
                if (v == QLatin1String("X"))
                    v = QStringLiteral("1");
                [[fallthrough]];
            case Modo::N:
                ScrivoBufferN(c.da, c.lung, v, campo);
                break;
            case Modo::C:
                ScrivoBufferC(c.da, v);
                break;
            case Modo::A:
                ScrivoBufferA(c.da, c.lung, v, campo);
                break;
            case Modo::Pieno:
                ScrivoBufferA(c.da, c.lung, v.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"), campo);
                break;
            case Modo::Data:
            case Modo::ZA: {
                ScrivoBufferN(c.da, c.lung, QStringLiteral("0"));
                if (c.modo == Modo::Data) {
                    // A date that does not give its eight digits would leave
                    // zeros inside it: refused rather than written wrong.
                    v = TrasformoData(v);
                    if (!v.isEmpty() && (v.size() != c.lung || !ValoreConforme(v, TClasseValore::Cifre))) {
                        SegnalaErrore(campo(), QStringLiteral("la data \"%1\" non è nella forma gg/mm/aaaa")
                                                 .arg(letto));
                        break;
                    }
                }
                ScrivoBufferA(c.da, c.lung, v, campo);
                break;
            }
            case Modo::Intero:
                if (!v.isEmpty()) {
                    bool ok = false;
                    const int n = v.trimmed().toInt(&ok);
                    if (!ok || n < 0) {
                        SegnalaErrore(campo(), QStringLiteral("il valore \"%1\" non è un numero intero").arg(v));
                        break;
                    }
                    ScrivoBufferN(c.da, c.lung, QString::number(n), campo);
                }
                break;
            case Modo::Nome: {
                if (proprio.isEmpty() && !au)
                    break;
                // The field is cleared first: a later, shorter name replaces
                // an earlier one whole.
                BufRec.Scrivi(c.da, QByteArray(c.lung, ' '));
                ScrivoBufferA(c.da, c.lung,
                              !proprio.isEmpty() ? proprio : au->Cognome_denominazione + QLatin1Char(' ') + au->Nome,
                              campo);
                break;
            }
            }
        }
        // Position 999 is "0" when the advances of the return are in TN.
        const QString tn = Sorgente().NomeTabellaRes(ID_RES_TN);
        TTabellaDati acconti;
        if (!tn.isEmpty())
            LeggiRighe(tn, 0, acconti);
        if (!acconti.Vuota() && acconti.Valore(0, QStringLiteral("acconti")) == QLatin1String("X"))
            ScrivoBufferN(999, 1, QStringLiteral("0"));
    }
    ScrivoRecordHd();
    ImpostaSezione(sezione);
}

void Makeqrv_2025::ScrivoGenerico_Posizionale(const QString& N_Quadro)
{
    ScrivoBufferA(1, 1, Tipo_Record, QStringLiteral("tipo record"));
    ScrivoBufferA(2, 16, CodFiscReale(), QStringLiteral("codice fiscale"));
    ScrivoBufferN(18, 8, N_Quadro, QStringLiteral("numero modulo"));
    // Placeholder: the final assembly writes the module number here.
    BufRec.Scrivi(26, QByteArrayLiteral("???"));
    // The software's version; a version text never outgrows the 20 places,
    // and the head is no place to fail a return over it.
    ScrivoBufferA(54, 20, VersioneTelematico().left(20), QStringLiteral("versione"));
    ScrivoBufferA(74, 16, QString::fromLatin1(CODICE_PRODUTTORE));
}

void Makeqrv_2025::ScrivoRecordZ()
{
    TCreaTelematico::ScrivoRecordZ();
    for (const TContatoreZ& c : CONTATORI_Z) {
        const int i = int(std::strchr(TIPI_RECORD_CONTATI, c.Tipo) - TIPI_RECORD_CONTATI);
        ScrivoBufferN(c.Posizione, 9, QString::number(TotRecordRis[size_t(i)]));
    }
}
