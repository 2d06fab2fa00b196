#include "filing/anagraficaunica.h"

#include <QHash>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "filing/messaggitelematico.h"
#include "filing/sorgentedatabase.h"
#include "filing/sorgentedati.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "qrv_definizioni.h"

#include <array>

TAUdati AUdati;

namespace {

using Campo = QString TAUdati::*;

struct Colonna {
    Campo campo;
    const char* colonna;
};

// Identity fields, read for every taxpayer.
constexpr std::array<Colonna, 11> IDENTITA{{
    {&TAUdati::Part_iva, QRV_COL(0, "part_iva")},
    {&TAUdati::Cognome_denominazione, QRV_COL(0, "cogn_rag_s")},
    {&TAUdati::Nome, QRV_COL(0, "nome")},
    {&TAUdati::Datanascita, QRV_COL(0, "datanascit")},
    {&TAUdati::Luogonascita, QRV_COL(0, "luogonasci")},
    {&TAUdati::Prov_nascita, QRV_COL(0, "prov_nasci")},
    {&TAUdati::Sesso, QRV_COL(0, "sesso")},
    {&TAUdati::Telefono, QRV_COL(0, "telefono")},
    {&TAUdati::Fax, QRV_COL(0, "fax")},
    {&TAUdati::Cellulare, QRV_COL(0, "cellulare")},
    {&TAUdati::Email, QRV_COL(0, "email")},
}};

// The nine fields of an address, in the order of the two groups.
using Indirizzo = std::array<Campo, 9>;
constexpr Indirizzo RESIDENZA{&TAUdati::Cod_comune_residenza, &TAUdati::Cap_residenza, &TAUdati::Comune_residenza,
                              &TAUdati::Prov_residenza, &TAUdati::Ind_residenza, &TAUdati::Tipo_indirizzo_residenza,
                              &TAUdati::Parte_indirizz_residenza, &TAUdati::N_civico_residenza,
                              &TAUdati::Frazione_residenza};
constexpr Indirizzo LUOGO_ATTIVITA{&TAUdati::Cod_comune_luogo_attivita, &TAUdati::Cap_luogo_attivita,
                                   &TAUdati::Comune_luogo_attivita, &TAUdati::Prov_luogo_attivita,
                                   &TAUdati::Ind_luogo_attivita, &TAUdati::Tipo_indirizzo_luogo_attivita,
                                   &TAUdati::Parte_indirizz_luogo_attivita, &TAUdati::N_civico_luogo_attivita,
                                   &TAUdati::Frazione_luogo_attivita};
constexpr Indirizzo SEDE_LEGALE{&TAUdati::Cod_comune_sede_Legale, &TAUdati::Cap_sede_Legale,
                                &TAUdati::Comune_sede_Legale, &TAUdati::Prov_sede_Legale, &TAUdati::Ind_sede_Legale,
                                &TAUdati::Tipo_sede_Legale, &TAUdati::Parte_sede_Legale,
                                &TAUdati::N_civico_sede_Legale, &TAUdati::Frazione_sede_Legale};
constexpr Indirizzo DOMICILIO_FISCALE{
    &TAUdati::Cod_comune_domicilio_fiscale, &TAUdati::Cap_domicilio_fiscale, &TAUdati::Comune_domicilio_fiscale,
    &TAUdati::Prov_domicilio_fiscale, &TAUdati::Ind_domicilio_fiscale, &TAUdati::Tipo_domicilio_fiscale,
    &TAUdati::Parte_domicilio_fiscale, &TAUdati::N_civico_domicilio_fiscale, &TAUdati::Frazione_domicilio_fiscale};
constexpr Indirizzo GRUPPO_1{&TAUdati::Cod_comune_gruppo_1, &TAUdati::Cap_gruppo_1, &TAUdati::Comune_gruppo_1,
                             &TAUdati::Prov_gruppo_1, &TAUdati::Ind_gruppo_1, &TAUdati::Tipo_gruppo_1,
                             &TAUdati::Parte_ind_gruppo_1, &TAUdati::N_civico_gruppo_1, &TAUdati::Frazione_gruppo_1};
constexpr Indirizzo GRUPPO_2{&TAUdati::Cod_comune_gruppo_2, &TAUdati::Cap_gruppo_2, &TAUdati::Comune_gruppo_2,
                             &TAUdati::Prov_gruppo_2, &TAUdati::Ind_gruppo_2, &TAUdati::Tipo_gruppo_2,
                             &TAUdati::Parte_ind_gruppo_2, &TAUdati::N_civico_gruppo_2, &TAUdati::Frazione_gruppo_2};

// Columns of the two addresses: a person has residence and business place, a
// company registered office and tax domicile.
using ColonneIndirizzo = std::array<const char*, 9>;
constexpr ColonneIndirizzo COL_RESIDENZA{QRV_COL(0, "codcom"), QRV_COL(0, "cap_r"), QRV_COL(0, "comune_r"), QRV_COL(0, "prov_r"), QRV_COL(0, "ind_r"),
                                         QRV_COL(0, "tipo_r"), QRV_COL(0, "indirizz_r"), QRV_COL(0, "n_civico_r"), QRV_COL(0, "frazione_r")};
constexpr ColonneIndirizzo COL_LUOGO_ATTIVITA{QRV_COL(0, "codcom_df"), QRV_COL(0, "cap_la"), QRV_COL(0, "comune_la"), QRV_COL(0, "prov_la"), QRV_COL(0, "ind_la"),
                                              QRV_COL(0, "tipo_la"), QRV_COL(0, "indiriz_la"), QRV_COL(0, "n_civic_la"), QRV_COL(0, "frazion_la")};
constexpr ColonneIndirizzo COL_SEDE_LEGALE{QRV_COL(0, "codcom"), QRV_COL(0, "cap_sl"), QRV_COL(0, "comune_sl"), QRV_COL(0, "prov_sl"), QRV_COL(0, "ind_sl"),
                                           QRV_COL(0, "tipo_r"), QRV_COL(0, "indirizz_r"), QRV_COL(0, "n_civico_r"), QRV_COL(0, "frazione_r")};
constexpr ColonneIndirizzo COL_DOMICILIO{QRV_COL(0, "codcom_df"), QRV_COL(0, "cap_df"), QRV_COL(0, "comune_df"), QRV_COL(0, "prov_df"), QRV_COL(0, "ind_df"),
                                         QRV_COL(0, "tipo_la"), QRV_COL(0, "indiriz_la"), QRV_COL(0, "n_civic_la"), QRV_COL(0, "frazion_la")};

constexpr std::array<Colonna, 6> ESTERO{{
    {&TAUdati::Cf_estero, QRV_COL(0, "cf_estero")},
    {&TAUdati::Cod_st_estero, QRV_COL(0, "cod_estero")},
    {&TAUdati::St_estero, QRV_COL(0, "st_estero")},
    {&TAUdati::Contea, QRV_COL(0, "contea")},
    {&TAUdati::Res_estera, QRV_COL(0, "res_estera")},
    {&TAUdati::Ind_estera, QRV_COL(0, "ind_estera")},
}};

constexpr std::array<Colonna, 13> EXTRA{{
    {&TAUdati::Cod_com0101_saldo, QRV_COL(500, "codcom3112")},
    {&TAUdati::Cod_com0101_acconto, QRV_COL(500, "com0101ac")},
    {&TAUdati::Cod_regione, QRV_COL(500, "cod_region")},
    {&TAUdati::Cod_attivita, QRV_COL(500, "cod_att_")},
    {&TAUdati::Cod_quadro, QRV_COL(500, "cod_quadro")},
    {&TAUdati::Studi, QRV_COL(500, "studi")},
    {&TAUdati::Parametri, QRV_COL(500, "parametri")},
    {&TAUdati::Inapplicabilita, QRV_COL(500, "inapplicab")},
    {&TAUdati::Cod_natura_giuridica, QRV_COL(500, "cod_nat_gi")},
    {&TAUdati::Liquidazione_Iva, QRV_COL(500, "liquidaz")},
    {&TAUdati::C_separata, QRV_COL(500, "c_separata")},
    {&TAUdati::MatricolaInps, QRV_COL(500, "matr_inps")},
    {&TAUdati::SedeInps, QRV_COL(500, "sede_inps")},
}};

// A column's value. The rows of a run share their list of columns: where
// each asked column stands is worked out once for a list, not by name for
// every return. A kept list shares its data, which then cannot change: the
// same data is the same columns.
QString leggi(const TTabellaDati& t, const char* colonna)
{
    struct Posti {
        QStringList colonne;
        QHash<const char*, int> indici;
    };
    thread_local std::array<Posti, 2> posti;  // the registry's two tables
    thread_local size_t ultimo = 0;
    Posti* p = nullptr;
    for (Posti& x : posti)
        if (x.colonne.constData() == t.Colonne.constData() && x.colonne.size() == t.Colonne.size()) {
            p = &x;
            break;
        }
    if (!p) {
        ultimo = (ultimo + 1) % posti.size();
        p = &posti[ultimo];
        p->colonne = t.Colonne;
        p->indici.clear();
    }
    auto it = p->indici.constFind(colonna);
    if (it == p->indici.constEnd())
        it = p->indici.insert(colonna, t.Indice(QString::fromLatin1(colonna)));
    return *it < 0 ? QString() : t.Cella(0, *it + 1);
}

void leggiIndirizzo(const TTabellaDati& t, TAUdati& d, const Indirizzo& campi, const ColonneIndirizzo& colonne)
{
    for (size_t i = 0; i < campi.size(); ++i)
        d.*campi[i] = leggi(t, colonne[i]);
}

} // namespace

