#include "mainwindow/mascheraanagrafica.h"

#include <QDate>
#include <QMap>
#include <vector>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "database/sqlbuilders.h"
#include "database/trasco.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/statosqregole.h"
#include "mainwindow/aiuticampi.h"
#include "mainwindow/codicefiscaleform.h"
#include "mainwindow/finestraprincipale.h"
#include "mainwindow/schedaanagrafica.h"
#include "mainwindow/utilitadichiarazione.h"
#include "masks/core/controllocodicefiscale.h"
#include "masks/engine/createmaskform.h"
#include "masks/engine/fieldapi.h"
#include "masks/engine/maskform.h"
#include "masks/engine/lookup.h"
#include "masks/engine/maskobj.h"
#include "framework/inputtypes.h"
#include "platform/italian.h"
#include "qrv_definizioni.h"

// Fields of the registry mask and of the other-data mask, checked against
// their descriptions when compiled.
#define AU(n) QRV_MASK(0, n)
#define AD(n) QRV_MASK(500, n)

namespace {

constexpr int kCodice = 15;  // the form's code edit (key1)
constexpr int kTastoF4 = 115, kTastoF5 = 116, kTastoF8 = 119;
constexpr int kImmagineElenco = 75;
constexpr int kVerde = 0x008000, kBlu = 0xFF0000;

const QString kMultiCap = QStringLiteral("Comune multi cap");
const QString kTabellaPaesi = QStringLiteral("tbgen_paesi");
const QString kAddizionali2014 = QStringLiteral("tbgen_2014_addizionali2014");
const QString kAddizionali2013 = QStringLiteral("tbgen_2014_addizionali2013");

// The state of the open masks' own widgets: the page labels the handlers
// created and the edit buttons they added (field -> button index). A mask of
// the registry is opened once at a time; a nested opening saves and restores
// it.
struct TStatoMaschera {
    int LabelZona1 = -1, LabelZona2 = -1;
    int LabelNome = -1, LabelAteco = -1;
    QMap<int, int> BottoneElenco;  // F8 "Elenco" of the CAP fields and of the foreign state
    int BottoneAtecoVecchi = -1, BottoneAtecoNuovi = -1;
};
TStatoMaschera gStato;

struct SalvaStato {
    TStatoMaschera prima = gStato;
    SalvaStato() { gStato = {}; }
    ~SalvaStato() { gStato = prima; }
};

QString valore(int IdMask)
{
    return GetIdMaskAsString(IdMask, false).trimmed();
}

// A field whose code the mask core itself checks when it is left (the tax
// code and VAT types): its message is not shown a second time.
bool controllatoDalNucleo(int IdMask)
{
    const TMaskObj* o = GetMaskObj(IdMask, false);
    if (!o)
        return false;
    const int tipo = o->TipoInput();
    return tipo == TIPO_INPUT_CODICI_ANAGRAFICA_UNICA || tipo == TIPO_INPUT_PARTITAIVA_ANAGRAFICA_UNICA ||
           tipo == TIPO_INPUT_CODICEFISCALE_ANAGRAFICA_UNICA;
}

bool persona()
{
    return !valore(AU(103)).isEmpty();
}

bool apri(int IdRes, const QString& Versione, THandleEventCallBack Handler, const QString& Selezione = QString())
{
    SalvaStato salva;
    return CreateMaskForm(IdRes, {}, Versione, Handler, {}, 0, false, true, false, Selezione, false);
}

// ---------------------------------------------------------------- value lists

struct TVoce {
    const char* codice;
    const char* descrizione;
};

void riempiLista(int IdMask, const std::vector<TVoce>& Voci)
{
    ClearIdMaskItemsComboBox(IdMask, false);
    for (const TVoce& v : Voci)
        AddIdMaskItemComboBox(IdMask, QString::fromUtf8(v.codice), QString::fromUtf8(v.descrizione), false);
}

const std::vector<TVoce>& QuadriReddito()
{
    static const std::vector<TVoce> v{
        {"RF", "Impresa in contabilità ordinaria"},
        {"RG", "Impresa in contabilità semplificata"},
        {"LM", "reddito dei soggetti con regime dell'mprenditoria giovanile e lavoratori in mobilità"},
    };
    return v;
}

const std::vector<TVoce>& LiquidazioniIva()
{
    static const std::vector<TVoce> v{
        {"M", "Mensile"},
        {"T", "Trimestrale per opzione"},
        {"A", "Trimestrale art. 73 c.1 e 74 c.4"},
        {"R", "Regime agevolato art.13,14 legge 23/12/2000 n.388"},
    };
    return v;
}

const std::vector<TVoce>& TipiIndirizzo()
{
    static const std::vector<TVoce> v{
        {"VIA", ""},       {"VIALE", ""},    {"CORSO", ""},      {"VICOLO", ""},    {"PIAZZA", ""},
        {"PIAZZALE", ""},  {"LARGO", ""},    {"STRADA", ""},     {"TRAVERSA", ""},  {"CIRCONVAL.", ""},
        {"SALITA", ""},    {"RAMPA", ""},    {"GALLERIA", ""},   {"CLIVO", ""},     {"RIVIERA", ""},
        {"RIO", ""},       {"LUNGOMARE", ""}, {"MOLO", ""},      {"PONTE", ""},     {"CALATA", ""},
        {"PASSAGGIO", ""},
    };
    return v;
}

const QString kInfoContabilitaSeparata = QStringLiteral(
    "I contribuenti con contabilità separate (art. 36) devono presentare il frontespizio (della dichiarazione) ed un "
    "modulo per ogni contabilità separata.  I quadri VC, VD, VH, VK, VX e VO nonchè la sezione 4 del quadro VA e la "
    "sezione 2 del quadro VL vanno compilati  una sola volta sul primo modulo, indicandovi i dati riepilogativi di "
    "tutte le attività. ");

// ---------------------------------------------------------------- municipalities and addresses

void aggiornaLabelZona(int Label, const QString& Codice)
{
    if (Label >= 0)
        SetTestoLabelSezione(Label, Get_Zona_Postale(Codice) ? kMultiCap : QString());
}

// A municipality code left: unknown codes are told by the field's own
// description; one no longer in force is told here.
void controllaComune(const QString& Codice)
{
    QString fine;
    const TStatoComune stato = StatoCodiceComune(Codice, &fine);
    if (stato == scCessato)
        ViewMessaggioTesto(MessaggioCodiceComune(stato, fine), QString(), mtWarning);
}

// Leaving the municipality code of the main (Riga 1) or second address.
void uscitaCodiceComune(int IdMaskComune, int Riga)
{
    const QString codice = valore(IdMaskComune);
    if (codice.isEmpty())
        return;
    controllaComune(codice);
    aggiornaLabelZona(Riga == 1 ? gStato.LabelZona1 : gStato.LabelZona2, codice);
    const bool p = persona();
    const int cap = Riga == 1 ? (p ? AU(112) : AU(122)) : (p ? AU(118) : AU(126));
    if (valore(cap).isEmpty() && EsisteTabella(TabellaComuni))
        CompilaCampiDaTabella(TabellaComuni, QStringLiteral("key1"), codice, {QStringLiteral("cap")}, {cap}, false);
}

struct TCapComune {
    int cap, comune, provincia, codiceComune;
};
const TCapComune* capComune(int IdMask)
{
    static const TCapComune t[] = {
        {AU(112), AU(113), AU(114), AU(111)},
        {AU(118), AU(119), AU(120), AU(142)},
        {AU(122), AU(123), AU(124), AU(111)},
        {AU(126), AU(127), AU(128), AU(142)},
    };
    for (const TCapComune& c : t)
        if (c.cap == IdMask)
            return &c;
    return nullptr;
}

// The address lines composed from road type, name and number.
void componiIndirizzi()
{
    const bool p = persona();
    auto componi = [p](int tipo, int nome, int civico, int destPersona, int destSocieta) {
        const QString t = valore(tipo), n = valore(nome), c = valore(civico);
        if (t.isEmpty() || n.isEmpty() || c.isEmpty())
            return;
        SetIdMaskAsString(destPersona, QString(), false);
        SetIdMaskAsString(destSocieta, QString(), false);
        SetIdMaskAsString(p ? destPersona : destSocieta, t + QLatin1Char(' ') + n + QLatin1Char(' ') + c, false);
    };
    componi(AU(217), AU(218), AU(219), AU(115), AU(125));
    componi(AU(221), AU(222), AU(223), AU(121), AU(129));
    if (p) {
        ClearIdMaskRange(AU(122), AU(129), false);
    } else {
        for (int id : {AU(104), AU(105), AU(106), AU(107), AU(112), AU(113), AU(114), AU(115)})
            SetIdMaskAsString(id, QString(), false);
    }
}

// ---------------------------------------------------------------- surcharge rates and region

void aggiornaAliquote()
{
    const QString saldo = valore(AD(316));
    const QString acconto = valore(AD(318));
    if (!saldo.isEmpty()) {
        SetIdMaskAsFloat(AD(317), GetAliquotaAddizionaleComunale(saldo, true), false);
        if (acconto.isEmpty())
            SetIdMaskAsFloat(AD(319), GetAliquotaAddizionaleComunale(saldo, false), false);
    }
    if (!acconto.isEmpty())
        SetIdMaskAsFloat(AD(319), GetAliquotaAddizionaleComunale(acconto, false), false);
}

QString regioneComune(const QString& Codice)
{
    if (Codice.isEmpty() || !EsisteTabella(TabellaComuni) || !EsisteCampo(TabellaComuni, {QStringLiteral("cocre")}))
        return QString();
    return SQLGetValoreCampo(TabellaComuni, QStringLiteral("key1"), Codice, QStringLiteral("cocre"), QString())
        .toString()
        .trimmed();
}

void controlloRegione()
{
    const QString saldo = valore(AD(316));
    if (!saldo.isEmpty()) {
        const QString cocre = regioneComune(saldo);
        if (!cocre.isEmpty() && cocre != valore(AD(130))) {
            const int r = ViewQueryMessaggioRighe(
                {QStringLiteral("Il comune al 01/01/2024 non fa parte della regione selezionata") + QStringLiteral("\n\r") +
                 QStringLiteral("Aggiorno il codice regione ?")},
                QString(), mtConfirmation, {mbYes, mbNo}, mbYes);
            if (r == mrYes)
                SetIdMaskAsString(AD(130), cocre, false);
        }
    }
    const QString acconto = valore(AD(318));
    const QString regione = valore(AD(130));
    if (!acconto.isEmpty() && !regione.isEmpty()) {
        const QString cocre = regioneComune(acconto);
        if (!cocre.isEmpty() && cocre != regione)
            ViewMessaggioTesto(QStringLiteral("Il comune al 01/01/2025 non fa parte della regione selezionata"));
    }
}

void aggiornaLabelAteco()
{
    if (gStato.LabelAteco < 0)
        return;
    const QString codice = valore(AD(131));
    QString descrizione;
    GetDescrizioneCodiceTabella(TabellaAtecoVecchi, codice, descrizione);
    if (descrizione.isEmpty())
        GetDescrizioneCodiceTabella(TabellaAtecoNuovi, codice, descrizione);
    SetTestoLabelSezione(gStato.LabelAteco, descrizione);
}

void aggiornaLabelNome()
{
    if (gStato.LabelNome < 0)
        return;
    const TMaskForm* f = MaskFormCorrente();
    const QString codice = PrefissoUnderscore(f && !f->CurrKey1.isEmpty() ? f->CurrKey1 : valore(kCodice));
    const QString tabella = GetNomeTabellaRes(0, 0);
    QString testo;
    QVariantList v{QVariant(), QVariant()};
    if (!codice.isEmpty() && !tabella.isEmpty() &&
        GetValoreCampi(tabella, QStringLiteral("key1"), codice, {QStringLiteral("cogn_rag_s"), QStringLiteral("nome")}, v,
                       false))
        testo = (v[0].toString().trimmed() + QLatin1Char(' ') + v[1].toString().trimmed()).trimmed();
    SetTestoLabelSezione(gStato.LabelNome, testo);
}

// The taxpayers of the other data, with their names, to choose one.
void elencoAltriDati()
{
    const QString a = GetNomeTabellaRes(0, 0), b = GetNomeTabellaRes(500, 0);
    const auto& grid = ServiziMaschere().ViewDBGridFormBySQL;
    if (a.isEmpty() || b.isEmpty() || !grid)
        return;
    QStringList colonne;
    for (const QString& c : GetListaNomeCampi(b))
        if (c.compare(QLatin1String("key1"), Qt::CaseInsensitive) != 0)
            colonne << QStringLiteral("B.") + c;
    // Every row of the other data, with the name when the registry has one.
    const QString sql = QStringLiteral("select B.key1, A.cogn_rag_s, A.nome") +
                        (colonne.isEmpty() ? QString() : QStringLiteral(", ") + colonne.join(QStringLiteral(", "))) +
                        QStringLiteral(" from ") + b + QStringLiteral(" B left join ") + a +
                        QStringLiteral(" A on A.key1 = B.key1 order by B.key1");
    QString scelto;
    if (grid(sql, QStringLiteral("Elenco"), QStringLiteral("key1"), valore(kCodice), 500, scelto))
        PrgConf.CustomKey.Value = scelto;
}

} // namespace

