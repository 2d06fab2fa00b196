#include "product/calcoli/calcolort.h"

#include "qrv_definizioni.h"

namespace qrv::calcoli {

namespace {

#define K(n) QRV_MASK(67, n)

TImporto Aliquota(const char* t) { return TImporto::Da(QString::fromLatin1(t)); }

// A block taxed at its own rate: the fields of each step. The block's last
// field is emptied when its test field reads 0.
struct TBloccoAliquotaRT {
    int Corrispettivi, Costi, Sopprime, Minus, Plus;
    int Precedenti, Altre, Usate, DiCui, Certificate;
    int Imponibile, Imposta, Eccedenza, Dovuta;
    int Prova, Azzera;
    const char* Aliquota;
};

const TBloccoAliquotaRT BlocchiAliquotaRT[] = {
    {K(3121), K(3124), K(3122), K(3125), K(3126), K(3127), K(3128), K(3130), K(3131), K(3132), K(3133), K(3134),
     K(3135), K(3136), K(3136), K(31136), "0.20"},
    {K(121), K(124), K(122), K(125), K(126), K(127), K(128), K(130), K(131), K(132), K(133), K(134), K(135),
     K(136), K(121), K(1136), "0.26"},
};

// The taxable share of the qualified holdings' difference by period code.
struct TQuotaRT {
    const char* Codice;
    const char* Quota;
};
const TQuotaRT QuoteRT[] = {{"1", "0.4"}, {"2", "0.4972"}, {"3", "0.5814"}};

// The option for the affranchised value, offered on both affranchising codes.
const TListaVoci& AffrancamentoRT()
{
    static const TListaVoci voci{
        {QStringLiteral("1"), QStringLiteral("Nel caso in cui il contribuente si sia avvalso dell’opzione per "
                                             "l’affrancamento dei plusvalori di cui all’art. 2, comma 29, del "
                                             "decreto-legge n. 138 del 2011")},
        {QStringLiteral("2"), QStringLiteral("Nel caso in cui il contribuente si sia avvalso dell’opzione per "
                                             "l’affrancamento dei plusvalori di cui all’art. 3, comma 15, del "
                                             "decreto legge n. 66 del 2014")},
        {QStringLiteral("3"), QStringLiteral("Nel caso in cui il contribuente si sia avvalso di entrambe le suddette "
                                             "opzioni")},
    };
    return voci;
}

// The field written and read back, so that later steps see it as the field
// rounds it.
TImporto ScriviRT(TCampiSezione& c, int id, TImporto v)
{
    c.SetImporto(id, v);
    return c.Importo(id);
}

// Gain or loss of a result: the gain when positive, else the loss unless the
// suppressing box or code is filled; both start from 0.
void PlusMinusRT(TCampiSezione& c, TImporto risultato, int sopprime, int minus, int plus)
{
    c.SetImporto(minus, TImporto());
    c.SetImporto(plus, TImporto());
    if (risultato > TImporto())
        c.SetImporto(plus, risultato);
    else if (c.Testo(sopprime).trimmed().isEmpty())
        c.SetImporto(minus, -risultato);
}

void BloccoAliquotaRT(TCampiSezione& c, const TBloccoAliquotaRT& b)
{
    const auto F = [&c](int id) { return c.Importo(id); };
    PlusMinusRT(c, F(b.Corrispettivi) - F(b.Costi), b.Sopprime, b.Minus, b.Plus);
    ScriviRT(c, b.Usate, Min(F(b.Precedenti) + F(b.Altre), F(b.Plus) - F(b.Certificate)).AlmenoZero());
    if (F(b.DiCui) > F(b.Certificate))
        ScriviRT(c, b.Certificate, F(b.DiCui));
    ScriviRT(c, b.Imponibile, (F(b.Plus) - F(b.Usate) - F(b.Certificate)).AlmenoZero());
    ScriviRT(c, b.Imposta, Aliquota(b.Aliquota) * F(b.Imponibile));
    ScriviRT(c, b.Dovuta, (F(b.Imposta) - F(b.Eccedenza)).AlmenoZero());
    if (F(b.Prova).Zero())
        c.SetImporto(b.Azzera, TImporto());
}

void PartecipazioniQualificateRT(TCampiSezione& c)
{
    const auto F = [&c](int id) { return c.Importo(id); };
    PlusMinusRT(c, F(K(138)) - F(K(140)), K(139), K(141), K(142));
    ScriviRT(c, K(144), (F(K(142)) - F(K(143))).AlmenoZero());
    const QString codice = c.Testo(K(137)).trimmed();
    for (const TQuotaRT& q : QuoteRT)
        if (codice == QLatin1String(q.Codice))
            ScriviRT(c, K(145), F(K(144)) * Aliquota(q.Quota));
    if (F(K(138)).Zero())
        c.SetImporto(K(1147), TImporto());
}

void QuartoBloccoRT(TCampiSezione& c)
{
    const auto F = [&c](int id) { return c.Importo(id); };
    PlusMinusRT(c, F(K(148)) + F(K(149)) - F(K(151)) - F(K(152)), K(150), K(153), K(154));
    ScriviRT(c, K(156), (F(K(154)) - F(K(155))).AlmenoZero());
}

} // namespace

void CalcoloQuadroRT(TCampiSezione& campi)
{
    for (const TBloccoAliquotaRT& b : BlocchiAliquotaRT)
        BloccoAliquotaRT(campi, b);
    PartecipazioniQualificateRT(campi);
    QuartoBloccoRT(campi);
}

QStringList ControlloSalvataggioRT(const TCampiSezione& campi)
{
    const auto F = [&campi](int id) { return campi.Importo(id); };
    QStringList righe;
    if (F(K(135)) > Max(TImporto(), F(K(134))))
        righe << QStringLiteral("RT28 maggiore dell'importo consentito : vedere istruzioni");
    if (F(K(143)) > F(K(142)))
        righe << QStringLiteral("RT64 maggiore di RT63 col. 2");
    if (F(K(155)) > F(K(154)))
        righe << QStringLiteral("RT86 maggiore di RT85 col. 2");
    return righe;
}

int RegoleCampoRT(TCampiSezione& campi, int IdMask, int Modo)
{
    if (Modo != 0)
        return 0;
    if (IdMask == K(123) || IdMask == K(3123))
        campi.SetVoci(IdMask, AffrancamentoRT());
    else if (IdMask == K(137))
        campi.SetVoci(IdMask, SoloCodici({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    return 0;
}

#undef K

} // namespace qrv::calcoli