namespace {

// The activity and local-tax data of the second table, over what Dati holds.
void caricaExtra(const TTabellaDati& Extra, TAUdati& Dati)
{
    if (Extra.Vuota())
        return;
    for (const auto& c : EXTRA)
        Dati.*c.campo = leggi(Extra, c.colonna);
    if (Dati.Cod_com0101_acconto.isEmpty())
        Dati.Cod_com0101_acconto = Dati.Cod_com0101_saldo;
    Dati._per_add0101_saldo = 0;
    Dati._per_add0101_acconto = 0;
    Dati.CodCom_Fusione = leggi(Extra, QRV_COL(500, "codcomfus2017"));
    Dati.CodCom_Fusione_Ac = leggi(Extra, QRV_COL(500, "codcomfusac"));
}

} // namespace

bool CaricaAUdati(const TTabellaDati* Principale, const TTabellaDati* Extra, TAUdati& Dati)
{
    Dati = TAUdati();
    const bool trovato = Principale && !Principale->Vuota();
    if (trovato) {
        const TTabellaDati& t = *Principale;
        Dati.Codice_Fiscale = leggi(t, QRV_COL(0, "key1"));
        if (Dati.Codice_Fiscale.startsWith(QLatin1Char('#')))
            Dati.Codice_Fiscale.clear();
        for (const auto& c : IDENTITA)
            Dati.*c.campo = leggi(t, c.colonna);
        // The record's tax code: a "#" key gives none, so no VAT number either.
        if (Dati.Part_iva.isEmpty() && Dati.Codice_Fiscale.size() == 11)
            Dati.Part_iva = Dati.Codice_Fiscale;
        const bool persona = !Dati.Nome.isEmpty();
        const Indirizzo& primo = persona ? RESIDENZA : SEDE_LEGALE;
        const Indirizzo& secondo = persona ? LUOGO_ATTIVITA : DOMICILIO_FISCALE;
        leggiIndirizzo(t, Dati, primo, persona ? COL_RESIDENZA : COL_SEDE_LEGALE);
        leggiIndirizzo(t, Dati, secondo, persona ? COL_LUOGO_ATTIVITA : COL_DOMICILIO);
        // The second address falls back, field by field, on the main one.
        for (size_t i = 0; i < secondo.size(); ++i)
            if ((Dati.*secondo[i]).isEmpty())
                Dati.*secondo[i] = Dati.*primo[i];
        for (const auto& c : ESTERO)
            Dati.*c.campo = leggi(t, c.colonna);
        for (size_t i = 0; i < GRUPPO_1.size(); ++i) {
            Dati.*GRUPPO_1[i] = Dati.*primo[i];
            Dati.*GRUPPO_2[i] = Dati.*secondo[i];
        }
        Dati.Cf_rappresentante_legale = leggi(t, QRV_COL(0, "cfrapprleg"));
    }
    if (Extra)
        caricaExtra(*Extra, Dati);
    return trovato;
}

