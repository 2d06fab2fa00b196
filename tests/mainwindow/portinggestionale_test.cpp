// The registry porting from the management program's archives: a company
// archive made by the test with the embedded engine, its list, its rows as
// the exchange layout holds them, and the central registry they land in,
// on both engines.
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "framework/globals.h"
#include "mainwindow/codicefiscaleform.h"
#include "mainwindow/credenzialiarchivioform.h"
#include "mainwindow/portinggestionale.h"
#include "print/pdf.h"
#include "tests/mainwindow/ambiente.h"
#include "tests/mainwindow/archivigestionaleprova.h"

namespace {

using namespace qrvtest;

// The tests hand these credentials to the listing, reading and porting calls; only
// RunFromThePageTellsTheOutcome works with a variable of its own, because there the dialog's
// answer is written back into it.
const TCredenzialiArchivio kCredenzialiGest{QStringLiteral("SYSDBA"), QStringLiteral("prova")};

// The order is a contract with the rows of righeDitta: values are matched to these twenty columns
// by position, so a column added or moved here needs the same change in each row of that table.
const QStringList kColonneSocieta{
    "codicefiscale",       "partitaiva",  "persona",          "ragionesoc1",         "ragionesoc2",
    "statoresidenza",      "codstatoestero", "numeroivastatoestero", "emailxagenziaentrate", "sesso",
    "datanascitapf",       "comunenascitapf", "provnascitapf", "citta",               "cap",
    "provincia",           "indirizzo",   "telperagenziaentrate", "faxperagenziaentrate", "statocivile"};
// This table has no column that tells a person from a company and none for the sex, so the kind of
// customer has to come out of the tax code. The rows of righeDitta and of
// OddValuesArePortedOrReported both follow this order of eighteen columns.
const QStringList kColonneAnagrafica{"codice",       "codicefiscale", "partitaiva",  "ragionesociale", "ragionesociale2",
                                     "statoestero",  "email",         "email2",      "datanascita",    "cittanascita",
                                     "provincianascita", "citta",     "cap",         "provincia",      "indirizzo",
                                     "telefono",     "fax",           "codiceiso"};

// The company archive: five customers to port (a person and a company of
// each table, and a company whose code has a letter), two left out.
QList<QPair<QString, RigheProva>> righeDitta()
{
    // An invalid QVariant goes into the archive as a null, which is a different input from the
    // empty string: the ALFA company has a null birth date and GAMMA SAS a null second name.
    const QVariant n;
    // The persona flag comes as "t", "T" and "F", so both cases of the letter are covered. ALFA
    // has no tax code, only a VAT number, which must then serve as its key. VERDI's code has 15
    // characters instead of 16, and that is what leaves the row out.
    RigheProva soc{kColonneSocieta,
                   {{"RSSMRA80A01F205X", "", "t", "ROSSI", "MARIO", "", "", "", "rossi@example.it", "M", QDate(1980, 1, 1),
                     "MILANO", "MI", "MILANO", "20121", "MI", "VIA ROMA 1", "0212345", "0254321", "2"},
                    {"", "01234567897", "F", "ALFA", "", "FRANCIA", "029", "FR12345", "alfa@example.it", "", n, "", "",
                     "BRESCIA", "25121", "BS", "VIA MILANO 2", "030111", "030222", ""},
                    {"RSSMRA80A01F205", "", "T", "VERDI", "ANNA", "", "", "", "", "F", QDate(1970, 5, 5), "", "", "ROMA",
                     "00118", "RM", "VIA APPIA 3", "", "", ""}}};
    // Each row tries one reading of the code: 16 lower-case characters are a person, 11 digits
    // between blanks a company once trimmed, 11 characters with a letter a company without VAT
    // number, and the dash of "AB-12345678" leaves the row out. The postal code is a number here,
    // so 00118 can only arrive as 118. C001 and C003 fill only email2, while C002 fills both
    // addresses to show that the first one wins.
    RigheProva ana{kColonneAnagrafica,
                   {{"C001", "bnclra75a41h501y", "", "Bianchi", "Laura", "", "", "laura@example.it", "15/01/1975", "ROMA",
                     "RM", "ROMA", 118, "RM", "Via Nomentana 4", "06333", "06444", "IT"},
                    {"C002", " 12345678903 ", "", "BETA SRL", "UNIPERSONALE", "", "beta@example.it", "x@example.it", "", "",
                     "", "ROMA", 118, "RM", "VIA TIBURTINA 5", "06555", "06666", ""},
                    {"C003", "1234567890A", "", "GAMMA SAS", n, "048", "", "gamma2@example.it", "", "", "", "MILANO",
                     20121, "MI", "CORSO COMO 6", "", "", ""},
                    {"C004", "AB-12345678", "", "DELTA", "", "", "", "", "", "", "", "NAPOLI", 80100, "NA", "VIA TOLEDO 7",
                     "", "", ""}}};
    return {{QStringLiteral("anagraficasocieta"), soc}, {QStringLiteral("anagrafica"), ana}};
}

// Seven rows go in, three in the first table and four in the second; the tests' figures of 7 read,
// 5 ported and 2 reported all depend on them.
bool creaDitta(const QString& file)
{
    // The second argument creates the tables and the third fills them, matched by table name. Both
    // registry tables are needed, since a file with only one of them is not listed as a company
    // archive.
    return CreaArchivioProva(file, {QString::fromLatin1(kTabellaAnagraficaSocieta), QString::fromLatin1(kTabellaAnagrafica)},
                             righeDitta());
}

// Stands for "not there" where an empty string would be ambiguous: a field set to nothing and a
// field that was not set are different results, and the tables of expected values check both.
const QString kAssente = QStringLiteral("<assente>");

// The list comes from "DatiComuni.gdb" when it has the companies, else from
// the archive files of the folder: a file without both registry tables, a
// folder named like an archive and a file that is no archive are not listed
// (the last one is named as unreadable).
TEST(PortingGestionale, ListOfArchives)
{
    QRV_REQUIRE_FIREBIRD();
    QTemporaryDir dir;
    ASSERT_TRUE(creaDitta(dir.filePath(QStringLiteral("ditta1.gdb"))));
    // With only one of the two registry tables the file is a readable archive but not a company's.
    // It must be missing from the list and also from the unreadable names, which is why
    // nonLeggibili is expected to hold a single entry.
    ASSERT_TRUE(CreaArchivioProva(dir.filePath(QStringLiteral("contabile.gdb")),
                                  {QString::fromLatin1(kTabellaAnagraficaSocieta)}));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("cartella.gdb")));
    {
        // The inner block matters: the QFile is closed at its end, so the bytes are on disk before
        // the folder is listed.
        QFile f(dir.filePath(QStringLiteral("rotto.gdb")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(9000, '\x5a'));
    }
    QList<TArchivioGestionale> archivi;
    QString errore;
    QStringList nonLeggibili;
    // An empty server name means that the archives are files of the given folder. An unreadable
    // file does not make the call fail; it is only added to the last argument, which may be
    // omitted.
    ASSERT_TRUE(CaricaArchiviGestionale(QString(), dir.path(), kCredenzialiGest, archivi, errore, &nonLeggibili))
        << errore.toStdString();
    ASSERT_EQ(archivi.size(), 1);
    // Without a "DatiComuni.gdb" nothing gives the company a name or a code, so the file name
    // stands in for the name and the code stays empty.
    EXPECT_EQ(archivi[0].Archivio, QStringLiteral("ditta1.gdb"));
    EXPECT_EQ(archivi[0].Azienda, QStringLiteral("ditta1.gdb"));
    EXPECT_TRUE(archivi[0].Codice.isEmpty());
    EXPECT_EQ(archivi[0].Percorso, dir.filePath(QStringLiteral("ditta1.gdb")));
    ASSERT_EQ(nonLeggibili.size(), 1);
    EXPECT_TRUE(nonLeggibili[0].startsWith(QStringLiteral("rotto.gdb: "))) << nonLeggibili[0].toStdString();

    // The companies are inserted as 2 and then 1 while the list must give 1 first, so the order
    // cannot come from the insertion. "ditta2.gdb" does not exist in the folder and is expected
    // all the same: this list follows the table's rows, not the files found.
    ASSERT_TRUE(CreaArchivioProva(
        dir.filePath(QStringLiteral("DatiComuni.gdb")),
        {QStringLiteral("create table ditte (codice varchar(10), ditta varchar(60), nomemodulo varchar(20), "
                        "archiviodati varchar(100))")},
        {{QStringLiteral("ditte"),
          {{"codice", "ditta", "nomemodulo", "archiviodati"},
           {{"2", "ZETA SRL", "CONT", "ditta2.gdb"}, {"1", "ALFA STUDIO", "PAGHE", "ditta1.gdb"}}}}}));
    // archivi still holds the entry of the first listing. Exactly two entries afterwards show that
    // the call replaces the content of the list instead of adding to it.
    ASSERT_TRUE(CaricaArchiviGestionale(QString(), dir.path(), kCredenzialiGest, archivi, errore)) << errore.toStdString();
    ASSERT_EQ(archivi.size(), 2);
    EXPECT_EQ(archivi[0].Codice, QStringLiteral("1"));
    EXPECT_EQ(archivi[0].Azienda, QStringLiteral("ALFA STUDIO"));
    EXPECT_EQ(archivi[0].Modulo, QStringLiteral("PAGHE"));
    EXPECT_EQ(archivi[0].Archivio, QStringLiteral("ditta1.gdb"));
    EXPECT_EQ(archivi[1].Azienda, QStringLiteral("ZETA SRL"));

    // A folder with no archives is a failure with its own message, not a success with an empty
    // list.
    QTemporaryDir vuota;
    EXPECT_FALSE(CaricaArchiviGestionale(QString(), vuota.path(), kCredenzialiGest, archivi, errore));
    EXPECT_EQ(errore, QStringLiteral("Nessun archivio presente"));
}

