// INI texts: the memory INI of settings and descriptions (from text and from
// a file), the layout's INI reader, and the program's configuration file
// (".cfg", read at start).
#include <QDir>

#include "framework/config.h"
#include "framework/globals.h"
#include "fuzz/comune.h"
#include "masks/core/maskini.h"
#include "platform/inifile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n)
{
    qrvfuzz::Prepara();
    const QByteArray byte = qrvfuzz::Byte(dati, n);
    const QString testo = QString::fromUtf8(byte);

    TMemIniFile ini;
    ini.SetText(testo);
    int k = 0;
    for (const QString& s : ini.ReadSections()) {
        if (++k > 32)
            break;
        for (const QString& chiave : ini.ReadSection(s)) {
            (void)ini.ReadString(s, chiave, QString());
            (void)ini.ReadInteger(s, chiave, 0);
            (void)ini.ReadBool(s, chiave, false);
        }
    }
    TMemIniFile copia;
    copia.SetText(ini.GetText());
    ini.WriteString(QStringLiteral("Nuova"), QStringLiteral("Chiave"), testo.left(32));
    ini.EraseSection(ini.ReadSections().value(0));

    TMaskIni maschera;
    maschera.carica(testo);
    k = 0;
    for (const TMaskIniSezione& s : maschera.sezioni()) {
        if (++k > 32)
            break;
        for (const QString& riga : s.righe)
            if (const auto kv = ChiaveValoreRiga(riga)) {
                (void)maschera.readString(s.nome, kv->first);
                (void)maschera.readInteger(s.nome, kv->first, 0);
            }
    }

    // From a file, as settings and the configuration are read.
    const QString nome = qrvfuzz::Cartella().filePath(QStringLiteral("qrv.cfg"));
    if (qrvfuzz::Scrivi(nome, byte)) {
        TMemIniFile file(nome);
        (void)file.Load();
        qputenv("QRV_CFG", QFile::encodeName(nome));
        AzzeraPrgConf();
        try {
            CaricaConfigurazione();
        } catch (...) {
            // A refused configuration stops the start with its message.
        }
    }
    return 0;
}
