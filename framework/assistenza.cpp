#include "framework/assistenza.h"

#include <sodium.h>

#include <QRandomGenerator>
#include <QRegularExpression>

#include "framework/globals.h"
#include "framework/messages.h"
#include "platform/dialogs.h"

#ifndef QRV_CHIAVE_ASSISTENZA
#define QRV_CHIAVE_ASSISTENZA ""
#endif

namespace {

// What is signed: the code with a prefix of its own, so that a signature the
// maker's key makes for anything else never passes for an answer.
QByteArray messaggioAssistenza(const QString& Codice)
{
    return QByteArrayLiteral("qrv-assistenza:") + Codice.toLatin1();
}

bool sodiumAssistenza()
{
    static const bool pronto = sodium_init() >= 0;
    return pronto;
}

QByteArray& chiaveImpostata()
{
    static QByteArray chiave;
    return chiave;
}

QByteArray chiaveCompilata()
{
    const QByteArray k = QByteArray::fromHex(QByteArrayLiteral(QRV_CHIAVE_ASSISTENZA));
    return k.size() == crypto_sign_PUBLICKEYBYTES ? k : QByteArray();
}

} // namespace

namespace qrv {

QString NuovoCodiceAssistenza()
{
    // From 10000000 up to, not including, 99999999: always eight digits.
    return QString::number(QRandomGenerator::system()->bounded(10000000, 99999999));
}

QByteArray ChiavePubblicaAssistenza()
{
    return chiaveImpostata().isEmpty() ? chiaveCompilata() : chiaveImpostata();
}

void ImpostaChiavePubblicaAssistenza(const QByteArray& Chiave)
{
    chiaveImpostata() = Chiave;
}

bool VerificaRispostaAssistenza(const QString& Codice, const QString& Risposta)
{
    const QByteArray chiave = ChiavePubblicaAssistenza();
    if (!sodiumAssistenza() || chiave.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    QString testo = Risposta;
    testo.remove(QRegularExpression(QStringLiteral("\\s")));
    const auto firma = QByteArray::fromBase64Encoding(testo.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!firma || firma.decoded.size() != crypto_sign_BYTES)
        return false;
    const QByteArray m = messaggioAssistenza(Codice);
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(firma.decoded.constData()),
                                       reinterpret_cast<const unsigned char*>(m.constData()),
                                       static_cast<unsigned long long>(m.size()),
                                       reinterpret_cast<const unsigned char*>(chiave.constData()))
           == 0;
}

QString FirmaCodiceAssistenza(const QString& Codice, const QByteArray& ChiaveSegreta)
{
    if (!sodiumAssistenza() || ChiaveSegreta.size() != crypto_sign_SECRETKEYBYTES)
        return QString();
    const QByteArray m = messaggioAssistenza(Codice);
    QByteArray firma(crypto_sign_BYTES, Qt::Uninitialized);
    if (crypto_sign_detached(reinterpret_cast<unsigned char*>(firma.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(m.constData()), static_cast<unsigned long long>(m.size()),
                             reinterpret_cast<const unsigned char*>(ChiaveSegreta.constData()))
        != 0)
        return QString();
    return QString::fromLatin1(firma.toBase64());
}

} // namespace qrv

QString ViewImpPasswordForm(const QString& Codice)
{
    try {
        qrv::DialogRequest r;
        r.kind = qrv::DialogKind::Input;
        r.icon = qrv::DialogIcon::None;
        r.caption = QStringLiteral("Validazione");
        r.instruction = QStringLiteral("Codice identificativo: ") + Codice;
        r.text = QStringLiteral("Inserire codice");
        r.buttons = {{QStringLiteral("Conferma"), mrOk}, {QStringLiteral("Annulla"), mrCancel}};
        // "Conferma" answers Return in the box; unattended, the empty value
        // it gives back is refused like "Annulla".
        r.defaultResult = mrOk;
        const qrv::DialogAnswer a = qrv::DialogService::instance().show(r);
        return a.result == mrOk ? a.value : QString();
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("ImpPasswordForm"), {});
        return QString();
    }
}

bool VerificaCodiceAssistenza()
{
    // Without the maker's key no answer could ever pass: say so before
    // asking for one.
    if (qrv::ChiavePubblicaAssistenza().isEmpty()) {
        ServizioNonDisponibile(QStringLiteral("VerificaCodiceAssistenza"));
        return false;
    }
    const QString codice = qrv::NuovoCodiceAssistenza();
    const QString risposta = ViewImpPasswordForm(codice);
    if (risposta.trimmed().isEmpty())
        return false;
    if (!qrv::VerificaRispostaAssistenza(codice, risposta)) {
        ViewMessaggioTesto(QStringLiteral("Codice non valido"), QString(), mtInformation);
        return false;
    }
    return true;
}
