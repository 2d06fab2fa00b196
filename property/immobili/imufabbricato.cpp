/*
 * Works out the Italian property tax (IMU) of one building, and its income tax figures, directly
 * on the fields of a section passed by reference. CalcoloImuFabbricato leads: it fills the missing
 * settings, finds rate and deduction among the municipality's rows, builds the taxable base and
 * splits the year's tax into instalment, balance and later amounts. Deduction figures travel in a
 * TStatoImuFabbricato, whose totals for the taxpayer's other buildings come from
 * DetrazioneAltriFabbricati and limit what this building may still deduct.
 * CalcoloRedditiFabbricato is a separate path that revalues the cadastral income and derives the
 * net rent. Amounts flagged as entered by hand are mostly left alone, and the remaining amounts
 * are derived around them.
 */
#include "property/immobili/imufabbricato.h"

#include <algorithm>

namespace qrv::immobili {

using calcoli::Max;
using calcoli::Min;
using calcoli::Percento;
using calcoli::TListaVoci;

namespace {

const QString X = QStringLiteral("X");

QString testo(const TCampiSezione& c, int id)
{
    return c.Testo(id).trimmed();
}

// A flag counts as set with any non-blank text, whatever the character.
bool flag(const TCampiSezione& c, int id)
{
    return !testo(c, id).isEmpty();
}

// The match is exact and case-sensitive, so callers pass trimmed or normalised codes.
bool tra(const QString& v, std::initializer_list<const char*> codici)
{
    for (const char* k : codici)
        if (v == QLatin1String(k))
            return true;
    return false;
}

// The usages with a main-dwelling deduction.
bool usoConDetrazione(const QString& uso)
{
    return tra(uso, {"1", "2", "91", "92", "8"});
}

bool detrazioneManuale(const QString& uso)
{
    return uso == QLatin1String("91") || uso == QLatin1String("92");
}

// base x possession % x rate % x months / 12, one rounding.
TImporto quotaAnnua(TImporto base, TImporto percentuale, TImporto aliquota, TImporto mesi)
{
    // The divisor 120000 is 100 x 100 x 12, for two percentages and the months. A base of 100000
    // held at 100 % with rate 0.76 for 12 months gives 760.
    return base.PerQuota(percentuale * aliquota * mesi, TImporto(120000));
}

void azzera(TCampiSezione& c, std::initializer_list<int> ids)
{
    for (int id : ids)
        c.SetImporto(id, TImporto());
}

// The municipality's rows apply only to a row of that municipality.
bool righeDelComune(const TCampiSezione& c, const TRigheComune& Righe)
{
    // A blank municipality in the rows matches nothing, not even a blank field, so a building
    // without municipality takes no rate or deduction from them.
    return Righe.Tabella && !Righe.Comune.trimmed().isEmpty()
           && Righe.Comune.trimmed().compare(testo(c, cfComune), Qt::CaseInsensitive) == 0;
}

} // namespace

// Brings the spellings of a category to one form, "a/10" and "A 10" both to "A10". The category
// tests here compare against this form, so a raw category must pass through it first.
QString NormalizzaCategoria(const QString& Categoria)
{
    QString c = Categoria.trimmed().toUpper();
    c.remove(QLatin1Char('/'));
    c.remove(QLatin1Char(' '));
    return c;
}

bool CategoriaGruppoD(const QString& Categoria)
{
    return NormalizzaCategoria(Categoria).startsWith(QLatin1Char('D'));
}

// The group is the index Moltiplicatore reads. A10 and D5 are taken out of their letter's group
// and share group "2". A category that no test covers, such as "E1", gives an empty group and so a
// multiplier of 0.
QString GruppoMoltiplicatore(const QString& Categoria)
{
    const QString c = NormalizzaCategoria(Categoria);
    QString g;
    if ((c.startsWith(QLatin1Char('A')) && c != QLatin1String("A10")) || tra(c, {"C2", "C6", "C7"}))
        g = QStringLiteral("0");
    if (c.startsWith(QLatin1Char('B')) || tra(c, {"C3", "C4", "C5"}))
        g = QStringLiteral("1");
    if (c == QLatin1String("A10") || c == QLatin1String("D5"))
        g = QStringLiteral("2");
    if (c.startsWith(QLatin1Char('D')) && c != QLatin1String("D5"))
        g = QStringLiteral("3");
    if (c == QLatin1String("C1"))
        g = QStringLiteral("4");
    return g;
}

int Moltiplicatore(const QString& Gruppo)
{
    static const int m[] = {160, 140, 80, 65, 55};
    bool ok = false;
    const int g = Gruppo.trimmed().toInt(&ok);
    // The length check refuses forms that toInt would accept, such as "01" or "+1". The 0 returned
    // for an invalid group makes the computed base zero.
    return ok && g >= 0 && g <= 4 && Gruppo.trimmed().size() == 1 ? m[g] : 0;
}

// The rate depends on the usage alone: 0.5 for the main-dwelling usages, zero for "3" and "4",
// 0.76 for any other, an empty usage included.
TImporto AliquotaBaseLegge(const QString& UtilizzoImu)
{
    const QString u = UtilizzoImu.trimmed();
    if (tra(u, {"1", "2", "91", "92"}))
        return TImporto::Da(QStringLiteral("0.5"));
    if (tra(u, {"3", "4"}))
        return TImporto();
    return TImporto::Da(QStringLiteral("0.76"));
}

// The first row matching on all three codes wins. The pointer refers into Righe, so it must not
// outlive those rows or a change to their list; nullptr means no match.
const TDetrazioneComune* TrovaDetrazione(const TRigheComune& Righe, const QString& CodAliquota,
                                         const QString& SubAliquota, const QString& Codice)
{
    for (const TDetrazioneComune& d : Righe.Detrazioni)
        if (StessoCodiceAliquota(d.CodAliquota, CodAliquota)
            && d.SubAliquota.trimmed().compare(SubAliquota.trimmed(), Qt::CaseInsensitive) == 0
            && StessoCodiceAliquota(d.Codice, Codice))
            return &d;
    return nullptr;
}

// Builds the choices for a deduction code, each with its amount in brackets after the description.
// Without a rate code the list is empty.
TListaVoci VociDetrazioni(const TRigheComune& Righe, const QString& CodAliquota, const QString& SubAliquota)
{
    TListaVoci l;
    if (CodAliquota.trimmed().isEmpty())
        return l;
    for (const TDetrazioneComune& d : Righe.Detrazioni)
        if (StessoCodiceAliquota(d.CodAliquota, CodAliquota)
            && d.SubAliquota.trimmed().compare(SubAliquota.trimmed(), Qt::CaseInsensitive) == 0)
            l.append({d.Codice.trimmed(),
                      d.Descrizione.trimmed() + QStringLiteral(" (") + d.Detrazione.Testo() + QStringLiteral(")")});
    return l;
}

void LeggiDetrazioneComune(const TCampiSezione& c, const TRigheComune& Righe, TStatoImuFabbricato& s)
{
    if (!Righe.Tabella)
        return;
    // Cleared before the search, so that the amount of an earlier municipality or code does not
    // survive when no row matches. Without a table the amount already in the state is kept.
    s.Detrazione = TImporto();
    if (!righeDelComune(c, Righe))
        return;
    if (const TDetrazioneComune* d =
            TrovaDetrazione(Righe, testo(c, cfCodAliquota), testo(c, cfSubAliquota), testo(c, cfCodDetrazione)))
        s.Detrazione = d->Detrazione;
}

void DetrazioneResidua(TStatoImuFabbricato& s)
{
    // When the other buildings have used more than the full deduction, the remainder is zero: 200
    // less 250 gives 0, not -50.
    s.DetrazioneResidua = (s.Detrazione - s.DetrazioneAltri).AlmenoZero();
}

// Rebuilds the totals from zero, so it can be repeated. It reads s.Detrazione for the shares of
// other main dwellings, so the deduction must be loaded first; after a change of deduction those
// shares are stale until this runs again.
void DetrazioneAltriFabbricati(const std::vector<TAltroFabbricato>& Altri, TStatoImuFabbricato& s)
{
    s.DetrazioneAltri = TImporto();
    s.QuoteAbitazioniAltri = TImporto();
    s.AbitazioneLusso = false;
    for (const TAltroFabbricato& a : Altri) {
        const QString uso = a.UtilizzoImu.trimmed();
        // This test comes before the check on SoggettoImu, so a main dwelling in A1, A8 or A9 is
        // noticed even when that row is not subject to IMU.
        if (uso == QLatin1String("1") && tra(NormalizzaCategoria(a.Categoria), {"A1", "A8", "A9"}))
            s.AbitazioneLusso = true;
        if (!a.SoggettoImu)
            continue;
        if (!tra(uso, {"8", "91", "92"}))
            s.DetrazioneAltri += a.AccontoDetrazione + a.SaldoDetrazione;
        // The divisor 1200 is 100 % x 12 months: a deduction of 200 at 50 % for 6 months counts as
        // 50.
        if (uso == QLatin1String("1"))
            s.QuoteAbitazioniAltri += s.Detrazione.PerQuota(a.PercDetrazione * a.MesiDetrazione, TImporto(1200));
    }
    DetrazioneResidua(s);
}

void DeterminoAliquotaIMU(TCampiSezione& c, const TRigheComune& Righe, TStatoImuFabbricato& s)
{
    // The default code must be in place before the rate and deduction searches below, which both
    // read it.
    if (testo(c, cfCodAliquota).isEmpty())
        c.SetTesto(cfCodAliquota, QStringLiteral("1"));
    c.SetImporto(cfAliquotaBase, AliquotaBaseLegge(testo(c, cfUtilizzoImu)));
    if (!Righe.Tabella)
        return;
    if (righeDelComune(c, Righe)) {
        if (Righe.RigaC)
            s.DetrazioneFinoImposta = Righe.DetrazioneFinoImposta;
        // With no matching rate row, the rate already in the field stays.
        if (const TAliquotaComune* a = TrovaAliquota(Righe, testo(c, cfCodAliquota), testo(c, cfSubAliquota)))
            c.SetImporto(cfAliquota, a->Aliquota);
    }
    LeggiDetrazioneComune(c, Righe, s);
    DetrazioneResidua(s);
}

bool PertinenzaAbitazioneLusso(const TCampiSezione& c, const TStatoImuFabbricato& s)
{
    return tra(NormalizzaCategoria(c.Testo(cfCategoria)), {"C2", "C6", "C7"})
           && testo(c, cfUtilizzoImu) == QLatin1String("2") && s.AbitazioneLusso;
}

bool EsenteAbitazionePrincipale(const TCampiSezione& c, const TStatoImuFabbricato& s)
{
    // Must come first: a garage in C6 with usage "2" would pass the test below as exempt, but it
    // is taxed when it belongs to a main dwelling in A1, A8 or A9.
    if (PertinenzaAbitazioneLusso(c, s))
        return false;
    const QString uso = testo(c, cfUtilizzoImu);
    // Usage "8" is exempt whatever the category.
    return (tra(uso, {"1", "2", "91", "92"}) && !tra(NormalizzaCategoria(c.Testo(cfCategoria)), {"A1", "A8", "A9"}))
           || uso == QLatin1String("8");
}

bool EsenteImu(const TCampiSezione& c, const TStatoImuFabbricato& s)
{
    return EsenteAbitazionePrincipale(c, s) || testo(c, cfUtilizzoImu) == QLatin1String("7");
}

// Fills in defaults where a field is empty, so existing choices are kept. The order matters: the
// category gives the multiplier group, and the usage must be known before the rate is determined.
// A building not subject to IMU is returned unchanged. The messages are for the user and do not
// stop the calculation.
QStringList ImpostazioniImuFabbricato(TCampiSezione& c, const TRigheComune& Righe, TStatoImuFabbricato& s)
{
    QStringList messaggi;
    if (!flag(c, cfSoggettoImu))
        return messaggi;
    const QString categoria = testo(c, cfCategoria);
    if (categoria.isEmpty() && c.Importo(cfRenditaImu) > TImporto())
        messaggi << QStringLiteral("IMU non calcolabile : impostare la categoria catastale");
    if (testo(c, cfTipoFabbricato).isEmpty() && !categoria.isEmpty())
        c.SetTesto(cfTipoFabbricato, GruppoMoltiplicatore(categoria));
    if (testo(c, cfUtilizzoImu).isEmpty()) {
        // The IMU usage is derived from the income tax usage: "1" stays "1", "5" becomes "2", "3"
        // and "4" become "6", anything else "0".
        const QString irpef = testo(c, cfUtilizzo);
        QString uso = QStringLiteral("0");
        if (irpef == QLatin1String("1"))
            uso = QStringLiteral("1");
        else if (irpef == QLatin1String("5"))
            uso = QStringLiteral("2");
        else if (irpef == QLatin1String("3") || irpef == QLatin1String("4"))
            uso = QStringLiteral("6");
        c.SetTesto(cfUtilizzoImu, uso);
    }
    DeterminoAliquotaIMU(c, Righe, s);
    if (!categoria.isEmpty() && !testo(c, cfUtilizzoImu).isEmpty() && testo(c, cfModoVersamento).isEmpty())
        c.SetTesto(cfModoVersamento, QStringLiteral("0"));
    // Six months per half-year are assumed only without purchase or sale date; with either date,
    // empty months stay empty, since a full year would be wrong.
    const bool senzaDate = testo(c, cfDataAcquisto).isEmpty() && testo(c, cfDataCessione).isEmpty();
    for (int id : {int(cfMesiPrimo), int(cfMesiSecondo)})
        if (testo(c, id).isEmpty() && senzaDate)
            c.SetTesto(id, QStringLiteral("6"));
    // A usage without deduction loses any deduction data left from an earlier usage.
    if (!usoConDetrazione(testo(c, cfUtilizzoImu))) {
        for (int id : {int(cfMesiDetrazione), int(cfPercDetrazione), int(cfDetrazioneAnno)})
            c.Svuota(id, id);
        return messaggi;
    }
    if (testo(c, cfMesiDetrazione).isEmpty())
        c.SetTesto(cfMesiDetrazione, (c.Importo(cfMesiPrimo) + c.Importo(cfMesiSecondo)).Arrotonda(0).Testo());
    if (testo(c, cfPercDetrazione).isEmpty())
        c.SetImporto(cfPercDetrazione, c.Importo(cfPercImu));
    return messaggi;
}

QStringList CalcoloImuFabbricato(TCampiSezione& c, const TRigheComune& Righe, TStatoImuFabbricato& s)
{
    // Done before the settings, so that the rate of a municipality since removed does not go on
    // producing tax.
    if (testo(c, cfComune).isEmpty())
        c.SetImporto(cfAliquota, TImporto());
    const QStringList messaggi = ImpostazioniImuFabbricato(c, Righe, s);
    const QString uso = testo(c, cfUtilizzoImu);
    // For usages "91" and "92" the year's deduction is an input entered by hand; for the others it
    // is a result and starts from zero.
    if (!detrazioneManuale(uso))
        c.SetImporto(cfDetrazioneAnno, TImporto());
    azzera(c, {cfImpostaStato, cfImpostaComune});

    // The base does not depend on the months: a base entered by hand (special
    // case "2") is kept, any other is the cadastral income revalued by 5 %
    // times the multiplier, halved for the cases "1", "5" and "6".
    const QString caso = testo(c, cfCasoImu);
    if (caso != QLatin1String("2")) {
        const TImporto rendita = c.Importo(cfRenditaImu);
        c.SetImporto(cfBaseImponibile,
                     (rendita + Percento(rendita, TImporto(5))) * TImporto(Moltiplicatore(testo(c, cfTipoFabbricato))));
    }
    // The base was just rebuilt from the income, so repeated runs do not halve it again. An income
    // of 1000 in group "0" gives 1050 x 160 = 168000, halved to 84000.
    if (tra(caso, {"1", "5", "6"}))
        c.SetImporto(cfBaseImponibile, c.Importo(cfBaseImponibile).PerQuota(TImporto(1), TImporto(2)));

    const TImporto primo = c.Importo(cfMesiPrimo), secondo = c.Importo(cfMesiSecondo), mesi = primo + secondo;
    const bool accontoLibero = !flag(c, cfAccontoManuale) && !flag(c, cfAccontoPrecedente);
    const bool saldoLibero = !flag(c, cfSaldoManuale);
    // This exit also protects the division by the total months in the instalment below.
    if (mesi.Zero()) {
        // No month held: no tax; what was entered by hand stays.
        if (accontoLibero)
            azzera(c, {cfAccontoStato, cfAccontoComune, cfAccontoDetrazione});
        if (saldoLibero)
            azzera(c, {cfSaldoStato, cfSaldoComune, cfSaldoDetrazione});
        if (!flag(c, cfSuccessiviManuali))
            azzera(c, {cfSuccessivoStato, cfSuccessivoComune});
        return messaggi;
    }

    const TImporto base = c.Importo(cfBaseImponibile), percentuale = c.Importo(cfPercImu);
    const bool gruppoD = CategoriaGruppoD(c.Testo(cfCategoria));
    // In group D the State takes the tax at the base rate and the municipality what its own rate
    // adds. With base 68250, rate 1.06, base rate 0.76 and a full year at 100 %, the total is
    // 723.45: 518.70 to the State, 204.75 to the municipality. Cases "4" and "6" take 25 % off the
    // municipal share alone.
    const auto quote = [&] {
        const TImporto stato = gruppoD ? quotaAnnua(base, percentuale, c.Importo(cfAliquotaBase), mesi) : TImporto();
        TImporto comune = (quotaAnnua(base, percentuale, c.Importo(cfAliquota), mesi) - stato).AlmenoZero();
        if (caso == QLatin1String("4") || caso == QLatin1String("6"))
            comune = comune - Percento(comune, TImporto(25));
        c.SetImporto(cfImpostaStato, stato);
        c.SetImporto(cfImpostaComune, comune);
    };
    quote();

    // The June instalment: the tax of the months held in the first half, or
    // the whole year's tax when it is paid at once. The instalments are paid
    // in cents: June's is rounded (halves up), the balance and the later
    // amounts take what is left of the year's tax in cents, so that together
    // they make it.
    const QString modo = testo(c, cfModoVersamento);
    const bool unica = !modo.isEmpty() && modo != QLatin1String("0");
    // For a yearly tax of 100.01 and 6 + 6 months, half is 50.005, so June pays 50.01 and the
    // balance is 50.00.
    const auto giugno = [&](TImporto annua) { return (unica ? annua : annua.PerQuota(primo, mesi)).Arrotonda(2); };
    const auto versata = [&](int id) { return c.Importo(id).Arrotonda(2); };

    TImporto d;
    if (usoConDetrazione(uso)) {
        TImporto w = s.Detrazione.PerQuota(c.Importo(cfPercDetrazione) * c.Importo(cfMesiDetrazione), TImporto(1200));
        if (uso == QLatin1String("8"))
            c.SetImporto(cfDetrazioneAnno, w);
        // The main dwellings' shares together, at most the full deduction, less what other
        // buildings used, is what this one may take. For an appurtenance with deduction 200, a
        // dwelling's share of 200 and 150 already used, 50 is left.
        TImporto b = s.QuoteAbitazioniAltri + (uso == QLatin1String("1") ? w : TImporto());
        b = Min(b, s.Detrazione);
        const TImporto f = (b - s.DetrazioneAltri).AlmenoZero();
        w = Min(w, f);
        if (uso == QLatin1String("1") || uso == QLatin1String("2")) {
            c.SetImporto(cfDetrazioneAnno, w < s.DetrazioneResidua ? w : s.DetrazioneResidua);
            // Here the deduction is as large as the municipal tax itself, replacing the share just
            // worked out.
            if (s.DetrazioneFinoImposta)
                c.SetImporto(cfDetrazioneAnno, c.Importo(cfImpostaComune));
        }
        d = giugno(c.Importo(cfDetrazioneAnno));
    }
    const TImporto accStato = giugno(c.Importo(cfImpostaStato));
    TImporto accComune = EsenteAbitazionePrincipale(c, s) ? TImporto() : giugno(c.Importo(cfImpostaComune));
    // The deduction lowers the municipal share alone and never below zero; what June cannot absorb
    // is left for the balance.
    d = Min(d, accComune);
    accComune -= d;
    if (accontoLibero) {
        // With no month in the first half nothing is due in June, even when the year is paid at
        // once; the balance then takes it all.
        if (primo.Zero()) {
            azzera(c, {cfAccontoDetrazione, cfAccontoComune, cfAccontoStato});
        } else {
            c.SetImporto(cfAccontoDetrazione, d);
            c.SetImporto(cfAccontoComune, accComune);
            c.SetImporto(cfAccontoStato, accStato);
        }
    }
    quote();
    if ((uso == QLatin1String("1") || uso == QLatin1String("2")) && s.DetrazioneFinoImposta)
        c.SetImporto(cfDetrazioneAnno, c.Importo(cfImpostaComune));
    // The balance is taken from the instalment fields, not from the local June values, so an
    // instalment entered by hand is counted as paid.
    if (saldoLibero) {
        c.SetImporto(cfSaldoDetrazione, versata(cfDetrazioneAnno) - c.Importo(cfAccontoDetrazione));
        c.SetImporto(cfSaldoStato, versata(cfImpostaStato) - c.Importo(cfAccontoStato));
    }
    // What is left of the municipal tax after June, deduction included. With tax 300, deduction
    // 200 and equal halves, June has 100 of deduction and 50 to pay; r is 150, the remaining 100
    // of deduction fits, and 50 is the balance.
    TImporto r = (versata(cfImpostaComune) - c.Importo(cfAccontoComune) - c.Importo(cfAccontoDetrazione)).AlmenoZero();
    if (c.Importo(cfSaldoDetrazione) > r)
        c.SetImporto(cfSaldoDetrazione, r);
    r -= c.Importo(cfSaldoDetrazione);
    if (saldoLibero)
        c.SetImporto(cfSaldoComune, r);
    // With a balance computed here nothing remains for these fields. They fill when the balance
    // was entered by hand below what is due: r 150 with a balance of 100 leaves 50.
    if (s.TipoDichiarazione == QLatin1String("QRC") && !flag(c, cfSuccessiviManuali)) {
        c.SetImporto(cfSuccessivoStato, versata(cfImpostaStato) - c.Importo(cfAccontoStato) - c.Importo(cfSaldoStato));
        c.SetImporto(cfSuccessivoComune, r - c.Importo(cfSaldoComune));
    }
    // The year's deduction is restated as what the two payments really used, which the caps above
    // may have reduced.
    if (!detrazioneManuale(uso))
        c.SetImporto(cfDetrazioneAnno, c.Importo(cfAccontoDetrazione) + c.Importo(cfSaldoDetrazione));
    // Amounts entered by hand may exceed the year's tax: an instalment of 300 on a tax of 250
    // would leave -50, which becomes zero.
    for (int id : {int(cfSaldoDetrazione), int(cfSaldoStato), int(cfSuccessivoStato), int(cfSaldoComune),
                   int(cfSuccessivoComune)})
        if (c.Importo(id) < TImporto())
            c.SetImporto(id, TImporto());
    // Kept last so that it overrides everything, amounts entered by hand included. The taxable
    // base and the rates stay visible.
    if (EsenteImu(c, s))
        azzera(c, {cfImpostaStato, cfImpostaComune, cfDetrazioneAnno, cfAccontoDetrazione, cfSaldoDetrazione,
                   cfAccontoStato, cfAccontoComune, cfSaldoStato, cfSuccessivoStato, cfSaldoComune,
                   cfSuccessivoComune});
    return messaggi;
}

void CalcoloRenditaFabbricato(TCampiSezione& c)
{
    if (!flag(c, cfRenditaCalcolata))
        return;
    const TImporto r = c.Importo(cfConsistenza) * c.Importo(cfTariffa);
    // With size or tariff missing, the income already in the fields is kept instead of being
    // overwritten with zero.
    if (r.Zero())
        return;
    c.SetImporto(cfRendita, r);
    c.SetImporto(cfRenditaImu, r);
}

// Later rules override earlier ones: a deduction amount replaces the 5 % or 25 % of codes "1" and
// "2", and code "4" replaces even that amount. A rent of 10000 becomes 9500 with code "1", 7500
// with "2" and 6500 with "4". Code "3" takes no percentage off.
void CalcoloCanoneNetto(TCampiSezione& c, const QString& TipoDichiarazione)
{
    const TImporto canone = c.Importo(cfCanone);
    if (flag(c, cfCedolareSecca))
        c.SetTesto(cfCodiceCanone, QStringLiteral("3"));
    else if (!canone.Zero() && c.Importo(cfDetrazioneCanone).Zero() && testo(c, cfCodiceCanone).isEmpty()
             && TipoDichiarazione != QLatin1String("QRC") && !flag(c, cfSoggettoImpresa))
        c.SetTesto(cfCodiceCanone, QStringLiteral("1"));
    const QString codice = testo(c, cfCodiceCanone);
    TImporto x;
    if (codice == QLatin1String("1"))
        x = Percento(canone, TImporto(5));
    else if (codice == QLatin1String("2"))
        x = Percento(canone, TImporto(25));
    if (c.Importo(cfDetrazioneCanone) > TImporto())
        x = c.Importo(cfDetrazioneCanone);
    if (codice == QLatin1String("4"))
        x = Percento(canone, TImporto(35));
    c.SetImporto(cfCanoneNetto, canone - x);
    if (testo(c, cfUtilizzo) == QLatin1String("1") && canone.Zero())
        c.Svuota(cfCodiceCanone, cfCodiceCanone);
    // The flat-tax flag and code "3" go together, so when the code was cleared just above the flag
    // goes too.
    if (testo(c, cfCodiceCanone) != QLatin1String("3"))
        c.Svuota(cfCedolareSecca, cfCedolareSecca);
}

void VerificaCanoneCongruo(TCampiSezione& c, const QString& TipoDichiarazione)
{
    if (testo(c, cfUtilizzo) != QLatin1String("3") && !flag(c, cfCedolareSecca))
        c.SetTesto(cfNotaCanone, QString());
    if (tra(TipoDichiarazione, {"730", "QRV", "QRC"}))
        return;
    const QString categoria = NormalizzaCategoria(c.Testo(cfCategoria));
    TImporto moltiplicatore(120);
    if (categoria.contains(QLatin1String("A10")) || categoria.contains(QLatin1Char('D')))
        moltiplicatore = TImporto(60);
    else if (categoria.contains(QLatin1String("C1")) || categoria.contains(QLatin1Char('E')))
        moltiplicatore = TImporto::Da(QStringLiteral("40.8"));
    // The minimum is a tenth of the revalued income times the multiplier, in proportion to the
    // days: 3650 is 365 x 10. An income of 1050 x 120 for 365 days gives 12600, compared with the
    // net rent.
    const TImporto minimo =
        (c.Importo(cfRenditaRivalutata) * moltiplicatore).PerQuota(c.Importo(cfGiorni), TImporto(3650));
    if (flag(c, cfCedolareSecca))
        c.SetTesto(cfNotaCanone, QStringLiteral("Gli importi della cedolare secca sono riportati nel quadro Debiti"));
    else if (minimo > TImporto())
        c.SetTesto(cfNotaCanone,
                   minimo <= c.Importo(cfCanoneNetto)
                       ? QStringLiteral("Canone di locazione congruo rispetto al redd.minimo calcolato (legge 311/2004)")
                       : QStringLiteral("Canone di locazione NON congruo rispetto al red.min. calcolato (legge 311/2004)"));
}

// The revalued income and the net rent must both be ready before the rent check, which compares
// them. A usage without rent has its rent fields cleared, so that an earlier letting leaves no
// amounts behind.
void CalcoloRedditiFabbricato(TCampiSezione& c, const QString& TipoDichiarazione)
{
    if (!flag(c, cfSoggettoIrpef) && !flag(c, cfSoggettoImpresa))
        return;
    const QString uso = testo(c, cfUtilizzo);
    // Usages "16" and "17" keep the revalued income already in the field.
    if (uso != QLatin1String("16") && uso != QLatin1String("17")) {
        const TImporto r = c.Importo(cfRendita);
        c.SetImporto(cfRenditaRivalutata, r + Percento(r, TImporto(5)));
    }
    if (tra(uso, {"3", "4", "8", "11", "12", "14"})) {
        CalcoloCanoneNetto(c, TipoDichiarazione);
    } else {
        c.Svuota(cfCodiceCanone, cfCodiceCanone);
        c.SetImporto(cfCanone, TImporto());
        c.SetImporto(cfCanoneNetto, TImporto());
    }
    if (flag(c, cfSoggettoIrpef))
        VerificaCanoneCongruo(c, TipoDichiarazione);
}

} // namespace qrv::immobili
