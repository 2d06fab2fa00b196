// The structure check and the rebuild of a table from its description: rows
// kept, losses reported, nothing half-done; and the replacement of a table by
// imported rows.
#include <QDate>
#include <gtest/gtest.h>

#include "database/resinfo.h"
#include "database/restructure.h"
#include "database/systables_trace.h"
#include "database/tablecreate.h"
#include "framework/events.h"
#include "tests/database/systables_fixture.h"

using namespace qrvtest;

namespace {

// Runs VerificaStruttura, RistrutturaTabella and AggiornaTabella against a table q12 whose
// description is built as text in memory. sezione supplies the first four columns, so the columns
// a test passes in altre are numbered from 5. A test first calls carica to load a description and
// create the table, then calls it again with false to change the description alone, which leaves
// table and description apart. The function under test runs on that gap, and the checks read its
// result, the rows, the dialogs, the events and the names of the tables left in the database.
QString sezione(const QString& altre)
{
    return "[globale]\nFileDBF=q12\n" + colonnaRes("key1", 1, "A", 16) + colonnaRes("newstatus", 2, "A", 10)
           + colonnaRes("ultmoddate", 3, "A", 12) + colonnaRes("username", 4, "A", 30) + altre;
}

} // namespace

class Restructure : public DefTest {
protected:
    // Loads the descriptions with q12.res as given, and creates its table.
    void carica(const QString& q12, bool crea = true)
    {
        // The loaded descriptions are let go before the text behind them changes; caricaDaMemoria
        // then loads the new one.
        FreeResInfoList();
        fonte_.file.remove("q12.res");
        // The index file gets its entry for table 12 on the first call only. Later calls find
        // "[12]" there and just put the new q12.res in place.
        if (!fonte_.file.value("qrv-2025.inf").contains("[12]"))
            fonte_.aggiungi(12, "q12.res", q12);
        else
            fonte_.file.insert("q12.res", q12);
        caricaDaMemoria();
        // An existing q12 is left alone even when crea is true, so a second call cannot lose the
        // rows a test has inserted.
        if (crea && !EsisteTabella("q12", false)) {
            // A failed ASSERT returns from carica only; the test that called it goes on.
            ASSERT_TRUE(CreaTabellaDiPartenza(495, false, nullptr, 0));
            ASSERT_TRUE(CreaTabellaDiPartenza(12, false, nullptr, 0));
        }
    }
    int righe() { return scalar("select count(*) from q12").toInt(); }
};
QRV_DB_SUITE(Restructure);

TEST_P(Restructure, ComparesTheTableWithItsDescription)
{
    carica(sezione(colonnaRes("descr", 5, "A", 20) + colonnaRes("importo", 6, "N")));
    // The result is 0 when table and description agree, 1 when they differ and -1 when there is no
    // table.
    EXPECT_EQ(VerificaStruttura(12), 0);
    struct Caso {
        const char* nome;
        QString descrizione;
        int atteso;
    };
    // Each description is compared with the same table, descr of 20 characters and then importo of
    // type N. Swapping the two gives 1, so order counts as well as shape. "same" comes last: its 0
    // also shows that the four checks before it left the table unchanged.
    const std::vector<Caso> casi{
        {"one more column", sezione(colonnaRes("descr", 5, "A", 20) + colonnaRes("importo", 6, "N") + colonnaRes("x", 7, "S")), 1},
        {"longer text", sezione(colonnaRes("descr", 5, "A", 25) + colonnaRes("importo", 6, "N")), 1},
        {"other order", sezione(colonnaRes("importo", 5, "N") + colonnaRes("descr", 6, "A", 20)), 1},
        {"other decimals", sezione(colonnaRes("descr", 5, "A", 20) + colonnaRes("importo", 6, "E")), 1},
        {"same", sezione(colonnaRes("descr", 5, "A", 20) + colonnaRes("importo", 6, "N")), 0},
    };
    for (const auto& c : casi) {
        carica(c.descrizione, false);
        EXPECT_EQ(VerificaStruttura(12), c.atteso) << c.nome;
    }
    // Only the decimals of a number column count, not its precision.
    exec("drop table q12");
    // The description in force is still the last one of the list, "same", and the hand-made table
    // is measured against that. A case added after it would change what this check means.
    exec("create table q12 (key1 varchar(16), newstatus varchar(10), ultmoddate varchar(12), username varchar(30), "
         "descr varchar(20), importo decimal(10,5))");
    EXPECT_EQ(VerificaStruttura(12), 0);
    exec("drop table q12");
    dialogs().expect("Tabella non trovata: q12");
    EXPECT_EQ(VerificaStruttura(12), -1);
}

