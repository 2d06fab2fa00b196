#include "product/calcoli/passaggiof24.h"

#include "database/dataapi.h"
#include "database/dbvalue.h"
#include "database/resinfo.h"
#include "filing/anagraficaunica.h"
#include "filing/sorgentedatabase.h"
#include "framework/messages.h"
#include "product/calcoli/calcoloacconti.h"
#include "product/calcoli/lettura.h"

#include <algorithm>
#include <initializer_list>

namespace qrv::calcoli {

namespace {

// Sections read by the passage.
constexpr int SezioneFrontespizio = 3;
constexpr int SezioneRN = 5;
constexpr int SezioneRX = 15;
constexpr int SezioneAcconti = 16;

// The instalment flag and number of a row of the tables: the run's own
// (read from the advances) or a fixed one.
constexpr int DelContribuente = -1;

struct TAccontoF24 {
    int Tipo;
    const char* Descrizione;
    const char* Colonna;
    int Flag;  // DelContribuente: the advances' flag
    int Rate;  // DelContribuente: the advances' number of instalments
    int TipoMinimo;
};

// The advances, in the order they are passed. The second advances (and the
// surcharge of the agreed income, due with them) take the plan of the second
// advances, which gives their own due date and is never split.
constexpr TAccontoF24 AccontiF24[] = {
    {2, "Primo acconto IRES", "rata1irpeg", DelContribuente, DelContribuente, 4},
    {3, "Secondo acconto IRES", "rata2irpeg", kPianoSecondoAcconto, 1, 4},
    {84, "Primo acconto Addizionale IRES", "addires1", DelContribuente, DelContribuente, 4},
    {85, "Secondo acconto Addizionale IRES", "addires2", kPianoSecondoAcconto, 1, 4},
    {87, "Maggiorazione CPB", "maggioraconco", kPianoSecondoAcconto, 1, 4},
    {18, "IVA PARAMETRI", "ivap", DelContribuente, 1, 0},
    {19, "IVA STUDI", "ivastudi", DelContribuente, DelContribuente, 0},
    {26, "Maggiorazione studi", "maggstudi", DelContribuente, 1, 0},
    {22, "RM5 1 ACCONTO", "rm51acc", DelContribuente, 1, 4},
    {28, "RM5 2 ACCONTO", "rm52acc", kPianoSecondoAcconto, 1, 4},
    {46, "RQ62 1 ACCONTO", "rq641acc", DelContribuente, DelContribuente, 4},
    {47, "RQ62 2 ACCONTO", "rm642acc", kPianoSecondoAcconto, 1, 4},
    {48, "RQ48 1 ACCONTO", "rq481acc", DelContribuente, DelContribuente, 4},
    {49, "RQ48 2 ACCONTO", "rm482acc", kPianoSecondoAcconto, 1, 4},
};

// A line of section RX passed as a debt (Tipo > 0: flag of the advances) or
// as a credit (Tipo 0, by its tribute code, which may be empty).
struct TVoceRXF24 {
    int Tipo;
    const char* CodiceTributo;
    const char* Descrizione;  // as it stands, trailing blanks included
    const char* Colonna;
    int Rate;
    int TipoMinimo;
};

constexpr TVoceRXF24 VociRXF24[] = {
    {0, "2003", "IRES", "rx001005", 0, 0},
    {1, "", "Saldo IRES", "rx001001", DelContribuente, 1},
    {52, "", "RM sez I", "rx005001", 1, 3},
    {0, "2114", "RM sez I", "rx005005", 0, 0},
    {55, "", "RQ sez I ", "rx008001", 1, 3},
    {56, "", "RQ sez II", "rx009001", 1, 3},
    {0, "1120", "RQ sez II ", "rx009005", 0, 0},
    {57, "", "RQ sez III", "rx010001", 1, 3},
    {0, "", "RQ sez III ", "rx010005", 0, 0},
    {58, "", "RQ sez III-plusvalenze", "rx011001", 1, 3},
    {0, "", "RQ sez III-plusvalenze ", "rx011005", 0, 0},
    {62, "", "RQ sez VI-A", "rx015001", 1, 3},
    {0, "", "RQ sez VI-A ", "rx015005", 0, 0},
    {63, "", "RQ sez IVB-attività immateriali", "rx016001", 1, 3},
    {0, "1821", "RQ sez VI-B-attività immateriali ", "rx016005", 0, 0},
    {64, "", "RQ sez IVB-crediti", "rx017001", 1, 3},
    {0, "1823", "RQ sez VI-B-crediti ", "rx017005", 0, 0},
    {65, "", "RQ sez IVB-altre attività", "rx018001", 1, 3},
    {0, "1822", "RQ sez VI-B-altre attività ", "rx018005", 0, 0},
    {66, "", "RQ sez IX", "rx019001", 1, 3},
    {0, "", "RQ sez IX", "rx019005", 0, 0},
    // Section XI is the financial intermediaries' IRES surcharge: its credit
    // goes under the code of its balance, the one whose DI payments RX subtracts.
    {68, "", "RQ sez XI", "rx021001", 1, 3},
    {0, "2025", "RQ sez XI", "rx021005", 0, 0},
    {69, "", "RQ sez XII", "rx022001", 1, 3},
    {0, "2006", "RQ sez XII", "rx022005", 0, 0},
    {70, "", "RQ sez XIII", "rx023001", 1, 3},
    {0, "2729", "RQ sez XIII", "rx023005", 0, 0},
    {71, "", "RQ sez XIV", "rx024001", 1, 3},
    {0, "1682", "RQ sez XIV", "rx024005", 0, 0},
    {45, "", "RQ sez XVIII", "rx028001", DelContribuente, 3},
    {0, "2020", "RQ sez XVIII", "rx028005", 0, 0},
    {77, "", "RQ sez XX", "rx030001", 1, 3},
    {0, "1847", "RQ sez XX", "rx030005", 0, 0},
    {78, "", "RQ sez XXII-sez. XXIII-A e XXIII-B", "rx031001", 1, 3},
    {0, "1836", "RQ sez XXII-sez. XXIII-A e XXIII-B", "rx031005", 0, 0},
    {81, "", "RQ sez XXIII-C", "rx032001", 1, 3},
    {0, "1813", "RQ sez XXIII-C", "rx032005", 0, 0},
    // Section XXV's line has no credit column: nothing follows its debt.
    {83, "", "RQ - sez XXV", "rx036001", 1, 3},
    {86, "", "RQ - sez XXVI", "rx037001", 1, 3},
    {89, "", "CPB - imposta sostitutiva 4071", "rx038001", 1, 3},
};

// The debt types that belong to the period of the return (balances); every
// other type is an advance of the following one.
bool DelPeriodo(int tipo)
{
    static constexpr std::pair<int, int> intervalli[] = {
        {1, 1},   {18, 19}, {26, 26}, {42, 42}, {45, 45}, {50, 53}, {55, 71}, {73, 78},
        {81, 83}, {86, 86}, {88, 89}, {98, 99},
    };
    return std::any_of(std::begin(intervalli), std::end(intervalli),
                       [tipo](const auto& i) { return tipo >= i.first && tipo <= i.second; });
}

constexpr int RientroRighe = 10;


bool LeggiRigaF24(const QString& tabella, const QString& cf, TRigaF24& riga)
{
    riga = TRigaF24();
    // A section without a table has no row.
    if (tabella.isEmpty())
        return true;
    // One read per section and return: the code is bound, so the statement
    // is prepared once for a whole run of many returns.
    qrv::ResultSet q;
    if (!EseguiSelectParametri(QStringLiteral("select * from ") + tabella + QStringLiteral(" where key1 = ?"), {cf}, q,
                               false))
        return false;
    if (!q.rows.empty()) {
        riga.Trovata = true;
        const qrv::Row& r = q.rows.front();
        for (size_t i = 0; i < q.columns.size(); ++i) {
            if (q.columns[i].rowId)
                continue;
            // as TestoCampo gives a field's value: a double as its exact decimal
            const QVariant& v = r[i];
            QString testo;
            if (v.isValid() && !v.isNull())
                testo = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float
                            ? TImporto::DaDouble(v.toDouble()).Testo()
                            : qrv::testoValore(v);
            riga.Valori.insert(q.columns[i].name.toLower(), testo);
        }
    }
    return true;
}

int Intero(const QString& testo, int vuoto)
{
    const QString t = testo.trimmed();
    if (t.isEmpty())
        return vuoto;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (ok)
        return n;
    // A number column read as a decimal text ("3.0").
    const double d = t.toDouble(&ok);
    return ok ? int(d) : 0;
}

} // namespace

TImporto TRigaF24::Importo(const QString& Colonna) const
{
    return TImporto::Da(Valori.value(Colonna.toLower()));
}

TFontiF24 FontiDatabaseF24(const QString& CodFiscEsteso, const QString& CodFiscReale)
{
    TFontiF24 f;
    f.Riga = [CodFiscEsteso](int idRes, TRigaF24& riga) {
        const QString tabella = GetNomeTabellaRes(idRes, 0);
        // RN only tells what the sections passed should hold: a database
        // not yet given its table has none.
        if (idRes == SezioneRN && !tabella.isEmpty() && !EsisteTabella(tabella)) {
            riga = TRigaF24();
            return true;
        }
        return LeggiRigaF24(tabella, CodFiscEsteso, riga);
    };
    f.CodiceRegione = [CodFiscReale] {
        TSorgenteDatabase db;
        TAUdati dati;
        GetAnagraficaUnica(db, CodFiscReale, dati);
        return dati.Cod_regione;
    };
    return f;
}

TUscitaF24 UscitaArchivioF24(std::function<void(const TRigaLogF24&)> Log)
{
    return TUscitaF24{std::move(Log), PassaDebito_V12_x2025, PassaCredito_V12_x2025,
                      [](const QStringList& righe) { ViewMessaggio(righe, QString(), mtError); }};
}

QString PeriodoRiferimentoF24(int TipoImposta, const QString& DaPeriodo)
{
    const bool saldo = DelPeriodo(TipoImposta);
    const QString t = DaPeriodo.trimmed();
    bool ok = false;
    int anno = t.size() == 10 ? t.mid(6, 4).toInt(&ok) : 0;
    if (!ok || anno <= 0)
        return saldo ? QStringLiteral("2024") : QStringLiteral("2025");
    // A period begun in 2023 closes in 2024: its balances are of that year.
    if (anno == 2023)
        anno = 2024;
    return QString::number(saldo ? anno : anno + 1);
}

namespace {

// "1234,50": an amount as the log writes it.
QString CifreF24(TImporto Importo)
{
    const std::int64_t centesimi = Importo.Arrotonda(2).Milionesimi() / 10000;
    const std::int64_t a = centesimi < 0 ? -centesimi : centesimi;
    return QStringLiteral("%1%2,%3")
        .arg(centesimi < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

QString TestoImportoF24(const QString& Descrizione, TImporto Importo)
{
    return Descrizione.toLower() + QStringLiteral(" - € ") + CifreF24(Importo);
}

TPassaggioF24::TPassaggioF24(QString CodFiscReale, QDate Oggi, TFontiF24 Fonti, TUscitaF24 Uscita,
                             const QString& ChiaveDichiarazione)
    : cf_(std::move(CodFiscReale)), dichiarazione_(DichiarazioneF24(ChiaveDichiarazione)), oggi_(Oggi),
      fonti_(std::move(Fonti)), uscita_(std::move(Uscita))
{
}

void TPassaggioF24::log(const QString& Testo, TColoreF24 Colore, bool Punto, int Rientro)
{
    if (uscita_.Log)
        uscita_.Log(TRigaLogF24{Testo, Colore, Punto, Rientro});
}

bool TPassaggioF24::PassaDatiF24()
{
    // Every run starts from nothing of the one before.
    flag_ = 0;
    rate_ = 1;
    regione_.clear();
    daPeriodo_.clear();

    log(QStringLiteral("Passaggio dati a F24 ver. 13.4.9"));
    log(QString());
    log(QString());
    log(QStringLiteral("Cancellazione rate precedenti"), TColoreF24::Grigio, true);

    // Everything is read before anything is written: a return that cannot
    // be passed whole is not passed at all.
    // RN is read only when it has something to check.
    TRigaF24 frontespizio, acconti, rx, rn;
    if (!fonti_.Riga(SezioneFrontespizio, frontespizio) || !fonti_.Riga(SezioneAcconti, acconti) ||
        !fonti_.Riga(SezioneRX, rx) || ((!acconti.Trovata || !rx.Trovata) && !fonti_.Riga(SezioneRN, rn)))
        return false;
    daPeriodo_ = frontespizio.Testo(QStringLiteral("daperiodo"));

    // A refusal: told in the log and to the user, nothing written.
    const auto rifiuta = [this](const QString& motivo, const QString& titolo, const QStringList& importi) {
        log(motivo, TColoreF24::Rosso, true, RientroRighe);
        for (const QString& d : importi)
            log(d, TColoreF24::Grigio, true, RientroRighe);
        if (uscita_.Rifiuto)
            uscita_.Rifiuto(QStringList{motivo, titolo} + importi);
        log(QString(), TColoreF24::Normale, false, RientroRighe);
        log(QStringLiteral("Passaggio dati non eseguito... Per continuare chiudere la finestra"), TColoreF24::Normale,
            false, RientroRighe);
        return false;
    };

    // RX and the advance screen are where the payments are read, but RN is
    // where the tax is: a return whose RN owes tax while the section that
    // pays it has no row would pass less than it owes, silently.
    if (rn.Trovata) {
        QStringList mancanti, importi;
        const TImporto debito = rn.Importo(QStringLiteral("rn23")) - rn.Importo(QStringLiteral("rn23dicui"));
        if (!rx.Trovata && debito > TImporto()) {
            mancanti << QStringLiteral("RX");
            importi << TestoImportoF24(QStringLiteral("Imposta a debito"), debito);
        }
        const TImporto base = rn.Importo(QStringLiteral("acconto"));
        if (!acconti.Trovata && base > TImporto()) {
            mancanti << QStringLiteral("Acconti");
            importi << TestoImportoF24(QStringLiteral("Base degli acconti"), base);
        }
        if (!mancanti.isEmpty())
            return rifiuta((mancanti.size() == 1 ? QStringLiteral("Il quadro ") + mancanti.first() +
                                                       QStringLiteral(" non è compilato")
                                                 : QStringLiteral("I quadri ") + mancanti.join(QStringLiteral(" e ")) +
                                                       QStringLiteral(" non sono compilati")) +
                               QStringLiteral(": eseguire il Ricalcolo della dichiarazione. La dichiarazione non è "
                                              "stata passata a F24."),
                           QStringLiteral("Importi del quadro RN non riportati:"), importi);
    }

    struct TVoce {
        int Tipo;  // 0: a credit
        QString Codice, Descrizione;
        int Flag, Rate, TipoMinimo;
        TImporto Importo;
    };
    std::vector<TVoce> voci;
    if (acconti.Trovata) {
        flag_ = Intero(acconti.Testo(QStringLiteral("flag")), 0);
        rate_ = Intero(acconti.Testo(QStringLiteral("rate")), 0);
    }
    // A section without its row (never made, or dropped with RN) holds
    // nothing: its amounts go as 0, so that what an earlier passage wrote of
    // it leaves the archive instead of being paid.
    for (const TAccontoF24& a : AccontiF24)
        voci.push_back({a.Tipo, QString(), QString::fromUtf8(a.Descrizione), a.Flag == DelContribuente ? flag_ : a.Flag,
                        a.Rate == DelContribuente ? rate_ : a.Rate, a.TipoMinimo,
                        acconti.Importo(QLatin1String(a.Colonna))});
    for (const TVoceRXF24& v : VociRXF24)
        voci.push_back({v.Tipo, QString::fromLatin1(v.CodiceTributo), QString::fromUtf8(v.Descrizione), flag_,
                        v.Rate == DelContribuente ? rate_ : v.Rate, v.TipoMinimo, rx.Importo(QLatin1String(v.Colonna))});

    // A debt to pay needs the plan it is paid by; without it the archive
    // would refuse that debt and keep the others.
    QStringList senzaPiano;
    for (const TVoce& v : voci)
        if (v.Tipo != 0 && v.Flag <= 0 && v.Importo > TImporto())
            senzaPiano << TestoImportoF24(v.Descrizione, v.Importo);
    if (!senzaPiano.isEmpty())
        return rifiuta(QStringLiteral("Nel quadro Acconti non è stato scelto il campo \"") +
                           QString::fromLatin1(CampoPianoF24) +
                           QStringLiteral("\": la dichiarazione non è stata passata a F24."),
                       QStringLiteral("Importi che richiedono il piano:"), senzaPiano);

    if (acconti.Trovata && fonti_.CodiceRegione)
        regione_ = fonti_.CodiceRegione();
    for (const TVoce& v : voci) {
        if (v.Tipo == 0)
            ScriviCreditoF24(v.Codice, v.Descrizione, v.Importo);
        else
            ScriviDebitoF24(v.Tipo, v.Descrizione, v.Flag, v.Rate, v.TipoMinimo, v.Importo);
    }

    log(QString(), TColoreF24::Normale, false, RientroRighe);
    log(QStringLiteral("Passaggio dati terminato... Per continuare chiudere la finestra"), TColoreF24::Normale, false,
        RientroRighe);
    return true;
}

void TPassaggioF24::ScriviDebitoF24(int TipoImposta, const QString& Descrizione, int Flag, int Rate, int TipoMinimo,
                                    TImporto Importo)
{
    // Green for what the archive keeps; a debt at or below its threshold
    // leaves the archive, and its line says so.
    if (Importo > MinimoDebitoF24(TipoMinimo))
        log(TestoImportoF24(Descrizione, Importo), TColoreF24::Verde, true, RientroRighe);
    else if (!Importo.Zero())
        log(TestoImportoF24(Descrizione, Importo) + QStringLiteral(" (non passato: non supera il minimo di ") +
                CifreF24(MinimoDebitoF24(TipoMinimo)) + QStringLiteral(")"),
            TColoreF24::Grigio, true, RientroRighe);
    TDebitoF24 d;
    d.CodiceFiscale = cf_;
    d.Provenienza = QStringLiteral("3");
    d.AnnoProvenienza = QStringLiteral("2025");
    d.TipoImposta = TipoImposta;
    d.FlagRate = Flag;
    d.Rate = Rate;
    d.Importo = Importo;
    d.TipoMinimo = TipoMinimo;
    d.Descrizione = Descrizione;
    d.Periodo = PeriodoRiferimentoF24(TipoImposta, daPeriodo_);
    d.CodiceRegione = regione_;
    d.RegRip = 100;
    d.Dichiarazione = dichiarazione_;
    if (uscita_.Debito)
        uscita_.Debito(d);
}

void TPassaggioF24::ScriviCreditoF24(const QString& CodiceTributo, const QString& Descrizione, TImporto Importo)
{
    if (!Importo.Zero())
        log(TestoImportoF24(Descrizione, Importo), TColoreF24::Rosso, true, RientroRighe);
    TCreditoF24 c;
    c.CodiceFiscale = cf_;
    c.DataRiferimento = oggi_.toString(QStringLiteral("dd/MM/yyyy"));
    c.CodiceTributo = CodiceTributo;
    c.Anno = QStringLiteral("2024");
    c.Provenienza = QStringLiteral("3");
    c.Importo = Importo;
    c.MaxData = QStringLiteral("31/12/2025");
    c.Descrizione = Descrizione;
    c.Dichiarazione = dichiarazione_;
    if (uscita_.Credito)
        uscita_.Credito(c);
}

bool PassaDatiF24InTransazione(TPassaggioF24& Passaggio)
{
    if (!InizioTransazione())
        return false;
    bool ok = false;
    try {
        ok = Passaggio.PassaDatiF24() && ConsolidaTransazione();
    } catch (...) {
        FineTransazione();
        throw;
    }
    FineTransazione();
    return ok;
}

} // namespace qrv::calcoli
