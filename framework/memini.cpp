#include "framework/memini.h"

#include "framework/messages.h"
#include "framework/services.h"

namespace {

// A file another program keeps in use, after the wait of the file-in-use
// window (an empty slot: no file is ever in use).
bool fileInUso(const QString& FileName)
{
    const auto& attendi = qrv::services().CheckFileInUso;
    return attendi && !attendi(FileName, {});
}

} // namespace

std::unique_ptr<TMemIniFile> LeggiMemIniFile(const QString& FileName)
{
    auto ini = std::make_unique<TMemIniFile>(FileName);
    if (!ini->Load())
        throw qrv::EEccezione(QStringLiteral("Impossibile leggere il file: ") + FileName);
    return ini;
}

std::unique_ptr<TMemIniFile> OpenMemIniFile(const QString& FileName)
{
    try {
        if (fileInUso(FileName))
            return nullptr;
        return LeggiMemIniFile(FileName);
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("OpenMemIniFile"), {QStringLiteral("Nome file: ") + FileName});
        return nullptr;
    }
}

bool UpdateMemIniFile(TMemIniFile* Ini)
{
    if (!Ini)
        return true;
    try {
        if (fileInUso(Ini->FileName()))
            return false;
        if (!Ini->UpdateFile())
            throw qrv::EFileCreateError(QStringLiteral("Impossibile scrivere il file: ") + Ini->FileName());
        return true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("UpdateMemIniFile"), {QStringLiteral("Nome file: ") + Ini->FileName()});
        return false;
    }
}

void SetMemIniFile(TMemIniFile* MemIni, const QString& Testo)
{
    try {
        if (MemIni)
            MemIni->SetText(Testo);
    } catch (...) {
        GestisciEccezione(QStringLiteral("SetMemIniFile"));
    }
}

QStringList ReadSectionValues(const TMemIniFile& Ini, const QString& Section)
{
    QStringList r;
    for (const QString& k : Ini.ReadSection(Section))
        r << k + QLatin1Char('=') + Ini.ReadString(Section, k, QString());
    return r;
}
