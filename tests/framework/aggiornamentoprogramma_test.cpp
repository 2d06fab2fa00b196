// The program update against a fake update server: found, downloaded with
// progress, verified, and its command started after the exit; a broken or
// refused download leaves the updates folder as it was and queues nothing.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "framework/aggiornamentoprogramma.h"
#include "framework/globals.h"
#include "framework/mainform.h"
#include "framework/messages.h"
#include "framework/services.h"
#include "platform/dialogs.h"
#include "platform/processes.h"
#include "tests/support/serverprova.h"

namespace {

using qrvtest::ServerProva;

QByteArray pacchetto()
{
    QByteArray b("PKG\0\0\x01", 6);
    for (int i = 0; i < 30000; ++i)
        b.append(char((i * 13) % 251));
    return b;
}

QString impronta(const QByteArray& b)
{
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex());
}

class AggiornamentoProgramma : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Avvia());
        prima = PrgConf;
        limiti = LimitiRete();
        ImpostaLimitiRete({5000, 400});
        auto& c = PrgConf;
        c.UpgradeInfo = TPrgConfUpgradeInfo();
        c.UpgradeInfo.Build = "2025.1.9.0";
        c.UpgradeInfo.UrlFileIni = server.Indirizzo("/uptxt/set-qrv.txt");
        c.Dirs.Aggiornamenti = dir.filePath("Aggiornamenti") + "/";
        c.LastCommandBeforeExit.clear();
        server.Imposta("/pkg/qrv-2025.1.10.0.deb", dati);
        info("Comando=/usr/bin/pkexec apt-get install -y \"%FILE%\"\r\n");
        qrv::setStartProgramHook([this](const QString& p, const QStringList& a) {
            avviati << (QStringList{p} + a);
            return true;
        });
    }
    void TearDown() override
    {
        qrv::setStartProgramHook({});
        qrv::services().EseguiFormDownload = nullptr;
        ImpostaLimitiRete(limiti);
        PrgConf = prima;
    }
    void info(const QByteArray& righe, const QByteArray& versione = "2025.1.10.0")
    {
        server.Imposta("/uptxt/set-qrv.txt",
                       "[Globale]\r\nVersione=" + versione +
                           "\r\nMessaggio=Nuova versione del programma\r\nFileName=qrv-2025.1.10.0.deb\r\nUrl1=" +
                           server.Indirizzo("/pkg/qrv-2025.1.10.0.deb").toUtf8() + "\r\nSHA256=" +
                           impronta(dati).toUtf8() + "\r\nDimensione=" + QByteArray::number(dati.size()) + "\r\n" +
                           righe,
                       "text/plain");
    }
    QString target() const { return dir.filePath("Aggiornamenti/qrv-2025.1.10.0.deb"); }
    QStringList cartella() const
    {
        return QDir(dir.filePath("Aggiornamenti")).entryList(QDir::Files | QDir::Hidden);
    }
    static void rispondiSi() { qrv::DialogService::instance().expectButton("Procedere con l'aggiornamento?", mrYes); }

    ServerProva server;
    QTemporaryDir dir;
    TPrgConf prima;
    TLimitiRete limiti;
    QList<QStringList> avviati;
    const QByteArray dati = pacchetto();
};

TEST(VersioniAggiornamento, SiConfrontanoComeNumeriParteAParte)
{
    const struct {
        const char* a;
        const char* b;
        int atteso;
    } casi[] = {
        {"10", "9", 1},           {"1.10", "1.9", 1},         {"1.9", "1.10", -1},
        {"2025.1.10.0", "2025.1.9.0", 1}, {"2025.1", "2025.1.0.0", 0}, {"1.2.3.4", "1.2.3.4", 0},
        {"1.2.3.10", "1.2.3.9", 1}, {"1.2.3.4.1", "1.2.3.4", 1}, {"", "0", 0},
    };
    for (const auto& c : casi) {
        EXPECT_EQ(c.atteso, ConfrontaVersioniAggiornamento(c.a, c.b)) << c.a << " / " << c.b;
        EXPECT_EQ(-c.atteso, ConfrontaVersioniAggiornamento(c.b, c.a)) << c.b << " / " << c.a;
    }
}

