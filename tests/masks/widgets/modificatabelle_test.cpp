// The table-maintenance console on both engines: the list with its dates,
// counts and three filters, a table shown and edited under its lock, a table
// exported and imported back unchanged, its index rebuilt, the database
// backed up and restored, the free query with a good and a bad statement.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "database/dataapi.h"
#include "database/manutenzione.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "masks/widgets/dbgridform.h"
#include "masks/widgets/editdbgridform.h"
#include "masks/widgets/modificatabelle.h"
#include "tests/masks/engine/ambiente.h"

using namespace qrvtest;

namespace {

const QString kTabella = QStringLiteral("tbgen_prova_2025");
const QString kAltra = QStringLiteral("zz_appunti");

class Console : public MaskTest {
protected:
    void SetUp() override
    {
        MaskTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(CreaTabella(kTabella, CreaListaCampi({{QStringLiteral("key1"), tcText, 16},
                                                          {QStringLiteral("descrizione"), tcText, 40},
                                                          {QStringLiteral("importo"), tcFloat, 0},
                                                          {QStringLiteral("datareg"), tcDate, 0}})));
        ASSERT_TRUE(CreaIndice(kTabella));
        ASSERT_TRUE(CreaTabella(kAltra, CreaListaCampi({{QStringLiteral("key1"), tcText, 16}})));
        // A value with a quote, an accent and a decimal, to travel through the files.
        const QVariantList righe[] = {{"AAA", "prima riga", 12.5, QDate(2025, 3, 1)},
                                      {"BBB", "l'anno \"x\" già", 0.125, QDate(2024, 12, 31)},
                                      {"CCC", QVariant(), QVariant(), QVariant()}};
        for (const QVariantList& r : righe)
            ASSERT_TRUE(InsertValoreCampo(kTabella,
                                          {QStringLiteral("key1"), QStringLiteral("descrizione"), QStringLiteral("importo"),
                                           QStringLiteral("datareg")},
                                          r));
        ASSERT_TRUE(RegistraCreazioneTabella(kTabella));
        PrgConf.OldDirs.Dati = dir_.path();
        dialoghi().reset();
    }
    void TearDown() override
    {
        EXPECT_TRUE(dialoghi().unexpected().empty()) << (dialoghi().unexpected().empty()
                                                            ? std::string()
                                                            : dialoghi().unexpected().front().text.toStdString());
        MaskTest::TearDown();
    }

    // Every row of the test table as text, in key order.
    QStringList contenuto()
    {
        QStringList r;
        TUniQuery* q = EseguiQuery(QStringLiteral("select * from ") + kTabella + QStringLiteral(" order by key1"));
        EXPECT_NE(q, nullptr);
        for (q->First(); q && !q->Eof(); q->Next()) {
            QStringList c;
            for (int i = 0; i < q->FieldCount(); ++i)
                c << q->Field(i)->AsString();
            r << c.join(QLatin1Char('|'));
        }
        ChiudiQuery(q);
        return r;
    }

    QStringList elencate(TListEditDBGridForm& f)
    {
        QStringList n;
        for (int i = 0; i < f.ListaTabelle->topLevelItemCount(); ++i)
            n << f.ListaTabelle->topLevelItem(i)->text(0);
        return n;
    }

    static qrv::DialogAnswer testo(const QString& t)
    {
        qrv::DialogAnswer a;
        a.result = mrOk;
        a.value = t;
        return a;
    }
    // The backup offered before a change, declined.
    void senzaBackup() { dialoghi().expectButton(QStringLiteral("Eseguire il backup ora?"), mrNo); }

    QTemporaryDir dir_;
};

} // namespace

