#include "property/immobili/redditiimmobili.h"

#include <array>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/waitform.h"
#include "property/immobili/immobili.h"
#include "property/immobili/tabellairpef.h"

namespace {

const TImporto Zero;

TImporto Dec(const char* Testo) { return TImporto::Da(QString::fromLatin1(Testo)); }

bool In(int v, std::initializer_list<int> l)
{
    for (int x : l)
        if (x == v)
            return true;
    return false;
}

// Days of possession and percentage of a yearly amount in one step:
// Importo × GG / 365 × Perc / 100, rounded once.
TImporto PerGiorniEQuota(TImporto Importo, int GG, TImporto Perc)
{
    return Importo.PerQuota(TImporto(GG) * Perc, TImporto(365 * 100));
}

} // namespace

// ------------------------------------------------------------------ land rules

QString MarcaImuTerreno(const QString& EsenteImu, const QString& TipoTerreno, const QString& CodiceComune)
{
    if (!EsenteImu.trimmed().isEmpty())
        return EsenteImu.trimmed();
    if (TipoTerreno.trimmed() == QLatin1String("1") || TerrenoEsenteComune(CodiceComune, TipoTerreno))
        return QStringLiteral("X");
    return QString();
}

void CalcoloDominicale(TCampiA& r, const QString& EsenteIMUGruppo)
{
    const TImporto k = r.ColtivDiretto == QLatin1String("X") ? TImporto(1) : Dec("1.3");
    TImporto d = r.CasiParticolari == 4 ? PerGiorniEQuota(r.ValoreDominicale * k, r.GGPossesso, r.PercPossesso)
                                        : PerGiorniEQuota(Dec("1.8") * k * r.ValoreDominicale, r.GGPossesso, r.PercPossesso);
    TImporto f;
    if (r.Titolo == 2 && !r.CanoneAffitto.Zero())
        f = qrv::calcoli::Percento(r.CanoneAffitto, r.PercPossesso);
    // The rent takes the place of the dominical income when it is below 80 %
    // of it (compared exactly: at equality the income stays).
    TImporto t = (Dec("0.8") * d > f && f > Zero) ? f : d;
    if (r.Titolo == 4)
        t = d = Zero;
    const bool conta = In(r.CasiParticolari, {0, 3, 4});
    r.TotaleDominicale = conta ? t : Zero;
    r.QuotaDominicale = conta ? d : Zero;
    r.Affitto = f;
    r.QuotaDominicaleIAP = r.DominicaleNonSogg = Zero;
    const auto azzera = [&r] { r.TotaleDominicale = r.QuotaDominicale = r.Affitto = Zero; };
    if (In(r.Titolo, {1, 7, 8, 9})) {
        if (EsenteIMUGruppo.trimmed().isEmpty()) {
            // IMU is due on land not let: it replaces the income tax.
            r.DominicaleNonSogg = r.TotaleDominicale;
            azzera();
        } else if (!r.ColtivDiretto.trimmed().isEmpty()) {
            r.QuotaDominicaleIAP = r.TotaleDominicale;
            azzera();
        }
    }
    if (In(r.Titolo, {2, 3}) && r.ColtivDiretto == QLatin1String("X")) {
        r.QuotaDominicaleIAP = r.TotaleDominicale;
        azzera();
    }
    r.DominicaleAcconti = r.QuotaDominicale;
}

