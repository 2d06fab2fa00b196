// Section RQ through its open form: the buttons, and the figures it computes
// reaching the sections that read them and the filing file.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "filing/filetelematico.h"
#include "filing/sorgentedatabase.h"
#include "masks/engine/fieldapi.h"
#include "masks/engine/maskdefs.h"
#include "masks/engine/maskform.h"
#include "product/calcoli/calcolorn.h"
#include "product/calcoli/calcolorq.h"
#include "product/sections/quadri.h"
#include "product/shell/apriquadro.h"
#include "tests/product/ambiente.h"
#include "tests/product/apertura.h"
#include "tests/product/filetelematicoprova.h"

using namespace qrvtest;

namespace {

class QuadroRQProva : public ProdottoTest {
protected:
    QList<int> tabelle() const override { return {3, 0, 500, 495}; }
    std::vector<Aperta> aperte;
};
QRV_DB_SUITE(QuadroRQProva);

} // namespace

// The F5 buttons of the open form: last year has neither an RX nor an
// advances table here, so 324 and 1325 keep what was typed; 312 takes RN's
// income, the larger of its two (RS shows a profit set aside).
TEST_P(QuadroRQProva, ButtonsWithoutLastYearsTablesLeaveTheFields)
{
    inserisci(GetNomeTabellaRes(5), {"key1", "rn1", "rn6reddito"}, {Contribuente, 8000, 9000});
    inserisci(GetNomeTabellaRes(7), {"key1", "rs139001"}, {Contribuente, 500});
    double reddito = -1, eccedenza = -1, acconti = -1;
    scriptSezioni(aperte, [&](TMaskForm&) {
        SetIdMaskAsString(324, QStringLiteral("11"));
        SetIdMaskAsString(1325, QStringLiteral("22"));
        THandleEventParams p;
        for (int id : {312, 324, 1325})
            HandleEventQuadroRQ(MSG_ON_CLICK_EDIT_BUTTON, id, 116, p);
        reddito = GetIdMaskAsFloat(312);
        eccedenza = GetIdMaskAsFloat(324);
        acconti = GetIdMaskAsFloat(1325);
    });
    ApriQuadroPrg(600);
    ASSERT_EQ(aperte.size(), 1u);
    EXPECT_EQ(reddito, 9000);
    EXPECT_EQ(eccedenza, 11);
    EXPECT_EQ(acconti, 22);
}

// Gains typed in RQ11 and RQ12 give the tax of RQ13 (20 % of 1,500 = 300): RN
// reads it and the filing file carries it in its box, with the lines' gains.
TEST_P(QuadroRQProva, TaxOfRQ13ReachesRNAndTheFile)
{
    inserisci(GetNomeTabellaRes(0), {"key1", "cogn_rag_s"}, {Contribuente, QStringLiteral("ACME SRL")});
    ASSERT_TRUE(CreaTabellaDaIdRes(201, QString(), QString(), false, false));
    inserisci(GetNomeTabellaRes(201), {"key1", "tipo_utent", "cognome"},
              {QStringLiteral("01234567897"), QStringLiteral("10"), QStringLiteral("STUDIO ROSSI SRL")});
    aggiorna(GetNomeTabellaRes(3), {"denominazi", "daperiodo", "aperiodo"},
             {QStringLiteral("ACME SRL"), QDate(2024, 1, 1), QDate(2024, 12, 31)});
    scriptSezioni(aperte, [&](TMaskForm& f) {
        digita(f, 119, QStringLiteral("1000"));
        digita(f, 121, QStringLiteral("500"));
        THandleEventParams p;
        HandleEventQuadroRQ(MSG_CALCOLO, 0, 0, p);
        EXPECT_TRUE(f.EseguiSalva(true, false));
    });
    ApriQuadroPrg(600);
    ASSERT_EQ(aperte.size(), 1u);

    using namespace qrv::calcoli;
    TContestoRN ctx;
    ctx.CodFiscEsteso = Contribuente;
    TCampiTabella rn(5);
    TRipresaRN r;
    ASSERT_TRUE(RipresaQuadroRN(rn, ctx, r));
    EXPECT_EQ(r.rq013002, TImporto(300));

    const QByteArray testo = FileTelematicoDi(Contribuente);
    ASSERT_FALSE(testo.isEmpty());
    for (const char* atteso : {"RQ011002            1000", "RQ012002             500", "RQ013001            1500",
                               "RQ013002             300"})
        EXPECT_TRUE(testo.contains(atteso)) << atteso;
}

// The carry-in reads the taxpayer's rows of RN, RS and RF: RN's larger income,
// RS's amounts, and RF's ISA amounts only when the ISA box is set.
TEST_P(QuadroRQProva, CarryInReadsTheOtherSections)
{
    inserisci(GetNomeTabellaRes(5), {"key1", "rn1", "rn6reddito"}, {Contribuente, 8000, 7000});
    inserisci(GetNomeTabellaRes(7), {"key1", "rs139001", "rs115002nn", "rs175001", "rs175002", "rs176001", "rs176002"},
              {Contribuente, 1, 2, 3, 4, 5, 6});
    inserisci(GetNomeTabellaRes(6), {"key1", "key84", "key86"}, {Contribuente, 300, 30});
    using namespace qrv::calcoli;
    for (const bool isa : {true, false}) {
        TContestoRipresaRQ ctx;
        ctx.CodFiscEsteso = Contribuente;
        ctx.Isa = isa;
        TCampiTabella f(38);
        f.Imposta(378, "9");
        f.Imposta(379, "9");
        TRipresaRQ r;
        ASSERT_TRUE(RipresaQuadroRQ(f, ctx, r));
        EXPECT_EQ(r.RedditoPrecedente, TImporto(8000));
        const TImporto rs[] = {r.rs139001, r.rs115002nn, r.rs175001, r.rs175002, r.rs176001, r.rs176002};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(rs[i], TImporto(i + 1)) << i;
        EXPECT_EQ(f.Importo(378), isa ? TImporto(300) : TImporto()) << isa;
        EXPECT_EQ(f.Importo(379), isa ? TImporto(30) : TImporto()) << isa;
    }
    // Another taxpayer has none of those rows: everything reads 0.
    TContestoRipresaRQ altro;
    altro.CodFiscEsteso = QStringLiteral("00987654321");
    TCampiTabella f(38);
    TRipresaRQ r;
    r.rs115002nn = TImporto(99);
    ASSERT_TRUE(RipresaQuadroRQ(f, altro, r));
    EXPECT_EQ(r.RedditoPrecedente, TImporto());
    EXPECT_EQ(r.rs115002nn, TImporto());
}
