/*
 * Computes the excess left in field 124 and supplies the lists, ranges and implied year of section
 * GC's fields. Field events go through RegoleCampoGC, which asks ListaCampoGC for a list on entry
 * and works out each bound from what the fields hold at that moment. The one state kept between
 * calls is the table of lists, keyed by field id.
 */
#include "product/calcoli/calcologc.h"

#include <QHash>

#include "product/calcoli/risparmioenergetico.h"
#include "qrv_definizioni.h"

namespace qrv::calcoli {

namespace {

#define K(n) QRV_MASK(35, n)

// The year lists run through 2024, the tax year of this return.
const QHash<int, TListaVoci>& ListeGC()
{
    static const QHash<int, TListaVoci> liste = [] {
        QHash<int, TListaVoci> h;
        auto per = [&h](std::initializer_list<int> ids, const TListaVoci& l) {
            for (int id : ids)
                h[id] = l;
        };
        // 2008 is added by hand because the run starts at 2010; 2009 is not offered.
        per({K(133)}, SoloCodici(QStringList{"2008"} + CodiciDa(2010, 2024)));
        per({K(134)}, CodiciRisparmioEnergetico());
        per({K(145), K(148), K(151), K(154), K(157), K(160), K(165), K(170), K(174), K(178), K(182), K(186), K(190)},
            SoloCodici(CodiciDa(2000, 2024)));
        per({K(430)}, SoloCodici(CodiciDa(2013, 2024)));
        per({K(1133)}, SoloCodici(CodiciDa(2, 9)));
        // Two runs are joined so that code 15 is left out.
        per({K(1134)}, SoloCodici(CodiciDa(1, 14) + CodiciDa(16, 20)));
        per({K(1640), K(1641), K(1642)}, SoloCodici(CodiciDa(1, 2)));
        per({K(2134)}, SoloCodici(CodiciDa(1, 3)));
        per({K(41345)}, SoloCodici(CodiciDa(2019, 2024)));
        per({K(41346), K(41349)}, SoloCodici(CodiciDa(1, 5)));
        per({K(41350)}, SoloCodici(CodiciDa(2022, 2024)));
        return h;
    }();
    return liste;
}

} // namespace

void CalcoloQuadroGC(TCampiSezione& c)
{
    // With 120 = 1000, 121 = 300 and 123 = 200 this gives 500. No floor at 0 is applied here.
    c.SetImporto(K(124), c.Importo(K(120)) - c.Importo(K(121)) - c.Importo(K(123)));
}

std::optional<TListaVoci> ListaCampoGC(int id)
{
    if (const auto it = ListeGC().constFind(id); it != ListeGC().constEnd())
        return *it;
    return std::nullopt;
}

// The range of 123 is set again in every mode, so it follows 120 and 121: 1000 and 300 allow 0 to
// 700, and a 121 above 120 allows only 0.
int RegoleCampoGC(TCampiSezione& c, int id, int modo)
{
    // What goes to the group's companies is at most what is left after F24.
    if (id == K(123))
        c.SetLimiti(K(123), TImporto(), (c.Importo(K(120)) - c.Importo(K(121))).AlmenoZero());
    if (modo == 0) {
        if (const auto l = ListaCampoGC(id))
            c.SetVoci(id, *l);
        // The ceiling depends on the code already in 134. Text that is no number reads as code 0,
        // and a ceiling of 0 sets no range.
        if (id == K(135))
            if (const int tetto = TettoRisparmioEnergetico(c.Testo(K(134)).trimmed().toInt()))
                c.SetLimiti(K(135), TImporto(), TImporto(tetto));
    }
    // The remote-control devices of code 8 were a 2017 expense.
    if (modo == 1 && id == K(134) && c.Testo(K(134)).trimmed() == QLatin1String("8"))
        c.SetTesto(K(133), QStringLiteral("2017"));
    return 0;
}

#undef K

} // namespace qrv::calcoli
