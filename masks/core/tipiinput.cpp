#include "masks/core/tipiinput.h"

#include "masks/core/formaticampo.h"
#include "platform/errors.h"

#include <array>

namespace {

// One row per input type, in code order. Number edits carry 10 decimal places,
// integer edits -1 (no fixed places).
constexpr TTrattiTipoInput kTratti[] = {
    {0, "TIPO_INPUT_NONE", tcNessuno, cvNessuno, liLenCampo, 0, 0, ftLibero, roMaiCompilato},
    {1, "TIPO_INPUT_STRINGA", tcTestoEdit, cvTesto, liLenCampo, 0, 0, ftLibero, roTesto},
    {2, "TIPO_INPUT_DOUBLE_0_MAX_NO_ARR", tcNumeroEdit, cvImportoCent, liLenCampo, 0, 10, ftLibero, roNumero},
    {3, "TIPO_INPUT_DOUBLE_MIN_MAX_NO_ARR", tcNumeroEdit, cvImportoCent, liLenCampo, 0, 10, ftLibero, roNumero},
    {4, "TIPO_INPUT_DOUBLE_0_MAX_ARR", tcNumeroEdit, cvImportoUnita, liLenCampo, 0, 10, ftLibero, roNumero},
    {5, "TIPO_INPUT_DOUBLE_MIN_MAX_ARR", tcNumeroEdit, cvImportoUnita, liLenCampo, 0, 10, ftLibero, roNumero},
    {6, "TIPO_INPUT_DECIMAL_0_100", tcNumeroEdit, cvPercentuale, liLenCampo, 0, 10, ftLibero, roNumero},
    {7, "TIPO_INPUT_DATA", tcPopupCalendario, cvData, liLenCampo, 0, 0, ftData, roTesto},
    {8, "TIPO_INPUT_STRINGA_NUMERICA", tcTestoEdit, cvTesto, liLenCampo, 0, 0, ftCifre, roTesto},
    {9, "TIPO_INPUT_INT_0_MAX", tcNumeroEdit, cvIntero, liLenCampo, 0, -1, ftLibero, roNumero},
    {10, "TIPO_INPUT_INT_MIN_MAX", tcNumeroEdit, cvIntero, liLenCampo, 0, -1, ftLibero, roNumero},
    {11, "TIPO_INPUT_DATA_DAY", tcPopupCalendario, cvData, liLenCampo, 0, 0, ftData, roTesto},
    {12, "TIPO_INPUT_CHECKBOX", tcCheckBox, cvCheckBox, liFissa, 0, 0, ftLibero, roSempreCompilato},
    {13, "TIPO_INPUT_M_F", tcPopupLista, cvLista, liFissa, 1, 0, ftLibero, roTesto},
    {14, "TIPO_INPUT_S_N", tcPopupLista, cvLista, liFissa, 1, 0, ftLibero, roTesto},
    {15, "TIPO_INPUT_MESI", tcPopupLista, cvMese, liFissa, 2, 0, ftLibero, roNumero},
    {16, "TIPO_INPUT_N_DECIMALI", tcNumeroEdit, cvDecimali, liLenCampo, 0, 10, ftLibero, roNumero},
    {19, "TIPO_INPUT_GG_MM", tcTestoEdit, cvTesto, liLenCampo, 0, 0, ftCifre, roTesto},
    {20, "TIPO_INPUT_MM_AAAA", tcTestoEdit, cvTesto, liLenCampo, 0, 0, ftCifre, roTesto},
    {23, "TIPO_INPUT_COMBOBOX", tcPopupLista, cvLista, liLenCampo, 0, 0, ftLibero, roTesto},
    {24, "TIPO_INPUT_DOUBLE_0_MAX_NO_ARR_NO_DEC", tcNumeroEdit, cvTroncato, liLenCampo, 0, 10, ftSenzaVirgola, roNumero},
    {25, "TIPO_INPUT_DOUBLE_MIN_MAX_NO_ARR_NO_DEC", tcNumeroEdit, cvTroncato, liLenCampo, 0, 10, ftSenzaVirgola, roNumero},
    {26, "TIPO_INPUT_STRINGA_NUMERICA_DECIMAL", tcNumeroEdit, cvNumeroLibero, liLenCampo, 0, 10, ftLibero, roNumero},
    {50, "TIPO_INPUT_DATA_AAAA_MM_GG", tcPopupCalendario, cvData, liFissa, 10, 0, ftData, roTesto},
    {60, "TIPO_INPUT_MEMO", tcMemo, cvTesto, liLenCampo, 0, 0, ftLibero, roTesto},
    {65, "TIPO_INPUT_DBLOOKUP", tcTestoEdit, cvTesto, liLenCampo, 0, 0, ftLibero, roTesto},
    {66, "", tcBottone, cvBottone, liFissa, 0, 0, ftLibero, roSempreCompilato},
    {100, "TIPO_INPUT_CODICI_ANAGRAFICA_UNICA", tcTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto},
    {101, "TIPO_INPUT_PARTITAIVA_ANAGRAFICA_UNICA", tcTestoEdit, cvLookupPIva, liLenCampo, 0, 0, ftCifre, roTesto},
    {102, "TIPO_INPUT_REGIONI", tcTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto},
    {103, "TIPO_INPUT_CODICEATTIVITA", tcTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto},
    {104, "TIPO_INPUT_ENTILOCALI", tcTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto},
    {105, "TIPO_INPUT_PAESI", tcTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto},
    {106, "TIPO_INPUT_UFFICIOIVA", tcTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto},
    {107, "TIPO_INPUT_CODICETRIBUTO", tcTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto},
    {108, "TIPO_INPUT_CAUSALIINPS", tcTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto},
    {109, "TIPO_INPUT_NATURAGIURIDICA", tcTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto},
    {110, "TIPO_INPUT_INAIL", tcTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto},
    {111, "TIPO_INPUT_INPDAI", tcTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto},
    {112, "TIPO_INPUT_INPS", tcTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto},
    {113, "TIPO_INPUT_TABB", tcTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto},
    {114, "TIPO_INPUT_TABCATASTALI", tcTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto},
    {115, "TIPO_INPUT_ENTIPREVIDENZIALI", tcTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto},
    {116, "TIPO_INPUT_PROVINCE", tcTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto},
    {117, "TIPO_INPUT_CAP", tcTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto},
    {118, "TIPO_INPUT_CODICICARICA", tcTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto},
    {119, "TIPO_INPUT_UFFICILOCALI", tcTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto},
    {120, "TIPO_INPUT_CODCATASTCOMUNE", tcTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto},
    {121, "TIPO_INPUT_CODICEFISCALE_ANAGRAFICA_UNICA", tcTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto},
    {122, "TIPO_INPUT_CODICEATTIVITA2025", tcTestoEdit, cvLookup, liLenCampo, 0, 0, ftLibero, roTesto},
};

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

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
        throw qrv::EEccezione(QStringLiteral("Tipo input non trovato:") + QString::number(tipoInput));
    return *t;
}

QString NomeTipoInput(int tipoInput)
{
    const TTrattiTipoInput* t = GetTrattiTipoInput(tipoInput);
    if (!t || !*t->nome)
        return QString::number(tipoInput);
    return QString::fromLatin1(t->nome);
}

bool IsTipoNumero(int t) { return (t >= 2 && t <= 6) || t == 16 || (t >= 24 && t <= 26); }
bool IsTipoIntero(int t) { return t == 9 || t == 10; }
bool IsTipoData(int t) { return t == 7 || t == 11 || t == 50; }
bool IsTipoLista(int t) { return t == 13 || t == 14 || t == 15 || t == 23; }
bool IsTipoLookup(int t) { return t >= 100 && t <= 122; }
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
        return (controllo || isDigit(tasto) || tasto == QLatin1Char('/')) ? tasto : QChar(kRifiutato);
    case ftCifre:
        return (controllo || isDigit(tasto)) ? tasto : QChar(kRifiutato);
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
            if (isDigit(c) || insieme.contains(c))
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
        return !VuotoSeZero(testo.trimmed()).isEmpty();
    case roTesto:
        return !testo.trimmed().isEmpty();
    case roMaiCompilato:
        return false;
    }
    return false;
}