// Every exchange field of the five rows ported, by kind of row, and the
// report of the two left out.
TEST(PortingGestionale, ExchangeFieldsByKindOfRow)
{
    QRV_REQUIRE_FIREBIRD();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ditta1.gdb"));
    ASSERT_TRUE(creaDitta(file));
    QList<TRigaScambio> righe;
    TEsitoPortingGestionale esito;
    QString errore;
    // The archive is described by hand, with only its file name and path filled in. As no company
    // name is given, the report's "Azienda:" line falls back to the file name.
    ASSERT_TRUE(LeggiArchiviGestionale(QString(), {{QString(), QString(), QString(), QStringLiteral("ditta1.gdb"), file}},
                                       kCredenzialiGest, righe, esito, errore))
        << errore.toStdString();
    // The count covers the rows found, 3 + 4, including the two that are then left out; it is not
    // the number of rows returned in righe.
    EXPECT_EQ(esito.Lette, 7);
    EXPECT_EQ(esito.LettePerArchivio.value(QStringLiteral("ditta1.gdb")), 7);
    // Indexing by code makes the checks independent of the order in which the rows are returned.
    QMap<QString, TRigaScambio> perCodice;
    for (const TRigaScambio& r : righe)
        perCodice.insert(r.value(QStringLiteral("CodiceFiscale")), r);
    // QMap returns its keys sorted, digits before capitals before small letters, hence this order.
    // The keys also show how the code is formed: ALFA has its VAT number, BETA its code without
    // the blanks, and Laura Bianchi's is still in small letters, as capitals come only with the
    // registry.
    ASSERT_EQ(perCodice.keys(),
              QStringList({"01234567897", "12345678903", "1234567890A", "RSSMRA80A01F205X", "bnclra75a41h501y"}));

    // TipoSoggetto tells the source table, 6 for the first and 7 for the second, not the kind of
    // customer. A person fills the residence fields, a company the SL_ and DF_ ones with the same
    // address twice. The two parts of a company name are joined by a blank even when the second is
    // empty, hence "ALFA " with its trailing blank. GAMMA's "048" is a code, so it goes to
    // CodiceStato.
    const struct {
        const char* cf;
        QStringList campi;  // field=value; "<assente>" when the row does not set it
    } casi[] = {
        {"RSSMRA80A01F205X",
         {"PartitaIva=", "TipoSoggetto=6", "Cognome=ROSSI", "Nome=MARIO", "Sesso=M", "DataNascita=19800101",
          "ComuneNascita=MILANO", "ProvNascita=MI", "ComuneResidenza=MILANO", "CapResidenza=20121", "ProvResidenza=MI",
          "IndirizzoResidenza=VIA ROMA 1", "Telefono1=0212345", "Fax=0254321", "Email=rossi@example.it",
          "StatoCivile=2", "StatoEstero=", "CodiceStato=", "IdentificativoEstero=", "RagioneSociale=<assente>",
          "SL_Comune=<assente>", "CodiceISO=<assente>"}},
        {"01234567897",
         {"PartitaIva=01234567897", "TipoSoggetto=6", "RagioneSociale=ALFA ", "DenominaSociale=ALFA ",
          "StatoEstero=FRANCIA", "CodiceStato=029", "IdentificativoEstero=FR12345", "Email=alfa@example.it",
          "SL_Comune=BRESCIA", "DF_Comune=BRESCIA", "SL_Provincia=BS", "DF_Provincia=BS", "SL_Indirizzo=VIA MILANO 2",
          "DF_Indirizzo=VIA MILANO 2", "SL_Cap=25121", "DF_Cap=25121", "SL_Telefono1=030111", "DF_Telefono1=030111",
          "SL_Fax=030222", "DF_Fax=030222", "Cognome=<assente>", "ComuneResidenza=<assente>", "Sesso=<assente>"}},
        {"bnclra75a41h501y",
         {"PartitaIva=", "TipoSoggetto=7", "Cognome=Bianchi", "Nome=Laura", "DataNascita=19750115",
          "ComuneNascita=ROMA", "ProvNascita=RM", "ComuneResidenza=ROMA", "CapResidenza=118", "ProvResidenza=RM",
          "IndirizzoResidenza=Via Nomentana 4", "Telefono1=06333", "Fax=06444", "Email=laura@example.it",
          "CodiceISO=IT", "CodiceStato=", "StatoEstero=<assente>", "Sesso=<assente>", "StatoCivile=<assente>",
          "IdentificativoEstero=<assente>", "RagioneSociale=<assente>"}},
        {"12345678903",
         {"PartitaIva=12345678903", "TipoSoggetto=7", "RagioneSociale=BETA SRL UNIPERSONALE",
          "DenominaSociale=BETA SRL UNIPERSONALE", "Email=beta@example.it", "SL_Comune=ROMA", "DF_Comune=ROMA",
          "SL_Cap=118", "DF_Cap=118", "SL_Provincia=RM", "SL_Indirizzo=VIA TIBURTINA 5", "SL_Telefono1=06555",
          "DF_Fax=06666", "Cognome=<assente>", "CodiceISO=<assente>", "DataNascita=<assente>"}},
        // Eleven characters with a letter: a company, and no VAT number from it.
        {"1234567890A", {"PartitaIva=", "TipoSoggetto=7", "RagioneSociale=GAMMA SAS ", "CodiceStato=048",
                         "Email=gamma2@example.it", "SL_Comune=MILANO"}},
    };
    for (const auto& c : casi) {
        // A code that was not read gives an empty row here, so its fields all come out as kAssente
        // and the failures name the code and the field.
        const TRigaScambio r = perCodice.value(QString::fromLatin1(c.cf));
        // Each entry is split at its first equals sign: the left part is the field, all the rest
        // is the value. "Sesso=<assente>" therefore passes only when the row has no such field,
        // because kAssente is the default of the lookup.
        for (const QString& campo : c.campi)
            EXPECT_EQ(r.value(campo.section(QLatin1Char('='), 0, 0), kAssente), campo.section(QLatin1Char('='), 1))
                << c.cf << " " << campo.toStdString();
    }
    // Each table with rows left out opens its own block, so the company heading appears twice, and
    // the first block is closed by a blank line. The lines differ by table: the first gives both
    // parts of the name, the second the customer's code and then the name, as in "C004; DELTA".
    EXPECT_EQ(esito.Report, QStringList({"", "Azienda: ditta1.gdb", "   RSSMRA80A01F205; ; VERDI; ANNA; VIA APPIA 3; 00118; ROMA", "",
                                         "", "Azienda: ditta1.gdb", "   AB-12345678; ; C004; DELTA; VIA TOLEDO 7; 80100; NAPOLI"}));
}

