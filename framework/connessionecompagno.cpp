#include "framework/connessionecompagno.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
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
    auto esamina = [&]() -> std::optional<TAttesa> {
        qsizetype letti = 0;
        switch (LeggiRispostaCompagno(ricevuti_, Codice, risposta_, letti)) {
        case TLetturaCompagno::Completo:
            ricevuti_.remove(0, letti);
            conRisposta_ = true;
            return TAttesa::Risposta;
        case TLetturaCompagno::NonValido:
            Chiudi();
            return TAttesa::NonValida;
        case TLetturaCompagno::Incompleto:
            break;
        }
        return std::nullopt;
    };
    if (auto e = esamina())
        return *e;
    if (!stream_.isOpen())
        return TAttesa::Chiusa;
    std::optional<TAttesa> esito;
    QEventLoop ciclo;
    QSocketNotifier notifica(stream_.descriptor(), QSocketNotifier::Read);
    QObject::connect(&notifica, &QSocketNotifier::activated, &ciclo, [&] {
        const bool aperta = stream_.readAvailable(ricevuti_, kMaxRicevutiCompagno);
        esito = esamina();
        if (!esito && !aperta) {
            Chiudi();
            esito = TAttesa::Chiusa;
        }
        if (esito) {
            notifica.setEnabled(false);
            ciclo.quit();
        }
    });
    ciclo.exec(QEventLoop::ExcludeUserInputEvents);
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
