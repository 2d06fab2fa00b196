// The porting of last year's returns from a folder of workbooks, started
// from the console, on both engines and on the tables a start makes: the
// same returns from .xls and .xlsx workbooks land in this year's tables
// through the carry-over's events (played here by a hook that copies last
// year's rows), taxpayers not in the workbooks keep their rows, a return
// with an unreadable value is set aside and named, and files that are not
// workbooks change nothing.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "framework/connessionecompagno.h"
#include "tests/support/compagnofake.h"
#include "database/dataapi.h"
#include "database/resinfo.h"
#include "platform/inifile.h"
#include "framework/events.h"
#include "framework/globals.h"
#include "framework/importo.h"
#include "masks/widgets/modificatabelle.h"
#include "masks/widgets/portingxls.h"
#include "print/filexls.h"
#include "tests/product/ambiente.h"

using namespace qrvtest;
using qrv::calcoli::TImporto;

namespace {

const QString kAltroPorting = QStringLiteral("99999999999");  // a taxpayer of this year only

// Last year's index and descriptions as last year's edition installs them:
// this year's with the year changed, for the frontispiece, RX and the
// registry's other data.
const char* const kDescrizioni[] = {"qrv-2025-fd.res", "qrv-2025-rx.res", "au-2025-altro.res"};

struct Evento {
    std::uint32_t msg;
    int w;
};
std::vector<Evento> gEventi;
QStringList gUltimoAnnoFd;  // last year's frontispiece as the carry-over found it
QStringList gPortate;       // last year's two tables as the engine stored them, ditto

QStringList righe(const QString& sql)
{
    QStringList r;
    TUniQuery* q = EseguiQuery(sql);
    if (!q)
        return {QStringLiteral("errore")};
    for (q->First(); !q->Eof(); q->Next()) {
        QStringList campi;
        for (int c = 0; c < q->FieldCount(); ++c) {
            auto* f = q->Field(c);
            // Numbers as exact decimals, whatever type the engine hands back.
            const auto k = f->DataType();
            const bool numero = k == qrv::FieldKind::Float || k == qrv::FieldKind::BCD || k == qrv::FieldKind::FMTBCD ||
                                k == qrv::FieldKind::Integer;
            campi << (f->IsNull() ? QStringLiteral("-")
                      : numero    ? TImporto::DaValore(f->Value()).Testo()
                                  : f->AsString());
        }
        r << campi.join(QLatin1Char('|'));
    }
    ChiudiQuery(q);
    return r;
}

// A table's rows exactly as the engine stores them: each value's literal
// (its kind, its digits, null as NULL), every column, by key.
QStringList memorizzate(const QString& tabella)
{
    const bool pg = GetUniDB()->Engine() == qrv::DbEngine::PostgreSQL;
    QStringList colonne;
    for (const QString& c : GetListaNomeCampi(tabella))
        colonne << (pg ? QStringLiteral("quote_nullable(%1)") : QStringLiteral("quote(%1)")).arg(c);
    const QString ordine = EsisteCampo(tabella, {QStringLiteral("key2")}) ? QStringLiteral(" order by key1, key2")
                                                                          : QStringLiteral(" order by key1");
    qrv::ResultSet rs;
    if (!EseguiSelectParametri(QStringLiteral("select ") + colonne.join(QStringLiteral(", ")) + QStringLiteral(" from ") +
                                   tabella + ordine,
                               {}, rs))
        return {QStringLiteral("errore")};
    QStringList r{tabella};
    for (const qrv::Row& riga : rs.rows) {
        QStringList v;
        for (const QVariant& x : riga)
            v << x.toString();
        r << v.join(QLatin1Char('|'));
    }
    return r;
}

// The carry-over's place: this year's frontispiece and RX from last year's.
std::int32_t Ripresa(std::uint32_t Msg, std::int32_t w, std::int32_t, THandleEventParams&)
{
    gEventi.push_back({Msg, w});
    if (Msg == MSG_INIZIO_IMPORTA_DA_TELEMATICO)
    {
        gUltimoAnnoFd = righe(QStringLiteral("select key1, denominazi, daperiodo from qrv_2024_fd order by key1"));
        gPortate = memorizzate(QStringLiteral("qrv_2024_fd")) + memorizzate(QStringLiteral("qrv_2024_rx"));
    }
    if (Msg == MSG_IMPORTA_DA_TELEMATICO && w == 3)
        EseguiSQL(QStringLiteral("insert into qrv_2025_fd (key1, denominazi, daperiodo, aperiodo) "
                                 "select key1, denominazi, daperiodo, aperiodo from qrv_2024_fd"));
    if (Msg == MSG_IMPORTA_DA_TELEMATICO && w == 15)
        EseguiSQL(QStringLiteral("insert into qrv_2025_rx (key1, key2, rx001001, rx001002) "
                                 "select key1, key2, rx001001, rx001002 from qrv_2024_rx"));
    return 0;
}

qrv::DialogAnswer cartella(const QString& percorso)
{
    qrv::DialogAnswer a;
    a.result = 1;
    a.value = percorso;
    return a;
}

class PortingXLS : public ProdottoTest {
protected:
    void aggiungiDefinizioni(FonteMemoria& fonte) override
    {
        QString indice;
        for (const char* d : kDescrizioni) {
            QString nome = QString::fromLatin1(d);
            QString testo = fonte.file.value(nome);
            nome.replace(QStringLiteral("2025"), QStringLiteral("2024"));
            fonte.file.insert(nome, testo.replace(QStringLiteral("2025"), QStringLiteral("2024")));
        }
        fonte.file.insert(QStringLiteral("qrv-2024.inf"),
                          QStringLiteral("[3]\nFileRes=qrv-2024-fd.res\n[15]\nFileRes=qrv-2024-rx.res\n"));
    }
    void SetUp() override
    {
        ProdottoTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        PrgConf.NomeFileRes = QStringLiteral("QRV-2025.INF");
        PrgConf.NomeTabellaAUPerDotCom = QStringLiteral("au_dotcom");
        // This year's rows: the taxpayer of the workbooks has some of his own
        // (replaced by the carry-over), another one is not in them.
        aggiorna(QStringLiteral("qrv_2025_fd"), {QStringLiteral("denominazi")}, {QStringLiteral("VECCHIA")});
        inserisci(QStringLiteral("qrv_2025_fd"), {QStringLiteral("key1"), QStringLiteral("denominazi")},
                  {kAltroPorting, QStringLiteral("RESTA SRL")});
        inserisci(QStringLiteral("qrv_2025_rx"), {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("rx001001")},
                  {Contribuente, 5, QStringLiteral("999")});
        inserisci(QStringLiteral("qrv_2025_rx"), {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("rx001001")},
                  {kAltroPorting, 1, QStringLiteral("10.5")});
        gEventi.clear();
        gUltimoAnnoFd.clear();
        gPortate.clear();
        salvato_ = GlobalHandleEvent;
        GlobalHandleEvent = &Ripresa;
        dialoghi().reset();
    }
    void TearDown() override
    {
        GlobalHandleEvent = salvato_;
        EXPECT_TRUE(dialoghi().unexpected().empty())
            << (dialoghi().unexpected().empty() ? std::string() : dialoghi().unexpected().front().text.toStdString());
        ProdottoTest::TearDown();
    }

