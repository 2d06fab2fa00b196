#include "framework/inputtypes.h"

namespace {

struct TVoceTipoInput {
    int codice;
    const char* nome;
};

#define QRV_VOCE(nome, codice) {codice, #nome},
const TVoceTipoInput TabellaTipiInput[] = {QRV_TIPI_INPUT(QRV_VOCE)};
#undef QRV_VOCE

} // namespace

QString GetNomeTipoInput(int Codice)
{
    for (const auto& v : TabellaTipiInput)
        if (v.codice == Codice)
            return QString::fromLatin1(v.nome);
    return QString::number(Codice);
}
