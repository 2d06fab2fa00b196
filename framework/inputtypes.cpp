#include "framework/inputtypes.h"

namespace {

struct TVoceTipoInput {
    int codice;
    const char* nome;
    bool nominato;
};

#define QRV_VOCE(nome, codice, nominato) {codice, #nome, nominato != 0},
const TVoceTipoInput TabellaTipiInput[] = {QRV_TIPI_INPUT(QRV_VOCE)};
#undef QRV_VOCE

} // namespace

QString GetNomeTipoInput(int Codice)
{
    for (const auto& v : TabellaTipiInput)
        if (v.codice == Codice && v.nominato)
            return QString::fromLatin1(v.nome);
    return QString::number(Codice);
}
