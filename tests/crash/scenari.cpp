// The scenarios of the crash harness: each a worker (run in the child that
// gets killed, through the program's own code) and a check (run by the
// harness afterwards with the engines' native drivers).
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QThread>
#include <functional>
#include <map>

#include "database/backup.h"
#include "database/backup_engine.h"
#include "database/dataapi.h"
#include "database/dbintegrita.h"
#include "database/dbresources.h"
#include "database/eliminazione.h"
#include "database/locks.h"
#include "database/resinfo.h"
#include "database/restructure.h"
#include "database/statosq.h"
#include "database/strumenticodici.h"
#include "database/tablecreate.h"
#include "database/xmltables.h"
#include "database/systables_trace.h"
#include "framework/globals.h"
#include "framework/semaforo.h"
#include "platform/encoding.h"
#include "platform/errors.h"
#include "tests/crash/scenari.h"
#include "tests/support/chiaveprova.h"

namespace crash {

QStringList GuastoDiFondo(const Motore& m, const Esito* e)
{
    const QString integ = m.integrita();
    if (!integ.isEmpty())
        return {QStringLiteral("integrità: ") + integ};
    if (e && !e->ucciso && e->codice != 0)
        return {QStringLiteral("il lavoro è finito con il codice %1").arg(e->codice)};
    return {};
}

namespace {

// ------------------------------------------------------------------- righe
//
// The worker writes returns one after another through the data API: each in
// one transaction, the frontispiece row, one row of section 5, three rows of
// the multi-element section 12, and the states of both sections; after each
// commit it prints "OK n". After the kill every acknowledged return must be
// there whole, and no return may be there in part.

QString cfRiga(int n) { return QStringLiteral("CF%1").arg(n, 14, 10, QChar('0')); }

void preparaRighe(const Motore& m)
{
    QDir().mkpath(m.cartella);
    m.crea();
    m.esegui(QStringLiteral("create table prova_fd (key1 varchar(16) primary key, key20 varchar(1), key21 varchar(20), "
                            "key22 varchar(30), statosq varchar(100), relazsq varchar(100), newstatus varchar(10), "
                            "ultmoddate varchar(12), username varchar(30))"));
    m.esegui(QStringLiteral("create table sez_5 (key1 varchar(16), newstatus varchar(10), rf001 numeric(15,2))"));
    m.esegui(QStringLiteral("create table sez_12 (key1 varchar(16), key2 integer, newstatus varchar(10), rf001 numeric(15,2))"));
    m.esegui(QStringLiteral("create table sez_15 (key1 varchar(16), newstatus varchar(10), rf001 numeric(15,2))"));
}

int lavoraRighe(const Motore& m)
{
    connetti(m);
    di(QStringLiteral("PRONTO"));
    for (int n = 1;; ++n) {
        const QString cf = cfRiga(n);
        di(QStringLiteral("INIZIO %1").arg(n));
        if (!InizioTransazione())
            return 1;
        bool ok = InsertValoreCampo(QStringLiteral("prova_fd"), {"key1", "statosq", "relazsq"},
                                    {cf, qrv::statosq::vuoto(), qrv::statosq::vuoto()}) &&
                  InsertValoreCampo(QStringLiteral("sez_5"), {"key1", "newstatus", "rf001"}, {cf, "", n * 1.25});
        for (int e = 1; ok && e <= 3; ++e)
            ok = InsertValoreCampo(QStringLiteral("sez_12"), {"key1", "key2", "newstatus", "rf001"}, {cf, e, e == 2 ? "R" : "", e});
        ok = ok && UpdateStatusSQ(5, cf) && UpdateStatusSQ(12, cf) && ConsolidaTransazione();
        FineTransazione();
        if (!ok)
            return 1;
        di(QStringLiteral("OK %1").arg(n));
    }
}

QStringList verificaRighe(const Motore& m, const Esito& e)
{
    if (const QStringList guasto = GuastoDiFondo(m); !guasto.isEmpty())
        return guasto;
    QStringList problemi;
    const int ultimo = e.ultimoConfermato();
    std::map<QString, QString> stato;
    for (const QString& r : m.righe(QStringLiteral("select key1, statosq from prova_fd")))
        stato[r.section('|', 0, 0)] = r.section('|', 1);
    std::map<QString, int> n5, n12;
    for (const QString& r : m.righe(QStringLiteral("select key1, count(*) from sez_5 group by key1")))
        n5[r.section('|', 0, 0)] = r.section('|', 1).toInt();
    for (const QString& r : m.righe(QStringLiteral("select key1, count(*) from sez_12 group by key1")))
        n12[r.section('|', 0, 0)] = r.section('|', 1).toInt();
    // Every acknowledged return whole, with its states.
    for (int n = 1; n <= ultimo; ++n) {
        const QString cf = cfRiga(n);
        const QString s = stato.count(cf) ? stato[cf] : QString();
        if (!stato.count(cf) || n5[cf] != 1 || n12[cf] != 3)
            problemi << QStringLiteral("dichiarazione %1 confermata ma incompleta (%2/%3/%4)").arg(cf).arg(stato.count(cf)).arg(n5[cf]).arg(n12[cf]);
        else if (s.mid(4, 1) != QLatin1String("C") || s.mid(11, 1) != QLatin1String("R"))
            problemi << QStringLiteral("stato di %1 non vero: %2").arg(cf, s.left(12));
    }
    // Whatever else is there is whole too (a commit the worker had no time to print).
    for (const auto& [cf, s] : stato)
        if (n5[cf] != 1 || n12[cf] != 3)
            problemi << QStringLiteral("dichiarazione %1 scritta a metà").arg(cf);
    for (const auto& [cf, k] : n12)
        if (!stato.count(cf))
            problemi << QStringLiteral("righe di %1 senza frontespizio").arg(cf);
    if (int(stato.size()) > ultimo + 1)
        problemi << QStringLiteral("%1 dichiarazioni oltre l'ultima confermata (%2)").arg(stato.size()).arg(ultimo);
    return problemi;
}

// ------------------------------------------------------------- ristruttura
//
// The worker rebuilds the table of section 12 from two descriptions in turn
// (a column added and a text widened, then taken back). After the kill the
// table must hold every row with its values, in one of the two structures.

constexpr int kRigheRistruttura = 2000;

QString colonna(const QString& nome, int pos, const QString& tipo, int len = 0)
{
    return QStringLiteral("[%1]\nPosizione=%2\nTipoCampo=%3\nLenCampo=%4\n").arg(nome).arg(pos).arg(tipo).arg(len);
}

QString descrizione(bool larga)
{
    QString t = QStringLiteral("[globale]\nFileDBF=q12\nTitolo=Quadro di prova\n") + colonna("key1", 1, "A", 16) +
                colonna("newstatus", 2, "A", 10) + colonna("ultmoddate", 3, "A", 12) + colonna("username", 4, "A", 30);
    if (larga)
        t += colonna("descr", 5, "A", 30) + colonna("importo", 6, "N") + colonna("nota", 7, "A", 10);
    else
        t += colonna("descr", 5, "A", 20) + colonna("importo", 6, "N");
    return t;
}

// The test section among the shipped definitions, in one of its two descriptions.
void quadroDiProva(bool larga)
{
    QString& indice = Definizioni().file[QStringLiteral("qrv-2025.inf")];
    if (!indice.contains(QLatin1String("FileRes=q12.res")))
        indice += QStringLiteral("\r\n[12]\r\nFileRes=q12.res\r\n");
    Definizioni().file[QStringLiteral("q12.res")] = descrizione(larga);
}

void preparaRistruttura(const Motore& m)
{
    QDir().mkpath(m.cartella);
    m.crea();
}

int lavoraRistruttura(const Motore& m)
{
    // The table as the program creates it, with its rows, before the kills
    // begin; the trace table the rebuild records in.
    quadroDiProva(false);
    if (!AvviaProgramma(m, {495, 12}))
        return 1;
    if (!ImpiantoFatto()) {
        // In one operation of the engine, as a copy writes its rows.
        std::vector<qrv::Row> righe;
        for (int g = 1; g <= kRigheRistruttura; ++g)
            righe.push_back({QStringLiteral("K%1").arg(g), QStringLiteral("riga %1").arg(g), g * 1.5});
        if (!GetUniDB()->InserisciRighe(QStringLiteral("q12"), {"key1", "descr", "importo"}, righe))
            return 1;
    }
    Pronto();
    for (int i = 0;; ++i) {
        const bool larga = i % 2 == 0;
        quadroDiProva(larga);
        FreeResInfoList();
        if (!CreaResInfoList(PrgConf.NomeFileRes))
            return 1;
        di(QStringLiteral("INIZIO ") + (larga ? "larga" : "stretta"));
        if (!RistrutturaTabella(12, false, nullptr))
            return 1;
        di(QStringLiteral("OK ") + (larga ? "larga" : "stretta"));
    }
}

QStringList verificaRistruttura(const Motore& m, const Esito&)
{
    if (const QStringList guasto = GuastoDiFondo(m); !guasto.isEmpty())
        return guasto;
    QStringList problemi;
    QStringList r;
    try {
        r = m.righe(QStringLiteral("select count(*), sum(importo), min(descr), max(descr), count(distinct key1) from q12"));
    } catch (const qrv::EEccezione& ex) {
        return {QStringLiteral("tabella q12 non leggibile: ") + ex.message()};
    }
    const double somma = 1.5 * kRigheRistruttura * (kRigheRistruttura + 1) / 2;
    const QStringList v = r.value(0).split('|');
    if (v.value(0).toInt() != kRigheRistruttura || std::abs(v.value(1).toDouble() - somma) > 0.001 ||
        v.value(2) != QLatin1String("riga 1") || v.value(3) != QLatin1String("riga 999") || v.value(4).toInt() != kRigheRistruttura)
        problemi << QStringLiteral("righe di q12 non integre: ") + r.value(0);
    return problemi;
}

// ---------------------------------------------------------------- restore
//
// The database holds one of three contents (A, B, C: different rows); the
// worker, a connected program, restores the backups of A and B in turn. After
// the kill the database must open, pass its integrity check and hold exactly
// the content it had before the restore under way or the one it brings.

QString firma(const Motore& m)
{
    const QStringList r = m.righe(QStringLiteral("select count(*), coalesce(sum(k), 0), min(v), max(v) from t"));
    const QString s = r.value(0);
    if (s.startsWith(QLatin1String("2000|")) && s.endsWith(QLatin1String("|A1|A999")))
        return QStringLiteral("A");
    if (s.startsWith(QLatin1String("3000|")) && s.endsWith(QLatin1String("|B1|B999")))
        return QStringLiteral("B");
    if (s.startsWith(QLatin1String("1000|")) && s.endsWith(QLatin1String("|C1|C999")))
        return QStringLiteral("C");
    return QStringLiteral("?(") + s + ')';
}

void riempi(const Motore& m, const QString& lettera, int n)
{
    m.esegui(QStringLiteral("delete from t"));
    m.esegui(QStringLiteral("insert into t (k, v) select g, '%1' || g from %2")
                 .arg(lettera, m.sqlite() ? QStringLiteral("(with recursive s(g) as (select 1 union all select g + 1 from s where g < %1) select g from s)").arg(n)
                                          : QStringLiteral("generate_series(1, %1) g").arg(n)));
}

QString fileBackup(const Motore& m, const QString& lettera)
{
    return m.cartella + QStringLiteral("/restore_") + m.nome + '_' + lettera + QStringLiteral(".bak");
}

void backupMotore(const Motore& m, const QString& file)
{
    if (m.sqlite())
        qrv::backup::sqliteBackup(m.fileSqlite(), file);
    else
        qrv::backup::pgBackup(m.pg, m.database, file);
}

std::map<QString, QString> g_primaDelRestore;  // engine -> content before the run

void preparaRestore(const Motore& m)
{
    QDir().mkpath(m.cartella);
    if (!QFileInfo::exists(fileBackup(m, "B"))) {
        m.crea();
        m.esegui(QStringLiteral("create table t (k integer primary key, v varchar(20) not null)"));
        riempi(m, "A", 2000);
        backupMotore(m, fileBackup(m, "A"));
        riempi(m, "B", 3000);
        backupMotore(m, fileBackup(m, "B"));
        riempi(m, "C", 1000);
    }
    g_primaDelRestore[m.nome] = firma(m);
}

int lavoraRestore(const Motore& m)
{
    connetti(m);
    if (!InitLocks(m.database))
        return 1;
    di(QStringLiteral("PRONTO"));
    for (int i = 0;; ++i) {
        const QString lettera = i % 2 ? QStringLiteral("B") : QStringLiteral("A");
        di(QStringLiteral("INIZIO ") + lettera);
        if (!RestoreDatabase(m.database, fileBackup(m, lettera)))
            return 1;
        di(QStringLiteral("OK ") + lettera);
    }
}

QStringList verificaRestore(const Motore& m, const Esito& e)
{
    if (const QStringList guasto = GuastoDiFondo(m); !guasto.isEmpty())
        return guasto;
    const QStringList fatti = e.con(QStringLiteral("OK ")), iniziati = e.con(QStringLiteral("INIZIO "));
    // Before: the last completed restore (or what the run started from);
    // after: the restore under way, if one had begun.
    const QString prima = fatti.isEmpty() ? g_primaDelRestore[m.nome] : fatti.last();
    const QString inCorso = iniziati.size() > fatti.size() ? iniziati.last() : prima;
    const QString ora = firma(m);
    if (ora != prima && ora != inCorso)
        return {QStringLiteral("contenuto %1, atteso %2 o %3").arg(ora, prima, inCorso)};
    return {};
}

// ------------------------------------------------------------------ locks
//
// The worker, a connected program, takes a record lock, a shared key, a
// named lock and the work semaphore, and holds them. Once it is killed,
// another program must get every one of them within a few seconds.

const QString kChiave = QStringLiteral("RSSMRA80A01H501U");
QString fileSemaforo(const Motore& m) { return m.cartella + QStringLiteral("/semaforo.txt"); }

void preparaLocks(const Motore& m)
{
    QDir().mkpath(m.cartella);
    if (!QFileInfo::exists(m.cartella + QStringLiteral("/creato"))) {
        m.crea();
        QFile(m.cartella + QStringLiteral("/creato")).open(QIODevice::WriteOnly);
    }
}

void identita(const QString& utente)
{
    PrgConf.AppInfo.Sigla = QStringLiteral("QRV");
    TLockIdentita id;
    id.NomeUtente = utente;
    id.Computer = QStringLiteral("pc-") + utente;
    id.Sigla = QStringLiteral("QRV");
    id.Applicazione = QStringLiteral("Crash");
    SetIdentitaLocks(id);
}

int lavoraLocks(const Motore& m)
{
    qrv::LockFile semaforo;
    while (semaforo.tryAcquire(fileSemaforo(m)) != qrv::LockFile::Esito::Preso)
        QThread::msleep(20);
    connetti(m);
    identita(QStringLiteral("worker"));
    if (!InitLocks(m.database) || !StartLock(kChiave, ltKey, QStringLiteral("Crash"), false) ||
        !StartLock(QStringLiteral("CONDIVISO"), ltShareKey, QStringLiteral("Crash"), false) ||
        !AcquisisciLock(QStringLiteral("Lock_Backup"), QStringLiteral("Crash"), false))
        return 1;
    di(QStringLiteral("OK presi"));
    di(QStringLiteral("PRONTO"));
    for (;;)
        QThread::sleep(1);
}

// The other program: tries every lock without waiting windows until it has
// them all; prints "PRESI ms" or "NON PRESI".
int prendiLocks(const Motore& m, int secondi)
{
    connetti(m);
    identita(QStringLiteral("altro"));
    if (!InitLocks(m.database))
        return 1;
    TLocks* l = GetLocks();
    QElapsedTimer t;
    t.start();
    bool chiave = false, condiviso = false, nominato = false;
    while (t.elapsed() < secondi * 1000) {
        chiave = chiave || l->StartLockKey(NomeLock(kChiave, ltKey), QStringLiteral("Verifica"), 1000) == 0;
        nominato = nominato || l->StartLockTabella(NomeLock(QStringLiteral("Lock_Backup"), ltTabella), QStringLiteral("Verifica"), 1000) == 0;
        // Nothing of the dead program is left in the list, its shared key included.
        condiviso = true;
        for (const TLockRiga& r : l->ListaLocks())
            condiviso = condiviso && r.NomeUtente != QLatin1String("worker");
        if (chiave && condiviso && nominato) {
            di(QStringLiteral("PRESI %1").arg(t.elapsed()));
            return 0;
        }
        QThread::msleep(100);
    }
    di(QStringLiteral("NON PRESI %1%2%3").arg(chiave).arg(condiviso).arg(nominato));
    return 1;
}

QStringList verificaLocks(const Motore& m, const Esito& e)
{
    QStringList problemi;
    QElapsedTimer t;
    t.start();
    qrv::LockFile s;
    while (s.tryAcquire(fileSemaforo(m)) != qrv::LockFile::Esito::Preso) {
        if (t.elapsed() > 5000) {
            problemi << QStringLiteral("semaforo non ripreso entro 5 secondi");
            break;
        }
        QThread::msleep(50);
    }
    s.release();
    if (e.con(QStringLiteral("OK ")).isEmpty())
        return problemi;  // killed before it held the database locks
    QProcess p;
    p.start(programma(), QStringList{QStringLiteral("prendi-locks")} + m.argomenti() + QStringList{QStringLiteral("10")});
    p.waitForFinished(30000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    if (!out.startsWith(QLatin1String("PRESI ")))
        problemi << QStringLiteral("lock del processo ucciso non ripresi entro 10 secondi: ") + out;
    else if (out.mid(6).toInt() > 5000)
        problemi << QStringLiteral("lock ripresi solo dopo %1 ms").arg(out.mid(6));
    return problemi;
}


// ------------------------------------------------------------------ elimina
//
// The worker deletes the returns of companies one after another (frontispiece
// and three section tables, one of them with three elements), printing "OK n"
// after each. Every company also has its registry row, its other data and an
// F24 bank account, in tables whose resource ids the registry's aliases and
// the bank archive place among the sections'. After the kill every
// acknowledged return is gone entirely, every other one is whole, and no
// company has lost a row of the registry or of the archives.

constexpr int kSocieta = 3000;
constexpr int kRigheDichiarazione = 6;  // rows of one return over the four section tables

QString cfSocieta(int n) { return QStringLiteral("%1").arg(10000000000LL + n, 11, 10, QChar('0')); }

void preparaElimina(const Motore& m)
{
    preparaRighe(m);
    m.esegui(QStringLiteral("create table prova_au (key1 varchar(16) primary key, cogn_rag_s varchar(60), nome varchar(20))"));
    m.esegui(QStringLiteral("create table prova_au_altro (key1 varchar(16) primary key, cod_att_ varchar(8))"));
    m.esegui(QStringLiteral("create table prova_f24_banca (key1 varchar(16), key2 integer, iban varchar(27))"));
    auto valori = [](const std::function<QString(const QString&)>& riga) {
        QStringList r;
        for (int n = 1; n <= kSocieta; ++n)
            r << riga(cfSocieta(n));
        return r.join(QStringLiteral(", "));
    };
    m.esegui(QStringLiteral("insert into prova_au (key1, cogn_rag_s, nome) values ") +
             valori([](const QString& cf) { return QStringLiteral("('%1', 'SOCIETA %1', '')").arg(cf); }));
    m.esegui(QStringLiteral("insert into prova_au_altro (key1, cod_att_) values ") +
             valori([](const QString& cf) { return QStringLiteral("('%1', '62.10.00')").arg(cf); }));
    m.esegui(QStringLiteral("insert into prova_f24_banca (key1, key2, iban) values ") +
             valori([](const QString& cf) { return QStringLiteral("('%1', 1, 'IT60X0542811101000000123456')").arg(cf); }));
    m.esegui(QStringLiteral("insert into prova_fd (key1) values ") +
             valori([](const QString& cf) { return QStringLiteral("('%1')").arg(cf); }));
    m.esegui(QStringLiteral("insert into sez_5 (key1, rf001) values ") +
             valori([](const QString& cf) { return QStringLiteral("('%1', 1)").arg(cf); }));
    m.esegui(QStringLiteral("insert into sez_15 (key1, rf001) values ") +
             valori([](const QString& cf) { return QStringLiteral("('%1', 1)").arg(cf); }));
    m.esegui(QStringLiteral("insert into sez_12 (key1, key2, rf001) values ") + valori([](const QString& cf) {
                 return QStringLiteral("('%1', 1, 1), ('%1', 2, 2), ('%1', 3, 3)").arg(cf);
             }));
}

// The check a program's start makes of its database's file, the
// connection already open on it.
bool controlloAvvio(const Motore& m) { return VerificaFileDatabase(*GetUniDB(), m.database, false); }

// A job on the companies one by one under the locks, telling each start
// and each end; it stops at the first step that fails. `comeAvvio`: the
// worker connects as a program's start does, the check of its file included.
int lavoraSocieta(const Motore& m, const std::function<bool(int)>& passo, bool comeAvvio = false)
{
    connetti(m);
    if ((comeAvvio && !controlloAvvio(m)) || !InitLocks(m.database))
        return 1;
    di(QStringLiteral("PRONTO"));
    for (int n = 1; n <= kSocieta; ++n) {
        di(QStringLiteral("INIZIO %1").arg(n));
        if (!passo(n))
            return 1;
        di(QStringLiteral("OK %1").arg(n));
    }
    return 0;
}

bool eliminaDichiarazione(int n) { return EliminaContribuente(cfSocieta(n), teDichiarazione); }

int lavoraElimina(const Motore& m) { return lavoraSocieta(m, eliminaDichiarazione); }

// Rows by tax code over the tables, counted by the engine in one read.
QHash<QString, int> righePerCodice(const Motore& m, std::initializer_list<const char*> tabelle)
{
    QStringList parti;
    for (const char* t : tabelle)
        parti << QStringLiteral("select key1 from %1").arg(QLatin1String(t));
    QHash<QString, int> righe;
    for (const QString& r : m.righe(QStringLiteral("select key1, count(*) from (%1) r group by key1").arg(parti.join(QLatin1String(" union all ")))))
        righe[r.section('|', 0, 0)] = r.section('|', 1).toInt();
    return righe;
}

QStringList verificaElimina(const Motore& m, const Esito& e)
{
    if (const QStringList guasto = GuastoDiFondo(m, &e); !guasto.isEmpty())
        return guasto;
    QStringList problemi;
    const int ultimo = e.ultimoConfermato();
    QHash<QString, int> dichiarazioni = righePerCodice(m, {"prova_fd", "sez_5", "sez_12", "sez_15"});
    QHash<QString, int> condivise = righePerCodice(m, {"prova_au", "prova_au_altro", "prova_f24_banca"});
    int eliminate = 0;
    for (int n = 1; n <= kSocieta; ++n) {
        const QString cf = cfSocieta(n);
        const int k = dichiarazioni[cf];
        if (k == 0)
            ++eliminate;
        if (n <= ultimo && k != 0)
            problemi << QStringLiteral("dichiarazione %1 eliminata (confermata) ma con %2 righe").arg(cf).arg(k);
        else if (k != 0 && k != kRigheDichiarazione)
            problemi << QStringLiteral("dichiarazione %1 eliminata a metà: %2 righe di %3").arg(cf).arg(k).arg(kRigheDichiarazione);
        if (condivise[cf] != 3)
            problemi << QStringLiteral("società %1: %2 righe di anagrafica e archivi su 3").arg(cf).arg(condivise[cf]);
    }
    // In order: at most the one the worker had no time to acknowledge.
    if (eliminate > ultimo + 1)
        problemi << QStringLiteral("%1 dichiarazioni eliminate oltre l'ultima confermata (%2)").arg(eliminate).arg(ultimo);
    return problemi;
}

// ------------------------------------------------------------------ rinomina
//
// The worker renames the companies' codes one after another with the
// support tool, every table of the database in one run, printing "OK n"
// after each. After the kill every acknowledged company is under its new
// code in every table, and every other one wholly under its old code or
// wholly under its new one: never split between the two.

constexpr int kRigheSocieta = kRigheDichiarazione + 3;  // the return, the registry and the archives

QString cfNuovo(int n) { return QStringLiteral("N%1").arg(n, 10, 10, QChar('0')); }

int lavoraRinomina(const Motore& m)
{
    return lavoraSocieta(m, [](int n) { return LoopRenameCodFisc(cfSocieta(n), cfNuovo(n)); });
}

QStringList verificaRinomina(const Motore& m, const Esito& e)
{
    if (const QStringList guasto = GuastoDiFondo(m, &e); !guasto.isEmpty())
        return guasto;
    QStringList problemi;
    const int ultimo = e.ultimoConfermato();
    QHash<QString, int> righe =
        righePerCodice(m, {"prova_fd", "sez_5", "sez_12", "sez_15", "prova_au", "prova_au_altro", "prova_f24_banca"});
    for (int n = 1; n <= kSocieta; ++n) {
        const int vecchio = righe[cfSocieta(n)], nuovo = righe[cfNuovo(n)];
        if (n <= ultimo && (vecchio != 0 || nuovo != kRigheSocieta))
            problemi << QStringLiteral("società %1 rinominata (confermata): %2 righe col vecchio codice, %3 col nuovo")
                            .arg(n).arg(vecchio).arg(nuovo);
        else if (!((vecchio == kRigheSocieta && nuovo == 0) || (vecchio == 0 && nuovo == kRigheSocieta)))
            problemi << QStringLiteral("società %1 rinominata a metà: %2 righe col vecchio codice, %3 col nuovo")
                            .arg(n).arg(vecchio).arg(nuovo);
    }
    return problemi;
}

// ------------------------------------------------------------------ importa
//
// The worker, a starting program, imports a general table from the import
// folder again and again, from two files in turn (contents A and B, each
// newer than the last), while a file named after the frontispiece's table,
// with one row, lies in the folder too. After the kill the general table
// holds the content of the last import or of the one under way, whole; the
// frontispiece keeps its rows, and its file is still in the folder.

constexpr int kDichiarazioniImporta = 500;

QString cartellaImporta(const Motore& m) { return m.cartella + QStringLiteral("/ImportaDati/"); }
QString fileContenuto(const Motore& m, const QString& lettera)
{
    return m.cartella + QStringLiteral("/tbgen_") + lettera + QStringLiteral(".xml");
}

// A table file of the general table: n rows "<letter>1".."<letter>n".
void scriviContenuto(const QString& file, const QString& lettera, int n)
{
    TContenutoXML c;
    c.Campi = CreaListaCampi({{QStringLiteral("key1"), tcText, 10}, {QStringLiteral("descr"), tcText, 40}});
    c.Binarie = {false, false};
    for (int i = 1; i <= n; ++i)
        c.Righe.push_back({lettera + QString::number(i), QStringLiteral("descrizione %1 %2").arg(lettera).arg(i)});
    ScriviContenutoXML(file, c);
}

QString firmaGenerale(const Motore& m)
{
    const QString s = m.righe(QStringLiteral("select count(*), min(key1), max(key1) from tbgen_prova")).value(0);
    if (s == QLatin1String("2000|A1|A999"))
        return QStringLiteral("A");
    if (s == QLatin1String("3000|B1|B999"))
        return QStringLiteral("B");
    return QStringLiteral("?(") + s + ')';
}

void preparaImporta(const Motore& m)
{
    QDir(cartellaImporta(m)).removeRecursively();
    QDir().mkpath(cartellaImporta(m));
    m.crea();
    m.esegui(QStringLiteral("create table prova_fd (key1 varchar(16) primary key, key20 varchar(1), key21 varchar(20), "
                            "key22 varchar(30), statosq varchar(100), relazsq varchar(100), newstatus varchar(10), "
                            "ultmoddate varchar(12), username varchar(30))"));
    QStringList r;
    for (int n = 1; n <= kDichiarazioniImporta; ++n)
        r << QStringLiteral("('%1')").arg(cfSocieta(n));
    m.esegui(QStringLiteral("insert into prova_fd (key1) values ") + r.join(QStringLiteral(", ")));
}

// A program that imports the general table, started (its file checked as a
// start checks it, when ControlloFile): the import stamps' table, the two
// contents in their folder, and the stray file.
bool preparaImportazioni(const Motore& m, bool ControlloFile = false)
{
    PrgConf.Dirs.ImportaDati = cartellaImporta(m);
    quadroDiProva(false);
    if (!AvviaProgramma(m, {495}, ControlloFile))
        return false;
    scriviContenuto(fileContenuto(m, "A"), QStringLiteral("A"), 2000);
    scriviContenuto(fileContenuto(m, "B"), QStringLiteral("B"), 3000);
    // The stray file: one row named after the returns' frontispiece.
    TContenutoXML una;
    una.Campi = CreaListaCampi({{QStringLiteral("key1"), tcText, 16}});
    una.Binarie = {false};
    una.Righe = {{QStringLiteral("99999999999")}};
    ScriviContenutoXML(cartellaImporta(m) + QStringLiteral("prova_fd.xml"), una);
    return true;
}

// The i-th import: content A when i is even, else B, each newer than the last.
bool importa(const Motore& m, int i)
{
    static const QDateTime base(QDate(2024, 1, 1), QTime(0, 0));
    const qrvtest::ChiaveFirmaProva chiave;
    const QString lettera = i % 2 ? QStringLiteral("B") : QStringLiteral("A");
    const QString f = cartellaImporta(m) + QStringLiteral("tbgen_prova.xml");
    QFile::remove(f);
    if (!QFile::copy(fileContenuto(m, lettera), f))
        return false;
    QFile h(f);
    if (!h.open(QIODevice::ReadWrite) || !h.setFileTime(base.addSecs(i), QFileDevice::FileModificationTime))
        return false;
    // The maker's signed update: it replaces the table whatever its rows
    // (B's 3000 give way to A's 2000) with nobody to confirm it.
    QFile sig(f + QStringLiteral(".sig"));
    if (!sig.open(QIODevice::WriteOnly) || sig.write(qrvtest::ChiaveFirmaProva::Firma(h.readAll())) < 0)
        return false;
    sig.close();
    h.close();
    di(QStringLiteral("INIZIO ") + lettera);
    AggiornaTabelleDaImportaDati();
    // The file leaves the folder once its table has its rows.
    if (QFileInfo::exists(f))
        return false;
    di(QStringLiteral("OK ") + lettera);
    return true;
}

int lavoraImporta(const Motore& m)
{
    // The first import, with the stray file already there, before the kills
    // begin (made once when the starting state is kept aside).
    if (ImpiantoFatto()) {
        PrgConf.Dirs.ImportaDati = cartellaImporta(m);
        quadroDiProva(false);
        if (!AvviaProgramma(m, {495}))
            return 1;
    } else if (!preparaImportazioni(m) || !importa(m, 0))
        return 1;
    Pronto();
    for (int i = 1;; ++i)
        if (!importa(m, i))
            return 1;
}

QStringList verificaImporta(const Motore& m, const Esito& e)
{
    if (const QStringList guasto = GuastoDiFondo(m, &e); !guasto.isEmpty())
        return guasto;
    QStringList problemi;
    const QStringList fatti = e.con(QStringLiteral("OK ")), iniziati = e.con(QStringLiteral("INIZIO "));
    const QString prima = fatti.isEmpty() ? QStringLiteral("A") : fatti.last();
    const QString inCorso = iniziati.size() > fatti.size() ? iniziati.last() : prima;
    QString ora;
    try {
        ora = firmaGenerale(m);
    } catch (const qrv::EEccezione& ex) {
        ora = QStringLiteral("tabella non leggibile: ") + ex.message();
    }
    if (ora != prima && ora != inCorso)
        problemi << QStringLiteral("tabella generale con %1, attesa %2 o %3").arg(ora, prima, inCorso);
    const QString fd = m.righe(QStringLiteral("select count(*), min(key1), max(key1) from prova_fd")).value(0);
    if (fd != QStringLiteral("%1|%2|%3").arg(kDichiarazioniImporta).arg(cfSocieta(1), cfSocieta(kDichiarazioniImporta)))
        problemi << QStringLiteral("frontespizio sostituito dal file della cartella: ") + fd;
    if (!QFileInfo::exists(cartellaImporta(m) + QStringLiteral("prova_fd.xml")))
        problemi << QStringLiteral("il file del frontespizio non è più nella cartella");
    return problemi;
}

// ---------------------------------------------------------- due postazioni
//
// The worker is a program that started as every start does, the check of
// its database's file included, and deletes returns one after another as in
// "elimina". Once it is ready another workstation uses the same database: a
// plain read from a process of its own ("lettura", as a command-line tool
// reads), or a second program that starts, imports a general table and
// ends normally ("dueposte"). Neither may take the worker's write-ahead log
// from under it: after the kill every acknowledged deletion is there, every
// other return whole, the database sound, and the import whole.

int lavoraAvviato(const Motore& m) { return lavoraSocieta(m, eliminaDichiarazione, true); }

void preparaDuePoste(const Motore& m)
{
    preparaElimina(m);
    QDir(cartellaImporta(m)).removeRecursively();
    QDir().mkpath(cartellaImporta(m));
}

void letturaEsterna(const Motore& m) { m.righe(QStringLiteral("select count(*) from prova_fd")); }

void secondaPostazione(const Motore& m)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programma(), QStringList{QStringLiteral("seconda")} + m.argomenti());
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished(5000);
        throw qrv::EEccezione(QStringLiteral("la seconda postazione non ha finito il suo lavoro: ") +
                              QString::fromUtf8(p.readAll()).simplified());
    }
}

