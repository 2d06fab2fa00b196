#include "mainwindow/registrotelematici.h"

#include <QDate>
#include <QFileInfo>

#include "database/dataapi.h"
#include "database/dataset.h"
#include "database/resinfo.h"
#include "database/statosq.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "platform/italian.h"
#include "qrv_definizioni.h"

namespace {
constexpr int kResRegistro = 496;
constexpr int kResDichiaranti = 3;
const QString kInfoRegistro = QStringLiteral("Aggiornamento registro telematici");
// The name column as shipped, for a description that does not give it.
constexpr int kLunghezzaNomeFile = qrv::def::RisorsaDi(kResRegistro).colonne[QRV_POS(kResRegistro, "nomefile") - 1].len;

QString soloNome(const QString& f)
{
    return QFileInfo(f).fileName();
}
QString servizio(const std::function<QString()>& f)
{
    return f ? f() : QString();
}
} // namespace

TServiziRegistro& ServiziRegistro()
{
    static TServiziRegistro s;
    return s;
}

int ProssimaChiaveRegistroTelematici()
{
    const QString tabella = GetNomeTabellaRes(kResRegistro, 0);
    if (tabella.isEmpty())
        return 0;
    TUniQuery* q = EseguiQuery(QStringLiteral("select MAX(KEY2) from ") + tabella + QStringLiteral(" where key1 = ") +
                               Virgolette(PrgConf.AppInfo.Sigla), false, QString(), false);
    int n = 0;
    if (q && !q->IsEmpty()) {
        q->First();
        n = q->Field(0)->AsInteger();
    }
    ChiudiQuery(q);
    return n;
}

int LunghezzaMassimaNomeRegistroTelematici()
{
    // The description in use, which may be newer than the one shipped.
    return ReadIntegerRes(kResRegistro, QStringLiteral("nomefile"), RES_LENCAMPO, kLunghezzaNomeFile);
}

void MemorizzaRegistroTelematici(const QString& NomeFile)
{
    MemorizzaRegistroTelematici(NomeFile, {}, {});
}

