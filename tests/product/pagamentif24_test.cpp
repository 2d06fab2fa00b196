// The return's payments on their way through the F24 archive, on both
// engines, typed through the open forms: the balance and the advances split
// into the instalments of the plan chosen on the advance screen, with their
// interest; a credit that RX carries, used by forms of the payments
// component, and the clean-up of the usages of a form that was deleted.
#include <gtest/gtest.h>

#include <QDate>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTimer>

#include "database/dataapi.h"
#include "filing/riepilogo.h"
#include "filing/sorgentedatabase.h"
#include "database/resinfo.h"
#include "database/statosq.h"
#include "database/tabellegenerali.h"
#include "database/tablecreate.h"
#include "framework/globals.h"
#include "framework/importo.h"
#include "masks/engine/createmaskform.h"
#include "masks/engine/fieldapi.h"
#include "masks/engine/maskdefs.h"
#include "masks/widgets/logform.h"
#include "product/sections/acconti.h"
#include "product/sections/frontespizio.h"
#include "product/sections/quadrorf.h"
#include "product/sections/quadrorn.h"
#include "product/sections/quadrorx.h"
#include "product/shell/finestraf24.h"
#include "product/shell/menu.h"
#include "product/shell/servizi.h"
#include "product/shell/wizardacconti.h"
#include "property/f24/archiviof24.h"
#include "property/f24/debitif24.h"
#include "property/utilizzicredito.h"
#include "qrv_definizioni.h"
#include "tests/product/ambiente.h"
#include "tests/product/apertura.h"
#include "tests/product/filetelematicoprova.h"
#include "tests/support/schermo.h"

using namespace qrvtest;
using qrv::calcoli::TImporto;

namespace {

const QString Altro = QStringLiteral("99999999999");

class PagamentiF24 : public ProdottoTest {
protected:
    QList<int> tabelle() const override { return {3, 0, 500, 16}; }
    bool tabelleDiPartenza() const override { return true; }
    void SetUp() override
    {
        ProdottoTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        crediti = GetNomeTabellaRes(75, 0, QStringLiteral("F24-v12.INF"));
        utilizzi = GetNomeTabellaRes(82, 0, QStringLiteral("F24-v12.INF"));
        deleghe = GetNomeTabellaRes(85, 0, QStringLiteral("F24-v12.INF"));
        debiti = GetNomeTabellaRes(86, 0, QStringLiteral("F24-v12.INF"));
        salvato_ = ServiziProdotto().PassaggioF24;
        ServiziProdotto().PassaggioF24 = PassaggioF24;
    }
    void TearDown() override
    {
        ServiziProdotto().PassaggioF24 = salvato_;
        ProdottoTest::TearDown();
    }

    // Command 406 as the menu runs it; the log window is closed once it
    // shows its closing line (and drawn as Foto, see fotografaSchermo).
    void passaggio(const QString& Foto = QString())
    {
        QTimer t;
        t.setInterval(0);
        int finestre = 0;
        QObject::connect(&t, &QTimer::timeout, [&] {
            TLogForm* f = LogFormCorrente();
            if (f && f->isVisible() && f->RichEdit1->toPlainText().contains(QStringLiteral("chiudere la finestra"))) {
                ++finestre;
                if (!Foto.isEmpty())
                    fotografaSchermo(Foto);
                f->reject();
            }
        });
        t.start();
        EseguiComandoMenuPrg(406);
        EXPECT_EQ(finestre, 1);
    }
    // A company with an RF income of 50,000 whose RN is saved as carried
    // in: IRES at 24 %, 12,000.
    void societaConRN(std::vector<Aperta>& aperte)
    {
        anagrafica(QStringLiteral("1"));
        inserisci(GetNomeTabellaRes(6), {"key1", "rf004001", "rf062001"}, {Contribuente, 50000, 50000});
        scriptSezioni(aperte, [](TMaskForm& f) { f.PremiComando(cmSalva); });
        ApriQuadroRN();
    }
    // The first and second advances of IRES and of RQ62's surcharge.
    struct Acconti {
        TImporto prima, seconda, primaRq62, secondaRq62;
    };
    // The advance screen as a user leaves it after picking plan 2 of the
    // balance in Rate instalments.
    Acconti lasciaAcconti(std::vector<Aperta>& aperte, const char* Rate)
    {
        const auto griglia = ServiziMaschere().ViewDBGridFormBySQL;
        ServiziMaschere().ViewDBGridFormBySQL = [](const QString&, const QString&, const QString&, const QString&,
                                                   int, QString& scelto) {
            scelto = QStringLiteral("2");
            return true;
        };
        Acconti acconti;
        scriptSezioni(aperte, [&](TMaskForm& f) {
            THandleEventParams p;
            HandleEventAcconti(MSG_ON_CLICK_EDIT_BUTTON, QRV_MASK(16, 104), 0, p);
            digita(f, QRV_MASK(16, 107), QString::fromLatin1(Rate));
            f.PremiComando(cmSalva);
            acconti = {Campo(QRV_MASK(16, 130)), Campo(QRV_MASK(16, 132)), Campo(QRV_MASK(16, 1133)),
                       Campo(QRV_MASK(16, 1134))};
        });
        ApriAcconti();
        ServiziMaschere().ViewDBGridFormBySQL = griglia;
        return acconti;
    }
    // RX saved as carried in and command 406 run; then the debts of the
    // types given: tribute code, reference year and amount of each.
    std::string passaDebiti(std::vector<Aperta>& aperte, std::initializer_list<int> Tipi)
    {
        scriptSezioni(aperte, [](TMaskForm& f) { f.PremiComando(cmSalva); });
        ApriQuadroRX();
        passaggio();
        QStringList out;
        for (int tipo : Tipi) {
            QVariantList v(3);
            if (!SQLGetValoreCampi(debiti, {"key1", "tipoimpost"}, {Contribuente, tipo},
                                   {"cod_trib_", "periodo", "debito"}, v))
                out << QStringLiteral("none");
            else
                out << v[0].toString().trimmed() + QLatin1Char('|') + v[1].toString().trimmed() + QLatin1Char('|') +
                           TImporto::DaValore(v[2]).Testo();
        }
        return out.join(QLatin1Char(' ')).toStdString();
    }
    // The archive's debts that meet Dove, by type: the columns given, amounts
    // exact, dates dd/mm/yyyy.
    QStringList righeDebiti(const QStringList& colonne, const QString& Dove)
    {
        QStringList out;
        TUniQuery* q = EseguiQuery(QStringLiteral("select ") + colonne.join(QStringLiteral(", ")) +
                                       QStringLiteral(" from ") + debiti + QStringLiteral(" where ") + Dove +
                                       QStringLiteral(" order by tipoimpost"),
                                   false, QString(), false);
        if (!q)
            return QStringList{QStringLiteral("?")};
        for (q->First(); !q->Eof(); q->Next()) {
            QStringList r;
            for (int i = 0; i < q->FieldCount(); ++i) {
                const QVariant v = q->Field(i)->Value();
                r << (v.typeId() == QMetaType::QDate          ? v.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                      : v.typeId() == QMetaType::Double       ? TImporto::DaValore(v).Testo()
                      : colonne[i].startsWith(QLatin1String("scad")) ? QString(v.toString().trimmed()).left(10)
                                                                      : v.toString().trimmed());
            }
            out << r.join(QLatin1Char('|'));
        }
        ChiudiQuery(q);
        return out;
    }
    TImporto importo(const QString& sql) { return TImporto::DaValore(valore(sql)); }
    QString testo(const QString& sql) { return valore(sql).toString().trimmed(); }
    void delega(const QString& Cf, int Key2, const QString& Id, const char* Pagata, const QDate& Mese)
    {
        ASSERT_TRUE(InsertValoreCampo(deleghe, {"key1", "key2", "identif", "f24pagata", "mese"},
                                      {Cf, Key2, Id, Pagata, Mese}));
    }
    void utilizzo(const QString& Cf, int Key2, const QString& IdUnico, const QString& IdF24, const char* Importo,
                  const QDate& Data, const char* Storico = "", const char* Esterno = "")
    {
        ASSERT_TRUE(InsertValoreCampo(utilizzi,
                                      {"key1", "key2", "id_unico", "id_f24", "importo", "data_rif", "storico", "altro_sw"},
                                      {Cf, Key2, IdUnico, IdF24, TImporto::Da(Importo).ToDouble(), Data, Storico,
                                       Esterno}));
    }
    // The taxpayer's usages in order: form, amount, historical, external.
    QStringList usi(const QString& Cf)
    {
        QStringList out;
        TUniQuery* q = EseguiQuery(QStringLiteral("select key2, id_f24, importo, storico, altro_sw from ") + utilizzi +
                                       QStringLiteral(" where key1 = ") + Virgolette(Cf) +
                                       QStringLiteral(" order by key2"),
                                   false, QString(), false);
        if (!q)
            return {QStringLiteral("?")};
        for (q->First(); !q->Eof(); q->Next())
            out << QStringList{q->Field(0)->AsString(), q->Field(1)->AsString().trimmed(),
                               TImporto::DaValore(q->Field(2)->Value()).Testo(), q->Field(3)->AsString().trimmed(),
                               q->Field(4)->AsString().trimmed()}
                       .join(QLatin1Char('|'));
        ChiudiQuery(q);
        return out;
    }

