// The signature flags and the engagement letters over the returns of the
// program's database, on both engines; the letters on their generated
// template, read back with poppler's tools.
#include <gtest/gtest.h>

#include <QDate>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "filing/sorgentedatabase.h"
#include "framework/messages.h"
#include "product/stampe/lettereimpegno.h"
#include "tests/print/fixturestampa.h"
#include "tests/product/ambiente.h"

using namespace qrvtest;

namespace {

const QString kStudio = QStringLiteral("RSSMRA80A01H501U");   // an intermediary in the registry
const QString kIgnoto = QStringLiteral("VRDLGU70B02F205X");   // one that is not
const QString kSenzaIncarico = QStringLiteral("22222222222");
const QString kSenzaAnagrafica = QStringLiteral("33333333333");

QString testoLettera(const QString& File)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), File, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The line of a letter's text that holds Etichetta, its blanks squeezed.
QString rigaLettera(const QString& Testo, const QString& Etichetta)
{
    for (const QString& r : Testo.split(QLatin1Char('\n')))
        if (r.contains(Etichetta))
            return r.simplified();
    return QString();
}

class LettereImpegno : public ProdottoTest {
protected:
    void SetUp() override
    {
        ProdottoTest::SetUp();
        if (IsSkipped())
            return;
        fd = GetNomeTabellaRes(3);
        au = GetNomeTabellaRes(0);
        inserisci(au, {"key1", "cogn_rag_s"}, {Contribuente, "ACME SPA"});
        inserisci(au, {"key1", "cogn_rag_s", "nome"}, {kStudio, "ROSSI", "MARIO"});
        inserisci(au, {"key1", "cogn_rag_s"}, {kSenzaIncarico, "BETA SRL"});
        // The current return: entrusted to the office, engagement dated.
        aggiorna(fd, {"key4", "key5", "key6"}, {kStudio, QDate(2025, 2, 10), "1"});
        inserisci(fd, {"key1"}, {kSenzaIncarico});
        inserisci(fd, {"key1", "key4", "key6"}, {kSenzaAnagrafica, kIgnoto, "Z"});
    }

    QString flag(const QString& cf, const char* colonna)
    {
        return valore("select " + QString::fromLatin1(colonna) + " from " + fd + " where key1 = \"" + cf + "\"")
            .toString();
    }

    QString fd, au;
};
QRV_DB_SUITE(LettereImpegno);

// The return's flag always, the intermediary's only with a date of
// engagement; a key in other letters finds its return, an unknown one
// changes nothing, and a second run changes nothing more.
TEST_P(LettereImpegno, SignatureFlagsFollowTheDateOfEngagement)
{
    for (int volta = 0; volta < 2; ++volta) {
        EXPECT_EQ(CallbackFirmaAutomatica(Contribuente, false, false), 0);
        EXPECT_EQ(CallbackFirmaAutomatica(kSenzaIncarico, false, false), 0);
        EXPECT_EQ(CallbackFirmaAutomatica(QStringLiteral("99999999999"), false, false), 0);
        const struct {
            QString cf;
            const char* firma;
            const char* intermediario;
        } casi[] = {{Contribuente, "X", "X"}, {kSenzaIncarico, "X", ""}, {kSenzaAnagrafica, "", ""}};
        for (const auto& c : casi) {
            SCOPED_TRACE(c.cf.toStdString() + " run " + std::to_string(volta));
            EXPECT_EQ(flag(c.cf, "key16"), c.firma);
            EXPECT_EQ(flag(c.cf, "key17"), c.intermediario);
        }
    }
    EXPECT_EQ(valore("select count(*) from " + fd).toInt(), 3);

    // Declined: nothing is asked of the batch runner.
    dialoghi().expectButton("Con questa funzione viene barrato automaticamente", mrNo);
    FirmaAutomatica();
}

