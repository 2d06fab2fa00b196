#include "masks/core/tipiinput.h"

#include "framework/messages.h"
#include "framework/textutils.h"

#include <array>

namespace {

// One row per input type of the framework's table, in its order (checked
// below). Number edits carry 10 decimal places, integer edits -1 (no fixed
// places).
constexpr TTrattiTipoInput kTratti[] = {
    {0, coNessuno, cvNessuno, liLenCampo, 0, 0, ftLibero, roMaiCompilato, dpNessuno},
    {1, coTestoEdit, cvTesto, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {2, coNumeroEdit, cvImportoCent, liLenCampo, 0, 10, ftLibero, roNumero, dpMinimoZero},
    {3, coNumeroEdit, cvImportoCent, liLenCampo, 0, 10, ftLibero, roNumero, dpNessuno},
    {4, coNumeroEdit, cvImportoUnita, liLenCampo, 0, 10, ftLibero, roNumero, dpMinimoZero},
    {5, coNumeroEdit, cvImportoUnita, liLenCampo, 0, 10, ftLibero, roNumero, dpNessuno},
    {6, coNumeroEdit, cvPercentuale, liLenCampo, 0, 10, ftLibero, roNumero, dpPercentuale},
    {7, coPopupCalendario, cvData, liLenCampo, 0, 0, ftData, roTesto, dpDate},
    {8, coTestoEdit, cvTesto, liLenCampo, 0, 0, ftCifre, roTesto, dpNessuno},
    {9, coNumeroEdit, cvIntero, liLenCampo, 0, -1, ftLibero, roNumero, dpInteroMinimoZero},
    {10, coNumeroEdit, cvIntero, liLenCampo, 0, -1, ftLibero, roNumero, dpNessuno},
    {11, coPopupCalendario, cvData, liLenCampo, 0, 0, ftData, roTesto, dpDateOggi},
    {12, coCheckBox, cvCheckBox, liFissa, 0, 0, ftLibero, roSempreCompilato, dpNessuno},
    {13, coPopupLista, cvLista, liFissa, 1, 0, ftLibero, roTesto, dpListaMF},
    {14, coPopupLista, cvLista, liFissa, 1, 0, ftLibero, roTesto, dpListaSN},
    {15, coPopupLista, cvMese, liFissa, 2, 0, ftLibero, roNumero, dpMesi},
    {16, coNumeroEdit, cvDecimali, liLenCampo, 0, 10, ftLibero, roNumero, dpNessuno},
    {19, coTestoEdit, cvTesto, liLenCampo, 0, 0, ftCifre, roTesto, dpNessuno},
    {20, coTestoEdit, cvTesto, liLenCampo, 0, 0, ftCifre, roTesto, dpNessuno},
    {23, coPopupLista, cvLista, liLenCampo, 0, 0, ftLibero, roTesto, dpListaVuota},
    {24, coNumeroEdit, cvTroncato, liLenCampo, 0, 10, ftSenzaVirgola, roNumero, dpMinimoZero},
    {25, coNumeroEdit, cvTroncato, liLenCampo, 0, 10, ftSenzaVirgola, roNumero, dpNessuno},
    {26, coNumeroEdit, cvNumeroLibero, liLenCampo, 0, 10, ftLibero, roNumero, dpNessuno},
    {50, coPopupCalendario, cvData, liFissa, 10, 0, ftData, roTesto, dpDate},
    {60, coMemo, cvTesto, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {65, coTestoEdit, cvTesto, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {66, coBottone, cvBottone, liFissa, 0, 0, ftLibero, roSempreCompilato, dpNessuno},
    {100, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {101, coTestoEdit, cvLookupPIva, liLenCampo, 0, 0, ftCifre, roTesto, dpNessuno},
    {102, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {103, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {104, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {105, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {106, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {107, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {108, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {109, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {110, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {111, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {112, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {113, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {114, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {115, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {116, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {117, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {118, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {119, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {120, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {121, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {122, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
};

// The traits cover exactly the codes of the one table, in its order.
constexpr bool trattiSeguonoTabella()
{
    if (std::size(kTratti) != std::size(TipiInputCodici))
        return false;
    for (std::size_t i = 0; i < std::size(kTratti); ++i)
        if (kTratti[i].codice != TipiInputCodici[i])
            return false;
    return true;
}
static_assert(trattiSeguonoTabella(), "the input-type traits must follow framework/inputtypes.h");

} // namespace

const TTrattiTipoInput* GetTrattiTipoInput(int tipoInput)
{
    for (const auto& t : kTratti)
        if (t.codice == tipoInput)
            return &t;
    return nullptr;
}

const TTrattiTipoInput& TrattiTipoInputOEccezione(int tipoInput)
{
    const TTrattiTipoInput* t = GetTrattiTipoInput(tipoInput);
    if (!t)
        RaiseEccezione(QStringLiteral("Tipo input non trovato:") + QString::number(tipoInput));
    return *t;
}

// The groups are read from the traits, so that a type added to the table
// joins its group by its row alone.
namespace {
template <typename P>
bool tratto(int t, P p)
{
    const TTrattiTipoInput* r = GetTrattiTipoInput(t);
    return r && p(*r);
}
} // namespace

bool IsTipoNumero(int t)
{
    return tratto(t, [](const TTrattiTipoInput& r) { return r.controllo == coNumeroEdit && r.classe != cvIntero; });
}
bool IsTipoIntero(int t) { return tratto(t, [](const TTrattiTipoInput& r) { return r.classe == cvIntero; }); }
bool IsTipoData(int t) { return tratto(t, [](const TTrattiTipoInput& r) { return r.classe == cvData; }); }
bool IsTipoLista(int t) { return tratto(t, [](const TTrattiTipoInput& r) { return r.controllo == coPopupLista; }); }
bool IsTipoLookup(int t)
{
    return tratto(t, [](const TTrattiTipoInput& r) { return r.classe == cvLookup || r.classe == cvLookupPIva; });
}
bool IsTipoPopup(int t) { return IsTipoData(t) || IsTipoLista(t); }
bool IsTipoCalcolatrice(int t) { return IsTipoNumero(t) || IsTipoIntero(t); }

int LunghezzaMassimaInput(int tipoInput, int lenCampo)
{
    const TTrattiTipoInput* t = GetTrattiTipoInput(tipoInput);
    if (!t)
        return 0;
    if (t->lunghezza == liFissa)
        return t->lunghezzaFissa;
    return lenCampo > 0 ? lenCampo : 0;
}

QChar FiltraTastoCampo(int tipoInput, QChar tasto)
{
    constexpr char16_t kEscape = 27, kBackspace = 8, kInvio = 13, kRifiutato = 15;
    if (tasto.unicode() == kEscape)
        return QChar(0);
    const TTrattiTipoInput* t = GetTrattiTipoInput(tipoInput);
    if (!t)
        return tasto;
    const bool controllo = tasto.unicode() == kBackspace || tasto.unicode() == kInvio;
    switch (t->filtroTasti) {
    case ftData:
        return (controllo || IsCifra(tasto) || tasto == QLatin1Char('/')) ? tasto : QChar(kRifiutato);
    case ftCifre:
        return (controllo || IsCifra(tasto)) ? tasto : QChar(kRifiutato);
    case ftSenzaVirgola:
        return tasto == QLatin1Char(',') ? QChar(kRifiutato) : tasto;
    case ftLibero:
        break;
    }
    return tasto;
}

TEsitoCambio FiltraCambioCampo(int tipoInput, const QString& testo)
{
    TEsitoCambio e;
    const TTrattiTipoInput* t = GetTrattiTipoInput(tipoInput);
    if (!t)
        return e;
    auto tieni = [&](const QString& insieme) {
        QString out;
        for (QChar c : testo)
            if (IsCifra(c) || insieme.contains(c))
                out += c;
        return out;
    };
    const bool vuoto = testo.trimmed().isEmpty();
    if (t->filtroTasti == ftData) {
        if (vuoto)
            return {false, false, {}};
        return {true, true, tieni(QStringLiteral("/"))};
    }
    if (t->filtroTasti == ftCifre) {
        if (vuoto)
            return {false, false, {}};
        const QString cifre = tieni(QString());
        // Pasted text with anything but digits empties the field.
        return {true, true, cifre.size() == testo.size() ? testo : QString()};
    }
    if (t->filtroTasti == ftSenzaVirgola) {
        if (vuoto)
            return {false, false, {}};
        return {true, true, tieni(QStringLiteral("+-"))};
    }
    return e;
}

bool CampoObbligatorioCompilato(int tipoInput, const QString& testo)
{
    const TTrattiTipoInput* t = GetTrattiTipoInput(tipoInput);
    if (!t)
        return false;
    switch (t->obbligatorio) {
    case roSempreCompilato:
        return true;
    case roNumero:
        return !SvuotaSeZero(testo.trimmed()).isEmpty();
    case roTesto:
        return !testo.trimmed().isEmpty();
    case roMaiCompilato:
        return false;
    }
    return false;
}
