/*
 * Drives the data-entry mask for buildings: HandleEventFabbricati receives the messages of the
 * mask engine and passes each to a handler here. The handlers read and write the mask's fields by
 * id, and keep what must last from one event to the next in the static g. While a row is edited,
 * entrata prepares a field and decides whether it is open, uscita, click and bottone apply the
 * effects of a change, and calcoloFabbricati computes the amounts. Saving and deleting are checked
 * before and followed by recalculation signals. ApriFabbricati and RicalcoloFabbricati share this
 * callback, so some handlers hold back their messages during a recalculation.
 */
#include "property/immobili/fabbricati.h"

#include <QDate>

#include "database/dataapi.h"
#include "database/dbconnection.h"
#include "database/resinfo.h"
#include "framework/globals.h"
#include "framework/shell.h"
#include "framework/messages.h"
#include "masks/engine/campi.h"
#include "masks/engine/createmaskform.h"
#include "masks/engine/fieldapi.h"
#include "masks/engine/maskdefs.h"
#include "masks/engine/maskobj.h"
#include "property/aliquoteimu/aggiornamento.h"
#include "property/aliquoteimu/formaliquote.h"
#include "property/aliquoteimu/righealiquote.h"
#include "property/immobili/calcologiorni.h"
#include "property/immobili/immobili.h"
#include "property/immobili/possesso.h"
#include "property/immobili/ricalcoloimu.h"
#include "property/immobili/vocifabbricati.h"

using namespace qrv::immobili;
using qrv::calcoli::SoloCodici;
using qrv::calcoli::TCampiForm;
using qrv::calcoli::TListaVoci;

