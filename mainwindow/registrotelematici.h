#pragma once
// Small routines the filing and print code calls: the register of produced
// filing files (resource id 496, one row per file), the stamp written into a
// return once processed for good, the line of the prints naming who prepared
// the return and a rounded-up division.

#include <QString>
#include <QStringList>
#include <functional>

// What these routines need of the filing subsystem and of the installation;
// an empty slot gives an empty text.
struct TServiziRegistro {
    std::function<QString()> CodiceFiscaleIntermediario;  // the active intermediary's tax code
    std::function<QString()> CodiceFiscaleStudio;         // the tax code of the office preparing the returns
};
TServiziRegistro& ServiziRegistro();

void MemorizzaRegistroTelematici(const QString& NomeFile);
// The same naming the returns the file holds and those of the run it does not.
void MemorizzaRegistroTelematici(const QString& NomeFile, const QStringList& Contenute, const QStringList& Escluse);
int ProssimaChiaveRegistroTelematici();
// The longest file name the register holds (its name column): a name is
// refused where it is chosen when it passes it.
int LunghezzaMassimaNomeRegistroTelematici();
bool EsisteNelRegistroTelematici(const QString& NomeFile);
// The returns that a file of this product's register holds, the files the
// control program refused excepted: filed already, or about to be.
QStringList DichiarazioniNelRegistroTelematici();
void MemorizzaDataControlloNelRegistroTelematici(const QString& NomeFile, const QString& Stato);
void MemorizzaTarga(const QString& CodiceFiscale, bool InKey97, const QString& Valore);
QString GetElaboratoDa(bool ConEtichetta);
bool VerificaProgrammaInstallato(const QString& Anno, const QString& Titolo, const QString& Identificativo);
int DivPerEccesso(int A, int B);