// ================================================================ openers

bool ApriAnagraficaUnica()
{
    return apri(0, VersioneAnagraficaUnica, HandleEventAnagraficaUnica);
}

bool ApriAnagraficaUnicaDaQuadri()
{
    return apri(99, VersioneAnagraficaUnica, HandleEventAnagraficaUnica);
}

bool ApriAnagraficaUnicaDaModificare()
{
    return apri(0, VersioneAnagraficaUnica, HandleEventAnagraficaUnica, PrgConf.Temp.CFModificaAU);
}

bool ApriAnagraficaAltriDatiDaQuadri()
{
    return apri(98, VersioneAnagraficaAltriDati, HandleEventAnagraficaUnicaAltriDati);
}

bool ApriAnagraficaAltriDati()
{
    return apri(500, VersioneAnagraficaAltriDati, HandleEventAnagraficaUnicaAltriDati);
}

void ApriMaskAnagrafica(int IdRes, const QString&)
{
    if (IdRes == 99)
        ApriAnagraficaUnicaDaQuadri();
    else if (IdRes == 98)
        ApriAnagraficaAltriDatiDaQuadri();
}

// ================================================================ handlers

std::int32_t HandleEventAnagraficaUnica(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    try {
        switch (Msg) {
        case MSG_INIT_MASK_FORM:
            gStato.LabelZona1 = CreateLabelSezioneRiga(2, 690, 1, QStringLiteral("**************"), 9, 0, -1, kVerde);
            gStato.LabelZona2 = CreateLabelSezioneRiga(2, 690, 2, QStringLiteral("**************"), 9, 0, -1, kVerde);
            // A field whose input type already offers its list on F8 keeps
            // that one button.
            for (int id : {AU(118), AU(112), AU(122), AU(126), AU(151)})
                if (const TMaskObj* o = GetMaskObj(id, false); o && !GetTipoLookup(o->TipoInput()))
                    gStato.BottoneElenco[id] =
                        AddIdMaskEditButton(id, kTastoF8, kImmagineElenco, QStringLiteral("Elenco"), false);
            break;
        case MSG_ON_ENTER: return GestioneCampoAnagraficaUnica(wParam, 0, mcaEntrata);
        case MSG_ON_EXIT: return GestioneCampoAnagraficaUnica(wParam, 0, mcaUscita);
        case MSG_ON_KEY_DOWN: return GestioneCampoAnagraficaUnica(wParam, lParam, mcaTasto);
        case MSG_ON_CLICK_EDIT_BUTTON: return GestioneCampoAnagraficaUnica(wParam, lParam, mcaBottone);
        case MSG_ON_EXIT_EDIT_EXTERNAL:
            ControllaCodiceFiscale(valore(kCodice), QString(), QString(), false);
            break;
        case MSG_ON_SAVE_DB:
            if (!ControllaCodiceFiscale(valore(kCodice), valore(AU(102)), valore(AU(103)), false))
                return 2;
            break;
        case MSG_DORIPRESA:
            aggiornaLabelZona(gStato.LabelZona1, valore(AU(111)));
            aggiornaLabelZona(gStato.LabelZona2, valore(AU(142)));
            break;
        case MSG_CALCOLO:
            componiIndirizzi();
            break;
        default: break;
        }
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("HandleEventAnagraficaUnica"), {QStringLiteral("Msg: %1").arg(Msg)});
    }
    return 0;
}

