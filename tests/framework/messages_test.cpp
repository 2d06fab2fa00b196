#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>

#include "framework/events.h"
#include "framework/messages.h"
#include "framework/services.h"
#include "helpers.h"
#include "platform/filelock.h"

using namespace qrv;

namespace {

void Solleva(const QString& testo) { throw EEccezione(testo); }

// Sets up a running framework with an error log in a temporary folder.
struct FrameworkAttivo : StatoPulito {
    QTemporaryDir dir;
    QString log;
    FrameworkAttivo()
    {
        ApplicazioneInizializzata = true;
        PrgConf.AppInfo.Titolo = QStringLiteral("Società di Capitali - 2025");
        PrgConf.AppInfo.Sigla = QStringLiteral("QRV");
        PrgConf.AppInfo.UserName = QStringLiteral("mario");
        log = dir.filePath(QStringLiteral("ErrorLog_QRV_2025.txt"));
        PrgConf.NomeFileLogEccezioni = log;
    }
};

} // namespace

TEST(Messaggi, ExceptionBeforeStartShowsSixLineBoxAndWritesNoLog)
{
    StatoPulito stato;
    QTemporaryDir dir;
    PrgConf.NomeFileLogEccezioni = dir.filePath("log.txt");  // not used outside the running framework
    DialogService::instance().expect("Eccezione catturata dalla funzione: Prova");
    try {
        Solleva("guasto");
    } catch (...) {
        GestisciEccezioneRighe("Prova", {"Nome file: a.txt"});
    }
    const auto& r = ultimoDialogo();
    EXPECT_TRUE(r.systemBox);
    EXPECT_EQ(r.text, "Tipo eccezione: Exception\r\nEccezione catturata dalla funzione: Prova\r\nMessaggio: guasto\r\n"
                      "Messaggio supp.: Nome file: a.txt\r\nSuggerimento: \r\nErrorCode: 0");
    EXPECT_FALSE(QFileInfo::exists(PrgConf.NomeFileLogEccezioni));
}

