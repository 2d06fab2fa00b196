// The property tracing against a fake of the prepaid-account service on the
// loopback address, on both engines (the service's settings live in the
// settings table, the replies in tbl_elencoimm): a tracing stores its reply
// and is charged once; each fault of the service is told, charges nothing
// more and leaves the stored reply as it was.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "database/systables.h"
#include "framework/appinfo.h"
#include "framework/globals.h"
#include "framework/internet.h"
#include "framework/messages.h"
#include "platform/dialogs.h"
#include "property/rintraccio/elencoimmobili.h"
#include "property/rintraccio/rintraccio.h"
#include "property/rintraccio/servizioprepagato.h"
#include "tests/support/db/fixturedb.h"
#include "tests/support/db/testdb.h"
#include "tests/support/prepagatofake.h"

namespace {

using FakePrepagato = qrvtest::PrepagatoFake;

const QString kCf = QStringLiteral("01234567890");

QString ribesFixture()
{
    QFile f(qEnvironmentVariable("QRV_FIXTURES") + QStringLiteral("/prepagato/ribes.xml"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class RintraccioServizio : public qrvtest::FixtureDatabase {
protected:
    FakePrepagato fake;
    QTemporaryDir dir;
    QString tempPrima;

    void SetUp() override
    {
        if (!apriDatabase() || !caricaSpediti())
            return;
        ASSERT_TRUE(CreaTabellaImpostazioni());
        ASSERT_TRUE(CreaTabellaElencoImmobili());
        ASSERT_TRUE(fake.Avvia());
        fake.Chiave = QStringLiteral("chiave-mirtano-0019");
        fake.CodiceCliente = QStringLiteral("C00042");
        fake.Software = QString::number(GetIdProdotto(PrgConf.AppInfo.Sigla));
        fake.XmlRibes = ribesFixture();
        ASSERT_FALSE(fake.XmlRibes.isEmpty());
        ASSERT_TRUE(SalvaImpostazioniPrepagato(impostazioni()));
        tempPrima = PrgConf.Dirs.Temp;
        PrgConf.Dirs.Temp = dir.path();
    }
    void TearDown() override
    {
        EXPECT_EQ(qrv::DialogService::instance().pendingExpectations(), 0);
        PrgConf.Dirs.Temp = tempPrima;
        FixtureDatabase::TearDown();
    }
    TImpostazioniPrepagato impostazioni(int timeoutMs = 120000) const
    {
        TImpostazioniPrepagato i;
        i.Indirizzo = fake.Indirizzo();
        i.Namespace = FakePrepagato::Namespace();
        i.ChiaveRintraccioMirtano = fake.Chiave;
        i.CodiceCliente = fake.CodiceCliente;
        i.TimeoutMs = timeoutMs;
        return i;
    }
    QString memorizzata()
    {
        QString xml;
        GetFileXMLElencoImmobili(kCf, xml);
        return xml;
    }
};

} // namespace

TEST_P(RintraccioServizio, TheKeysAreSettingsKeptEnciphered)
{
    const TImpostazioniPrepagato i = ImpostazioniPrepagato();
    EXPECT_EQ(i.Indirizzo, fake.Indirizzo());
    EXPECT_EQ(i.ChiaveRintraccioMirtano, fake.Chiave);
    EXPECT_EQ(i.CodiceCliente, QStringLiteral("C00042"));
    const QString salvata = qrvtest::scalarOf("select valore from tbl_impostazioni_2025 where identificativo = "
                                              "\"ServizioPrepagatoChiaveRintraccioMirtano\"")
                                .toString();
    EXPECT_FALSE(salvata.isEmpty());
    EXPECT_FALSE(salvata.contains(QStringLiteral("mirtano")));
}

// The tracing: the configured customer code travels in the call and in the
// digest, the SOAP action is the namespace, "/" and the operation; the reply
// is stored under the tax code, counted, and left in the temporary folder.
TEST_P(RintraccioServizio, ATracingIsStoredCountedAndChargedOnce)
{
    auto& dialoghi = qrv::DialogService::instance();
    dialoghi.expect(QStringLiteral("Unità immobiliari trovate:"));
    ASSERT_TRUE(AggiornaElencoImmobili(kCf));
    EXPECT_EQ(fake.Addebiti, 1);
    QStringList operazioni;
    for (const FakePrepagato::Richiesta& r : fake.richieste)
        operazioni << r.Operazione;
    EXPECT_EQ(operazioni, (QStringList{"checkConnection", "checkVersion", "getTimeStamp", "RintraccioImmobiliMirtano"}));
    const FakePrepagato::Richiesta& r = fake.richieste.last();
    EXPECT_EQ(r.Azione, FakePrepagato::Namespace() + QStringLiteral("/RintraccioImmobiliMirtano"));
    EXPECT_EQ(r.Parametri.value("CodiceFiscale"), QStringLiteral("C00042"));
    EXPECT_EQ(fake.richieste.at(1).Parametri.value("clientVersion"), QStringLiteral("1.0.0.0"));
    EXPECT_TRUE(memorizzata().contains(QStringLiteral("IMMOBILIARE PROVA SRL")));
    int terreni = 0, fabbricati = 0;
    ASSERT_TRUE(GetCountElencoImmobili(kCf, terreni, fabbricati));
    EXPECT_EQ(terreni, 3);
    EXPECT_EQ(fabbricati, 5);
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("ri_01234567890.xml"))));
    // An extended code reads its real code's reply.
    EXPECT_FALSE(RispostaElencoImmobili(kCf + QStringLiteral("_2")).isEmpty());
}