    // This year's two tables and whether anything of the porting is left.
    QStringList stato()
    {
        QStringList s = righe(QStringLiteral("select key1, denominazi, daperiodo, aperiodo from qrv_2025_fd order by key1")) +
                        righe(QStringLiteral("select key1, key2, rx001001, rx001002 from qrv_2025_rx order by key1, key2"));
        for (const QString& t : {QStringLiteral("qrv_2024_fd"), QStringLiteral("qrv_2024_rx"), QStringLiteral("au_2024_altro"),
                                 QStringLiteral("_2024_qrv_2024_fd"), QStringLiteral("_2025_qrv_2025_fd"),
                                 QStringLiteral("_2025_qrv_2025_rx"), QStringLiteral("_2025_au_2025_altro")})
            if (EsisteTabella(t))
                s << QStringLiteral("rimasta ") + t;
        return s;
    }

    // The console's menu item on a folder.
    void porting(const QString& percorso)
    {
        TListEditDBGridForm console;
        QAction* voce = nullptr;
        for (QAction* a : console.findChildren<QAction*>())
            if (a->text() == QStringLiteral("Porting da XLS"))
                voce = a;
        ASSERT_NE(voce, nullptr);
        dialoghi().expect(QStringLiteral("Selezione percorso file XLS"), cartella(percorso));
        voce->trigger();
    }

