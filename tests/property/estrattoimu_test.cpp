// The IMU rates extract: its dates, and its load into an in-memory copy of
// the rates table on both engines.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "database/dataapi.h"
#include "database/dataset.h"
#include "database/tabellegenerali.h"
#include "database/tablecreate.h"
#include "framework/waitform.h"
#include "platform/dialogs.h"
#include "property/aliquoteimu/estrattoimu.h"
#include "tests/support/db/fixturedb.h"

namespace {

TEST(EstrattoImu, DatesKeepTheirTextWhenTheyAreDatesOfTheYears2000To2050)
{
    struct Caso {
        const char* testo;
        const char* atteso;
    } casi[] = {
        {"31/12/2024 10:15:00", "31/12/2024"}, {"01/01/2050 23:59", "01/01/2050"}, {"01/01/2000", "01/01/2000"},
        {"15/03/1999", ""},  {"31/12/1999 23:59", ""}, {"01/01/2051", ""}, {"non una data", ""},
        {"31/02/2024", ""},  {"1/2/2024", ""},          {"2024-01-31", ""}, {"", ""},
        {" 01/01/2024", ""},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(NormalizzaDataEstratto(QString::fromUtf8(c.testo)), QString::fromUtf8(c.atteso)) << c.testo;
}

class AttesaRegistrata : public TWaitForm {
public:
    QStringList riga4;
    void AggiornaRiga(int riga) override
    {
        if (riga == 4)
            riga4 << Righe().value(3);
    }
};

QString fixture(const QString& nome)
{
    return qEnvironmentVariable("QRV_FIXTURES") + "/aliquoteimu/" + nome;
}

class CaricaEstratto : public qrvtest::FixtureDatabase {
protected:
    TVirtualTable* tabella = nullptr;
    qrv::TUniQuery* comuni = nullptr;
    QTemporaryDir dir;

    void SetUp() override
    {
        if (!apriDatabase() || !caricaSpediti())
            return;
        ASSERT_TRUE(CreaTabellaDiPartenza(492, false, {}, 0));
        ASSERT_TRUE(CreaTabella(TabellaComuni, CampiTabellaGenerale(TabellaComuni)));
        ASSERT_TRUE(EseguiSQL("insert into tbgen_cfdati15 (key1, comune, prov) values (\"A001\", \"ABANO\", \"PD\"), "
                              "(\"b002\", \"BELLUNO\", \"BL\"), (\"C003\", \"COMO\", \"CO\")"));
        tabella = CreaTabellaVirtualeDaTabella(NomeTabellaAliquoteImu, true);
        ASSERT_NE(tabella, nullptr);
        comuni = EseguiQuery("select key1, comune, prov from tbgen_cfdati15");
        ASSERT_NE(comuni, nullptr);
    }
    void TearDown() override
    {
        if (tabella)
            ChiudiTabella(tabella);
        if (comuni)
            ChiudiQuery(comuni);
        qrvtest::FixtureDatabase::TearDown();
    }

    // The rows loaded, each as "key1 tiporec key2" -> its non-empty columns
    // (the rate code of the rows that are no rate holds the 0 of every
    // number column left empty, and is left out).
    QMap<QString, QMap<QString, QString>> righe() const
    {
        QMap<QString, QMap<QString, QString>> r;
        const QStringList nomi = tabella->FieldNames();
        for (tabella->First(); !tabella->Eof(); tabella->Next()) {
            QMap<QString, QString> v;
            for (int i = 0; i < nomi.size(); ++i)
                if (const QString s = tabella->valueAt(i).toString(); !s.isEmpty() && (nomi[i] != "a_codaliq" || s != "0"))
                    v.insert(nomi[i].toLower(), s);
            r.insert(v.value("key1") + " " + v.value("tiporec") + " " + v.value("key2"), v);
        }
        return r;
    }
};

TEST_P(CaricaEstratto, EveryAttributeLandsInItsColumnByItsRule)
{
    ASSERT_TRUE(CaricaFileXML(fixture("estratto_piccolo.xml"), tabella, comuni, "A001,B002,C003,Z999", nullptr));
    const auto r = righe();
    EXPECT_EQ(r.keys(), QStringList({"A001 A 1", "A001 A 2", "A001 C 1", "A001 D 1", "A001 P 1", "A001 P 2", "B002 A 1",
                                     "B002 A 2", "B002 C 2", "C003 C 3", "Z999 A 1", "Z999 C 5"}));
    using M = QMap<QString, QString>;
    // 1999 is before the range; "s" is a yes; the statistics come from dati/statistici.
    EXPECT_EQ(r["A001 C 1"], (M{{"key1", "A001"}, {"key2", "1"}, {"tiporec", "C"}, {"comune", "ABANO"},
                                {"provincia", "PD"}, {"c_minimo", "12"}, {"c_delibera", "X"}, {"c_stato", "1"},
                                {"c_perrata", "2"}, {"c_part", "P1"}, {"c_zona", "Nord"}, {"c_superf", "12,5"},
                                {"c_altitud", "300"}, {"c_nabitanti", "1500"}, {"c_tipo", "MN"}}));
    EXPECT_EQ(r["A001 A 1"], (M{{"key1", "A001"}, {"key2", "1"}, {"tiporec", "A"}, {"comune", "ABANO"},
                                {"provincia", "PD"}, {"dataagg", "10/01/2025"}, {"a_aliquota", "1,06"},
                                {"a_descraliq", "Aliquota ordinaria"}, {"a_subaliq", "0"}, {"a_codaliq", "1"},
                                {"a_assimilato", "X"}, {"a_assim_param", "p"}, {"a_assim_opera", ">"},
                                {"a_assim_importo", "100"}, {"a_cond_dir", "X"}}));
    // 2051 is after it, 01/01/2050 23:59 is in it.
    EXPECT_EQ(r["A001 A 2"].value("dataagg"), "");
    EXPECT_EQ(r["A001 A 2"].value("dataelimin"), "01/01/2050");
    EXPECT_EQ(r["A001 A 2"].value("a_abit_princ"), "X");
    EXPECT_EQ(r["A001 A 2"].value("a_descraliq"), "Abitazione principale A/1, A/8, A/9 & pertinenze");
    EXPECT_EQ(r["A001 D 1"], (M{{"key1", "A001"}, {"key2", "1"}, {"tiporec", "D"}, {"comune", "ABANO"},
                                {"provincia", "PD"}, {"dataagg", "02/02/2025"}, {"d_detrazione", "200"},
                                {"d_descrdetr", "Detrazione abitazione principale"}, {"d_coddetraz", "D1"},
                                {"d_subaliq", "1"}, {"d_codaliq", "2"}}));
    EXPECT_EQ(r["A001 P 1"], (M{{"key1", "A001"}, {"key2", "1"}, {"tiporec", "P"}, {"comune", "ABANO"},
                                {"provincia", "PD"}, {"p_stato", "1"}, {"p_tipo", "D"}, {"p_ident", "9001"},
                                {"p_datapub", "28/10/2024"}, {"p_ndocum", "45"}}));
    EXPECT_EQ(r["A001 P 2"].value("p_datadoc"), "30/12/2024");
    // "N" and "SI" are no yes; the name is found whatever the case of the code.
    EXPECT_EQ(r["B002 C 2"].value("c_delibera"), "");
    EXPECT_EQ(r["B002 C 2"].value("dataagg"), "01/01/2050");
    EXPECT_EQ(r["B002 C 2"].value("comune"), "BELLUNO");
    EXPECT_EQ(r["B002 A 2"].value("a_codaliq"), "4");
    EXPECT_EQ(r["C003 C 3"].value("c_delibera"), "");
    // Without statistics, and a code the municipality table lacks: the C row
    // still, with those columns empty; key2 is the element's place in the extract.
    EXPECT_EQ(r["Z999 C 5"], (M{{"key1", "Z999"}, {"key2", "5"}, {"tiporec", "C"}}));
}

TEST_P(CaricaEstratto, AMunicipalityIsChosenByItsWholeCode)
{
    AttesaRegistrata attesa;
    // "001" lies inside "A001,B002" as text: it is no code of the list.
    ASSERT_TRUE(CaricaFileXML(fixture("estratto_piccolo.xml"), tabella, comuni, "b002 ,A001", &attesa));
    QStringList codici;
    for (const QString& k : righe().keys())
        codici << k.left(4);
    codici.removeDuplicates();
    EXPECT_EQ(codici, QStringList({"A001", "B002"}));
    EXPECT_EQ(attesa.riga4, QStringList({"Comune 1 di 2", "Comune 2 di 2", ""}));

    ASSERT_TRUE(tabella->RecordCount() > 0);
    for (tabella->First(); !tabella->IsEmpty();)
        tabella->Delete();
    attesa.riga4.clear();
    ASSERT_TRUE(CaricaFileXML(fixture("estratto_piccolo.xml"), tabella, comuni, "B002", &attesa));
    EXPECT_EQ(righe().keys(), QStringList({"B002 A 1", "B002 A 2", "B002 C 2"}));
    EXPECT_EQ(attesa.riga4, QStringList({"Comune 1 di 1", ""}));
}

// The update takes the rows one municipality at a time: each call finds in
// the table that municipality's rows only (the one before emptied them), is
// numbered among the chosen municipalities the file holds (a code asked for
// that the file lacks is not counted), and a false answer stops the load.
TEST_P(CaricaEstratto, MunicipalitiesAreHandedOverOneAtATime)
{
    QStringList visti;
    const auto comune = [&](const QString& Codice, int Numero, int Totale) {
        QStringList chiavi = righe().keys();
        visti << QStringLiteral("%1 %2/%3: ").arg(Codice).arg(Numero).arg(Totale) + chiavi.join(QLatin1Char(','));
        while (!tabella->IsEmpty()) {
            tabella->Last();
            tabella->Delete();
        }
        return Codice != QLatin1String("C003");
    };
    ASSERT_TRUE(CaricaFileXMLPerComune(fixture("estratto_piccolo.xml"), tabella, comuni, "Z999,A001,Q111", nullptr, comune));
    EXPECT_EQ(visti, QStringList({"A001 1/2: A001 A 1,A001 A 2,A001 C 1,A001 D 1,A001 P 1,A001 P 2",
                                  "Z999 2/2: Z999 A 1,Z999 C 5"}));
    EXPECT_EQ(tabella->RecordCount(), 0);

    visti.clear();
    EXPECT_FALSE(CaricaFileXMLPerComune(fixture("estratto_piccolo.xml"), tabella, comuni, "A001,C003,Z999", nullptr, comune));
    EXPECT_EQ(visti, QStringList({"A001 1/3: A001 A 1,A001 A 2,A001 C 1,A001 D 1,A001 P 1,A001 P 2", "C003 2/3: C003 C 3"}));
}

// The update's own reading: the rows handed over are, value for value and
// type for type, those the table holds after the same municipalities are
// appended to it, and the table is left without them.
TEST_P(CaricaEstratto, RowsHandedOverAreThoseTheTableWouldHold)
{
    const QString tutti = "A001,B002,C003,Z999";
    std::vector<qrv::Row> appese;
    const auto appeso = [&](const QString&, int, int) {
        for (tabella->First(); !tabella->Eof(); tabella->Next()) {
            qrv::Row r;
            for (int i = 0; i < tabella->FieldCount(); ++i)
                r.push_back(tabella->valueAt(i));
            appese.push_back(std::move(r));
        }
        while (!tabella->IsEmpty()) {
            tabella->Last();
            tabella->Delete();
        }
        return true;
    };
    ASSERT_TRUE(CaricaFileXMLPerComune(fixture("estratto_piccolo.xml"), tabella, comuni, tutti, nullptr, appeso));
    std::vector<qrv::Row> consegnate;
    QStringList visti;
    const auto consegnato = [&](const QString& Codice, int Numero, int Totale, std::vector<qrv::Row>& Righe) {
        visti << QStringLiteral("%1 %2/%3 %4").arg(Codice).arg(Numero).arg(Totale).arg(Righe.size());
        consegnate.insert(consegnate.end(), Righe.begin(), Righe.end());
        return true;
    };
    ASSERT_TRUE(CaricaRigheXMLPerComune(fixture("estratto_piccolo.xml"), tabella, comuni, tutti, nullptr, consegnato));
    EXPECT_EQ(visti, QStringList({"A001 1/4 6", "B002 2/4 3", "C003 3/4 1", "Z999 4/4 2"}));
    EXPECT_EQ(tabella->RecordCount(), 0);
    ASSERT_EQ(consegnate.size(), appese.size());
    const QStringList nomi = tabella->FieldNames();
    for (size_t r = 0; r < appese.size(); ++r) {
        ASSERT_EQ(consegnate[r].size(), appese[r].size());
        for (size_t c = 0; c < appese[r].size(); ++c) {
            const QVariant &a = appese[r][c], &b = consegnate[r][c];
            EXPECT_TRUE(a.typeId() == b.typeId() && a.isNull() == b.isNull() && a == b)
                << "row " << r << " " << nomi.value(qsizetype(c)).toStdString() << ": " << a.toString().toStdString() << " / "
                << b.toString().toStdString();
        }
    }
}

TEST_P(CaricaEstratto, AnEmptyExtractLoadsNothingAndSucceeds)
{
    EXPECT_TRUE(CaricaFileXML(fixture("estratto_vuoto.xml"), tabella, comuni, "A001", nullptr));
    EXPECT_EQ(tabella->RecordCount(), 0);
}

TEST_P(CaricaEstratto, AMissingOrDamagedFileAddsNoRow)
{
    auto& dialoghi = qrv::DialogService::instance();
    const QString assente = dir.filePath("assente.xml");
    dialoghi.expect("File non trovato: " + assente);
    EXPECT_FALSE(CaricaFileXML(assente, tabella, comuni, "A001", nullptr));
    EXPECT_EQ(dialoghi.pendingExpectations(), 0);
    // Cut in the middle: the first municipality is whole, yet nothing is loaded.
    dialoghi.expect("estratto_troncato.xml");
    AttesaRegistrata attesa;
    EXPECT_FALSE(CaricaFileXML(fixture("estratto_troncato.xml"), tabella, comuni, "A001,B002", &attesa));
    EXPECT_EQ(dialoghi.pendingExpectations(), 0);
    EXPECT_EQ(tabella->RecordCount(), 0);
    EXPECT_EQ(attesa.Righe().value(3), "");
    // Rows handed over instead: not even the whole first municipality is.
    QStringList consegnati;
    dialoghi.expect("estratto_troncato.xml");
    EXPECT_FALSE(CaricaRigheXMLPerComune(fixture("estratto_troncato.xml"), tabella, comuni, "A001,B002", &attesa,
                                         [&](const QString& Codice, int, int, std::vector<qrv::Row>&) {
                                             consegnati << Codice;
                                             return true;
                                         }));
    EXPECT_EQ(dialoghi.pendingExpectations(), 0);
    EXPECT_EQ(consegnati, QStringList());
    EXPECT_EQ(tabella->RecordCount(), 0);
}

TEST_P(CaricaEstratto, AValueTheTableCannotHoldStopsTheLoadAfterWhatWasWritten)
{
    const QString nome = dir.filePath("lungo.xml");
    QFile f(nome);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<e><c codicecatasto=\"A001\"/><c codicecatasto=\"B002\" stato=\"" + QByteArray(40, '9')
            + "\"/><c codicecatasto=\"C003\"/></e>");
    f.close();
    auto& dialoghi = qrv::DialogService::instance();
    dialoghi.expect("SetValoreCampo");
    EXPECT_FALSE(CaricaFileXML(nome, tabella, comuni, "A001,B002,C003", nullptr));
    EXPECT_EQ(dialoghi.pendingExpectations(), 0);
    EXPECT_EQ(righe().keys(), QStringList({"A001 C 1"}));

    // Rows handed over instead: the refusal is said alike, after the rows of the municipality before.
    while (!tabella->IsEmpty()) {
        tabella->Last();
        tabella->Delete();
    }
    QStringList consegnati;
    dialoghi.expect("SetValoreCampo");
    EXPECT_FALSE(CaricaRigheXMLPerComune(nome, tabella, comuni, "A001,B002,C003", nullptr,
                                         [&](const QString& Codice, int, int, std::vector<qrv::Row>& Righe) {
                                             consegnati << Codice + QString::number(Righe.size());
                                             return true;
                                         }));
    EXPECT_EQ(dialoghi.pendingExpectations(), 0);
    EXPECT_EQ(consegnati, QStringList({"A0011"}));
    EXPECT_EQ(tabella->RecordCount(), 0);
}

QRV_DB_SUITE(CaricaEstratto);

} // namespace
