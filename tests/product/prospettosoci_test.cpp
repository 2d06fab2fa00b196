// The shareholders' prospect on both engines: its opener, its generation from
// the TN typed in its open form and the other sections' rows, and its print
// on the generated template, read back with poppler's tools.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "filing/sorgentedatabase.h"
#include "framework/globals.h"
#include "masks/engine/fieldapi.h"
#include "product/sections/prospettosoci.h"
#include "product/sections/quadri.h"
#include "product/stampe/stampaprospettosoci.h"
#include "tests/print/fixturestampa.h"
#include "tests/product/ambiente.h"
#include "tests/product/apertura.h"

using namespace qrvtest;

namespace {

const QString kSocioA = QStringLiteral("RSSMRA80A01H501U");  // in the registry
const QString kSocioB = QStringLiteral("VRDLGU70B02F205X");
const QString kSocioC = QStringLiteral("02345678901");
const QString kAltro = QStringLiteral("99999999999");

QString eseguiPoppler(const QString& Programma, const QStringList& Argomenti)
{
    QProcess p;
    p.start(Programma, Argomenti);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString testoPagina(const QString& File, int Pagina)
{
    const QString n = QString::number(Pagina);
    return eseguiPoppler(QStringLiteral("pdftotext"),
                         {QStringLiteral("-layout"), QStringLiteral("-f"), n, QStringLiteral("-l"), n, File,
                          QStringLiteral("-")});
}

int pagine(const QString& File)
{
    for (const QString& r : eseguiPoppler(QStringLiteral("pdfinfo"), {File}).split(QLatin1Char('\n')))
        if (r.startsWith(QLatin1String("Pages:")))
            return r.mid(6).trimmed().toInt();
    return -1;
}

// The line of a page's text that begins with Etichetta, its blanks squeezed.
QString rigaPagina(const QString& Testo, const QString& Etichetta)
{
    for (const QString& r : Testo.split(QLatin1Char('\n')))
        if (r.simplified().startsWith(Etichetta))
            return r.simplified();
    return QString();
}

class ProspettoSoci : public ProdottoTest {
protected:
    void SetUp() override
    {
        ProdottoTest::SetUp();
        if (IsSkipped())
            return;
        fd = GetNomeTabellaRes(3);
        ps = GetNomeTabellaRes(63);
        aggiorna(fd, {"traspare"}, {"X"});
    }

    // The shareholders typed in TN's open form, with the withholdings to share.
    void digitaTN(const QList<std::pair<int, QString>>& Campi)
    {
        std::vector<Aperta> aperte;
        scriptSezioni(aperte, [&](TMaskForm& f) {
            for (const auto& [id, testo] : Campi)
                SetIdMaskAsString(id, testo);
            f.PremiComando(cmSalva);
        });
        ASSERT_TRUE(ApriQuadroTN());
        ASSERT_EQ(aperte.size(), 1u);
    }

    QList<QStringList> prospetto(const QString& Cf, const QStringList& Colonne)
    {
        QList<QStringList> righe;
        TUniQuery* q = EseguiQuery("select " + Colonne.join(',') + " from " + ps + " where key1 = " + Virgolette(Cf) +
                                   " order by key2");
        EXPECT_NE(q, nullptr);
        if (!q)
            return righe;
        for (q->First(); !q->Eof(); q->Next()) {
            QStringList r;
            // Amounts compared with two decimals, as the engines differ in
            // how they give them back.
            for (const QString& c : Colonne) {
                QString v = q->FieldByName(c)->AsString().trimmed();
                bool numero = false;
                const double d = QString(v).replace(',', '.').toDouble(&numero);
                r << (numero && c != "key2" && c != "rigo12" ? QString::number(d, 'f', 2) : v);
            }
            righe << r;
        }
        ChiudiQuery(q);
        return righe;
    }

    QString fd, ps;
};
QRV_DB_SUITE(ProspettoSoci);

// Without the transparency box the prospect does not open and says why;
// without a frontispiece row it neither opens nor says anything; with the
// box it opens, every field read-only.
TEST_P(ProspettoSoci, OpensOnlyForATransparentCompany)
{
    std::vector<Aperta> aperte;
    bool solaLettura = false;
    scriptSezioni(aperte, [&](TMaskForm& f) {
        solaLettura = true;
        for (int id : {103, 120, 136, 201})
            solaLettura = solaLettura && f.GetMaskObj(id, false) && f.GetMaskObj(id, false)->ReadOnly();
    });
    aggiorna(fd, {"traspare"}, {""});
    dialoghi().expect("Barrare l'apposita casella nel frontespizio ");
    EXPECT_FALSE(ApriProspettoSoci());
    EXPECT_TRUE(aperte.empty());

    PrgConf.CurrDich.CodFiscEsteso = PrgConf.CurrDich.CodFiscReale = kAltro;
    const auto mostrati = dialoghi().shown().size();
    EXPECT_FALSE(ApriProspettoSoci());
    EXPECT_EQ(dialoghi().shown().size(), mostrati);
    EXPECT_TRUE(aperte.empty());

    PrgConf.CurrDich.CodFiscEsteso = PrgConf.CurrDich.CodFiscReale = Contribuente;
    aggiorna(fd, {"traspare"}, {"X"});
    EXPECT_TRUE(ApriProspettoSoci());
    ASSERT_EQ(aperte.size(), 1u);
    EXPECT_EQ(aperte[0].idRes, 63);
    EXPECT_EQ(aperte[0].versione, "7.6.3");
    EXPECT_TRUE(solaLettura);
    // Entering the first field answers 1 (not to be typed); every other event 0.
    THandleEventParams p;
    EXPECT_EQ(HandleEventProspettoSoci(MSG_ON_ENTER, 103, 0, p), 1);
    EXPECT_EQ(HandleEventProspettoSoci(MSG_ON_ENTER, 104, 0, p), 0);
    EXPECT_EQ(HandleEventProspettoSoci(MSG_ON_EXIT, 103, 0, p), 0);
}

// The prospect is rebuilt from TN as typed, RF's minimum income, RS's credit
// entries and RM's amounts: the old elements go, one per shareholder and
// credit entry comes, numbered in order; another taxpayer's stay. A company
// without the box gets nothing.
TEST_P(ProspettoSoci, GeneratedFromTNAndTheCreditsOfRSAndRM)
{
    inserisci(GetNomeTabellaRes(6), {"key1", "rf87impmin"}, {Contribuente, 2000});
    inserisci(GetNomeTabellaRes(7), {"key1", "key2", "rs114002", "rs114006", "rs115002"}, {Contribuente, 1, 5, 80, 12});
    inserisci(GetNomeTabellaRes(24), {"key1", "key2", "rm0101", "rm0105", "rm0201", "rm0205"},
              {Contribuente, 1, 12, 300, 5, 40});
    inserisci(GetNomeTabellaRes(24), {"key1", "key2", "rm0401", "rm0405"}, {Contribuente, 2, 12, 350});
    inserisci(ps, {"key1", "key2", "pr0000"}, {Contribuente, 1, "VECCHIO"});
    inserisci(ps, {"key1", "key2", "pr0000"}, {kAltro, 1, kSocioA});
    digitaTN({{30004, "1000"}, {176, kSocioA}, {177, "60"}, {179, "1500"}, {186, kSocioB}, {187, "40"}});

    dialoghi().expect("Operazione effettuata");
    GeneraProspettoSociTrasparenza();
    const QList<QStringList> attese = {
        {"1", kSocioA, "1200.00", "600.00", "5", "80.00", "40.00", "C"},
        {"2", kSocioA, "0.00", "0.00", "12", "0.00", "350.00", "C"},
        {"3", kSocioB, "800.00", "400.00", "5", "80.00", "40.00", "C"},
        {"4", kSocioB, "0.00", "0.00", "12", "0.00", "350.00", "C"},
    };
    EXPECT_EQ(prospetto(Contribuente, {"key2", "pr0000", "rigo6", "rigo7", "rigo12", "rigo15", "rigo16", "newstatus"}),
              attese);
    EXPECT_EQ(prospetto(Contribuente, {"rigo1", "rigo2"}).value(0), (QStringList{"1500.00", "60.00"}));
    EXPECT_EQ(prospetto(kAltro, {"pr0000"}), (QList<QStringList>{{kSocioA}}));

    // A second run gives the same prospect, not a second one.
    dialoghi().expect("Operazione effettuata");
    GeneraProspettoSociTrasparenza();
    EXPECT_EQ(valore("select count(*) from " + ps + " where key1 = " + Virgolette(Contribuente)).toInt(), 4);

    // Without the box: nothing is touched, nothing said.
    aggiorna(fd, {"traspare"}, {""});
    const auto mostrati = dialoghi().shown().size();
    GeneraProspettoSociTrasparenza();
    EXPECT_EQ(dialoghi().shown().size(), mostrati);
    EXPECT_EQ(valore("select count(*) from " + ps + " where key1 = " + Virgolette(Contribuente)).toInt(), 4);
}

// Three shareholders and no credit entry: one PDF of three pages, a page per
// shareholder with its tax code and share; the registry's names where it has
// a card, the company on every page; an amount rounded to units, a zero not
// printed. A taxpayer without prospect rows gets no PDF.
TEST_P(ProspettoSoci, PrintOnePagePerShareholder)
{
    inserisci(GetNomeTabellaRes(0), {"key1", "cogn_rag_s"}, {Contribuente, "ACME SPA"});
    inserisci(GetNomeTabellaRes(0), {"key1", "cogn_rag_s", "nome"}, {kSocioA, "ROSSI", "MARIO"});
    // Minimum income 2,469.12: half of it is 1,234.56, printed 1235,00.
    inserisci(GetNomeTabellaRes(6), {"key1", "rf87impmin"}, {Contribuente, 2469.12});
    digitaTN({{176, kSocioA}, {177, "50"}, {181, kSocioB}, {182, "30"}, {186, kSocioC}, {187, "20"}});
    dialoghi().expect("Operazione effettuata");
    GeneraProspettoSociTrasparenza();

    QTemporaryDir dir;
    TSorgenteDatabase sorgente;
    TStampaProspettoSoci s(sorgente, fixturestampa::Opzioni(dir.path()));
    TElencoPdf elenco;
    s.Elenco = &elenco;
    EXPECT_EQ(s.CallbackStampaProspettoSoci(Contribuente, false, false), 0);
    const QString pdf = s.UltimoPdf();
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(QFileInfo(pdf).fileName(), Contribuente + "-QRV-Prospetto Soci.PDF");
    ASSERT_EQ(pagine(pdf), 3);
    const struct {
        QString socio, quota, nome, minimo;
    } attese[] = {{kSocioA, "50,00", "ROSSI", "1235,00"}, {kSocioB, "30,00", "", "741,00"}, {kSocioC, "20,00", "", "494,00"}};
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p + 1);
        const QString t = testoPagina(pdf, p + 1);
        EXPECT_EQ(rigaPagina(t, "Codice fiscale e denominazione"), "Codice fiscale e denominazione " + Contribuente + " ACME SPA");
        EXPECT_EQ(rigaPagina(t, "Codice fiscale del socio"), "Codice fiscale del socio " + attese[p].socio);
        EXPECT_EQ(rigaPagina(t, "Partecipazione utili"), "Partecipazione utili " + attese[p].quota);
        EXPECT_EQ(rigaPagina(t, "Cognome o denominazione del socio"),
                  ("Cognome o denominazione del socio " + attese[p].nome).trimmed());
        EXPECT_EQ(rigaPagina(t, "Reddito minimo"), "Reddito minimo " + attese[p].minimo);
        EXPECT_EQ(rigaPagina(t, "Ritenute"), "Ritenute");
        EXPECT_EQ(rigaPagina(t, "TN22 Anno"), "TN22 Anno");
    }
    EXPECT_EQ(rigaPagina(testoPagina(pdf, 1), "Nome del socio"), "Nome del socio MARIO");
    ASSERT_EQ(elenco.Voci().size(), 1);
    EXPECT_EQ(elenco.Voci()[0].Tipo, "Prospetto Soci");

    // No prospect rows: no PDF.
    EXPECT_EQ(s.CallbackStampaProspettoSoci(kAltro, false, false), 0);
    EXPECT_TRUE(s.UltimoPdf().isEmpty());
    EXPECT_EQ(elenco.Voci().size(), 1);
}

} // namespace

// An amount of the page: rounded to units, halves away from zero, shown with
// two decimals; zero or empty shows nothing.
TEST(StampaProspettoSoci, AmountsRoundedToUnits)
{
    const std::pair<const char*, const char*> casi[] = {
        {"1234.56", "1235,00"}, {"1234,49", "1234,00"}, {"2,5", "3,00"}, {"-2.5", "-3,00"},
        {"0", ""},              {"0,4", ""},            {"", ""},        {"abc", ""},
    };
    for (const auto& [valore, atteso] : casi)
        EXPECT_EQ(ImportoArrotondatoProspetto(QString::fromLatin1(valore)), QString::fromLatin1(atteso)) << valore;
}
