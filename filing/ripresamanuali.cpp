#include "filing/ripresamanuali.h"

#include "filing/quadrimanuali.h"
#include "filing/ripresamanuali_sezioni.h"
#include "qrv_definizioni.h"

#include <QMap>

using namespace ripresamanuali;

namespace {

// How a filed value goes back into its column.
enum class TGenereManuale {
    Testo,   // as filed
    Intero,  // an amount filed in whole euros (NP, NU): a whole number
    Data,    // ddmmyyyy (D) as dd/mm/yyyy
};
using GM = TGenereManuale;

// A box of a packed line: the code's last three characters and its column.
struct TBoxRiga {
    const char* Colonna;
    const char* Box;
    TGenereManuale Genere;
};

// RO's administrator line: the name comes from boxes A02 and B02, joined
// below as the section's form joins the registry's surname and name.
constexpr TBoxRiga BOX_RO[] = {
    {QRV_COL(RM_RO, "cf"), "001", GM::Testo},
    {QRV_COL(RM_RO, "qualifica"), "007", GM::Testo},
    {QRV_COL(RM_RO, "carica"), "008", GM::Testo},
    {QRV_COL(RM_RO, "datacarica"), "009", GM::Data},
};

// DI's line: its columns are named one place before their boxes.
constexpr TBoxRiga BOX_DI[] = {
    {QRV_COL(RM_DI, "codfiscale"), "001", GM::Testo}, {QRV_COL(RM_DI, "di001001"), "002", GM::Testo},
    {QRV_COL(RM_DI, "di001002"), "003", GM::Testo},   {QRV_COL(RM_DI, "di001003"), "004", GM::Intero},
    {QRV_COL(RM_DI, "di001004"), "005", GM::Intero},
};

// AC's supplier line; its other boxes are the registry's.
constexpr TBoxRiga BOX_FORNITORE[] = {
    {QRV_COL(RM_AC_FORNITORI, "ac_m103"), "001", GM::Testo},
    {QRV_COL(RM_AC_FORNITORI, "ac_m104"), "008", GM::Intero},
};

// A field filed under a code of its own, in every module.
struct TCampoModulo {
    int IdRes;
    const char* Codice;
    const char* Colonna;
    TGenereManuale Genere;
};

// AC's condominium, repeated in every module of its suppliers.
constexpr TCampoModulo CONDOMINIO[] = {
    {RM_AC, "AC001001", QRV_COL(RM_AC, "ac001001"), GM::Testo}, {RM_AC, "AC001002", QRV_COL(RM_AC, "ac001002"), GM::Testo},
    {RM_AC, "AC002001", QRV_COL(RM_AC, "ac002001"), GM::Testo}, {RM_AC, "AC002002", QRV_COL(RM_AC, "ac002002"), GM::Testo},
    {RM_AC, "AC002004", QRV_COL(RM_AC, "ac002004"), GM::Testo}, {RM_AC, "AC002005", QRV_COL(RM_AC, "ac002005"), GM::Testo},
    {RM_AC, "AC002A06", QRV_COL(RM_AC, "ac002a06"), GM::Testo}, {RM_AC, "AC002B06", QRV_COL(RM_AC, "ac002b06"), GM::Testo},
    {RM_AC, "AC002007", QRV_COL(RM_AC, "ac002007"), GM::Testo}, {RM_AC, "AC003001", QRV_COL(RM_AC, "ac003001"), GM::Data},
    {RM_AC, "AC003002", QRV_COL(RM_AC, "ac003002"), GM::Testo}, {RM_AC, "AC003003", QRV_COL(RM_AC, "ac003003"), GM::Testo},
};

// Module m's field goes to element m: RS's totals (the writer files them in
// module 1) and RV's names and activity codes of the subjects.
constexpr TCampoModulo CAMPI_MODULO[] = {
    {RM_RS, "RS152001", QRV_COL(RM_RS, "rs152001"), GM::Intero},
    {RM_RS2, "RS520008", QRV_COL(RM_RS2, "rs123006"), GM::Intero},
    {RM_RV, "RV010003", QRV_COL(RM_RV, "rv010003"), GM::Testo},
    {RM_RV, "RV012001", QRV_COL(RM_RV, "rv012001"), GM::Testo},
    {RM_RV, "RV035002", QRV_COL(RM_RV, "rv035002"), GM::Testo},
    {RM_RV, "RV036001", QRV_COL(RM_RV, "rv036001"), GM::Testo},
    {RM_RV, "RV070002", QRV_COL(RM_RV, "rv070002"), GM::Testo},
    {RM_RV, "RV072001", QRV_COL(RM_RV, "rv072001"), GM::Testo},
    {RM_RV, "RV074002", QRV_COL(RM_RV, "rv074002"), GM::Testo},
    {RM_RV, "RV076001", QRV_COL(RM_RV, "rv076001"), GM::Testo},
};

// RZ's payment lines 29-39: the period's month and year, filed joined.
struct TPeriodoRZ {
    const char* Mese;
    const char* Anno;
};
constexpr int PRIMA_LINEA_RZ = 29;
constexpr TPeriodoRZ PERIODI_RZ[] = {
    {QRV_COL(RM_RZ, "rz3101a"), QRV_COL(RM_RZ, "rz3101b")}, {QRV_COL(RM_RZ, "rz3201a"), QRV_COL(RM_RZ, "rz3201b")},
    {QRV_COL(RM_RZ, "rz3301a"), QRV_COL(RM_RZ, "rz3301b")}, {QRV_COL(RM_RZ, "rz3401a"), QRV_COL(RM_RZ, "rz3401b")},
    {QRV_COL(RM_RZ, "rz3501a"), QRV_COL(RM_RZ, "rz3501b")}, {QRV_COL(RM_RZ, "rz3601a"), QRV_COL(RM_RZ, "rz3601b")},
    {QRV_COL(RM_RZ, "rz3701a"), QRV_COL(RM_RZ, "rz3701b")}, {QRV_COL(RM_RZ, "rz3801a"), QRV_COL(RM_RZ, "rz3801b")},
    {QRV_COL(RM_RZ, "rz3901a"), QRV_COL(RM_RZ, "rz3901b")}, {QRV_COL(RM_RZ, "rz4001a"), QRV_COL(RM_RZ, "rz4001b")},
    {QRV_COL(RM_RZ, "rz4101a"), QRV_COL(RM_RZ, "rz4101b")},
};

// The return's fields by module and code.
class TCampiModuli {
public:
    explicit TCampiModuli(const TDichiarazioneRipresa& d, QStringList& Errori) : errori_(Errori)
    {
        for (const TCampoRipreso& c : d.Campi)
            if (!c.Valore.isEmpty())
                moduli_[c.Modulo].insert(c.Codice, &c);
    }
    QList<int> Moduli() const { return moduli_.keys(); }