void CalcoloAgrario(TCampiA& r)
{
    const TImporto k = r.ColtivDiretto == QLatin1String("X") ? TImporto(1) : Dec("1.3");
    const TImporto quota = r.ConduzAssociata.Zero() ? r.PercPossesso : r.ConduzAssociata;
    TImporto g = PerGiorniEQuota(Dec("1.7") * k * r.ValoreAgrario, r.GGPossesso, quota);
    if (In(r.Titolo, {2, 3}))
        g = Zero;
    if (r.CasiParticolari == 3)
        g = Dec("1.7") * k * r.ValoreAgrario;
    // Land granted to young farmers: no 1,7 factor, the row's own share (the
    // conduct percentage when there is one, else the possession's), and
    // still nothing for land let to others.
    if (r.CasiParticolari == 4 && !In(r.Titolo, {2, 3}))
        g = PerGiorniEQuota(r.ValoreAgrario * k, r.GGPossesso, quota);
    const bool conta = In(r.CasiParticolari, {0, 3, 4});
    r.TotaleAgrario = r.QuotaAgrario = conta ? g : Zero;
    r.QuotaAgrarioIAP = r.AgrarioNonSogg = Zero;
    if (r.ColtivDiretto == QLatin1String("X")) {
        r.QuotaAgrarioIAP = r.TotaleAgrario;
        r.TotaleAgrario = r.QuotaAgrario = Zero;
    }
    r.AgrarioAcconti = r.QuotaAgrario;
}

TImportiTerreno CalcoloGruppoTerreni(std::vector<TCampiA>& Gruppo)
{
    TImportiTerreno g;
    if (Gruppo.empty())
        return g;
    const QString esente = Gruppo.front().EsenteIMU;
    // The dominical income of the let periods, whose rent the law compares
    // with it over the whole parcel: one lease split over several rows (a
    // rent or a share that changes during the year) is tested on its sums.
    TImporto dominicaleLocato, domAccontiLocato;
    for (TCampiA& r : Gruppo) {
        CalcoloDominicale(r, esente);
        CalcoloAgrario(r);
        g.QuotaDominicale += r.QuotaDominicale;
        g.DominicaleAcconti += r.DominicaleAcconti;
        // A let period whose dominical income does not count (a special
        // case that zeroes it) has nothing the rent could replace.
        if (r.Affitto > Zero && r.QuotaDominicale > Zero) {
            g.Affitto += r.Affitto;
            dominicaleLocato += r.QuotaDominicale;
            domAccontiLocato += r.DominicaleAcconti;
        }
        // The IAP and not-subject amounts are the rows' own, already tested
        // against their own rent.
        g.DominicaleIAP += r.QuotaDominicaleIAP;
        g.DominicaleNonSogg += r.DominicaleNonSogg;
        g.QuotaAgrario += r.QuotaAgrario;
        g.AgrarioIAP += r.QuotaAgrarioIAP;
        g.AgrarioNonSogg += r.AgrarioNonSogg;
        g.AgrarioAcconti += r.AgrarioAcconti;
    }
    // The rent takes the place of the let periods' dominical income when it
    // is below 80 % of it (compared exactly: at equality the income stays);
    // a period not let keeps its own amount.
    if (g.Affitto > Zero && Dec("0.8") * dominicaleLocato > g.Affitto) {
        g.QuotaDominicale -= dominicaleLocato;
        g.DominicaleAcconti += g.Affitto - domAccontiLocato;
    } else
        g.Affitto = Zero;
    return g;
}

// ------------------------------------------------------------------ building rules

void CalcoloFabbricato(TCampiB& r)
{
    r.QuotaAffitto = In(r.CasiParticolari, {5, 8}) ? r.CanoneAffitto : qrv::calcoli::Percento(r.CanoneAffitto, r.PercPossesso);
    r.QuotaRendita = In(r.Utilizzo, {16, 17}) ? r.Rendita
                                               : PerGiorniEQuota(r.Rendita * Dec("1.05"), r.GGPossesso, r.PercPossesso);
}

