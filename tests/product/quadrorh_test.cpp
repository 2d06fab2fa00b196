// The holdings in partnerships through the open form: the holdings typed in RH
// are computed and saved, RN takes its figures from them, and a save of RH
// marks RN for review.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "database/resinfo.h"
#include "database/tabellegenerali.h"
#include "database/statosq.h"
#include "filing/filetelematico.h"
#include "filing/sorgentedatabase.h"
#include "framework/importo.h"
#include "masks/engine/fieldapi.h"
#include "masks/engine/maskdefs.h"
#include "product/sections/frontespizio.h"
#include "product/sections/quadri.h"
#include "tests/product/ambiente.h"
#include "tests/product/apertura.h"
#include "tests/product/filetelematicoprova.h"
#include "tests/product/calcoli/importoprova.h"

using namespace qrvtest;
using qrv::calcoli::TImporto;

namespace {

class QuadroRHForm : public ProdottoTest {
protected:
    QList<int> tabelle() const override { return {3, 0, 500, 495}; }
    std::vector<Aperta> aperte;

    static QString relazione(int IdRes) { return ReadRelazioniQuadri(Contribuente).mid(IdRes - 1, 1); }
    // A column of the taxpayer's first RH row.
    double rh(const char* colonna)
    {
        return valore(QStringLiteral("select %1 from %2 where key1 = \"%3\" and key2 = 1")
                          .arg(QLatin1String(colonna), GetNomeTabellaRes(65), Contribuente))
            .toDouble();
    }
};
QRV_DB_SUITE(QuadroRHForm);


} // namespace