    QString crediti, utilizzi, deleghe, debiti;

private:
    std::function<void()> salvato_;
};
QRV_DB_SUITE(PagamentiF24);

} // namespace

TEST_P(PagamentiF24, TheRXCreditIsCarriedUsedAndItsUsagesCleanedWithTheirForm)
{
    anagrafica(QStringLiteral("1"));
    inserisci(GetNomeTabellaRes(6), {"key1", "rf004001", "rf062001"}, {Contribuente, 50000, 50000});
    std::vector<Aperta> aperte;
    // IRES at 24 % of 50,000 = 12,000 against advances of 15,000: a credit
    // of 3,000, of which 1,234 asked back and 1,766 carried.
    scriptSezioni(aperte, [](TMaskForm& f) {
        digita(f, 991, QStringLiteral("15000"));
        f.PremiComando(cmSalva);
    });
    ApriQuadroRN();
    // The advances of 2025 on 12,000: 4,800 and 7,200.
    scriptSezioni(aperte, [](TMaskForm& f) { f.PremiComando(cmSalva); });
    ApriAcconti();
    TImporto daUtilizzare;
    scriptSezioni(aperte, [&](TMaskForm& f) {
        digita(f, 106, QStringLiteral("1234"));
        f.PremiComando(cmSalva);
        daUtilizzare = Campo(107);
    });
    ApriQuadroRX();
    EXPECT_EQ(daUtilizzare.Testo().toStdString(), "1766");

    // The plan left as a new user leaves it: the single payment of plan 2.
    passaggio();
    const QString mio = QStringLiteral(" where key1 = ") + Virgolette(Contribuente);
    ASSERT_EQ(valore(QStringLiteral("select count(*) from ") + crediti + mio).toInt(), 1);
    EXPECT_EQ(testo(QStringLiteral("select c_t_ from ") + crediti + mio), "2003");
    EXPECT_EQ(testo(QStringLiteral("select anno from ") + crediti + mio), "2024");
    EXPECT_EQ(testo(QStringLiteral("select provenienz from ") + crediti + mio), "3");
    EXPECT_EQ(testo(QStringLiteral("select sezionef24 from ") + crediti + mio), "1");
    EXPECT_EQ(importo(QStringLiteral("select importo from ") + crediti + mio).Testo().toStdString(), "1766");
    EXPECT_EQ(importo(QStringLiteral("select maximporto from ") + crediti + mio).Testo().toStdString(), "1766");
    const QString idCredito = testo(QStringLiteral("select id_unico from ") + crediti + mio);
    ASSERT_EQ(idCredito.size(), 17);
    // The first advance waits in one payment due on 30/06/2025, the second
    // in one due on 01/12/2025.
    ASSERT_EQ(valore(QStringLiteral("select count(*) from ") + debiti + mio).toInt(), 2);
    EXPECT_EQ(testo(QStringLiteral("select tipoimpost from ") + debiti + mio + QStringLiteral(" and key2 = 1")), "2");
    EXPECT_EQ(importo(QStringLiteral("select rata1 from ") + debiti + mio + QStringLiteral(" and key2 = 1")),
              TImporto(4800));
    EXPECT_EQ(importo(QStringLiteral("select rata1 from ") + debiti + mio + QStringLiteral(" and key2 = 2")),
              TImporto(7200));

    // The payments component: form A paid in June, using 500 of the credit;
    // form B not yet paid, holding the first advance and using 1,000.25 of
    // the credit; 100 used outside the archive; a historical usage of B and
    // another company's usage of a form of its own also called B.
    const QDate oggi = QDate::currentDate();
    delega(Contribuente, 1, QStringLiteral("A"), "X", QDate(2025, 6, 30));
    delega(Contribuente, 2, QStringLiteral("B"), "", oggi.addDays(30));
    delega(Altro, 1, QStringLiteral("B"), "", oggi.addDays(30));
    utilizzo(Contribuente, 1, idCredito, QStringLiteral("A"), "500", QDate(2025, 6, 30));
    utilizzo(Contribuente, 2, idCredito, QStringLiteral("B"), "1000.25", oggi.addDays(30));
    utilizzo(Contribuente, 3, idCredito, QString(), "100", QDate(2025, 6, 30), "", "X");
    utilizzo(Contribuente, 4, idCredito, QStringLiteral("B"), "50", QDate(2025, 6, 30), "X");
    utilizzo(Altro, 1, QStringLiteral("ALTROCREDITO"), QStringLiteral("B"), "70", oggi.addDays(30));
    ASSERT_TRUE(SetValoreCampo(debiti, {"key1", "key2"}, {Contribuente, 1}, {"id_f24_1"}, {QStringLiteral("B")}, 0));

    // The debts screen: the instalment lies in a form neither paid nor
    // blocked, so nothing is marked paid and nothing is locked.
    QMap<int, QString> schermo;
    scriptSezioni(aperte, [&](TMaskForm&) {
        for (int id : {112, 114, 115, 302, 1115})
            schermo[id] = GetIdMaskAsString(id, false).trimmed();
    });
    ASSERT_TRUE(ApriDebitiF24());
    EXPECT_EQ(TImporto::Da(schermo.value(112)), TImporto(4800));
    EXPECT_EQ(schermo.value(114), "30/06/2025");
    EXPECT_EQ(TImporto::Da(schermo.value(115)), TImporto(4800));
    EXPECT_EQ(TImporto::Da(schermo.value(302)), TImporto());
    EXPECT_EQ(schermo.value(1115), "B");
    // Used so far: the paid form's 500 and the 100 used outside.
    dialoghi().expect(QStringLiteral("TOTALE CALCOLATO..: 600,00"));
    EXPECT_DOUBLE_EQ(GetUtilizziCreditoTributo(Contribuente, QStringLiteral("2003"), 2024), 600.0);

    // The same return passed again changes neither the credit nor its usages.
    passaggio();
    EXPECT_EQ(testo(QStringLiteral("select id_unico from ") + crediti + mio), idCredito);
    EXPECT_EQ(usi(Contribuente).size(), 4);

    // Form B deleted by the payments component, then the clean-up.
    RimuovoF24_byID(QStringLiteral("B"), Contribuente);
    ASSERT_EQ(valore(QStringLiteral("select count(*) from ") + deleghe + mio).toInt(), 1);
    dialoghi().expect(QStringLiteral("Elimino tutti gli utilizzi dei crediti dove (storico = \"\") e la F24 è stata eliminata"));
    EseguiComandoMenuPrg(707);
    EXPECT_EQ(usi(Contribuente).join(QLatin1Char(' ')).toStdString(), "1|A|500|| 2||100||X 3|B|50|X|");
    EXPECT_EQ(usi(Altro).join(QLatin1Char(' ')).toStdString(), "1|B|70||");
    EXPECT_EQ(importo(QStringLiteral("select importo from ") + crediti + mio).Testo().toStdString(), "1766");
    dialoghi().expect(QStringLiteral("TOTALE CALCOLATO..: 600,00"));
    EXPECT_DOUBLE_EQ(GetUtilizziCreditoTributo(Contribuente, QStringLiteral("2003"), 2024), 600.0);
}