TEST_P(Console, ListsTablesWithDatesAndCountsUnderThreeFilters)
{
    TListEditDBGridForm f;
    f.CheckNumeroRecord->setChecked(true);  // reloads
    f.RadioFiltro->button(ftTutte)->setChecked(true);
    f.BuildModificaTabelle();
    const QStringList tutte = elencate(f);
    EXPECT_TRUE(tutte.contains(kTabella));
    EXPECT_TRUE(tutte.contains(kAltra));
    EXPECT_TRUE(tutte.contains(QStringLiteral("qrv_2025_fd")));
    ASSERT_TRUE(f.SelezionaTabella(kTabella));
    QTreeWidgetItem* r = f.ListaTabelle->currentItem();
    EXPECT_EQ(r->text(3), "3");
    EXPECT_EQ(r->text(1).left(10), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_FALSE(r->text(2).isEmpty());
    EXPECT_TRUE(f.Pannello[0]->text().startsWith(QStringLiteral("Totale tabelle: ")));

    struct Caso {
        int filtro;
        QString testo;
        QStringList presenti, assenti;
    };
    const Caso casi[] = {
        // Only the tables of the loaded descriptions, whatever the case of their names.
        {ftProgrammaCorrente, QString(), {QStringLiteral("qrv_2025_fd")}, {kTabella, kAltra}},
        {ftAnnoApplicazione, QString(), {kTabella, QStringLiteral("qrv_2025_fd")}, {kAltra}},
        // The text is case-sensitive and applies on top of the radio filter.
        {ftAnnoApplicazione, QStringLiteral("prova"), {kTabella}, {QStringLiteral("qrv_2025_fd"), kAltra}},
        {ftTutte, QStringLiteral("PROVA"), {}, {kTabella}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.filtro);
        f.RadioFiltro->button(c.filtro)->setChecked(true);
        f.EditTesto->setText(c.testo);
        f.BuildModificaTabelle();
        const QStringList n = elencate(f);
        for (const QString& p : c.presenti)
            EXPECT_TRUE(n.contains(p)) << p.toStdString();
        for (const QString& a : c.assenti)
            EXPECT_FALSE(n.contains(a)) << a.toStdString();
    }
    // No table focused: said, nothing done.
    f.ListaTabelle->clear();
    dialoghi().expect(QStringLiteral("Nessuna tabella selezionata"));
    f.Visualizza();
}

TEST_P(Console, ShowsATableAndEditsARowUnderItsLock)
{
    TListEditDBGridForm f;
    f.RadioFiltro->button(ftTutte)->setChecked(true);
    f.BuildModificaTabelle();
    ASSERT_TRUE(f.SelezionaTabella(kTabella));

    int righeViste = -1;
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<TDBGridForm*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        righeViste = w->DataSet()->RecordCount();
        w->reject();
    });
    f.Visualizza();
    EXPECT_EQ(righeViste, 3);

    bool bloccata = false;
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<TEditDbGridForm*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), kTabella);
        for (const auto& l : GetLocks()->ListaLocks())
            bloccata = bloccata || l.Info.contains(QStringLiteral("Tabella in fase di modifica"));
        auto* m = w->Modello();
        const int descr = 1;
        // Letters a to z become capitals, accented ones stay.
        EXPECT_TRUE(m->setData(m->index(0, descr), QStringLiteral("nuova descrizione più")));
        // A row whose key1 is cleared is not written.
        dialoghi().expect(QStringLiteral("Campo [key1] non assegnato"));
        EXPECT_FALSE(m->setData(m->index(1, 0), QStringLiteral("  ")));
        w->reject();
    });
    f.Modifica();
    EXPECT_TRUE(bloccata);
    EXPECT_EQ(GetLocks()->ListaLocks().size(), 0u) << "the table's lock outlives the editor";
    EXPECT_EQ(SQLGetValoreCampo(kTabella, QStringLiteral("key1"), QStringLiteral("AAA"), QStringLiteral("descrizione"),
                                QVariant())
                  .toString(),
              "NUOVA DESCRIZIONE PIù");
    EXPECT_EQ(contenuto().size(), 3);
    EXPECT_TRUE(contenuto().at(1).startsWith(QStringLiteral("BBB|")));
}

TEST_P(Console, ExportsATableAndImportsItBackUnchanged)
{
    TListEditDBGridForm f;
    f.RadioFiltro->button(ftTutte)->setChecked(true);
    f.BuildModificaTabelle();
    ASSERT_TRUE(f.SelezionaTabella(kTabella));
    const QStringList prima = contenuto();
    const QString file = QDir(dir_.path()).filePath(kTabella + QStringLiteral(".xml"));

    dialoghi().expect(QStringLiteral("Selezione percorso di esportazione"), testo(dir_.path()));
    dialoghi().expect(QStringLiteral("Esportazione tabella in formato XML"));
    f.EsportaInXML();
    ASSERT_TRUE(QFile::exists(file));
    QFile a(file);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    const QByteArray primoFile = a.readAll();
    a.close();

    // Emptied (backup offered first), then imported back by appending.
    senzaBackup();
    dialoghi().expectButton(QStringLiteral("verrà svuotata"), mrYes);
    dialoghi().expect(QStringLiteral("Svuota tabella"));
    f.Svuota();
    EXPECT_TRUE(contenuto().isEmpty());
    EXPECT_EQ(f.ListaTabelle->currentItem()->text(3), "0");

    dialoghi().expect(QStringLiteral("Selezione file XML"), testo(file));
    senzaBackup();
    dialoghi().expectButton(QStringLiteral("verranno sostituiti"), mrNo);
    dialoghi().expect(QStringLiteral("Record importati: 3"));
    f.ImportaDaXML();
    EXPECT_EQ(contenuto(), prima);

    // With "Si" the rows found by key1 are replaced, not added again.
    dialoghi().expect(QStringLiteral("Selezione file XML"), testo(file));
    senzaBackup();
    dialoghi().expectButton(QStringLiteral("verranno sostituiti"), mrYes);
    dialoghi().expect(QStringLiteral("Record importati: 3"));
    f.ImportaDaXML();
    EXPECT_EQ(contenuto(), prima);

    // Exported again, the file is the same byte for byte.
    dialoghi().expect(QStringLiteral("Selezione percorso di esportazione"), testo(dir_.path()));
    dialoghi().expect(QStringLiteral("Esportazione tabella in formato XML"));
    f.EsportaInXML();
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), primoFile);

    // A file named like an existing table creates nothing.
    dialoghi().expect(QStringLiteral("Selezione file XML"), testo(file));
    dialoghi().expect(QStringLiteral("Tabella già esistente"));
    f.CreaTabellaDaXML();
}

