// The update of the Agency's control programs against a fake update server,
// on both engines: a newer program is found, downloaded, verified and put in
// place with its row; an older or equal one is left alone; every way the
// server or the network can fail, and every archive the maker did not sign,
// leaves the installed archives and the table as they were and says why;
// and the next filing run uses what was installed.
#include <gtest/gtest.h>

#include "database/dataapi.h"
#include "database/locks.h"
#include "database/tablecreate.h"
#include "filing/aggiornamentocontrolli.h"
#include "filing/programmacontrollo.h"
#include "framework/globals.h"
#include "framework/internet.h"
#include "framework/zip.h"
#include "platform/dialogs.h"
#include "tests/support/chiaveprova.h"
#include "tests/support/db/fixturedb.h"
#include "tests/support/serverprova.h"
#include "tests/support/programmicontrollo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using qrvtest::ServerProva;

namespace {

QByteArray archivio(const QList<std::pair<QString, QByteArray>>& voci)
{
    QTemporaryDir d;
    const QString n = d.filePath("a.jar");
    qrv::zipWrite(n, {voci.begin(), voci.end()});
    QFile f(n);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QString sha(const QByteArray& b) { return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex()); }

QByteArray leggiFile(const QString& n)
{
    QFile f(n);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<assente>");
}

class AggiornamentoControlliDb : public qrvtest::FixtureDatabase {
protected:
    qrvtest::ChiaveFirmaProva chiave;
    QTemporaryDir dir;
    ServerProva server;
    TLimitiRete limitiPrima;
    QString cartella;
    const QByteArray v1 = archivio({{"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\n"}, {"it/Controllo.class", "v1"}});
    const QByteArray v2 = archivio({{"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\n"}, {"it/Controllo.class", "v2"}});

    void SetUp() override
    {
        if (!apriDatabase() || !caricaSpediti())
            return;
        ASSERT_TRUE(CreaTabellaDiPartenza(ID_RES_CONTROLLI, false, {}, 0));
        DoneLocks();
        ASSERT_TRUE(InitLocks(tdb->name()));
        ASSERT_TRUE(server.Avvia());
        limitiPrima = LimitiRete();
        ImpostaLimitiRete({5000, 400});
        cartella = dir.filePath("ControlliTelematici/");
        QDir().mkpath(cartella);
        server.Imposta("/uptxt/GestioneControlliTelematici.txt",
                       ("[Globale]\r\nLinkControlli=" + server.Indirizzo("/ade/controlli.json") +
                        "\r\nLinkIndice=" + server.Indirizzo("/ade/indice.json") + "\r\n[ControlliDaEscludere]\r\nF24A0=1\r\n")
                           .toUtf8(),
                       "text/plain");
        installato();
    }
    void TearDown() override
    {
        ImpostaLimitiRete(limitiPrima);
        DoneLocks();
        FixtureDatabase::TearDown();
    }

    QString tabella() const { return NomeTabellaControlli(); }

    // An archive served with the maker's signature beside it.
    void servi(const QString& percorso, const QByteArray& b)
    {
        server.Imposta(percorso, b);
        server.Imposta(percorso + ".sig", chiave.Firma(b), "text/plain");
    }

    // The program installed before the update: version 9 of 1 March 2025, 9:00.
    void installato()
    {
        ASSERT_TRUE(EseguiSQL("delete from " + tabella()));
        ASSERT_TRUE(InsertValoreCampo(tabella(),
                                      {"key1", "descrizione", "nomejar", "classecontrollo", "classevisualizza",
                                       "datapubblica", "versione", "dataversione"},
                                      {"RSC25", "Redditi SC", "rsc25_v1.jar", "it.Controllo", "it.Mostra",
                                       "20250301090000", "9", "20250301"}));
        for (const QString& n : QDir(cartella).entryList(QDir::Files))
            QFile::remove(cartella + n);
        QFile f(cartella + "rsc25_v1.jar");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(v1);
    }

