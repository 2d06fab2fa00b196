#include "filing/filetelematico.h"

#include "filing/anagraficaunica.h"
#include "filing/makeqrv2025.h"
#include "filing/messaggitelematico.h"
#include "filing/quadritelematico.h"
#include "filing/sorgentedatabase.h"
#include "filing/telemcodifica.h"
#include "framework/globals.h"
#include "framework/messages.h"

#include <cstring>
#include <numeric>
#include <optional>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

constexpr int MAX_RIGHE_MESSAGGIO = 40;

QStringList righeSegnalazioni(const TSegnalazioni& s, TLivelloSegnalazione Livello)
{
    QStringList r;
    for (const auto& x : s)
        if (x.Livello == Livello)
            r << x.Riga();
    return r;
}

// The 16 bytes of each return's real tax code as positions 2-17 of its
// records hold them (single bytes, blank-padded). A code of printable
// single-byte characters (every real one) gives them as it stands, so that
// nothing is kept for it; only the others keep theirs, by place.
class TCodiciNelFile {
public:
    explicit TCodiciNelFile(const QStringList& Chiavi) : chiavi_(Chiavi)
    {
        for (qsizetype i = 0; i < Chiavi.size(); ++i) {
            const QStringView c = CodiceFiscaleRealeVista(Chiavi.at(i));
            if (std::all_of(c.begin(), c.end(), [](QChar x) { return ByteDiretto(x.unicode()); }))
                continue;
            std::array<unsigned char, 16> b;
            b.fill(' ');
            const QByteArray byte = CodificaTelematico(c.toString()).Byte;
            std::memcpy(b.data(), byte.constData(), size_t(std::min<qsizetype>(byte.size(), 16)));
            altri_.emplace_back(int(i), b);
        }
    }
    int Confronta(int a, int b) const
    {
        std::array<unsigned char, 16> x, y;
        byte(a, x);
        byte(b, y);
        return std::memcmp(x.data(), y.data(), 16);
    }

private:
    void byte(int i, std::array<unsigned char, 16>& b) const
    {
        const auto it = std::lower_bound(altri_.begin(), altri_.end(), i,
                                         [](const auto& x, int k) { return x.first < k; });
        if (it != altri_.end() && it->first == i) {
            b = it->second;
            return;
        }
        b.fill(' ');
        const QStringView c = CodiceFiscaleRealeVista(chiavi_.at(i));
        for (qsizetype j = 0; j < c.size() && j < 16; ++j)
            b[size_t(j)] = static_cast<unsigned char>(c.at(j).unicode());
    }

    const QStringList& chiavi_;
    std::vector<std::pair<int, std::array<unsigned char, 16>>> altri_;
};

// The order in which the file holds the returns: by the real tax code as
// written in positions 2-17; equal codes keep the order asked. Primo: for a
// key asked more than once, each of its places gives the first (left empty
// when no key is asked twice).
QVector<int> ordineFile(const QStringList& Chiavi, std::vector<int>& Primo)
{
    const TCodiciNelFile codici(Chiavi);
    QVector<int> ordine(Chiavi.size());
    std::iota(ordine.begin(), ordine.end(), 0);
    std::stable_sort(ordine.begin(), ordine.end(), [&](int a, int b) { return codici.Confronta(a, b) < 0; });
    // A key asked twice has one code: its places are in one run of equal
    // codes, in the order asked. Runs are a taxpayer's returns, a few keys.
    Primo.clear();
    for (qsizetype da = 0; da < ordine.size();) {
        qsizetype a = da + 1;
        while (a < ordine.size() && codici.Confronta(ordine[da], ordine[a]) == 0)
            ++a;
        for (qsizetype j = da + 1; j < a; ++j)
            for (qsizetype i = da; i < j; ++i)
                if (Chiavi.at(ordine[i]) == Chiavi.at(ordine[j])) {
                    if (Primo.empty()) {
                        Primo.resize(size_t(Chiavi.size()));
                        std::iota(Primo.begin(), Primo.end(), 0);
                    }
                    Primo[size_t(ordine[j])] = Primo[size_t(ordine[i])];
                    break;
                }
        da = a;
    }
    return ordine;
}

// The keys at the given places, in the order asked: a key asked twice is
// listed where it was first asked (Primo as ordineFile gives it).
QStringList comeRichieste(std::vector<int> Posti, const QStringList& Chiavi, const std::vector<int>& Primo)
{
    auto primo = [&](int i) { return Primo.empty() ? i : Primo[size_t(i)]; };
    std::stable_sort(Posti.begin(), Posti.end(), [&](int a, int b) { return primo(a) < primo(b); });
    QStringList r;
    r.reserve(qsizetype(Posti.size()));
    for (const int i : Posti)
        r << Chiavi.at(i);
    return r;
}

