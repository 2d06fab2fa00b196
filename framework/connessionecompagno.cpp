#include "framework/connessionecompagno.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <optional>

namespace {

// What is kept of bytes not yet read as a record: one reply at most.
constexpr qsizetype kMaxRicevutiCompagno = qsizetype(kMaxTestoCompagno) + 64;

std::unique_ptr<TConnessioneCompagno>& ConnessioneProcesso()
{
    static std::unique_ptr<TConnessioneCompagno> c;
    return c;
}

bool& ConnessioneLetta()
{
    static bool letta = false;
    return letta;
}

} // namespace

TConnessioneCompagno::TConnessioneCompagno(const QString& NomeSocket) : nome_(NomeSocket) {}

bool TConnessioneCompagno::Avvia(int)
{
    if (stream_.isOpen())
        return true;
    ricevuti_.clear();
    conRisposta_ = false;
    return stream_.connectTo(nome_, TempoConnessione);
}

void TConnessioneCompagno::Chiudi()
{
    stream_.close();
    ricevuti_.clear();
    conRisposta_ = false;
}

std::uint32_t TConnessioneCompagno::IdConnessione() const
{
    return std::uint32_t(QCoreApplication::applicationPid());
}

bool TConnessioneCompagno::Invia(TIntestazioneCompagno& H, const TComandoCompagno& C)
{
    if (!stream_.isOpen())
        return false;
    conRisposta_ = false;
    ricevuti_.clear();
    H.Risultato = 0;
    if (!stream_.writeAll(CodificaComandoCompagno(H, C), TempoRisultato)) {
        Chiudi();
        return false;
    }
    for (;;) {
        std::uint32_t r = 0;
        qsizetype letti = 0;
        if (LeggiRisultatoCompagno(ricevuti_, r, letti) == TLetturaCompagno::Completo) {
            ricevuti_.remove(0, letti);
            H.Risultato = r;
            return true;
        }
        if (!stream_.waitReadable(TempoRisultato) || !stream_.readAvailable(ricevuti_, kMaxRicevutiCompagno)) {
            // A companion that does not answer, or went away, is left.
            Chiudi();
            return false;
        }
    }
}

TConnessioneCompagno::TAttesa TConnessioneCompagno::AttendiRisposta(std::uint32_t& Codice)
{
    conRisposta_ = false;
    // What the bytes received so far are: nothing yet, a reply, or no reply at all.
    auto esamina = [&]() -> std::optional<TAttesa> {
        qsizetype letti = 0;
        switch (LeggiRispostaCompagno(ricevuti_, Codice, risposta_, letti)) {
        case TLetturaCompagno::Completo:
            ricevuti_.remove(0, letti);
            conRisposta_ = true;
            return TAttesa::Risposta;
        case TLetturaCompagno::NonValido:
            return TAttesa::NonValida;
        case TLetturaCompagno::Incompleto:
            break;
        }
        return std::nullopt;
    };
    std::optional<TAttesa> esito = esamina();
    if (!esito && stream_.isOpen()) {
        QEventLoop ciclo;
        QSocketNotifier notifica(stream_.descriptor(), QSocketNotifier::Read);
        QTimer scadenza;
        scadenza.setSingleShot(true);
        auto fine = [&](TAttesa e) {
            notifica.setEnabled(false);
            scadenza.stop();
            esito = e;
            ciclo.quit();
        };
        QObject::connect(&notifica, &QSocketNotifier::activated, &ciclo, [&] {
            const bool aperta = stream_.readAvailable(ricevuti_, kMaxRicevutiCompagno);
            if (const auto e = esamina())
                fine(*e);
            else if (!aperta)
                fine(TAttesa::Chiusa);
        });
        QObject::connect(&scadenza, &QTimer::timeout, &ciclo, [&] { fine(TAttesa::Chiusa); });
        scadenza.start(TempoRisposta);
        ciclo.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // A companion gone, silent or talking nonsense is left; the next request connects again.
    if (esito.value_or(TAttesa::Chiusa) != TAttesa::Risposta)
        Chiudi();
    return esito.value_or(TAttesa::Chiusa);
}

bool TConnessioneCompagno::Leggi(TRispostaCompagno& Risposta)
{
    if (!conRisposta_)
        return false;
    Risposta = risposta_;
    return true;
}

TConnessioneCompagno* ConnessioneCompagno()
{
    if (!ConnessioneLetta()) {
        ConnessioneLetta() = true;
        const QString nome = qEnvironmentVariable("QRV_SOCKET_COMPAGNO").trimmed();
        if (!nome.isEmpty())
            ConnessioneProcesso() = std::make_unique<TConnessioneCompagno>(nome);
    }
    return ConnessioneProcesso().get();
}

void ImpostaConnessioneCompagno(std::unique_ptr<TConnessioneCompagno> Connessione)
{
    ConnessioneLetta() = true;
    ConnessioneProcesso() = std::move(Connessione);
}
