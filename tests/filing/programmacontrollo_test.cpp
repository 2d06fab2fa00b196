// The Agency's control program run on a filing file: the test archives
// behave as the real ones (no errors, errors, rejection, no report, a crash),
// so every outcome is reached through a real Java runtime; the reading of the
// report's sentences and counts is checked on its own.
#include <gtest/gtest.h>

#include "supporto.h"

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "database/tablecreate.h"
#include "filing/programmacontrollo.h"
#include "platform/dialogs.h"
#include "tests/support/db/fontememoria.h"
#include "tests/support/db/testdb.h"
#include "tests/support/db/fixturedb.h"
#include "tests/support/programmicontrollo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

using namespace supporto;

namespace {

QString scriviReport(const QTemporaryDir& d, const QStringList& righe)
{
    const QString n = d.filePath("R.WRI");
    QFile f(n);
    f.open(QIODevice::WriteOnly);
    f.write(righe.join("\r\n").toLatin1());
    return n;
}

// A sentence padded to column 38 and the count in columns 39-40.
QString riga(const QString& frase, const QString& conto) { return frase.leftJustified(38, ' ') + conto; }

// A file of records A, B and Z.
QByteArray fileTelematico(int b)
{
    auto rec = [](char t) {
        QByteArray r(1900, ' ');
        r[0] = t;
        r[1897] = 'A';
        r[1898] = '\r';
        r[1899] = '\n';
        return r;
    };
    QByteArray f = rec('A');
    for (int i = 0; i < b; ++i)
        f += rec('B');
    return f + rec('Z');
}

} // namespace

TEST(ProgrammaControllo, ReportSentencesAndCounts)
{
    QTemporaryDir d;
    struct Caso {
        QStringList righe;
        int scarto;  // LeggiMotiviScarto
        int f24;     // EsitoControlliConErrori
    };
    const Caso casi[] = {
        {{riga("Totale dichiarazioni elaborate", "12"), riga("scartate per errori bloccanti:", " 0")}, 1, 1},
        {{riga("Totale dichiarazioni elaborate", " 0")}, 0, 1},
        // The zero of "10" in column 40 is not a zero count.
        {{riga("Dichiarazioni scartate per errori bloccanti:", "10")}, 0, 1},
        {{riga("scartate per non rispondenza", " 1")}, 0, 1},
        {{riga("scartate per non rispondenza", " 0")}, 1, 1},
        {{"Elenco dei MOTIVI DI SCARTO"}, 0, 1},
        {{"La dichiarazione presenta errori bloccanti."}, 0, 1},
        {{"Messaggio di errore: file illeggibile"}, 0, 1},
        {{"ESITO DEI CONTROLLI : RILEVATI ERRORI"}, 1, 0},
        {{}, 1, 1},
    };
    for (const Caso& c : casi) {
        const QString n = scriviReport(d, c.righe);
        EXPECT_EQ(LeggiMotiviScarto(n), c.scarto) << c.righe.join('|').toStdString();
        EXPECT_EQ(EsitoControlliConErrori(n), c.f24) << c.righe.join('|').toStdString();
        EXPECT_EQ(StampaEsitoControlliF24(n, "F24A0"), c.f24);
        EXPECT_EQ(StampaEsitoControlliF24(n, "RSC25"), c.scarto);
    }
}

TEST(ProgrammaControllo, CommandLinesAreArgumentListsWithTheSystemSeparator)
{
    TProgrammaControllo p{"controlli.jar;altro archivio.jar", "it.Controlla", "it.Mostra"};
    const TRigaComando c = RigaControllo("/opt/java/bin/", p, "/dati/file con spazi.tel", "/uscita/file con spazi");
    EXPECT_EQ(c.Programma, "/opt/java/bin/java");
    EXPECT_EQ(c.Argomenti, (QStringList{"-ms30M", "-mx800M", "-cp", "SuppTelem.jar:controlli.jar:altro archivio.jar",
                                        "it.Controlla", "/dati/file con spazi.tel", "/uscita/file con spazi.DGN",
                                        "/uscita/file con spazi.DCM"}));
    const TRigaComando v = RigaVisualizza("", p, "/uscita/B");
    EXPECT_EQ(v.Programma, "java");
    EXPECT_EQ(v.Argomenti.mid(3), (QStringList{"SuppTelem.jar:controlli.jar:altro archivio.jar", "it.Mostra", "/uscita/B.DGN"}));
}

// The command file that cannot be written says why: the run's message
// then names the file and the reason.
TEST(ProgrammaControllo, CommandFileThatCannotBeWrittenSaysWhy)
{
    QTemporaryDir dir;
    QFile intralcio(dir.filePath("intralcio"));
    ASSERT_TRUE(intralcio.open(QIODevice::WriteOnly));
    intralcio.close();
    QString motivo;
    EXPECT_FALSE(ScriviEseguiBat(dir.filePath("intralcio/controlli"), "uno", "due", &motivo));
    EXPECT_EQ(motivo, qt_error_string(ENOTDIR));
    EXPECT_TRUE(ScriviEseguiBat(dir.path(), "uno", "due", &motivo));
    QFile bat(dir.filePath("ESEGUI.BAT"));
    ASSERT_TRUE(bat.open(QIODevice::ReadOnly));
    EXPECT_EQ(bat.readAll(), "uno\ndue\n");
}

namespace {

class ProgrammaControlloDb : public qrvtest::FixtureDatabase {
protected:
    QTemporaryDir dir;
    TCartelleControllo cartelle;
    QString file;

