// The bridge to the companion program: a companion played on a local socket
// in a thread of its own receives each form's command, checked byte by byte,
// and answers as the script says; without a companion every request fails
// at once and shows nothing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <vector>

#include "framework/connessionecompagno.h"
#include "framework/pontecompagno.h"
#include "framework/protocollocompagno.h"
#include "platform/dialogs.h"
#include "tests/support/compagnofake.h"

namespace {

QByteArray LE(std::initializer_list<std::uint32_t> valori)
{
    QByteArray b;
    for (std::uint32_t v : valori)
        for (int i = 0; i < 4; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    return b;
}

class PonteCompagno : public ::testing::Test {
protected:
    void SetUp() override { qrv::DialogService::instance().reset(); }
    void TearDown() override
    {
        ImpostaConnessioneCompagno(nullptr);
        EXPECT_TRUE(qrv::DialogService::instance().unexpected().empty());
    }
    void collega(const qrvtest::CompagnoFake& c) { ImpostaConnessioneCompagno(std::make_unique<TConnessioneCompagno>(c.nome())); }
    // The command as this program sends it: flags 1 and 1, this process's
    // number (0 beyond 16 bits), the bridge's number, a result of 0, then the
    // command in version 1.
    static void confronta(const QByteArray& c, std::uint32_t comando, std::uint32_t valore, const QByteArray& testo)
    {
        const std::uint32_t id = std::uint32_t(QCoreApplication::applicationPid());
        const std::uint16_t id16 = id > 0xFFFF ? 0 : std::uint16_t(id);
        QByteArray testa;
        testa.append(char(1)).append(char(1)).append(char(id16 & 0xFF)).append(char(id16 >> 8));
        ASSERT_GE(c.size(), 28);
        EXPECT_EQ(c.left(4), testa);
        EXPECT_EQ(c.mid(8), LE({0, comando, 1, valore, std::uint32_t(testo.size())}) + testo);
    }
    static std::uint32_t finestra(const QByteArray& c)
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t(std::uint8_t(c.at(4 + i))) << (8 * i);
        return v;
    }
};

TEST_F(PonteCompagno, LeTreFormEDLaCartellaDallaRispostaDelCompagno)
{
    TRispostaCompagno id, cliente, xbrl, cartella;
    id.ValoreStr = "4711";
    cliente.ValoreStr = "CLI-9";
    xbrl.ValoreStr = "depositato";
    cartella.ValoreStr = "/dati/scambio/2025";
    qrvtest::CompagnoFake c({{0, true, 0, id}, {0, true, 0, cliente}, {0, true, 0, xbrl}, {0, true, 0, cartella}});
    collega(c);

    TParamAnagraficaCompagno a;
    a.TipoPersona = 'G';
    a.TipoCodiceFiscale = 'N';
    a.CodiceFiscale = "01234567890";
    ASSERT_TRUE(ApriPonteAnagrafica(a));
    EXPECT_EQ(a.IdAnagrafica, 4711);

    TParamCredenzialiCompagno k;
    k.Selezione = scdcCredenziali_Conto_Telemaco;
    k.Caption = "Credenziali Telemaco";
    ASSERT_TRUE(ApriPonteCredenziali(k));
    EXPECT_EQ(k.CodCliente, "CLI-9");
    k.Selezione = scdcCredenziali_Conto_Bilancio_XBRL;
    k.Identificativo = "BIL-è";
    ASSERT_TRUE(ApriPonteCredenziali(k));
    EXPECT_EQ(k.Esito, "depositato");
    EXPECT_EQ(k.CodCliente, "CLI-9");

    EXPECT_EQ(GetPathImportazioneDaTelematico(), "/dati/scambio/2025");
    ImpostaConnessioneCompagno(nullptr);  // the companion sees the end

    ASSERT_EQ(c.comandi.size(), 4u);
    confronta(c.comandi[0], 10400, 0, "#TPER=G#TCF=N#CF=01234567890");
    confronta(c.comandi[1], 10700, 210, "Credenziali Telemaco");
    confronta(c.comandi[2], 10700, 220, QByteArray("BIL-\xc3\xa8"));
    confronta(c.comandi[3], 11000, 0, "");
    // Each request is a bridge of its own, numbered in turn.
    for (size_t i = 1; i < c.comandi.size(); ++i)
        EXPECT_EQ(finestra(c.comandi[i]), finestra(c.comandi[i - 1]) + 1);
    EXPECT_TRUE(qrv::DialogService::instance().shown().empty());
}

TEST_F(PonteCompagno, OgniFallimentoSiDiceNeiCodiciDelCompagnoEAnnulla)
{
    TRispostaCompagno esito41;
    esito41.Esito = 41;
    esito41.ValoreStr = "tracciato 2019";
    struct Caso {
        qrvtest::TurnoCompagno turno;
        QStringList righe;  // the message shown; empty: none
    };
    QByteArray lunga = LE({0, 0, 0, kMaxTestoCompagno + 1});
    const std::vector<Caso> casi = {
        {{21, false}, {"Funzione: ApriFormImportazioneDaTelematico", "(FNL_UI_RST) Versione FenlorMessage obsoleta"}},
        {{0, true, 21}, {"ChiudiImportazioneDaTelematico", "(FNL_UI_RST) Versione FenlorMessage obsoleta"}},
        {{0, true, 99}, {"ChiudiImportazioneDaTelematico", "Fenlor UI result: Errore sconosciuto"}},
        {{0, true, 0, esito41},
         {"Esito: (FNL_UI_ESITO) Struttura del file di input non compatibile", "Valore: tracciato 2019"}},
        {{0, true, 0, {}, lunga},
         {"Funzione: ChiudiImportazioneDaTelematico", "(FNL_UI_RST) Lettura dell’oggetto FenlorMessage non riuscita"}},
        {{0, false, 0, {}, {}, true}, {}},
        // A companion that keeps its form open past the time allowed is left.
        {{0, false}, {}},
    };
    for (const Caso& k : casi) {
        qrv::DialogService::instance().reset();
        qrvtest::CompagnoFake c({k.turno});
        collega(c);
        ConnessioneCompagno()->TempoRisposta = 1000;
        if (!k.righe.isEmpty())
            qrv::DialogService::instance().expect(k.righe.last());
        EXPECT_EQ(GetPathImportazioneDaTelematico(), QString());
        ImpostaConnessioneCompagno(nullptr);
        const auto& visti = qrv::DialogService::instance().shown();
        if (k.righe.isEmpty()) {
            EXPECT_TRUE(visti.empty());
            continue;
        }
        ASSERT_EQ(visti.size(), 1u) << k.righe.last().toStdString();
        EXPECT_EQ(visti[0].text.split("\r\n"), k.righe);
    }
}

TEST_F(PonteCompagno, SenzaCompagnoOgniRichiestaFallisceSubito)
{
    QTemporaryDir dir;
    TParamAnagraficaCompagno a;
    TParamCredenzialiCompagno k;
    // No connection at all, then a connection to a socket nobody listens on.
    for (bool conNome : {false, true}) {
        ImpostaConnessioneCompagno(conNome ? std::make_unique<TConnessioneCompagno>(dir.filePath("nessuno.sock")) : nullptr);
        EXPECT_EQ(GetPathImportazioneDaTelematico(), QString());
        EXPECT_FALSE(ApriPonteAnagrafica(a));
        EXPECT_FALSE(ApriPonteCredenziali(k));
        EXPECT_FALSE(ApriFormImportazioneDaTelematico(ConnessioneCompagno(), 1, QString()));
    }
    EXPECT_TRUE(qrv::DialogService::instance().shown().empty());
    // A selection the companion has no code for is refused before sending.
    k.Selezione = 7;
    qrv::DialogService::instance().expect("Parametro credenziali non valido");
    EXPECT_FALSE(ApriFormCredenziali(nullptr, 1, k));
}

TEST(ProtocolloCompagno, LaRispostaSiLeggeSoloIntera)
{
    TRispostaCompagno r;
    r.Esito = 0;
    r.Valore = -3;
    r.ValoreStr = "cartella ù";
    r.IsFile = 1;
    const QByteArray b = CodificaRispostaCompagno(7, r);
    EXPECT_EQ(b, LE({7, 0, std::uint32_t(-3), 11}) + QByteArray("cartella \xc3\xb9") + LE({1}));
    for (qsizetype n = 0; n < b.size(); ++n) {
        std::uint32_t codice = 0;
        TRispostaCompagno letta;
        qsizetype letti = 0;
        EXPECT_EQ(LeggiRispostaCompagno(b.left(n), codice, letta, letti), TLetturaCompagno::Incompleto) << n;
    }
    std::uint32_t codice = 0;
    TRispostaCompagno letta;
    qsizetype letti = 0;
    ASSERT_EQ(LeggiRispostaCompagno(b + "resto", codice, letta, letti), TLetturaCompagno::Completo);
    EXPECT_EQ(letti, b.size());
    EXPECT_EQ(codice, 7u);
    EXPECT_EQ(letta.Valore, -3);
    EXPECT_EQ(letta.ValoreStr, "cartella ù");
    EXPECT_EQ(letta.IsFile, 1);
    // A text that is not UTF-8, or longer than the bound, is no reply.
    EXPECT_EQ(LeggiRispostaCompagno(LE({0, 0, 0, 1}) + "\xff" + LE({0}), codice, letta, letti), TLetturaCompagno::NonValido);
    EXPECT_EQ(LeggiRispostaCompagno(LE({0, 0, 0, kMaxTestoCompagno + 1}), codice, letta, letti), TLetturaCompagno::NonValido);
    // A connection number beyond 16 bits travels as 0.
    EXPECT_EQ(CreaIntestazioneCompagno(70000, 5).IdConnessione, 0);
    EXPECT_EQ(CreaIntestazioneCompagno(65535, 5).IdConnessione, 65535);
}

} // namespace
