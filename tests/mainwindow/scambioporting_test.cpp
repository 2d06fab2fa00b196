// The exchange files of the porting, written from the database on both
// engines: the office's registry in the fixed layout, the tables with a
// separator, and a run interrupted part way.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "database/dataapi.h"
#include "framework/globals.h"
#include "mainwindow/scambioporting.h"
#include "platform/encoding.h"
#include "tests/mainwindow/ambiente.h"

using namespace qrvtest;

namespace {

class ScambioPorting : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(dir_.isValid());
        porting_ = PrgConf.Dirs.Porting;
        PrgConf.Dirs.Porting = dir_.path() + QStringLiteral("/Porting/");
    }
    void TearDown() override
    {
        EliminaTabella(QStringLiteral("#PXT_ANA"));
        PrgConf.Dirs.Porting = porting_;
        MainWindowTest::TearDown();
    }
    static QByteArray leggi(const QString& tabella)
    {
        QFile f(PercorsoFileTrascoSV(tabella));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(manca)");
    }
    QTemporaryDir dir_;
    QString porting_;
};

// Three companies of the central registry, as a start makes its table, give
// three layout lines: every field at the place its width gives, each value
// where the registry has it (cut to its field), and the file read back gives
// the same values.
TEST_P(ScambioPorting, LAnagraficaDelloStudioNelTracciato)
{
    const QString lunga = QStringLiteral("amministrazione.contabilita.generale@societa-molto-lunga.it");
    const QStringList colonne{QStringLiteral("key1"),      QStringLiteral("part_iva"),  QStringLiteral("cogn_rag_s"),
                              QStringLiteral("email"),     QStringLiteral("codcom"),    QStringLiteral("comune_sl"),
                              QStringLiteral("prov_sl"),   QStringLiteral("ind_sl"),    QStringLiteral("cap_sl"),
                              QStringLiteral("comune_df"), QStringLiteral("cod_estero")};
    const QList<QStringList> societa{
        {PartitaIva(3000000001), PartitaIva(3000000001), QString::fromUtf8("ALFA COSTRUZIONI S.R.L."), lunga,
         QStringLiteral("H501"), QStringLiteral("ROMA"), QStringLiteral("RM"), QStringLiteral("VIA APPIA 1"),
         QStringLiteral("00100"), QStringLiteral("ROMA"), QString()},
        {PartitaIva(3000000002), PartitaIva(3000000002), QString::fromUtf8("BETA SERVIZI S.P.A."), QString(),
         QStringLiteral("F205"), QStringLiteral("MILANO"), QStringLiteral("MI"), QString::fromUtf8("CORSO ITALIA 12"),
         QStringLiteral("20122"), QString(), QString()},
        {PartitaIva(3000000003), PartitaIva(3000000003), QString::fromUtf8("GAMMA SOCIETÀ COOPERATIVA"), QString(),
         QString(), QString(), QString(), QString(), QString(), QString(), QStringLiteral("087")},
    };
    for (const QStringList& s : societa) {
        QVariantList v;
        for (const QString& x : s)
            v << (x.isEmpty() ? QVariant() : QVariant(x));
        ASSERT_TRUE(InsertValoreCampo(QStringLiteral("au_2025"), colonne, v));
    }
    ASSERT_EQ(PreparaAnagraficaSV(), 3);
    ASSERT_TRUE(EsportaTrascoAnagraficaSVToFile({}));

    // Where each registry column lands in the layout.
    const QStringList campi{QStringLiteral("CodiceFiscale"), QStringLiteral("PartitaIva"),   QStringLiteral("RagioneSociale"),
                            QStringLiteral("Email"),         QStringLiteral("SL_CodCom"),    QStringLiteral("SL_Comune"),
                            QStringLiteral("SL_Provincia"),  QStringLiteral("SL_Indirizzo"), QStringLiteral("SL_Cap"),
                            QStringLiteral("DF_Comune"),     QStringLiteral("CodiceStato")};
    auto numero = [](const QString& nome) {
        for (int n = 1; n <= NumeroCampiAnagraficaSV; ++n)
            if (QString::fromLatin1(CampiAnagraficaSV()[size_t(n - 1)].Nome) == nome)
                return n;
        return 0;
    };
    const QByteArray file = leggi(QStringLiteral("#PXT_ANA"));
    const QList<QByteArray> righe = file.split('\n');
    ASSERT_EQ(righe.size(), 4);  // three lines and nothing after the last break
    EXPECT_TRUE(righe[3].isEmpty());
    std::vector<QStringList> letti;
    QString errore;
    ASSERT_TRUE(LeggiFileAnagraficaSV(PercorsoFileTrascoSV(QStringLiteral("#PXT_ANA")), letti, errore)) << errore.toStdString();
    ASSERT_EQ(letti.size(), 3u);
    for (int r = 0; r < 3; ++r) {
        ASSERT_TRUE(righe[r].endsWith('\r'));
        const QString riga = qrv::fromCp1252(righe[r].chopped(1));
        ASSERT_EQ(riga.size(), LunghezzaRigaAnagraficaSV) << "riga " << r;
        QStringList attesi;
        for (int n = 1; n <= NumeroCampiAnagraficaSV; ++n)
            attesi << QString();
        for (int c = 0; c < campi.size(); ++c) {
            const int n = numero(campi[c]);
            ASSERT_GT(n, 0) << campi[c].toStdString();
            const int w = CampiAnagraficaSV()[size_t(n - 1)].Larghezza;
            attesi[n - 1] = societa[r][c].left(w);
            EXPECT_EQ(riga.mid(InizioCampoAnagraficaSV(n) - 1, w), societa[r][c].left(w).leftJustified(w, QLatin1Char(' ')))
                << "riga " << r << " " << campi[c].toStdString();
        }
        EXPECT_EQ(letti[size_t(r)], attesi) << "riga " << r;
    }
    EXPECT_EQ(letti[0][numero(QStringLiteral("Email")) - 1], lunga.left(50));
    // The group's other tables do not exist: their files are there, empty.
    for (const char* t : {"#PXT_DATI", "#PXT_SEDE", "#PXT_ATTI", "#PXT_SOCI", "#PXT_PART", "#PXT_DASO"})
        EXPECT_EQ(leggi(QString::fromLatin1(t)), QByteArray()) << t;
    EXPECT_FALSE(QFile::exists(PercorsoFileTrascoSV(QStringLiteral("#VER_ANA"))));
}

