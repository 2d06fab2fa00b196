#include "masks/core/tipiinput.h"

#include "framework/messages.h"
#include "framework/textutils.h"

#include <array>

namespace {

// One row per input type of the framework's table, in its order (checked
// below). Number edits carry 10 decimal places, integer edits -1 (no fixed
// places).
constexpr TTrattiTipoInput kTratti[] = {
    {TIPO_INPUT_NONE, coNessuno, cvNessuno, liLenCampo, 0, 0, ftLibero, roMaiCompilato, dpNessuno},
    {TIPO_INPUT_STRINGA, coTestoEdit, cvTesto, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {TIPO_INPUT_DOUBLE_0_MAX_NO_ARR, coNumeroEdit, cvImportoCent, liLenCampo, 0, 10, ftLibero, roNumero, dpMinimoZero},
    {TIPO_INPUT_DOUBLE_MIN_MAX_NO_ARR, coNumeroEdit, cvImportoCent, liLenCampo, 0, 10, ftLibero, roNumero, dpNessuno},
    {TIPO_INPUT_DOUBLE_0_MAX_ARR, coNumeroEdit, cvImportoUnita, liLenCampo, 0, 10, ftLibero, roNumero, dpMinimoZero},
    {TIPO_INPUT_DOUBLE_MIN_MAX_ARR, coNumeroEdit, cvImportoUnita, liLenCampo, 0, 10, ftLibero, roNumero, dpNessuno},
    {TIPO_INPUT_DECIMAL_0_100, coNumeroEdit, cvPercentuale, liLenCampo, 0, 10, ftLibero, roNumero, dpPercentuale},
    {TIPO_INPUT_DATA, coPopupCalendario, cvData, liLenCampo, 0, 0, ftData, roTesto, dpDate},
    {TIPO_INPUT_STRINGA_NUMERICA, coTestoEdit, cvTesto, liLenCampo, 0, 0, ftCifre, roTesto, dpNessuno},
    {TIPO_INPUT_INT_0_MAX, coNumeroEdit, cvIntero, liLenCampo, 0, -1, ftLibero, roNumero, dpInteroMinimoZero},
    {TIPO_INPUT_INT_MIN_MAX, coNumeroEdit, cvIntero, liLenCampo, 0, -1, ftLibero, roNumero, dpNessuno},
    {TIPO_INPUT_DATA_DAY, coPopupCalendario, cvData, liLenCampo, 0, 0, ftData, roTesto, dpDateOggi},
    {TIPO_INPUT_CHECKBOX, coCheckBox, cvCheckBox, liFissa, 0, 0, ftLibero, roSempreCompilato, dpNessuno},
    {TIPO_INPUT_M_F, coPopupLista, cvLista, liFissa, 1, 0, ftLibero, roTesto, dpListaMF},
    {TIPO_INPUT_S_N, coPopupLista, cvLista, liFissa, 1, 0, ftLibero, roTesto, dpListaSN},
    {TIPO_INPUT_MESI, coPopupLista, cvMese, liFissa, 2, 0, ftLibero, roNumero, dpMesi},
    {TIPO_INPUT_N_DECIMALI, coNumeroEdit, cvDecimali, liLenCampo, 0, 10, ftLibero, roNumero, dpNessuno},
    {TIPO_INPUT_GG_MM, coTestoEdit, cvTesto, liLenCampo, 0, 0, ftCifre, roTesto, dpNessuno},
    {TIPO_INPUT_MM_AAAA, coTestoEdit, cvTesto, liLenCampo, 0, 0, ftCifre, roTesto, dpNessuno},
    {TIPO_INPUT_COMBOBOX, coPopupLista, cvLista, liLenCampo, 0, 0, ftLibero, roTesto, dpListaVuota},
    {TIPO_INPUT_DOUBLE_0_MAX_NO_ARR_NO_DEC, coNumeroEdit, cvTroncato, liLenCampo, 0, 10, ftSenzaVirgola, roNumero, dpMinimoZero},
    {TIPO_INPUT_DOUBLE_MIN_MAX_NO_ARR_NO_DEC, coNumeroEdit, cvTroncato, liLenCampo, 0, 10, ftSenzaVirgola, roNumero, dpNessuno},
    {TIPO_INPUT_STRINGA_NUMERICA_DECIMAL, coNumeroEdit, cvNumeroLibero, liLenCampo, 0, 10, ftLibero, roNumero, dpNessuno},
    {TIPO_INPUT_DATA_AAAA_MM_GG, coPopupCalendario, cvData, liFissa, 10, 0, ftData, roTesto, dpDate},
    {TIPO_INPUT_MEMO, coMemo, cvTesto, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {TIPO_INPUT_DBLOOKUP, coTestoEdit, cvTesto, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {TIPO_INPUT_BUTTON, coBottone, cvBottone, liFissa, 0, 0, ftLibero, roSempreCompilato, dpNessuno},
    {TIPO_INPUT_CODICI_ANAGRAFICA_UNICA, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {TIPO_INPUT_PARTITAIVA_ANAGRAFICA_UNICA, coTestoEdit, cvLookupPIva, liLenCampo, 0, 0, ftCifre, roTesto, dpNessuno},
    {TIPO_INPUT_REGIONI, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {TIPO_INPUT_CODICEATTIVITA, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {TIPO_INPUT_ENTILOCALI, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {TIPO_INPUT_PAESI, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {TIPO_INPUT_UFFICIOIVA, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {TIPO_INPUT_CODICETRIBUTO, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {TIPO_INPUT_CAUSALIINPS, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {TIPO_INPUT_NATURAGIURIDICA, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {TIPO_INPUT_INAIL, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {TIPO_INPUT_INPDAI, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {TIPO_INPUT_INPS, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {TIPO_INPUT_TABB, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {TIPO_INPUT_TABCATASTALI, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {TIPO_INPUT_ENTIPREVIDENZIALI, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {TIPO_INPUT_PROVINCE, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {TIPO_INPUT_CAP, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {TIPO_INPUT_CODICICARICA, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {TIPO_INPUT_UFFICILOCALI, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {TIPO_INPUT_CODCATASTCOMUNE, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {TIPO_INPUT_CODICEFISCALE_ANAGRAFICA_UNICA, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
    {TIPO_INPUT_CODICEATTIVITA2025, coTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto, dpNessuno},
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

namespace {

// The row of each code, found by the code itself: every read and write of a
// field asks for its traits.
constexpr int kCodiceMassimo = TipiInputCodici[std::size(TipiInputCodici) - 1];
constexpr std::array<signed char, kCodiceMassimo + 1> kRigaDelCodice = [] {
    std::array<signed char, kCodiceMassimo + 1> r{};
    for (auto& x : r)
        x = -1;
    for (std::size_t i = 0; i < std::size(kTratti); ++i)
        r[std::size_t(kTratti[i].codice)] = static_cast<signed char>(i);
    return r;
}();
static_assert(std::size(kTratti) < 128, "a row number must fit the index");

} // namespace

const TTrattiTipoInput* GetTrattiTipoInput(int tipoInput)
{
    if (tipoInput < 0 || tipoInput > kCodiceMassimo)
        return nullptr;
    const int riga = kRigaDelCodice[std::size_t(tipoInput)];
    return riga < 0 ? nullptr : &kTratti[riga];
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
bool IsTipoAnagrafica(int t)
{
    return t == TIPO_INPUT_CODICI_ANAGRAFICA_UNICA || t == TIPO_INPUT_PARTITAIVA_ANAGRAFICA_UNICA
           || t == TIPO_INPUT_CODICEFISCALE_ANAGRAFICA_UNICA;
}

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
