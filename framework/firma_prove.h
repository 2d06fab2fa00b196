#pragma once
// For the test programs only: the keys trusted in place of the maker's, so
// that tests sign their fixtures with a test key. No unit of the program
// includes this header (the CTest case Livelli.ChiaviDiProvaSoloNeiTest).

#include <QByteArray>
#include <QList>

namespace qrv {

// The public keys (32 bytes each) trusted instead of the maker's; an empty
// list gives the maker's back.
void impostaChiaviFirmaDiProva(const QList<QByteArray>& chiavi);

} // namespace qrv
