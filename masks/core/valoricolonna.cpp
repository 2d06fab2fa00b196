#include "masks/core/valoricolonna.h"

#include "framework/messages.h"
#include "framework/textutils.h"
#include "masks/core/formaticampo.h"

namespace {

enum class Conversione { Numero, Testo, Data, Memo, Intero };

// A type letter that names no conversion.
[[noreturn]] void campoNonValido(const TCampoMaschera& campo)
{
    RaiseEccezione(QStringLiteral("Campo non valido: ") + campo.ResInfoData().TipoCampo);
}

Conversione conversioneMaiuscola(char16_t c, const TCampoMaschera& campo)
{
    switch (c) {
    case '$':
    case 'E':
    case 'N':
        return Conversione::Numero;
    case 'A':
        return Conversione::Testo;
    case 'D':
        return Conversione::Data;
    case 'M':
        return Conversione::Memo;
    case 'S':
        return Conversione::Intero;
    default:
        campoNonValido(campo);
    }
}

// Asked for every column of every row read or written: a number column
// (most are) is told at once; an ASCII letter is put in upper case here,
// any other character by Qt.
inline Conversione conversione(const TCampoMaschera& campo)
{
    const QChar tipo = campo.ResInfoData().TipoCampo;
    const char16_t c = tipo.unicode();
    if (c == u'N')
        return Conversione::Numero;
    const char16_t maiuscola = c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c < 0x80 ? c : tipo.toUpper().unicode();
    return conversioneMaiuscola(maiuscola, campo);
}

QString testo(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// A column's value as a number, a null one 0. A double (the numbers of a
// row mostly are) is taken where it is held: a null one holds 0 all the same.
double numeroColonna(const QVariant& v)
{
    if (v.typeId() == QMetaType::Double)
        return *static_cast<const double*>(v.constData());
    return v.isNull() ? 0.0 : v.toDouble();
}

} // namespace

void CampoDaValoreColonna(TCampoMaschera& campo, const QVariant& valore)
{
    switch (conversione(campo)) {
    case Conversione::Numero:
        campo.SetAsFloat(numeroColonna(valore));
        return;
    case Conversione::Intero:
        campo.SetAsInteger(valore.isNull() ? 0 : valore.toInt());
        return;
    case Conversione::Testo:
        if (campo.TipoInput() == TIPO_INPUT_DATA_AAAA_MM_GG)
            campo.SetAsString(AAAAMMGGToData(testo(valore)));
        else
            campo.SetAsString(testo(valore));
        return;
    case Conversione::Data:
    case Conversione::Memo:
        campo.SetAsString(testo(valore));
        return;
    }
}

bool CampoDaNumeroColonna(TCampoMaschera& campo, double valore)
{
    if (conversione(campo) != Conversione::Numero)
        return false;
    campo.SetAsFloat(valore);
    return true;
}

bool NumeroColonnaDaCampo(const TCampoMaschera& campo, double& valore)
{
    if (conversione(campo) != Conversione::Numero)
        return false;
    valore = campo.AsFloat();
    return true;
}

QVariant ValoreColonnaDaCampo(const TCampoMaschera& campo)
{
    switch (conversione(campo)) {
    case Conversione::Numero:
        return campo.AsFloat();
    case Conversione::Intero:
        return campo.AsInteger();
    case Conversione::Testo:
        if (campo.TipoInput() == TIPO_INPUT_DATA_AAAA_MM_GG)
            return DataToAAAAMMGG(campo.AsString());
        return campo.AsString();
    case Conversione::Data: {
        const QString d = campo.AsString();
        return !d.isEmpty() && !IsDataValida(d) ? QString() : d;
    }
    case Conversione::Memo:
        return campo.AsString();
    }
    return QVariant();
}