// For each place in the file's order, whether a return before it in that
// order has the same real tax code, without regard to case: two returns of
// one taxpayer would merge into one in the file. Worked out from the keys
// before the run, so that the run keeps one bit a return, not the codes; a
// hash of each code (4 bytes) finds the pairs to compare.
std::vector<bool> giaNelFile(const QStringList& Chiavi, const QVector<int>& Ordine)
{
    const size_t n = size_t(Ordine.size());
    std::vector<bool> doppio(n, false);
    auto codice = [&](int j) { return CodiceFiscaleReale(Chiavi.at(Ordine.at(j))).toUpper(); };
    std::vector<std::pair<quint32, int>> perHash(n);
    for (size_t j = 0; j < n; ++j)
        perHash[j] = {quint32(qHash(codice(int(j)))), int(j)};
    std::sort(perHash.begin(), perHash.end());
    for (size_t da = 0; da < n;) {
        size_t a = da + 1;
        while (a < n && perHash[a].first == perHash[da].first)
            ++a;
        for (size_t y = da + 1; y < a; ++y) {
            const QString c = codice(perHash[y].second);
            for (size_t x = da; x < y; ++x)
                if (codice(perHash[x].second) == c) {
                    doppio[size_t(perHash[y].second)] = true;
                    break;
                }
        }
        da = a;
    }
    return doppio;
}

// The keys whose rows the run reads, as the places among Lette in the order
// it reads them: each return's key, then its real tax code, under which its
// registry card is. When every key is its own real code (the usual list),
// the caller's list and the file's order are the ones read, shared.
void chiaviLette(const QStringList& Chiavi, const QVector<int>& Ordine, QStringList& Lette, QVector<int>& Posti)
{
    Lette = Chiavi;
    Posti = Ordine;
    if (std::none_of(Chiavi.begin(), Chiavi.end(), [](const QString& k) { return k.contains(QLatin1Char('_')); }))
        return;
    QVector<int> p;
    p.reserve(Ordine.size());
    for (const int i : Ordine) {
        p << i;
        const QString& k = Chiavi.at(i);
        if (const QString c = CodiceFiscaleReale(k); c.size() != k.size()) {
            p << int(Lette.size());
            Lette << c;
        }
    }
    Posti = std::move(p);
}

// Announces the run's keys to the source for as long as the run reads.
class TPrevisione {
public:
    TPrevisione(TSorgenteDati& Sorgente, const QStringList& Chiavi, const QVector<int>& Ordine)
        : sorgente_(Sorgente)
    {
        sorgente_.PrevediChiavi(Chiavi, Ordine);
    }
    ~TPrevisione() { sorgente_.PrevediChiavi({}); }
    TPrevisione(const TPrevisione&) = delete;
    TPrevisione& operator=(const TPrevisione&) = delete;

private:
    TSorgenteDati& sorgente_;
};


} // namespace

QStringList TEsitoTelematico::Riepilogo() const
{
    QStringList r;
    const QStringList errori = righeSegnalazioni(Segnalazioni, TLivelloSegnalazione::Errore);
    const QStringList avvisi = righeSegnalazioni(Segnalazioni, TLivelloSegnalazione::Avviso);
    if (!Completato) {
        r << QStringLiteral("Il file telematico non è stato creato: nessuna dichiarazione è stata scritta.");
        r << errori;
        if (!InErrore.isEmpty())
            r << QString() << QStringLiteral("Dichiarazioni da correggere: ") + InErrore.join(QStringLiteral(", "));
        if (!NonElaborate.isEmpty())
            r << QStringLiteral("Dichiarazioni non elaborate: ") + NonElaborate.join(QStringLiteral(", "));
    } else if (!InErrore.isEmpty()) {
        r << QStringLiteral("Il file telematico è stato creato senza le dichiarazioni da correggere.");
        r << errori;
        r << QString() << QStringLiteral("Dichiarazioni da correggere, non presenti nel file: ") +
                              InErrore.join(QStringLiteral(", "));
        r << QStringLiteral("Dichiarazioni presenti nel file: ") + Scritte.join(QStringLiteral(", "));
    }
    if (!avvisi.isEmpty()) {
        if (!r.isEmpty())
            r << QString();
        r << avvisi;
    }
    return r;
}