// The plan of the balance chosen on the advance screen: plan 2 in 7
// instalments, due 30/06, 16/07, 20/08, 16/09, 16/10, 17/11 (16/11 is a
// Sunday) and 16/12/2025 at 0.18, 0.51, 0.84, 1.17, 1.50 and 1.83 % of
// interest from the second on. By hand, to the cent:
//   balance 12,000 / 7 = 1,714.2857: 1,714.29 from the second on, the first
//   12,000 - 6 x 1,714.29 = 1,714.26; interest 1,714.29 x 0.18 % = 3.0857
//   -> 3.09, x 0.51 % = 8.7429 -> 8.74, x 0.84 % = 14.4000 -> 14.40,
//   x 1.17 % = 20.0572 -> 20.06, x 1.50 % = 25.7144 -> 25.71,
//   x 1.83 % = 31.3715 -> 31.37;
//   first advance 40 % of 12,000 = 4,800 / 7 = 685.7143: 685.71, the first
//   4,800 - 6 x 685.71 = 685.74; interest 1.2343 -> 1.23, 3.4971 -> 3.50,
//   5.7600 -> 5.76, 8.0228 -> 8.02, 10.2857 -> 10.29, 12.5485 -> 12.55;
//   second advance 7,200 in one payment on 01/12/2025 (30/11 is a Sunday).
TEST_P(PagamentiF24, TheBalanceAndTheAdvancesAreSplitIntoThePlansInstalments)
{
    std::vector<Aperta> aperte;
    societaConRN(aperte);
    lasciaAcconti(aperte, "7");
    scriptSezioni(aperte, [](TMaskForm& f) { f.PremiComando(cmSalva); });
    ApriQuadroRX();
    passaggio();

    const QStringList colonne{"debito", "rata1", "rata2", "rata3", "rata4", "rata5", "rata6", "rata7", "rata8",
                              "int_2n", "int_3n", "int_4n", "int_5n", "int_6n", "int_7n", "int_8n",
                              "scad1", "scad2", "scad3", "scad4", "scad5", "scad6", "scad7", "scad8"};
    const QString date = "30/06/2025|16/07/2025|20/08/2025|16/09/2025|16/10/2025|17/11/2025|16/12/2025|";
    struct Caso {
        int tipo;
        QString attesi;
    };
    const Caso casi[] = {
        {1, "12000|1714.26|1714.29|1714.29|1714.29|1714.29|1714.29|1714.29|0|3.09|8.74|14.4|20.06|25.71|31.37|0|" + date},
        {2, "4800|685.74|685.71|685.71|685.71|685.71|685.71|685.71|0|1.23|3.5|5.76|8.02|10.29|12.55|0|" + date},
        {3, "7200|7200|0|0|0|0|0|0|0|0|0|0|0|0|0|0|01/12/2025|||||||"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.tipo);
        QStringList letti;
        QVariantList v(colonne.size());
        ASSERT_TRUE(SQLGetValoreCampi(debiti, {"key1", "tipoimpost"}, {Contribuente, c.tipo}, colonne, v));
        for (int i = 0; i < v.size(); ++i) {
            if (colonne[i].startsWith(QLatin1String("scad"))) {
                // A date, read back as the engine gives it.
                letti << (v[i].typeId() == QMetaType::QDate ? v[i].toDate().toString(QStringLiteral("dd/MM/yyyy"))
                                                            : v[i].toString().trimmed());
            } else {
                letti << TImporto::DaValore(v[i]).Testo();
            }
        }
        EXPECT_EQ(letti.join(QLatin1Char('|')).toStdString(), c.attesi.toStdString());
    }
}