namespace {

constexpr int kIdRes = 51;
// Governs the possession computation, the date check on exit and the list of presentation years.
// The name "ICI-2025.INF" in ripresaTipoD is a separate literal and does not follow it.
constexpr int kAnno = 2025;
const QString kVersione = QStringLiteral("13.2.18");
const QString X = QStringLiteral("X");

// The state of the open screen.
struct TSchermo {
    QString TipoDichiarazione = QStringLiteral("QRV");
    QString IdCancellato;        // the row being deleted
    QString UtilizzoCaricato;    // IMU usage when the row was loaded
    // One slot serves several fields: entrata overwrites it on entering, so it can be relied on
    // only until another of those fields is entered.
    QString ValoreEntrata;       // a field's value when it was entered (116, 201, 502)
    int Etichetta = -1;          // the label with the main row's number
    int Bottone104Modifica = 0, Bottone104Aggiorna = 1;
    TStatoImuFabbricato Imu;
    TRigheComune Righe;
};
// One instance serves every opening of the mask, the recalculation included; inizializza resets
// it.
TSchermo g;

QString testo(int id)
{
    return GetIdMaskAsString(id, false).trimmed();
}
bool flag(int id)
{
    // Any text that is not blank counts as set, so the same test serves check boxes and ordinary
    // fields.
    return !testo(id).isEmpty();
}
void imposta(int id, const QString& v)
{
    SetIdMaskAsString(id, v, false);
}
bool tra(const QString& v, std::initializer_list<const char*> codici)
{
    for (const char* k : codici)
        if (v == QLatin1String(k))
            return true;
    return false;
}
bool continuazione()
{
    return flag(cfIdContinua);
}
bool irpefOImpresa()
{
    return flag(cfSoggettoIrpef) || flag(cfSoggettoImpresa);
}
QString chiave1()
{
    return PrgConf.CurrDich.CodFiscEsteso;
}
QString tabella()
{
    return TabellaImmobili(kIdRes);
}
QString elemento()
{
    return GetIdMaskAsString(IdMaskSelezione, false).trimmed();
}

void riempiLista(int id, const TListaVoci& voci)
{
    TCampiForm c;
    c.SetVoci(id, voci);
}

// ---------------------------------------------------------------- rates

void caricaRighe()
{
    // Reads the database at each call, so changes made in the rates window or a new municipality
    // code take effect at once. Pointers into the earlier rows are no longer valid afterwards.
    g.Righe = LeggiRigheComune(testo(cfComune));
}

void determinoAliquota()
{
    try {
        caricaRighe();
        TCampiForm c;
        DeterminoAliquotaIMU(c, g.Righe, g.Imu);
    } catch (...) {
        GestisciEccezione(QStringLiteral("DeterminoAliquotaIMU"));
    }
}

// Checks the rate and deduction codes of the row against the loaded rates. It relies on g.Righe,
// so the caller loads the rows first.
void verificaAliquota()
{
    // Without a rates table every code would look missing, so nothing is checked or cleared.
    if (!g.Righe.Tabella)
        return;
    const QString codice = testo(cfCodAliquota);
    // Done before the lookup: a sub-code left over from another rate would otherwise make a valid
    // code look absent.
    if (AliquotaSenzaSubCodice(g.Righe, codice))
        imposta(cfSubAliquota, QString());
    // Warnings are limited to an interactive session on a row subject to IMU; the clearing of
    // fields takes place in either case.
    const bool avvisa = !IsMaskFormRicalcolo() && flag(cfSoggettoImu);
    if (!TrovaAliquota(g.Righe, codice, testo(cfSubAliquota)) && avvisa)
        ViewMessaggio({QStringLiteral("Attenzione : codice e/o subcodice aliquota assenti in tabella aliquote")});
    // When the rate offers no deductions, the code and the yearly amount are emptied. That also
    // keeps the check below from warning about a code that has just been removed.
    if (VociDetrazioni(g.Righe, codice, testo(cfSubAliquota)).isEmpty()) {
        imposta(cfCodDetrazione, QString());
        imposta(cfDetrazioneAnno, QString());
    }
    if (flag(cfCodDetrazione) && !TrovaDetrazione(g.Righe, codice, testo(cfSubAliquota), testo(cfCodDetrazione))
        && avvisa)
        ViewMessaggio({QStringLiteral("Attenzione : codice detrazione assente in tabella aliquote")});
}

void leggiAltriFabbricati()
{
    bool ok = false;
    const int key2 = elemento().toInt(&ok);
    // The current row is left out by its key2. When the element is not a number, -1 is passed so
    // that no numbered row is excluded.
    DetrazioneAltriFabbricati(LeggiAltriFabbricati(chiave1(), ok ? key2 : -1), g.Imu);
}

// ---------------------------------------------------------------- page groups

void sezioniFabbricati()
{
    const auto mostra = [](QList<int> s, bool v) { SetStatoSezioni(s, !v, v, true); };
    // Each group of sections follows a condition on the row: 2 the computed income, 3 income tax
    // or business income, 5 the same with usage 14, 6 declaration type QRA.
    mostra({2}, flag(cfRenditaCalcolata));
    mostra({3}, irpefOImpresa());
    mostra({5}, irpefOImpresa() && testo(cfUtilizzo) == QLatin1String("14"));
    mostra({6}, g.TipoDichiarazione == QLatin1String("QRA"));
    if (!flag(cfSoggettoImu)) {
        // Without IMU only sections 8 to 10 are hidden; 7 is left as it is.
        mostra({8, 9, 10}, false);
    } else if (!GetSezioniVisibili({7, 8, 9, 10})) {
        SetStatoSezioni({7, 8, 9, 10}, true, true, true);
    }
    mostra({4}, false);
}

void aggiornaEtichetta()
{
    // The label does not exist until inizializza has created it.
    if (g.Etichetta < 0)
        return;
    // A main row gets an empty number, so the label does not keep the one of a continuation shown
    // earlier.
    const QString n = continuazione() ? LeggiNumeroPrincipale(kIdRes, QStringLiteral("idfabbrica"), testo(cfIdContinua))
                                      : QString();
    MostraNumeroPrincipale(kIdRes, g.Etichetta, n);
}

// ---------------------------------------------------------------- computations

void calcoloRedditi()
{
    // These fields are mandatory only while the row is subject to income tax, so the setting is
    // renewed at each computation.
    SetIdMaskObbligatorioList({cfRendita, cfRenditaRivalutata, cfUtilizzo}, flag(cfSoggettoIrpef), false);
    TCampiForm c;
    CalcoloRedditiFabbricato(c, g.TipoDichiarazione);
}

void calcoloFabbricati()
{
    // In a normal session the rate is determined when the fields are left or the rates button is
    // used; in a recalculation it is done here, ahead of the amounts.
    if (IsMaskFormRicalcolo())
        determinoAliquota();
    sezioniFabbricati();
    TCampiForm c;
    CalcoloRenditaFabbricato(c);
    calcoloRedditi();
    caricaRighe();
    const QStringList messaggi = CalcoloImuFabbricato(c, g.Righe, g.Imu);
    // The messages are collected by the computation and shown at the end, and a recalculation
    // drops them.
    if (!messaggi.isEmpty() && !IsMaskFormRicalcolo())
        ViewMessaggio(messaggi);
}

// The IMU and income-tax possession percentages follow each other.
void allineaPercentuale(int Da, int A)
{
    // With only one of the two taxes active there is nothing to align.
    if (!flag(cfSoggettoIrpef) || !flag(cfSoggettoImu))
        return;
    TCampiForm c;
    // On a new row an empty target is filled without asking. Leaving one percentage at 50 with the
    // other at zero sets both to 50, so the comparison below finds them equal and asks nothing.
    if (IsMaskFormInserimento() && c.Importo(A).Zero())
        c.SetImporto(A, c.Importo(Da));
    // The field just left is the source. With 50 in it and 100 in the other, the user is asked;
    // Yes writes 50 over the 100, No keeps the difference.
    if (c.Importo(A) != c.Importo(Da)
        && ViewQueryMessaggioRighe({QStringLiteral("La percentuale di possesso IMU è diversa da"),
                                    QStringLiteral("quella Irpef"), QString(),
                                    QStringLiteral("Vuoi la compilazione automatica del campo")},
                                   QString(), mtConfirmation, {mbYes, mbNo}, mbYes) == mrYes)
        c.SetImporto(A, c.Importo(Da));
}

// ---------------------------------------------------------------- continuation

bool continuazioneFabbricati()
{
    const QString t = tabella();
    if (t.isEmpty())
        return false;
    try {
        // Offers only the taxpayer's rows that are not continuations themselves, and not the
        // current one, so a continuation refers to a main row and never to itself.
        const QString sql = QStringLiteral("select * from ") + t + QStringLiteral(" where key1 = ")
                            + Virgolette(chiave1()) + QStringLiteral(" and idfabbrica <> ") + Virgolette(testo(cfIdFabbricato))
                            + QStringLiteral(" and (idcontinua is null or idcontinua = \"\") order by key2");
        QString scelto;
        auto& elenco = ServiziMaschere().ViewDBGridFormBySQL;
        if (!elenco || !elenco(sql, QStringLiteral("Elenco"), QStringLiteral("idfabbrica"), testo(cfIdContinua), -1, scelto)
            || scelto.trimmed().isEmpty())
            return false;
        // On an existing row, picking the building already linked must not overwrite the data with
        // a new copy.
        if (!IsMaskFormInserimento() && scelto.trimmed() == g.ValoreEntrata)
            return false;
        if (ViewQueryMessaggio(QStringLiteral("Attenzione : verranno ripresi tutti i dati dal fabbricato principale\n\r"
                                              "Continuare ? "),
                               QString(), mtConfirmation, {mbYes, mbNo}, mbYes, {QStringLiteral("SI"), QStringLiteral("NO")})
            != mrYes)
            return false;
        qrv::ResultSet r;
        if (!EseguiSelectParametri(QStringLiteral("select * from ") + t + QStringLiteral(" where key1 = ? and idfabbrica = ?"),
                                   {chiave1(), scelto.trimmed()}, r)
            || r.rows.empty())
            return false;
        // Kept aside because the loop copies the main row's columns, its identifier among them,
        // into the mask.
        const QString id = testo(cfIdFabbricato);
        for (size_t i = 0; i < r.columns.size(); ++i) {
            const QString nome = r.columns[i].name.toLower();
            // The two keys say which row this is and must stay those of the current one.
            if (nome == QLatin1String("key1") || nome == QLatin1String("key2"))
                continue;
            const int idMask = GetIdMaskByNomeCampo(nome);
            // Columns without a field in the mask are skipped.
            if (idMask > 0)
                imposta(idMask, r.rows[0][i].toString());
        }
        imposta(cfIdFabbricato, id);
        if (flag(cfSoggettoImu)
            && ViewQueryMessaggio(QStringLiteral("Il fabbricato che si sta inserendo come\n\r\"continuazione\" è soggetto "
                                                 "anche ad IMU ? "),
                                  QString(), mtConfirmation, {mbYes, mbNo}, mbYes,
                                  {QStringLiteral("SI"), QStringLiteral("NO")})
                   != mrYes)
            imposta(cfSoggettoImu, QString());
        // Set after the copy: the picked row is a main one, so its own idcontinua is empty and
        // would have erased the link.
        imposta(cfIdContinua, scelto.trimmed());
        imposta(cfContinuazione, X);
        // The exit from cfIdContinua rejects a value that differs from this one, so the choice
        // from the list is recorded here as accepted.
        g.ValoreEntrata = scelto.trimmed();
        return true;
    } catch (...) {
        GestisciEccezione(QStringLiteral("Continuazione fabbricati"), PrgConf.CurrDich.CodFiscReale);
    }
    return false;
}

// ---------------------------------------------------------------- field events

bool ripresaTipoD()
{
    if (testo(cfCategoria).isEmpty()) {
        ViewMessaggio({QStringLiteral("Categoria catastale non inserita")}, QString(), mtError);
        return false;
    }
    const QString t6 = GetNomeTabellaRes(6, 0, QStringLiteral("ICI-2025.INF"));
    // Applies only to a category of group D with IMU case 2; otherwise it ends without a message.
    if (!CategoriaGruppoD(testo(cfCategoria)) || testo(cfCasoImu) != QLatin1String("2") || t6.isEmpty())
        return false;
    auto& elenco = ServiziMaschere().ViewDBGridFormBySQL;
    QString scelto;
    if (!elenco || !elenco(QStringLiteral("select descrizion, totale from ") + t6 + QStringLiteral(" where key1 = ")
                               + Virgolette(chiave1()),
                           QStringLiteral("Elenco"), QStringLiteral("totale"), QString(), -1, scelto))
        return false;
    TCampiForm().SetImporto(cfBaseImponibile, TImporto::Da(scelto));
    return true;
}

// Prepares a field as the cursor enters it: fills its list, sets its limits and remembers its
// value where the exit needs it. A result other than 0 keeps the field closed to input, 0 leaves
// it open.
int entrata(int id)
{
    const QString uso = testo(cfUtilizzo);
    // Usages for which the rent fields stay closed; the flat-rate tax field also depends on this
    // set.
    const bool senzaCanone = tra(uso, {"1", "2", "5", "6", "9", "10", "15", "16", "17"});
    switch (id) {
    case cfComune:
        return continuazione();
    case cfCategoria:
        g.ValoreEntrata = testo(id);
        return continuazione();
    case cfIdContinua:
    case cfUtilizzoImu:
        g.ValoreEntrata = testo(id);
        if (id == cfUtilizzoImu)
            riempiLista(id, VociUtilizzoImu());
        return 0;
    case cfBaseImponibile: {
        const QString cat = NormalizzaCategoria(testo(cfCategoria));
        // Open only for a category in group D or F together with case 2. "D/1" with case 1 stays
        // closed.
        return !((cat.startsWith(QLatin1Char('D')) || cat.startsWith(QLatin1Char('F'))) && testo(cfCasoImu) == QLatin1String("2"));
    }
    case cfMesiPrimo:
    case cfMesiSecondo:
        riempiLista(id, SoloCodici(qrv::calcoli::CodiciDa(0, 6)));
        // Once either date is given, uscitaDate computes the months, so they cannot be typed.
        return flag(cfDataAcquisto) || flag(cfDataCessione);
    case cfDataAcquisto:
    case cfDataCessione:
        DisplayInfoMask(true, QStringLiteral("Impostando la data di acquisto e/o la data di cessione verranno assegnati "
                                             "automaticamente i seguenti campi : Soggetto ad Irpef ( o Soggetto a reddito "
                                             "d'impresa ), Soggetto ad IMU, Giorni di possesso Irpef, Mesi primo e secondo "
                                             "semestre IMU"));
        return 0;
    case cfRendita:
        return !irpefOImpresa() || continuazione();
    case cfRenditaRivalutata:
        return !irpefOImpresa();
    case cfUtilizzo:
        riempiLista(id, VociUtilizzo());
        return !irpefOImpresa();
    case cfGiorni:
        SetIdMaskIntRange(id, 0, 365, false);
        // Closed without income tax, for usages 16 and 17, whose days uscita empties, and when a
        // date is present from which the days are derived.
        return !irpefOImpresa() || tra(uso, {"16", "17"}) || flag(cfDataAcquisto) || flag(cfDataCessione);
    case cfPercIrpef:
        return !irpefOImpresa() || tra(uso, {"16", "17"});
    case cfCasiIrpef:
        riempiLista(id, VociCasiIrpef());
        return !(irpefOImpresa() && tra(uso, {"3", "4", "8", "9", "11", "12", "14"}));
    case cfCanone:
    case cfCanoneNetto:
        return !irpefOImpresa() || senzaCanone;
    case cfCodiceCanone:
        riempiLista(id, VociCodiceCanone());
        return !irpefOImpresa() || senzaCanone;
    case cfDetrazioneCanone: {
        const bool aperto = irpefOImpresa() && tra(g.TipoDichiarazione, {"QRB", "QRC"}) && !senzaCanone;
        // The upper limit is 15 percent of the rent, rounded to whole units: a rent of 1000 allows
        // up to 150.
        if (aperto)
            TCampiForm().SetLimiti(id, TImporto(), Percento(TCampiForm().Importo(cfCanone), TImporto(15)).Arrotonda(0));
        return !aperto;
    }
    case cfAnnoPresentazione:
        riempiLista(id, SoloCodici(AnniPresentazione(kAnno)));
        return 0;
    case cfSerie:
        riempiLista(id, SoloCodici({"3", "3A", "3B", "3P", "3T", "3X", "1T"}));
        return 0;
    case cfTipoFabbricato:
        riempiLista(id, VociTipoFabbricato());
        return testo(cfCategoria).isEmpty();
    case cfCodAliquota:
        caricaRighe();
        // The rows were just read again, so the list belongs to the municipality now in the mask;
        // without one the list is empty.
        riempiLista(id, flag(cfComune) ? VociCodiciAliquota(g.Righe) : TListaVoci());
        return 0;
    case cfSubAliquota:
        caricaRighe();
        riempiLista(id, flag(cfComune) ? VociSubAliquota(g.Righe, testo(cfCodAliquota)) : TListaVoci());
        // A rate with a single row and no sub-code leaves nothing to choose, so the field is
        // emptied and closed.
        if (AliquotaSenzaSubCodice(g.Righe, testo(cfCodAliquota))) {
            imposta(cfSubAliquota, QString());
            return 1;
        }
        return 0;
    case cfCodDetrazione:
        caricaRighe();
        riempiLista(id, flag(cfComune) ? VociDetrazioni(g.Righe, testo(cfCodAliquota), testo(cfSubAliquota)) : TListaVoci());
        return 0;
    case cfModoVersamento:
        riempiLista(id, {{"0", "Versamento in due rate"}});
        return 0;
    case cfCasoImu:
        riempiLista(id, VociCasoImu());
        return 0;
    case cfMesiDetrazione:
        riempiLista(id, SoloCodici(qrv::calcoli::CodiciDa(0, 12)));
        return 0;
    case cfSuccessivoComune:
    case cfSuccessivoStato:
    case cfSuccessiviManuali:
    case cfDato2117:
        // Open for QRB and QRC in the case of cfDato2117; the other three fields are open for QRC
        // alone.
        return !tra(g.TipoDichiarazione, id == cfDato2117 ? std::initializer_list<const char*>{"QRB", "QRC"}
                                                             : std::initializer_list<const char*>{"QRC"});
    case cfAccontoPrecedente:
        return !flag(cfSoggettoImu);
    case cfCedolareSecca:
        riempiLista(id, VociCedolareSecca());
        // Open only when the three conditions hold together: a taxed building, declaration 730 or
        // QRA, and a usage outside the set without rent.
        return !(irpefOImpresa() && tra(g.TipoDichiarazione, {"730", "QRA"})) || senzaCanone;
    case cfEsenteImu:
        riempiLista(id, VociEsenteImu(g.TipoDichiarazione, uso));
        return 0;
    case cfCanoneConcordato:
        riempiLista(id, VociCanoneConcordato());
        return 0;
    default:
        // In a continuation these fields are closed, unless a case above has already decided for
        // the id.
        if (id >= 109 && id <= 115)
            return continuazione();
        return 0;
    }
}

void uscitaDate(int id)
{
    const QDate data = DataPossesso(testo(id));
    // The limit is 30 April of the following year: 30 April 2026 passes and 1 May 2026 brings the
    // warning. It only warns and returns to the field; the computation below still runs.
    if (data.isValid() && data > QDate(kAnno + 1, 4, 30)) {
        ViewMessaggio({QStringLiteral("Attenzione : data maggiore dell'anno della dichiarazione")});
        SetFocusIdMask(id, false);
    }
    TPossesso p;
    // When no possession can be computed from the two dates, the fields keep their values.
    if (!CalcolaPossesso(testo(cfDataAcquisto), testo(cfDataCessione), kAnno, p))
        return;
    // The result goes to the tax regime already chosen, so a building under business income does
    // not also become subject to Irpef.
    imposta(testo(cfSoggettoImpresa) == X ? cfSoggettoImpresa : cfSoggettoIrpef, p.SoggettoIrpef);
    imposta(cfGiorni, p.GiorniPossesso);
    imposta(cfSoggettoImu, p.SoggettoImu);
    imposta(cfMesiPrimo, p.MesiPrimoSemestre);
    imposta(cfMesiSecondo, p.MesiSecondoSemestre);
    sezioniFabbricati();
}

// Applies the consequences of the value left in a field to the fields that depend on it. It often
// compares with g.ValoreEntrata, which entrata recorded for the same field.
int uscita(int id)
{
    switch (id) {
    case cfComune:
    case cfCodAliquota:
    case cfSubAliquota:
    case cfCodDetrazione:
        caricaRighe();
        // The check comes before the rate is determined, because it may clear the sub-code and the
        // deduction.
        verificaAliquota();
        determinoAliquota();
        break;
    case cfCategoria:
        if (!g.ValoreEntrata.isEmpty() && g.ValoreEntrata != testo(id) && flag(cfSoggettoImu))
            ViewMessaggio({QStringLiteral("E' stata modificata la categoria. Verificare il \"tipo fabbricato\" ai fini IMU")});
        break;
    case cfPercImu:
        allineaPercentuale(cfPercImu, cfPercIrpef);
        break;
    case cfPercIrpef:
        allineaPercentuale(cfPercIrpef, cfPercImu);
        break;
    case cfIdContinua: {
        const QString v = testo(id);
        // An unknown identifier is emptied. A known one is still refused unless it is the value
        // held on entry or picked from the list, since typing it would skip the copy of the main
        // building's data.
        if (!v.isEmpty() && !EsisteIdUnivoco(kIdRes, QStringLiteral("idfabbrica"), v)) {
            ViewMessaggio({QStringLiteral("Identificativo inesistente")}, QString(), mtError);
            imposta(id, QString());
        } else if (v != g.ValoreEntrata) {
            ViewMessaggio({QStringLiteral("Non è possibile inserire l'identificativo manualmente, selezionare il "
                                          "fabbricato dall'elenco")},
                          QString(), mtError);
            imposta(id, g.ValoreEntrata);
        }
        // The continuation mark follows whatever the checks left in the field.
        imposta(cfContinuazione, flag(id) ? X : QString());
        aggiornaEtichetta();
        break;
    }
    case cfDataAcquisto:
    case cfDataCessione:
        uscitaDate(id);
        break;
    case cfRendita:
        // On a new row the IMU income starts as a copy of the other; on a stored row the two are
        // left to differ, and saving shows a note about it.
        if (IsMaskFormInserimento() && flag(cfSoggettoIrpef) && flag(cfSoggettoImu))
            TCampiForm().SetImporto(cfRenditaImu, TCampiForm().Importo(cfRendita));
        break;
    case cfUtilizzo: {
        const QString uso = testo(id);
        // The flat-rate tax goes with a rental usage. When it is dropped, rent code 3 cannot stay
        // and goes back to 1; the exit from cfCedolareSecca keeps the same rule.
        if (!tra(uso, {"3", "4", "8", "11", "12", "14"}) && flag(cfCedolareSecca)) {
            imposta(cfCedolareSecca, QString());
            if (testo(cfCodiceCanone) == QLatin1String("3"))
                imposta(cfCodiceCanone, QStringLiteral("1"));
        }
        if (!tra(uso, {"8", "12"}) && testo(cfCanoneConcordato) == QLatin1String("1"))
            imposta(cfCanoneConcordato, QString());
        // These two usages have no days or percentage: entrata closes both fields and the save
        // check does not ask for them.
        if (tra(uso, {"16", "17"})) {
            imposta(cfGiorni, QString());
            imposta(cfPercIrpef, QString());
        }
        sezioniFabbricati();
        break;
    }
    case cfDetrazioneCanone:
        if (TCampiForm().Importo(id) > TImporto())
            imposta(cfCodiceCanone, QString());
        break;
    case cfUtilizzoImu:
        // Outside these usages the deduction's months, percentage and yearly amount are emptied
        // before the rate is determined again.
        if (!tra(testo(id), {"1", "2", "91", "92", "8"}))
            for (int c : {cfMesiDetrazione, cfPercDetrazione, cfDetrazioneAnno})
                imposta(c, QString());
        determinoAliquota();
        break;
    case cfCedolareSecca:
        if (!flag(id) && testo(cfCodiceCanone) == QLatin1String("3"))
            imposta(cfCodiceCanone, QStringLiteral("1"));
        break;
    case cfCodiceContratto:
        // The contract code takes the place of the registration details, and datiContrattoCorretti
        // refuses the two together.
        if (flag(id))
            for (int c : {cfDataRegistrazione, cfSerie, cfNumeroRegistrazione, cfSottonumero, cfUfficio})
                imposta(c, QString());
        break;
    default:
        break;
    }
    return 0;
}

int bottone(int id, int indice)
{
    switch (id) {
    case cfComune:
        // A municipality field has two buttons, told apart by the index that AddIdMaskEditButton
        // gave when each was created.
        if (indice == g.Bottone104Modifica)
            OpenAliquoteImuForm(testo(cfComune));
        else if (indice == g.Bottone104Aggiorna && flag(cfComune))
            AggiornaAliquoteImu({testo(cfComune)});
        // Runs after either button, and reads the rows again, so a rate changed in the window
        // reaches the mask at once.
        determinoAliquota();
        return 0;
    case cfBaseImponibile:
        return ripresaTipoD();
    case cfIdContinua:
        if (continuazioneFabbricati())
            sezioniFabbricati();
        aggiornaEtichetta();
        return 0;
    case cfGiorni: {
        // The current days are passed as default, so cancelling the calculator writes the same
        // number back.
        const int giorni = ApriCalcoloGiorni(testo(cfGiorni).toInt());
        SetIdMaskAsInteger(cfGiorni, giorni, false);
        return 0;
    }
    case cfUfficio:
        RunShellOpen(QStringLiteral("https://www.agenziaentrate.gov.it/portale/web/guest/contatti/uffici-territoriali"));
        return 0;
    case cfSuccessivoComune:
    case cfSuccessivoStato: {
        TImporto stato, comune;
        if (RipresaImuEncFabbricato(chiave1(), testo(cfIdFabbricato), true, stato, comune)) {
            TCampiForm c;
            // Each amount is split in half between advance and balance: 300 for the State gives
            // 150 and 150.
            c.SetImporto(cfAccontoStato, stato.PerQuota(1, 2));
            c.SetImporto(cfSaldoStato, stato.PerQuota(1, 2));
            c.SetImporto(cfAccontoComune, comune.PerQuota(1, 2));
            c.SetImporto(cfSaldoComune, comune.PerQuota(1, 2));
        }
        return 0;
    }
    default:
        return 0;
    }
}

int click(int id)
{
    switch (id) {
    case cfRenditaCalcolata:
    case cfSoggettoImu:
        sezioniFabbricati();
        break;
    case cfSoggettoIrpef:
        // The two regimes exclude each other. The box just ticked is the one taken back, and the
        // earlier choice stays.
        if (flag(cfSoggettoImpresa) && flag(cfSoggettoIrpef)) {
            ViewMessaggio({QStringLiteral("Il fabbricato è già assoggettato al reddito d'impresa")}, QString(), mtError);
            imposta(cfSoggettoIrpef, QString());
        }
        sezioniFabbricati();
        calcoloRedditi();
        break;
    case cfSoggettoImpresa:
        if (flag(cfSoggettoIrpef) && flag(cfSoggettoImpresa)) {
            ViewMessaggio({QStringLiteral("Il fabbricato è già assoggettato ad Irpef")}, QString(), mtError);
            imposta(cfSoggettoImpresa, QString());
        }
        sezioniFabbricati();
        break;
    case cfAccontoPrecedente:
        // Amounts entered by hand have priority: nothing is taken over while cfAccontoManuale is
        // set.
        if (!flag(cfAccontoManuale) && flag(cfAccontoPrecedente)) {
            TImporto stato, comune;
            RipresaAccontoFabbricato(chiave1(), testo(cfIdFabbricato), true, stato, comune);
            TCampiForm c;
            c.SetImporto(cfAccontoStato, stato.PerQuota(1, 2).Arrotonda(2));
            c.SetImporto(cfAccontoComune, comune.PerQuota(1, 2).Arrotonda(2));
        }
        break;
    case cfContratto30:
        // This box replaces both the registration details and the contract code, so both are
        // emptied.
        if (flag(id))
            for (int c : {cfDataRegistrazione, cfSerie, cfNumeroRegistrazione, cfSottonumero, cfUfficio, cfCodiceContratto})
                imposta(c, QString());
        break;
    default:
        break;
    }
    return 0;
}

// ---------------------------------------------------------------- save and delete

bool datiContrattoCorretti()
{
    if (!flag(cfSoggettoIrpef) || testo(cfUtilizzo) != QLatin1String("14"))
        return true;
    const auto vuoti = [](std::initializer_list<int> ids) {
        for (int id : ids)
            if (flag(id))
                return false;
        return true;
    };
    if (flag(cfContratto30))
        return vuoti({cfDataRegistrazione, cfSerie, cfNumeroRegistrazione, cfUfficio, cfCodiceContratto});
    if (flag(cfCodiceContratto))
        return vuoti({cfDataRegistrazione, cfSerie, cfNumeroRegistrazione, cfUfficio});
    for (int id : {cfDataRegistrazione, cfSerie, cfNumeroRegistrazione, cfUfficio})
        if (!flag(id))
            return false;
    return true;
}

// The opposite case to datiContrattoCorretti: lease data present although the usage is not 14. The
// user may keep them; Yes empties the whole group, including the presentation year.
void verificaDatiContratto()
{
    if (!flag(cfSoggettoIrpef) || testo(cfUtilizzo) == QLatin1String("14"))
        return;
    const int contratto[] = {cfDataRegistrazione, cfSerie,           cfNumeroRegistrazione, cfSottonumero,
                             cfUfficio,           cfCodiceContratto, cfContratto30,         cfAnnoPresentazione};
    bool presenti = false;
    for (int id : contratto)
        presenti = presenti || flag(id);
    if (presenti
        && ViewQueryMessaggio(QStringLiteral("Presenza dei \"Dati relativi ai contratti di locazione\"\n\ranche se non "
                                             "richiesti per l'utilizzo del fabbricato.\n\rCancellare i dati della "
                                             "sezione\n\r\"Dati relativi ai contratti di locazione\" ?"),
                              QString(), mtConfirmation, {mbYes, mbNo}, mbYes, {QStringLiteral("Si"), QStringLiteral("No")})
               == mrYes)
        for (int id : contratto)
            imposta(id, QString());
}

// Income-tax days of the building over its main row and continuation rows.
int totaleGiorniPossesso()
{
    const QString t = tabella();
    int totale = 0;
    if (!t.isEmpty()) {
        // Any row of the group leads to the main identifier, so the total is the same whether a
        // main row or a continuation is being edited.
        const QString m = continuazione() ? testo(cfIdContinua) : testo(cfIdFabbricato);
        qrv::ResultSet r;
        // The current row is left out because its stored days may be out of date; the value on
        // screen is added below. With 200 days stored on the main row, a continuation of 165 gives
        // 365 and passes, while 166 gives 366 and is refused.
        if (EseguiSelectParametri(QStringLiteral("select giorniposs from ") + t
                                      + QStringLiteral(" where key1 = ? and idfabbrica <> ? and soggirpef = \"X\""
                                                       " and giorniposs is not null and (idfabbrica = ? or idcontinua = ?)"),
                                  {chiave1(), testo(cfIdFabbricato), m, m}, r, false))
            for (const auto& riga : r.rows)
                totale += riga.at(0).toInt();
    }
    if (testo(cfSoggettoIrpef) == X && flag(cfGiorni))
        totale += testo(cfGiorni).toInt();
    return totale;
}

// Collects every error before showing them, so the user sees them together. Returns 2 to stop the
// save and 0 to let it go on.
int controlloSalvataggio()
{
    QStringList errori, note;
    // Comes first because it may empty the lease fields that are examined afterwards.
    verificaDatiContratto();
    TCampiForm c;
    const bool irpef = flag(cfSoggettoIrpef);
    const QString uso = testo(cfUtilizzo);
    if (testo(cfIdFabbricato).isEmpty())
        errori << QStringLiteral("Identificativo univoco obbligatorio");
    if (testo(cfComune).isEmpty())
        errori << QStringLiteral("Codice Catastale comune obbligatorio");
    // Only a 730 declaration on a building not subject to IMU may leave the category out.
    if (testo(cfCategoria).isEmpty() && (g.TipoDichiarazione != QLatin1String("730") || flag(cfSoggettoImu)))
        errori << QStringLiteral("Categoria catastale obbligatoria");
    if (irpef) {
        if (c.Importo(cfRendita).Zero())
            errori << QStringLiteral("Rendita catastale obbligatoria");
        if (c.Importo(cfRenditaRivalutata).Zero())
            errori << QStringLiteral("Rendita rivalutata obbligatoria");
        if (uso.isEmpty() || uso == QLatin1String("0"))
            errori << QStringLiteral("Utilizzo obbligatorio");
        // A rented usage needs a rent, except with Irpef case 4 or 7.
        if (tra(uso, {"3", "4", "8", "11", "12", "14"}) && !tra(testo(cfCasiIrpef), {"4", "7"}) && c.Importo(cfCanone).Zero())
            errori << QStringLiteral("Canone di locazione obbligatorio");
        if (!tra(uso, {"16", "17"}) && testo(cfGiorni).toInt() == 0)
            errori << QStringLiteral("Giorni possesso obbligatori");
        if (!tra(uso, {"16", "17"}) && c.Importo(cfPercIrpef).Zero())
            errori << QStringLiteral("Percentuale possesso obbligatoria");
        if (totaleGiorniPossesso() > 365)
            errori << QStringLiteral("Il totale dei giorni di possesso ai fini IRPEF è maggiore di 365.");
        if (flag(cfSoggettoImu) && c.Importo(cfRenditaImu) != c.Importo(cfRendita))
            note << QStringLiteral("Rendita ai fini redditi diversa dalla rendita ai fini IMU");
        if (!datiContrattoCorretti())
            errori << QStringLiteral("Dati relativi ai contratti di locazione assenti o errati");
    }
    // Notes are shown for information and do not stop the save.
    if (!note.isEmpty())
        ViewMessaggio(note, QString(), mtInformation);
    if (!errori.isEmpty()) {
        ViewMessaggio(errori, QString(), mtError);
        return 2;
    }
    return 0;
}

bool usoPrincipale(const QString& uso)
{
    return tra(uso, {"1", "2", "91", "92"});
}

void dopoSalvataggio()
{
    const QString cf = PrgConf.CurrDich.CodFiscReale;
    SegnalaRicalcoloImmobili(cf);
    // Looks at the usage before and after the edit, so moving a building into one of these usages
    // and moving it out both signal the IMU recalculation.
    if (usoPrincipale(g.UtilizzoCaricato) || usoPrincipale(testo(cfUtilizzoImu)))
        SegnalaRicalcoloImu(cf);
    // A second save of the same row then compares with what was just stored.
    g.UtilizzoCaricato = testo(cfUtilizzoImu);
}

void dopoCancellazione()
{
    const QString cf = PrgConf.CurrDich.CodFiscReale;
    // Continuations of the deleted building would otherwise keep pointing at an identifier that is
    // gone. The identifier was recorded by the delete message, while the row was still loaded.
    if (!g.IdCancellato.isEmpty())
        PulisciIdPrincipale(kIdRes, QStringLiteral("idcontinua"), g.IdCancellato, QStringLiteral("continuaz"));
    SegnalaRicalcoloImmobili(cf);
    if (usoPrincipale(g.UtilizzoCaricato))
        SegnalaRicalcoloImu(cf);
}

// ---------------------------------------------------------------- set-up and load

void inizializza()
{
    // Resets the state before the label and button numbers are stored in it; in the reverse order
    // they would be lost.
    g = TSchermo();
    g.Etichetta = CreateLabelSezione(1, 540, 113, QStringLiteral(" "), 10, 0, -1, 0xFF0000);
    SetIdMaskVisibleList({cfNascosto}, false, false);
    AddIdMaskEditButton(cfIdContinua, VK_F8, 143, QStringLiteral("Selezione fabbricato principale"), false);
    AddIdMaskEditButton(cfGiorni, VK_F5, 143, QStringLiteral("Calcolo"), false);
    AddIdMaskEditButton(cfUfficio, VK_F8, 143, QStringLiteral("Verifica ufficio su Agenzia Entrate"), false);
    g.Bottone104Modifica = AddIdMaskEditButton(cfComune, VK_F5, 143, QStringLiteral("Modifica comuni IMU"), false);
    g.Bottone104Aggiorna = AddIdMaskEditButton(cfComune, VK_F8, 143, QStringLiteral("Aggiorna comuni IMU"), false);
    AddIdMaskEditButton(cfBaseImponibile, VK_F5, 143, QStringLiteral("Ripresa per immobili di tipo D"), false);
    AddIdMaskEditButton(cfSuccessivoComune, VK_F5, 143, QStringLiteral("Ripresa IMU anno precedente enti non commerciali"),
                        false);
    g.TipoDichiarazione = TipoDichiarazioneCorrente();
    g.Imu.TipoDichiarazione = g.TipoDichiarazione;
}

// Starting values of a new row: subject to both taxes, held at 100 percent for the two six-month
// halves, with rate code 1 and a base rate of 0.76.
void setupCampi()
{
    imposta(cfSoggettoIrpef, X);
    imposta(cfSoggettoImu, X);
    imposta(cfPercImu, QStringLiteral("100"));
    imposta(cfMesiPrimo, QStringLiteral("6"));
    imposta(cfMesiSecondo, QStringLiteral("6"));
    imposta(cfCodAliquota, QStringLiteral("1"));
    TCampiForm().SetImporto(cfAliquotaBase, TImporto::Da(QStringLiteral("0.76")));
}

// Prepares the state for the row just loaded, so that nothing computed for the previous one
// carries over.
void ripresa()
{
    // The declaration type belongs to the opening and not to the row, so it is saved across the
    // reset of the IMU state.
    const QString tipo = g.TipoDichiarazione;
    g.Imu = TStatoImuFabbricato();
    g.Imu.TipoDichiarazione = tipo;
    sezioniFabbricati();
    // A row without an identifier gets one at once, because continuations and the days total refer
    // to it.
    if (testo(cfIdFabbricato).isEmpty())
        imposta(cfIdFabbricato, NuovoIdFabbricato());
    aggiornaEtichetta();
    caricaRighe();
    TCampiForm c;
    // Needs the rows of this building's municipality, which caricaRighe has just read.
    LeggiDetrazioneComune(c, g.Righe, g.Imu);
    leggiAltriFabbricati();
    g.UtilizzoCaricato = testo(cfUtilizzoImu);
}

} // namespace