// Reads the central registry back directly, so the checks do not depend on what the porting says
// of itself. The expected card counts assume that the registry is empty when a test starts.
class PortingGestionaleRegistro : public MainWindowTest {
protected:
    QString registro() const { return GetNomeTabellaRes(0, 0); }
    // A card's value: kAssente without the card, empty for a null, a date as dd/mm/yyyy.
    QString au(const QString& cf, const QString& colonna) const
    {
        // The column name is joined into the statement because SQL parameters can only stand for
        // values; the tax code is bound. A failed query gives "<errore>", so a wrong column name
        // cannot pass for a missing card or an empty field.
        qrv::ResultSet r;
        if (!EseguiSelectParametri(QStringLiteral("select ") + colonna + QStringLiteral(" from ") + registro()
                                       + QStringLiteral(" where key1 = ?"),
                                   {cf}, r))
            return QStringLiteral("<errore>");
        if (r.rows.empty())
            return kAssente;
        const QVariant v = r.rows[0][0];
        // Both date types are accepted and reduced to the day, so the same expected text serves
        // whichever of them the engine returns. A null date converts to an invalid QDate, whose
        // text is empty, which is what "datanascit=" expects.
        if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
            return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        return v.isNull() ? QString() : v.toString();
    }
    int carte() const { return GetNumeroRecord(registro()); }
};