// The split of the advances of a company whose activity is under the indices
// of fiscal reliability, read from the table of activity codes the program
// ships: half and half whatever RF's cause of exclusion from the indices,
// except revenues above their limit of 5,164,569 euro (cause 3), which
// gives 40 and 60 as for every other company. The Agency's resolution 93/E
// of 12/11/2019: the halves go to whoever carries on an activity with an
// index, applied or not, with revenues within that limit. IRES at 24 % of
// 50,000 = 12,000: 6,000 and 6,000, or 4,800 and 7,200.
TEST_P(PagamentiF24, AnActivityUnderTheIndicesSplitsTheAdvancesInHalves)
{
    std::vector<Aperta> aperte;
    societaConRN(aperte);
    struct Caso {
        const char* attivita;
        const char* causa;
        const char *prima, *seconda;
    };
    const Caso casi[] = {
        {"682001", "", "6000", "6000"},
        {"68.20.02", "", "6000", "6000"},  // typed with its dots
        {"682001", "1", "6000", "6000"},   // begun in the year
        {"682001", "7", "6000", "6000"},   // several activities
        {"682001", "3", "4800", "7200"},   // revenues above the limit
        {"682001", "03", "4800", "7200"},
        {"620100", "", "4800", "7200"},  // an activity without an index
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.attivita) + " cause " + c.causa);
        aggiorna(GetNomeTabellaRes(500), {"cod_att_"}, {QString::fromLatin1(c.attivita)});
        aggiorna(GetNomeTabellaRes(6), {"rf001002"}, {QString::fromLatin1(c.causa)});
        const Acconti a = lasciaAcconti(aperte, "1");
        EXPECT_EQ(a.prima.Testo().toStdString(), c.prima);
        EXPECT_EQ(a.seconda.Testo().toStdString(), c.seconda);
    }

    // The halves reach the archive with their codes, in one payment each.
    aggiorna(GetNomeTabellaRes(500), {"cod_att_"}, {QStringLiteral("682001")});
    aggiorna(GetNomeTabellaRes(6), {"rf001002"}, {QStringLiteral("1")});
    lasciaAcconti(aperte, "1");
    EXPECT_EQ(passaDebiti(aperte, {1, 2, 3}), "2003|2024|12000 2001|2025|6000 2002|2025|6000");
}

// A non-operating company's IRES surcharge (line RQ62, section XVIII of RQ)
// reaches the archive with its own codes: advances 2018 and 2019, balance
// 2020 (the Agency's resolution 48/E of 14/05/2012), not the codes of the
// financial intermediaries' surcharge. Surcharge 10,500 (10.5 % of
// 100,000): advances 40 % = 4,200 and 60 % = 6,300; the balance left after
// the excess of the previous return, 2,000.
TEST_P(PagamentiF24, ANonOperatingCompanysSurchargeReachesTheArchiveWithItsCodes)
{
    anagrafica(QStringLiteral("1"));
    inserisci(GetNomeTabellaRes(38), {"key1", "key2", "rq062010", "rq062017"}, {Contribuente, 1, 10500, 2000});
    std::vector<Aperta> aperte;
    const Acconti a = lasciaAcconti(aperte, "1");
    EXPECT_EQ(a.primaRq62.Testo().toStdString(), "4200");
    EXPECT_EQ(a.secondaRq62.Testo().toStdString(), "6300");
    EXPECT_EQ(passaDebiti(aperte, {45, 46, 47}), "2020|2024|2000 2018|2025|4200 2019|2025|6300");
}

// The shipped tables name every surcharge by what it is and give each debt
// of the return its code: the non-operating companies' surcharge 2018, 2019
// and 2020 (resolution 48/E of 14/05/2012); the financial intermediaries'
// 3.5 % surcharge 2041, 2042 and, for its balance and the credit of section
// XI of RQ, 2025 (resolution 49/E of 16/05/2019).
TEST_P(PagamentiF24, TheSurchargesHaveTheirOwnCodesAndNames)
{
    const QString tipi = NomeTabellaF24(QStringLiteral("_tdqrv"));
    const std::pair<int, const char*> codici[] = {{45, "2020"}, {46, "2018"}, {47, "2019"},
                                                  {84, "2041"}, {85, "2042"}, {68, "2025"}};
    for (const auto& [tipo, codice] : codici)
        EXPECT_EQ(testo(QStringLiteral("select ct from ") + tipi + QStringLiteral(" where key1 = ") +
                        Virgolette(QString::number(tipo))),
                  QLatin1String(codice))
            << tipo;
    const std::pair<const char*, const char*> nomi[] = {
        {"2018", "Maggiorazione IRES - acconto prima rata"},
        {"2019", "Maggiorazione IRES - acconto seconda rata o in unica soluzione"},
        {"2020", "Maggiorazione IRES - saldo"},
        {"2041", "Addizionale IRES per gli intermediari finanziari - Acconto prima rata"},
        {"2042", "Addizionale IRES per gli intermediari finanziari - Acconto seconda rata o in unica soluzione"},
        {"2025", "Addizionale IRES per gli intermediari finanziari - Saldo"},
    };
    for (const auto& [codice, nome] : nomi) {
        QString sezione, formato;
        TImporto minimo;
        ASSERT_TRUE(Get_CT_versamenti(QLatin1String(codice), sezione, formato, minimo)) << codice;
        EXPECT_EQ(sezione, "1") << codice;
        EXPECT_TRUE(testo(QStringLiteral("select descrizion from ") + GetNomeTabellaRes(204, 0, QStringLiteral("F24-v12.INF")) +
                          QStringLiteral(" where key1 = ") + Virgolette(QLatin1String(codice)))
                        .startsWith(QLatin1String(nome)))
            << codice;
    }
    // The credit of section XI goes under its balance's code, which RX reads
    // DI's payments by; the old code is no longer offered.
    QString sezione, formato;
    TImporto minimo;
    EXPECT_FALSE(Get_CT_versamenti(QStringLiteral("2015"), sezione, formato, minimo));
}