namespace qrv::immobili {

// ---------------------------------------------------------------- readers

std::vector<TAltroFabbricato> LeggiAltriFabbricati(const QString& Key1, int Key2)
{
    // Stays empty when the table is unknown or the query fails, so the caller sees no other
    // buildings.
    std::vector<TAltroFabbricato> altri;
    const QString t = TabellaImmobili(kIdRes);
    if (t.isEmpty())
        return altri;
    qrv::ResultSet rs;
    if (!EseguiSelectParametri(QStringLiteral("select tipoutil, categoriac, soggici, acc1detrb, sdodetrb, detrbmesi, "
                                              "detrbperc from ")
                                   + t + QStringLiteral(" where key1 = ? and key2 <> ?"),
                               {Key1, Key2}, rs, false))
        return altri;
    const auto v = [](const qrv::Row& riga, int i) { return riga.at(size_t(i)).toString().trimmed(); };
    for (const qrv::Row& riga : rs.rows)
        altri.push_back({v(riga, 0), v(riga, 1), v(riga, 2).compare(X, Qt::CaseInsensitive) == 0,
                         TImporto::Da(v(riga, 3)), TImporto::Da(v(riga, 4)), TImporto::Da(v(riga, 5)),
                         TImporto::Da(v(riga, 6))});
    return altri;
}

// ---------------------------------------------------------------- callback and openers

std::int32_t HandleEventFabbricati(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    switch (Msg) {
    case MSG_INIT_MASK_FORM:
        inizializza();
        return 0;
    case MSG_ON_ENTER:
        // In the field messages wParam is the field id; for a click on an edit button lParam is
        // that button's index.
        return entrata(wParam);
    case MSG_ON_EXIT:
        return uscita(wParam);
    case MSG_ON_KEY_DOWN:
        return 0;
    case MSG_ON_CLICK_EDIT_BUTTON:
        return bottone(wParam, lParam);
    case MSG_ON_CLICK:
        return click(wParam);
    case MSG_ON_SAVE_DB:
        return controlloSalvataggio();
    case MSG_ON_DELETE_DB:
        // Recorded before the check on continuations, because dopoCancellazione needs it once the
        // row no longer exists.
        g.IdCancellato = testo(cfIdFabbricato);
        return ControlloContinuazioni(kIdRes, QStringLiteral("idcontinua"), g.IdCancellato);
    case MSG_ON_AFTER_SAVE_DB:
        dopoSalvataggio();
        return 0;
    case MSG_ON_AFTER_DELETE_DB:
        dopoCancellazione();
        return 0;
    case MSG_SETUP_CAMPI:
        setupCampi();
        return 0;
    case MSG_DORIPRESA:
        ripresa();
        return 0;
    case MSG_CALCOLO:
        calcoloFabbricati();
        return 0;
    case MSG_AFTER_DUPLICA_ELEMENTO:
        RinnovaIdDuplicato(true, PrgConf.Key1Duplica);
        return 0;
    default:
        return 0;
    }
}

bool ApriFabbricati()
{
    // A change of rates since the last opening reaches the rows first.
    RicalcoloImuSegnalato();
    return CreateMaskForm(kIdRes, {}, kVersione, HandleEventFabbricati, {}, 0, false, true, false);
}

bool RicalcoloFabbricati()
{
    // Uses the same mask and callback as ApriFabbricati, so a recalculation applies the same rules
    // as the screen.
    return CreateMaskForm(kIdRes, {}, QString(), HandleEventFabbricati, {}, 0, false, true, true);
}

} // namespace qrv::immobili