std::int32_t HandleEventAnagraficaUnicaAltriDati(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam,
                                                 THandleEventParams&)
{
    try {
        switch (Msg) {
        case MSG_INIT_MASK_FORM:
            gStato.LabelNome = CreateLabelSezioneRiga(1, 275, 3, QString(), 8, 0, -1, kBlu);
            gStato.LabelAteco = CreateLabelSezione(2, 180, 45, QString(), 9, 0, -1, kBlu);
            gStato.BottoneAtecoVecchi =
                AddIdMaskEditButton(AD(131), kTastoF4, kImmagineElenco, QStringLiteral("\"Vecchi\" codici ATECO"), false);
            gStato.BottoneAtecoNuovi =
                AddIdMaskEditButton(AD(131), kTastoF5, kImmagineElenco, QStringLiteral("\"Nuovi\" codici ATECO"), false);
            SetIdMaskVisibleList({AD(317), AD(319)}, false, false);
            SetStatoSezioni({4, 5}, true, false, true);
            break;
        case MSG_ON_ENTER: return GestioneCampoAnagraficaUnica(wParam, 0, mcaEntrata);
        case MSG_ON_EXIT: return GestioneCampoAnagraficaUnica(wParam, 0, mcaUscita);
        case MSG_ON_KEY_DOWN: return GestioneCampoAnagraficaUnica(wParam, lParam, mcaTasto);
        case MSG_ON_CLICK_EDIT_BUTTON: return GestioneCampoAnagraficaUnica(wParam, lParam, mcaBottone);
        case MSG_ON_SAVE_DB:
            controlloRegione();
            break;
        case MSG_DORIPRESA:
            aggiornaAliquote();
            aggiornaLabelAteco();
            break;
        case MSG_CALCOLO:
            aggiornaLabelNome();
            break;
        case MSG_BEFORE_CONVALIDA_DICHIARANTE:
            elencoAltriDati();
            return 1;
        default: break;
        }
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("HandleEventAnagraficaUnicaAltriDati"), {QStringLiteral("Msg: %1").arg(Msg)});
        if (Msg == MSG_BEFORE_CONVALIDA_DICHIARANTE)
            return 1;
    }
    return 0;
}