QStringList MessaggioSchedaMancante(const QString& CodiceFiscale)
{
    return {QStringLiteral("E' stata richiesta la scheda anagrafica relativa al"),
            QStringLiteral("codice fiscale: ") + CodiceFiscale + QStringLiteral(" la scheda non è "),
            QStringLiteral("presente in Anagrafica centrale"),
            QString(),
            QStringLiteral("Per disabilitare questa segnalazione andare nel"),
            QStringLiteral("menu \"configurazione\" scheda: Anagrafica centrale")};
}

bool GetAnagraficaUnica(TSorgenteDati& Sorgente, const QString& CodiceFiscale, TAUdati& Dati, bool Avvisa,
                        bool* Trovato)
{
    bool trovato = false;
    if (Trovato)
        *Trovato = false;
    Dati = TAUdati();
    if (CodiceFiscale.isEmpty())
        return false;
    TTabellaDati principale, extra;
    const QString tabella = Sorgente.NomeTabellaRes(0);
    if (tabella.isEmpty() || !Sorgente.LeggiRighe(tabella, CodiceFiscale, 0, principale))
        return false;
    // What is read stays in Dati even when a later step fails.
    trovato = CaricaAUdati(&principale, nullptr, Dati);
    if (Trovato)
        *Trovato = trovato;
    // A batch export and the user's setting keep the warning quiet.
    if (!trovato && Avvisa && !PrgConf.CommandLine.ExpoSV && !PrgConf.Impostazioni.Globale.DisabilitaSchedaAC)
        MostraMessaggioTelematico(MessaggioSchedaMancante(CodiceFiscale), TTipoMessaggioTelematico::Attenzione);
    // The second table is read whether or not the main row exists.
    const QString tabellaExtra = Sorgente.NomeTabellaRes(500);
    if (!tabellaExtra.isEmpty() && Sorgente.EsisteTabella(tabellaExtra) &&
        Sorgente.LeggiRighe(tabellaExtra, CodiceFiscale, 0, extra))
        caricaExtra(extra, Dati);
    return trovato;
}

