// The readers of the property-tracing replies, on the fixture reply of a
// company with five buildings and three plots, and on replies that are not
// what they should be.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>

#include "property/rintraccio/letturarintraccio.h"
#include "property/rintraccio/rintraccio.h"

namespace {

QString ribes()
{
    QFile f(qEnvironmentVariable("QRV_FIXTURES") + QStringLiteral("/prepagato/ribes.xml"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The service's answer around a land-registry reply.
QString risposta(const QString& codice, const QString& ribes, bool conDati = true)
{
    QString dati;
    if (conDati)
        dati = QStringLiteral("<Dati><XmlRibes>") + ribes.toHtmlEscaped() + QStringLiteral("</XmlRibes></Dati>");
    return QStringLiteral("<R><Result><Code>") + codice + QStringLiteral("</Code><Message>messaggio del servizio</Message></Result>") +
           dati + QStringLiteral("</R>");
}

QString conEsito(const QString& esito)
{
    return QStringLiteral("<X><WSRBS><TRANSAZIONE data=\"2025-01-01\">") + esito +
           QStringLiteral("</TRANSAZIONE></WSRBS></X>");
}

} // namespace

TEST(LetturaRintraccio, TheFixtureReplyGivesFiveBuildingsAndThreePlots)
{
    const QString xml = ribes();
    ASSERT_FALSE(xml.isEmpty());
    int terreni = -1, fabbricati = -1;
    ASSERT_TRUE(ContaElencoImmobili(xml, terreni, fabbricati));
    EXPECT_EQ(terreni, 3);
    EXPECT_EQ(fabbricati, 5);

    TElencoImmobili f;
    QString errore;
    ASSERT_TRUE(LeggiElencoImmobili(xml, teFabbricati, f, errore, {{QStringLiteral("A2"), QStringLiteral("Abitazione civile")}}));
    EXPECT_EQ(f.Colonne.size(), 38);
    ASSERT_EQ(f.Righe.size(), 5);
    EXPECT_EQ(f.Info.TransazioneData, QStringLiteral("2025-12-15 10:30:00"));
    EXPECT_EQ(f.Info.RecAccountQta, QStringLiteral("1"));
    EXPECT_EQ(f.Info.ProdottoCd, QStringLiteral("RIMM"));
    // Document order; the category table's description wins over the reply's.
    EXPECT_EQ(f.Valore(1, QStringLiteral("Categoria_descr")), QStringLiteral("Abitazione civile"));
    EXPECT_EQ(f.Valore(2, QStringLiteral("Categoria_descr")), QStringLiteral("BOX"));
    EXPECT_EQ(f.Valore(1, QStringLiteral("Rendita_catastale")), QStringLiteral("850.50"));
    EXPECT_EQ(f.Valore(3, QStringLiteral("Desc_comune")), QStringLiteral("FORLÌ"));
    EXPECT_EQ(f.Valore(3, QStringLiteral("Desc_prov")), QStringLiteral("FORLÌ-CESENA"));
    EXPECT_EQ(f.Valore(0, QStringLiteral("Codice_fiscale")), QStringLiteral("01234567890"));
    EXPECT_EQ(f.Valore(0, QStringLiteral("Dati_aggiornati_al")), QStringLiteral("2025-12-14"));

    TElencoImmobili t;
    ASSERT_TRUE(LeggiElencoImmobili(xml, teTerreni, t, errore));
    EXPECT_EQ(t.Colonne.size(), 41);
    ASSERT_EQ(t.Righe.size(), 3);
    EXPECT_EQ(t.Valore(0, QStringLiteral("Rendita_dominicale")), QStringLiteral("120.50"));
    EXPECT_EQ(t.Valore(2, QStringLiteral("Codice_comune")), QStringLiteral("D704"));
}

// A property neither "F" nor "T" is in no list but counts as a building; a
// subject without municipalities is passed over; without subjects there is
// no list and no count.
TEST(LetturaRintraccio, OddPropertiesAndSubjects)
{
    QString xml = ribes();
    xml.replace(QStringLiteral("<Immobile tipo-catasto=\"F\">\n           <Titolarita>Usufrutto"),
                QStringLiteral("<Immobile tipo-catasto=\"X\">\n           <Titolarita>Usufrutto"));
    xml.replace(QStringLiteral("<Soggetti>"),
                QStringLiteral("<Soggetti><Soggetto PFPG=\"F\"><CF>RSSMRA80A01H501U</CF></Soggetto>"));
    int terreni = 0, fabbricati = 0;
    ASSERT_TRUE(ContaElencoImmobili(xml, terreni, fabbricati));
    EXPECT_EQ(fabbricati, 5);
    TElencoImmobili f;
    QString errore;
    ASSERT_TRUE(LeggiElencoImmobili(xml, teFabbricati, f, errore));
    EXPECT_EQ(f.Righe.size(), 4);

    const QString senza = QStringLiteral(
        "<X><WSRBS><TRANSAZIONE data=\"d\"><RECACCOUNT/><RISPOSTA><Paginazione/><Prodotto><Soggetti/></Prodotto>"
        "</RISPOSTA></TRANSAZIONE></WSRBS></X>");
    EXPECT_FALSE(ContaElencoImmobili(senza, terreni, fabbricati));
    EXPECT_FALSE(LeggiElencoImmobili(senza, teTerreni, f, errore));
    EXPECT_FALSE(errore.isEmpty());
    EXPECT_FALSE(LeggiElencoImmobili(QStringLiteral("<X/>"), teTerreni, f, errore));
    EXPECT_FALSE(LeggiElencoImmobili(QStringLiteral("non xml"), teTerreni, f, errore));
}

TEST(LetturaRintraccio, TheServiceAnswerAndItsMessages)
{
    struct Caso {
        const char* cosa;
        QString testo;
        TRispostaRintraccio::Stato stato;
        QString riga;  // a line the message must hold ("" none)
    } casi[] = {
        {"success", risposta("0", ribes()), TRispostaRintraccio::Valida, ""},
        {"a code of the table", risposta("2900", ribes(), false), TRispostaRintraccio::ErroreServizio,
         "Codice errore: password errata"},
        {"a code outside it", risposta("1", ribes(), false), TRispostaRintraccio::ErroreServizio, "Codice errore: 1"},
        {"an empty code", risposta("", ribes()), TRispostaRintraccio::ErroreServizio, "Messaggio: messaggio del servizio"},
        {"a code that is no number", risposta("zero", ribes()), TRispostaRintraccio::ErroreServizio,
         "Codice errore: zero"},
        {"no land-registry reply", risposta("0", QString(), false), TRispostaRintraccio::SenzaXmlRibes,
         "Percorso non trovato: Dati/XmlRibes"},
        {"no outcome", risposta("0", conEsito(QString())), TRispostaRintraccio::SenzaEsito,
         "Percorso non trovato: WSRBS/TRANSAZIONE/ESITO"},
        // The outcome's code is shown as received, never looked up.
        {"a failed outcome", risposta("0", conEsito("<ESITO codice=\"2900\">visura non eseguita</ESITO>")),
         TRispostaRintraccio::EsitoNegativo, "Codice errore: 2900"},
        {"an empty outcome code", risposta("0", conEsito("<ESITO codice=\"\">?</ESITO>")),
         TRispostaRintraccio::EsitoNegativo, "Messaggio: ?"},
        {"a reply that is no document", risposta("0", QStringLiteral("<<<")), TRispostaRintraccio::NonLeggibile, ""},
        {"an answer that is no document", QStringLiteral("Errore"), TRispostaRintraccio::NonLeggibile, ""},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.cosa);
        const TRispostaRintraccio r = LeggiRispostaRintraccio(c.testo);
        EXPECT_EQ(r.Esito, c.stato);
        if (!c.riga.isEmpty()) {
            EXPECT_TRUE(r.RigheErrore().contains(c.riga)) << r.RigheErrore().join(QLatin1Char('|')).toStdString();
        }
        EXPECT_EQ(r.XmlRibes.isEmpty(), c.stato != TRispostaRintraccio::Valida && c.stato != TRispostaRintraccio::SenzaEsito &&
                                            c.stato != TRispostaRintraccio::EsitoNegativo);
    }
}

TEST(LetturaRintraccio, ShareOfPossessionFromTheOwnershipText)
{
    const std::pair<const char*, const char*> casi[] = {
        {"Proprieta' per 1/2", "50"}, {"Proprietà per 1/1", "100"}, {"1/3", "33,3333333333333"},
        {"3/2", "0"},                 {"1/0", ""},                  {"0/5", ""},
        {"Usufrutto", ""},            {"", ""},                     {"1/2/3", ""},
        {"99999999999999999999/1", ""},
    };
    for (const auto& [testo, atteso] : casi)
        EXPECT_EQ(PercentualePossessoDaTitolarita(QString::fromUtf8(testo)), QString::fromUtf8(atteso)) << testo;
}

// The digest: MD5 of key prefix, time stamp, program code, customer code and
// tax code run together, 32 lower-case hexadecimal characters; the request
// document has CR LF between its lines and none at the end.
TEST(LetturaRintraccio, DigestAndRequestDocument)
{
    const QString a = TWebServiceElencoImmobili::GetAuthentication("K", "T", "12", "C", "01234567890");
    EXPECT_EQ(a, QString::fromLatin1(QCryptographicHash::hash("KT12C01234567890", QCryptographicHash::Md5).toHex()));
    EXPECT_EQ(a, a.toLower());
    EXPECT_EQ(a.size(), 32);
    const QString r = RichiestaRintraccio("01234567890");
    EXPECT_EQ(r.count(QStringLiteral("\r\n")), 5);
    EXPECT_FALSE(r.endsWith(QLatin1Char('\n')));
    EXPECT_TRUE(r.contains(QStringLiteral("\r\n <CodiceFiscale>01234567890</CodiceFiscale>\r\n")));
    EXPECT_TRUE(r.contains(QStringLiteral(" <Tipo>RintraccioImmobiliConElenco</Tipo>")));
}