    void SetUp() override
    {
        if (const QString motivo = qrvtest::MotivoSenzaProgrammiControllo(); !motivo.isEmpty())
            GTEST_SKIP() << motivo.toStdString();
        if (!apriDatabase() || !caricaSpediti())
            return;
        ASSERT_TRUE(CreaTabellaDiPartenza(ID_RES_CONTROLLI, false, {}, 0));
        cartelle.Controlli = dir.filePath("controlli/");
        cartelle.Uscita = dir.filePath("uscita/");
        QDir().mkpath(cartelle.Controlli);
        QDir().mkpath(cartelle.Uscita);
        qrvtest::CopiaProgrammiControllo(cartelle.Controlli);
        if (HasFatalFailure())
            return;
        file = dir.filePath("0112_0001_QRV.tel");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(fileTelematico(2));
    }

    void programma(const QString& classe, const QString& jar = "controlli_prova.jar;visualizza_prova.jar")
    {
        ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(ID_RES_CONTROLLI, 0),
                                      {"key1", "nomejar", "classecontrollo", "classevisualizza"},
                                      {"RSC25", jar, "prova.controlli." + classe, "prova.visualizza.Visualizza"}));
    }
};

} // namespace

TEST_P(ProgrammaControlloDb, EveryOutcomeOfTheProgram)
{
    struct Caso {
        const char* classe;
        int esito;
        const char* messaggio;  // shown when the check could not be made
    };
    const Caso casi[] = {
        {"ControlloPulito", ESITO_CONTROLLO_SENZA_ERRORI, nullptr},
        {"ControlloErrori", ESITO_CONTROLLO_ERRORI, nullptr},
        {"ControlloScarto", ESITO_CONTROLLO_ERRORI, nullptr},
        {"ControlloMuto", ESITO_CONTROLLO_NON_ESEGUITO, "File diagnostico non trovato"},
        {"ControlloGuasto", ESITO_CONTROLLO_NON_ESEGUITO, "File diagnostico non trovato"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.classe);
        ASSERT_TRUE(EseguiSQL("delete from " + GetNomeTabellaRes(ID_RES_CONTROLLI, 0)));
        programma(c.classe);
        if (c.messaggio)
            qrv::DialogService::instance().expect(c.messaggio);
        else
            qrv::DialogService::instance().expect("RAPPORTO DEI CONTROLLI");
        const TEsitoProgrammaControllo e = EseguiProgrammaControllo(file, "RSC25", cartelle);
        EXPECT_EQ(e.Esito, c.esito);
        EXPECT_EQ(e.Controllato, cartelle.Uscita + "0112_0001_QRV.DCM");
        EXPECT_EQ(QFile::exists(e.Report), c.messaggio == nullptr);
        // Only a clean check leaves a copy to send, identical to the file.
        EXPECT_EQ(QFile::exists(e.Controllato), c.esito == ESITO_CONTROLLO_SENZA_ERRORI);
        if (c.esito == ESITO_CONTROLLO_SENZA_ERRORI) {
            EXPECT_EQ(LeggiFile(e.Controllato), LeggiFile(file));
        }
        if (c.messaggio) {
            EXPECT_EQ(e.Messaggio.value(1), "Nome File: 0112_0001_QRV.WRI");
            EXPECT_EQ(e.Messaggio.value(4), cartelle.Uscita);
        }
        EXPECT_EQ(qrv::DialogService::instance().pendingExpectations(), 0);
    }
    // The command lines of the last run are kept beside the archives.
    const QString bat = QString::fromUtf8(LeggiFile(cartelle.Controlli + "ESEGUI.BAT"));
    EXPECT_TRUE(bat.contains("-cp SuppTelem.jar:controlli_prova.jar:visualizza_prova.jar prova.controlli.ControlloGuasto "))
        << bat.toStdString();
}

TEST_P(ProgrammaControlloDb, NothingToRunIsNeverNoErrors)
{
    // A missing program is named with the folder it was looked for in and
    // the command that installs one.
    const QString installa = "Per installarlo andare sul menu Telematico - Telematici - \"Aggiorna Controlli\".";

    // No row for the supply code.
    qrv::DialogService::instance().expect("Programma di controllo non trovato");
    TEsitoProgrammaControllo e = EseguiProgrammaControllo(file, "RSC25", cartelle);
    EXPECT_EQ(e.Esito, ESITO_CONTROLLO_NON_ESEGUITO);
    EXPECT_TRUE(e.Messaggio.contains("Fornitura: RSC25"));
    EXPECT_TRUE(e.Messaggio.contains(cartelle.Controlli));
    EXPECT_EQ(e.Messaggio.last(), installa);

    // An archive the row names is not in the folder.
    programma("ControlloPulito", "controlli_prova.jar;assente.jar");
    qrv::DialogService::instance().expect("Programma di controllo non trovato");
    e = EseguiProgrammaControllo(file, "RSC25", cartelle);
    EXPECT_EQ(e.Esito, ESITO_CONTROLLO_NON_ESEGUITO);
    EXPECT_EQ(e.Messaggio.value(2), "Manca il file: " + cartelle.Controlli + "assente.jar");
    EXPECT_EQ(e.Messaggio.last(), installa);

    // No runtime where one was named.
    cartelle.Java = dir.filePath("senzajava/bin/");
    qrv::DialogService::instance().expect("Programma di controllo non eseguito");
    EXPECT_EQ(EseguiProgrammaControllo(file, "RSC25", cartelle).Esito, ESITO_CONTROLLO_NON_ESEGUITO);
    EXPECT_EQ(qrv::DialogService::instance().pendingExpectations(), 0);

    // Records A and Z only: nothing to check, and nothing is run.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(fileTelematico(0));
    f.close();
    EXPECT_EQ(EseguiProgrammaControllo(file, "RSC25", cartelle).Esito, ESITO_CONTROLLO_ERRORI);
}

QRV_DB_SUITE(ProgrammaControlloDb);