namespace {

constexpr int MaxUtilizzo = 20;

// The amounts of one building, by usage code, before the comparisons of rendita
// and rent.
struct TSecchi {
    std::array<TImporto, MaxUtilizzo + 1> RenditaImponibile{}, RenditaCedolare{}, RenditaCedolare26{}, CanoneImponibile{},
        CanoneCedolare{}, CanoneCedolare26{};
    std::array<bool, MaxUtilizzo + 1> Presente{};
};

// A building not let, by its IMU case: where IMU is due (no case, or a case
// this program does not know) IMU replaces the income tax; "1" or "X" (exempt
// from IMU) is taxed; "3" half and half.
void NonLocato(TImportiFabbricato& g, TImporto x, const QString& caso)
{
    if (caso == QLatin1String("1") || caso == QLatin1String("X"))
        g.Imponibile += x;
    else if (caso == QLatin1String("3")) {
        const TImporto meta = x.Diviso(TImporto(2));
        g.ImpNonSoggetto += meta;
        g.Imponibile += x - meta;
    } else
        g.ImpNonSoggetto += x;
}

// The main-dwelling side of a building credited with x: no IMU case, the main
// dwelling; "2", the main dwelling on which IMU is due; any other case is not
// a main dwelling, so the amount counts as a building not let under that case
// instead of being lost.
void AbitazionePrincipale(TImportiFabbricato& g, TImporto x, const QString& caso)
{
    if (caso.isEmpty())
        g.ImpAbitPrinc += x;
    else if (caso == QLatin1String("2"))
        g.ImpAbitPrincNonSogg += x;
    else
        NonLocato(g, x, caso);
}

// The flat-rate code of a let building: 1 the 21/10 % rate, 2 the 26 % one,
// 0 ordinary taxation (no code, or one this program does not know).
int Cedolare(const QString& c)
{
    if (c == QLatin1String("1") || c == QLatin1String("2"))
        return 1;
    if (c == QLatin1String("3"))
        return 2;
    return 0;
}

} // namespace