// Road test. A company's return typed through the open forms: the approval
// of the statements on the frontispiece (30/04/2025), an income of 51,421
// (IRES 24 %: 12,341.04, 12,341 in RN) and 10,000 of advances paid in RN; the
// advance screen left as a new user leaves it; command 406. By hand:
//   advances on 12,341: the first 40 % = 4,936.40, the second 7,404.60;
//   balance 12,341 - 10,000 = 2,341.00;
//   the plan left unchosen is plan 2 (the approval within 120 days of the
//   period end) in one payment: balance and first advance due 30/06/2025,
//   the second advance on 01/12/2025 (30/11/2025 is a Sunday).
// Then the user asks four instalments on the advance screen and passes the
// return again; the debts screen splits each debt of the plan by hand:
//   balance 2,341 / 4 = 585.25 each; interest 585.25 x 0.18 % = 1.05345
//   -> 1.05, x 0.51 % = 2.984775 -> 2.98, x 0.84 % = 4.9161 -> 4.92;
//   first advance 4,936.40 / 4 = 1,234.10 each; interest 2.22138 -> 2.22,
//   6.29391 -> 6.29, 10.36644 -> 10.37;
//   due 30/06, 16/07, 20/08 and 16/09/2025.
TEST_P(PagamentiF24, AReturnTypedThroughTheFormsReachesTheArchiveInCentsWithItsDates)
{
    anagrafica(QStringLiteral("1"));
    std::vector<Aperta> aperte;
    scriptSezioni(aperte, [](TMaskForm& f) {
        digita(f, QRV_MASK(3, 119), QStringLiteral("30/04/2025"));
        f.PremiComando(cmSalva);
    });
    ApriFrontespizio();
    inserisci(GetNomeTabellaRes(6), {"key1", "rf004001", "rf062001"}, {Contribuente, 51421, 51421});
    scriptSezioni(aperte, [](TMaskForm& f) {
        digita(f, 991, QStringLiteral("10000"));
        f.PremiComando(cmSalva);
    });
    ApriQuadroRN();
    QMap<int, QString> schermo;
    scriptSezioni(aperte, [&](TMaskForm& f) {
        for (int id : {QRV_MASK(16, 103), QRV_MASK(16, 104), QRV_MASK(16, 105), QRV_MASK(16, 106), QRV_MASK(16, 107),
                       QRV_MASK(16, 130), QRV_MASK(16, 132)})
            schermo[id] = GetIdMaskAsString(id, false).trimmed();
        f.PremiComando(cmSalva);
    });
    ApriAcconti();
    EXPECT_EQ(schermo.value(103), "30/04/2025");
    EXPECT_EQ(schermo.value(104), "2");
    EXPECT_EQ(schermo.value(105), "Saldo e primo acconto entro il 30/06/2025");
    EXPECT_EQ(schermo.value(106), "7");
    EXPECT_EQ(schermo.value(107), "1");
    EXPECT_EQ(TImporto::Da(schermo.value(130)), TImporto::Da(QStringLiteral("4936.40")));
    EXPECT_EQ(TImporto::Da(schermo.value(132)), TImporto::Da(QStringLiteral("7404.60")));
    scriptSezioni(aperte, [](TMaskForm& f) { f.PremiComando(cmSalva); });
    ApriQuadroRX();
    passaggio();

    const auto archivio = [this](const QStringList& colonne) {
        return righeDebiti(colonne, QStringLiteral("key1 = ") + Virgolette(Contribuente));
    };
    const QStringList una{"cod_trib_", "periodo", "debito", "rate", "rata1", "scad1"};
    EXPECT_EQ(archivio(una).join(QLatin1Char(' ')).toStdString(),
              "2003|2024|2341|1|2341|30/06/2025 2001|2025|4936.4|1|4936.4|30/06/2025 "
              "2002|2025|7404.6|1|7404.6|01/12/2025");

    // Four instalments asked on the advance screen, the return passed again.
    scriptSezioni(aperte, [](TMaskForm& f) {
        digita(f, QRV_MASK(16, 107), QStringLiteral("4"));
        f.PremiComando(cmSalva);
    });
    ApriAcconti();
    passaggio();
    const QStringList quattro{"cod_trib_", "rate",   "rata1",  "rata2", "rata3", "rata4", "rata5", "int_2n",
                              "int_3n",    "int_4n", "scad1",  "scad2", "scad3", "scad4"};
    const QString date = "30/06/2025|16/07/2025|20/08/2025|16/09/2025";
    EXPECT_EQ(archivio(quattro).join(QLatin1Char(' ')).toStdString(),
              ("2003|4|585.25|585.25|585.25|585.25|0|1.05|2.98|4.92|" + date +
               " 2001|4|1234.1|1234.1|1234.1|1234.1|0|2.22|6.29|10.37|" + date +
               " 2002|1|7404.6|0|0|0|0|0|0|0|01/12/2025|||")
                  .toStdString());

    // The debts screen shows its first element, the first advance, as stored.
    QMap<int, QString> debito;
    scriptSezioni(aperte, [&](TMaskForm&) {
        for (int id : {112, 113, 114, 115, 116, 117, 119})
            debito[id] = GetIdMaskAsString(id, false).trimmed();
    });
    ASSERT_TRUE(ApriDebitiF24());
    EXPECT_EQ(debito.value(113), "4");
    EXPECT_EQ(TImporto::Da(debito.value(112)), TImporto::Da(QStringLiteral("4936.40")));
    EXPECT_EQ(TImporto::Da(debito.value(115)), TImporto::Da(QStringLiteral("1234.10")));
    EXPECT_EQ(TImporto::Da(debito.value(117)), TImporto::Da(QStringLiteral("1234.10")));
    EXPECT_EQ(TImporto::Da(debito.value(119)), TImporto::Da(QStringLiteral("2.22")));
    EXPECT_EQ(debito.value(114), "30/06/2025");
    EXPECT_EQ(debito.value(116), "16/07/2025");
}