TEsitoTelematico CreaFileTelematico(TSorgenteDati& Sorgente, const QStringList& Chiavi,
                                    const TOpzioniTelematico& Opzioni)
{
    TEsitoTelematico esito;
    std::unique_ptr<Makeqrv_2025> w;
    int fatte = 0;
    // A write that failed or a stop asked for ends the run: even when it
    // came with the last return, the file is not assembled.
    bool fermato = false;
    // The returns with the sector studies, by their place among the keys.
    std::vector<int> isaTrovati;
    auto fermaRun = [&](const QString& Chiave, const QStringList& Righe) {
        TSegnalazione s;
        s.Contribuente = Chiave;
        s.Testo = Righe.join(QLatin1Char(' '));
        esito.Segnalazioni << s;
    };
    const QString temp = Opzioni.CartellaTemp.isEmpty() ? PrgConf.Dirs.Temp : Opzioni.CartellaTemp;
    QString sigla = Opzioni.SiglaTel.isEmpty() ? PrgConf.AppInfo.SiglaTel : Opzioni.SiglaTel;
    if (sigla.isEmpty())
        sigla = QStringLiteral("RSC25");
    // The returns of each list by their place among the keys, until the
    // run ends, not as texts: those refused or not reached 4 bytes each,
    // those written (usually all) a bit each.
    std::vector<int> primo, inErrore, nonElaborate;
    std::vector<bool> scritta(size_t(Chiavi.size()), false);
    qsizetype quanteScritte = 0;
    auto elenchi = [&] {
        if (quanteScritte == Chiavi.size() && primo.empty()) {
            // Every return written, each asked once: the list asked, shared.
            esito.Scritte = Chiavi;
        } else {
            std::vector<int> scritte;
            scritte.reserve(size_t(quanteScritte));
            for (size_t i = 0; i < scritta.size(); ++i)
                if (scritta[i])
                    scritte.push_back(int(i));
            esito.Scritte = comeRichieste(std::move(scritte), Chiavi, primo);
        }
        esito.InErrore = comeRichieste(std::move(inErrore), Chiavi, primo);
        esito.NonElaborate = comeRichieste(std::move(nonElaborate), Chiavi, primo);
        scritta.assign(scritta.size(), false);
        quanteScritte = 0;
        inErrore.clear();
        nonElaborate.clear();
    };
    try {
        w = std::make_unique<Makeqrv_2025>(Sorgente, temp, Opzioni.NomeRisultato, Opzioni.NomeFileLavoro, true,
                                           TELEMATICO);
        TTelematicoCorrente corrente(*w);
        switch (Opzioni.RecordA) {
        case TRecordATelematico::Light:
            w->ScrivoRecordA(sigla, LIGHT);
            break;
        case TRecordATelematico::Full:
            w->ScrivoRecordA(sigla, FULL);
            break;
        case TRecordATelematico::Fittizio:
            w->IniziaDichiarazione(Chiavi.value(0));
            w->ScrivoRecordA_Fittizio(sigla);
            break;
        }
        w->E_Quarvel = true;
        w->StringaElaborazione.clear();
        // Without record A no file can be made: the returns are not even read.
        const bool senzaTesta = w->InErrore();
        // The returns are written in the file's order (by tax code as the
        // file holds it), so that each return's records go to the file once,
        // in their place; the lists of the outcome keep the order asked.
        const QVector<int> ordine = ordineFile(Chiavi, primo);
        const std::vector<bool> doppio = giaNelFile(Chiavi, ordine);
        std::optional<TPrevisione> previsione;
        {
            QStringList lette;
            QVector<int> posti;
            if (!senzaTesta)
                chiaviLette(Chiavi, ordine, lette, posti);
            previsione.emplace(Sorgente, lette, posti);
        }
        // The side files of a run of many returns are nobody's to read while
        // it goes: written and removed beside it.
        if (Chiavi.size() > 1)
            w->ComodoInDifferita(true);
        for (; !senzaTesta && fatte < Chiavi.size(); ++fatte) {
            const int posto = ordine.at(fatte);
            const QString& k = Chiavi.at(posto);
            bool isa = false;
            // A return with a refused value is left out of the file, which
            // holds exactly the returns written whole.
            const int indicizzati = w->RecordIndicizzati();
            try {
                w->IniziaDichiarazione(k);
                if (doppio[size_t(fatte)]) {
                    // Two returns of one taxpayer would merge into one in the sort.
                    w->SegnalaErrore(QString(), QStringLiteral("un'altra dichiarazione dello stesso contribuente è già "
                                                               "nel file"));
                    w->ScartaDichiarazione(indicizzati);
                    inErrore.push_back(posto);
                    continue;
                }
                if (ElaboroDichiarazione(*w, k, &isa)) {
                    scritta[size_t(posto)] = true;
                    ++quanteScritte;
                } else {
                    w->ScartaDichiarazione(indicizzati);
                    inErrore.push_back(posto);
                    isa = false;
                }
            } catch (const EScritturaTelematico& e) {
                // The work file cannot take more: nothing after this can be trusted.
                inErrore.push_back(posto);
                DettaglioEccezione(false, QStringLiteral("CreaFileTelematico"), {QStringLiteral("Key: ") + k}, {}, 0);
                fermaRun(w->CodFiscReale(), {QStringLiteral("errore durante la scrittura:"), e.message()});
                fermato = true;
                ++fatte;
                break;
            } catch (const qrv::EAbort&) {
                inErrore.push_back(posto);
                fermaRun(w->CodFiscReale(), {QStringLiteral("elaborazione interrotta")});
                fermato = true;
                ++fatte;
                break;
            } catch (const std::exception& e) {
                // What failed belongs to this return (a value that does not
                // convert, rows that cannot be read): it is left out with its
                // reason, and the others still go.
                const auto* q = dynamic_cast<const qrv::EEccezione*>(&e);
                DettaglioEccezione(false, QStringLiteral("CreaFileTelematico"), {QStringLiteral("Key: ") + k}, {}, 0);
                fermaRun(w->CodFiscReale(), {QStringLiteral("errore durante la scrittura:"),
                                             q ? q->message() : QString::fromLocal8Bit(e.what())});
                w->ScartaDichiarazione(indicizzati);
                inErrore.push_back(posto);
                isa = false;
                continue;
            }
            if (isa)
                isaTrovati.push_back(posto);
        }
        // A side file that could not be written stops the file as a failed
        // write during the returns does.
        try {
            w->ComodoInDifferita(false);
        } catch (const EScritturaTelematico& e) {
            DettaglioEccezione(false, QStringLiteral("CreaFileTelematico"), {}, {}, 0);
            w->SegnalaErrore(QString(), QStringLiteral("errore durante la scrittura: ") + e.message());
        }
        // What was kept for reading and checking the returns goes before
        // the outcome's lists are made.
        previsione.reset();
        // Returns not reached after a stop are not written either.
        for (int i = fatte; i < Chiavi.size(); ++i)
            nonElaborate.push_back(ordine.at(i));
        elenchi();
        std::sort(isaTrovati.begin(), isaTrovati.end());
        for (const int i : isaTrovati)
            esito.ListaCodiciISA << CodiceFiscaleReale(Chiavi.at(i));
        // A run stopped part way is not assembled at all, nor is a file
        // that would hold none of the returns asked for.
        if (!fermato && esito.NonElaborate.isEmpty() && !w->InErrore() && (!esito.Scritte.isEmpty() || Chiavi.isEmpty())) {
            esito.Completato = w->Dealloca(true);
            esito.TotRecordRis = w->TotRecordRis;
        }
    } catch (const qrv::EEccezione& e) {
        DettaglioEccezione(false, QStringLiteral("CreaFileTelematico"), {}, {}, 0);
        fermaRun(QString(), {e.message()});
    } catch (const std::exception& e) {
        DettaglioEccezione(false, QStringLiteral("CreaFileTelematico"), {}, {}, 0);
        fermaRun(QString(), {QString::fromLocal8Bit(e.what())});
    }
    // A failure part way through the returns still lists those already refused.
    if (quanteScritte > 0 || !inErrore.empty() || !nonElaborate.empty())
        elenchi();
    if (w)
        esito.Segnalazioni = w->Segnalazioni() + esito.Segnalazioni;
    if (esito.Completato) {
        esito.NomeFile = Opzioni.NomeRisultato;
        esito.NonScritte = esito.InErrore;
    } else {
        // The returns that were in order are not in any file either.
        esito.NonScritte = Chiavi;
        esito.Scritte.clear();
        for (const QString& k : Chiavi)
            if (!esito.InErrore.contains(k) && !esito.NonElaborate.contains(k) && !w)
                esito.NonElaborate << k;
        esito.ListaCodiciISA.clear();
        if (esito.Segnalazioni.isEmpty() || std::none_of(esito.Segnalazioni.begin(), esito.Segnalazioni.end(),
                                                         [](const TSegnalazione& s) {
                                                             return s.Livello == TLivelloSegnalazione::Errore;
                                                         })) {
            TSegnalazione s;
            s.Testo = QStringLiteral("il file telematico non è stato completato");
            esito.Segnalazioni << s;
        }
    }
    return esito;
}

TEsitoTelematico CreaFileTelematico(const QStringList& Chiavi, const TOpzioniTelematico& Opzioni)
{
    TSorgenteDatabase db;
    return CreaFileTelematico(db, Chiavi, Opzioni);
}

void MostraEsitoTelematico(const TEsitoTelematico& Esito)
{
    QStringList righe = Esito.Riepilogo();
    if (righe.isEmpty())
        return;
    if (righe.size() > MAX_RIGHE_MESSAGGIO) {
        const int altre = int(righe.size()) - MAX_RIGHE_MESSAGGIO;
        righe = righe.mid(0, MAX_RIGHE_MESSAGGIO);
        righe << QStringLiteral("... e altre %1 righe").arg(altre);
    }
    MostraMessaggioTelematico(righe, Esito.Completato ? TTipoMessaggioTelematico::Attenzione
                                                      : TTipoMessaggioTelematico::Errore);
}