TEST_P(Console, RebuildsTheIndexAndBacksUpAndRestoresTheDatabase)
{
    TListEditDBGridForm f;
    f.RadioFiltro->button(ftTutte)->setChecked(true);
    f.BuildModificaTabelle();
    ASSERT_TRUE(f.SelezionaTabella(kTabella));
    dialoghi().expect(QStringLiteral("Rebuild indice"));
    f.RebuildIndiceTabella();
    EXPECT_TRUE(EsisteIndice(kTabella));
    dialoghi().expect(QStringLiteral("Ricrea indice"));
    f.RicreaIndice();
    EXPECT_TRUE(EsisteIndice(kTabella));

    const QStringList prima = contenuto();
    QTemporaryDir copia;
    dialoghi().expect(QString(), testo(copia.path()));
    dialoghi().expect(QStringLiteral("in formato XML completato"));
    f.BackupDatabaseXML();
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + kTabella + QStringLiteral(" where key1 = \"AAA\"")));
    ASSERT_EQ(contenuto().size(), 2);

    senzaBackup();
    dialoghi().expect(QString(), testo(copia.path()));
    dialoghi().expectButton(QStringLiteral("Continuare con il restore del database"), mrYes);
    // The fixture database keeps no definition files: their reload after the restore says so.
    dialoghi().expect(QStringLiteral("tbl_file_res"));
    dialoghi().expect(QStringLiteral("in formato XML completato"));
    f.RestoreDatabaseXML();
    EXPECT_EQ(contenuto(), prima);
    // The restored table gets its index back from the console.
    ASSERT_TRUE(f.SelezionaTabella(kTabella));
    dialoghi().expect(QStringLiteral("Ricrea indice"));
    f.RicreaIndice();
    EXPECT_TRUE(EsisteIndice(kTabella));
}

TEST_P(Console, RunsAFreeQueryInAConfirmedTransactionAndShowsABadOnesError)
{
    TListEditDBGridForm f;
    auto query = [&](const QString& sql) { dialoghi().expect(QStringLiteral("Esegui query"), testo(sql)); };

    // A select is shown.
    int righe = -1;
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<TDBGridForm*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        righe = w->DataSet()->RecordCount();
        w->reject();
    });
    query(QStringLiteral("  select key1 from ") + kTabella + QStringLiteral(" where importo > 0  "));
    f.EseguiQueryLibera();
    EXPECT_EQ(righe, 2);

    // A change waits for the user's word: "No" leaves the table as it was.
    const QString aggiorna = QStringLiteral("update ") + kTabella + QStringLiteral(" set descrizione = \"X\"");
    query(aggiorna);
    senzaBackup();
    dialoghi().expectButton(QStringLiteral("Righe interessate: 3"), mrNo);
    f.EseguiQueryLibera();
    EXPECT_EQ(SQLGetCount(kTabella, QStringLiteral("*"), QStringLiteral("descrizione = \"X\""), 0).toInt(), 0);
    query(aggiorna);
    senzaBackup();
    dialoghi().expectButton(QStringLiteral("Righe interessate: 3"), mrYes);
    f.EseguiQueryLibera();
    EXPECT_EQ(SQLGetCount(kTabella, QStringLiteral("*"), QStringLiteral("descrizione = \"X\""), 0).toInt(), 3);

    // A table that is not there is named before anything runs; a bad statement shows the engine's words.
    query(QStringLiteral("delete from manca_tabella"));
    dialoghi().expect(QStringLiteral("Tabella non trovata"));
    f.EseguiQueryLibera();
    query(QStringLiteral("select nessuna_colonna from ") + kTabella);
    dialoghi().expect(QStringLiteral("nessuna_colonna"));
    f.EseguiQueryLibera();
    // Blanks only, or Annulla: nothing.
    query(QStringLiteral("   "));
    f.EseguiQueryLibera();
    dialoghi().expectButton(QStringLiteral("Esegui query"), mrCancel);
    f.EseguiQueryLibera();
}

TEST(ManutenzioneTesti, TablesAStatementWrites)
{
    struct Caso {
        const char* sql;
        QStringList tabelle;
        bool lettura;
    };
    const Caso casi[] = {
        {"select * from a join b on a.x = b.x", {}, true},
        {"update tbgen_x set a = 1", {"tbgen_x"}, false},
        {"DELETE FROM dbo.au_2025 where key1 = \"A\"", {"au_2025"}, false},
        {"insert into t1 (a) select a from t2", {"t1"}, false},
        {"drop table if exists vecchia", {"vecchia"}, false},
        {"with c as (select 1) update t set a = 1", {"t"}, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(TabelleScritteDaSQL(QString::fromUtf8(c.sql)), c.tabelle);
        EXPECT_EQ(IsSoloLettura(QString::fromUtf8(c.sql)), c.lettura);
    }
}

QRV_DB_SUITE(Console);
