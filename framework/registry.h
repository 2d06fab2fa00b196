#pragma once
// Registry values through the program's registry store (platform/registrystore.h).
// On a 64-bit system every key is opened in an explicit view: the 64-bit one
// when the caller's Vista64 flag is set, else the 32-bit one.

#include <QString>

#include "platform/registrystore.h"

enum THKey : int { HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_CONFIG };

// The access a registry object is created for.
enum TAccessoRegistro : int { KEY_READ = 1, KEY_ALL_ACCESS = 2 };

// Value := the string, or Default when the key or the value is missing or empty.
void ReadRegString(THKey RootKey, const QString& Path, const QString& ValueName, QString& Value, bool Vista64,
                   const QString& Default);
// Writes the value, creating the key; false when it could not be written.
bool WriteRegString(THKey RootKey, const QString& Path, const QString& ValueName, bool Vista64, const QString& Value);
bool WriteRegInteger(THKey RootKey, const QString& Path, const QString& ValueName, bool Vista64, int Value);

using TRegistry = qrv::RegistryStore;
// A registry object on RootKey with the view rule above.
TRegistry* CreaRegistro(THKey RootKey, TAccessoRegistro Accesso, bool Vista64);
void LiberaRegistro(TRegistry*& Registro);

// The current user may administer the machine.
bool IsUtenteAmministratore();