TEST_P(Restructure, KeepsTheRowsAndReportsADroppedColumnThatHeldData)
{
    carica(sezione(colonnaRes("descr", 5, "A", 10) + colonnaRes("vecchio", 6, "A", 10) + colonnaRes("vuoto", 7, "N")
                   + colonnaRes("importo", 8, "N")));
    // Inside the SQL literal a doubled quote stands for one, so the stored text is l'anno "x".
    // Holding both kinds of quote, it would break a copy that pasted values into a statement
    // carelessly.
    exec("insert into q12 (key1, descr, vecchio, vuoto, importo) values (\"AAA\", \"l'anno \"\"x\"\"\", \"dato\", 0, 12.5)");
    // Ten characters fill the old descr completely. The row gives no value for vecchio, so the
    // loss reported below comes from AAA alone.
    exec("insert into q12 (key1, descr, importo) values (\"BBB\", \"1234567890\", 3)");
    // Added column, wider text, a number column widened to six decimals, two columns removed.
    carica(sezione(colonnaRes("descr", 5, "A", 30) + colonnaRes("importo", 6, "E") + colonnaRes("nuovo", 7, "D")), false);
    ASSERT_EQ(VerificaStruttura(12), 1);
    dialogs().expect("contenevano dati e non fanno più parte della tabella");
    ASSERT_TRUE(RistrutturaTabella(12, true, nullptr));
    EXPECT_EQ(conta(MSG_BEFORE_RESTRUCTURE_FILE_DBF), 1);
    EXPECT_EQ(conta(MSG_AFTER_RESTRUCTURE_FILE_DBF), 1);
    EXPECT_EQ(VerificaStruttura(12), 0);
    EXPECT_EQ(righe(), 2);
    EXPECT_EQ(scalar("select descr from q12 where key1 = \"AAA\"").toString(), "l'anno \"x\"");
    // 12.5 has an exact binary form, so comparing doubles for equality is sound here.
    EXPECT_EQ(scalar("select importo from q12 where key1 = \"AAA\"").toDouble(), 12.5);
    EXPECT_EQ(scalar("select descr from q12 where key1 = \"BBB\"").toString(), "1234567890");
    const auto& esito = UltimaRistrutturazione();
    EXPECT_EQ(esito.ColonneEliminateConDati, QStringList{"vecchio"});  // "vuoto" held only zeros
    // The name goes into the next query, so an empty one has to stop the test.
    ASSERT_FALSE(esito.TabellaConservata.isEmpty());
    EXPECT_EQ(scalar("select vecchio from " + esito.TabellaConservata + " where key1 = \"AAA\"").toString(), "dato");
    // The last dialog must name the kept table, as that is where the dropped values can still be
    // found.
    EXPECT_TRUE(dialogs().shown().back().text.contains(esito.TabellaConservata));
}

TEST_P(Restructure, DropsTheCopyWhenNothingWasLost)
{
    carica(sezione(colonnaRes("descr", 5, "A", 10)));
    exec("insert into q12 (key1, descr) values (\"AAA\", \"x\")");
    // descr grows from 10 to 20 and altro is new, so no stored value is cut or left behind.
    carica(sezione(colonnaRes("descr", 5, "A", 20) + colonnaRes("altro", 6, "M")), false);
    ASSERT_TRUE(RistrutturaTabella(12, false, nullptr));
    EXPECT_TRUE(UltimaRistrutturazione().TabellaConservata.isEmpty());
    // With false as second argument no event is sent; the test above passes true and counts one
    // before and one after.
    EXPECT_TRUE(eventi().empty());
    const auto tabelle = db()->GetListaTabelle(QString(), false);
    for (const QString& t : tabelle)
        EXPECT_FALSE(t.startsWith("_rst_")) << t.toStdString();
    EXPECT_EQ(righe(), 1);
}

TEST_P(Restructure, RefusesValuesTheNewStructureCannotHoldAndLeavesTheTableAsItWas)
{
    carica(sezione(colonnaRes("descr", 5, "A", 10) + colonnaRes("importo", 6, "N")));
    exec("insert into q12 (key1, descr, importo) values (\"AAA\", \"abcdefghij\", 12.5)");
    exec("insert into q12 (key1, descr, importo) values (\"BBB\", \"corto\", 1)");
    struct Caso {
        const char* nome;
        QString descrizione;
    };
    // Only AAA stands in the way: its descr has 10 characters against 5, and its 12.5 does not fit
    // type S. "corto" and 1 fit both cases, so one unfit row is enough to refuse the whole
    // rebuild.
    const std::vector<Caso> casi{
        {"narrower text", sezione(colonnaRes("descr", 5, "A", 5) + colonnaRes("importo", 6, "N"))},
        {"decimals lost", sezione(colonnaRes("descr", 5, "A", 10) + colonnaRes("importo", 6, "S"))},
    };
    for (const auto& c : casi) {
        carica(c.descrizione, false);
        dialogs().expect("non eseguita");
        EXPECT_FALSE(RistrutturaTabella(12, true, nullptr)) << c.nome;
        // Checked inside the loop, so a refusal that showed no dialog is charged to its own case.
        EXPECT_EQ(dialogs().pendingExpectations(), 0) << c.nome;
        // Everything rolled back: the old structure, every row, no copy left.
        carica(sezione(colonnaRes("descr", 5, "A", 10) + colonnaRes("importo", 6, "N")), false);
        // With the starting description loaded again, 0 means the table kept its old shape. It
        // also sets the ground for the next case.
        EXPECT_EQ(VerificaStruttura(12), 0) << c.nome;
        EXPECT_EQ(righe(), 2) << c.nome;
        EXPECT_EQ(scalar("select descr from q12 where key1 = \"AAA\"").toString(), "abcdefghij") << c.nome;
        for (const QString& t : db()->GetListaTabelle(QString(), false))
            EXPECT_FALSE(t.startsWith("_rst_")) << t.toStdString();
        EXPECT_EQ(conta(MSG_AFTER_RESTRUCTURE_FILE_DBF), 0) << c.nome;
    }
}