// An envelope in ISO-8859-1 is read as its declaration says: the accented
// names reach the stored reply intact.
TEST_P(RintraccioServizio, AnAnswerIsReadInTheEncodingItDeclares)
{
    fake.Latin1 = true;
    qrv::DialogService::instance().expect(QStringLiteral("Unità immobiliari trovate:"));
    ASSERT_TRUE(AggiornaElencoImmobili(kCf));
    TElencoImmobili f;
    ASSERT_TRUE(GetElencoImmobili(kCf, teFabbricati, f));
    EXPECT_EQ(f.Valore(3, QStringLiteral("Desc_comune")), QStringLiteral("FORLÌ"));
    EXPECT_EQ(f.Valore(1, QStringLiteral("Titolarità")), QStringLiteral("Proprietà per 1/2"));
}

TEST_P(RintraccioServizio, EachFaultIsToldChargesNothingAndKeepsTheStoredReply)
{
    ASSERT_TRUE(AggiornaTabellaElencoImmobili(kCf, QStringLiteral("<precedente/>"), QStringLiteral("20250101000000")));
    struct Caso {
        const char* cosa;
        FakePrepagato::Modo modo;
        QString chiave;        // the key the installation has
        QString codiceCliente; // the customer code it has
        int credito;
        QString messaggio;
        int chiamate;  // calls that reach the fake
    } casi[] = {
        {"a refused digest", FakePrepagato::Modo::Normale, "chiave-sbagliata-19", "C00042", 5, "accesso non autorizzato", 4},
        {"another account", FakePrepagato::Modo::Normale, "chiave-mirtano-0019", "C00099", 5, "accesso non autorizzato", 4},
        {"an exhausted credit", FakePrepagato::Modo::Normale, "chiave-mirtano-0019", "C00042", 0,
         "conto prepagato con credito non sufficiente per effettuare la richiesta", 4},
        {"no answer", FakePrepagato::Modo::Silenzio, "chiave-mirtano-0019", "C00042", 5, "entro il tempo previsto", 4},
        {"an answer cut in the middle", FakePrepagato::Modo::Troncata, "chiave-mirtano-0019", "C00042", 5,
         "Comunicazione con il servizio non riuscita", 4},
        {"a malformed envelope", FakePrepagato::Modo::Malformata, "chiave-mirtano-0019", "C00042", 5,
         "Risposta del servizio non valida", 4},
        // Without a customer code nothing is sent.
        {"no customer code", FakePrepagato::Modo::Normale, "chiave-mirtano-0019", "", 5,
         "Codice cliente del servizio prepagato non impostato.", 0},
        {"a key of the wrong length", FakePrepagato::Modo::Normale, "corta", "C00042", 5,
         "Chiave del rintraccio immobili non impostata o non valida", 0},
    };
    auto& dialoghi = qrv::DialogService::instance();
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.cosa);
        fake.modo = c.modo;
        fake.Credito = c.credito;
        fake.richieste.clear();
        TImpostazioniPrepagato i = impostazioni(300);
        i.ChiaveRintraccioMirtano = c.chiave;
        i.CodiceCliente = c.codiceCliente;
        dialoghi.expect(c.messaggio);
        EXPECT_FALSE(AggiornaElencoImmobili(kCf, i));
        EXPECT_EQ(dialoghi.pendingExpectations(), 0);
        EXPECT_EQ(fake.richieste.size(), c.chiamate);
        EXPECT_EQ(fake.Addebiti, 0);
        EXPECT_EQ(memorizzata(), QStringLiteral("<precedente/>"));
    }
}

// A tax code asked for when none is given: giving up, or one that fails the
// check, contacts nobody.
TEST_P(RintraccioServizio, TheTaxCodeAskedForIsChecked)
{
    auto& dialoghi = qrv::DialogService::instance();
    qrv::DialogAnswer annulla;
    annulla.result = mrCancel;
    dialoghi.expect(QStringLiteral("Inserire codice fiscale"), annulla);
    EXPECT_FALSE(AggiornaElencoImmobili(QString()));
    qrv::DialogAnswer sbagliato;
    sbagliato.result = mrOk;
    sbagliato.value = QStringLiteral("XYZ");
    dialoghi.expect(QStringLiteral("Inserire codice fiscale"), sbagliato);
    dialoghi.expect(QStringLiteral("lunghezza errata"));
    EXPECT_FALSE(AggiornaElencoImmobili(QString()));
    EXPECT_TRUE(fake.richieste.isEmpty());
}

QRV_DB_SUITE(RintraccioServizio);