bool GetAnagraficaUnica(const QString& CodiceFiscale)
{
    bool trovato = false;
    try {
        TSorgenteDatabase db;
        return GetAnagraficaUnica(db, CodiceFiscale, AUdati, true, &trovato);
    } catch (...) {
        // AUdati keeps what had been read; the result is what was reached.
        GestisciEccezioneRighe(QStringLiteral("GetAnagraficaUnica"), {QStringLiteral("Codice fiscale: ") + CodiceFiscale});
        return trovato;
    }
}

namespace {

// The text that reads a registry table's row by its code: the key alone
// from the main table, the whole row from the second.
QString testoLetturaRegistro(const QString& Tabella, bool Intera)
{
    thread_local TTestoPerTabella testi[2];
    return testi[Intera ? 1 : 0].Testo(Tabella, [&] {
        return SQLSelect(Intera ? QStringList() : QStringList{QStringLiteral("key1")}) + SQLFrom(Tabella) +
               SQLWhere(QStringLiteral("( key1 = ? ) "));
    });
}

// The fast way of GetNaturaGiuridicaAU: whether the card is there and the
// legal form of the registry's second table, each read as its own
// statement and nothing else made. False, with nothing shown, for anything
// the whole card's reading would treat otherwise (a read that fails,
// several rows of the second table, whose order that reading sets).
bool leggiNaturaGiuridica(const QString& CodiceFiscale, bool& Trovato, QString& Natura)
{
    const QVariantList chiave{CodiceFiscale};
    const QString tabella = EsisteIdRes(0) ? GetNomeTabellaRes(0, 0) : QString();
    if (tabella.isEmpty())
        return false;
    // Of the main table only whether the row is there: taken as it is read.
    bool principale = false;
    if (!EseguiSelectRighe(testoLetturaRegistro(tabella, false), {CodiceFiscale},
                           [&](size_t, const qrv::Row&) {
                               principale = true;
                               return false;
                           }, false))
        return false;
    Trovato = principale;
    const QString tabellaExtra = EsisteIdRes(500) ? GetNomeTabellaRes(500, 0) : QString();
    if (tabellaExtra.isEmpty() || !EsisteTabella(tabellaExtra, false))
        return true;
    qrv::TextResult extra;
    if (!EseguiSelectTesto(testoLetturaRegistro(tabellaExtra, true), chiave, extra, false) || extra.rows.size() > 1)
        return false;
    if (extra.rows.empty())
        return true;
    // The column as the card's reading finds it: by its name, without
    // regard to case; none is an empty value.
    const QLatin1String colonna(QRV_COL(500, "cod_nat_gi"));
    const QStringList& riga = extra.rows.front();
    for (size_t i = 0; i < extra.columns.size() && i < size_t(riga.size()); ++i)
        if (!extra.columns[i].rowId && extra.columns[i].name.compare(colonna, Qt::CaseInsensitive) == 0) {
            Natura = riga.at(qsizetype(i));
            break;
        }
    return true;
}

} // namespace

bool GetNaturaGiuridicaAU(const QString& CodiceFiscale, QString& Natura)
{
    Natura.clear();
    if (CodiceFiscale.isEmpty())
        return false;
    bool trovato = false;
    bool letta = false;
    try {
        letta = leggiNaturaGiuridica(CodiceFiscale, trovato, Natura);
    } catch (...) {
        letta = false;
    }
    if (!letta) {
        // The whole card's reading, with whatever it shows of the failure.
        const bool t = GetAnagraficaUnica(CodiceFiscale);
        Natura = AUdati.Cod_natura_giuridica;
        return t;
    }
    if (!trovato && !PrgConf.CommandLine.ExpoSV && !PrgConf.Impostazioni.Globale.DisabilitaSchedaAC)
        MostraMessaggioTelematico(MessaggioSchedaMancante(CodiceFiscale), TTipoMessaggioTelematico::Attenzione);
    return trovato;
}