// A company whose RN was computed and passed joins the consolidation: the
// frontispiece's save says that RN's figures go and, once confirmed, drops
// them with what RX and the advance screen took from them, in the save's
// transaction: RX, which held nothing but RN's balance, goes; the tree shows
// RN and RX empty, the file and the summary hold none of their figures and
// the passage that follows empties the archive. Answered No, the box is not
// saved and nothing goes.
TEST_P(PagamentiF24, TheConsolidationBoxTakesRNsFiguresOutOfTheReturn)
{
    anagrafica(QStringLiteral("1"));
    // What the file needs: an intermediary, the company's name and period.
    if (!EsisteTabella(GetNomeTabellaRes(201)))
        ASSERT_TRUE(CreaTabellaDaIdRes(201, QString(), QString(), false, false));
    inserisci(GetNomeTabellaRes(201), {"key1", "tipo_utent", "cognome"},
              {QStringLiteral("01234567897"), QStringLiteral("10"), QStringLiteral("STUDIO ROSSI SRL")});
    aggiorna(GetNomeTabellaRes(3), {"denominazi", "daperiodo", "aperiodo"},
             {QStringLiteral("ACME SRL"), QDate(2024, 1, 1), QDate(2024, 12, 31)});
    // The frontispiece's boxes follow the sections' rows, as a start sets it.
    ServiziMaschere().RigheQuadroCambiate = AggiornaBoxQuadroCompilato;
    struct Ripristina {
        ~Ripristina() { ServiziMaschere().RigheQuadroCambiate = nullptr; }
    } ripristina;
    inserisci(GetNomeTabellaRes(6), {"key1", "rf004001", "rf062001"}, {Contribuente, 50000, 50000});
    aggiorna(GetNomeTabellaRes(3), {"qrf"}, {QStringLiteral("X")});
    std::vector<Aperta> aperte;
    scriptSezioni(aperte, [](TMaskForm& f) { f.PremiComando(cmSalva); });
    ApriQuadroRN();
    const auto griglia = ServiziMaschere().ViewDBGridFormBySQL;
    ServiziMaschere().ViewDBGridFormBySQL = [](const QString&, const QString&, const QString&, const QString&, int,
                                               QString& scelto) {
        scelto = QStringLiteral("2");
        return true;
    };
    scriptSezioni(aperte, [](TMaskForm& f) {
        THandleEventParams p;
        HandleEventAcconti(MSG_ON_CLICK_EDIT_BUTTON, QRV_MASK(16, 104), 0, p);
        digita(f, QRV_MASK(16, 107), QStringLiteral("1"));
        f.PremiComando(cmSalva);
    });
    ApriAcconti();
    ServiziMaschere().ViewDBGridFormBySQL = griglia;
    scriptSezioni(aperte, [](TMaskForm& f) { f.PremiComando(cmSalva); });
    ApriQuadroRX();
    passaggio();
    const QString mio = QStringLiteral(" where key1 = ") + Virgolette(Contribuente);
    const QString rn = GetNomeTabellaRes(5), acconti = GetNomeTabellaRes(16);
    ASSERT_EQ(valore(QStringLiteral("select count(*) from ") + rn + mio).toInt(), 1);
    ASSERT_EQ(valore(QStringLiteral("select count(*) from ") + debiti + mio).toInt(), 3);
    ASSERT_EQ(importo(QStringLiteral("select rx001001 from ") + GetNomeTabellaRes(15) + mio), TImporto(12000));
    ASSERT_TRUE(FileTelematicoDi(Contribuente).contains("RX001001"));
    const QString domanda = QStringLiteral("il quadro RN non va compilato");

    // No: the box is not saved, RN stays.
    dialoghi().expectButton(domanda, mrNo);
    scriptSezioni(aperte, [](TMaskForm& f) {
        SetIdMaskAsString(QRV_MASK(3, 961), QStringLiteral("X"));
        f.PremiComando(cmSalva);
    });
    ApriFrontespizio();
    EXPECT_TRUE(valore(QStringLiteral("select consolida from ") + GetNomeTabellaRes(3) + mio).toString().trimmed().isEmpty());
    EXPECT_EQ(valore(QStringLiteral("select count(*) from ") + rn + mio).toInt(), 1);

    // Yes: RN goes, and what RX and the advances took from it.
    dialoghi().expectButton(domanda, mrYes);
    scriptSezioni(aperte, [](TMaskForm& f) {
        SetIdMaskAsString(QRV_MASK(3, 961), QStringLiteral("X"));
        f.PremiComando(cmSalva);
    });
    ApriFrontespizio();
    EXPECT_EQ(valore(QStringLiteral("select consolida from ") + GetNomeTabellaRes(3) + mio).toString().trimmed(), "X");
    EXPECT_EQ(valore(QStringLiteral("select count(*) from ") + rn + mio).toInt(), 0);
    EXPECT_EQ(valore(QStringLiteral("select count(*) from ") + GetNomeTabellaRes(64) + mio).toInt(), 0);
    EXPECT_EQ(importo(QStringLiteral("select rata1irpeg from ") + acconti + mio), TImporto());
    EXPECT_EQ(importo(QStringLiteral("select rata2irpeg from ") + acconti + mio), TImporto());
    // RX held RN's balance alone: its row goes, with no message.
    EXPECT_EQ(valore(QStringLiteral("select count(*) from ") + GetNomeTabellaRes(15) + mio).toInt(), 0);
    EXPECT_EQ(dialoghi().pendingExpectations(), 0);
    // The tree: RN (position 5) and RX (position 15) empty.
    EXPECT_EQ(ReadStatusSQ(Contribuente).mid(4, 1).toStdString(), "V");
    EXPECT_EQ(ReadStatusSQ(Contribuente).mid(14, 1).toStdString(), "V");
    // The file and the summary hold none of RN's and RX's figures.
    const QByteArray file = FileTelematicoDi(Contribuente);
    ASSERT_FALSE(file.isEmpty());
    for (const char* codice : {"RN0", "RX0"})
        EXPECT_FALSE(file.contains(codice)) << codice;
    TSorgenteDatabase sorgente;
    QStringList riepilogo;
    ASSERT_TRUE(RigheRiepilogo(sorgente, Contribuente, riepilogo));
    const QStringList figure = riepilogo.filter(QRegularExpression(QStringLiteral("(^RN\\d|RX colonna|Primo acconto "
                                                                                  "IRES|Secondo acconto IRES).*\\d")));
    EXPECT_TRUE(figure.isEmpty()) << figure.join('\n').toStdString();
    // The passage that follows takes the balance and the advances out of the
    // archive, and passes no credit.
    passaggio();
    EXPECT_EQ(valore(QStringLiteral("select count(*) from ") + debiti + mio).toInt(), 0);
    EXPECT_EQ(valore(QStringLiteral("select count(*) from ") + crediti + mio).toInt(), 0);
}

