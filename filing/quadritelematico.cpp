#include "filing/quadritelematico.h"

#include "filing/anagraficaunica.h"
#include "filing/makeqrv2025.h"
#include "filing/quadrimanuali.h"
#include "filing/sorgentedati.h"
#include "qrv_definizioni.h"

#include <QDate>

#include <unordered_map>

namespace {

TCreaTelematico* telematicoCorrente = nullptr;

using M = TModuliQuadro;
using X = TExtraQuadro;

// A section's code or map name as text: every return asks for all of them,
// so each is made once, by the address of its constant.
const QString& testoDi(const char* Costante)
{
    thread_local std::unordered_map<const char*, QString> testi;
    auto it = testi.find(Costante);
    if (it == testi.end())
        it = testi.emplace(Costante, QString::fromLatin1(Costante)).first;
    return it->second;
}

} // namespace

const QVector<TQuadroTelematico>& QuadriTelematico()
{
    // The return's fixed order.
    static const QVector<TQuadroTelematico> quadri{
        {"RO", 4, "", M::Proprio},
        {"RF", 6, "qrv-2025-rf", M::PerRiga, X::AttivitaRF},
        {"RS", 7, "QRV-2025-rS", M::PerRiga, X::ProspettiRS, 8},
        {"RX", 15, "qrv-2025-rx", M::Uno},
        {"RN", 5, "qrv-2025-RN", M::Uno, X::SaltaSeAcconti},
        {"TN", 33, "qrv-2025-TN", M::PerRiga},
        {"GN", 34, "qrv-2025-GN", M::PerRiga},
        {"GC", 35, "qrv-2025-GC", M::PerRiga},
        {"RK", 17, "qrv-2025-RK", M::PerRiga},
        {"RM", 24, "qrv-2025-RM", M::PerRiga},
        {"NI", 37, "qrv-2025-NI", M::PerRiga},
        {"RZ", 26, "qrv-2025-RZ", M::PerRiga, X::UnioneRZ},
        {"DI", 84, "", M::Proprio},
        {"RV", 22, "qrv-2025-RV", M::PerRiga, X::RegistroRV},
        {"OP", 18, "qrv-2025-OP", M::PerRiga},
        {"RA", ID_RES_TERRENI, "", M::Proprio, X::NonResidente},
        {"RB", ID_RES_FABBRICATI, "", M::Proprio, X::NonResidente},
        {"RU", 89, "qrv-2025-RU", M::PerRiga, X::RigoRU},
        {"IV", 79, "iva-2025-Q-VO", M::UnoSenzaConteggio, X::FlagVO},
        {"RQ", 38, "qrv-2025-RQ", M::PerRiga},
        {"TR", 32, "qrv-2025-TR", M::PerRiga},
        {"RJ", 70, "qrv-2025-RJ", M::PerRiga},
        {"RL", 66, "qrv-2025-RL", M::PerRiga},
        {"RH", 65, "qrv-2025-RH", M::PerRiga},
        {"RT", 67, "qrv-2025-RT", M::PerRiga},
        {"RI", 21, "qrv-2025-RI", M::PerRiga},
        {"PN", 39, "qrv-2025-PN", M::PerRiga},
        {"CP", 27, "qrv-2025-CP", M::PerRiga},
        {"FC", 62, "qrv-2025-fc", M::PerRiga},
        {"CE", 36, "qrv-2025-CE", M::PerRiga},
    };
    return quadri;
}

namespace {

// Quadro AC follows the return's other records C and assembles its own.
const TQuadroTelematico QUADRO_AC{"AC", 95, "", M::Proprio, X::FlagAC, 96};
// The second table of RS, written through its own map after RS's fields.
const TQuadroTelematico QUADRO_RS2{"RS", 8, "qrv-2025-rs2", M::PerRiga};

bool leggiRighe(TCreaTelematico& w, int IdRes, TTabellaDati& d, bool& definita)
{
    const QString tabella = w.Sorgente().NomeTabellaRes(IdRes);
    definita = !tabella.isEmpty();
    if (!definita)
        return true;
    w.LeggiRighe(tabella, 0, d);
    return true;
}

bool flagFrontespizio(TCreaTelematico& w, const char* Colonna)
{
    TTabellaDati d;
    bool definita = false;
    return leggiRighe(w, ID_RES_FRONTESPIZIO, d, definita) && definita && !d.Vuota() &&
           !d.Valore(0, QString::fromLatin1(Colonna)).isEmpty();
}

bool accontiInTN(TCreaTelematico& w)
{
    TTabellaDati d;
    bool definita = false;
    return leggiRighe(w, ID_RES_TN, d, definita) && definita && !d.Vuota() &&
           d.Valore(0, QStringLiteral("acconti")) == QLatin1String("X");
}

} // namespace