TImportiFabbricato CalcoloGruppoFabbricati(std::vector<TCampiB>& Gruppo)
{
    TImportiFabbricato g;
    TSecchi s;
    const TImporto settanta = Dec("0.7");
    QString e;  // IMU case of the last row partly main dwelling and partly let
    for (TCampiB& r : Gruppo) {
        // Every row counts: a row without a usage code (or with one no rule
        // names) neither ends its building nor loses its income; it is a
        // building not let (below).
        CalcoloFabbricato(r);
        const int u = r.Utilizzo;
        const TImporto R = r.QuotaRendita, A = r.QuotaAffitto;
        const QString caso = r.EsenteIMU.trimmed();
        const QString ced = r.CedolareSecca.trimmed();
        if (u >= 0 && u <= MaxUtilizzo)
            s.Presente[size_t(u)] = true;
        switch (u) {
        case 1:
        case 5:
            AbitazionePrincipale(g, R, caso);
            break;
        case 2:
            NonLocato(g, R.PerQuota(TImporto(4), TImporto(3)), caso);
            break;
        case 3:
        case 11:
        case 12:
            switch (Cedolare(ced)) {
            case 0:
                s.RenditaImponibile[size_t(u)] += R;
                s.CanoneImponibile[size_t(u)] += A;
                break;
            case 1:
                s.RenditaCedolare[size_t(u)] += R;
                s.CanoneCedolare[size_t(u)] += A;
                break;
            default:
                s.RenditaCedolare26[size_t(u)] += R;
                s.CanoneCedolare26[size_t(u)] += A;
            }
            if (u != 3)
                e = caso;
            break;
        case 4:
        case 8:
        case 14:
            if (!ced.isEmpty()) {
                s.RenditaCedolare[size_t(u)] += R;
                s.CanoneCedolare[size_t(u)] += A;
            } else {
                // Let at the legally fixed rent: the rent stands for the rendita.
                s.RenditaImponibile[size_t(u)] += u == 4 ? A : R;
                s.CanoneImponibile[size_t(u)] += A;
            }
            break;
        case 6: {
            const TImporto meta = R.Diviso(TImporto(2));
            if (caso == QLatin1String("2")) {
                g.ImpAbitPrincNonSogg += meta;
                g.ImpNonSoggetto += R - meta;
            } else {
                // The business half is taxed; the dwelling half as its case says.
                g.Imponibile += R - meta;
                AbitazionePrincipale(g, meta, caso);
            }
            break;
        }
        case 9:
        case 10:
            if (r.CasiParticolari != 1)
                NonLocato(g, R, caso);
            break;
        case 15:
            NonLocato(g, settanta * R, caso);
            break;
        case 16:
            g.Imponibile += R;
            break;
        case 17:
            g.ImpNonSoggetto += R;
            break;
        default:
            NonLocato(g, R, caso);
        }
    }
    const auto& RI = s.RenditaImponibile;
    const auto& CI = s.CanoneImponibile;
    const auto& RC = s.RenditaCedolare;
    const auto& CC = s.CanoneCedolare;
    const auto& RC26 = s.RenditaCedolare26;
    const auto& CC26 = s.CanoneCedolare26;
    // Partly main dwelling and partly let: the larger of rendita and rent,
    // the rendita winning ties.
    if (s.Presente[11] || s.Presente[12]) {
        const TImporto r = RI[11] + RI[12], a = CI[11] + CI[12];
        if (s.Presente[12]) {
            if (r >= a)
                AbitazionePrincipale(g, settanta * RI[12] + RI[11], e);
            else
                g.Imponibile += settanta * CI[12] + CI[11];
        } else if (r >= a)
            AbitazionePrincipale(g, r, e);
        else
            g.Imponibile += a;
        if (RC[11] >= CC[11])
            AbitazionePrincipale(g, RC[11], e);
        else
            g.ImpCedSecca21 += CC[11];
        if (RC26[11] >= CC26[11])
            AbitazionePrincipale(g, RC26[11], e);
        else
            g.ImpCedSecca26 += CC26[11];
        if (RC[12] >= CC[12])
            AbitazionePrincipale(g, settanta * RC[12], e);
        else
            g.ImpCedSecca10 += CC[12];
        // At agreed rent under the 26 % rate: compared as under the 10 % one.
        if (RC26[12] >= CC26[12])
            AbitazionePrincipale(g, settanta * RC26[12], e);
        else
            g.ImpCedSecca26 += CC26[12];
    }
    // Let.
    if (s.Presente[3] || s.Presente[4] || s.Presente[8] || s.Presente[14]) {
        const TImporto r = RI[3] + RI[4] + RI[8] + RI[14], a = CI[3] + CI[4] + CI[8] + CI[14];
        if (s.Presente[8] || s.Presente[14])
            g.Imponibile += r >= a ? settanta * (RI[8] + RI[14]) + RI[3] + RI[4] : settanta * (CI[8] + CI[14]) + CI[3] + CI[4];
        else if (s.Presente[3])
            g.Imponibile += r >= a ? r : a;
        else
            g.Imponibile += a.Zero() ? r : a;
        const TImporto rc = RC[3] + RC[4] + RC[14], ac = CC[3] + CC[4] + CC[14];
        g.ImpCedSecca21 += rc >= ac ? rc : ac;
        g.ImpCedSecca26 += RC26[3] >= CC26[3] ? RC26[3] : CC26[3];
        g.ImpCedSecca10 += RC[8] >= CC[8] ? RC[8] : CC[8];
    }
    return g;
}

// ------------------------------------------------------------------ the runs

