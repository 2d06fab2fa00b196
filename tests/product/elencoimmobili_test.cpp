// The property tracing through the open property screens, against the fake
// prepaid-account service, on both engines: "Nuova richiesta" stores the
// company's reply (five buildings, three plots), "Aggiungi" brings them into
// the land and buildings tables beside the rows there, a continuation row
// kept on its main row, and a later tracing after a change updates the
// changed building through "Aggiorna", its IMU and income following.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "database/systables.h"
#include "database/systables_trace.h"
#include "database/tabellegenerali.h"
#include "database/tablecreate.h"
#include "framework/appinfo.h"
#include "framework/events.h"
#include "framework/globals.h"
#include "masks/engine/createmaskform.h"
#include "masks/engine/maskdefs.h"
#include "masks/engine/maskform.h"
#include "masks/widgets/dbgridform.h"
#include "masks/widgets/selectform.h"
#include "product/shell/hook.h"
#include "product/shell/servizi.h"
#include "property/immobili/fabbricati.h"
#include "property/immobili/immobili.h"
#include "property/immobili/redditiimmobili.h"
#include "property/immobili/serviziimmobili.h"
#include "property/immobili/terreni.h"
#include "property/rintraccio/servizioprepagato.h"
#include "tests/product/ambiente.h"
#include "tests/product/apertura.h"
#include "tests/support/prepagatofake.h"

using namespace qrvtest;
using namespace qrv::immobili;

namespace {

// A modal window of type W shown by the next command: the script runs on it
// as soon as it is there.
template <class W>
void suFinestra(const std::function<void(W&)>& script)
{
    auto* t = new QTimer;
    auto volte = std::make_shared<int>(0);
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, [t, volte, script] {
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!w && ++*volte < 500)
            return;
        t->stop();
        t->deleteLater();
        if (!w) {
            // Some other window: closed, so that the test fails instead of waiting.
            if (QWidget* altra = QApplication::activeModalWidget())
                altra->close();
            ADD_FAILURE() << "window not shown";
            return;
        }
        script(*w);
    });
    t->start();
}

class ElencoImmobiliMaschere : public ProdottoTest {
protected:
    QList<int> tabelle() const override { return ProdottoTest::tabelle() << 492; }