TEST_P(Restructure, ReplacesATableFromImportedRowsOncePerStamp)
{
    carica(sezione(colonnaRes("descr", 5, "A", 10)));
    exec("insert into q12 (key1, descr) values (\"OLD\", \"vecchio\")");
    // The imported rows carry just two of q12's columns; the import does not need the others.
    auto* dati = db()->CreaTabellaVirtuale(TListaCampiDef{{"key1", tcText, 16}, {"descr", tcText, 10}});
    ASSERT_NE(dati, nullptr);
    if (!dati->Active())
        dati->Open();
    for (const char* k : {"NEW1", "NEW2"}) {
        dati->Append();
        dati->FieldByName("key1")->SetValue(QString(k));
        dati->FieldByName("descr")->SetValue(QString("nuovo"));
        dati->Post();
    }
    ASSERT_TRUE(AggiornaTabella("q12", dati, "20250301100000", nullptr));
    EXPECT_EQ(righe(), 2);
    // The import replaces the rows and does not merge them: OLD has no counterpart in dati and
    // must be gone.
    EXPECT_EQ(scalar("select count(*) from q12 where key1 = \"OLD\"").toInt(), 0);
    QString stamp;
    // The stamp is kept per table, under "ImportaDati_" followed by the table's name.
    LeggiTraceLog("ImportaDati_q12", stamp);
    EXPECT_EQ(stamp, "20250301100000");
    // The same stamp again: nothing touched.
    exec("delete from q12 where key1 = \"NEW2\"");
    ASSERT_TRUE(AggiornaTabella("q12", dati, "20250301100000", nullptr));
    // dati still holds two rows, so a second import would have brought the count back to 2.
    EXPECT_EQ(righe(), 1);
    // A table that does not exist yet is created from the rows.
    ASSERT_TRUE(AggiornaTabella("tbgen_nuova", dati, "20240101000000", nullptr));
    // This stamp is older than the one of q12, yet the rows go in, because the new table has no
    // stamp of its own.
    EXPECT_EQ(scalar("select count(*) from tbgen_nuova").toInt(), 2);
    LeggiTraceLog("ImportaDati_tbgen_nuova", stamp);
    EXPECT_EQ(stamp, "20240101000000");
    for (const QString& t : db()->GetListaTabelle(QString(), false))
        EXPECT_FALSE(t.startsWith("imp_")) << t.toStdString();

    // Rows that do not fit roll the replacement back: the rows stay, the stamp is not recorded.
    dati->First();
    dati->Edit();
    dati->FieldByName("key1")->SetValue(QString("NEW3"));
    dati->Post();
    // descr is 40 wide here, so the 28 characters set below are held whole and fail only on their
    // way into q12, where descr is 10.
    auto* lunghi = db()->CreaTabellaVirtuale(TListaCampiDef{{"key1", tcText, 16}, {"descr", tcText, 40}});
    if (!lunghi->Active())
        lunghi->Open();
    lunghi->Append();
    lunghi->FieldByName("key1")->SetValue(QString("LONG"));
    lunghi->FieldByName("descr")->SetValue(QString("una descrizione troppo lunga"));
    lunghi->Post();
    dialogs().expect("Valori non convertibili nella colonna: descr");
    // The stamp must differ from the recorded one, or the call would return early and never try
    // the values.
    EXPECT_FALSE(AggiornaTabella("q12", lunghi, "20250401000000", nullptr));
    EXPECT_EQ(righe(), 1);
    EXPECT_EQ(scalar("select key1 from q12").toString(), "NEW1");
    LeggiTraceLog("ImportaDati_q12", stamp);
    // As the old stamp stays, a later call with 20250401000000 is not taken for one already done.
    EXPECT_EQ(stamp, "20250301100000");
    ChiudiTabella(dati);
    ChiudiTabella(lunghi);
}