namespace {

// From this many work-table rows a run shows its wait window, refreshed as
// often.
constexpr int RigheAttesa = 50;

// The columns of a work-table row, resolved once; a column the table lacks
// reads as 0 or empty.
class TLettore {
public:
    TLettore(TDataSet* d) : d_(d) {}
    TField* Campo(const char* nome) { return d_->FindField(QString::fromLatin1(nome)); }
    static int Intero(TField* f) { return f && !f->IsNull() ? f->AsString().trimmed().toInt() : 0; }
    static TImporto Importo(TField* f) { return f && !f->IsNull() ? TImporto::DaDouble(f->AsFloat()) : TImporto(); }
    static QString Testo(TField* f) { return f ? f->AsString().trimmed() : QString(); }

private:
    TDataSet* d_;
};

// Reads the work table in groups (a row with an empty continuation mark starts
// one) and hands each complete group to Calcolo. False when the table could
// not be read.
template <typename TRiga, typename Carica, typename Gruppo>
bool LeggiGruppi(const QString& Lavoro, const QString& Attesa, const QString& Elemento, Carica carica, Gruppo calcolo)
{
    TUniQuery* q = EseguiQuery(SQLSelect({}) + SQLFrom(Lavoro) + SQLOrderBy({QStringLiteral("key2")}, true));
    if (!q)
        return false;
    TWaitForm* wait = nullptr;
    try {
        const int totale = q->RecordCount();
        if (totale >= RigheAttesa)
            wait = CreateWaitForm(Attesa);
        TLettore l(q);
        TField* continuaz = l.Campo("continuaz");
        std::vector<TRiga> gruppo;
        int numero = 0;
        for (q->First(); !q->Eof(); q->Next()) {
            ++numero;
            if (wait && numero % RigheAttesa == 0)
                wait->SetRiga(1, Elemento + QString::number(numero) + QStringLiteral(" di ") + QString::number(totale));
            if (TLettore::Testo(continuaz).isEmpty() && !gruppo.empty()) {
                calcolo(gruppo);
                gruppo.clear();
            }
            gruppo.push_back(carica(l));
        }
        if (!gruppo.empty())
            calcolo(gruppo);
    } catch (...) {
        ChiudiQuery(q);
        FreeWaitForm(wait);
        throw;
    }
    ChiudiQuery(q);
    FreeWaitForm(wait);
    return true;
}

// Writes the values on the taxpayer's row key2 = Elemento of the table; a row
// that is not there is left alone.
void Scrivi(const QString& Tabella, int Elemento, const QStringList& Colonne, const QList<TImporto>& Valori)
{
    QString set;
    for (int i = 0; i < Colonne.size(); ++i)
        set += (i ? QStringLiteral(", ") : QString()) + Colonne[i] + QStringLiteral(" = ") + Valori[i].Testo();
    const QString sql = QStringLiteral("update ") + Tabella + QStringLiteral(" set ") + set + QStringLiteral(" ") +
                        SQLWhere(SQLCondizione(QStringLiteral("key1"), 0, PrgConf.CurrDich.CodFiscEsteso)) +
                        SQLAnd(SQLCondizioneInteger(QStringLiteral("key2"), 0, Elemento));
    if (!EseguiSQL(sql))
        throw std::runtime_error("scrittura non riuscita");
}

// Whole euros, halves away from zero.
TImporto Euro(TImporto v) { return v.Arrotonda(0); }

// The write-back of a run in one transaction where the engine gives one.
template <typename F>
void InTransazione(F f)
{
    const bool transazione = InizioTransazione();
    try {
        f();
    } catch (...) {
        if (transazione)
            FineTransazione();
        throw;
    }
    if (transazione) {
        ConsolidaTransazione();
        FineTransazione();
    }
}

} // namespace

TImpTer::TImpTer() : NomeFile(GetNomeTabellaRes(IdResTerreni, 0, FileInfImmobili)) {}

void TImpTer::Run()
{
    const QString lavoro = QStringLiteral("#TerreniIrpef");
    try {
        // Without flagged land the work table would be empty: none is made
        // (a table made and dropped for every return of a batch lets every
        // prepared statement go).
        if (NomeFile.isEmpty() || SenzaImmobiliIrpef(tiTerreni) || !GeneraTabellaImmobiliIrpef(tiTerreni, lavoro))
            return;
        InTransazione([&] {
            LeggiGruppi<TCampiA>(
                lavoro, QStringLiteral("Inizializza terreni"), QStringLiteral("Elaborazione terreno: "),
                [](TLettore& l) {
                    TCampiA r;
                    r.Elemento = TLettore::Intero(l.Campo("key2orig"));
                    r.ValoreDominicale = Euro(TLettore::Importo(l.Campo("valoredom")));
                    r.Titolo = TLettore::Intero(l.Campo("titolo"));
                    r.ValoreAgrario = Euro(TLettore::Importo(l.Campo("valoreagr")));
                    r.GGPossesso = TLettore::Intero(l.Campo("ggpossesso"));
                    r.PercPossesso = TLettore::Importo(l.Campo("possesso"));
                    r.CanoneAffitto = TLettore::Importo(l.Campo("canonefitt"));
                    r.CasiParticolari = TLettore::Intero(l.Campo("condizione"));
                    r.ConduzAssociata = TLettore::Importo(l.Campo("conduz_ass"));
                    r.EsenteIMU = MarcaImuTerreno(TLettore::Testo(l.Campo("esenteimu")), TLettore::Testo(l.Campo("tipoterr")),
                                                   TLettore::Testo(l.Campo("codicecomu")));
                    r.ColtivDiretto = TLettore::Testo(l.Campo("coltivdir"));
                    return r;
                },
                [this](std::vector<TCampiA>& g) { Calcolo(g); });
        });
    } catch (...) {
        GestisciEccezione(QStringLiteral("TImpTer.Run"));
    }
}