TCreaTelematico* GetTelematicoCorrente() { return telematicoCorrente; }

TTelematicoCorrente::TTelematicoCorrente(TCreaTelematico& Telematico) : precedente_(telematicoCorrente)
{
    telematicoCorrente = &Telematico;
}

TTelematicoCorrente::~TTelematicoCorrente() { telematicoCorrente = precedente_; }

int ContaModuli(TCreaTelematico& Telematico, int IdRes)
{
    TTabellaDati d;
    bool definita = false;
    leggiRighe(Telematico, IdRes, d, definita);
    return int(d.Righe.size());
}

int ContaModuli(int IdRes) { return telematicoCorrente ? ContaModuli(*telematicoCorrente, IdRes) : 0; }

bool IsNonResidenteDal2015(TCreaTelematico& w)
{
    TTabellaDati fr;
    bool definita = false;
    if (!leggiRighe(w, ID_RES_FRONTESPIZIO, fr, definita) || fr.Vuota())
        return false;
    const QString inizio = fr.Valore(0, QString::fromLatin1(QRV_COL(ID_RES_FRONTESPIZIO, "daperiodo"))).trimmed();
    // The returns of a run mostly share their period: its date is read
    // again only when its text changes.
    thread_local QString testoLetto;
    thread_local QDate dataLetta;
    if (inizio != testoLetto) {
        dataLetta = QDate::fromString(inizio.left(10), QStringLiteral("dd/MM/yyyy"));
        if (!dataLetta.isValid())
            dataLetta = QDate::fromString(inizio.left(10), Qt::ISODate);
        testoLetto = inizio;
    }
    const QDate data = dataLetta;
    if (!data.isValid() || data < QDate(2015, 10, 7))
        return false;
    const TAUdati* au = w.Registro(w.CodFiscReale(), QStringLiteral("natura giuridica"));
    bool ok = false;
    const int natura = au ? au->Cod_natura_giuridica.trimmed().toInt(&ok) : 0;
    return ok && natura >= 30 && natura <= 45;
}

const TQuadroTelematico* CercaQuadroTelematico(const QString& Codice)
{
    for (const auto& q : QuadriTelematico())
        if (Codice == QLatin1String(q.Codice))
            return &q;
    return Codice == QLatin1String("AC") ? &QUADRO_AC : nullptr;
}

QVector<TQuadroTelematico> QuadriConMappa()
{
    QVector<TQuadroTelematico> r;
    for (const auto& q : QuadriTelematico()) {
        if (!q.Mappa[0] || q.Moduli == M::Proprio || q.Moduli == M::NonDisponibile)
            continue;
        r << q;
        if (q.Extra == X::ProspettiRS)
            r << QUADRO_RS2;
    }
    return r;
}

namespace {
void scriviModuliMappati(TCreaTelematico& w, const TQuadroTelematico& q, const QVector<int>* Numeri = nullptr);
} // namespace

void ScrivoQuadro(const QString& Codice)
{
    const TQuadroTelematico* q = CercaQuadroTelematico(Codice);
    if (telematicoCorrente && q)
        ScrivoQuadro(*telematicoCorrente, *q);
}