// ================================================================ fields

int GestioneCampoAnagraficaUnica(int IdMask, int Tasto, int Modo)
{
    if (Modo == mcaTasto)
        return 0;
    const bool entrata = Modo == mcaEntrata, uscita = Modo == mcaUscita, bottone = Modo == mcaBottone;

    // Fields of one kind of taxpayer only are read-only for the other.
    const bool soloPersona = IdMask == AU(104) || IdMask == AU(107) || IdMask == AU(105) || IdMask == AU(106) ||
                             (IdMask >= AU(112) && IdMask <= AU(115)) || (IdMask >= AU(118) && IdMask <= AU(121));
    const bool soloSocieta = IdMask >= AU(122) && IdMask <= AU(129);
    if (entrata && soloPersona && !persona())
        return 1;
    if (entrata && soloSocieta && persona())
        return 1;

    if (const TCapComune* c = capComune(IdMask)) {
        if (uscita) {
            // A municipality divided into postal zones has CAPs its row does
            // not show: silent, unless the table lists them all.
            const QString codice = valore(c->codiceComune);
            ControllaCapComune(c->cap, c->comune, c->provincia, Get_Zona_Postale(codice) && !CapComuneElencati(codice));
        } else if (bottone && gStato.BottoneElenco.value(IdMask, -2) == Tasto)
            VediTabella(TabellaComuni, QStringLiteral("Elenco"), IdMask, QStringLiteral("cap"), 0);
        return 0;
    }

    switch (IdMask) {
    case AU(101):
        if (entrata)
            ControllaCodiceFiscale(valore(kCodice), QString(), QString(), false);
        else if (uscita && !controllatoDalNucleo(AU(101)))
            ControllaPartitaIva(valore(AU(101)), false);
        break;
    case AU(103):
        if (uscita) {
            ControllaCodiceFiscale(valore(kCodice), valore(AU(102)), valore(AU(103)), false);
            CompletaDatiNascitaDaCF(kCodice, AU(102), AU(103), AU(104), AU(107), AU(105), AU(106));
        }
        break;
    case AU(104):
    case AU(107):
        if (uscita) {
            const TMaskForm* f = MaskFormCorrente();
            QString data = valore(AU(104)), sesso = valore(AU(107)), comune;
            ControllaCodiceFiscaleEstraiDati(f ? f->CurrKey1 : QString(), valore(AU(102)), valore(AU(103)), data, sesso,
                                             comune);
        }
        break;
    case AU(111):
        if (uscita)
            uscitaCodiceComune(AU(111), 1);
        break;
    case AU(142):
        if (uscita)
            uscitaCodiceComune(AU(142), 2);
        break;
    case AD(131):
        if (bottone && (Tasto == gStato.BottoneAtecoVecchi || Tasto == gStato.BottoneAtecoNuovi)) {
            QString codice, descrizione;
            if (ScegliCodiceAteco(Tasto == gStato.BottoneAtecoVecchi ? TabellaAtecoVecchi : TabellaAtecoNuovi, codice,
                                  descrizione)) {
                SetIdMaskAsString(AD(131), codice, false);
                if (gStato.LabelAteco >= 0)
                    SetTestoLabelSezione(gStato.LabelAteco, descrizione);
            }
        }
        break;
    case AD(132):
        if (entrata)
            riempiLista(AD(132), QuadriReddito());
        break;
    case AD(139):
        if (entrata)
            riempiLista(AD(139), LiquidazioniIva());
        break;
    case AD(133):
    case AD(136):
        if (entrata)
            return 1;
        break;
    case AD(140):
        if (entrata)
            DisplayInfoMask(true, kInfoContabilitaSeparata);
        break;
    case AU(151):
        if (uscita) {
            const QString stato = valore(AU(151));
            if (!stato.isEmpty() && EsisteTabella(kTabellaPaesi)) {
                QVariantList v{QVariant()};
                if (GetValoreCampi(kTabellaPaesi, QStringLiteral("key1"), stato, {QStringLiteral("descr")}, v, false))
                    SetIdMaskAsString(AU(152), v[0].toString().trimmed(), false);
            }
        } else if (bottone && gStato.BottoneElenco.value(IdMask, -2) == Tasto) {
            VediTabella(kTabellaPaesi, QStringLiteral("Elenco"), AU(151), 1, AU(152));
        }
        break;
    case AU(152):
        if (entrata) {
            if (valore(AU(151)).isEmpty())
                SetIdMaskAsString(AU(152), QString(), false);
            return 1;
        }
        break;
    case AU(153):
    case AU(154):
    case AU(155):
        if (entrata && valore(AU(151)).isEmpty()) {
            SetIdMaskAsString(IdMask, QString(), false);
            return 1;
        }
        break;
    case AU(217):
    case AU(221):
        if (entrata)
            riempiLista(IdMask, TipiIndirizzo());
        break;
    case AD(316):
    case AD(318):
    case AD(320):
        if (uscita)
            aggiornaAliquote();
        break;
    case AD(317):
    case AD(319):
        if (entrata) {
            DisplayInfoMaskLines(true, {QStringLiteral("Per modificare la percentuale andare nell'apposito menù:"),
                                        QStringLiteral("<Archivi> "), QStringLiteral("<Tabelle generali> "),
                                        QStringLiteral("<Addizionali> ")});
            return 1;
        }
        break;
    default: break;
    }
    return 0;
}