TEST(Messaggi, ExceptionReportIsShownAndAppendedToTheLog)
{
    FrameworkAttivo fw;
    auto& d = DialogService::instance();
    d.expect("guasto grave");
    try {
        Solleva("  guasto grave  ");
    } catch (...) {
        GestisciEccezioneRighe("EseguiProva", {"Nome file: x.txt", "Riga due"});
    }
    const auto& r = ultimoDialogo();
    EXPECT_FALSE(r.systemBox);
    EXPECT_EQ(r.instruction, "Errore");
    EXPECT_EQ(r.caption, "Società di Capitali - 2025");
    EXPECT_EQ(r.text, "guasto grave");
    ASSERT_EQ(r.buttons.size(), 2u);
    EXPECT_EQ(r.buttons[1].caption, "Dettaglio");
    EXPECT_EQ(r.buttons[1].result, 100);
    const QString detail = r.detail.join("\n");
    EXPECT_TRUE(detail.contains("Eccezione catturata dalla funzione: \nEseguiProva\n"));
    EXPECT_TRUE(detail.contains("Parametro: \nNome file: x.txt\nRiga due"));
    EXPECT_FALSE(detail.contains("Suggerimento"));

    // UTF-8, so that accented letters read right on any terminal.
    QFile grezzo(fw.log);
    ASSERT_TRUE(grezzo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(grezzo.readAll().contains("Applicazione: Societ\xc3\xa0 di Capitali"));
    const QString log = leggiFile(fw.log);
    const QStringList righe = log.split("\r\n");
    ASSERT_GT(righe.size(), 20);
    EXPECT_EQ(righe[0], QString(50, '#'));
    EXPECT_EQ(righe[1], "");
    EXPECT_TRUE(righe[2].startsWith("Data: "));
    EXPECT_EQ(righe[4], "Applicazione: Società di Capitali - 2025");
    EXPECT_EQ(righe[5], "Nome utente: mario");
    const int i = int(righe.indexOf("Tipo eccezione: Exception"));
    ASSERT_GT(i, 0);
    EXPECT_EQ(righe[i + 1], "Eccezione catturata dalla funzione: EseguiProva");
    EXPECT_EQ(righe[i + 2], "Messaggio: guasto grave");
    EXPECT_EQ(righe[i + 3], "ErrorCode: 0");
    EXPECT_EQ(righe[i + 5], "Nome file: x.txt");
    EXPECT_TRUE(log.contains("\r\n***Informazioni di sistema***\r\n\r\nVer. lib. 04.12.2023\r\nAmbiente di lavoro ver: \r\n"));
    EXPECT_FALSE(log.contains("Suggerimento:"));
    EXPECT_FALSE(log.contains("Parametri HandleEvent"));
    EXPECT_TRUE(log.endsWith("\r\n\r\n\r\n"));
}

TEST(Messaggi, ReportListsTheEventInProgressAndFileSuggestions)
{
    FrameworkAttivo fw;
    UltimoEvento = {80, 1234, -5, true};
    auto& d = DialogService::instance();
    d.expectButton("non creabile", 100);  // the user asks for the detail
    d.expect("Tipo eccezione: EFCreateError");  // the detail window
    try {
        throw EFileCreateError("non creabile");
    } catch (...) {
        GestisciEccezione("ScriviFile", "Nome file: y");
    }
    EXPECT_EQ(d.pendingExpectations(), 0);
    const QString log = leggiFile(fw.log);
    EXPECT_TRUE(log.contains("\r\nSuggerimento:\r\nQuesto errore si verifica per i seguenti motivi\r\nNome file non valido\r\n"));
    EXPECT_TRUE(log.contains("Parametri HandleEvent\r\nMsg: 80\r\nwParam: 1234\r\nlParam: -5\r\n"));
}

TEST(Messaggi, EngineErrorsGiveSuggestionsCodeAndDetails)
{
    struct Caso { std::vector<int> codici; int atteso; bool suggerimenti; };
    const Caso casi[] = {
        {{10001, 11846, 14924}, 11846, true},  // the first matching code stops the walk
        {{10001, 10002}, 10002, false},        // none matches: the last error's code
        {{9218}, 9218, true},
        {{}, 0, false},
    };
    for (const Caso& c : casi) {
        FrameworkAttivo fw;
        std::vector<TDBEngineErrorItem> errori;
        for (int codice : c.codici)
            errori.push_back({codice, 3, 7, -42, QStringLiteral("errore %1").arg(codice)});
        DialogService::instance().expect("tabella");
        try {
            throw EDBEngineError("tabella non aperta", errori);
        } catch (...) {
            GestisciEccezione("ApriTabella");
        }
        const auto& r = ultimoDialogo();
        const QString detail = r.detail.join("\r\n");
        EXPECT_TRUE(detail.contains("ErrorCode: \r\n" + QString::number(c.atteso) + "\r\n")) << c.atteso;
        const QString log = leggiFile(fw.log);
        EXPECT_TRUE(log.contains("\r\nErrorCode: " + QString::number(c.atteso) + "\r\n")) << c.atteso;
        const QString quattro = "Suggerimento:\r\nQuesto errore si verifica per i seguenti motivi\r\n"
                                "Attributo del file impostato a sola lettura\r\n"
                                "Verificare i diritti di lettura/scrittura del Server di rete\r\n"
                                "Antivirus che interferisce con gli attributi del file (Provare a disabilitare "
                                "l'antivirus)\r\n";
        EXPECT_EQ(log.contains(quattro), c.suggerimenti) << c.atteso;
        EXPECT_EQ(detail.contains("Suggerimento: \r\nQuesto errore"), c.suggerimenti);
        QString dettagli = "Numero di errori: " + QString::number(c.codici.size()) + "\r\n\r\n";
        for (int codice : c.codici)
            dettagli += QString(40, '*') + "\r\nMessaggio: errore " + QString::number(codice)
                + "\r\nErrore : " + GetTestoErroreBDE(codice) + "\r\nCategoria: 3\r\nError code: "
                + QString::number(codice) + "\r\nSub code: 7\r\nNative error: -42\r\n\r\n";
        dettagli += "\r\n\r\n***Informazioni di sistema***";
        EXPECT_TRUE(log.contains(dettagli)) << log.toStdString();
    }
    QStringList* nessuna = nullptr;
    DettaglioErroreBDE(nessuna, EDBEngineError("x", {}));  // no list: nothing
}

TEST(Messaggi, OnlyDataAccessFailuresReportTheirCode)
{
    FrameworkAttivo fw;
    DialogService::instance().expect("System Error");
    try {
        RaiseErroreSistema(2, "File: x", "Apri");
    } catch (...) {
        GestisciEccezione("Apri");
    }
    // A data-access failure does report its code.
    struct EAccessoDati : EEccezione {
        using EEccezione::EEccezione;
        QString className() const override { return QStringLiteral("EUniError"); }
        int errorCode() const override { return 2627; }
    };
    DialogService::instance().expect("chiave doppia");
    try {
        throw EAccessoDati("chiave doppia");
    } catch (...) {
        GestisciEccezione("Salva");
    }
    const QString log = leggiFile(fw.log);
    EXPECT_TRUE(log.contains("Tipo eccezione: EOSError\r\nEccezione catturata dalla funzione: Apri\r\n"));
    EXPECT_TRUE(log.contains("\r\nErrorCode: 0\r\n"));
    EXPECT_TRUE(log.contains("Tipo eccezione: EUniError\r\nEccezione catturata dalla funzione: Salva\r\n"
                             "Messaggio: chiave doppia\r\nErrorCode: 2627\r\n"));
    // The executable's full name in lower case.
    EXPECT_TRUE(log.contains("\r\nPercorso applicazione: " + QCoreApplication::applicationFilePath().toLower() + "\r\n"));
}

TEST(Messaggi, SilentAbortAndNoExceptionReportNothing)
{
    FrameworkAttivo fw;
    try {
        throw EAbort();
    } catch (...) {
        GestisciEccezione("Qualsiasi");
    }
    GestisciEccezione("FuoriDaUnCatch");
    EXPECT_TRUE(DialogService::instance().shown().empty());
    EXPECT_FALSE(QFileInfo::exists(fw.log));
}

TEST(Messaggi, UnwritableLogShowsDoubleException)
{
    FrameworkAttivo fw;
    PrgConf.NomeFileLogEccezioni = fw.dir.filePath("manca/ErrorLog_QRV_2025.txt");
    auto& d = DialogService::instance();
    d.expect("guasto");
    d.expect("Doppia eccezione in *DettaglioEccezione*: (Prova)");
    try {
        Solleva("guasto");
    } catch (...) {
        GestisciEccezione("Prova");
    }
    EXPECT_EQ(d.pendingExpectations(), 0);
}

// A log on a disk that refuses to write: the report is shown and goes to the
// error stream; no second box about the log (the person has just been told).
TEST(Messaggi, ALogOnAFullDiskAddsNoBoxToTheReport)
{
    if (!QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    FrameworkAttivo fw;
    PrgConf.NomeFileLogEccezioni = "/dev/full";  // every write: no space left on device
    auto& d = DialogService::instance();
    d.expect("guasto");
    try {
        Solleva("guasto");
    } catch (...) {
        GestisciEccezione("Prova");
    }
    EXPECT_EQ(d.shown().size(), 1u);
    EXPECT_TRUE(d.unexpected().empty());
}

// During the start a disk that cannot be written is shown once, whatever
// the failure's words; the later reports go to the log only, other failures
// are shown as ever. Once the start has ended well, each is shown again.
TEST(Messaggi, TheStartShowsADiskThatCannotBeWrittenOnce)
{
    FrameworkAttivo fw;
    auto& d = DialogService::instance();
    struct Caso {
        std::function<void()> solleva;
        bool mostrato;
    };
    const Caso casi[] = {
        {[] { throw EEccezione("database or disk is full\nSQL: insert into t"); }, true},
        {[] { throw EEccezione("database or disk is full\nSQL: insert into u"); }, false},
        {[] { throw EErroreSistema(EFBIG, "il file ha raggiunto la dimensione massima consentita"); }, false},
        {[] { throw EErroreSistema(EROFS, "sola lettura"); }, false},
        {[] { throw EEccezione("chiave doppia"); }, true},
        {[] { throw EErroreSistema(ENOSPC, "spazio"); }, false},
    };
    SegnalazioniDiAvvio(true);
    int attesi = 0;
    for (const Caso& c : casi) {
        if (c.mostrato) {
            d.expect("");
            ++attesi;
        }
        try {
            c.solleva();
        } catch (...) {
            GestisciEccezione("Passo");
        }
    }
    EXPECT_EQ(int(d.shown().size()), attesi);
    EXPECT_TRUE(d.unexpected().empty());
    EXPECT_EQ(leggiFile(fw.log).count("Eccezione catturata dalla funzione: Passo"), int(std::size(casi)));
    EXPECT_EQ(d.shown().front().text.count("Spazio su disco esaurito"), 1);

    SegnalazioniDiAvvio(false);
    d.expect("Spazio su disco esaurito");
    try {
        throw EErroreSistema(ENOSPC, "spazio");
    } catch (...) {
        GestisciEccezione("Comando");
    }
    EXPECT_EQ(int(d.shown().size()), attesi + 1);
}

TEST(Messaggi, ViewMessaggioKindsCaptionsAndDetail)
{
    FrameworkAttivo fw;
    auto& d = DialogService::instance();
    struct Caso { TMsgDlgType tipo; const char* istruzione; DialogIcon icona; };
    const Caso casi[] = {{mtWarning, "Attenzione", DialogIcon::Warning}, {mtError, "Errore", DialogIcon::Error},
                         {mtInformation, "Informazione", DialogIcon::Information},
                         {mtConfirmation, "Conferma", DialogIcon::Confirmation}, {mtCustom, "", DialogIcon::None}};
    for (const auto& c : casi) {
        d.expect("riga");
        ViewMessaggio({"riga 1", "riga 2"}, "", c.tipo, false, "piede", "Non ricordarmelo più");
        const auto& r = ultimoDialogo();
        EXPECT_EQ(r.instruction, c.istruzione);
        EXPECT_EQ(r.icon, c.icona);
        EXPECT_EQ(r.text, "riga 1\r\nriga 2");
        EXPECT_EQ(r.caption, "Società di Capitali - 2025");
        EXPECT_EQ(r.footer, "piede");
        EXPECT_EQ(r.verifyText, "Non ricordarmelo più");
    }
    // The verification box is the result.
    DialogAnswer spuntata;
    spuntata.result = 1;
    spuntata.verified = true;
    d.expect("backup", spuntata);
    EXPECT_TRUE(ViewMessaggioTesto("backup", "", mtWarning));

    // "Dettaglio" shows the lines in the detail window headed by the instruction.
    d.expectButton("primo", 100);
    d.expect("primo");
    ViewMessaggio({"primo", "secondo"}, "Titolo mio", mtWarning, true);
    EXPECT_EQ(ultimoDialogo().instruction, "Attenzione");
    EXPECT_EQ(ultimoDialogo().text, "primo\r\nsecondo");

    // No program title: the executable's name.
    PrgConf.AppInfo.Titolo.clear();
    d.expect("senza titolo");
    ViewMessaggioTesto("senza titolo");
    EXPECT_EQ(ultimoDialogo().caption, QFileInfo(QCoreApplication::applicationFilePath()).fileName());

    // Outside the running framework: a plain box, result False.
    ApplicazioneInizializzata = false;
    d.expect("fuori", spuntata);
    EXPECT_FALSE(ViewMessaggioTesto("fuori"));
    EXPECT_TRUE(ultimoDialogo().systemBox);
}

TEST(Messaggi, QuestionButtonsDefaultsAndCaptions)
{
    FrameworkAttivo fw;
    auto& d = DialogService::instance();
    d.expectButton("Procedere?", mrYes);
    EXPECT_EQ(ViewQueryMessaggio("Procedere?", "", mtConfirmation, {mbYes, mbNo, mbHelp}, mbNo, {"Avanti"}), mrYes);
    const auto& r = ultimoDialogo();
    ASSERT_EQ(r.buttons.size(), 2u);  // mbHelp adds no button
    EXPECT_EQ(r.buttons[0].caption, "Avanti");
    EXPECT_EQ(r.buttons[0].result, mrYes);
    EXPECT_EQ(r.buttons[1].caption, "&No");
    EXPECT_EQ(r.defaultResult, mrNo);
    EXPECT_EQ(r.instruction, "Conferma");

    // Every button of the table with its caption and result.
    d.expectButton("tutti", 99);  // an answer that names no button gives 0
    EXPECT_EQ(ViewQueryMessaggioTesto("tutti", "", mtWarning,
                                      {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll},
                                      mbOK),
              0);
    QStringList captions;
    std::vector<int> risultati;
    for (const auto& b : ultimoDialogo().buttons) {
        captions << b.caption;
        risultati.push_back(b.result);
    }
    EXPECT_EQ(captions, QStringList({"&Si", "&No", "&Ok", "&Annulla", "A&bort", "&Riprova", "&Ignora", "&Tutti",
                                     "No a tutti", "Si a tutti"}));
    EXPECT_EQ(risultati, (std::vector<int>{6, 7, 1, 2, 3, 4, 5, 12, 13, 14}));

    d.expectButton("righe", mrCancel);
    EXPECT_EQ(ViewQueryMessaggioRighe({"due", "righe"}, "", mtWarning, {mbOK, mbCancel}, mbOK), mrCancel);
    EXPECT_EQ(ultimoDialogo().text, "due\r\nrighe");
}

TEST(Messaggi, RaisingRoutinesBuildThePartsTexts)
{
    StatoPulito stato;
    try {
        RaiseEccezione("messaggio", "Funz");
    } catch (const EEccezione& e) {
        EXPECT_EQ(e.message(), "Eccezione generata dalla funzione: Funz\r\nmessaggio");
    }
    try {
        RaiseEccezioneRighe({"a", "b"}, "");
    } catch (const EEccezione& e) {
        EXPECT_EQ(e.message(), "a\r\nb");
    }
    try {
        RaiseErroreSistema(2, "File: x", "SafeDeleteFile");
    } catch (const EEccezione& e) {
        EXPECT_EQ(e.errorCode(), 2);
        EXPECT_TRUE(e.message().startsWith("System Error.  Code: 2.\r\n"));
        EXPECT_TRUE(e.message().endsWith(" Eccezione generata dalla funzione: SafeDeleteFile\r\n File: x\r\n"));
    }
    errno = 0;
    try {
        RaiseErroreSistema(0, "", "");
    } catch (const EEccezione& e) {
        EXPECT_EQ(e.message(), "A call to an OS function failed");
    }

    SegnalaErrore(0, {"niente"}, "F");
    DialogService::instance().expect("Nome funzione : F\r\nuno\r\ndue");
    SegnalaErrore(1, {"uno", "due"}, "F");
    EXPECT_THROW(SegnalaErrore(2, {"uno"}, "F"), EEccezione);
}

// A service this installation lacks has one answer: shown as a warning under
// the routine's name (the program's title without one), or raised from the
// routine that cannot go on.
TEST(Messaggi, ServiceNotInstalledIsOneAnswerShownOrRaised)
{
    FrameworkAttivo fw;
    const QString testo = "Servizio non disponibile in questa installazione.";
    EXPECT_EQ(TestoServizioNonDisponibile(), testo);
    const std::pair<QString, QString> casi[] = {{"PassaggioF24", "PassaggioF24"},
                                                {"", "Società di Capitali - 2025"}};
    for (const auto& [nome, caption] : casi) {
        DialogService::instance().expect(testo);
        ServizioNonDisponibile(nome);
        const auto& r = ultimoDialogo();
        EXPECT_EQ(r.text, testo);
        EXPECT_EQ(r.icon, DialogIcon::Warning);
        EXPECT_EQ(r.caption, caption);
    }
    try {
        RaiseServizioNonDisponibile("EseguiMaskForm");
        ADD_FAILURE() << "no exception";
    } catch (const EEccezione& e) {
        EXPECT_EQ(e.message(), "Eccezione generata dalla funzione: EseguiMaskForm\r\n" + testo);
    }
}

TEST(Messaggi, FatalStopAsksAndStopsOnce)
{
    FrameworkAttivo fw;
    auto& d = DialogService::instance();
    d.expectButton("Chiudere?", mrNo);
    EXPECT_NO_THROW(TerminaApplicazione(true, "Chiudere?"));
    EXPECT_FALSE(ApplicazioneTerminata);

    d.expectButton("Chiudere?", mrYes);
    EXPECT_THROW(TerminaApplicazione(true, "Chiudere?"), EAbort);
    EXPECT_TRUE(ApplicazioneTerminata);
    // Already stopped: no dialog, and a caller that failed again is unwound
    // too, so that nothing goes on after "Si"; shut-down is not stopped.
    EXPECT_THROW(TerminaApplicazione(true, "Chiudere?"), EAbort);
    ApplicazioneInChiusura = true;
    EXPECT_NO_THROW(TerminaApplicazione(false, ""));
    ApplicazioneInChiusura = false;

    ApplicazioneTerminata = false;
    d.expect("Applicazione terminata");
    EXPECT_THROW(TerminaApplicazione(false, ""), EAbort);
}

TEST(Messaggi, SmallHelpers)
{
    struct P { int tot, val, atteso; };
    for (const P& p : {P{8, 1, 12}, P{200, 5, 2}, P{0, 5, 0}, P{5, 0, 0}, P{3, 1, 33}, P{3, 2, 67}, P{4, 3, 75}})
        EXPECT_EQ(Percentuale(p.tot, p.val), p.atteso) << p.tot << "/" << p.val;
    for (int id : {0, 100, 250})
        EXPECT_TRUE(IsFuoriRangeQuadri(id)) << id;
    for (int id : {1, 99, -1})
        EXPECT_FALSE(IsFuoriRangeQuadri(id)) << id;
}

TEST(Messaggi, FileInUseAndDeleteWithWait)
{
    StatoPulito stato;
    QTemporaryDir dir;
    const QString f = dir.filePath("usato.txt");
    EXPECT_FALSE(FileInUso(f));
    EXPECT_TRUE(CancellaFileAttesa(f, 10));  // missing counts as deleted
    QFile(f).open(QIODevice::WriteOnly);
    {
        FileLock lock(f);
        ASSERT_TRUE(lock.lock());
        EXPECT_TRUE(FileInUso(f));
        // Before the framework runs there is no waiting window: not deleted.
        EXPECT_FALSE(CancellaFileAttesa(f, 10));
        EXPECT_TRUE(QFileInfo::exists(f));
        // While it runs, the wait reports it free once the holder lets go.
        ApplicazioneInizializzata = true;
        services().CheckFileInUso = [&lock](const QString&, const QStringList&) {
            lock.unlock();
            return true;
        };
        EXPECT_TRUE(CancellaFileAttesa(f, 10));
        services().CheckFileInUso = nullptr;
    }
    EXPECT_FALSE(QFileInfo::exists(f));
}

// Helper run in child processes by the test below: appends many reports.
TEST(ErrorLogHelper, AppendReports)
{
    const QString log = qEnvironmentVariable("QRV_HELPER_LOG");
    if (log.isEmpty())
        GTEST_SKIP() << "run by ErrorLog.ReportsOfSeveralProcessesNeverInterleave";
    FrameworkAttivo fw;
    PrgConf.NomeFileLogEccezioni = log;
    DialogService::instance().setMode(DialogMode::NonInteractive);
    for (int i = 0; i < 150; ++i) {
        try {
            Solleva(QStringLiteral("processo %1 report %2 ").arg(QCoreApplication::applicationPid()).arg(i)
                    + QString(300, 'x'));
        } catch (...) {
            GestisciEccezione("Concorrenza");
        }
    }
    DialogService::instance().setMode(DialogMode::Scripted);
}

TEST(ErrorLog, ReportsOfSeveralProcessesNeverInterleave)
{
    QTemporaryDir dir;
    const QString log = dir.filePath("ErrorLog_QRV_2025.txt");
    std::vector<std::unique_ptr<QProcess>> figli;
    for (int i = 0; i < 4; ++i) {
        auto p = std::make_unique<QProcess>();
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("QRV_HELPER_LOG", log);
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ErrorLogHelper.AppendReports"});
        figli.push_back(std::move(p));
    }
    for (auto& p : figli) {
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString();
    }
    const QString testo = leggiFile(log);
    const QStringList blocchi = testo.split(QString(50, '#') + "\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(blocchi.size(), 600);
    for (const QString& b : blocchi) {
        ASSERT_TRUE(b.startsWith("\r\nData: "));
        ASSERT_EQ(b.count("Messaggio: processo"), 1);
        ASSERT_TRUE(b.endsWith("\r\n\r\n\r\n"));
    }
}