void ScrivoQuadro(TCreaTelematico& w, const TQuadroTelematico& q)
{
    const QString sezione = w.Sezione();
    w.ImpostaSezione(testoDi(q.Codice));
    struct Ripristino {
        TCreaTelematico& w;
        QString s;
        ~Ripristino() { w.ImpostaSezione(s); }
    } ripristino{w, sezione};

    if ((q.Extra == X::FlagVO && !flagFrontespizio(w, QRV_COL(ID_RES_FRONTESPIZIO, "key12"))) ||
        (q.Extra == X::FlagAC && !flagFrontespizio(w, QRV_COL(ID_RES_FRONTESPIZIO, "key13"))) ||
        (q.Extra == X::SaltaSeAcconti && accontiInTN(w)) || (q.Extra == X::NonResidente && !IsNonResidenteDal2015(w)))
        return;

    bool definita = false;
    if (q.Moduli == M::Proprio) {
        const QString& codice = testoDi(q.Codice);
        if (codice == QLatin1String("RO"))
            ScrivoQuadroRO(w);
        else if (codice == QLatin1String("DI"))
            ScrivoQuadroDI(w);
        else if (codice == QLatin1String("AC"))
            ScrivoQuadroAC(w);
        else if (codice == QLatin1String("RA"))
            ScrivoQuadroRA(w);
        else if (codice == QLatin1String("RB"))
            ScrivoQuadroRB(w);
        return;
    }
    if (q.Moduli == M::NonDisponibile) {
        // Leaving the quadro out would give a file that looks complete but is not.
        for (int id : {q.IdRes, q.AltroIdRes}) {
            TTabellaDati righe;
            if (id && leggiRighe(w, id, righe, definita) && !righe.Vuota()) {
                w.SegnalaErrore(QString(), QStringLiteral("la scrittura di questo quadro nel file telematico non è "
                                                          "ancora disponibile"));
                return;
            }
        }
        return;
    }
    if (q.Extra == X::ProspettiRS) {
        // An element that files nothing leaves no module number unused.
        const QVector<int> numeri = NumeriModuliRS(w, testoDi(q.Mappa), testoDi(QUADRO_RS2.Mappa));
        scriviModuliMappati(w, q, &numeri);
        ScrivoQuadroRS(w, numeri);
        scriviModuliMappati(w, QUADRO_RS2, &numeri);
        ScrivoQuadroRS2(w);
        return;
    }
    scriviModuliMappati(w, q);
}

namespace {

void scriviModuliMappati(TCreaTelematico& w, const TQuadroTelematico& q, const QVector<int>* Numeri)
{
    TTabellaDati d;
    bool definita = false;
    if (!leggiRighe(w, q.IdRes, d, definita) || d.Vuota())
        return;
    const TMappaDef* mappa = w.MappaDef(testoDi(q.Mappa));
    if (!mappa)
        return;

    int moduli = int(d.Righe.size());
    if (q.Moduli != M::PerRiga) {
        moduli = 1;
    } else if (d.Indice(QStringLiteral("key2")) >= 0) {
        // Module i is the row whose key2 is i: a gap would drop rows silently.
        // A section of one row per return has no key2 and one module.
        for (int i = 0; i < moduli; ++i) {
            const QString k2 = d.Valore(i, QStringLiteral("key2"));
            if (k2.toInt() != i + 1) {
                w.SegnalaErrore(QString(), QStringLiteral("gli elementi del quadro non sono numerati da 1 senza "
                                                          "interruzioni (elemento %1 al posto di %2)")
                                               .arg(k2)
                                               .arg(i + 1));
                return;
            }
        }
    }

    QString attivita;
    if (q.Extra == X::AttivitaRF) {
        if (const TAUdati* au = w.Registro(w.CodFiscReale(), QStringLiteral("RF001001")))
            attivita = au->Cod_attivita;
    }
    for (int i = 0; i < moduli; ++i) {
        const QString modulo = QString::number(Numeri ? Numeri->value(i) : i + 1);
        if (Numeri && Numeri->value(i) == 0)
            continue;
        // The code typed in RF1 is the one filed (its map writes it); the
        // registry's fills the line only when RF1 is left empty.
        if (q.Extra == X::AttivitaRF && d.Valore(i, QStringLiteral("rf001001")).trimmed().isEmpty())
            w.ScrividettaglioSTR(modulo, QStringLiteral("RF001001"), attivita);
        if (q.Extra == X::RigoRU && w.Target == STAMPA) {
            w.Riga.clear();
            w.Scrividettaglio(modulo, QStringLiteral("RU001000"), d.Valore(i, QStringLiteral("ru001000")),
                              QStringLiteral("AN"), false);
        }
        if (q.Extra == X::RegistroRV)
            ScrivoExtraRV(w, d, i, modulo);
        if (q.Extra == X::UnioneRZ)
            ScrivoExtraRZ(w, d, i, modulo);
        w.ScriviRigaDaMappa(*mappa, d, i, modulo);
    }
}

// The frontispiece's boxes that tell the Agency a section is in the return,
// by the section's letters: record B carries the box, read by its column's
// number as record B reads it, at its position.
struct TBoxRecordB {
    const char* Sigla;
    int Colonna;
    const char* Etichetta;
    int Posizione;
};
constexpr TBoxRecordB BOX_RECORD_B[] = {
    {"RN", QRV_POS(ID_RES_FRONTESPIZIO, "qrn"), "Quadro RN compilato", 995},
    {"RF", QRV_POS(ID_RES_FRONTESPIZIO, "qrf"), "Quadro RF compilato", 996},
};

// A return whose record B says a section is (or is not) in it while its
// modules say otherwise is refused: the Agency reads the boxes.
void controllaBoxRecordB(TCreaTelematico& w)
{
    TTabellaDati fr;
    bool definita = false;
    // Without a frontispiece row record B carries no boxes to compare.
    if (!leggiRighe(w, ID_RES_FRONTESPIZIO, fr, definita) || fr.Vuota())
        return;
    const QString sezione = w.Sezione();
    w.ImpostaSezione(QStringLiteral("FR"));
    for (const TBoxRecordB& b : BOX_RECORD_B) {
        // RN is left out of the file when the advances are in TN.
        if (QByteArrayView(b.Sigla) == "RN" && accontiInTN(w))
            continue;
        // Record B writes "X" as "1" and an empty box as "0".
        const QString box = fr.Cella(0, b.Colonna).trimmed();
        const bool barrato = !box.isEmpty() && box != QLatin1String("0");
        const bool moduli = w.QuadroInDettaglio(QByteArrayView(b.Sigla));
        if (barrato == moduli)
            continue;
        const QString campo = QStringLiteral("\"%1\" (posizione %2)").arg(QString::fromLatin1(b.Etichetta)).arg(b.Posizione);
        const QString quadro = QString::fromLatin1(b.Sigla);
        w.SegnalaErrore(campo, barrato ? QStringLiteral("la casella è barrata ma il quadro %1 non ha valori da "
                                                        "trasmettere")
                                             .arg(quadro)
                                       : QStringLiteral("il quadro %1 è compilato ma la casella non è barrata: "
                                                        "eseguire il Ricalcolo della dichiarazione")
                                             .arg(quadro));
    }
    w.ImpostaSezione(sezione);
}

} // namespace

