#include <gtest/gtest.h>

#include "stampa_qt.h"

#include "framework/globals.h"
#include "masks/core/controllocodicefiscale.h"
#include "masks/core/querylimiti.h"
#include "platform/dialogs.h"

using qrv::DialogService;

namespace {
const qrv::DialogRequest& ultimo() { return DialogService::instance().shown().back(); }
} // namespace

TEST(DialoghiCodici, ChecksShowTheirMessagesUnlessSilent)
{
    auto& d = DialogService::instance();
    d.expect("Verificare Omocodice");
    EXPECT_FALSE(ControllaCodiceFiscale("RSSMRA80A01H50MX", "", "", false));
    EXPECT_EQ(ultimo().caption, "Attenzione");
    EXPECT_EQ(ultimo().text, "Codice fiscale errato: Verificare Omocodice.");
    EXPECT_EQ(ultimo().icon, qrv::DialogIcon::Error);

    const size_t mostrati = d.shown().size();
    EXPECT_FALSE(ControllaCodiceFiscale("RSSMRA80A01H50MX", "", "", true));
    EXPECT_TRUE(ControllaCodiceFiscale("RSSMRA80A01H501U", "ROSSI", "MARIO", false));
    EXPECT_FALSE(ControllaPartitaIva("123", true));
    EXPECT_EQ(d.shown().size(), mostrati);

    d.expect("Errore lunghezza (Partita Iva = 11 caratteri)");
    EXPECT_FALSE(ControllaPartitaIva("123", false));
    EXPECT_NE(ultimo().caption, "Attenzione");  // the program's own caption

    QString data, sesso, comune;
    EXPECT_TRUE(ControllaCodiceFiscaleEstraiDati("RSSMRA80A01H501U", "", "", data, sesso, comune));
    EXPECT_EQ(data, "01/01/1980");
    // An empty code fails without a message.
    data.clear();
    EXPECT_FALSE(ControllaCodiceFiscaleEstraiDati("", "", "", data, sesso, comune));
    d.expect("Trovato omocodice");
    EXPECT_FALSE(ControllaCodiceFiscaleEstraiDati("RSSMRA80A01H50MX", "", "", data, sesso, comune));
    EXPECT_EQ(ultimo().text,
              "Controllo codice fiscale: caratteri inseriti (AAA AAA NN A NN A NNN A)\r\nTrovato omocodice");

    QString codice = "vecchio";
    CreaCodiceFiscale("ROSSI", "MARIO", "M", "01/01/1980", "H501", false, codice);
    EXPECT_EQ(codice, "RSSMRA80A01H501U");
    CreaCodiceFiscale("ROSSI", "MARIO", "M", "31/02/1980", "H501", false, codice);
    EXPECT_EQ(codice, "");
}

TEST(DialoghiUscita, WarningInformsOrAsksByTheSetting)
{
    auto& d = DialogService::instance();
    const QStringList righe = {"Valore fuori dai limiti.", "Min: 0,00", "Max: 10,00"};

    d.expect("Valore fuori dai limiti.");
    EXPECT_EQ(ViewQueryLimiti(righe, false), RispostaCorreggi);
    EXPECT_EQ(ultimo().kind, qrv::DialogKind::Message);
    EXPECT_EQ(ultimo().icon, qrv::DialogIcon::Warning);
    EXPECT_EQ(ultimo().text, "Valore fuori dai limiti.\r\nMin: 0,00\r\nMax: 10,00");

    d.expectButton("Valore fuori dai limiti.", 1);
    EXPECT_EQ(ViewQueryLimiti(righe, true), RispostaContinua);
    ASSERT_EQ(ultimo().buttons.size(), 2u);
    EXPECT_EQ(ultimo().buttons[0].caption, "Continua");
    EXPECT_EQ(ultimo().buttons[1].caption, "Correggi");
    EXPECT_EQ(ultimo().defaultResult, 1);
    d.expectButton("Valore fuori dai limiti.", 2);
    EXPECT_EQ(ViewQueryLimiti(righe, true), RispostaCorreggi);

    // Leaving a field through the dialogs: with the setting on, "Continua"
    // keeps the value and the exit goes on.
    PrgConf.Impostazioni.DisabilitaControlloLimiti = true;
    TResInfoData dati;
    dati.TipoInput = 2;
    TCampoMaschera campo(dati);
    campo.AssignDefaultValues();
    campo.SetTestoDigitato("-1");
    d.expectButton("Valore fuori dai limiti.", 1);
    EXPECT_TRUE(ControllaUscitaCampo(campo, ContestoUscitaConDialoghi()).procedi);
    EXPECT_EQ(campo.TestoControllo(), "-1,00");
    PrgConf.Impostazioni.DisabilitaControlloLimiti = false;
    d.expect("Valore fuori dai limiti.");
    EXPECT_FALSE(ControllaUscitaCampo(campo, ContestoUscitaConDialoghi()).procedi);

    // A registry code field shows the tax-code message and keeps the user
    // in the field.
    dati.TipoInput = 121;
    TCampoMaschera cf(dati);
    cf.AssignDefaultValues();
    cf.SetTestoDigitato("RSSMRA80A01H501");
    d.expect("lunghezza errata");
    EXPECT_FALSE(ControllaUscitaCampo(cf, ContestoUscitaConDialoghi()).procedi);
}