    // Publishes RSC25 (and an excluded F24A0) with the index's fields.
    void pubblica(const QString& versione, const QString& data, const QString& ora, const QString& extra,
                  const QString& jar = "rsc25_v2.jar")
    {
        const QString link = server.Indirizzo("/ade/" + jar);
        server.Imposta("/ade/controlli.json",
                       QString(R"({"CodiceFornitura":"RSC25","Descrizione":"Redditi SC, societa di capitali","Link":"%1",)"
                               R"("MainControllo":"%2","MainDiagnostico":"it.Mostra"})"
                               "\r\n"
                               R"({"CodiceFornitura":"F24A0","Descrizione":"F24","Link":"%3"})"
                               "\r\n")
                           .arg(link, "it.Controllo", server.Indirizzo("/ade/f24.jar"))
                           .toUtf8(),
                       "text/plain");
        server.Imposta("/ade/indice.json",
                       QString(R"({"CodiceFornitura":"RSC25","DataPubblicazione":"%1","OraPubblicazione":"%2",)"
                               R"("Link":"%3","Versione":"%4","DataVersione":"01/03/2025"%5})"
                               "\r\n")
                           .arg(data, ora, link, versione, extra)
                           .toUtf8(),
                       "text/plain");
        servi("/ade/" + jar, jar == "rsc25_v1.jar" ? v1 : v2);
    }

    TAggiornamentoControlli aggiornamento()
    {
        TAggiornamentoControlli a;
        a.Cartella = cartella;
        a.UrlGestione = server.Indirizzo("/uptxt/GestioneControlliTelematici.txt");
        return a;
    }

    QStringList riga()
    {
        QStringList r;
        for (const char* c : {"descrizione", "nomejar", "classecontrollo", "datapubblica", "versione", "dataversione"})
            r << SQLGetValoreCampo(tabella(), "key1", "RSC25", c, QString()).toString().trimmed();
        return r;
    }

    QStringList archivi() { return QDir(cartella).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot); }

    // The installed program as it was before the update.
    void invariato()
    {
        EXPECT_EQ(leggiFile(cartella + "rsc25_v1.jar"), v1);
        EXPECT_FALSE(QFile::exists(cartella + "rsc25_v2.jar"));
        EXPECT_FALSE(QFile::exists(cartella + ".aggiornamento"));
        EXPECT_EQ(riga(), (QStringList{"Redditi SC", "rsc25_v1.jar", "it.Controllo", "20250301090000", "9", "20250301"}));
    }
};

} // namespace