// By hand: a partnership in ordinary accounts with income 5,000 of which
// 2,000 minimum income, another with a loss of 10,000. RH: income 5,000,
// losses 10,000, net 5,000 - 10,000 below the minimum, so 2,000; the losses
// not offset 10,000 - (5,000 - 2,000) = 7,000; total 2,000.
// RN: the minimum income 2,000; the losses it may offset |5,000 - 2,000 -
// 10,000| = 7,000 come off RF's income 100,000: 93,000. The filing file has
// RH's boxes in their formats.
TEST_P(QuadroRHForm, HoldingsTypedInRHReachRNAndMarkItForReview)
{
    // The reference tables, as after a start.
    ASSERT_TRUE(AggiornaTabelleGenerali());
    anagrafica(QStringLiteral("1"));
    inserisci(GetNomeTabellaRes(0), {"key1", "cogn_rag_s"}, {Contribuente, QStringLiteral("ACME SRL")});
    ASSERT_TRUE(CreaTabellaDaIdRes(201, QString(), QString(), false, false));
    inserisci(GetNomeTabellaRes(201), {"key1", "tipo_utent", "cognome"},
              {QStringLiteral("01234567897"), QStringLiteral("10"), QStringLiteral("STUDIO ROSSI SRL")});
    aggiorna(GetNomeTabellaRes(3), {"denominazi", "daperiodo", "aperiodo"},
             {QStringLiteral("ACME SRL"), QDate(2024, 1, 1), QDate(2024, 12, 31)});
    inserisci(GetNomeTabellaRes(6), {"key1", "rf062001"}, {Contribuente, 100000});
    // RN computed and saved before RH has rows.
    scriptSezioni(aperte, [](TMaskForm& f) { f.PremiComando(cmSalva); });
    ApriQuadroRN();
    ASSERT_EQ(aperte.size(), 1u);
    EXPECT_EQ(relazione(5), "V");

    struct Visto {
        int idMask;
        const char* valore;
    };
    const Visto attesiRH[] = {{165, "5000"}, {166, "10000"}, {1165, "2000"}, {167, "2000"},
                              {1167, "7000"}, {169, "2000"}, {171, "2000"},  {173, "2000"}};
    std::vector<TImporto> vistiRH;
    int listaTipi = 0;
    QString messaggioCF;
    std::vector<int> senzaAnagrafica;
    scriptSezioni(aperte, [&](TMaskForm& f) {
        // The six tax codes are linked to the central registry.
        for (int id : {103, 113, 123, 133, 143, 154})
            if (!f.GetMaskObj(id, false) || !f.GetMaskObj(id, false)->LinkAnagrUnica)
                senzaAnagrafica.push_back(id);
        // A holding's VAT number with a wrong check digit is told when left; the user corrects it.
        dialoghi().expect(QStringLiteral("Partita IVA: errata"));
        digita(f, 103, QStringLiteral("00987654321"));
        digita(f, 104, QString());
        messaggioCF = dialoghi().shown().empty() ? QString() : dialoghi().shown().back().text;
        digita(f, 103, QStringLiteral("00987654324"));
        digita(f, 104, QStringLiteral("1"));
        listaTipi = int(f.GetMaskObj(104, false)->Campo().ComboBoxValore().size());
        digita(f, 106, QStringLiteral("5000"));
        digita(f, 109, QStringLiteral("2000"));
        digita(f, 113, QStringLiteral("01234567897"));
        digita(f, 114, QStringLiteral("1"));
        digita(f, 116, QStringLiteral("-10000"));
        digita(f, 119, QString());
        for (const Visto& v : attesiRH)
            vistiRH.push_back(Campo(v.idMask));
        f.PremiComando(cmSalva);
    });
    ApriQuadroRH();
    ASSERT_EQ(aperte.size(), 2u);
    EXPECT_EQ(aperte[1].idRes, 65);
    EXPECT_EQ(aperte[1].versione, "12.3.19");
    EXPECT_TRUE(messaggioCF.startsWith(QStringLiteral("Partita IVA: errata"))) << messaggioCF.toStdString();
    EXPECT_TRUE(senzaAnagrafica.empty());
    EXPECT_EQ(listaTipi, 6);
    ASSERT_EQ(vistiRH.size(), std::size(attesiRH));
    for (size_t i = 0; i < vistiRH.size(); ++i)
        EXPECT_EQ(vistiRH[i], E(attesiRH[i].valore)) << attesiRH[i].idMask;
    // Saved where RN reads them, and the code as corrected.
    const std::pair<const char*, double> salvati[] = {{"rh7", 5000}, {"rh7_1", 2000}, {"rh8", 10000},
                                                     {"rh14", 2000}, {"rh16", 2000}};
    for (const auto& [colonna, atteso] : salvati)
        EXPECT_EQ(rh(colonna), atteso) << colonna;
    EXPECT_EQ(valore(QStringLiteral("select rh_m103 from %1 where key1 = \"%2\"").arg(GetNomeTabellaRes(65), Contribuente))
                  .toString()
                  .trimmed(),
              "00987654324");
    EXPECT_EQ(relazione(5), "R");

    // RN's carry-in and computation take RH's figures; its save clears the mark.
    TImporto minimo, reddito;
    scriptSezioni(aperte, [&](TMaskForm& f) {
        minimo = Campo(1112);
        reddito = Campo(102);
        f.PremiComando(cmSalva);
    });
    ApriQuadroRN();
    ASSERT_EQ(aperte.size(), 3u);
    EXPECT_EQ(minimo, E("2000"));
    EXPECT_EQ(reddito, E("93000"));
    EXPECT_EQ(relazione(5), "V");

    // The frontispiece ticks the sections that have rows when it is saved.
    scriptSezioni(aperte, [](TMaskForm& f) { f.PremiComando(cmSalva); });
    ApriFrontespizio();
    const QByteArray testo = FileTelematicoDi(Contribuente);
    ASSERT_FALSE(testo.isEmpty());
    for (const char* atteso : {"RH00100100987654324     ", "RH001002               1", "RH001004            5000",
                               "RH001008            2000", "RH00200101234567897     ", "RH007001            2000",
                               "RH007002            5000", "RH008001           10000", "RH009001            7000", "RH009002            2000",
                               "RH014001            2000", "RH016001            2000"})
        EXPECT_TRUE(testo.contains(atteso)) << atteso;
}
