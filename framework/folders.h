#pragma once
// The program's folders, derived at start from the installation's root parts
// (AppInfo.RootDrive, RootInst, RootBase, RootApp), the product's title and
// code and the user, stored in PrgConf.Dirs and PrgConf.OldDirs.

#include <QString>

// Fills the folder fields.
void ImpostaCartelleProgramma();
// Creates the folders that must exist and this run's temporary folder (per
// user and per run, readable by the user only); raises when one cannot be created.
void CreaCartelleProgramma();
// Removes this run's temporary folder, only when it is the one this run
// created (never a folder named by someone else).
void EliminaCartellaTemporanea();
// True when Path is the temporary folder this run created.
bool IsCartellaTemporaneaPropria(const QString& Path);

void GetPathTelematiciPredefinito(QString& Path);
void GetPathDocumentiPredefinito(QString& Path);
void RipristinaPathTelematici();
void RipristinaPathDocumenti();
// Uses a folder chosen by the user; one that cannot be created is replaced by
// the default, and the user is told which folder is in use.
void SetPathTelematici(const QString& Path);
void SetPathDocumenti(const QString& Path);

// Full name of an instruction manual (empty for 0); of a reference document (always empty).
QString GetFilePdfIstruzioni(int Indice);
QString GetFilePdfSecondario(int Indice);
