#pragma once
// The central registry record of a taxpayer ("Anagrafica centrale"): identity,
// birth data, contacts, addresses and foreign data from the registry table
// (resource 0), activity and local-tax data from its second table
// (resource 500). Group 1 and group 2 give both kinds of taxpayer one shape:
// the main address (residence or registered office) and the second one
// (business place or tax domicile).

#include <QString>
#include <QStringList>

class TSorgenteDati;
struct TTabellaDati;

struct TAUdati {
    QString Codice_Fiscale, Part_iva, Cognome_denominazione, Nome, Datanascita, Luogonascita, Prov_nascita, Sesso,
        Telefono, Fax, Cellulare, Email;
    QString Cod_comune_residenza, Cap_residenza, Comune_residenza, Prov_residenza, Ind_residenza;
    QString Cod_com0101_saldo;
    double _per_add0101_saldo = 0;
    QString Cod_com0101_acconto;
    double _per_add0101_acconto = 0;
    QString Tipo_indirizzo_residenza, Parte_indirizz_residenza, N_civico_residenza, Frazione_residenza;
    QString Cod_comune_luogo_attivita, Cap_luogo_attivita, Comune_luogo_attivita, Prov_luogo_attivita,
        Ind_luogo_attivita, Tipo_indirizzo_luogo_attivita, Parte_indirizz_luogo_attivita, N_civico_luogo_attivita,
        Frazione_luogo_attivita;
    QString Cod_comune_sede_Legale, Cap_sede_Legale, Comune_sede_Legale, Prov_sede_Legale, Ind_sede_Legale,
        Tipo_sede_Legale, Parte_sede_Legale, N_civico_sede_Legale, Frazione_sede_Legale;
    QString Cod_comune_domicilio_fiscale, Cap_domicilio_fiscale, Comune_domicilio_fiscale, Prov_domicilio_fiscale,
        Ind_domicilio_fiscale, Tipo_domicilio_fiscale, Parte_domicilio_fiscale, N_civico_domicilio_fiscale,
        Frazione_domicilio_fiscale;
    QString Cod_regione, Cod_attivita, Cod_quadro, Studi, Parametri, Inapplicabilita, Cod_natura_giuridica,
        Liquidazione_Iva, C_separata;
    QString Cf_rappresentante_legale, Cf_estero, Cod_st_estero, St_estero, Contea, Res_estera, Ind_estera;
    QString Cod_comune_gruppo_1, Cap_gruppo_1, Comune_gruppo_1, Prov_gruppo_1, Ind_gruppo_1, Tipo_gruppo_1,
        Parte_ind_gruppo_1, N_civico_gruppo_1, Frazione_gruppo_1;
    QString Cod_comune_gruppo_2, Cap_gruppo_2, Comune_gruppo_2, Prov_gruppo_2, Ind_gruppo_2, Tipo_gruppo_2,
        Parte_ind_gruppo_2, N_civico_gruppo_2, Frazione_gruppo_2;
    QString MatricolaInps, SedeInps, CodCom_Fusione, CodCom_Fusione_Ac;
};

// The record last loaded by GetAnagraficaUnica(CodiceFiscale); readers take
// what they need right after the call, since the next call overwrites it.
extern TAUdati AUdati;

// The taxpayer's own tax code in a document key: a key may carry a suffix
// after "_" that tells two documents of one taxpayer apart. A key without
// one is its own code (shared, not copied).
inline QStringView CodiceFiscaleRealeVista(const QString& Key)
{
    const qsizetype p = Key.indexOf(QLatin1Char('_'));
    return p < 0 ? QStringView(Key) : QStringView(Key).left(p);
}
inline QString CodiceFiscaleReale(const QString& Key)
{
    const QStringView c = CodiceFiscaleRealeVista(Key);
    return c.size() == Key.size() ? Key : c.toString();
}

// Fills Dati from the taxpayer's row of the registry table (Principale, may be
// null) and of its second table (Extra, may be null). True when the main row
// was given.
bool CaricaAUdati(const TTabellaDati* Principale, const TTabellaDati* Extra, TAUdati& Dati);

// Loads the registry data of CodiceFiscale into Dati; true when the registry
// table has a row for it. With Avvisa, a missing row shows the warning that
// the registry card is missing, unless the batch export runs or the setting
// DisabilitaSchedaAC is on. Dati is filled step by step, so that a failure
// part way leaves what was read; Trovato, when given, tells as soon as the
// main row has been read.
bool GetAnagraficaUnica(TSorgenteDati& Sorgente, const QString& CodiceFiscale, TAUdati& Dati, bool Avvisa = true,
                        bool* Trovato = nullptr);

// The same on the program's database, into the global AUdati.
bool GetAnagraficaUnica(const QString& CodiceFiscale);

// The legal form (Cod_natura_giuridica) that GetAnagraficaUnica(CodiceFiscale)
// gives, and its result and warning for a missing card, without the card
// read whole and without AUdati: for a question asked of every return of a
// batch. Whatever is out of the common way (a read that fails) goes through
// GetAnagraficaUnica itself, which shows what it shows and fills AUdati.
bool GetNaturaGiuridicaAU(const QString& CodiceFiscale, QString& Natura);

// The six lines of the missing-card warning.
QStringList MessaggioSchedaMancante(const QString& CodiceFiscale);
