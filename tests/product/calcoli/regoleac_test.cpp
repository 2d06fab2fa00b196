// Section AC: the land-register lists and the save checks of both masks.
#include <gtest/gtest.h>

#include <QMap>

#include "product/calcoli/regoleac.h"

using namespace qrv::calcoli;

TEST(RegoleAC, LandRegisterListsWithTheirTexts)
{
    EXPECT_EQ(*ListaCampoAC(106), (TListaVoci{{"T", "l’immobile è censito nel catasto terreni"},
                                               {"U", "l’immobile è censito nel catasto edilizio urbano"}}));
    EXPECT_EQ(*ListaCampoAC(107),
              (TListaVoci{{"I", "se si tratta di immobile intero (particella o unità immobiliare)"},
                          {"P", "se si tratta di porzione di immobile"}}));
    EXPECT_FALSE(ListaCampoAC(103).has_value());
}

TEST(RegoleAC, SaveChecksAskTheTaxCodesInOrder)
{
    struct Caso {
        int idRes;
        QMap<int, QString> campi;
        int esito;
        const char* messaggio;
        int campo;
    };
    const Caso casi[] = {
        {95, {}, 2, "Codice fiscale obbligatorio!!", 103},
        {95, {{103, "  "}}, 2, "Codice fiscale obbligatorio!!", 103},
        {95, {{103, "80000000001"}}, 0, "", 0},
        {96, {}, 2, "Codice fiscale obbligatorio!!", 201},
        {96, {{200, "80000000001"}}, 2, "Codice fiscale obbligatorio!!", 201},
        {96, {{201, "RSSMRA70C02H501X"}}, 2, "Codice fiscale CONDOMINIO obbligatorio!!", 200},
        {96, {{201, "RSSMRA70C02H501X"}, {200, "80000000001"}}, 0, "", 0},
    };
    for (const Caso& k : casi) {
        TCampiTabella c(k.idRes);
        for (auto it = k.campi.begin(); it != k.campi.end(); ++it)
            c.Imposta(it.key(), it.value());
        const TControlloAC r = k.idRes == 95 ? ControlloSalvataggioACCondominio(c) : ControlloSalvataggioACDettaglio(c);
        EXPECT_EQ(r.Esito, k.esito) << k.idRes << " " << k.messaggio;
        EXPECT_EQ(r.Messaggio, QString::fromUtf8(k.messaggio)) << k.idRes;
        EXPECT_EQ(r.Campo, k.campo) << k.idRes << " " << k.messaggio;
    }
}