    // The value of a field as its column keeps it; empty when not filed or
    // when it cannot be read back (then told).
    QString Valore(int Modulo, const QString& Codice, TGenereManuale Genere) const
    {
        const TCampoRipreso* c = moduli_.value(Modulo).value(Codice);
        if (!c)
            return {};
        const QString& v = c->Valore;
        switch (Genere) {
        case GM::Testo:
            return v;
        case GM::Intero:
            if (schemaManuale(v, "-?[0-9]+"))
                return v;
            errore(*c, QStringLiteral("numero \"%1\" non valido").arg(v));
            return {};
        case GM::Data: {
            bool ok = false;
            const QString d = ConvertoData(v, &ok);
            // Zeros are no date, as in record B.
            if (!ok)
                errore(*c, QStringLiteral("data \"%1\" non valida").arg(v));
            return d;
        }
        }
        return {};
    }
    const TCampoRipreso* Campo(int Modulo, const QString& Codice) const { return moduli_.value(Modulo).value(Codice); }
    void errore(const TCampoRipreso& c, const QString& Perche) const
    {
        errori_ << QStringLiteral("record %1, campo %2: %3").arg(c.Record).arg(c.Codice, Perche);
    }

private:
    QMap<int, QHash<QString, const TCampoRipreso*>> moduli_;
    QStringList& errori_;
};

QString codiceLinea(const char* Sigla, int Linea, const char* Box)
{
    return QString::fromLatin1(Sigla) + QStringLiteral("%1").arg(Linea, 3, 10, QLatin1Char('0')) + QString::fromLatin1(Box);
}

void aggiungiManuale(TRigaManuale& r, const char* Colonna, const QString& Valore)
{
    if (Valore.isEmpty())
        return;
    r.Colonne << QString::fromLatin1(Colonna);
    r.Valori << Valore;
}

// One packed line's element; empty when the line holds nothing.
TRigaManuale lineaImpaccata(const TCampiModuli& c, int IdRes, const char* Sigla, int Modulo, int Linea,
                            const TBoxRiga* Box, int QuantiBox)
{
    TRigaManuale r;
    r.IdRes = IdRes;
    for (int i = 0; i < QuantiBox; ++i)
        aggiungiManuale(r, Box[i].Colonna, c.Valore(Modulo, codiceLinea(Sigla, Linea, Box[i].Box), Box[i].Genere));
    return r;
}

// Lines packed Righe to a module: every line that holds something is the
// next element, in the order of modules and lines.
template <typename F>
void righeImpaccate(const TCampiModuli& c, int Righe, int& Elemento, QVector<TRigaManuale>& Out, F Linea)
{
    for (int m : c.Moduli())
        for (int l = 1; l <= Righe; ++l) {
            TRigaManuale r = Linea(m, l);
            if (r.Colonne.isEmpty())
                continue;
            r.Elemento = ++Elemento;
            Out << r;
        }
}

void leggiRO(const TCampiModuli& c, QVector<TRigaManuale>& Out)
{
    int elemento = 0;
    righeImpaccate(c, RIGHE_RO, elemento, Out, [&](int m, int l) {
        TRigaManuale r = lineaImpaccata(c, RM_RO, "RO", m, l, BOX_RO, int(std::size(BOX_RO)));
        // The form keeps "surname name" in one column; the file splits them.
        const QString nome = (c.Valore(m, codiceLinea("RO", l, "A02"), GM::Testo) + QLatin1Char(' ') +
                              c.Valore(m, codiceLinea("RO", l, "B02"), GM::Testo))
                                 .trimmed();
        aggiungiManuale(r, QRV_COL(RM_RO, "nome"), nome);
        return r;
    });
}

void leggiDI(const TCampiModuli& c, QVector<TRigaManuale>& Out)
{
    int elemento = 0;
    righeImpaccate(c, RIGHE_DI, elemento, Out, [&](int m, int l) {
        return lineaImpaccata(c, RM_DI, "DI", m, l, BOX_DI, int(std::size(BOX_DI)));
    });
}

// Each module repeats its condominium: a module whose condominium is the one
// of the module before continues its suppliers (a condominium with more than
// seven of them), another starts the next condominium.
void leggiAC(const TCampiModuli& c, QVector<TRigaManuale>& Out)
{
    int condomini = 0, fornitori = 0;
    QStringList precedente;
    bool primo = true;
    QString collegamento;
    for (int m : c.Moduli()) {
        TRigaManuale condominio;
        condominio.IdRes = RM_AC;
        QStringList valori;
        for (const TCampoModulo& f : CONDOMINIO) {
            const QString v = c.Valore(m, QString::fromLatin1(f.Codice), f.Genere);
            valori << v;
            aggiungiManuale(condominio, f.Colonna, v);
        }
        QVector<TRigaManuale> linee;
        for (int l = 1; l <= RIGHE_AC; ++l) {
            TRigaManuale r = lineaImpaccata(c, RM_AC_FORNITORI, "AC", m, l + 3, BOX_FORNITORE,
                                            int(std::size(BOX_FORNITORE)));
            if (!r.Colonne.isEmpty())
                linee << r;
        }
        if (condominio.Colonne.isEmpty() && linee.isEmpty())
            continue;
        if (primo || valori != precedente) {
            // A condominium whose code the registry did not give has no
            // fields of its own: its suppliers link to no condominium.
            if (!condominio.Colonne.isEmpty()) {
                condominio.Elemento = ++condomini;
                Out << condominio;
            }
            collegamento = condominio.Valore(QRV_COL(RM_AC, "ac001001"));
        }
        primo = false;
        precedente = valori;
        for (TRigaManuale& r : linee) {
            r.Elemento = ++fornitori;
            aggiungiManuale(r, QRV_COL(RM_AC_FORNITORI, "collegam"), collegamento);
            Out << r;
        }
    }
}

// The fields of each module that go to the element of the same number.
void leggiCampiModulo(const TCampiModuli& c, QVector<TRigaManuale>& Out)
{
    QMap<QPair<int, int>, TRigaManuale> righe;
    auto riga = [&](int IdRes, int Modulo) -> TRigaManuale& {
        TRigaManuale& r = righe[{IdRes, Modulo}];
        r.IdRes = IdRes;
        r.Elemento = Modulo;
        return r;
    };
    for (int m : c.Moduli()) {
        for (const TCampoModulo& f : CAMPI_MODULO)
            if (const QString v = c.Valore(m, QString::fromLatin1(f.Codice), f.Genere); !v.isEmpty())
                aggiungiManuale(riga(f.IdRes, m), f.Colonna, v);
        for (int i = 0; i < int(std::size(PERIODI_RZ)); ++i) {
            const QString codice = codiceLinea("RZ", PRIMA_LINEA_RZ + i, "001");
            const QString v = c.Valore(m, codice, GM::Testo);
            if (v.isEmpty())
                continue;
            // Month and year as their lists give them, two digits and four:
            // two digits alone are a month, else the last four the year.
            if (!schemaManuale(v, "[0-9]{2}|[0-9]{4}|[0-9]{6}")) {
                c.errore(*c.Campo(m, codice), QStringLiteral("periodo \"%1\" non valido").arg(v));
                continue;
            }
            TRigaManuale& r = riga(RM_RZ, m);
            aggiungiManuale(r, PERIODI_RZ[i].Mese, v.size() == 4 ? QString() : v.left(2));
            aggiungiManuale(r, PERIODI_RZ[i].Anno, v.size() == 2 ? QString() : v.right(4));
        }
    }
    for (const TRigaManuale& r : righe)
        Out << r;
}

} // namespace

QString TRigaManuale::Valore(const QString& Colonna) const
{
    const qsizetype i = Colonne.indexOf(Colonna);
    return i >= 0 ? Valori.at(i) : QString();
}

QVector<TRigaManuale> RigheManuali(const TDichiarazioneRipresa& d, QStringList& Errori)
{
    const TCampiModuli campi(d, Errori);
    QVector<TRigaManuale> r;
    leggiRO(campi, r);
    leggiDI(campi, r);
    leggiAC(campi, r);
    leggiCampiModulo(campi, r);
    return r;
}
