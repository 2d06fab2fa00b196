#pragma once
// The input types of mask fields: they choose a field's editor, validation and
// lookup table (the mask engine gives them their meaning). This is the one
// table of their codes: the constants, the names, the codes a resource
// description may carry (the loader and the build-time generator check them)
// and the mask engine's traits (masks/core/tipiinput) all come from it.
// Header only (but for the names), so that the generator uses it without the
// framework library.

#include <QString>

// X(constant, code, named): `named` is 0 for the push-button type, which the
// field object alone handles and the code tables do not name.
#define QRV_TIPI_INPUT(X)                                                                                           \
    X(TIPO_INPUT_NONE, 0, 1) X(TIPO_INPUT_STRINGA, 1, 1) X(TIPO_INPUT_DOUBLE_0_MAX_NO_ARR, 2, 1)                    \
    X(TIPO_INPUT_DOUBLE_MIN_MAX_NO_ARR, 3, 1) X(TIPO_INPUT_DOUBLE_0_MAX_ARR, 4, 1)                                  \
    X(TIPO_INPUT_DOUBLE_MIN_MAX_ARR, 5, 1) X(TIPO_INPUT_DECIMAL_0_100, 6, 1) X(TIPO_INPUT_DATA, 7, 1)               \
    X(TIPO_INPUT_STRINGA_NUMERICA, 8, 1) X(TIPO_INPUT_INT_0_MAX, 9, 1) X(TIPO_INPUT_INT_MIN_MAX, 10, 1)             \
    X(TIPO_INPUT_DATA_DAY, 11, 1) X(TIPO_INPUT_CHECKBOX, 12, 1) X(TIPO_INPUT_M_F, 13, 1) X(TIPO_INPUT_S_N, 14, 1)   \
    X(TIPO_INPUT_MESI, 15, 1) X(TIPO_INPUT_N_DECIMALI, 16, 1) X(TIPO_INPUT_GG_MM, 19, 1)                            \
    X(TIPO_INPUT_MM_AAAA, 20, 1) X(TIPO_INPUT_COMBOBOX, 23, 1) X(TIPO_INPUT_DOUBLE_0_MAX_NO_ARR_NO_DEC, 24, 1)     \
    X(TIPO_INPUT_DOUBLE_MIN_MAX_NO_ARR_NO_DEC, 25, 1) X(TIPO_INPUT_STRINGA_NUMERICA_DECIMAL, 26, 1)                \
    X(TIPO_INPUT_DATA_AAAA_MM_GG, 50, 1) X(TIPO_INPUT_MEMO, 60, 1) X(TIPO_INPUT_DBLOOKUP, 65, 1)                    \
    X(TIPO_INPUT_BUTTON, 66, 0) X(TIPO_INPUT_CODICI_ANAGRAFICA_UNICA, 100, 1)                                       \
    X(TIPO_INPUT_PARTITAIVA_ANAGRAFICA_UNICA, 101, 1) X(TIPO_INPUT_REGIONI, 102, 1)                                 \
    X(TIPO_INPUT_CODICEATTIVITA, 103, 1) X(TIPO_INPUT_ENTILOCALI, 104, 1) X(TIPO_INPUT_PAESI, 105, 1)              \
    X(TIPO_INPUT_UFFICIOIVA, 106, 1) X(TIPO_INPUT_CODICETRIBUTO, 107, 1) X(TIPO_INPUT_CAUSALIINPS, 108, 1)         \
    X(TIPO_INPUT_NATURAGIURIDICA, 109, 1) X(TIPO_INPUT_INAIL, 110, 1) X(TIPO_INPUT_INPDAI, 111, 1)                 \
    X(TIPO_INPUT_INPS, 112, 1) X(TIPO_INPUT_TABB, 113, 1) X(TIPO_INPUT_TABCATASTALI, 114, 1)                        \
    X(TIPO_INPUT_ENTIPREVIDENZIALI, 115, 1) X(TIPO_INPUT_PROVINCE, 116, 1) X(TIPO_INPUT_CAP, 117, 1)               \
    X(TIPO_INPUT_CODICICARICA, 118, 1) X(TIPO_INPUT_UFFICILOCALI, 119, 1) X(TIPO_INPUT_CODCATASTCOMUNE, 120, 1)    \
    X(TIPO_INPUT_CODICEFISCALE_ANAGRAFICA_UNICA, 121, 1) X(TIPO_INPUT_CODICEATTIVITA2025, 122, 1)

#define QRV_TIPO_INPUT_COSTANTE(nome, codice, nominato) nome = codice,
enum : int { QRV_TIPI_INPUT(QRV_TIPO_INPUT_COSTANTE) };
#undef QRV_TIPO_INPUT_COSTANTE

// Every code of the table, in code order.
#define QRV_TIPO_INPUT_CODICE(nome, codice, nominato) codice,
inline constexpr int TipiInputCodici[] = {QRV_TIPI_INPUT(QRV_TIPO_INPUT_CODICE)};
#undef QRV_TIPO_INPUT_CODICE

// Whether a code is an input type (the only codes a description may carry).
constexpr bool IsTipoInputAmmesso(int t)
{
    for (int c : TipiInputCodici)
        if (c == t)
            return true;
    return false;
}

// The name of an input-type code; an unknown code, and the push-button type,
// give its decimal text.
QString GetNomeTipoInput(int Codice);
