#include "product/telematico/suitetelematica.h"

#include "framework/messages.h"
#include "mainwindow/menucomune.h"
#include "mainwindow/registroform.h"
#include "product/telematico/inviotelematico.h"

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

void InstallaSuiteTelematica()
{
    ServiziTelematico().GetPathSuiteTelematica = GetPathSuiteTelematica;
    ServiziTelematico().InviaFileConSuiteTelematica = InviaFileConSuiteTelematica;
    ServiziMenuComune().GetVersioneDellaSuiteTelematica = GetVersioneDellaSuiteTelematica;
    EsportaFileVersoSuiteRegistro() = EsportaFileVersoSuiteTelematica;
}