// One letter per entrusted return, on the template's boxes; a missing
// intermediary or taxpayer in the registry is said once per letter and its
// name left empty; a return without an intermediary gets no letter.
TEST_P(LettereImpegno, LettersOnTheirTemplateWithTheRegistryNames)
{
    QTemporaryDir dir;
    TSorgenteDatabase sorgente;
    TLettereImpegno l(sorgente, fixturestampa::Opzioni(dir.path()));
    TElencoPdf elenco;
    l.Elenco = &elenco;

    EXPECT_EQ(l.CallbackLetteraImpegno(Contribuente, false, false), 0);
    const QString pdf = l.UltimoPdf();
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(QFileInfo(pdf).fileName(), Contribuente + "-QRV-Impegno.PDF");
    const QString t = testoLettera(pdf);
    EXPECT_EQ(rigaLettera(t, "Prodotto"), "Prodotto QRV Redditi SC 2025") << t.toStdString();
    EXPECT_EQ(rigaLettera(t, "Dichiarazione Redditi SC"), "Dichiarazione Redditi SC 2025");
    EXPECT_EQ(rigaLettera(t, "ROSSI"), "Cognome e nome o denominazione ROSSI MARIO");
    EXPECT_EQ(rigaLettera(t, kStudio), "Codice fiscale " + kStudio);
    EXPECT_EQ(rigaLettera(t, "predisposta dal contribuente"), "predisposta dal contribuente X");
    EXPECT_EQ(rigaLettera(t, "predisposta da chi"), "predisposta da chi effettua l'invio");
    EXPECT_EQ(rigaLettera(t, "ACME"), "Cognome e nome o denominazione ACME SPA");
    EXPECT_EQ(rigaLettera(t, Contribuente), "Codice fiscale " + Contribuente);
    EXPECT_EQ(rigaLettera(t, "Data dell'impegno"), "Data dell'impegno 10/02/2025");

    // No intermediary: no letter, no message.
    EXPECT_EQ(l.CallbackLetteraImpegno(kSenzaIncarico, false, false), 0);
    EXPECT_TRUE(l.UltimoPdf().isEmpty());

    // Neither the intermediary nor the taxpayer in the registry; a code of
    // engagement that ticks neither box.
    dialoghi().expect("I dati dell'intermediario non sono presenti in Anagrafica Unica");
    dialoghi().expect("I dati del dichiarante non sono presenti in Anagrafica Unica");
    EXPECT_EQ(l.CallbackLetteraImpegno(kSenzaAnagrafica, false, false), 0);
    ASSERT_FALSE(l.UltimoPdf().isEmpty());
    const QString t2 = testoLettera(l.UltimoPdf());
    EXPECT_EQ(rigaLettera(t2, kIgnoto), "Codice fiscale " + kIgnoto);
    EXPECT_EQ(rigaLettera(t2, "predisposta dal contribuente"), "predisposta dal contribuente");
    EXPECT_EQ(rigaLettera(t2, "predisposta da chi"), "predisposta da chi effettua l'invio");
    EXPECT_EQ(t2.count("Cognome e nome o denominazione"), 2);
    EXPECT_EQ(rigaLettera(t2, "Cognome e nome o denominazione"), "Cognome e nome o denominazione");

    ASSERT_EQ(elenco.Voci().size(), 2);
    EXPECT_EQ(elenco.Voci()[0].Tipo, "Impegno");
    EXPECT_EQ(elenco.Voci()[0].Cognome, "ACME SPA");
    EXPECT_EQ(elenco.Voci()[1].CodiceFiscale, kSenzaAnagrafica);
}

// The boxes 5 and 6 of the code of engagement.
TEST_P(LettereImpegno, CodeOfEngagementTicksItsBox)
{
    QTemporaryDir dir;
    TSorgenteDatabase sorgente;
    TLettereImpegno l(sorgente, fixturestampa::Opzioni(dir.path()));
    TElencoPdf elenco;
    l.Elenco = &elenco;
    const struct {
        const char* codice;
        const char* cinque;
        const char* sei;
    } casi[] = {{"1", " X", ""}, {"C", " X", ""}, {"2", "", " X"}, {"A", "", " X"}, {"", "", ""}, {"3", "", ""}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.codice);
        aggiorna(fd, {"key6"}, {QString::fromLatin1(c.codice)});
        l.CallbackLetteraImpegno(Contribuente, false, false);
        const QString t = testoLettera(l.UltimoPdf());
        EXPECT_EQ(rigaLettera(t, "predisposta dal contribuente"), QStringLiteral("predisposta dal contribuente") + c.cinque);
        EXPECT_EQ(rigaLettera(t, "predisposta da chi"), QStringLiteral("predisposta da chi effettua l'invio") + c.sei);
    }
}

} // namespace
