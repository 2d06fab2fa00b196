/*
 * Turns commands and replies into bytes and back. The Codifica functions append integers and texts
 * one after another with the two Aggiungi helpers; the Leggi functions walk the bytes in the same
 * order with a LettoreCompagno, which checks what is left before each step. Nothing is kept
 * between calls, so after Incompleto the caller reads again from the record's first byte.
 */
#include "framework/protocollocompagno.h"

#include <QStringDecoder>

namespace {

void AggiungiIntero(QByteArray& b, std::uint32_t v)
{
    // Lowest byte first: 11000, which is 0x2AF8, becomes F8 2A 00 00.
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

void AggiungiTesto(QByteArray& b, const QString& t)
{
    // The length counts UTF-8 bytes, not characters: "è" is written as 02 00 00 00 C3 A8.
    QByteArray u = t.toUtf8();
    if (u.size() > qsizetype(kMaxTestoCompagno))
        u.truncate(qsizetype(kMaxTestoCompagno));
    AggiungiIntero(b, std::uint32_t(u.size()));
    b.append(u);
}

// A reader over the bytes received that stops at their end.
class LettoreCompagno {
public:
    explicit LettoreCompagno(const QByteArray& d) : d_(d) {}
    bool intero(std::uint32_t& v)
    {
        if (d_.size() - pos_ < 4)
            return false;
        v = 0;
        // The cast to an unsigned byte matters where char is signed: a byte above 7F would
        // otherwise spread its sign over the higher bits.
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t(std::uint8_t(d_.at(pos_ + i))) << (8 * i);
        pos_ += 4;
        return true;
    }
    bool intero(std::int32_t& v)
    {
        std::uint32_t u = 0;
        if (!intero(u))
            return false;
        v = std::int32_t(u);
        return true;
    }
    // A text: Incompleto, NonValido or Completo.
    TLetturaCompagno testo(QString& t)
    {
        std::uint32_t n = 0;
        if (!intero(n))
            return TLetturaCompagno::Incompleto;
        // Tested before looking for the bytes: a length of 70000 is refused at once instead of
        // being waited for as Incompleto.
        if (n > kMaxTestoCompagno)
            return TLetturaCompagno::NonValido;
        if (d_.size() - pos_ < qsizetype(n))
            return TLetturaCompagno::Incompleto;
        // Stateless makes a character cut off at the end an error, rather than something held for
        // a next call.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        t = utf8(QByteArrayView(d_).sliced(pos_, qsizetype(n)));
        if (utf8.hasError())
            return TLetturaCompagno::NonValido;
        pos_ += qsizetype(n);
        return TLetturaCompagno::Completo;
    }
    qsizetype pos() const { return pos_; }

private:
    // A reference, so the array must outlive the reader.
    const QByteArray& d_;
    qsizetype pos_ = 0;
};

} // namespace

TIntestazioneCompagno CreaIntestazioneCompagno(std::uint32_t IdConnessione, std::uint32_t Finestra)
{
    TIntestazioneCompagno h;
    // Without the test the cast would keep the low 16 bits, and 70000 would travel as 4464.
    h.IdConnessione = IdConnessione > 0xFFFF ? 0 : std::uint16_t(IdConnessione);
    h.Finestra = Finestra;
    return h;
}

TComandoCompagno CreaComandoCompagno(std::int32_t Comando, std::int32_t Valore, const QString& ValoreStr)
{
    return {Comando, 1, Valore, ValoreStr};
}

QByteArray CodificaComandoCompagno(const TIntestazioneCompagno& H, const TComandoCompagno& C)
{
    QByteArray b;
    b.append(char(H.Flag1));
    b.append(char(H.Flag2));
    b.append(char(H.IdConnessione & 0xFF));
    b.append(char(H.IdConnessione >> 8));
    AggiungiIntero(b, H.Finestra);
    AggiungiIntero(b, H.Risultato);
    AggiungiIntero(b, std::uint32_t(C.Comando));
    AggiungiIntero(b, std::uint32_t(C.Versione));
    AggiungiIntero(b, std::uint32_t(C.Valore));
    AggiungiTesto(b, C.ValoreStr);
    return b;
}

TLetturaCompagno LeggiRisultatoCompagno(const QByteArray& Dati, std::uint32_t& Risultato, qsizetype& Letti)
{
    LettoreCompagno l(Dati);
    if (!l.intero(Risultato))
        return TLetturaCompagno::Incompleto;
    Letti = l.pos();
    return TLetturaCompagno::Completo;
}

TLetturaCompagno LeggiRispostaCompagno(const QByteArray& Dati, std::uint32_t& Codice, TRispostaCompagno& Risposta,
                                       qsizetype& Letti)
{
    LettoreCompagno l(Dati);
    // Filled aside, so Risposta and Letti change only on Completo; Codice may already be written
    // by then. With an empty text the whole record takes 20 bytes.
    TRispostaCompagno r;
    if (!l.intero(Codice) || !l.intero(r.Esito) || !l.intero(r.Valore))
        return TLetturaCompagno::Incompleto;
    const TLetturaCompagno t = l.testo(r.ValoreStr);
    if (t != TLetturaCompagno::Completo)
        return t;
    if (!l.intero(r.IsFile))
        return TLetturaCompagno::Incompleto;
    Risposta = std::move(r);
    Letti = l.pos();
    return TLetturaCompagno::Completo;
}

QByteArray CodificaRispostaCompagno(std::uint32_t Codice, const TRispostaCompagno& R)
{
    QByteArray b;
    AggiungiIntero(b, Codice);
    AggiungiIntero(b, std::uint32_t(R.Esito));
    AggiungiIntero(b, std::uint32_t(R.Valore));
    AggiungiTesto(b, R.ValoreStr);
    AggiungiIntero(b, std::uint32_t(R.IsFile));
    return b;
}
