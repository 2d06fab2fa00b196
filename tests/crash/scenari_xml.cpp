// The crash scenario of the import of returns from XML table files: the
// companies' returns, whose rows hold 1 in rf001, imported one after another
// from a folder whose rows hold 7, each return in one transaction after the
// deletion of its sections. After the kill every return is whole, either as
// it was or as the folder has it, and every acknowledged one as the folder
// has it.
#include <QDir>
#include <map>

#include "database/dataapi.h"
#include "database/importazionedichiaranti.h"
#include "database/locks.h"
#include "database/xmltables.h"
#include "framework/globals.h"
#include "tests/crash/scenari.h"

namespace crash {

namespace {

constexpr int kSocietaXml = 1000;
constexpr int kRigheXml = 6;        // frontispiece, sections 5 and 15, three elements of 12
constexpr int kImportiXml = 5;      // of which rows with an amount

QString cfXml(int n) { return QStringLiteral("%1").arg(20000000000LL + n, 11, 10, QChar('0')); }
QString cartellaXml(const Motore& m) { return m.cartella + QStringLiteral("/scambio/"); }

void scriviFileXml(const Motore& m, const QString& tabella, bool elementi, bool importo)
{
    TContenutoXML c;
    c.Campi = CreaListaCampi({{QStringLiteral("key1"), tcText, 16}});
    if (elementi)
        c.Campi.push_back({QStringLiteral("key2"), tcInteger, 0});
    if (importo)
        c.Campi.push_back({QStringLiteral("rf001"), tcFloat, 0});
    c.Binarie.assign(c.Campi.size(), false);
    for (int n = 1; n <= kSocietaXml; ++n)
        for (int e = 1; e <= (elementi ? 3 : 1); ++e) {
            std::vector<QVariant> riga{cfXml(n)};
            if (elementi)
                riga.push_back(e);
            if (importo)
                riga.push_back(QStringLiteral("7"));
            c.Righe.push_back(riga);
        }
    ScriviContenutoXML(cartellaXml(m) + QStringLiteral("2025QRV@") + tabella + QStringLiteral(".xml"), c);
}

void preparaXml(const Motore& m)
{
    QDir().mkpath(cartellaXml(m));
    m.crea();
    m.esegui(QStringLiteral("create table prova_fd (key1 varchar(16) primary key, newstatus varchar(10))"));
    m.esegui(QStringLiteral("create table sez_5 (key1 varchar(16), newstatus varchar(10), rf001 numeric(15,2))"));
    m.esegui(QStringLiteral("create table sez_12 (key1 varchar(16), key2 integer, newstatus varchar(10), rf001 numeric(15,2))"));
    m.esegui(QStringLiteral("create table sez_15 (key1 varchar(16), newstatus varchar(10), rf001 numeric(15,2))"));
    m.esegui(QStringLiteral("create table prova_au (key1 varchar(16) primary key, cogn_rag_s varchar(60), nome varchar(20))"));
    m.esegui(QStringLiteral("create table prova_au_altro (key1 varchar(16) primary key, cod_att_ varchar(8))"));
    m.esegui(QStringLiteral("create table prova_f24_banca (key1 varchar(16), key2 integer, iban varchar(27))"));
    QStringList fd, uno, dodici;
    for (int n = 1; n <= kSocietaXml; ++n) {
        fd << QStringLiteral("('%1')").arg(cfXml(n));
        uno << QStringLiteral("('%1', 1)").arg(cfXml(n));
        dodici << QStringLiteral("('%1', 1, 1), ('%1', 2, 1), ('%1', 3, 1)").arg(cfXml(n));
    }
    m.esegui(QStringLiteral("insert into prova_fd (key1) values ") + fd.join(QStringLiteral(", ")));
    m.esegui(QStringLiteral("insert into prova_au (key1) values ") + fd.join(QStringLiteral(", ")));
    m.esegui(QStringLiteral("insert into sez_5 (key1, rf001) values ") + uno.join(QStringLiteral(", ")));
    m.esegui(QStringLiteral("insert into sez_15 (key1, rf001) values ") + uno.join(QStringLiteral(", ")));
    m.esegui(QStringLiteral("insert into sez_12 (key1, key2, rf001) values ") + dodici.join(QStringLiteral(", ")));
    scriviFileXml(m, QStringLiteral("prova_fd"), false, false);
    scriviFileXml(m, QStringLiteral("sez_5"), false, true);
    scriviFileXml(m, QStringLiteral("sez_15"), false, true);
    scriviFileXml(m, QStringLiteral("sez_12"), true, true);
    scriviFileXml(m, QStringLiteral("prova_au"), false, false);
}

int lavoraXml(const Motore& m)
{
    connetti(m);
    if (!InitLocks(m.database))
        return 1;
    PrgConf.AppInfo.Sigla = QStringLiteral("QRV");
    TImportazioneDichiarazioni imp;
    if (!imp.Carica(cartellaXml(m)) || !imp.Rifiutati.isEmpty())
        return 1;
    di(QStringLiteral("PRONTO"));
    for (int n = 1; n <= kSocietaXml; ++n) {
        di(QStringLiteral("INIZIO %1").arg(n));
        if (!imp.ImportaDichiarazione(cfXml(n), cfXml(n), true))
            return 1;
        di(QStringLiteral("OK %1").arg(n));
    }
    return 0;
}

QStringList verificaXml(const Motore& m, const Esito& e)
{
    if (const QString integ = m.integrita(); !integ.isEmpty())
        return {QStringLiteral("integrità: ") + integ};
    if (!e.ucciso && e.codice != 0)
        return {QStringLiteral("il lavoro è finito con il codice %1").arg(e.codice)};
    const QStringList confermati = e.con(QStringLiteral("OK "));
    const int ultimo = confermati.isEmpty() ? 0 : confermati.last().toInt();
    std::map<QString, int> righe, nuove;
    for (const char* t : {"prova_fd", "sez_5", "sez_12", "sez_15"})
        for (const QString& r : m.righe(QStringLiteral("select key1, count(*) from %1 group by key1").arg(QLatin1String(t))))
            righe[r.section('|', 0, 0)] += r.section('|', 1).toInt();
    for (const char* t : {"sez_5", "sez_12", "sez_15"})
        for (const QString& r : m.righe(QStringLiteral("select key1, count(*) from %1 where rf001 = 7 group by key1").arg(QLatin1String(t))))
            nuove[r.section('|', 0, 0)] += r.section('|', 1).toInt();
    QStringList problemi;
    int importate = 0;
    for (int n = 1; n <= kSocietaXml; ++n) {
        const QString cf = cfXml(n);
        if (righe[cf] != kRigheXml || (nuove[cf] != 0 && nuove[cf] != kImportiXml))
            problemi << QStringLiteral("dichiarazione %1 importata a metà: %2 righe, %3 importate").arg(cf).arg(righe[cf]).arg(nuove[cf]);
        else if (n <= ultimo && nuove[cf] != kImportiXml)
            problemi << QStringLiteral("dichiarazione %1 confermata ma non importata").arg(cf);
        if (nuove[cf] == kImportiXml)
            ++importate;
    }
    if (importate > ultimo + 1)
        problemi << QStringLiteral("%1 dichiarazioni importate oltre l'ultima confermata (%2)").arg(importate).arg(ultimo);
    return problemi;
}

} // namespace

Scenario scenarioImportaXml()
{
    return {QStringLiteral("importaxml"),
            QStringLiteral("dichiarazioni importate da file XML una per transazione: ognuna intera, com'era o come "
                           "nei file, ogni confermata come nei file"),
            preparaXml,
            [](const Motore& m) { return QStringList{QStringLiteral("lavora"), QStringLiteral("importaxml")} + m.argomenti(); },
            100,
            1500,
            verificaXml,
            {}};
}

int lavoraImportaXml(const Motore& m) { return lavoraXml(m); }

} // namespace crash