QStringList verificaDuePoste(const Motore& m, const Esito& e)
{
    QStringList problemi = verificaElimina(m, e);
    if (problemi.isEmpty() && firmaGenerale(m) != QLatin1String("A"))
        problemi << QStringLiteral("tabella generale della seconda postazione con ") + firmaGenerale(m);
    return problemi;
}

} // namespace

int seconda(const Motore& m)
{
    if (!preparaImportazioni(m, true) || !importa(m, 0))
        return 1;
    // A normal end: the lock list and the connection closed, as at exit.
    DoneLocks();
    TUniDB* db = GetUniDB();
    SetUniDB(nullptr);
    delete db;
    return 0;
}

Scenario ScenarioDaVuoto(const QString& Nome, const QString& Descrizione, int MinMs, int MaxMs,
                         std::function<QStringList(const Motore&, const Esito&)> Verifica)
{
    return {Nome,
            Descrizione,
            [](const Motore& m) {
                QDir().mkpath(m.cartella);
                m.crea();
            },
            [Nome](const Motore& m) { return QStringList{QStringLiteral("lavora"), Nome} + m.argomenti(); },
            MinMs,
            MaxMs,
            std::move(Verifica)};
}

std::vector<Scenario> scenari()
{
    auto comando = [](const char* nome) {
        return [nome](const Motore& m) { return QStringList{QStringLiteral("lavora"), QLatin1String(nome)} + m.argomenti(); };
    };
    return {
        {QStringLiteral("righe"),
         QStringLiteral("dichiarazioni scritte una per transazione con i loro stati: ogni confermata intera, nessuna a metà"),
         preparaRighe, comando("righe"), 300, 2500, verificaRighe, {}, Partenza::Preparata, 3, 1000},
        {QStringLiteral("ristruttura"),
         QStringLiteral("tabella ricostruita da due descrizioni a turno: tutte le righe con i loro valori"),
         preparaRistruttura, comando("ristruttura"), 0, 3000, verificaRistruttura, {}, Partenza::Impiantata, 2},
        {QStringLiteral("restore"),
         QStringLiteral("restore continui di due backup: il database resta quello di prima o quello ripristinato, integro"),
         preparaRestore, comando("restore"), 0, 2000, verificaRestore, {}, Partenza::OgniVolta, 2},
        {QStringLiteral("locks"),
         QStringLiteral("lock di record, chiave condivisa, lock nominato e semaforo tenuti: dopo l'uccisione un altro processo li prende entro pochi secondi"),
         preparaLocks, comando("locks"), 0, 300, verificaLocks},
        {QStringLiteral("elimina"),
         QStringLiteral("dichiarazioni eliminate una per transazione: ogni confermata sparita, le altre intere, "
                        "anagrafica e archivi di ogni società intatti"),
         preparaElimina, comando("elimina"), 100, 1500, verificaElimina, {}, Partenza::Preparata, 3},
        {QStringLiteral("rinomina"),
         QStringLiteral("codici fiscali rinominati in tutte le tabelle, uno per transazione: ogni confermato tutto col "
                        "nuovo codice, gli altri interi col vecchio o col nuovo"),
         preparaElimina, comando("rinomina"), 100, 1500, verificaRinomina, {}, Partenza::Preparata, 3},
        {QStringLiteral("importa"),
         QStringLiteral("tabella generale sostituita da \"Importa Dati\" a ogni avvio: vecchie righe o nuove, intere; "
                        "il file con il nome del frontespizio non sostituisce nulla"),
         preparaImporta, comando("importa"), 0, 1500, verificaImporta, {}, Partenza::Impiantata, 3},
        {QStringLiteral("lettura"),
         QStringLiteral("dichiarazioni eliminate da un programma avviato mentre un altro processo legge il database: "
                        "ogni eliminazione confermata resta, il database integro"),
         preparaElimina, comando("avviato"), 300, 1500, verificaElimina, letturaEsterna, Partenza::Preparata, 3},
        {QStringLiteral("dueposte"),
         QStringLiteral("dichiarazioni eliminate da un programma avviato mentre una seconda postazione si avvia, "
                        "importa una tabella generale e si chiude: ogni eliminazione confermata resta, "
                        "il database integro, la tabella importata intera"),
         preparaDuePoste, comando("avviato"), 300, 1500, verificaDuePoste, secondaPostazione, Partenza::Preparata, 3},
        scenarioDistinte(),
        scenarioPassaggioF24(),
        scenarioRipresa(),
        scenarioRipresaAvvio(),
        scenarioImportaXml(),
        scenarioPorting(),
        scenarioBlocchi(),
        scenarioRiporto(),
        scenarioForma(),
    };
}