bool ElaboroDichiarazione(Makeqrv_2025& w, const QString& Key, bool* Isa)
{
    w.IniziaDichiarazione(Key);
    // The side files keep the return's lines for its print, in both modes.
    // The print starts from empty ones; in filing mode the writer empties
    // each by its first write for the return.
    if (w.Target == STAMPA && !EliminaFilediComodo(w.CartellaTemp(), w.CodFiscReale()))
        throw EScritturaTelematico({QStringLiteral("EliminaFilediComodo"), w.CodFiscReale()});
    if (w.ElaboroQuadro(QStringLiteral("FR#")))
        w.ScrivoRecordB();
    w.PuliscoFileTemporaneo();
    // Without a choice of sections every one is written: no text to look for.
    const bool tutti = w.StringaElaborazione.isEmpty();
    for (const TQuadroTelematico& q : QuadriTelematico())
        if (tutti || w.ElaboroQuadro(QString::fromLatin1(q.Codice) + QLatin1Char('#')))
            ScrivoQuadro(w, q);
    if (tutti && w.Target == TELEMATICO)
        controllaBoxRecordB(w);
    w.Tipo_Record = QStringLiteral("C");
    w.ScrivoGenerico();
    if (w.ElaboroQuadro(QStringLiteral("AC#"))) {
        w.PuliscoFileTemporaneo();
        ScrivoQuadro(w, QUADRO_AC);
        w.ScrivoGenerico();
    }
    if (Isa)
        *Isa = flagFrontespizio(w, QRV_COL(ID_RES_FRONTESPIZIO, "key14"));
    return w.ErroriDichiarazione() == 0;
}

int ElaboroDichiarazione(const QString& Key, int, int)
{
    auto* w = dynamic_cast<Makeqrv_2025*>(telematicoCorrente);
    if (!w)
        return 0;
    bool isa = false;
    ElaboroDichiarazione(*w, Key, &isa);
    if (isa)
        w->ListaCodiciISA << w->CodFiscReale();
    return 0;
}