void MemorizzaRegistroTelematici(const QString& NomeFile, const QStringList& Contenute, const QStringList& Escluse)
{
    const QString tabella = GetNomeTabellaRes(kResRegistro, 0);
    if (tabella.isEmpty())
        return;
    TUniTable* t = nullptr;
    try {
        const int chiave = ProssimaChiaveRegistroTelematici() + 1;
        t = ApriTabella(tabella, kInfoRegistro, true, false, true, true);
        if (!t)
            return;
        t->Append();
        t->FieldByName(QStringLiteral("key1"))->SetValue(PrgConf.AppInfo.Sigla);
        t->FieldByName(QStringLiteral("key2"))->SetValue(chiave);
        t->FieldByName(QStringLiteral("nomefile"))->SetValue(soloNome(NomeFile));
        t->FieldByName(QStringLiteral("intermed"))->SetValue(servizio(ServiziRegistro().CodiceFiscaleIntermediario));
        t->FieldByName(QStringLiteral("dtcreazion"))->SetValue(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        t->FieldByName(QStringLiteral("stcontroll"))->SetValue(QStringLiteral("DA CONTROLLARE"));
        t->FieldByName(QStringLiteral("dtinvio"))->SetValue(QString());
        t->FieldByName(QStringLiteral("dtricevuta"))->SetValue(QString());
        // Registers made before these columns existed take the file alone.
        if (!Contenute.isEmpty() && t->FindField(QStringLiteral("dichiaraz")))
            t->FieldByName(QStringLiteral("dichiaraz"))->SetValue(Contenute.join(QStringLiteral(", ")));
        if (!Escluse.isEmpty() && t->FindField(QStringLiteral("escluse")))
            t->FieldByName(QStringLiteral("escluse"))->SetValue(Escluse.join(QStringLiteral(", ")));
        t->Post();
    } catch (...) {
        if (t)
            t->Cancel();
        GestisciEccezione(QStringLiteral("MemorizzaRegistroTelematici"), NomeFile);
    }
    ChiudiTabella(t);
}

QStringList DichiarazioniNelRegistroTelematici()
{
    const QString tabella = GetNomeTabellaRes(kResRegistro, 0);
    if (tabella.isEmpty() || !EsisteCampo(tabella, {QStringLiteral("dichiaraz")}))
        return {};
    TUniQuery* q = EseguiQuery(QStringLiteral("select dichiaraz, stcontroll from ") + tabella + QStringLiteral(" where key1 = ") +
                                   Virgolette(PrgConf.AppInfo.Sigla),
                               false, QString(), false);
    QStringList chiavi;
    if (q)
        for (q->First(); !q->Eof(); q->Next()) {
            if (q->Field(1)->AsString().trimmed() == QLatin1String("PRESENZA ERRORI"))
                continue;
            for (const QString& k : q->Field(0)->AsString().split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (!chiavi.contains(k.trimmed()))
                    chiavi << k.trimmed();
        }
    ChiudiQuery(q);
    return chiavi;
}

bool EsisteNelRegistroTelematici(const QString& NomeFile)
{
    const QString tabella = GetNomeTabellaRes(kResRegistro, 0);
    if (tabella.isEmpty())
        return false;
    return SQLGetCount(tabella, QStringLiteral("key1"), QStringLiteral("nomefile = ") + Virgolette(soloNome(NomeFile)), 0)
               .toInt() > 0;
}

void MemorizzaDataControlloNelRegistroTelematici(const QString& NomeFile, const QString& Stato)
{
    const QString tabella = GetNomeTabellaRes(kResRegistro, 0);
    if (tabella.isEmpty())
        return;
    TUniTable* t = nullptr;
    try {
        t = ApriTabella(tabella, kInfoRegistro, true, false, true, true);
        if (!t)
            return;
        t->First();
        if (t->Locate(QStringLiteral("nomefile"), soloNome(NomeFile), true)) {
            t->Edit();
            t->FieldByName(QStringLiteral("stcontroll"))->SetValue(Stato);
            t->Post();
        }
    } catch (...) {
        if (t)
            t->Cancel();
        GestisciEccezione(QStringLiteral("MemorizzaDataControlloNelRegistroTelematici"), NomeFile);
    }
    ChiudiTabella(t);
}

void MemorizzaTarga(const QString& CodiceFiscale, bool InKey97, const QString& Valore)
{
    if (CodiceFiscale.isEmpty() || !PrgConf.Definitiva.Valore || !IsDichiarazioneVerificata(CodiceFiscale))
        return;
    try {
        const QString tabella = GetNomeTabellaRes(kResDichiaranti);
        if (tabella.isEmpty())
            return;
        UpdateValoreCampo(tabella, QStringLiteral("key1"), CodiceFiscale,
                          {InKey97 ? QStringLiteral("key97") : QStringLiteral("key98")}, {Valore});
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("MemorizzaTarga"), {QStringLiteral("CodFisc: ") + CodiceFiscale});
    }
}

QString GetElaboratoDa(bool ConEtichetta)
{
    const QString cf = servizio(ServiziRegistro().CodiceFiscaleStudio);
    const QString au = cf.isEmpty() ? QString() : GetNomeTabellaRes(0, 0);
    if (au.isEmpty())
        return QString();
    QVariantList v{QVariant(), QVariant()};
    if (!GetValoreCampi(au, QStringLiteral("key1"), cf, {QStringLiteral("cogn_rag_s"), QStringLiteral("nome")}, v))
        return QString();
    return ((ConEtichetta ? QStringLiteral("Elaborato da: ") : QString()) + v.value(0).toString().trimmed() +
            QLatin1Char(' ') + v.value(1).toString().trimmed())
        .toUpper();
}

bool VerificaProgrammaInstallato(const QString&, const QString&, const QString&)
{
    return true;
}

int DivPerEccesso(int A, int B)
{
    if (A == 0 || B == 0)
        return 0;
    return A / B + (A % B != 0 ? 1 : 0);
}
