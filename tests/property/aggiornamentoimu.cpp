/*
 * Builds a made-up XML extract of municipal IMU rates and the fixture that runs the rate update
 * against it without network or desktop. EstrattoProva turns test structures into XML,
 * servizioRisponde stores that text, and the download replacement installed by SetUp writes it to
 * the file the caller names. SetUp also prepares the database, the folders and the recorders of
 * download requests and opened reports, and TearDown puts the global hooks back. The remaining
 * helpers read back what an update left, as table values, row counts or PDF text.
 */
#include "tests/property/aggiornamentoimu.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QXmlStreamWriter>

#include "database/dataapi.h"
#include "database/locks.h"
#include "database/resinfo.h"
#include "database/systables.h"
#include "database/tablecreate.h"
#include "database/tabellegenerali.h"
#include "framework/globals.h"
#include "masks/widgets/lockforms.h"
#include "platform/processes.h"
#include "property/aliquoteimu/aggiornamento.h"
#include "property/aliquoteimu/estrattoimu.h"

namespace qrvtest {

const QString AliquoteImuTest::kTerreni = QStringLiteral("qrv_2025_terreni");
const QString AliquoteImuTest::kFabbricati = QStringLiteral("qrv_2025_fabbricati");

namespace {

// Null and empty differ here: a null value leaves the attribute out, while an empty one writes it
// as "". A test can thus describe both a missing and a blank attribute.
void attributo(QXmlStreamWriter& w, const char* nome, const QString& valore)
{
    if (!valore.isNull())
        w.writeAttribute(QString::fromLatin1(nome), valore);
}

} // namespace

QString EstrattoProva(const std::vector<TComuneProva>& Comuni)
{
    QString xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("estratto"));
    for (const TComuneProva& c : Comuni) {
        w.writeStartElement(QStringLiteral("comune"));
        attributo(w, "codicecatasto", c.Codice);
        attributo(w, "ultimamodifica", QStringLiteral("15/01/2025 10:15:00"));
        attributo(w, "importominimo", c.ImportoMinimo);
        attributo(w, "hadeliberato", c.HaDeliberato);
        attributo(w, "stato", QStringLiteral("1"));
        w.writeStartElement(QStringLiteral("dati"));
        w.writeStartElement(QStringLiteral("statistici"));
        attributo(w, "zona", QStringLiteral("NORD"));
        attributo(w, "tipo", QStringLiteral("MN"));
        w.writeEndElement();
        w.writeEndElement();
        // The aliquote, detrazioni and documenti wrappers are written even when their lists are
        // empty, so a comune without rates still has an empty aliquote element.
        w.writeStartElement(QStringLiteral("aliquote"));
        for (const TAliquotaProva& a : c.Aliquote) {
            w.writeStartElement(QStringLiteral("aliquota"));
            attributo(w, "codice", a.Codice);
            attributo(w, "sub", a.Sub);
            attributo(w, "valore", a.Valore);
            attributo(w, "descrizione", a.Descrizione);
            attributo(w, "dataeliminazione", a.DataEliminazione);
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("detrazioni"));
        for (const TDetrazioneProva& d : c.Detrazioni) {
            w.writeStartElement(QStringLiteral("detrazione"));
            attributo(w, "codice", d.Codice);
            attributo(w, "valore", d.Valore);
            // A deduction refers to its rate by code and sub together, since one code may be split
            // into several subs.
            attributo(w, "aliquotacodice", d.CodiceAliquota);
            attributo(w, "aliquotasub", d.SubAliquota);
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("documenti"));
        for (const TDocumentoProva& d : c.Documenti) {
            w.writeStartElement(QStringLiteral("documento"));
            attributo(w, "tipo", d.Tipo);
            attributo(w, "numero", d.Numero);
            attributo(w, "data", d.Data);
            attributo(w, "datapubblicazione", d.DataPubblicazione);
            attributo(w, "id", d.Id);
            attributo(w, "stato", d.Stato);
            attributo(w, "dataeliminazione", d.DataEliminazione);
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return xml;
}

// A baseline that tests can alter before passing it to EstrattoProva; members not set here keep
// their type's defaults. Amounts such as "1,06" and day-first dates stay plain text and reach the
// XML unchanged. The "" entries are empty, not null, so their attributes appear blank instead of
// being dropped.
TComuneProva ComuneDiProva(const QString& Codice)
{
    TComuneProva c;
    c.Codice = Codice;
    c.Aliquote = {{"1", "", "1,06", "Aliquota ordinaria", ""},
                  {"2", "", "0,6", "Abitazione principale", ""},
                  {"5", "001", "0,96", "Immobili locati", ""}};
    c.Detrazioni = {{"001", "200", "2", ""}};
    c.Documenti = {{"D", "12", "10/01/2025", "20/01/2025", "ID1", "1", ""}};
    return c;
}

void AliquoteImuTest::SetUp()
{
    // The tables as a start makes them: the return's from their descriptions
    // (the land and buildings tables among them), the registry, the settings
    // and the municipality list with the rows the program ships; made once
    // per run, each test on a copy.
    const auto partenza = [](TestDatabase&) {
        // An empty return means success; any other text is the reason the model could not be made.
        // The checks below create only the tables this first call did not.
        if (!CreaTabelleDiPartenza(false, nullptr))
            return QStringLiteral("the start's tables cannot be made");
        if (!EsisteTabella(QStringLiteral("tbl_impostazioni_2025")) && !CreaTabellaImpostazioni())
            return QStringLiteral("the settings table cannot be made");
        if (!EsisteTabella(GetNomeTabellaRes(0, 0)) && !CreaTabellaDaIdRes(0, QString(), QString(), false, false))
            return QStringLiteral("the registry cannot be made");
        QFile comuni(QStringLiteral(":/tabelle/") + TabellaComuni + QStringLiteral(".tsv"));
        if (!comuni.open(QIODevice::ReadOnly) || !CaricaTabellaGenerale(TabellaComuni, comuni.readAll()))
            return QStringLiteral("the municipality list cannot be loaded");
        return QString();
    };
    if (!caricaSpediti() || !apriDatabaseDaModello("AliquoteImuTest", partenza))
        return;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(InitLocks(tdb->name()));
    InstallaLockForm();
    // Tests query the land and buildings tables through the two constants, while PrgConf below
    // selects them by ids 50 and 51. These checks stop the setup if the two ever disagree.
    ASSERT_EQ(GetNomeTabellaRes(50, 0, QStringLiteral("ICI-2025.INF")), kTerreni);
    ASSERT_EQ(GetNomeTabellaRes(51, 0, QStringLiteral("ICI-2025.INF")), kFabbricati);
    // The IMU payment table comes from the payments' own program; this one
    // reads only who pays to which municipality.
    ASSERT_TRUE(CreaTabella(QStringLiteral("ici_2025_bollettino_28"),
                            CreaListaCampi({{"key1", tcText, 16}, {"codicecomu", tcText, 4}})));
    const QString au = GetNomeTabellaRes(0, 0);
    // One person and one company, the latter with an empty nome, so both kinds of taxpayer exist
    // in the registry.
    exec("insert into " + au + " (key1, cogn_rag_s, nome) values (\"RSSMRA80A01H501U\", \"ROSSI\", \"MARIO\"), "
         "(\"01234567890\", \"ALFA SRL\", \"\")");
    PrgConf.ElencoVariazioniImmobili.IdResTerreni = 50;
    PrgConf.ElencoVariazioniImmobili.IdResFabbricati = 51;
    PrgConf.Dirs.Temp = dir.filePath(QStringLiteral("temp"));
    PrgConf.Dirs.DocumentiImmobili = dir.filePath(QStringLiteral("documenti"));
    QDir().mkpath(PrgConf.Dirs.Temp);
    QDir().mkpath(PrgConf.Dirs.DocumentiImmobili);
    // The reports are opened through the desktop: here the request is noted.
    qputenv("QRV_OPENER", "/bin/true");
    // Returning true reports a successful start although no process runs; the arguments are kept
    // in aperti for the tests to inspect.
    qrv::setStartProgramHook([this](const QString&, const QStringList& argomenti) {
        aperti << argomenti;
        return true;
    });
    // Takes the place of the real download. The request is recorded before the file check, so a
    // refused call still shows in richieste and utenti. An existing target makes it return false,
    // so the caller must give a name not yet in use. xml_ is read at each call, so
    // servizioRisponde can change the answer between two updates.
    ScaricaEstrattoImu() = [this](const QString& NomeFile, const QString& Username, const QString&, const QString&,
                                  const QString&, const QString& Comuni, TWaitForm*) {
        richieste << Comuni;
        utenti << Username;
        QFile out(NomeFile);
        if (QFile::exists(NomeFile) || !out.open(QIODevice::WriteOnly))
            return false;
        out.write(xml_.toUtf8());
        return true;
    };
}

void AliquoteImuTest::TearDown()
{
    // Both hooks capture this fixture, so they must be replaced before it is destroyed; otherwise
    // a later call would use a dangling pointer.
    ScaricaEstrattoImu() = ScaricaFileXML;
    qunsetenv("QRV_OPENER");
    qrv::setStartProgramHook(nullptr);
    PrgConf.ElencoVariazioniImmobili.IdResTerreni = -1;
    PrgConf.ElencoVariazioniImmobili.IdResFabbricati = -1;
    // The locks were opened on this test's database, so they are closed before the base class
    // tears it down.
    DoneLocks();
    FixtureDatabase::TearDown();
}

void AliquoteImuTest::servizioRisponde(const QString& Xml)
{
    xml_ = Xml;
}

QStringList AliquoteImuTest::pdf(const QString& Prefisso) const
{
    QStringList nomi;
    // Prefisso becomes part of a wildcard pattern, so * and ? in it act as wildcards. Full paths
    // are returned, ready for testoPdf; no match gives an empty list.
    for (const QString& n : QDir(PrgConf.Dirs.DocumentiImmobili).entryList({Prefisso + QStringLiteral("*.pdf")}, QDir::Files))
        nomi << QDir(PrgConf.Dirs.DocumentiImmobili).filePath(n);
    return nomi;
}

QString AliquoteImuTest::testoPdf(const QString& File)
{
    QProcess p;
    // The final "-" sends the text to standard output, and -layout keeps columns side by side as
    // on the page.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), File, QStringLiteral("-")});
    // Also false when pdftotext cannot be started. The marker text then shows up in the failing
    // comparison.
    if (!p.waitForFinished(30000))
        return QStringLiteral("<pdftotext non riuscito>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

void AliquoteImuTest::svuotaDocumenti() const
{
    QDir d(PrgConf.Dirs.DocumentiImmobili);
    for (const QString& n : d.entryList(QDir::Files))
        d.remove(n);
}

// Comune and Tipo are quoted here, but Colonna and Condizione enter the query as written and must
// be valid SQL. With Condizione "c = 1" the filter ends in "and c = 1"; a condition containing
// "or" needs its own brackets, because "and" binds tighter.
QString AliquoteImuTest::valore(const QString& Comune, const QString& Tipo, const QString& Colonna, const QString& Condizione)
{
    return scalarOf("select " + Colonna + " from ici_2025_aliquote_imu where key1 = " + Virgolette(Comune)
                    + " and tiporec = " + Virgolette(Tipo) + (Condizione.isEmpty() ? QString() : " and " + Condizione))
        .toString();
}

int AliquoteImuTest::righe(const QString& Comune, const QString& Tipo)
{
    return scalarOf("select count(*) from ici_2025_aliquote_imu where key1 = " + Virgolette(Comune) + " and tiporec = "
                    + Virgolette(Tipo))
        .toInt();
}

void AliquoteImuTest::exec(const QString& Sql)
{
    // A failed assertion leaves only this function, so the caller carries on; the SQL text is
    // added to the failure message.
    ASSERT_TRUE(EseguiSQL(Sql)) << Sql.toStdString();
}

} // namespace qrvtest
