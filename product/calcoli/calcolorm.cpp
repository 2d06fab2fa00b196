#include "product/calcoli/calcolorm.h"

#include "product/calcoli/lettura.h"
#include "qrv_definizioni.h"

namespace qrv::calcoli {

namespace {

#define K(n) QRV_MASK(24, n)

constexpr int ID_RES_RM = 24;
constexpr int ID_RES_RN = 5;

// The rate offered is never below this floor, in percent.
const TImporto AliquotaMinimaRM = TImporto(27);

// One income row: tax code, income, rate, tax, paid abroad, balance.
struct TRigoRM {
    int Codice, Reddito, Aliquota, Imposta, Estero, Saldo;
};
const TRigoRM RighiRM[] = {
    {K(103), K(104), K(105), K(106), K(107), K(108)},
    {K(109), K(110), K(111), K(112), K(113), K(114)},
    {K(115), K(116), K(117), K(118), K(119), K(120)},
    {K(121), K(122), K(123), K(124), K(125), K(126)},
};

// The totals only the first module carries.
const int TotaliRM[] = {K(127), K(200), K(201), K(128), K(129), K(130), K(131), K(132)};
// ... and those of them the user types.
const int TotaliDigitatiRM[] = {K(127), K(128), K(131), K(132), K(200), K(201)};

bool PrimoModuloRM(const TCampiSezione& c) { return c.Testo(15).trimmed().toInt() <= 1; }

template <typename C>
bool ContieneRM(const C& ids, int id)
{
    for (int i : ids)
        if (i == id)
            return true;
    return false;
}

} // namespace

void RipresaQuadroRM(TCampiSezione& campi, const TLettoreQuadri& rn, const TLettoreQuadri& propri, TStatoRM& stato)
{
    QStringList riga;
    bool trovata = false;
    if (rn.Riga(ID_RES_RN, {QRV_COL(5, "rn10"), QRV_COL(5, "rn7imponib"), QRV_COL(5, "rn8impnib")}, riga, &trovata)
        && trovata) {
        const TImporto imponibile = TImporto::Da(riga.value(1)) + TImporto::Da(riga.value(2));
        if (imponibile > TImporto())
            stato.AliquotaMedia = TImporto::Da(riga.value(0)).PerQuota(TImporto(100), imponibile);
        if (stato.AliquotaMedia <= AliquotaMinimaRM)
            stato.AliquotaMedia = AliquotaMinimaRM;
    }

    // The first module's total takes in the balances the other modules saved.
    stato.SaldiAltriModuli = TImporto();
    const int modulo = campi.Testo(15).trimmed().toInt();
    QList<QStringList> righe;
    if (propri.Righe(ID_RES_RM,
                 {QStringLiteral("key2"), QRV_COL(24, "rm001006"), QRV_COL(24, "rm002006"), QRV_COL(24, "rm003006"),
                  QRV_COL(24, "rm004006")},
                 righe))
        for (const QStringList& r : righe)
            if (r.value(0).trimmed().toInt() != modulo)
                for (int i = 1; i < r.size(); ++i)
                    stato.SaldiAltriModuli += TImporto::Da(r.at(i));

    if (!PrimoModuloRM(campi))
        for (int id : TotaliRM)
            campi.SetImporto(id, TImporto());
}

void CalcoloQuadroRM(TCampiSezione& campi, const TStatoRM& stato, const TPercentualiAcconto& percentuali)
{
    const auto F = [&campi](int id) { return campi.Importo(id); };
    for (const TRigoRM& r : RighiRM)
        campi.SetImporto(r.Imposta, Percento(F(r.Reddito), F(r.Aliquota)));
    TImporto totale = stato.SaldiAltriModuli;
    for (const TRigoRM& r : RighiRM) {
        campi.SetImporto(r.Saldo, F(r.Imposta) - F(r.Estero));
        totale += F(r.Saldo);
    }
    // The totals are the first module's: the others keep them at 0.
    if (!PrimoModuloRM(campi))
        return;
    campi.SetImporto(K(127), totale);
    const TImporto saldo = F(K(127)) - F(K(200)) + F(K(201)) - F(K(128));
    campi.SetImporto(K(129), saldo > TImporto() ? saldo : TImporto());
    campi.SetImporto(K(130), saldo > TImporto() ? TImporto() : -saldo);
    TImporto prima, seconda;
    CalcolaRateAcconto(prima, seconda, F(K(127)), TImporto(100), percentuali);
    campi.SetImporto(K(131), prima);
    campi.SetImporto(K(132), seconda);
}

int RegoleCampoRM(TCampiSezione& campi, int IdMask, int Modo, const TStatoRM& stato)
{
    for (const TRigoRM& r : RighiRM) {
        if (IdMask == r.Aliquota && Modo == 0 && campi.Importo(r.Reddito) > TImporto())
            campi.SetImporto(r.Aliquota, stato.AliquotaMedia);
        if (IdMask == r.Estero)
            campi.SetLimiti(r.Estero, TImporto(), campi.Importo(r.Imposta));
    }
    if (ContieneRM(TotaliDigitatiRM, IdMask) && !PrimoModuloRM(campi))
        return 1;
    return 0;
}

#undef K

} // namespace qrv::calcoli
