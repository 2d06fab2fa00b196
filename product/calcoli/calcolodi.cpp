#include "product/calcoli/calcolodi.h"

#include "qrv_definizioni.h"

namespace qrv::calcoli {

namespace {

#define K(n) QRV_MASK(84, n)

// The F24 tax codes a line may name, in the order the list shows them.
const char* const CodiciTributoDI[] = {"1709", "2114", "2003", "1120", "1121", "1123", "1126", "1136",
                                       "1811", "1813", "1817", "1818", "1819", "1820", "1821", "1822",
                                       "1823", "1836", "1837", "1847", "1857", "1858", "1859", "2006",
                                       "2015", "2020", "2025", "2047", "2729", "1678", "1130", "1831"};

// The tax years a supplementary return of this edition may correct.
constexpr int PrimoAnnoDI = 2018, UltimoAnnoDI = 2022;

} // namespace

std::optional<TListaVoci> ListaCampoDI(int id)
{
    if (id == K(103)) {
        QStringList codici;
        for (const char* c : CodiciTributoDI)
            codici << QString::fromLatin1(c);
        return SoloCodici(codici);
    }
    if (id == K(104))
        return SoloCodici(CodiciDa(PrimoAnnoDI, UltimoAnnoDI));
    return std::nullopt;
}

int RegoleCampoDI(TCampiSezione& c, int id, int modo)
{
    if (modo == 0)
        if (const auto l = ListaCampoDI(id))
            c.SetVoci(id, *l);
    return 0;
}

void CalcoloQuadroDI(TCampiSezione& c)
{
    const TImporto errori = c.Importo(K(105)), credito = c.Importo(K(106));
    if (credito > TImporto() && credito < errori)
        c.SetImporto(K(105), credito);
}

#undef K

} // namespace qrv::calcoli
