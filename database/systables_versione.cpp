#include "database/systables_versione.h"

#include <QDate>

#include "database/dataapi.h"
#include "framework/appinfo.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/services.h"
#include "platform/italian.h"

namespace {

const QString kTabellaVersioni = QStringLiteral("tbl_app_version");

bool scriviVersione(const QString& sigla, const QString& anno)
{
    return SetValoreCampo(kTabellaVersioni, {QStringLiteral("key1"), QStringLiteral("anno")}, {sigla, anno},
                          {QStringLiteral("build"), QStringLiteral("firstrun"), QStringLiteral("username"),
                           QStringLiteral("computer")},
                          {PrgConf.AppInfo.Build, QDate::currentDate(), PrgConf.AppInfo.UserName,
                           PrgConf.AppInfo.NomeComputer},
                          2, true);
}

QString testoData(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return qrv::formatDateIt(v.toDate());
    if (v.typeId() == QMetaType::QDateTime)
        return qrv::formatDateIt(v.toDateTime().date());
    return v.toString();
}

} // namespace

bool VerificaVersioneApplicazione()
{
    const QString sigla = PrgConf.AppInfo.Sigla;
    const QString anno = sigla.compare(QLatin1String("F24"), Qt::CaseInsensitive) == 0 ? QString() : QStringLiteral("2025");
    const QString build = PrgConf.AppInfo.Build;
    try {
        QVariantList v{QVariant(), QVariant(), QVariant(), QVariant()};
        const bool trovata = SQLGetValoreCampi(kTabellaVersioni, {QStringLiteral("key1"), QStringLiteral("anno")}, {sigla, anno},
                                               {QStringLiteral("build"), QStringLiteral("firstrun"),
                                                QStringLiteral("username"), QStringLiteral("computer")},
                                               v, false)
                             && v.size() == 4;
        if (!trovata)
            return scriviVersione(sigla, anno);
        const QString memorizzata = v.at(0).toString();
        switch (ConfrontaVersioni(build, memorizzata)) {
        case 1: return true;
        case 2: return scriviVersione(sigla, anno);
        default: break;
        }
        QStringList righe;
        if (memorizzata.contains(QLatin1String(".0.0")))
            righe = {QStringLiteral("Attenzione: per un corretto funzionamento con le altre procedure già installate,"),
                     QStringLiteral("è necessario aggiornare l'applicazione corrente alla versione: ") + memorizzata
                         + QStringLiteral(" o superiore"),
                     QString(), QStringLiteral("Versione corrente: ") + build};
        else
            righe = {QStringLiteral("Attenzione: l'applicazione corrente ha una versione"),
                     QStringLiteral("precedente all'ultima installata."),
                     QString(),
                     QStringLiteral("Versione corrente: ") + build,
                     QStringLiteral("Ultima versione installata: ") + memorizzata,
                     QString(),
                     QStringLiteral("Installata il: ") + testoData(v.at(1)),
                     QStringLiteral("Nome utente: ") + v.at(2).toString(),
                     QStringLiteral("Nome computer: ") + v.at(3).toString(),
                     QString(),
                     QStringLiteral("Aggiornare l'applicazione alla versione: ") + memorizzata + QStringLiteral(" o superiore")};
        ViewMessaggio(righe);
        // The user is offered the newer program at once.
        if (qrv::services().CheckUpgrade)
            qrv::services().CheckUpgrade(true);
        return false;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("VerificaVersioneApplicazione"),
                               {QStringLiteral("Nome tabella: tbl_app_version"), QStringLiteral("Sigla: ") + sigla,
                                QStringLiteral("Anno: ") + anno, QStringLiteral("Build: ") + build});
        return false;
    }
}

bool EsisteCodiceISA(const QStringList& Codici)
{
    if (Codici.isEmpty())
        return false;
    QStringList condizioni;
    for (const QString& c : Codici)
        condizioni << QStringLiteral("key1 = ") + Virgolette(c);
    return SQLGetCount(QStringLiteral("tbgen_2025_isa"), QStringLiteral("key1"), condizioni.join(QStringLiteral(" or ")), 0)
               .toInt()
           > 0;
}