// The five customers land in the central registry, every mapped field
// where the registry keeps it; a second porting finds them there and leaves
// them, also the card a user changed in between.
TEST_P(PortingGestionaleRegistro, FiveCustomersIntoTheRegistry)
{
    QRV_REQUIRE_FIREBIRD();
    QTemporaryDir dir;
    ASSERT_TRUE(creaDitta(dir.filePath(QStringLiteral("ditta1.gdb"))));
    QString errore;
    TEsitoPortingGestionale esito;
    // The test does not create this folder, yet the report must be found in it.
    const QString cartellaReport = dir.filePath(QStringLiteral("Porting"));
    ASSERT_TRUE(PortaDaArchiviGestionale(QString(), dir.path(), kCredenzialiGest, errore, &esito, {}, cartellaReport))
        << errore.toStdString();
    // Seven rows read less the two left out.
    EXPECT_EQ(esito.Inserite, 5);
    // The rows left out, as a PDF in the porting folder.
    EXPECT_TRUE(esito.FileReport.startsWith(cartellaReport + QStringLiteral("/ReportGestionale_"))) << esito.FileReport.toStdString();
    EXPECT_GE(ContaPaginePdf(esito.FileReport), 1);
    EXPECT_TRUE(esito.Presenti.isEmpty());
    EXPECT_EQ(carte(), 5);
    // These are the exchange values after the registry's own rules: "Bianchi" and the lower-case
    // tax code become capitals, and "ALFA " loses its trailing blank. Telephone and fax come from
    // the residence for a person and from the registered office for a company. The postal code 118
    // stays as it was read.
    const struct {
        const char* cf;
        QStringList colonne;  // column=value
    } casi[] = {
        {"RSSMRA80A01F205X",
         {"part_iva=", "cogn_rag_s=ROSSI", "nome=MARIO", "datanascit=01/01/1980", "luogonasci=MILANO",
          "prov_nasci=MI", "sesso=M", "telefono=0212345", "fax=0254321", "email=rossi@example.it", "comune_r=MILANO",
          "cap_r=20121", "prov_r=MI", "ind_r=VIA ROMA 1", "comune_sl=", "st_estero="}},
        {"01234567897",
         {"part_iva=01234567897", "cogn_rag_s=ALFA", "nome=", "datanascit=", "comune_sl=BRESCIA", "prov_sl=BS",
          "ind_sl=VIA MILANO 2", "cap_sl=25121", "comune_df=BRESCIA", "prov_df=BS", "ind_df=VIA MILANO 2",
          "cap_df=25121", "telefono=030111", "fax=030222", "email=alfa@example.it", "st_estero=FRANCIA",
          "cod_estero=029", "cf_estero=FR12345", "comune_r="}},
        {"BNCLRA75A41H501Y",
         {"part_iva=", "cogn_rag_s=BIANCHI", "nome=LAURA", "datanascit=15/01/1975", "luogonasci=ROMA",
          "prov_nasci=RM", "comune_r=ROMA", "cap_r=118", "prov_r=RM", "ind_r=VIA NOMENTANA 4", "telefono=06333",
          "fax=06444", "email=laura@example.it", "cod_estero="}},
        {"12345678903",
         {"part_iva=12345678903", "cogn_rag_s=BETA SRL UNIPERSONALE", "comune_sl=ROMA", "cap_sl=118", "prov_sl=RM",
          "ind_sl=VIA TIBURTINA 5", "comune_df=ROMA", "cap_df=118", "prov_df=RM", "ind_df=VIA TIBURTINA 5",
          "telefono=06555", "fax=06666", "email=beta@example.it"}},
        {"1234567890A", {"part_iva=", "cogn_rag_s=GAMMA SAS", "cod_estero=048", "email=gamma2@example.it",
                         "comune_sl=MILANO", "cap_sl=20121"}},
    };
    for (const auto& c : casi)
        for (const QString& col : c.colonne)
            EXPECT_EQ(au(QString::fromLatin1(c.cf), col.section(QLatin1Char('='), 0, 0)), col.section(QLatin1Char('='), 1))
                << c.cf << " " << col.toStdString();
    // VERDI's row was left out for its 15-character code, so no card may exist under it. The 7
    // report entries are the lines that ExchangeFieldsByKindOfRow spells out.
    EXPECT_EQ(au(QStringLiteral("RSSMRA80A01F205"), QStringLiteral("key1")), kAssente);
    EXPECT_EQ(esito.Report.size(), 7);

    // The changed name differs from the archive's "BETA SRL UNIPERSONALE", so a second porting
    // that rewrote existing cards would be seen in the last check.
    ASSERT_TRUE(UpdateValoreCampo(registro(), QStringLiteral("key1"), QStringLiteral("12345678903"),
                                  {QStringLiteral("cogn_rag_s")}, {QStringLiteral("BETA SPA")}));
    // A second result object keeps the figures of the first run out of this one. The call still
    // succeeds with nothing inserted: cards already there are listed in Presenti and are not an
    // error.
    TEsitoPortingGestionale ancora;
    ASSERT_TRUE(PortaDaArchiviGestionale(QString(), dir.path(), kCredenzialiGest, errore, &ancora)) << errore.toStdString();
    EXPECT_EQ(ancora.Inserite, 0);
    EXPECT_EQ(ancora.Presenti.size(), 5);
    EXPECT_EQ(carte(), 5);
    EXPECT_EQ(au(QStringLiteral("12345678903"), QStringLiteral("cogn_rag_s")), QStringLiteral("BETA SPA"));
}

