// The central registry record and its fallbacks.
#include <gtest/gtest.h>

#include "supporto.h"

#include "filing/anagraficaunica.h"
#include "framework/globals.h"
#include "platform/dialogs.h"

using namespace supporto;

namespace {

TTabellaDati riga(const QHash<QString, QString>& valori)
{
    TTabellaDati t;
    QStringList r;
    for (auto it = valori.begin(); it != valori.end(); ++it) {
        t.Colonne << it.key();
        r << it.value();
    }
    t.Righe << r;
    return t;
}

} // namespace

TEST(AnagraficaUnica, CompanyAndPersonAddresses)
{
    // A company: the tax domicile falls back, field by field, on the registered office.
    const TTabellaDati societa = riga({{"key1", "01234567890"}, {"cogn_rag_s", "ALFA SRL"}, {"codcom", "F205"},
                                       {"cap_sl", "20100"}, {"comune_sl", "MILANO"}, {"prov_sl", "MI"},
                                       {"comune_df", "TORINO"}, {"cfrapprleg", "RSSMRA80A01H501U"}});
    TAUdati d;
    EXPECT_TRUE(CaricaAUdati(&societa, nullptr, d));
    EXPECT_EQ(d.Part_iva, "01234567890");  // an 11-character code stands for the VAT number
    EXPECT_EQ(d.Comune_sede_Legale, "MILANO");
    EXPECT_EQ(d.Comune_domicilio_fiscale, "TORINO");
    EXPECT_EQ(d.Cap_domicilio_fiscale, "20100");
    EXPECT_EQ(d.Cod_comune_domicilio_fiscale, "F205");
    EXPECT_EQ(d.Comune_gruppo_1, "MILANO");
    EXPECT_EQ(d.Comune_gruppo_2, "TORINO");
    EXPECT_EQ(d.Cap_gruppo_2, "20100");
    EXPECT_EQ(d.Comune_residenza, "");
    EXPECT_EQ(d.Cf_rappresentante_legale, "RSSMRA80A01H501U");

    // A person: the business place falls back on the residence.
    const TTabellaDati persona = riga({{"key1", "#RSSMRA80A01H501U"}, {"cogn_rag_s", "ROSSI"}, {"nome", "MARIO"},
                                       {"comune_r", "ROMA"}, {"cap_r", "00100"}, {"cap_la", "00199"},
                                       {"part_iva", "12345678901"}});
    EXPECT_TRUE(CaricaAUdati(&persona, nullptr, d));
    EXPECT_EQ(d.Codice_Fiscale, "");  // a key beginning with "#"
    EXPECT_EQ(d.Part_iva, "12345678901");
    EXPECT_EQ(d.Comune_luogo_attivita, "ROMA");
    EXPECT_EQ(d.Cap_luogo_attivita, "00199");
    EXPECT_EQ(d.Comune_gruppo_2, "ROMA");
    EXPECT_EQ(d.Comune_sede_Legale, "");
}

TEST(AnagraficaUnica, SecondTableAndMissingCard)
{
    auto s = Ufficio();
    s->DefinisciTabella(500, "anagrafica_altri", {"key1", "cod_att_", "codcom3112", "com0101ac", "cod_nat_gi"});
    s->AggiungiRiga("anagrafica_altri", QStringList{"09999999999", "620100", "F205", "", "3"});
    TAUdati d;
    qrv::DialogService::instance().expect("presente in Anagrafica centrale");
    EXPECT_FALSE(GetAnagraficaUnica(*s, "09999999999", d));
    EXPECT_EQ(qrv::DialogService::instance().shown().back().text,
              MessaggioSchedaMancante("09999999999").join("\r\n"));
    EXPECT_EQ(d.Cod_attivita, "620100");
    EXPECT_EQ(d.Cod_com0101_acconto, "F205");
    EXPECT_EQ(d.Cognome_denominazione, "");

    // Switched off, and for an empty code: false with no message.
    EXPECT_FALSE(GetAnagraficaUnica(*s, "09999999999", d, false));
    EXPECT_FALSE(GetAnagraficaUnica(*s, "", d));
    EXPECT_EQ(qrv::DialogService::instance().shown().size(), 1u);

    // The batch export and the user's setting keep the warning quiet.
    for (bool* interruttore : {&PrgConf.CommandLine.ExpoSV, &PrgConf.Impostazioni.Globale.DisabilitaSchedaAC}) {
        *interruttore = true;
        EXPECT_FALSE(GetAnagraficaUnica(*s, "09999999999", d));
        *interruttore = false;
    }
    EXPECT_EQ(qrv::DialogService::instance().shown().size(), 1u);

    AggiungiContribuente(*s, "08888888888", "BETA SPA");
    EXPECT_TRUE(GetAnagraficaUnica(*s, "08888888888", d));
    EXPECT_EQ(d.Cognome_denominazione, "BETA SPA");
}

