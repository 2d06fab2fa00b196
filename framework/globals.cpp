#include "framework/globals.h"

bool ApplicazioneInizializzata = false;
bool ApplicazioneInChiusura = false;
bool ApplicazioneTerminata = false;

TPrgConf PrgConf;

void AzzeraPrgConf()
{
    PrgConf = TPrgConf{};
}