    QString dataAttesa(int g, int m, int a) { return QDate(a, m, g).toString(QStringLiteral("dd/MM/yyyy")); }

    THandleEventCallBack salvato_ = nullptr;
    QTemporaryDir dir_;
};

TEST_P(PortingXLS, LeDueFormeDiCartellaPortanoLeStesseDichiarazioni)
{
    const QString fixture = QString::fromLocal8Bit(qgetenv("QRV_FIXTURES")) + QStringLiteral("/excel/");
    QStringList primo;
    for (const char* forma : {"xls", "xlsx"}) {
        SCOPED_TRACE(forma);
        dialoghi().expect(QStringLiteral("Operazione di porting completata"));
        porting(fixture + QString::fromLatin1(forma));
        const QStringList dopo = stato();
        const QString cf = Contribuente;
        EXPECT_EQ(dopo.mid(0, 4),
                  (QStringList{cf + "|ALFA SRL|" + dataAttesa(1, 1, 2024) + "|" + dataAttesa(31, 12, 2024),
                               "11111111111|BETA SPA|" + dataAttesa(1, 7, 2024) + "|" + dataAttesa(30, 6, 2025),
                               "22222222222|GAMMA S.R.L. già \"l'anno\"|" + dataAttesa(1, 1, 2024) + "|" +
                                   dataAttesa(31, 12, 2024),
                               kAltroPorting + "|RESTA SRL|-|-"}));
        // An amount column left empty holds zero.
        const auto imp = [](const char* t) { return TImporto::Da(QString::fromLatin1(t)).Testo(); };
        const QString uno = imp("1"), due = imp("2");
        EXPECT_EQ(dopo.mid(4), (QStringList{cf + "|" + uno + "|" + imp("1500") + "|" + imp("0"),
                                            cf + "|" + due + "|" + imp("1234.56") + "|" + imp("12.5"),
                                            "11111111111|" + uno + "|" + imp("100.25") + "|" + imp("0"),
                                            "22222222222|" + uno + "|" + imp("2000.75") + "|" + imp("7"),
                                            kAltroPorting + "|" + uno + "|" + imp("10.5") + "|" + imp("0")}));
        if (primo.isEmpty())
            primo = dopo;
        EXPECT_EQ(dopo, primo);
        // The events: the start, one per section with a description, the end.
        ASSERT_GE(gEventi.size(), 3u);
        EXPECT_EQ(gEventi.front().msg, MSG_INIZIO_IMPORTA_DA_TELEMATICO);
        EXPECT_EQ(gEventi.back().msg, MSG_FINE_IMPORTA_DA_TELEMATICO);
        std::vector<int> ids;
        for (const Evento& e : gEventi)
            if (e.msg == MSG_IMPORTA_DA_TELEMATICO)
                ids.push_back(e.w);
        std::vector<int> attesi;
        for (size_t i = 3; i < ResInfoList->size(); ++i)
            if ((*ResInfoList)[i])
                attesi.push_back(int(i));
        EXPECT_EQ(ids, attesi);
        EXPECT_EQ(PrgConf.NomeTabellaAUPerDotCom, "au_dotcom");
        gEventi.clear();
    }
    // The workbooks are only read.
    EXPECT_TRUE(QFile::exists(fixture + "xls/qrv_2024_fd.xls"));
}

// A section holding no rows of this year is not set aside and put back:
// after the porting it holds the carry-over's rows, and nothing of the
// porting is left.
TEST_P(PortingXLS, UnaSezioneSenzaRigheTieneQuelleDellaRipresa)
{
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from qrv_2025_rx")));
    dialoghi().expect(QStringLiteral("Operazione di porting completata"));
    porting(QString::fromLocal8Bit(qgetenv("QRV_FIXTURES")) + QStringLiteral("/excel/xlsx"));
    const QStringList dopo = stato();
    const auto imp = [](const char* t) { return TImporto::Da(QString::fromLatin1(t)).Testo(); };
    const QString cf = Contribuente, uno = imp("1");
    EXPECT_EQ(dopo.mid(4), (QStringList{cf + "|" + uno + "|" + imp("1500") + "|" + imp("0"),
                                        cf + "|" + imp("2") + "|" + imp("1234.56") + "|" + imp("12.5"),
                                        "11111111111|" + uno + "|" + imp("100.25") + "|" + imp("0"),
                                        "22222222222|" + uno + "|" + imp("2000.75") + "|" + imp("7")}));
}

// Called with no folder, the porting takes the one the companion program's
// import form chooses.
TEST_P(PortingXLS, SenzaCartellaLaSceglieIlProgrammaCollegato)
{
    TRispostaCompagno r;
    r.ValoreStr = QString::fromLocal8Bit(qgetenv("QRV_FIXTURES")) + QStringLiteral("/excel/xlsx");
    qrvtest::CompagnoFake compagno({{0, true, 0, r}});
    ImpostaConnessioneCompagno(std::make_unique<TConnessioneCompagno>(compagno.nome()));
    dialoghi().expect(QStringLiteral("Operazione di porting completata"));
    const bool portato = ImportazioneDaTelematico(QString());
    ImpostaConnessioneCompagno(nullptr);
    EXPECT_TRUE(portato);
    ASSERT_FALSE(stato().isEmpty());
    EXPECT_TRUE(stato().front().contains(QStringLiteral("|ALFA SRL|")));
    ASSERT_EQ(compagno.comandi.size(), 1u);
    // Without a companion nothing is ported and nothing is asked.
    EXPECT_FALSE(ImportazioneDaTelematico(QString()));
}

TEST_P(PortingXLS, UnaDichiarazioneIlleggibileRestaFuoriConIlSuoNome)
{
    // RX of 11111111111 holds an amount that is no amount; BETA's frontispiece
    // row is good, but the whole return stays out.
    TFileXLS rx;
    const QStringList righeRx[] = {{"key1", "key2", "rx001001"},
                                   {Contribuente, "1", "1.500,00"},
                                   {"11111111111", "1", "12,34,56"},
                                   {"22222222222", "1", "3 000,5"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            rx.WriteText(r + 1, c + 1, righeRx[r][c]);
    ASSERT_TRUE(rx.Save(dir_.filePath("qrv_2024_rx.xlsx")));
    TFileXLS fd;
    const QStringList righeFd[] = {{"key1", "denominazi"}, {Contribuente, "ALFA"}, {"11111111111", "BETA"},
                                   {"22222222222", "GAMMA"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 2; ++c)
            fd.WriteText(r + 1, c + 1, righeFd[r][c]);
    ASSERT_TRUE(fd.Save(dir_.filePath("QRV_2024_FD.xlsx")));

    dialoghi().expect(QStringLiteral("Operazione di porting completata"));
    porting(dir_.path());
    ASSERT_FALSE(dialoghi().shown().empty());
    const QString detto = dialoghi().shown().back().text + dialoghi().shown().back().detail.join('\n');
    EXPECT_TRUE(detto.contains("Dichiarazioni non importate: 1")) << detto.toStdString();
    EXPECT_TRUE(detto.contains("11111111111: importo non valido \"12,34,56\" (qrv_2024_rx.xlsx, riga 3, campo rx001001)"))
        << detto.toStdString();
    const QStringList s = stato();
    EXPECT_EQ(s.mid(0, 3), (QStringList{Contribuente + "|ALFA|-|-", "22222222222|GAMMA|-|-", kAltroPorting + "|RESTA SRL|-|-"}));
    const QString uno = "|" + TImporto::Da("1").Testo() + "|";
    // An amount column left empty holds zero.
    const QString zero = "|" + TImporto::Da("0").Testo();
    EXPECT_EQ(s.mid(3), (QStringList{Contribuente + uno + TImporto::Da("1500").Testo() + zero,
                                     "22222222222" + uno + TImporto::Da("3000.5").Testo() + zero,
                                     kAltroPorting + uno + TImporto::Da("10.5").Testo() + zero}));
    EXPECT_TRUE(QFile::exists(dir_.filePath("qrv_2024_rx.xlsx")));
}

TEST_P(PortingXLS, FileCheNonSonoCartelleOCartelleSenzaChiaveNonCambianoNulla)
{
    const QStringList prima = stato();
    auto scrivi = [&](const QString& nome, const QByteArray& dati, qint64 dimensione = -1) {
        QDir(dir_.path()).removeRecursively();
        QDir().mkpath(dir_.path());
        QFile f(dir_.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dati);
        if (dimensione > 0)
            ASSERT_TRUE(f.resize(dimensione));
    };
    auto senzaChiave = [&] {
        TFileXLS x;
        x.WriteText(1, 1, "denominazi");
        x.WriteText(2, 1, "ALFA");
        QDir(dir_.path()).removeRecursively();
        QDir().mkpath(dir_.path());
        ASSERT_TRUE(x.Save(dir_.filePath("qrv_2024_fd.xlsx")));
    };
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        const char* messaggio;
    };
    const Caso casi[] = {
        {"vuoto", [&] { scrivi("qrv_2024_fd.xls", {}); }, "Il file è vuoto"},
        {"binario", [&] { scrivi("qrv_2024_fd.xls", QByteArray(3000, '\x01')); }, "non è una cartella di lavoro Excel"},
        {"50 MB", [&] { scrivi("qrv_2024_rx.xlsx", "PK\x03\x04", qint64(50) << 20); }, "troppo grande"},
        {"xlsx vuoto", [&] { scrivi("qrv_2024_fd.xlsx", {}); }, "Il file è vuoto"},
        {"xlsx binario", [&] { scrivi("qrv_2024_fd.xlsx", QByteArray(3000, '\x01')); }, "non è una cartella di lavoro Excel"},
        {"xls di 50 MB", [&] { scrivi("qrv_2024_rx.xls", "\xD0\xCF\x11\xE0", qint64(50) << 20); }, "troppo grande"},
        {"nome di nessuna tabella", [&] { scrivi("altro.xlsx", "PK"); }, "Nessun file xls valido per il porting"},
        {"senza key1", senzaChiave, "Nome campo Key1 non presente."},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        c.prepara();
        dialoghi().expect(QString::fromUtf8(c.messaggio));
        porting(dir_.path());
        EXPECT_EQ(dialoghi().pendingExpectations(), 0);
        EXPECT_EQ(stato(), prima);
        EXPECT_TRUE(gEventi.empty());
        EXPECT_EQ(PrgConf.NomeTabellaAUPerDotCom, "au_dotcom");
    }
    dialoghi().expect(QStringLiteral("Percorso non trovato"));
    EXPECT_FALSE(ImportazioneDaTelematico(dir_.filePath("manca")));
}

TEST_P(PortingXLS, UnaTabellaEsportataDallaConsoleTornaUguale)
{
    // Last year's frontispiece as an earlier porting would find it, exported
    // with its rows by the console (names, then types, then the rows).
    TMemIniFile res;
    res.SetText(FonteDefinizioni().Testo(QStringLiteral("qrv-2024-fd.res")));
    ASSERT_TRUE(CreaTabella(QStringLiteral("qrv_2024_fd"), GetListaCampiTabellaRes(res)));
    const QVariantList righeFd[] = {{Contribuente, QStringLiteral("ALFA \"già\" l'anno"), QDate(2024, 1, 1)},
                                    {QStringLiteral("11111111111"), QStringLiteral("BETA"), QDate(2023, 7, 1)}};
    for (const QVariantList& r : righeFd)
        inserisci(QStringLiteral("qrv_2024_fd"), {QStringLiteral("key1"), QStringLiteral("denominazi"), QStringLiteral("daperiodo")},
                  r);
    const QString sql = QStringLiteral("select key1, denominazi, daperiodo from qrv_2024_fd order by key1");
    const QStringList prima = righe(sql);
    {
        TListEditDBGridForm console;
        ASSERT_TRUE(console.EsportaStrutturaTabella(QStringLiteral("qrv_2024_fd"), dir_.filePath("qrv_2024_fd.xlsx"), true,
                                                    GetListaNomeCampi(QStringLiteral("qrv_2024_fd"))));
    }
    dialoghi().expect(QStringLiteral("Operazione di porting completata"));
    porting(dir_.path());
    ASSERT_FALSE(dialoghi().shown().empty());
    EXPECT_FALSE(dialoghi().shown().back().text.contains(QStringLiteral("non importate")))
        << dialoghi().shown().back().text.toStdString();
    // What the carry-over found in last year's table is what was exported,
    // and the table is as it was afterwards.
    EXPECT_EQ(gUltimoAnnoFd, prima);
    EXPECT_EQ(righe(sql), prima);
    EXPECT_EQ(righe(QStringLiteral("select denominazi from qrv_2025_fd where key1 = \"11111111111\"")),
              QStringList{QStringLiteral("BETA")});
}

// Each table's rows go through one insert of all the workbook's columns; an
// amount or a date a row leaves empty stores what the insert of that row's
// own columns alone stores: the column's default in a table made by the
// porting, null in last year's table that has none.
TEST_P(PortingXLS, LeCelleVuoteSiMemorizzanoComeLInserimentoDelleSoleColonneDate)
{
    const QString rx = QStringLiteral("qrv_2024_rx"), fd = QStringLiteral("qrv_2024_fd");
    const auto campiRes = [](const char* nome) {
        TMemIniFile res;
        res.SetText(FonteDefinizioni().Testo(QString::fromLatin1(nome)));
        return GetListaCampiTabellaRes(res);
    };
    const std::pair<QString, std::vector<QStringList>> cartelle[] = {
        {fd,
         {{"key1", "denominazi", "daperiodo", "aperiodo"},
          {Contribuente, "ALFA", "01/01/2024", ""},
          {"11111111111", "BETA", "", "30/06/2025"},
          {"22222222222", "", "", "31/12/2024"},
          {"33333333333", "DELTA", "", ""}}},
        {rx,
         {{"key1", "key2", "rx001001", "rx001002"},
          {Contribuente, "1", "1.500,00", ""},
          {Contribuente, "2", "", "12,5"},
          {"11111111111", "1", "", ""},
          {"22222222222", "1", "7", "-3,25"}}},
    };
    for (const auto& [tabella, righeXls] : cartelle) {
        TFileXLS x;
        for (size_t r = 0; r < righeXls.size(); ++r)
            for (qsizetype c = 0; c < righeXls[r].size(); ++c)
                x.WriteText(int(r) + 1, int(c) + 1, righeXls[r][c]);
        ASSERT_TRUE(x.Save(dir_.filePath(tabella + QStringLiteral(".xlsx"))));
    }
    // RX made by the porting (its amounts default to zero), then last
    // year's RX found without defaults (its empty amounts are null).
    QStringList rxPerVariante[2];
    for (const bool senzaDefault : {false, true}) {
        SCOPED_TRACE(senzaDefault ? "RX senza default" : "RX fatta dal porting");
        if (senzaDefault) {
            ASSERT_TRUE(CreaTabella(rx, campiRes("qrv-2024-rx.res")));
            ASSERT_TRUE(GetUniDB()->EliminaVincoliTabella(rx));
        }
        gPortate.clear();
        dialoghi().expect(QStringLiteral("Operazione di porting completata"));
        porting(dir_.path());
        ASSERT_EQ(gPortate.size(), 10);

        // The same rows inserted one by one with their own columns only, as
        // the porting wrote them before, into the tables as the porting had
        // them: those it made anew from their descriptions, RX it put back
        // emptied.
        ASSERT_FALSE(EsisteTabella(fd));
        ASSERT_TRUE(CreaTabella(fd, campiRes("qrv-2024-fd.res")) && CreaIndice(fd));
        if (senzaDefault)
            ASSERT_TRUE(SvuotaTabella(rx, 0));
        else
            ASSERT_TRUE(CreaTabella(rx, campiRes("qrv-2024-rx.res")) && CreaIndice(rx));
        for (const auto& [tabella, righeXls] : cartelle)
            for (size_t r = 1; r < righeXls.size(); ++r) {
                QStringList colonne;
                QVariantList valori;
                for (qsizetype c = 0; c < righeXls[r].size(); ++c) {
                    const QString& v = righeXls[r][c];
                    const QString& nome = righeXls[0][c];
                    if (nome == "denominazi" || nome == "key1" || nome == "key2") {
                        colonne << nome;
                        valori << v;
                    } else if (!v.isEmpty()) {
                        colonne << nome;
                        valori << (nome.startsWith("rx") ? QVariant(*ImportoDaTestoXLS(v))
                                                         : QVariant(QDate::fromString(v, QStringLiteral("dd/MM/yyyy"))));
                    }
                }
                ASSERT_TRUE(InsertValoreCampo(tabella, colonne, valori)) << tabella.toStdString() << " " << r;
            }
        const QStringList attese = memorizzate(fd) + memorizzate(rx);
        EXPECT_EQ(gPortate.join('\n').toStdString(), attese.join('\n').toStdString());
        rxPerVariante[senzaDefault] = attese.mid(5);
        ASSERT_TRUE(EliminaTabella(fd) && EliminaTabella(rx));
    }
    // The empty amounts did not come out alike: zeros, then nulls.
    EXPECT_NE(rxPerVariante[0], rxPerVariante[1]);
    EXPECT_TRUE(rxPerVariante[1].join('\n').contains(QStringLiteral("NULL"))) << rxPerVariante[1].join('\n').toStdString();
}

TEST(PortingXLSImporti, GliImportiSiLeggonoComeINumeriCheSono)
{
    const std::pair<const char*, const char*> casi[] = {
        {"1234,56", "1234.56"},  {"1234.56", "1234.56"},   {"1.234,56", "1234.56"}, {"1,234.56", "1234.56"},
        {"1.234.567", "1234567"}, {"1 234,5", "1234.5"},   {"-0,5", "-0.5"},        {"+7", "7"},
        {"", ""},                {"  ", ""},               {"12,34,56", nullptr},   {"1.23.4", nullptr},
        {"1,2.3,4", nullptr},    {"1.5", "1.5"},    {"abc", nullptr},         {"1e5", nullptr},        {",", nullptr},
        {"12.345,6.7", nullptr},
    };
    for (const auto& [testo, atteso] : casi) {
        const auto v = ImportoDaTestoXLS(QString::fromUtf8(testo));
        if (atteso) {
            ASSERT_TRUE(v.has_value()) << testo;
            EXPECT_EQ(*v, QString::fromLatin1(atteso)) << testo;
        } else {
            EXPECT_FALSE(v.has_value()) << testo;
        }
    }
}

QRV_DB_SUITE(PortingXLS);

} // namespace