    void SetUp() override
    {
        ProdottoTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(CreaTabellaImpostazioni());
        ASSERT_TRUE(CreaTabellaElencoImmobili());
        QFile f(qEnvironmentVariable("QRV_FIXTURES") + QStringLiteral("/prepagato/ribes.xml"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ASSERT_TRUE(fake.Avvia());
        fake.XmlRibes = QString::fromUtf8(f.readAll());
        fake.Chiave = QStringLiteral("chiave-mirtano-0019");
        fake.CodiceCliente = QStringLiteral("C00042");
        fake.Software = QString::number(GetIdProdotto(PrgConf.AppInfo.Sigla));
        TImpostazioniPrepagato i;
        i.Indirizzo = fake.Indirizzo();
        i.Namespace = PrepagatoFake::Namespace();
        i.ChiaveRintraccioMirtano = fake.Chiave;
        i.CodiceCliente = fake.CodiceCliente;
        ASSERT_TRUE(SalvaImpostazioniPrepagato(i));
        tempPrima = PrgConf.Dirs.Temp;
        PrgConf.Dirs.Temp = dir.path();
        PrgConf.RintraccioImmobili.IdResTerreni = 50;
        PrgConf.RintraccioImmobili.IdResFabbricati = 51;
        InstallaServiziImmobili();
        ServiziProdotto().RicalcoloFabbricati = RicalcoloFabbricati;
        ServiziProdotto().CalcoloTerreniIrpef = CalcolaRedditiTerreni;
        ServiziProdotto().CalcoloFabbricatiIrpef = CalcolaRedditiFabbricati;

        aliquote = GetNomeTabellaRes(111, 0, QStringLiteral("ICI-2025.INF"));
        fabbricati = GetNomeTabellaRes(51, 0, QStringLiteral("ICI-2025.INF"));
        terreni = GetNomeTabellaRes(50, 0, QStringLiteral("ICI-2025.INF"));
        // The municipalities the rows name are checked against the general table.
        if (!EsisteTabella(TabellaComuni)) {
            ASSERT_TRUE(CreaTabella(TabellaComuni, CampiTabellaGenerale(TabellaComuni)));
        }
        inserisci(TabellaComuni, {"key1", "cap", "comune", "prov"}, {"H501", "00100", "ROMA", "RM"});
        inserisci(TabellaComuni, {"key1", "cap", "comune", "prov"}, {"D704", "47121", "FORLI'", "FC"});
        // Rome's ordinary rate 1.06 % under code 1.
        inserisci(aliquote, {"key1", "key2", "tiporec"}, {"H501", 1, "C"});
        inserisci(aliquote, {"key1", "key2", "tiporec", "a_codaliq", "a_subaliq", "a_aliquota", "a_descraliq"},
                  {"H501", 2, "A", 1, "", "1,06", "Altri fabbricati"});
        // The company's D7 building of Rome (the registry's first), held all
        // year, and a continuation row of it; one plot, the registry's first.
        inserisci(fabbricati,
                  {"key1", "key2", "idfabbrica", "codicecomu", "foglio", "numero", "subalterno", "categoriac",
                   "soggirpef", "soggici", "renditair", "utilizzo", "giorniposs", "possesso", "rendita", "possesso1_",
                   "mesi1sem", "mesi2sem", "codaliq", "tipoutil"},
                  {Contribuente, 1, "FB1111111", "H501", "10", "100", "1", "D7", "X", "X", 1000, "9", 365, 100, 1000,
                   100, "6", "6", "1", "0"});
        inserisci(fabbricati,
                  {"key1", "key2", "idfabbrica", "idcontinua", "continuaz", "codicecomu", "foglio", "numero",
                   "subalterno", "categoriac"},
                  {Contribuente, 2, "FB2222222", "FB1111111", "X", "H501", "10", "100", "1", "D7"});
        inserisci(terreni,
                  {"key1", "key2", "idterreno", "codicecomu", "foglio", "particella", "soggirpef", "valoredom",
                   "valoreagr", "ggpossesso", "possesso", "titolo"},
                  {Contribuente, 1, "TE1111111", "H501", "20", "200", "X", 100, 70, 365, 100, "1"});
    }
    void TearDown() override
    {
        PrgConf.Dirs.Temp = tempPrima;
        PrgConf.RintraccioImmobili.IdResTerreni = PrgConf.RintraccioImmobili.IdResFabbricati = -1;
        ProdottoTest::TearDown();
    }

    QVariant di(const QString& tabella, int key2, const char* colonna)
    {
        return valore(QStringLiteral("select %1 from %2 where key1 = \"%3\" and key2 = %4")
                          .arg(QLatin1String(colonna), tabella, Contribuente)
                          .arg(key2));
    }
    QString testo(const QString& tabella, int key2, const char* colonna)
    {
        return di(tabella, key2, colonna).toString().trimmed();
    }
    double numero(const QString& tabella, int key2, const char* colonna)
    {
        return di(tabella, key2, colonna).toDouble();
    }
    int righe(const QString& tabella)
    {
        return valore(QStringLiteral("select count(*) from ") + tabella + QStringLiteral(" where key1 = \"") +
                      Contribuente + QStringLiteral("\""))
            .toInt();
    }
    // "Aggiungi" on the open form with every row of the list ticked.
    void aggiungiTutti(TMaskForm& f)
    {
        suFinestra<TSelectForm>([](TSelectForm& s) {
            s.ButtonSelTutti->click();
            s.ButtonConferma->click();
        });
        dialoghi().expectButton(QStringLiteral("Si vuole proseguire?"), mrYes);
        dialoghi().expect(QStringLiteral("Operazione di importazione completata"));
        f.EseguiComando(cmAggiungiDaRintraccio);
    }

    PrepagatoFake fake;
    QTemporaryDir dir;
    QString tempPrima, aliquote, fabbricati, terreni;
    std::vector<Aperta> aperte;
};
QRV_DB_SUITE(ElencoImmobiliMaschere);

} // namespace

TEST_P(ElencoImmobiliMaschere, ATracingBringsTheEightPropertiesIntoTheScreens)
{
    int massimo = 0;
    scriptSezioni(aperte, [&](TMaskForm& f) {
        // The bar shows on the buildings screen under its own caption.
        EXPECT_TRUE(f.Comandi[cmNuovaRichiestaRintraccio].visibile);
        EXPECT_EQ(f.CaptionBarraRintraccio, QStringLiteral("Elenco immobili da visura"));
        dialoghi().expect(QStringLiteral("Unità immobiliari trovate:"));
        f.EseguiComando(cmNuovaRichiestaRintraccio);
        aggiungiTutti(f);
        massimo = f.MaxInputElemento;
        f.Esci(0);
    });
    ASSERT_TRUE(ApriFabbricati());
    AfterFreeMaskFormPrg(51);
    EXPECT_EQ(fake.Addebiti, 1);
    EXPECT_EQ(massimo, 7);
    scriptSezioni(aperte, [&](TMaskForm& f) {
        EXPECT_EQ(f.CaptionBarraRintraccio, QStringLiteral("Elenco terreni da visura"));
        aggiungiTutti(f);
        f.Esci(0);
    });
    ASSERT_TRUE(ApriTerreni());
    AfterFreeMaskFormPrg(50);

    // The buildings: the first matched and kept, its continuation still on
    // it, four new ones after them with identifiers of their own.
    ASSERT_EQ(righe(fabbricati), 6);
    EXPECT_EQ(testo(fabbricati, 1, "idfabbrica"), QStringLiteral("FB1111111"));
    EXPECT_EQ(testo(fabbricati, 2, "idcontinua"), QStringLiteral("FB1111111"));
    EXPECT_EQ(testo(fabbricati, 2, "continuaz"), QStringLiteral("X"));
    EXPECT_EQ(testo(fabbricati, 1, "indirizzo"), QStringLiteral("VIA APPIA 1"));
    struct Nuovo {
        int key2;
        const char* comune;
        const char* categoria;
        double rendita, possesso;
    } nuovi[] = {
        {3, "H501", "A2", 850.5, 50}, {4, "H501", "C6", 120, 100}, {5, "D704", "C1", 2300, 100}, {6, "D704", "A3", 610.2, 100},
    };
    QStringList id;
    for (const Nuovo& n : nuovi) {
        SCOPED_TRACE(n.key2);
        EXPECT_EQ(testo(fabbricati, n.key2, "codicecomu"), QString::fromLatin1(n.comune));
        EXPECT_EQ(testo(fabbricati, n.key2, "categoriac"), QString::fromLatin1(n.categoria));
        EXPECT_DOUBLE_EQ(numero(fabbricati, n.key2, "rendita"), n.rendita);
        EXPECT_DOUBLE_EQ(numero(fabbricati, n.key2, "renditair"), n.rendita);
        EXPECT_DOUBLE_EQ(numero(fabbricati, n.key2, "possesso1_"), n.possesso);
        EXPECT_EQ(testo(fabbricati, n.key2, "soggici"), QStringLiteral("X"));
        EXPECT_TRUE(testo(fabbricati, n.key2, "idcontinua").isEmpty());
        id << testo(fabbricati, n.key2, "idfabbrica");
    }
    id.removeDuplicates();
    EXPECT_EQ(id.size(), 4);
    for (const QString& i : id)
        EXPECT_TRUE(i.startsWith(QLatin1String("FB")) && i.size() == 9 && i != QLatin1String("FB1111111")) << i.toStdString();
    // The unchanged building keeps its IMU; its income is computed again.
    EXPECT_DOUBLE_EQ(numero(fabbricati, 1, "impcomune"), 204.75);
    EXPECT_DOUBLE_EQ(numero(fabbricati, 1, "quotairpef"), 1050);

    // The land: the first plot updated in place, two new ones.
    ASSERT_EQ(righe(terreni), 3);
    EXPECT_EQ(testo(terreni, 1, "idterreno"), QStringLiteral("TE1111111"));
    EXPECT_DOUBLE_EQ(numero(terreni, 1, "valoredom"), 120.5);
    EXPECT_DOUBLE_EQ(numero(terreni, 1, "valoreagr"), 80.25);
    EXPECT_EQ(testo(terreni, 2, "particella"), QStringLiteral("201"));
    EXPECT_DOUBLE_EQ(numero(terreni, 2, "valorevena"), 45);
    EXPECT_NEAR(numero(terreni, 2, "possimu"), 33.33, 0.01);
    EXPECT_EQ(testo(terreni, 3, "codicecomu"), QStringLiteral("D704"));
    EXPECT_FALSE(EsisteTraceLog(MarcaRicalcoloImmobili(Contribuente)));
    EXPECT_FALSE(EsisteTraceLog(MarcaRicalcoloImu(Contribuente)));
}

// The registry raises the first building's cadastral income to 1200: a new
// request, then "Aggiorna" on it, and the saved row takes the new income
// with its IMU (base 1200 x 1.05 x 65 = 81900: state 0.76 % = 622.44, Rome's
// other 0.30 % = 245.70) and its income (1260); the other rows stay.
TEST_P(ElencoImmobiliMaschere, ASecondTracingUpdatesTheChangedBuilding)
{
    scriptSezioni(aperte, [&](TMaskForm& f) {
        dialoghi().expect(QStringLiteral("Unità immobiliari trovate:"));
        f.EseguiComando(cmNuovaRichiestaRintraccio);
        aggiungiTutti(f);
        f.Esci(0);
    });
    ASSERT_TRUE(ApriFabbricati());
    AfterFreeMaskFormPrg(51);
    const double renditaTerza = numero(fabbricati, 3, "rendita");

    fake.XmlRibes.replace(QStringLiteral("1000.00"), QStringLiteral("1200.00"));
    scriptSezioni(aperte, [&](TMaskForm& f) {
        ASSERT_EQ(f.CurrKey2, 1);
        dialoghi().expect(QStringLiteral("Unità immobiliari trovate:"));
        f.EseguiComando(cmNuovaRichiestaRintraccio);
        suFinestra<TDBGridForm>([](TDBGridForm& g) { g.ButtonOK->click(); });
        f.EseguiComando(cmAggiornaDaRintraccio);
        f.PremiComando(cmSalva);
        f.Esci(0);
    });
    ASSERT_TRUE(ApriFabbricati());
    AfterFreeMaskFormPrg(51);
    EXPECT_EQ(fake.Addebiti, 2);
    ASSERT_EQ(righe(fabbricati), 6);
    EXPECT_DOUBLE_EQ(numero(fabbricati, 1, "rendita"), 1200);
    EXPECT_DOUBLE_EQ(numero(fabbricati, 1, "renditair"), 1200);
    EXPECT_DOUBLE_EQ(numero(fabbricati, 1, "impstato"), 622.44);
    EXPECT_DOUBLE_EQ(numero(fabbricati, 1, "impcomune"), 245.7);
    EXPECT_DOUBLE_EQ(numero(fabbricati, 1, "quotairpef"), 1260);
    EXPECT_EQ(testo(fabbricati, 1, "idfabbrica"), QStringLiteral("FB1111111"));
    EXPECT_EQ(testo(fabbricati, 2, "idcontinua"), QStringLiteral("FB1111111"));
    EXPECT_DOUBLE_EQ(numero(fabbricati, 3, "rendita"), renditaTerza);
}

// From the main window, for the current taxpayer: without a stored reply
// "Aggiungi fabbricati" says how to get one; after "Nuova richiesta" it adds
// the buildings and their incomes are computed at once.
TEST_P(ElencoImmobiliMaschere, FromTheMainWindowTheIncomesFollowAtOnce)
{
    dialoghi().expect(QStringLiteral("Elenco non presente in tabella"));
    Invia(MSG_ON_MENU, 726);
    EXPECT_EQ(righe(fabbricati), 2);
    dialoghi().expect(QStringLiteral("Unità immobiliari trovate:"));
    Invia(MSG_ON_MENU, 724);
    EXPECT_EQ(fake.Addebiti, 1);
    suFinestra<TSelectForm>([](TSelectForm& s) {
        s.ButtonSelTutti->click();
        s.ButtonConferma->click();
    });
    dialoghi().expectButton(QStringLiteral("Si vuole proseguire?"), mrYes);
    dialoghi().expect(QStringLiteral("Operazione di importazione completata"));
    Invia(MSG_ON_MENU, 726);
    EXPECT_EQ(righe(fabbricati), 6);
    EXPECT_EQ(righe(terreni), 1);
    EXPECT_DOUBLE_EQ(numero(fabbricati, 1, "quotairpef"), 1050);
    EXPECT_FALSE(EsisteTraceLog(MarcaRicalcoloImmobili(Contribuente)));
}
