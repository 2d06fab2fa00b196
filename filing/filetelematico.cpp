#include "filing/filetelematico.h"

#include "filing/makeqrv2025.h"
#include "filing/messaggitelematico.h"
#include "filing/quadritelematico.h"
#include "filing/sorgentedatabase.h"
#include "filing/telemcodifica.h"
#include "framework/globals.h"
#include "framework/messages.h"

#include <QHash>
#include <QSet>

#include <cstring>
#include <numeric>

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

// The order in which the file holds the returns: by the real tax code as
// written in positions 2-17 (single bytes, blank-padded); equal codes keep
// the order asked.
QVector<int> ordineFile(const QStringList& Chiavi)
{
    // Only the 16 bytes compared are kept of each code, in one block: no
    // allocation per return.
    std::vector<std::array<char, 16>> cf(size_t(Chiavi.size()));
    for (qsizetype i = 0; i < Chiavi.size(); ++i) {
        const QString& k = Chiavi.at(i);
        const qsizetype p = k.indexOf(QLatin1Char('_'));
        const QByteArray b = CodificaTelematico(p < 0 ? k : k.left(p)).Byte;
        std::array<char, 16>& c = cf[size_t(i)];
        c.fill(' ');
        std::memcpy(c.data(), b.constData(), size_t(std::min<qsizetype>(b.size(), 16)));
    }
    QVector<int> ordine(Chiavi.size());
    std::iota(ordine.begin(), ordine.end(), 0);
    std::stable_sort(ordine.begin(), ordine.end(), [&](int a, int b) {
        return std::memcmp(cf[size_t(a)].data(), cf[size_t(b)].data(), 16) < 0;
    });
    return ordine;
}

// The keys whose rows the run reads, in the order it reads them: each
// return's key, then its real tax code, under which its registry card is.
QStringList chiaviLette(const QStringList& Chiavi, const QVector<int>& Ordine)
{
    QStringList r;
    r.reserve(Chiavi.size());
    for (int i : Ordine) {
        const QString& k = Chiavi.at(i);
        r << k;
        if (const qsizetype p = k.indexOf(QLatin1Char('_')); p >= 0)
            r << k.left(p);
    }
    return r;
}

// Announces the run's keys to the source for as long as the run reads.
class TPrevisione {
public:
    TPrevisione(TSorgenteDati& Sorgente, const QStringList& Chiavi) : sorgente_(Sorgente)
    {
        sorgente_.PrevediChiavi(Chiavi);
    }
    ~TPrevisione() { sorgente_.PrevediChiavi({}); }
    TPrevisione(const TPrevisione&) = delete;
    TPrevisione& operator=(const TPrevisione&) = delete;

private:
    TSorgenteDati& sorgente_;
};

// Puts a list of keys back in the order the keys were asked in.
void comeRichieste(QStringList& Lista, const QStringList& Chiavi)
{
    if (Lista.size() < 2)
        return;
    QHash<QString, int> posto;
    for (int i = int(Chiavi.size()) - 1; i >= 0; --i)
        posto.insert(Chiavi.at(i), i);
    std::stable_sort(Lista.begin(), Lista.end(),
                     [&](const QString& a, const QString& b) { return posto.value(a) < posto.value(b); });
}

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
    QVector<QPair<int, QString>> isaTrovati;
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
        QSet<QString> codici;
        // The returns are written in the file's order (by tax code as the
        // file holds it), so that each return's records go to the file once,
        // in their place; the lists of the outcome keep the order asked.
        const QVector<int> ordine = ordineFile(Chiavi);
        const TPrevisione previsione(Sorgente, senzaTesta ? QStringList() : chiaviLette(Chiavi, ordine));
        // The side files of a run of many returns are nobody's to read while
        // it goes: written and removed beside it.
        if (Chiavi.size() > 1)
            w->ComodoInDifferita(true);
        for (; !senzaTesta && fatte < Chiavi.size(); ++fatte) {
            const QString& k = Chiavi.at(ordine.at(fatte));
            bool isa = false;
            // A return with a refused value is left out of the file, which
            // holds exactly the returns written whole.
            const int indicizzati = w->RecordIndicizzati();
            try {
                w->IniziaDichiarazione(k);
                if (codici.contains(w->CodFiscReale().toUpper())) {
                    // Two returns of one taxpayer would merge into one in the sort.
                    w->SegnalaErrore(QString(), QStringLiteral("un'altra dichiarazione dello stesso contribuente è già "
                                                               "nel file"));
                    w->ScartaDichiarazione(indicizzati);
                    esito.InErrore << k;
                    continue;
                }
                codici.insert(w->CodFiscReale().toUpper());
                if (ElaboroDichiarazione(*w, k, &isa)) {
                    esito.Scritte << k;
                } else {
                    w->ScartaDichiarazione(indicizzati);
                    esito.InErrore << k;
                    isa = false;
                }
            } catch (const EScritturaTelematico& e) {
                // The work file cannot take more: nothing after this can be trusted.
                esito.InErrore << k;
                DettaglioEccezione(false, QStringLiteral("CreaFileTelematico"), {QStringLiteral("Key: ") + k}, {}, 0);
                fermaRun(w->CodFiscReale(), {QStringLiteral("errore durante la scrittura:"), e.message()});
                ++fatte;
                break;
            } catch (const qrv::EAbort&) {
                esito.InErrore << k;
                fermaRun(w->CodFiscReale(), {QStringLiteral("elaborazione interrotta")});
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
                esito.InErrore << k;
                isa = false;
                continue;
            }
            if (isa)
                isaTrovati << qMakePair(ordine.at(fatte), w->CodFiscReale());
        }
        // A side file that could not be written stops the file as a failed
        // write during the returns does.
        try {
            w->ComodoInDifferita(false);
        } catch (const EScritturaTelematico& e) {
            DettaglioEccezione(false, QStringLiteral("CreaFileTelematico"), {}, {}, 0);
            w->SegnalaErrore(QString(), QStringLiteral("errore durante la scrittura: ") + e.message());
        }
        // Returns not reached after a stop are not written either.
        for (int i = fatte; i < Chiavi.size(); ++i)
            esito.NonElaborate << Chiavi.at(ordine.at(i));
        comeRichieste(esito.Scritte, Chiavi);
        comeRichieste(esito.InErrore, Chiavi);
        comeRichieste(esito.NonElaborate, Chiavi);
        std::sort(isaTrovati.begin(), isaTrovati.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& x : std::as_const(isaTrovati))
            esito.ListaCodiciISA << x.second;
        // A run stopped part way is not assembled at all, nor is a file
        // that would hold none of the returns asked for.
        if (esito.NonElaborate.isEmpty() && !w->InErrore() && (!esito.Scritte.isEmpty() || Chiavi.isEmpty())) {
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