// An archive another program holds, a file of garbage and a cut archive:
// each stops the porting with a message naming it, and the registry is
// as it was.
TEST_P(PortingGestionaleRegistro, LockedOrDamagedArchiveChangesNothing)
{
    QRV_REQUIRE_FIREBIRD();
    QTemporaryDir dir;
    const QString buono = dir.filePath(QStringLiteral("ditta1.gdb"));
    ASSERT_TRUE(creaDitta(buono));
    // The card has the same code as the archive's ALFA customer. A porting that got part of the
    // way would change either the number of cards or this name, and both are checked after each
    // case.
    ASSERT_TRUE(InsertValoreCampo(registro(), {QStringLiteral("key1"), QStringLiteral("cogn_rag_s")},
                                  {QStringLiteral("01234567897"), QStringLiteral("GIA PRESENTE")}));
    QFile originale(buono);
    ASSERT_TRUE(originale.open(QIODevice::ReadOnly));
    const QByteArray byte = originale.readAll();
    originale.close();

    // The cut archive keeps the first 5000 bytes of a good one, so its beginning is genuine and
    // the damage is in what is missing, unlike the file filled with one repeated byte.
    const struct {
        const char* nome;
        QByteArray contenuto;  // empty: the good archive, held locked
    } casi[] = {{"ditta1.gdb", QByteArray()}, {"garbage.gdb", QByteArray(40000, '\x11')}, {"tagliato.gdb", byte.left(5000)}};
    for (const auto& c : casi) {
        // A new folder for each case keeps the archives of one case from being picked up by the
        // next.
        QTemporaryDir sotto;
        const QString file = sotto.filePath(QString::fromLatin1(c.nome));
        // Stays -1 for the cases without a lock, and the close after the porting depends on that.
        int fd = -1;
        if (c.contenuto.isEmpty()) {
            ASSERT_TRUE(QFile::copy(buono, file));
            fd = ::open(QFile::encodeName(file).constData(), O_RDWR);
            ASSERT_GE(fd, 0);
            // A flock lock belongs to the open file description, so it also conflicts with another
            // open of the file by this same process. LOCK_NB makes the test fail at once instead
            // of waiting. The descriptor has to stay open until the porting has returned, because
            // closing it releases the lock.
            ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        } else {
            // A good archive stands beside the bad one, with five customers that could be ported.
            // The registry must still hold a single card afterwards: one archive that cannot be
            // opened stops the porting of the others too.
            ASSERT_TRUE(QFile::copy(buono, sotto.filePath(QStringLiteral("altra.gdb"))));
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.contenuto);
        }
        QString errore;
        EXPECT_FALSE(PortaDaArchiviGestionale(QString(), sotto.path(), kCredenzialiGest, errore)) << c.nome;
        // The message must name the file at fault, which matters in the folders that hold two
        // archives.
        EXPECT_TRUE(errore.startsWith(QStringLiteral("Impossibile aprire l'archivio ") + QString::fromLatin1(c.nome)))
            << errore.toStdString();
        if (fd >= 0)
            ::close(fd);
        EXPECT_EQ(carte(), 1) << c.nome;
        EXPECT_EQ(au(QStringLiteral("01234567897"), QStringLiteral("cogn_rag_s")), QStringLiteral("GIA PRESENTE")) << c.nome;
    }
}