// ================================================================ helpers

bool Get_Zona_Postale(const QString& CodiceComune)
{
    try {
        if (CodiceComune.trimmed().isEmpty() || !EsisteTabella(TabellaComuni) ||
            !EsisteCampo(TabellaComuni, {QStringLiteral("zonepostal")}))
            return false;
        return SQLGetCount(TabellaComuni, QStringLiteral("key1"),
                           SQLCondizione(QStringLiteral("key1"), 0, CodiceComune.trimmed()) + SQLAnd() +
                               SQLCondizione(QStringLiteral("zonepostal"), 0, QStringLiteral("X")),
                           0)
                   .toInt() > 0;
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("Get_Zona_Postale"), {QStringLiteral("Codice comune: ") + CodiceComune});
        return false;
    }
}

double GetAliquotaAddizionaleComunale(const QString& CodiceComune, bool Saldo)
{
    const QString codice = CodiceComune.trimmed();
    if (codice.isEmpty())
        return 0;
    if (!EsisteTabella(kAddizionali2014)) {
        ViewMessaggio({QStringLiteral("Tabella addizionali non trovata"), kAddizionali2014,
                       QStringLiteral("è possibile effettuare il download dal sito internet")},
                      QString(), mtWarning);
        return 0;
    }
    // The rate is the fourth column of the municipality's row.
    auto quarta = [&codice](const QString& tabella, const QString& condizione, double& aliquota) {
        TUniQuery* q = EseguiQuery(QStringLiteral("select * from ") + tabella + QStringLiteral(" where ") +
                                       SQLCondizione(QStringLiteral("key1"), 0, codice) + condizione,
                                   false, QString(), false);
        if (!q)
            return false;
        bool trovato = false;
        if (!q->IsEmpty() && q->FieldCount() > 3) {
            q->First();
            aliquota = q->Field(3)->Value().toDouble();
            trovato = true;
        }
        ChiudiQuery(q);
        return trovato;
    };
    double aliquota = 0;
    if (!Saldo && quarta(kAddizionali2014,
                         SQLAnd() + SQLCondizioneData(QStringLiteral("DATA_PUBBL"), 2, QStringLiteral("21/12/2024")),
                         aliquota))
        return aliquota;
    if (EsisteTabella(kAddizionali2013) && quarta(kAddizionali2013, QString(), aliquota))
        return aliquota;
    return 0;
}

