// The download of the IMU rates extract from the rates service, against a
// fake of the service on the loopback address, on both engines (the
// service's settings live in the settings table).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>

#include "database/dataapi.h"
#include "database/dataset.h"
#include "database/systables.h"
#include "database/tabellegenerali.h"
#include "database/tablecreate.h"
#include "framework/internet.h"
#include "framework/waitform.h"
#include "framework/zip.h"
#include "platform/dialogs.h"
#include "property/aliquoteimu/estrattoimu.h"
#include "property/aliquoteimu/impostazioniservizioform.h"
#include "property/aliquoteimu/servizioaliquote.h"
#include "property/aliquoteimu/wssoap.h"
#include "tests/support/aliquoteimufake.h"
#include "tests/support/db/fixturedb.h"

namespace {

using Fake = qrvtest::AliquoteImuFake;

// A file that cannot be opened gives an empty array, the same as an empty file. Tests that need to
// know whether a file was left behind therefore ask QFile::exists rather than reading it.
QByteArray leggiFile(const QString& nome)
{
    QFile f(nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The fixture folder comes from the QRV_FIXTURES environment variable, which must be set for these
// tests to find their extract.
QByteArray estrattoPiccolo()
{
    return leggiFile(qEnvironmentVariable("QRV_FIXTURES") + "/aliquoteimu/estratto_piccolo.xml");
}

// The Base64 text of a ZIP with the given members, as the service sends it.
QString zipBase64(const std::vector<std::pair<QString, QByteArray>>& membri)
{
    // The archive is written to disk and read back as bytes. The temporary folder is deleted with
    // this object when the function returns, so the reading has to happen before that; only the
    // Base64 text survives.
    QTemporaryDir dir;
    const QString nome = dir.filePath("estratto.zip");
    qrv::zipWrite(nome, membri);
    return QString::fromLatin1(leggiFile(nome).toBase64());
}

// A wait window that keeps the history of its seventh line. The progress text is cleared at the
// end of a download, so looking at the window afterwards would show nothing; each update is
// appended here instead.
class AttesaRiga7 : public TWaitForm {
public:
    QStringList riga7;
    void AggiornaRiga(int riga) override
    {
        if (riga == 7)
            riga7 << Righe().value(6);
    }
};

// Each test gets its own fake, temporary folder and saved settings. The usual path is to set the
// fake's reply, call scarica, then look at the requests the fake recorded and at nomeFile.
class ServizioAliquote : public qrvtest::FixtureDatabase {
protected:
    Fake fake;
    QTemporaryDir dir;
    QString nomeFile;

    void SetUp() override
    {
        if (!apriDatabase() || !caricaSpediti())
            return;
        // The settings table must exist before imposta writes to it, and the fake is started
        // before its address is stored as the service's.
        ASSERT_TRUE(CreaTabellaImpostazioni());
        ASSERT_TRUE(fake.Avvia());
        nomeFile = dir.filePath("EstrattoImu.xml");
        imposta(fake.Indirizzo(), 120000);
    }
    // Tests call this again to change the address or the timeout, replacing what SetUp saved. A
    // failed ASSERT in here ends this helper, not the test that called it.
    void imposta(const QString& indirizzo, int timeoutMs)
    {
        TImpostazioniServizioAliquote i;
        i.Indirizzo = indirizzo;
        i.Namespace = "http://aliquote.prova/";
        i.Utente = "studio";
        // Both kinds of quote, "<" and "&" are special in SQL or XML, so this password must
        // survive the settings table and the SOAP envelope unchanged.
        i.Password = "segreta'\"<&";
        i.TimeoutMs = timeoutMs;
        ASSERT_TRUE(SalvaImpostazioniServizioAliquote(i));
    }
    // Downloads with the settings as they are stored at that moment, so an earlier imposta takes
    // effect. The form of comuni picks the operation: one code asks for that municipality's
    // extract, a list with commas for the complete one.
    bool scarica(const QString& comuni, TWaitForm* attesa = nullptr)
    {
        const TImpostazioniServizioAliquote i = ImpostazioniServizioAliquote();
        return ScaricaFileXML(nomeFile, i.Utente, i.Password, "2025", "", comuni, attesa);
    }
};

TEST_P(ServizioAliquote, TheLoginIsASettingKeptEnciphered)
{
    const TImpostazioniServizioAliquote i = ImpostazioniServizioAliquote();
    EXPECT_EQ(i.Indirizzo, fake.Indirizzo());
    EXPECT_EQ(i.Namespace, "http://aliquote.prova/");
    EXPECT_EQ(i.Utente, "studio");
    EXPECT_EQ(i.Password, "segreta'\"<&");
    // The column is read directly, past the function that deciphers it. Looking for just the
    // letters of the password means that an escaped quote or "&" could not hide a value stored in
    // clear.
    const QString salvata =
        qrvtest::scalarOf("select valore from tbl_impostazioni_2025 where identificativo = \"ServizioAliquotePassword\"")
            .toString();
    EXPECT_FALSE(salvata.isEmpty());
    EXPECT_FALSE(salvata.contains("segreta"));
}

TEST_P(ServizioAliquote, OneMunicipalityAsksForItsExtractAndLeavesItInTheFile)
{
    fake.RisultatoComune = QString::fromUtf8(estrattoPiccolo());
    AttesaRiga7 attesa;
    ASSERT_TRUE(scarica("B002", &attesa));
    ASSERT_EQ(fake.richieste.size(), 1);
    const Fake::Richiesta& r = fake.richieste[0];
    EXPECT_EQ(r.Percorso, "/WS.asmx");
    EXPECT_EQ(r.Operazione, "EstrattoXmlAliquoteImu");
    EXPECT_EQ(r.Azione, "http://aliquote.prova/EstrattoXmlAliquoteImu");
    EXPECT_EQ(r.Parametri, (QMap<QString, QString>{{"Username", "studio"}, {"Password", "segreta'\"<&"},
                                                   {"Anno", "2025"}, {"Province", ""}, {"Comuni", "B002"}}));
    // The comparison is byte for byte: the extract travels as escaped text inside the envelope and
    // must come out exactly as it went in.
    EXPECT_EQ(leggiFile(nomeFile), estrattoPiccolo());
    // The transfer on line 7, cleared at the end.
    ASSERT_FALSE(attesa.riga7.isEmpty());
    // The byte counts and the number of updates may vary, so it is enough that one update of each
    // kind has the right form.
    EXPECT_TRUE(attesa.riga7.filter(QRegularExpression("^Inviati: \\d+ di \\d+ byte$")).size() > 0) << attesa.riga7.join('|').toStdString();
    EXPECT_TRUE(attesa.riga7.filter(QRegularExpression("^Ricevuti: \\d+ di \\d+ byte$")).size() > 0) << attesa.riga7.join('|').toStdString();
    EXPECT_EQ(attesa.riga7.last(), "");

    // And the file loads: that municipality's rates.
    ASSERT_TRUE(CreaTabellaDiPartenza(492, false, {}, 0));
    TVirtualTable* t = CreaTabellaVirtualeDaTabella(NomeTabellaAliquoteImu, true);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(CaricaFileXML(nomeFile, t, nullptr, "B002", nullptr));
    // The figure is tied to the fixture: changing the B002 rates in estratto_piccolo.xml means
    // changing it too.
    EXPECT_EQ(t->RecordCount(), 3);
    ChiudiTabella(t);
}

TEST_P(ServizioAliquote, AListAsksForTheCompleteExtractAndKeepsItsArchive)
{
    fake.RisultatoCompleto = zipBase64({{MembroEstrattoCompleto, estrattoPiccolo()}});
    ASSERT_TRUE(scarica("A001,B002"));
    ASSERT_EQ(fake.richieste.size(), 1);
    EXPECT_EQ(fake.richieste[0].Operazione, "EstrattoCompletoAliquoteImu");
    EXPECT_EQ(fake.richieste[0].Azione, "http://aliquote.prova/EstrattoCompletoAliquoteImu");
    EXPECT_EQ(fake.richieste[0].Parametri.value("Formato"), "XML");
    // The complete extract is asked for without naming municipalities, so the list given to
    // scarica does not limit what the service sends.
    EXPECT_FALSE(fake.richieste[0].Parametri.contains("Comuni"));
    EXPECT_EQ(leggiFile(nomeFile), estrattoPiccolo());
    EXPECT_TRUE(QFile::exists(dir.filePath("EstrattoImu.zip")));
    // Nothing else is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList({"EstrattoImu.xml", "EstrattoImu.zip"}));
}

TEST_P(ServizioAliquote, APartialExtractServesAloneButNotBesideTheComplete)
{
    fake.RisultatoCompleto = zipBase64({{MembroEstrattoParziale, estrattoPiccolo()}});
    ASSERT_TRUE(scarica("A001,B002"));
    EXPECT_EQ(leggiFile(nomeFile), estrattoPiccolo());

    // The first download succeeded and left its file; without this removal the checks below could
    // find that one and fail for the wrong reason.
    QFile::remove(nomeFile);
    fake.RisultatoCompleto =
        zipBase64({{MembroEstrattoCompleto, estrattoPiccolo()}, {MembroEstrattoParziale, estrattoPiccolo()}});
    // With both members present the choice would be ambiguous, so the download fails instead of
    // picking one.
    EXPECT_FALSE(scarica("A001,B002"));
    EXPECT_FALSE(QFile::exists(nomeFile));
    // An archive without either member.
    fake.RisultatoCompleto = zipBase64({{"altro.xml", estrattoPiccolo()}});
    EXPECT_FALSE(scarica("A001,B002"));
    EXPECT_FALSE(QFile::exists(nomeFile));
}

TEST_P(ServizioAliquote, EachFaultOfTheServiceIsToldAndLeavesNoExtract)
{
    // comune is the fake's reply for a single municipality and completo the one for the complete
    // extract; comuni decides which is used. Error texts are recognised in different letter cases
    // and shown as received, except "file non disponibile", which is told in the program's own
    // words.
    struct Caso {
        const char* cosa;
        Fake::Modo modo;
        QString comune, completo;
        const char* comuni;
        QString messaggio;
    } casi[] = {
        {"error text, one municipality", Fake::Modo::Normale, "Errore: comune non gestito", "", "A001",
         "Errore: comune non gestito"},
        {"error text, complete extract", Fake::Modo::Normale, "", "ERRORE: utente non abilitato", "A001,B002",
         "ERRORE: utente non abilitato"},
        {"complete extract not available", Fake::Modo::Normale, "", "errore: file non disponibile", "A001,B002",
         "Funzione non ancora disponibile."},
        {"not Base64", Fake::Modo::Normale, "", "questo non è base64!", "A001,B002", "Base64"},
        {"no answer", Fake::Modo::Silenzio, "", "", "A001", "entro il tempo previsto (0.3 secondi)"},
        {"answer cut in the middle", Fake::Modo::Troncata, "<e/>", "", "A001",
         "Comunicazione con il servizio non riuscita"},
        {"malformed envelope", Fake::Modo::Malformata, "<e/>", "", "A001", "Risposta del servizio non valida"},
        {"SOAP fault", Fake::Modo::Guasto, "", "", "A001,B002", "Servizio in manutenzione"},
        {"an answer without end", Fake::Modo::Infinita, "", "", "A001,B002",
         "Risposta del server troppo grande: oltre il limite di 1048576 byte"},
        {"an answer dripped a byte at a time", Fake::Modo::Gocciolante, "<e/>", "", "A001",
         "Il servizio ha inviato solo"},
        {"a name leaving the folder", Fake::Modo::Normale, "",
         zipBase64({{"../" + MembroEstrattoCompleto, estrattoPiccolo()}}), "A001,B002", "DecomprimiFile"},
    };
    // The short wait keeps the silent case quick and is the figure its message quotes: 300 ms is
    // 0.3 seconds.
    imposta(fake.Indirizzo(), 300);
    // The network limits are shared by the whole process, so they are saved here and put back
    // after the loop. The loop uses EXPECT, which does not leave the function, so a failed case
    // still reaches the restoring call.
    const TLimitiRete limiti = LimitiRete();
    TLimitiRete l = limiti;
    // 1 << 20 is 1048576, the number of bytes named in the message of the answer without end.
    l.MaxByteServizio = 1 << 20;
    ImpostaLimitiRete(l);
    auto& dialoghi = qrv::DialogService::instance();
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.cosa);
        fake.modo = c.modo;
        fake.RisultatoComune = c.comune;
        fake.RisultatoCompleto = c.completo;
        // The message must be announced before the call that shows it; no expectation pending
        // afterwards proves it appeared.
        dialoghi.expect(c.messaggio);
        EXPECT_FALSE(scarica(c.comuni));
        EXPECT_EQ(dialoghi.pendingExpectations(), 0);
        EXPECT_FALSE(QFile::exists(nomeFile));
        // A member named with "../" would land beside the temporary folder, not in it, so that
        // place is checked as well.
        EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("../" + MembroEstrattoCompleto)));
    }
    ImpostaLimitiRete(limiti);
}

