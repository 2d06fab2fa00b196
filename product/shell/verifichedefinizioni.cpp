#include "product/shell/verifichedefinizioni.h"

#include "database/deffiles.h"
#include "filing/mappadef.h"
#include "framework/globals.h"
#include "mainwindow/alberoquadri.h"
#include "masks/core/layoutmask.h"
#include "platform/encoding.h"

void InstallaVerificheDefinizioni()
{
    // The section tree shares the layouts' extension; it is known by its name.
    RegistraVerificaFileDefinizione(QStringLiteral("msk"), [](const QString& nome, const QByteArray& dati) {
        const QString testo = qrv::fromCp1252(dati);
        if (nome.compare(PrgConf.NomeFileSQ, Qt::CaseInsensitive) == 0)
            return VerificaAlberoQuadri(testo);
        return VerificaLayoutMask(testo);
    });
    // A map that takes the place of a section's shipped map must file at
    // least what that one files: a short map would drop the section's
    // fields from every filing file without a word.
    RegistraVerificaFileDefinizione(QStringLiteral("def"), [](const QString& nome, const QByteArray& dati) {
        const QString testo = qrv::fromCp1252(dati);
        QString motivo = VerificaMappaDef(nome, testo);
        bool spedita = false;
        const QByteArray mappaSpedita = FileDefinizioneSpedito(nome, &spedita);
        if (motivo.isEmpty() && spedita)
            motivo = VerificaCoperturaMappaDef(nome, testo, qrv::fromCp1252(mappaSpedita));
        return motivo;
    });
}
