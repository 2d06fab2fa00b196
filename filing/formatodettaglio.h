#pragma once
// A format code of the field maps looked up once: a map applies each of its
// lines' formats to every return's value, and the code is worked out once
// per line (FormatoDettaglio in valoritelematico.h).

struct TFormatoDettaglio {
    int Voce = -1;              // the format's entry; -1: plain text
    bool Sempre = false;        // O and FZ: written also when empty or zero
    bool ZeroInQuattro = false; // O: "0" is written "0000"
};