void TImpTer::Calcolo(std::vector<TCampiA>& Gruppo)
{
    const TImportiTerreno g = CalcoloGruppoTerreni(Gruppo);
    Imp_Dominicale = Euro(Imp_Dominicale + g.Affitto + g.QuotaDominicale);
    Imp_DominicaleIAP = Euro(Imp_DominicaleIAP + g.DominicaleIAP);
    Imp_DominicaleNonSoggetto = Euro(Imp_DominicaleNonSoggetto + g.DominicaleNonSogg);
    Imp_DominicaleAcconti = Euro(Imp_DominicaleAcconti + g.DominicaleAcconti);
    Imp_Agrario = Euro(Imp_Agrario + g.QuotaAgrario);
    Imp_AgrarioIAP = Euro(Imp_AgrarioIAP + g.AgrarioIAP);
    Imp_AgrarioNonSoggetto = Euro(Imp_AgrarioNonSoggetto + g.AgrarioNonSogg);
    Imp_AgrarioAcconti = Euro(Imp_AgrarioAcconti + g.AgrarioAcconti);
    AggiornoTerreniNelFile(Gruppo, g);
}

void TImpTer::AggiornoTerreniNelFile(const std::vector<TCampiA>& Gruppo, const TImportiTerreno& g)
{
    static const QStringList colonne{QStringLiteral("quotadom"),   QStringLiteral("quotacan"),   QStringLiteral("quotadomiap"),
                                     QStringLiteral("domnonsogg"), QStringLiteral("domxacc"),    QStringLiteral("quotaagr"),
                                     QStringLiteral("quotaagriap"), QStringLiteral("agrnonsogg"), QStringLiteral("agrxacc")};
    bool primo = true;
    for (const TCampiA& r : Gruppo) {
        if (r.Elemento <= 0)
            continue;
        // Only the parcel's first row carries its amounts; the continuation
        // rows hold 0 in every amount column, the IAP ones too, so that a row
        // that once led a parcel keeps nothing stale.
        QList<TImporto> v(colonne.size());
        if (primo)
            v = {Euro(g.QuotaDominicale), Euro(g.Affitto),      Euro(g.DominicaleIAP),  Euro(g.DominicaleNonSogg),
                 Euro(g.DominicaleAcconti), Euro(g.QuotaAgrario), Euro(g.AgrarioIAP), Euro(g.AgrarioNonSogg),
                 Euro(g.AgrarioAcconti)};
        Scrivi(NomeFile, r.Elemento, colonne, v);
        primo = false;
    }
}

TImpFab::TImpFab() : NomeFile(GetNomeTabellaRes(IdResFabbricati, 0, FileInfImmobili)) {}

void TImpFab::Run()
{
    if (!NomeFile.isEmpty() && !SenzaImmobiliIrpef(tiFabbricati) &&
        GeneraTabellaImmobiliIrpef(tiFabbricati, QStringLiteral("#FabbricatiIrpef")))
        RunFabbricati();
}

