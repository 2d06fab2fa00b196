#include "product/telematico/suitetelematica.h"

#include "database/dataapi.h"
#include "database/dataset.h"
#include "database/systables_impostazioni.h"
#include "framework/dbparams.h"
#include "framework/messages.h"
#include "framework/shell.h"
#include "mainwindow/menucomune.h"
#include "mainwindow/registroform.h"
#include "product/telematico/credenzialisuiteform.h"
#include "product/telematico/inviotelematico.h"
#include "product/telematico/ricevutesuite.h"

#include <QApplication>

QString GetPathSuiteTelematica()
{
    return QString();
}

QString GetVersioneDellaSuiteTelematica()
{
    return QString();
}

void EsportaFileVersoSuiteTelematica(const QString&)
{
    ServizioNonDisponibile(QStringLiteral("EsportaFileVersoSuiteTelematica"));
}

void InviaFileConSuiteTelematica(const QString&)
{
    ServizioNonDisponibile(QStringLiteral("InviaFileConSuiteTelematica"));
}

void ScaricaRicevuteDallaSuiteTelematica()
{
    ServizioNonDisponibile(QStringLiteral("ScaricaRicevuteDallaSuiteTelematica"));
}

void AvviaSuiteTelematica()
{
    const QString cartella = GetPathSuiteTelematica();
    RunPrg((cartella.isEmpty() || cartella.endsWith(QLatin1Char('/')) ? cartella : cartella + QLatin1Char('/')) +
               QStringLiteral("Vinsardola.exe"),
           QString(), SW_SHOWNORMAL);
}

void LoadParametriDatabase(QString& Utente, QString& Password)
{
    Utente.clear();
    Password.clear();
    TUniTable* t = nullptr;
    try {
        if (!EsisteTabella(QString::fromLatin1(TABELLA_IMPOSTAZIONI), false))
            return;
        t = ApriTabella(QString::fromLatin1(TABELLA_IMPOSTAZIONI), QString(), true, false, false, false);
        if (!t)
            return;
        QVariant v;
        LeggiImpostazione(t, aiUtente, ImpUtenteSuite, v, QString());
        Utente = v.toString();
        LeggiImpostazione(t, aiUtente, ImpPasswordSuite, v, QString());
        Password = DecriptaPasswordDatabase(v.toString());
    } catch (...) {
        GestisciEccezione(QStringLiteral("LoadParametriDatabase"));
    }
    ChiudiTabella(t);
}

bool StoreParametriDatabase(const QString& Utente, const QString& Password)
{
    TUniTable* t = nullptr;
    bool ok = false;
    try {
        t = ApriTabella(QString::fromLatin1(TABELLA_IMPOSTAZIONI), QString(), true, true, true, false);
        ok = t && ScriviImpostazione(t, aiUtente, ImpUtenteSuite, Utente) &&
             ScriviImpostazione(t, aiUtente, ImpPasswordSuite, CriptaPasswordDatabase(Password));
    } catch (...) {
        GestisciEccezione(QStringLiteral("StoreParametriDatabase"));
        ok = false;
    }
    ChiudiTabella(t);
    if (!ok)
        ViewMessaggio({QStringLiteral("Credenziali di Telvanto Suite non salvate")}, QString(), mtError);
    return ok;
}

void ImpostaCredenzialiSuite()
{
    TCredenzialiSuiteForm f(QApplication::activeWindow());
    f.exec();
}

void InstallaSuiteTelematica()
{
    ServiziTelematico().GetPathSuiteTelematica = GetPathSuiteTelematica;
    ServiziTelematico().InviaFileConSuiteTelematica = InviaFileConSuiteTelematica;
    ServiziMenuComune().GetVersioneDellaSuiteTelematica = GetVersioneDellaSuiteTelematica;
    EsportaFileVersoSuiteRegistro() = EsportaFileVersoSuiteTelematica;
    ImpostaAzioneMenuComune(9728, PrelevaRicevuteDaSuite);
    ImpostaAzioneMenuComune(9729, ImpostaCredenzialiSuite);
    ImpostaAzioneMenuComune(9730, AvviaSuiteTelematica);
}