// The login travels in every call: an address in plain HTTP is refused before
// anything is sent, unless it is the loopback address (the fake's).
TEST_P(ServizioAliquote, PlainHttpIsRefusedOutsideTheLoopback)
{
    // Names under "invalid" are reserved and never resolve, so no real host can be reached even if
    // the refusal stopped working.
    imposta("http://aliquote.esempio.invalid/WS.asmx", 300);
    qrv::DialogService::instance().expect("il servizio delle aliquote si raggiunge solo tramite HTTPS");
    EXPECT_FALSE(scarica("A001"));
    EXPECT_EQ(qrv::DialogService::instance().pendingExpectations(), 0);
    EXPECT_FALSE(QFile::exists(nomeFile));
}

// A wait window whose "Interrompi" is pressed at the third look.
class AttesaInterrotta : public TWaitForm {
public:
    int domande = 0;
    bool mostrato = false;

protected:
    // Once offered, the button counts as shown even after it is hidden again at the end of the
    // call.
    void MostraInterrompi(bool mostra) override { mostrato = mostrato || mostra; }
    void ElaboraInput() override
    {
        // The equality makes the press happen once, at the third call and at no later one.
        if (++domande == 3)
            Interrompi();
    }
};

// "Interrompi" ends the wait for a service that never answers, with no
// message and no file; the window stops offering it once the call is over.
TEST_P(ServizioAliquote, InterrompiEndsTheWaitForTheService)
{
    // Five seconds leave ample time for the third look, so the wait ends by the interruption and
    // not by the timeout, which would bring a message.
    imposta(fake.Indirizzo(), 5000);
    fake.modo = Fake::Modo::Silenzio;
    AttesaInterrotta attesa;
    EXPECT_FALSE(scarica("A001", &attesa));
    EXPECT_EQ(fake.richieste.size(), 1);
    // Still three: after the interruption the wait does not look at the input again.
    EXPECT_EQ(attesa.domande, 3);
    EXPECT_TRUE(attesa.mostrato);
    EXPECT_FALSE(attesa.InterruzioneConsentita());
    EXPECT_FALSE(QFile::exists(nomeFile));
}