// A second return of the company (its key extended with "_2") typed through
// the forms after the first was passed: the approval date on its
// frontispiece, RN with last year's 10,000 of advances, the advance screen
// left with its plan in four instalments, RX. Command 406 writes its debts
// under the company's code, each marked with the second return's key; its
// debts screen shows them with their codes and instalments; the first
// return's debts stay as they were; the December run recomputes its second
// advance on RN's new base, in cents. By hand: 51,421 at 24 % = 12,341.04,
// less 10,000 = 2,341 (four instalments of 585.25); the base 12,341 gives
// 4,936.40 and 7,404.60; the new base 12,341.55 gives a second advance of
// 60 %, 7,404.93.
TEST_P(PagamentiF24, ASecondReturnOfTheCompanyGetsItsOwnDebtsUnderTheCompanysCode)
{
    anagrafica(QStringLiteral("1"));
    std::vector<Aperta> aperte;
    inserisci(GetNomeTabellaRes(6), {"key1", "rf004001", "rf062001"}, {Contribuente, 50000, 50000});
    scriptSezioni(aperte, [](TMaskForm& f) { f.PremiComando(cmSalva); });
    ApriQuadroRN();
    lasciaAcconti(aperte, "1");
    scriptSezioni(aperte, [](TMaskForm& f) { f.PremiComando(cmSalva); });
    ApriQuadroRX();
    passaggio();
    const auto righe = [this](const QString& Dove) {
        return righeDebiti({"cod_trib_", "debito", "rate", "rata1", "rata2", "int_2n", "scad1", "scad2", "dichiaraz"},
                           Dove)
            .join(QLatin1Char(' '));
    };
    const QString seconda = Contribuente + QStringLiteral("_2");
    const QString prima = QStringLiteral("key1 = ") + Virgolette(Contribuente) +
                          QStringLiteral(" and (dichiaraz is null or dichiaraz <> ") + Virgolette(seconda) +
                          QStringLiteral(")");
    const QString primaDebiti = righe(prima);
    ASSERT_EQ(valore(QStringLiteral("select count(*) from ") + debiti + QStringLiteral(" where ") + prima).toInt(), 3);

    // The second return, typed as the first.
    inserisci(GetNomeTabellaRes(3), {"key1"}, {seconda});
    inserisci(GetNomeTabellaRes(6), {"key1", "rf004001", "rf062001"}, {seconda, 51421, 51421});
    PrgConf.CurrDich.CodFiscEsteso = seconda;
    scriptSezioni(aperte, [](TMaskForm& f) {
        digita(f, QRV_MASK(3, 119), QStringLiteral("30/04/2025"));
        f.PremiComando(cmSalva);
    });
    ApriFrontespizio();
    scriptSezioni(aperte, [](TMaskForm& f) {
        digita(f, 991, QStringLiteral("10000"));
        f.PremiComando(cmSalva);
    });
    ApriQuadroRN();
    scriptSezioni(aperte, [](TMaskForm& f) {
        digita(f, QRV_MASK(16, 107), QStringLiteral("4"));
        f.PremiComando(cmSalva);
    });
    ApriAcconti();
    scriptSezioni(aperte, [](TMaskForm& f) { f.PremiComando(cmSalva); });
    ApriQuadroRX();
    passaggio();

    const QString suoi = QStringLiteral("key1 = ") + Virgolette(Contribuente) + QStringLiteral(" and dichiaraz = ") +
                         Virgolette(seconda);
    const QString date = QStringLiteral("30/06/2025|16/07/2025|");
    EXPECT_EQ(righe(suoi).toStdString(),
              ("2003|2341|4|585.25|585.25|1.05|" + date + seconda + " 2001|4936.4|4|1234.1|1234.1|2.22|" + date +
               seconda + " 2002|7404.6|1|7404.6|0|0|01/12/2025||" + seconda)
                  .toStdString());
    EXPECT_EQ(valore(QStringLiteral("select count(*) from ") + debiti + QStringLiteral(" where key1 = ") +
                     Virgolette(seconda))
                  .toInt(),
              0);
    EXPECT_EQ(righe(prima), primaDebiti);

    // The debts screen shows the company's debts, the second return's among
    // them, each with its code and its plan's instalments.
    QStringList elementi;
    scriptSezioni(aperte, [&](TMaskForm& f) {
        for (int i = 0; i < 6; ++i) {
            QStringList e;
            for (int id : {148, 112, 113, 115, 114})
                e << GetIdMaskAsString(id, false).trimmed();
            elementi << e.join(QLatin1Char('|'));
            f.PremiComando(cmSuccessivo);
        }
    });
    ASSERT_TRUE(ApriDebitiF24());
    const auto elemento = [](const char* Cod, const char* Importo, const char* Rate, const char* Rata,
                             const char* Data) {
        return QStringList{QString::fromLatin1(Cod), TImporto::Da(QString::fromLatin1(Importo)).Testo(),
                           QString::fromLatin1(Rate), TImporto::Da(QString::fromLatin1(Rata)).Testo(),
                           QString::fromLatin1(Data)}
            .join(QLatin1Char('|'));
    };
    QStringList letti;
    for (const QString& e : elementi) {
        QStringList c = e.split(QLatin1Char('|'));
        if (c.size() == 5) {
            c[1] = TImporto::Da(c[1]).Testo();
            c[3] = TImporto::Da(c[3]).Testo();
        }
        letti << c.join(QLatin1Char('|'));
    }
    for (const QString& atteso : {elemento("2003", "2341", "4", "585.25", "30/06/2025"),
                                  elemento("2001", "4936.40", "4", "1234.10", "30/06/2025"),
                                  elemento("2002", "7404.60", "1", "7404.60", "01/12/2025")})
        EXPECT_TRUE(letti.contains(atteso)) << atteso.toStdString() << "\n" << letti.join('\n').toStdString();

    // December: RN's base has grown; the run recomputes the second advance.
    ASSERT_TRUE(UpdateValoreCampo(GetNomeTabellaRes(5), QStringLiteral("key1"), seconda, {QStringLiteral("acconto")},
                                  {TImporto::Da(QStringLiteral("12341.55")).ToDouble()}));
    TOpzioniAccontiDicembre o;
    o.SbloccoDichiarazioni = false;
    o.Report = false;
    TEsitoAccontiDicembre esito;
    ASSERT_TRUE(EseguiAccontiDicembre(o, esito));
    EXPECT_TRUE(esito.Passate.contains(seconda));
    EXPECT_EQ(importo(QStringLiteral("select rata2irpeg from ") + GetNomeTabellaRes(16) +
                      QStringLiteral(" where key1 = ") + Virgolette(seconda)),
              TImporto::Da(QStringLiteral("7404.93")));
    EXPECT_EQ(importo(QStringLiteral("select rata1 from ") + debiti + QStringLiteral(" where ") + suoi +
                      QStringLiteral(" and tipoimpost = 3")),
              TImporto::Da(QStringLiteral("7404.93")));
    EXPECT_EQ(righe(prima), primaDebiti);
    EXPECT_EQ(PrgConf.CurrDich.CodFiscReale, Contribuente);
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, seconda);
}