void RiprendiAnagraficaAltriDati(int IdRes)
{
    if (IdRes != 98 && IdRes != 500)
        return;
    // A new installation has nothing to carry over: no wait window for it.
    bool attesa = false;
    try {
        const QString vecchia = QStringLiteral("au_2024_altro");
        const QString nuova = GetNomeTabellaRes(IdRes, 0);
        if (!nuova.isEmpty() && EsisteTabella(vecchia)) {
            ApriAttesaGlobale(QStringLiteral("Ripresa altri dati anagrafica unica"));
            attesa = true;
            Trascofileaggiungendouncampo(vecchia, nuova);
        }
    } catch (const qrv::EAbort&) {
        if (attesa)
            ChiudiAttesaGlobale();
        throw;
    } catch (...) {
        GestisciEccezione(QStringLiteral("RiprendiAnagraficaAltriDati"));
    }
    if (attesa)
        ChiudiAttesaGlobale();
}

void InstallaServiziAnagrafica()
{
    ServiziMainWindow().ApriMaskAnagrafica = [](int IdRes, const QString& Codice) { ApriMaskAnagrafica(IdRes, Codice); };
    ServiziMaschere().ViewAUFormByCF = [](const QString& Codice, bool Modifica) { ViewAUFormByCF(Codice, Modifica); };
    ServiziMaschere().InputNuovoCodice = [](QString& Codice, bool Controlla) {
        TInfoCodiceFiscale info;
        info.CodiceFiscale = Codice;
        if (!InputNuovoCodice(info, Controlla))
            return false;
        Codice = info.CodiceFiscale;
        return true;
    };
    ServiziMaschere().CreaCodiceFiscale = [] {
        QString codice;
        GetCodiceFiscaleDaForm(codice);
        return codice;
    };
}