// A full disk under the extract (/dev/full refuses every write as one does)
// is told by name, not as the system's or Qt's text.
TEST_P(ServizioAliquote, AFullDiskIsToldByName)
{
    fake.RisultatoComune = QString::fromUtf8(estrattoPiccolo());
    nomeFile = "/dev/full";
    auto& dialoghi = qrv::DialogService::instance();
    dialoghi.expect("ScaricaFileXML");
    EXPECT_FALSE(scarica("B002"));
    // An ASSERT, because back() on an empty list of shown dialogs would be undefined.
    ASSERT_EQ(dialoghi.pendingExpectations(), 0);
    const auto& r = dialoghi.shown().back();
    const QString tutto = r.text + '\n' + r.detail.join('\n');
    EXPECT_TRUE(tutto.contains("Impossibile scrivere il file: /dev/full")) << tutto.toStdString();
    EXPECT_TRUE(tutto.contains("Motivo: Spazio su disco esaurito")) << tutto.toStdString();
}

TEST_P(ServizioAliquote, WithoutTheServicesAddressNothingIsAsked)
{
    imposta("", 120000);
    qrv::DialogService::instance().expect("Servizio delle aliquote IMU non configurato.");
    EXPECT_FALSE(scarica("A001"));
    EXPECT_EQ(qrv::DialogService::instance().pendingExpectations(), 0);
    // The missing address is noticed before any call, so the running fake has received nothing.
    EXPECT_TRUE(fake.richieste.isEmpty());
}