int lavora(const QString& scenario, const Motore& m)
{
    static const std::map<QString, int (*)(const Motore&)> lavori{{QStringLiteral("righe"), lavoraRighe},
                                                                  {QStringLiteral("ristruttura"), lavoraRistruttura},
                                                                  {QStringLiteral("restore"), lavoraRestore},
                                                                  {QStringLiteral("locks"), lavoraLocks},
                                                                  {QStringLiteral("elimina"), lavoraElimina},
                                                                  {QStringLiteral("rinomina"), lavoraRinomina},
                                                                  {QStringLiteral("importa"), lavoraImporta},
                                                                  {QStringLiteral("avviato"), lavoraAvviato},
                                                                  {QStringLiteral("distinte"), lavoraScenarioDistinte},
                                                                  {QStringLiteral("passaggiof24"), lavoraPassaggioF24},
                                                                  {QStringLiteral("ripresa"), lavoraScenarioRipresa},
                                                                  {QStringLiteral("ripresaavvio"), lavoraScenarioRipresaAvvio},
                                                                  {QStringLiteral("importaxml"), lavoraImportaXml},
                                                                  {QStringLiteral("porting"), lavoraScenarioPorting},
                                                                  {QStringLiteral("blocchi"), lavoraScenarioBlocchi},
                                                                  {QStringLiteral("riporto"), lavoraScenarioRiporto},
                                                                  {QStringLiteral("forma"), lavoraScenarioForma}};
    const auto it = lavori.find(scenario);
    if (it == lavori.end()) {
        di(QStringLiteral("scenario sconosciuto: ") + scenario);
        return 2;
    }
    return it->second(m);
}

int prendi(const Motore& m, int secondi) { return prendiLocks(m, secondi); }

// Marks sections from..to to recalculate, one save at a time, as a
// workstation does while another one works on the same return.
int marca(const Motore& m, int da, int a)
{
    connetti(m);
    // The database is the status test's, whose frontispiece is the table the
    // program ships, under its own name.
    const auto nomi = qrv::dbResources().nomeTabella;
    qrv::dbResources().nomeTabella = [nomi](int id, bool b, const QString& f) {
        return id == 3 ? QStringLiteral("qrv_2025_fd") : nomi(id, b, f);
    };
    di(QStringLiteral("PRONTO"));
    for (int q = da; q <= a; ++q) {
        if (!SetQuadriDaRivedere(QStringLiteral("RSSMRA80A01H501U"), {q}))
            return 1;
        di(QStringLiteral("OK %1").arg(q));
    }
    return 0;
}

int sessione(const Motore& m)
{
    connetti(m);
    if (!InitLocks(m.database))
        return 1;
    di(QStringLiteral("PRONTO"));
    for (;;)
        QThread::sleep(1);
}

} // namespace crash