// Odd values of the archive: each row is ported as the registry keeps it
// (control characters as blanks, capitals, no date from a date that is
// none) or left out and reported with its reason; nothing is cut.
TEST_P(PortingGestionaleRegistro, OddValuesArePortedOrReported)
{
    QRV_REQUIRE_FIREBIRD();
    QTemporaryDir dir;
    // One character more than the 60 that cogn_rag_s takes, so the row falls just past the limit.
    const QString lunga61 = QString(61, QLatin1Char('N'));
    const QString codiceLungo = QString(300, QLatin1Char('9'));
    const QVariant n;
    // X1, X5, X6 and X7 go in; X2, X3, X4 and X8 are left out. X5 has a day that does not exist
    // and X6 digits that form no date: both lose only the date, not the row. X7 has a blank tax
    // code, so its VAT number, stripped of blanks, becomes the key, and its blank name is accepted
    // as empty.
    RigheProva ana{kColonneAnagrafica,
                   {{"X1", "01234567897", "", "ALFA\nBETA\tSRL", "", "", "", "", "", "", "", "ROMA", 118, "RM", "", "", "", ""},
                    {"X2", "12345678903", "", lunga61, "", "", "", "", "", "", "", "", n, "", "", "", "", ""},
                    {"X3", codiceLungo, "", "TROPPO", "", "", "", "", "", "", "", "", n, "", "", "", "", ""},
                    {"X4", QStringLiteral("ÀBCDEF80A01F205X"), "", "ACCENTO", "", "", "", "", "", "", "", "", n, "", "", "", "", ""},
                    {"X5", "RSSMRA80A01F205X", "", QStringLiteral("żółw"), QStringLiteral("张伟"), "", "", "", "31/02/1980",
                     "", "", "", n, "", "", "", "", ""},
                    {"X6", "VRDLGU80A01F205X", "", "VERDI", "LUIGI", "", "", "", "99999999", "", "", "", n, "", "", "", "", ""},
                    {"X7", "   ", "   00000000000   ", "   ", "   ", "", "", "", "", "", "", "", n, "", "", "", "", ""},
                    {"X8", "BNCLRA75A41H501Y", "", "BIANCHI", "", "", QString(101, QLatin1Char('e')), "", "", "", "", "", n,
                     "", "", "", "", ""}}};
    // The first table gets no rows but has to exist, or the file would not count as a company
    // archive.
    ASSERT_TRUE(CreaArchivioProva(dir.filePath(QStringLiteral("strana.gdb")),
                                  {QString::fromLatin1(kTabellaAnagraficaSocieta), QString::fromLatin1(kTabellaAnagrafica)},
                                  {{QStringLiteral("anagrafica"), ana}}));
    QString errore;
    TEsitoPortingGestionale esito;
    ASSERT_TRUE(PortaDaArchiviGestionale(QString(), dir.path(), kCredenzialiGest, errore, &esito)) << errore.toStdString();
    const QString report = esito.Report.join(QLatin1Char('\n'));
    // An empty colonna means that the row was left out: the code must have no card and the report
    // must contain inReport. For the 300-digit code the whole number is searched for, which shows
    // that the report does not shorten it. The capitals must also reach letters outside Latin-1,
    // as in "żółw", while the Chinese name stays as it is.
    const struct {
        QString cf, colonna, atteso;  // atteso empty with colonna empty: not in the registry
        QString inReport;             // what the report says of it, when left out
    } casi[] = {
        {"01234567897", "cogn_rag_s", "ALFA BETA SRL", {}},
        {"12345678903", {}, {}, "12345678903; Valore troppo lungo per il campo cogn_rag_s (61 caratteri, al massimo 60)"},
        {codiceLungo, {}, {}, "   " + codiceLungo + "; "},
        {QStringLiteral("ÀBCDEF80A01F205X"), {}, {}, QStringLiteral("   ÀBCDEF80A01F205X; ; X4; ACCENTO")},
        {"RSSMRA80A01F205X", "cogn_rag_s", QStringLiteral("ŻÓŁW"), {}},
        {"RSSMRA80A01F205X", "nome", QStringLiteral("张伟"), {}},
        {"RSSMRA80A01F205X", "datanascit", "", {}},
        {"VRDLGU80A01F205X", "datanascit", "", {}},
        {"00000000000", "part_iva", "00000000000", {}},
        {"00000000000", "cogn_rag_s", "", {}},
        {"BNCLRA75A41H501Y", {}, {}, "BNCLRA75A41H501Y; Valore troppo lungo per il campo email (101 caratteri, al massimo 100)"},
    };
    for (const auto& c : casi) {
        if (c.colonna.isEmpty()) {
            EXPECT_EQ(au(c.cf, QStringLiteral("key1")), kAssente) << c.cf.left(20).toStdString();
            EXPECT_TRUE(report.contains(c.inReport)) << c.inReport.toStdString() << "\n" << report.toStdString();
        } else {
            EXPECT_EQ(au(c.cf, c.colonna), c.atteso) << c.cf.toStdString() << " " << c.colonna.toStdString();
        }
    }
    // Eight rows less the too long name, the 300-digit code, the accented code and the
    // 101-character email.
    EXPECT_EQ(esito.Inserite, 4);
}