// The office writes the settings in their window: a wrong address is said
// and changes nothing, "Annulla" changes nothing, OK stores them all.
TEST_P(ServizioAliquote, TheSettingsWindowStoresOnlyAValidAddress)
{
    auto& dialoghi = qrv::DialogService::instance();
    {
        // The inner block destroys this window before the second one is opened, which then starts
        // from the stored settings.
        TImpostazioniServizioForm f;
        EXPECT_EQ(f.EditIndirizzo->text(), fake.Indirizzo());
        EXPECT_EQ(f.EditPassword->text(), "segreta'\"<&");
        // In turn: a scheme other than HTTP, an address without host, plain text, and plain HTTP
        // outside the loopback.
        for (const char* sbagliato :
             {"ftp://host/WS.asmx", "https:///WS.asmx", "non un indirizzo", "http://aliquote.esempio.it/WS.asmx"}) {
            f.EditIndirizzo->setText(sbagliato);
            // The user is changed along with the address to show that a refused address holds back
            // the other fields too.
            f.EditUtente->setText("altro");
            dialoghi.expect(QString("Indirizzo del servizio non valido: ") + sbagliato);
            EXPECT_FALSE(f.Salva()) << sbagliato;
        }
        f.reject();
    }
    EXPECT_EQ(dialoghi.pendingExpectations(), 0);
    EXPECT_EQ(ImpostazioniServizioAliquote().Indirizzo, fake.Indirizzo());
    EXPECT_EQ(ImpostazioniServizioAliquote().Utente, "studio");

    TImpostazioniServizioForm f;
    // The surrounding spaces are dropped when saving, as the stored address below shows.
    f.EditIndirizzo->setText(" https://aliquote.esempio.it/WS.asmx ");
    f.EditUtente->setText("studio2");
    f.EditPassword->setText("nuova");
    // The window counts in seconds and the setting in milliseconds: 30 is stored as 30000. The
    // namespace, not touched here, keeps its value.
    f.SpinTimeout->setValue(30);
    ASSERT_TRUE(f.Salva());
    const TImpostazioniServizioAliquote i = ImpostazioniServizioAliquote();
    EXPECT_EQ(i.Indirizzo, "https://aliquote.esempio.it/WS.asmx");
    EXPECT_EQ(i.Namespace, "http://aliquote.prova/");
    EXPECT_EQ(i.Utente, "studio2");
    EXPECT_EQ(i.Password, "nuova");
    EXPECT_EQ(i.TimeoutMs, 30000);
}