TEST(InfoAggiornamento, LetturaERifiuti)
{
    const QByteArray sha = QByteArray(64, 'a');
    const QByteArray base = "[Globale]\nVersione=2025.1.10.0\nMessaggio=Novità\nFileName=qrv.deb\n"
                            "Url1=aggiornamenti.prova/pkg/qrv.deb\nSHA256=" + sha.toUpper() + "\n";
    TInfoAggiornamento i;
    QString errore;
    ASSERT_TRUE(LeggiInfoAggiornamento(base + "Dimensione=12\nComando=/bin/inst --file \"%FILE%\" \"a b\"\n", i, errore))
        << errore.toStdString();
    EXPECT_EQ("2025.1.10.0", i.Versione);
    EXPECT_EQ("https://aggiornamenti.prova/pkg/qrv.deb", i.Url);  // a bare address goes over HTTPS
    EXPECT_EQ(QString::fromLatin1(sha), i.Sha256);
    EXPECT_EQ(12, i.Dimensione);
    EXPECT_EQ((QStringList{"/bin/inst", "--file", "/agg/qrv v2.deb", "a b"}), ComandoDopoUscita(i, "/agg/qrv v2.deb"));

    const struct {
        QByteArray testo;
        const char* errore;
    } rifiuti[] = {
        {QByteArray(base).replace("2025.1.10.0", "2025.1.x"), "Versione non valida"},
        {QByteArray(base).replace("Versione=2025.1.10.0", "Versione="), "Versione non valida"},
        {QByteArray(base).replace("FileName=qrv.deb", "FileName=../../bin/qrv"), "Nome del file non valido"},
        {QByteArray(base).replace("FileName=qrv.deb", "FileName=/tmp/qrv.deb"), "Nome del file non valido"},
        {QByteArray(base).replace("FileName=qrv.deb", "FileName=.."), "Nome del file non valido"},
        {QByteArray(base).replace("Url1=", "Url9="), "Manca l'indirizzo"},
        {QByteArray(base).replace("SHA256=", "MD5="), "SHA-256"},
        {QByteArray(base).replace(sha.toUpper(), "abc"), "SHA-256"},
        {base + "Dimensione=dodici\n", "Dimensione non valida"},
        {QByteArray(base).replace("Novità", QByteArray(3000, 'x')), "troppo lunga"},
        {base + QByteArray(70 * 1024, ';'), "supera 64 KB"},
        {"<html><body>Errore</body></html>", "Versione non valida"},
    };
    for (const auto& r : rifiuti) {
        EXPECT_FALSE(LeggiInfoAggiornamento(r.testo, i, errore)) << r.errore;
        EXPECT_TRUE(errore.contains(QString::fromUtf8(r.errore))) << errore.toStdString();
    }
}

TEST_F(AggiornamentoProgramma, TrovatoScaricatoConProgressoVerificatoEAvviatoDopoLUscita)
{
    // The download window of the main window, played: it records the progress.
    TMainForm principale;
    TMainForm* mainPrima = MainForm;
    MainForm = &principale;
    QList<int> posizioni;
    QString nomeFinestra;
    qrv::services().EseguiFormDownload = [&](const QString& NomeFile,
                                             const std::function<void(const TProgressCallBack&)>& Scarica) {
        nomeFinestra = NomeFile;
        Scarica([&](const QString&, int p, int m) {
            EXPECT_EQ(dati.size(), m);
            posizioni << p;
            return 0;
        });
    };
    rispondiSi();
    qrv::DialogService::instance().expect("Download del file terminato.");
    CheckUpgrade(true);
    MainForm = mainPrima;
    EXPECT_EQ(0, qrv::DialogService::instance().pendingExpectations());
    EXPECT_EQ(target(), nomeFinestra);
    ASSERT_FALSE(posizioni.isEmpty());
    EXPECT_EQ(dati.size(), posizioni.last());
    QFile f(target());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(dati, f.readAll());
    EXPECT_EQ(QStringList{"qrv-2025.1.10.0.deb"}, cartella());
    EXPECT_TRUE(avviati.isEmpty());  // nothing runs before the exit

    // The shut-down starts the command as a program and its arguments.
    EseguiComandoDopoUscita();
    ASSERT_EQ(1, avviati.size());
    EXPECT_EQ((QStringList{"/usr/bin/pkexec", "apt-get", "install", "-y", target()}), avviati.first());
    EXPECT_TRUE(PrgConf.LastCommandBeforeExit.isEmpty());

    // Asked again, the verified file is not downloaded a second time.
    const int richieste = server.richieste.size();
    rispondiSi();
    qrv::DialogService::instance().expect("uscire dall'applicazione");
    CheckUpgrade(true);
    EXPECT_EQ(richieste + 1, server.richieste.size());
    EXPECT_EQ(target(), PrgConf.LastCommandBeforeExit.value(4));
}

TEST_F(AggiornamentoProgramma, SenzaComandoDiceDoveSiTrovaIlFile)
{
    info("");
    rispondiSi();
    qrv::DialogService::instance().expect(target());
    CheckUpgrade(true);
    EXPECT_EQ(0, qrv::DialogService::instance().pendingExpectations());
    EXPECT_TRUE(PrgConf.LastCommandBeforeExit.isEmpty());
    EXPECT_TRUE(QFile::exists(target()));
    EseguiComandoDopoUscita();
    EXPECT_TRUE(avviati.isEmpty());
}

