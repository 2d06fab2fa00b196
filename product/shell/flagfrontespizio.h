#pragma once
// The option boxes of the frontispiece row and the small readers around them.

#include <QString>

// The kinds of option box (3 has no box).
enum TFlagFrontespizio : int {
    ffIVA = 0,
    ffIndicatori = 1,
    ffRW = 2,
    ffVO = 4,
    ffAC = 5,
    ffISA = 6,
    ffParametri = 7,
};

// The column and label of a kind; empty for a kind without a box.
QString ColonnaFlagFrontespizio(int Tipo);
QString EtichettaFlagFrontespizio(int Tipo);

// Whether the box is set (any text) in the frontispiece row of CodiceFiscale,
// the current taxpayer's real code when empty; with Avvisa a missing box is
// told to the user.
bool CheckFlagFrontespizio(int Tipo, bool Avvisa, const QString& CodiceFiscale = QString());
// The sum of a column over the current taxpayer's rows; 0 for an empty name.
double SommaCampoDichiarante(const QString& NomeTabella, const QString& NomeCampo);
// Which of ISA and PARAMETRI is set for the current taxpayer (ISA wins).
void CosaHoBarratoParametriOStudiFRD(const QString& CodiceFiscale, bool& Isa, bool& Parametri,
                                     const QString& NomeFileInf = QString());
bool BarratoParametriOStudiFRD(const QString& CodiceFiscale);
double AvvisoIsaNonBarrato(double& Importo);
void AggiornaAdeguamentoQuadroVA(double Importo1, double Importo2);
void VediTabellaStudi();
bool IsContribuenteNonResidente();