namespace {

// A source whose second registry table fails with an exception.
class SorgenteGuasta : public TSorgenteMemoria {
public:
    bool LeggiRighe(const QString& Tabella, const QString& Key1, int Key2, TTabellaDati& Dati) override
    {
        if (Tabella == "anagrafica_altri")
            throw std::runtime_error("lettura fallita");
        return TSorgenteMemoria::LeggiRighe(Tabella, Key1, Key2, Dati);
    }
};

} // namespace

TEST(AnagraficaUnica, FailureKeepsWhatWasRead)
{
    SorgenteGuasta s;
    s.DefinisciTabella(3, "qrv_2025_fr", ColonneFrontespizio());
    s.DefinisciTabella(0, "anagrafica", ColonneRegistro());
    s.DefinisciTabella(500, "anagrafica_altri", {"key1", "cod_nat_gi", "cod_att_"});
    AggiungiContribuente(s, "08888888888", "BETA SPA");
    TAUdati d;
    bool trovato = false;
    EXPECT_THROW(GetAnagraficaUnica(s, "08888888888", d, false, &trovato), std::runtime_error);
    EXPECT_TRUE(trovato);
    EXPECT_EQ(d.Cognome_denominazione, "BETA SPA");
    EXPECT_EQ(d.Part_iva, "08888888888");
}

TEST(AnagraficaUnica, VatNumberFromTheRecordsTaxCode)
{
    struct Caso {
        QString key1, partIva, atteso;
    };
    for (const Caso& c : {Caso{"01234567890", "", "01234567890"}, Caso{"01234567890", "09876543210", "09876543210"},
                          Caso{"RSSMRA80A01H501U", "", ""}, Caso{"#1234567890", "", ""}}) {
        const TTabellaDati t = riga({{"key1", c.key1}, {"part_iva", c.partIva}});
        TAUdati d;
        EXPECT_TRUE(CaricaAUdati(&t, nullptr, d));
        EXPECT_EQ(d.Part_iva, c.atteso) << c.key1.toStdString();
    }
}

TEST(AnagraficaUnica, ExtraTableAbsentIsSkipped)
{
    // The resource of the second table names no table in the source.
    struct SenzaExtra : TSorgenteMemoria {
        bool EsisteTabella(const QString& Tabella) override { return Tabella != "anagrafica_altri"; }
        bool LeggiRighe(const QString& Tabella, const QString& Key1, int Key2, TTabellaDati& Dati) override
        {
            EXPECT_NE(Tabella, "anagrafica_altri");
            return TSorgenteMemoria::LeggiRighe(Tabella, Key1, Key2, Dati);
        }
    } s;
    s.DefinisciTabella(3, "qrv_2025_fr", ColonneFrontespizio());
    s.DefinisciTabella(0, "anagrafica", ColonneRegistro());
    s.DefinisciTabella(500, "anagrafica_altri", {"key1", "cod_nat_gi", "cod_att_"});
    AggiungiContribuente(s, "08888888888", "BETA SPA");
    TAUdati d;
    EXPECT_TRUE(GetAnagraficaUnica(s, "08888888888", d, false));
    EXPECT_EQ(d.Cognome_denominazione, "BETA SPA");
    EXPECT_EQ(d.Cod_attivita, "");
}