TEST_F(AggiornamentoProgramma, VersioneUgualeOPrecedenteORispostaNoNonScaricanoNulla)
{
    for (const char* v : {"2025.1.9.0", "2025.1.8.99", "2025.0.10.0"}) {
        info("", v);
        qrv::DialogService::instance().expect("Nessun aggiornamento del programma disponibile");
        CheckUpgrade(true);
    }
    // The automatic check is silent when there is nothing to do, and off
    // without its setting.
    PrgConf.Impostazioni.Globale.CheckUpgradeOnStart = true;
    CheckUpgrade(false);
    info("");
    PrgConf.Impostazioni.Globale.CheckUpgradeOnStart = false;
    CheckUpgrade(false);
    qrv::DialogService::instance().expectButton("Procedere con l'aggiornamento?", mrNo);
    CheckUpgrade(true);
    EXPECT_EQ(0, qrv::DialogService::instance().pendingExpectations());
    EXPECT_FALSE(server.richieste.contains("GET /pkg/qrv-2025.1.10.0.deb"));
    EXPECT_TRUE(cartella().isEmpty());
    EXPECT_TRUE(PrgConf.LastCommandBeforeExit.isEmpty());
}

TEST_F(AggiornamentoProgramma, OgniGuastoDelServerLasciaLaCartellaComEraENonAccodaNulla)
{
    // An earlier download of another version stays as it was.
    QDir().mkpath(dir.filePath("Aggiornamenti"));
    {
        QFile f(target());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("precedente");
    }
    const struct {
        ServerProva::Modo modo;
        const char* messaggio;
    } casi[] = {
        {ServerProva::Modo::PaginaHtml, "pagina web invece del file"},
        {ServerProva::Modo::NonTrovato, "stato HTTP 404"},
        {ServerProva::Modo::Troncata, "Errore: "},
        {ServerProva::Modo::Stallo, "non ha inviato dati"},
        {ServerProva::Modo::ByteErrati, "impronta SHA-256"},
        {ServerProva::Modo::SenzaLunghezza, "dimensione attesa"},  // no length, and ten bytes short
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.messaggio);
        server.ImpostaModo("/pkg/qrv-2025.1.10.0.deb", c.modo);
        if (c.modo == ServerProva::Modo::SenzaLunghezza)
            server.Imposta("/pkg/qrv-2025.1.10.0.deb", dati.left(dati.size() - 10));
        rispondiSi();
        qrv::DialogService::instance().expect(QString::fromUtf8(c.messaggio));
        CheckUpgrade(true);
        EXPECT_EQ(0, qrv::DialogService::instance().pendingExpectations());
        EXPECT_EQ(QStringList{"qrv-2025.1.10.0.deb"}, cartella());
        QFile f(target());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ("precedente", f.readAll());
        EXPECT_TRUE(PrgConf.LastCommandBeforeExit.isEmpty());
    }
    EseguiComandoDopoUscita();
    EXPECT_TRUE(avviati.isEmpty());
}

TEST_F(AggiornamentoProgramma, InformazioniIrraggiungibiliOGuasteSonoDette)
{
    const struct {
        ServerProva::Modo modo;
        QByteArray testo;
        const char* messaggio;
    } casi[] = {
        {ServerProva::Modo::PaginaHtml, {}, "Impossibile raggiungere il sito per effettuare l'aggiornamento."},
        {ServerProva::Modo::NonTrovato, {}, "Impossibile raggiungere il sito per effettuare l'aggiornamento."},
        {ServerProva::Modo::Normale, "[Globale]\r\nVersione=2025.1.10\r\nFileName=qrv.deb\r\n",
         "informazioni di aggiornamento del server non sono valide"},
    };
    for (const auto& c : casi) {
        server.ImpostaModo("/uptxt/set-qrv.txt", c.modo);
        if (!c.testo.isEmpty())
            server.Imposta("/uptxt/set-qrv.txt", c.testo, "text/plain");
        qrv::DialogService::instance().expect(QString::fromUtf8(c.messaggio));
        CheckUpgrade(true);
        EXPECT_EQ(0, qrv::DialogService::instance().pendingExpectations());
    }
    // Information read in the clear could name any file: never asked for.
    const int richieste = server.richieste.size();
    PrgConf.UpgradeInfo.UrlFileIni = "http://aggiornamenti.prova.invalid/uptxt/set-qrv.txt";
    qrv::DialogService::instance().expect("deve essere HTTPS");
    CheckUpgrade(true);
    EXPECT_EQ(0, qrv::DialogService::instance().pendingExpectations());
    EXPECT_EQ(richieste, server.richieste.size());
    EXPECT_TRUE(cartella().isEmpty());
}

TEST_F(AggiornamentoProgramma, InterrottoDallUtenteNonLasciaNullaESenzaMessaggi)
{
    TMainForm principale;
    TMainForm* mainPrima = MainForm;
    MainForm = &principale;
    server.blocco = 1024;
    qrv::services().EseguiFormDownload = [&](const QString&,
                                             const std::function<void(const TProgressCallBack&)>& Scarica) {
        Scarica([](const QString&, int p, int) { return p > 0 ? -1 : 0; });  // "Interrompi"
    };
    rispondiSi();
    CheckUpgrade(true);
    MainForm = mainPrima;
    EXPECT_EQ(0, qrv::DialogService::instance().pendingExpectations());
    EXPECT_TRUE(cartella().isEmpty());
    EXPECT_TRUE(PrgConf.LastCommandBeforeExit.isEmpty());
}

} // namespace