// Road test of a newcomer's return. RF's profit of 100,000 typed through its
// form, RN looked at and saved, RX and the advance screen never opened. By
// hand: IRES 24 % of 100,000 = 24,000, no advances paid, so a balance of
// 24,000; the advances on 24,000, 40 % and 60 %: 9,600 and 14,400.
// "Ricalcolo" makes RX and the advance screen from RN; the return is
// verified and passed: the balance and both advances reach the archive, and
// the return stays verified. Without "Ricalcolo" (the second company) the
// passage makes them itself before it reads them: the same three debts.
TEST_P(PagamentiF24, TheBalanceReachesTheArchiveWhenRXWasNeverOpened)
{
    dichiarazioneAcme();
    // The advances' step of the recalculation, as a start installs it.
    ServiziProdotto().RicalcoloAcconti = [] { return RicalcoloAccontiDaRN(); };
    struct Ripristina {
        ~Ripristina() { ServiziProdotto().RicalcoloAcconti = nullptr; }
    } ripristina;
    const QString rx = GetNomeTabellaRes(15), acconti = GetNomeTabellaRes(16);
    const auto righe = [this](const QString& Cf) {
        return righeDebiti({"cod_trib_", "periodo", "debito"}, QStringLiteral("key1 = ") + Virgolette(Cf))
            .join(QLatin1Char(' '))
            .toStdString();
    };
    const auto conta = [this](const QString& Tabella, const QString& Cf) {
        return valore(QStringLiteral("select count(*) from ") + Tabella + QStringLiteral(" where key1 = ") +
                      Virgolette(Cf))
            .toInt();
    };
    const char* attesi = "2003|2024|24000 2001|2025|9600 2002|2025|14400";
    for (const bool ricalcolo : {true, false}) {
        SCOPED_TRACE(ricalcolo ? "Ricalcolo" : "no Ricalcolo");
        const QString cf = ricalcolo ? Contribuente : Altro;
        if (!ricalcolo) {
            inserisci(GetNomeTabellaRes(3), {"key1", "denominazi", "daperiodo", "aperiodo"},
                      {cf, QStringLiteral("BETA SRL"), QDate(2024, 1, 1), QDate(2024, 12, 31)});
            PrgConf.CurrDich.CodFiscReale = PrgConf.CurrDich.CodFiscEsteso = cf;
        }
        inserisci(GetNomeTabellaRes(0), {"key1", "cogn_rag_s"}, {cf, QStringLiteral("SOCIETA SRL")});
        inserisci(GetNomeTabellaRes(500), {"key1", "cod_nat_gi"}, {cf, QStringLiteral("1")});
        std::vector<Aperta> aperte;
        scriptSezioni(aperte, [](TMaskForm& f) {
            digita(f, QRV_MASK(6, 113), QStringLiteral("100000"));
            f.PremiComando(cmSalva);
        });
        ApriQuadroRF();
        TImporto ires;
        scriptSezioni(aperte, [&](TMaskForm& f) {
            ires = Campo(QRV_MASK(5, 134));
            f.PremiComando(cmSalva);
        });
        ApriQuadroRN();
        EXPECT_EQ(ires, TImporto(24000));
        ASSERT_EQ(conta(rx, cf), 0);
        ASSERT_EQ(conta(acconti, cf), 0);
        if (ricalcolo) {
            dialoghi().expect(QStringLiteral("Ricalcolo della dichiarazione eseguito."));
            EseguiComandoMenuPrg(615);
            EXPECT_EQ(importo(QStringLiteral("select rx001001 from ") + rx + QStringLiteral(" where key1 = ") +
                              Virgolette(cf)),
                      TImporto(24000));
            EXPECT_EQ(conta(acconti, cf), 1);
            // Nothing is left to recalculate: the box would be ticked.
            EXPECT_FALSE(EsisteQuadroDaRivedere(cf));
            // RX shows filled in the tree.
            EXPECT_NE(ReadStatusSQ(cf).mid(14, 1).toStdString(), "V");
        }
        ASSERT_TRUE(SetDichiarazioneVerificata(cf, true, true));
        passaggio(ricalcolo ? QStringLiteral("passaggio-f24-ricalcolo.png") : QStringLiteral("passaggio-f24.png"));
        EXPECT_EQ(righe(cf), attesi);
        EXPECT_TRUE(IsDichiarazioneVerificata(cf));
        EXPECT_EQ(conta(rx, cf), 1);
    }
}

// A company at a loss (RF's loss of 20,000 typed through its form, RN
// saved): RN owes nothing, RX's carry-in gives nothing, so "Ricalcolo"
// makes no RX and says nothing but its outcome; the passage that follows
// has nothing to refuse and writes no debt.
TEST_P(PagamentiF24, ALossMakesNoRXAndThePassageWritesNoDebt)
{
    dichiarazioneAcme();
    anagrafica(QStringLiteral("1"));
    ServiziProdotto().RicalcoloAcconti = [] { return RicalcoloAccontiDaRN(); };
    struct Ripristina {
        ~Ripristina() { ServiziProdotto().RicalcoloAcconti = nullptr; }
    } ripristina;
    std::vector<Aperta> aperte;
    scriptSezioni(aperte, [](TMaskForm& f) {
        digita(f, QRV_MASK(6, 114), QStringLiteral("20000"));
        f.PremiComando(cmSalva);
    });
    ApriQuadroRF();
    scriptSezioni(aperte, [](TMaskForm& f) { f.PremiComando(cmSalva); });
    ApriQuadroRN();
    const QString mio = QStringLiteral(" where key1 = ") + Virgolette(Contribuente);
    ASSERT_EQ(valore(QStringLiteral("select count(*) from ") + GetNomeTabellaRes(5) + mio).toInt(), 1);
    dialoghi().expect(QStringLiteral("Ricalcolo della dichiarazione eseguito."));
    EseguiComandoMenuPrg(615);
    EXPECT_EQ(valore(QStringLiteral("select count(*) from ") + GetNomeTabellaRes(15) + mio).toInt(), 0);
    EXPECT_EQ(ReadStatusSQ(Contribuente).mid(14, 1).toStdString(), "V");
    ASSERT_TRUE(SetDichiarazioneVerificata(Contribuente, true, true));
    passaggio();
    EXPECT_EQ(valore(QStringLiteral("select count(*) from ") + debiti + mio).toInt(), 0);
    EXPECT_EQ(dialoghi().pendingExpectations(), 0);
}