QRV_DB_SUITE(ServizioAliquote);

TEST(RispostaSoap, TheResultElementIsTheOperationsNameAndResult)
{
    // The answers come with and without namespace prefixes, and both are read. A response without
    // its result element is a valid empty result, whereas a missing response element is an error.
    // Escaped text and CDATA are joined into one result: "a &amp; b" followed by "<c>" gives "a &
    // b<c>".
    struct Caso {
        const char* cosa;
        QByteArray xml;
        bool ok;
        QString risultato, errore;
    } casi[] = {
        {"result", "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body><OpResponse xmlns=\"n\">"
                   "<OpResult>a &amp; b<![CDATA[<c>]]></OpResult></OpResponse></s:Body></s:Envelope>",
         true, "a & b<c>", ""},
        {"no result element: empty", "<s:Envelope xmlns:s=\"x\"><s:Body><OpResponse/></s:Body></s:Envelope>", true, "", ""},
        {"another operation's answer", "<Envelope><Body><AltroResponse><AltroResult>x</AltroResult></AltroResponse></Body></Envelope>",
         false, "", "manca l'elemento OpResponse"},
        {"fault", "<Envelope><Body><Fault><Reason><Text>guasto</Text></Reason></Fault></Body></Envelope>", false, "",
         "Il servizio ha segnalato un errore: guasto"},
        {"no envelope", "<html>errore</html>", false, "", "manca la busta SOAP"},
        {"not XML", "Service Unavailable", false, "", "Risposta del servizio non valida"},
        {"cut", "<Envelope><Body><OpResponse><OpResult>abc", false, "", "Risposta del servizio non valida"},
    };
    for (const Caso& c : casi) {
        QString r, e;
        EXPECT_EQ(LeggiRispostaSoap(c.xml, "Op", r, e), c.ok) << c.cosa;
        // On failure the result must be empty, even for the cut answer, where "abc" had already
        // arrived.
        EXPECT_EQ(r, c.risultato) << c.cosa;
        EXPECT_TRUE(e.contains(c.errore)) << c.cosa << ": " << e.toStdString();
    }
}

TEST(RispostaSoap, TheRequestEnvelopeCarriesTheParametersInOrder)
{
    // The parameters are a list, not a map, so they keep the order given: a map would put Anno
    // before Username.
    const QByteArray b = BustaSoap("http://n/", "Op", {{"Username", "a<b"}, {"Anno", "2025"}});
    EXPECT_TRUE(b.contains("<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">"));
    EXPECT_TRUE(b.contains("<Op xmlns=\"http://n/\"><Username>a&lt;b</Username><Anno>2025</Anno></Op>"));
}

} // namespace