void TImpFab::RunFabbricati()
{
    try {
        InTransazione([&] {
            LeggiGruppi<TCampiB>(
                QStringLiteral("#FabbricatiIrpef"), QStringLiteral("Inizializza fabbricati"),
                QStringLiteral("Elaborazione fabbricato: "),
                [](TLettore& l) {
                    TCampiB r;
                    r.Elemento = TLettore::Intero(l.Campo("key2orig"));
                    r.Rendita = Euro(TLettore::Importo(l.Campo("renditair")));
                    r.Utilizzo = TLettore::Intero(l.Campo("utilizzo"));
                    r.GGPossesso = TLettore::Intero(l.Campo("giorniposs"));
                    r.PercPossesso = TLettore::Importo(l.Campo("possesso"));
                    // The rent the law compares with the cadastral income is
                    // the one net of the flat reduction (95 % as a rule), the
                    // amount RB's column 6 carries too, not the contract's.
                    r.CanoneAffitto = TLettore::Importo(l.Campo("fitto"));
                    r.CasiParticolari = TLettore::Intero(l.Campo("dest_uniti"));
                    r.CedolareSecca = TLettore::Testo(l.Campo("cedsecca"));
                    r.EsenteIMU = TLettore::Testo(l.Campo("esenteimu"));
                    r.ImmobileStorico = TLettore::Testo(l.Campo("storico"));
                    return r;
                },
                [this](std::vector<TCampiB>& g) { Calcolo(g); });
        });
    } catch (...) {
        GestisciEccezione(QStringLiteral("TImpFab.Run"));
    }
}

void TImpFab::Calcolo(std::vector<TCampiB>& Gruppo)
{
    const TImportiFabbricato g = CalcoloGruppoFabbricati(Gruppo);
    Imponibile_Fabbricati = Euro(Imponibile_Fabbricati + g.Imponibile);
    Imponibile_AbitPrinc = Euro(Imponibile_AbitPrinc + g.ImpAbitPrinc);
    Imponibile_AbitPrincNonSogg = Euro(Imponibile_AbitPrincNonSogg + g.ImpAbitPrincNonSogg);
    Imponibile_NonSoggetto = Euro(Imponibile_NonSoggetto + g.ImpNonSoggetto);
    Imponibile_Cedolare21 = Euro(Imponibile_Cedolare21 + g.ImpCedSecca21);
    Imponibile_Cedolare10 = Euro(Imponibile_Cedolare10 + g.ImpCedSecca10);
    Imponibile_Cedolare26 = Euro(Imponibile_Cedolare26 + g.ImpCedSecca26);
    if (!CalcoloPerAcconti)
        AggiornoFabbricatiNelFile(Gruppo, g);
}

void TImpFab::AggiornoFabbricatiNelFile(const std::vector<TCampiB>& Gruppo, const TImportiFabbricato& g)
{
    static const QStringList colonne{QStringLiteral("quotairpef"), QStringLiteral("quotacan"),   QStringLiteral("impirpef"),
                                     QStringLiteral("impabpr"),    QStringLiteral("impabprns"),  QStringLiteral("impnonsogg"),
                                     QStringLiteral("cedsecca21"), QStringLiteral("cedsecca19"), QStringLiteral("cedsecca26")};
    bool primo = true;
    for (const TCampiB& r : Gruppo) {
        if (r.Elemento <= 0)
            continue;
        QList<TImporto> v{r.QuotaRendita, r.QuotaAffitto, {}, {}, {}, {}, {}, {}, {}};
        if (primo)
            v = {r.QuotaRendita,          r.QuotaAffitto,             Euro(g.Imponibile),
                 Euro(g.ImpAbitPrinc),    Euro(g.ImpAbitPrincNonSogg), Euro(g.ImpNonSoggetto),
                 Euro(g.ImpCedSecca21),   Euro(g.ImpCedSecca10),       Euro(g.ImpCedSecca26)};
        Scrivi(NomeFile, r.Elemento, colonne, v);
        primo = false;
    }
}

void CalcolaRedditiTerreni()
{
    TImpTer t;
    t.Run();
}

void CalcolaRedditiFabbricati()
{
    TImpFab f;
    f.Run();
}