// The property tables are written with ";" after every column, each column
// padded to its size; a filter that gives up stops the export.
TEST_P(ScambioPorting, LeTabelleConSeparatore)
{
    ASSERT_TRUE(CreaTabellaTempListaCampi(QStringLiteral("#POSTER"), {{QStringLiteral("codicefiscale"), tcText, 16},
                                                                      {QStringLiteral("codimmobile"), tcText, 10}}));
    ASSERT_TRUE(CreaTabellaTempListaCampi(QStringLiteral("#TER"), {{QStringLiteral("codimmobile"), tcText, 10}}));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into #POSTER (codicefiscale, codimmobile) values (\"RSSMRA80A01H501U\", \"T1\")")));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into #TER (codimmobile) values (\"T1\")")));
    QStringList filtrate;
    auto filtro = [&](const QString& pos, const QString&) {
        filtrate << pos;
        return true;
    };
    ASSERT_TRUE(EsportaTrascoImmobiliSVToFile(filtro, {}));
    EXPECT_EQ(filtrate, (QStringList{QStringLiteral("#POSTER"), QStringLiteral("#POSFAB")}));
    EXPECT_EQ(leggi(QStringLiteral("#POSTER")), QByteArray("RSSMRA80A01H501U;T1        ;\r\n"));
    EXPECT_EQ(leggi(QStringLiteral("#TER")), QByteArray("T1        ;\r\n"));
    EXPECT_EQ(leggi(QStringLiteral("#FAB")), QByteArray());
    EXPECT_FALSE(EsportaTrascoImmobiliSVToFile([](const QString&, const QString&) { return false; }, {}));
    EXPECT_FALSE(QFile::exists(PercorsoFileTrascoSV(QStringLiteral("#POSTER"))));
    EliminaTabella(QStringLiteral("#POSTER"));
    EliminaTabella(QStringLiteral("#TER"));
}

// The flag is looked at every 50 rows: an interrupted table keeps the rows
// written so far, and the group's next table is not written.
TEST_P(ScambioPorting, UnaEsportazioneInterrottaLasciaLeRigheScritte)
{
    ASSERT_TRUE(CreaTabellaTempListaCampi(QStringLiteral("#VER_ANA"), {{QStringLiteral("codicefiscale"), tcText, 16}}));
    ASSERT_TRUE(InizioTransazione());
    for (int i = 0; i < 120; ++i)
        ASSERT_TRUE(EseguiSQLParametri(QStringLiteral("insert into #VER_ANA (codicefiscale) values (?)"), {QStringLiteral("CF%1").arg(i)}));
    ConsolidaTransazione();
    FineTransazione();
    QStringList stati;
    bool ferma = false;
    TAvanzamentoPorting av{[&](int p, const QString& t) {
                               if (p == 1 && !t.isEmpty())
                                   stati << t;
                               ferma = stati.size() >= 3;
                           },
                           [&] { return ferma; }};
    EXPECT_FALSE(EsportaTrascoF24SVToFile(av));
    EXPECT_EQ(leggi(QStringLiteral("#VER_ANA")).count('\n'), 100);
    EXPECT_FALSE(QFile::exists(PercorsoFileTrascoSV(QStringLiteral("#VER_CRE"))));
    EXPECT_EQ(stati.value(0), QStringLiteral("Esportazione #ver_ana in corso..."));
    EXPECT_EQ(stati.value(1), QStringLiteral("Esportazione #ver_ana in corso...50 di 120"));
    EliminaTabella(QStringLiteral("#VER_ANA"));
}

QRV_DB_SUITE(ScambioPorting);

} // namespace