TEST_P(AggiornamentoControlliDb, NewerProgramIsInstalledOlderOrEqualLeftAlone)
{
    struct Caso {
        const char* nome;
        const char* versione;
        const char* data;
        const char* ora;
        bool daAggiornare;
    };
    const Caso casi[] = {
        {"uguale", "9", "01/03/2025", "09:00:00", false},
        {"precedente", "8", "28/02/2025", "180000", false},
        {"versione 10 dopo la 9", "10", "01/03/2025", "090000", true},
        {"stesso giorno, ora successiva", "9", "01/03/2025", "09:30:00", true},
        {"giorno successivo", "9", "2/3/2025", "080000", true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        installato();
        // an older or equal version is published with the archive installed
        const QByteArray& b = c.daAggiornare ? v2 : v1;
        pubblica(c.versione, c.data, c.ora, QString(R"(,"Dimensione":%1,"Sha256":"%2")").arg(b.size()).arg(sha(b)),
                 c.daAggiornare ? "rsc25_v2.jar" : "rsc25_v1.jar");
        TAggiornamentoControlli a = aggiornamento();
        QStringList motivo;
        ASSERT_TRUE(a.Carica(false, motivo)) << motivo.join('|').toStdString();
        ASSERT_EQ(a.Voci.size(), 1);  // F24A0 is excluded
        EXPECT_EQ(a.Voci[0].Controllo.Descrizione, "Redditi SC, societa di capitali");
        EXPECT_EQ(a.Voci[0].DaAggiornare, c.daAggiornare);
        EXPECT_EQ(a.PrimoDaAggiornare(), c.daAggiornare ? 0 : -1);
        if (!c.daAggiornare) {
            // also by the hash of the installed archive
            ASSERT_TRUE(a.Carica(true, motivo));
            EXPECT_FALSE(a.Voci[0].DaAggiornare);
            invariato();
            continue;
        }
        QString perche;
        int chiamate = 0;
        ASSERT_TRUE(a.Installa(0, [&](const QString&, int, int) { return ++chiamate, 0; }, perche)) << perche.toStdString();
        EXPECT_GT(chiamate, 0);
        EXPECT_EQ(leggiFile(cartella + "rsc25_v2.jar"), v2);
        EXPECT_FALSE(QFile::exists(cartella + "rsc25_v1.jar"));  // no row names it any more
        EXPECT_FALSE(QFile::exists(cartella + ".aggiornamento"));
        const QStringList r = riga();
        EXPECT_EQ(r.value(1), "rsc25_v2.jar");
        EXPECT_EQ(r.value(4), c.versione);
        // loaded again, the program is up to date, also by size and hash
        ASSERT_TRUE(a.Carica(true, motivo));
        EXPECT_FALSE(a.Voci[0].DaAggiornare);
    }
}

TEST_P(AggiornamentoControlliDb, EveryMisbehaviourLeavesTheInstalledProgramAndSaysWhy)
{
    enum class Firma { DelFile, Estranea, DiUnAltroFile, Assente };
    struct Caso {
        const char* nome;
        ServerProva::Modo modo;
        QByteArray pubblicato;  // the archive's bytes as served
        QString extra;          // the index's verification fields
        Firma firma;            // what is served beside it
        const char* motivo;
        bool nonVerificato;     // refused by its checks, not unavailable
    };
    const QString verifica = QString(R"(,"Dimensione":%1,"Sha256":"%2")").arg(v2.size()).arg(sha(v2));
    const QByteArray nonZip = "PK\x03\x04 questo non e' un archivio";
    const QByteArray fuori = archivio({{"../../fuori.class", "x"}});
    const Caso casi[] = {
        {"pagina HTML con stato 200", ServerProva::Modo::PaginaHtml, v2, "", Firma::DelFile, "pagina web invece del file", false},
        {"download troncato", ServerProva::Modo::Troncata, v2, "", Firma::DelFile, "non riuscito", false},
        {"connessione ferma", ServerProva::Modo::Stallo, v2, "", Firma::DelFile, "non ha inviato dati", false},
        {"impronta diversa", ServerProva::Modo::Normale, v1, QString(R"(,"Sha256":"%1")").arg(sha(v2)), Firma::DelFile,
         "impronta SHA-256", true},
        {"byte cambiati", ServerProva::Modo::ByteErrati, v2, verifica, Firma::DelFile, "impronta SHA-256", true},
        {"non un archivio", ServerProva::Modo::Normale, nonZip, "", Firma::DelFile, "non si apre", true},
        {"voce fuori dalla cartella", ServerProva::Modo::Normale, fuori, "", Firma::DelFile, "nome non ammesso", true},
        // The server's hash agrees, but the maker did not sign the archive.
        {"firmato da un'altra chiave", ServerProva::Modo::Normale, v2, verifica, Firma::Estranea,
         "non ha superato la verifica della firma", true},
        {"firma di un altro archivio", ServerProva::Modo::Normale, v2, verifica, Firma::DiUnAltroFile,
         "non corrisponde al file", true},
        {"firma mancante", ServerProva::Modo::Normale, v2, verifica, Firma::Assente, "Firma del file non disponibile", true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        installato();
        pubblica("10", "02/03/2025", "090000", c.extra);
        servi("/ade/rsc25_v2.jar", c.pubblicato);
        server.ImpostaModo("/ade/rsc25_v2.jar", c.modo);
        server.ImpostaModo("/ade/rsc25_v2.jar.sig",
                           c.firma == Firma::Assente ? ServerProva::Modo::NonTrovato : ServerProva::Modo::Normale);
        if (c.firma == Firma::Estranea)
            server.Imposta("/ade/rsc25_v2.jar.sig", qrvtest::ChiaveFirmaProva::FirmaEstranea(c.pubblicato), "text/plain");
        if (c.firma == Firma::DiUnAltroFile)
            server.Imposta("/ade/rsc25_v2.jar.sig", chiave.Firma(v1), "text/plain");
        TAggiornamentoControlli a = aggiornamento();
        QStringList motivo;
        ASSERT_TRUE(a.Carica(false, motivo)) << motivo.join('|').toStdString();
        ASSERT_TRUE(a.Voci.value(0).DaAggiornare);
        QString perche;
        bool annullato = true, nonVerificato = !c.nonVerificato;
        EXPECT_FALSE(a.Installa(0, {}, perche, &annullato, &nonVerificato));
        EXPECT_TRUE(perche.contains(QString::fromUtf8(c.motivo))) << perche.toStdString();
        EXPECT_FALSE(annullato);
        EXPECT_EQ(nonVerificato, c.nonVerificato);
        invariato();
        server.ImpostaModo("/ade/rsc25_v2.jar", ServerProva::Modo::Normale);
        server.ImpostaModo("/ade/rsc25_v2.jar.sig", ServerProva::Modo::Normale);
    }

    // An archive in the clear is not even asked for.
    installato();
    const QString chiaro = "http://controlli.prova.invalid/ade/rsc25_v2.jar";
    server.Imposta("/ade/controlli.json",
                   QString(R"({"CodiceFornitura":"RSC25","Descrizione":"Redditi SC","Link":"%1","MainControllo":"it.C"})")
                       .arg(chiaro)
                       .toUtf8(),
                   "text/plain");
    server.Imposta("/ade/indice.json",
                   QString(R"({"CodiceFornitura":"RSC25","DataPubblicazione":"02/03/2025","OraPubblicazione":"090000",)"
                           R"("Link":"%1","Versione":"10","DataVersione":"02/03/2025"})")
                       .arg(chiaro)
                       .toUtf8(),
                   "text/plain");
    TAggiornamentoControlli a = aggiornamento();
    QStringList motivo;
    ASSERT_TRUE(a.Carica(false, motivo)) << motivo.join('|').toStdString();
    ASSERT_TRUE(a.Voci.value(0).DaAggiornare);
    QString perche;
    EXPECT_FALSE(a.Installa(0, {}, perche));
    EXPECT_TRUE(perche.contains("l'indirizzo deve essere HTTPS")) << perche.toStdString();
    invariato();
}

TEST_P(AggiornamentoControlliDb, BadListsStopTheLoadAndSayWhy)
{
    struct Caso {
        const char* nome;
        const char* percorso;
        QByteArray corpo;
        ServerProva::Modo modo;
        bool voci;  // the list is still shown
        const char* motivo;
    };
    const Caso casi[] = {
        {"file di gestione come pagina HTML", "/uptxt/GestioneControlliTelematici.txt", {}, ServerProva::Modo::PaginaHtml,
         false, "Impossibile scaricare il file: GestioneControlliTelematici.txt"},
        {"file di gestione senza indice", "/uptxt/GestioneControlliTelematici.txt",
         "[Globale]\nLinkControlli=http://127.0.0.1/ade/controlli.json\n", ServerProva::Modo::Normale, false,
         "Url indice controlli telematici non trovato"},
        {"lista con una riga guasta", "/ade/controlli.json",
         "{\"CodiceFornitura\":\"RSC25\",\"Descrizione\":\"SC\",\"Link\":\"http://127.0.0.1/a.jar\"}\nCodiceFornitura: F24A0\n",
         ServerProva::Modo::Normale, false, "Server \"Agenzia Entrate\" non raggiungibile."},
        {"indice ferma", "/ade/indice.json", {}, ServerProva::Modo::Stallo, true, "Impossibile scaricare il file: indice.txt"},
        {"indice con una riga vuota", "/ade/indice.json", "{\"CodiceFornitura\":\"RSC25\"}\n\n{}\n", ServerProva::Modo::Normale,
         true, "Il file indice.txt non è nel formato atteso"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        installato();
        const QByteArray gestione = leggiFile(cartella + "nessuno");
        pubblica("10", "02/03/2025", "090000", "");
        server.Imposta("/uptxt/GestioneControlliTelematici.txt",
                       ("[Globale]\r\nLinkControlli=" + server.Indirizzo("/ade/controlli.json") +
                        "\r\nLinkIndice=" + server.Indirizzo("/ade/indice.json") + "\r\n")
                           .toUtf8(),
                       "text/plain");
        if (!c.corpo.isEmpty())
            server.Imposta(c.percorso, c.corpo, "text/plain");
        server.ImpostaModo(c.percorso, c.modo);
        TAggiornamentoControlli a = aggiornamento();
        QStringList motivo;
        EXPECT_FALSE(a.Carica(false, motivo));
        EXPECT_TRUE(motivo.join('|').contains(QString::fromUtf8(c.motivo))) << motivo.join('|').toStdString();
        EXPECT_EQ(a.Voci.size(), c.voci ? 2 : 0);
        // nothing is marked without an index to verify against
        EXPECT_EQ(a.PrimoDaAggiornare(), -1);
        invariato();
        server.ImpostaModo(c.percorso, ServerProva::Modo::Normale);
    }
}

TEST_P(AggiornamentoControlliDb, MissingArchiveOrTableRowMakesTheProgramOutOfDate)
{
    pubblica("9", "01/03/2025", "090000", "");
    TAggiornamentoControlli a = aggiornamento();
    QStringList motivo;
    ASSERT_TRUE(a.Carica(false, motivo));
    // the published archive is not in the folder, although dates and version match
    EXPECT_TRUE(a.Voci[0].DaAggiornare);
    QFile::copy(cartella + "rsc25_v1.jar", cartella + "rsc25_v2.jar");
    ASSERT_TRUE(a.Carica(false, motivo));
    EXPECT_FALSE(a.Voci[0].DaAggiornare);
    // by size and hash the local copy differs from the published one
    pubblica("9", "01/03/2025", "090000", QString(R"(,"Sha256":"%1")").arg(sha(v2)));
    ASSERT_TRUE(a.Carica(true, motivo));
    EXPECT_TRUE(a.Voci[0].DaAggiornare);
    // the archive the row names is gone
    pubblica("9", "01/03/2025", "090000", "");
    QFile::remove(cartella + "rsc25_v1.jar");
    ASSERT_TRUE(a.Carica(false, motivo));
    EXPECT_TRUE(a.Voci[0].DaAggiornare);
    // the full reset empties the table and the folder's archives: all are out of date
    QFile::copy(cartella + "rsc25_v2.jar", cartella + "rsc25_v1.jar");
    ASSERT_TRUE(a.Reset());
    EXPECT_TRUE(QDir(cartella).entryList({"*.jar"}, QDir::Files).isEmpty());
    EXPECT_EQ(SQLGetValoreCampo(tabella(), "key1", "RSC25", "key1", QString()).toString(), QString());
}

// The program installed by the update is the one the next filing run starts.
TEST_P(AggiornamentoControlliDb, TheNextFilingRunUsesTheInstalledProgram)
{
    if (const QString motivo = qrvtest::MotivoSenzaProgrammiControllo(); !motivo.isEmpty())
        GTEST_SKIP() << motivo.toStdString();
    const QString costruiti = qEnvironmentVariable("QRV_BINARY_DIR") + "/tests/controlli/";
    qrvtest::CopiaProgrammiControllo(cartella);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(EseguiSQL("update " + tabella() +
                          " set nomejar = \"controlli_prova.jar;visualizza_prova.jar\", classecontrollo = "
                          "\"prova.controlli.ControlloPulito\", classevisualizza = \"prova.visualizza.Visualizza\""));
    // the new version finds errors where the old one found none
    const QByteArray controlli = leggiFile(costruiti + "controlli_prova.jar");
    const QByteArray visualizza = leggiFile(costruiti + "visualizza_prova.jar");
    server.Imposta("/ade/controlli.json",
                   QString(R"({"CodiceFornitura":"RSC25","Descrizione":"Redditi SC","Link":["%1","%2"],)"
                           R"("MainControllo":"prova.controlli.ControlloErrori","MainDiagnostico":"prova.visualizza.Visualizza"})")
                       .arg(server.Indirizzo("/ade/rsc25_nuovo.jar"), server.Indirizzo("/ade/vis_nuovo.jar"))
                       .toUtf8(),
                   "text/plain");
    server.Imposta("/ade/indice.json",
                   QString(R"({"CodiceFornitura":"RSC25","DataPubblicazione":"02/03/2025","OraPubblicazione":"090000",)"
                           R"("Link":["%1","%2"],"Versione":"10","DataVersione":"02/03/2025","Sha256":["%3","%4"]})")
                       .arg(server.Indirizzo("/ade/rsc25_nuovo.jar"), server.Indirizzo("/ade/vis_nuovo.jar"), sha(controlli),
                            sha(visualizza))
                       .toUtf8(),
                   "text/plain");
    servi("/ade/rsc25_nuovo.jar", controlli);
    servi("/ade/vis_nuovo.jar", visualizza);

    bool installato = false;
    ASSERT_TRUE(EseguiConLockControlli([&] {
        TAggiornamentoControlli a = aggiornamento();
        QStringList motivo;
        QString perche;
        installato = a.Carica(false, motivo) && a.PrimoDaAggiornare() == 0 && a.Installa(0, {}, perche);
        EXPECT_TRUE(installato) << motivo.join('|').toStdString() << perche.toStdString();
    }));
    ASSERT_TRUE(installato);
    EXPECT_FALSE(QFile::exists(cartella + "controlli_prova.jar"));
    EXPECT_EQ(riga().value(1), "rsc25_nuovo.jar;vis_nuovo.jar");

    QFile file(dir.filePath("0112_0001_QRV.tel"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    auto rec = [](char t) {
        QByteArray r(1900, ' ');
        r[0] = t;
        r[1897] = 'A';
        r[1898] = '\r';
        r[1899] = '\n';
        return r;
    };
    file.write(rec('A') + rec('B') + rec('B') + rec('Z'));
    file.close();
    TCartelleControllo c;
    c.Controlli = cartella;
    c.Uscita = dir.filePath("uscita/");
    QDir().mkpath(c.Uscita);
    qrv::DialogService::instance().expect("RAPPORTO DEI CONTROLLI");
    EXPECT_EQ(EseguiProgrammaControllo(file.fileName(), "RSC25", c).Esito, ESITO_CONTROLLO_ERRORI);
    EXPECT_TRUE(leggiFile(cartella + "ESEGUI.BAT").contains("rsc25_nuovo.jar"));
}

QRV_DB_SUITE(AggiornamentoControlliDb);

// A row the table refuses (a description longer than its column) after the
// new archive is in place: the old archive comes back and the row stays.
TEST_P(AggiornamentoControlliDb, ARefusedRowPutsTheOldArchiveBack)
{
    pubblica("10", "02/03/2025", "090000", "", "rsc25_v1.jar");
    servi("/ade/rsc25_v1.jar", v2);
    server.Imposta("/ade/controlli.json",
                   QString(R"({"CodiceFornitura":"RSC25","Descrizione":"%1","Link":"%2","MainControllo":"it.Controllo"})")
                       .arg(QString(300, 'D'), server.Indirizzo("/ade/rsc25_v1.jar"))
                       .toUtf8(),
                   "text/plain");
    TAggiornamentoControlli a = aggiornamento();
    QStringList motivo;
    ASSERT_TRUE(a.Carica(false, motivo)) << motivo.join('|').toStdString();
    ASSERT_TRUE(a.Voci.value(0).DaAggiornare);
    QString perche;
    qrv::DialogService::instance().setMode(qrv::DialogMode::NonInteractive);
    EXPECT_FALSE(a.Installa(0, {}, perche));
    qrv::DialogService::instance().setMode(qrv::DialogMode::Scripted);
    EXPECT_TRUE(perche.contains("resta quello installato")) << perche.toStdString();
    // the same name was replaced and is back as it was
    invariato();
}