// As the assistant's page runs it: files need no credentials and the
// outcome is told; a server asks the user and password (starting from the
// user given), and one that cannot be reached is told with nothing ported;
// giving up the credentials ports nothing and tells nothing more.
TEST_P(PortingGestionaleRegistro, RunFromThePageTellsTheOutcome)
{
    QRV_REQUIRE_FIREBIRD();
    QTemporaryDir dir;
    ASSERT_TRUE(creaDitta(dir.filePath(QStringLiteral("ditta1.gdb"))));
    const QString porting = PrgConf.Dirs.Porting;
    // With a porting folder set the report could go to a file; the checks below look for its lines
    // in the message. The saved path is put back at the end of the test.
    PrgConf.Dirs.Porting.clear();  // the report stays in the message
    TCredenzialiArchivio credenziali;
    dialoghi().expect(QStringLiteral("Operazione di porting completata"));
    EXPECT_TRUE(EseguiPortingGestionale(QString(), dir.path(), {}, credenziali));
    // Stops the test here if no message was shown, since back() on an empty list is undefined.
    ASSERT_FALSE(dialoghi().shown().empty());
    const QString testo = dialoghi().shown().back().text;
    for (const char* riga : {"Anagrafiche lette: 7", "Anagrafiche riportate: 5", "Azienda: ditta1.gdb",
                             "   AB-12345678; ; C004; DELTA; VIA TOLEDO 7; 80100; NAPOLI"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(riga))) << riga << "\n" << testo.toStdString();
    EXPECT_EQ(carte(), 5);

    QStringList visti;
    // Answers the credentials dialog in place of the user and rejects other dialogs. The proposed
    // user name is recorded before being overwritten, so visti tells what the dialog started from.
    // Its length also picks the answer: the first dialog is accepted, the later ones are
    // cancelled.
    EsecuzioneDialoghiAnagrafica() = [&visti](QDialog& d) {
        auto* f = dynamic_cast<TCredenzialiArchivioForm*>(&d);
        if (!f)
            return int(QDialog::Rejected);
        visti << f->EditUsername->text();
        f->EditUsername->setText(QStringLiteral("STUDIO"));
        f->EditPassword->setText(QStringLiteral("segreta"));
        return visti.size() == 1 ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    credenziali.Utente = QStringLiteral("ARCHIVI");
    dialoghi().expect(QStringLiteral("Nessuna anagrafica riportata."));
    // The dialog is accepted, so the connection is tried and fails, and that failure is told to
    // the user. The typed user and password are still written back to credenziali, so a further
    // attempt can start from them.
    EXPECT_FALSE(EseguiPortingGestionale(QStringLiteral("127.0.0.1/1"), QStringLiteral("/archivi"), {}, credenziali));
    EXPECT_EQ(visti, QStringList{QStringLiteral("ARCHIVI")});
    EXPECT_EQ(credenziali.Utente, QStringLiteral("STUDIO"));
    EXPECT_EQ(credenziali.Password, QStringLiteral("segreta"));
    // This time the dialog is cancelled. The number of messages must not grow, which separates
    // giving up from a failed connection, although both return false.
    const std::size_t mostrati = dialoghi().shown().size();
    EXPECT_FALSE(EseguiPortingGestionale(QStringLiteral("127.0.0.1/1"), QStringLiteral("/archivi"), {}, credenziali));
    EXPECT_EQ(dialoghi().shown().size(), mostrati);
    EXPECT_EQ(carte(), 5);
    // The handler holds a reference to visti, a local of this test, so it must be removed before
    // the test ends.
    EsecuzioneDialoghiAnagrafica() = nullptr;
    PrgConf.Dirs.Porting = porting;
}

QRV_DB_SUITE(PortingGestionaleRegistro);

} // namespace
