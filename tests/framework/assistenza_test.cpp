// The support access lock: the challenge shown in "Validazione", the answers
// refused with and without a message, the maker's answer, answers guessed
// from the code refused, and a fresh code at every check.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <functional>

#include "framework/assistenza.h"
#include "framework/messages.h"
#include "helpers.h"
#include "platform/dialogs.h"
#include "tests/support/assistenzaprova.h"

using namespace qrv;

namespace {

DialogAnswer rispostaData(int bottone, const QString& testo)
{
    DialogAnswer a;
    a.result = bottone;
    a.value = testo;
    return a;
}

// The code the last "Validazione" showed.
QString codiceMostrato()
{
    for (auto it = DialogService::instance().shown().rbegin(); it != DialogService::instance().shown().rend(); ++it)
        if (it->caption == QLatin1String("Validazione"))
            return it->instruction.section(QStringLiteral(": "), 1);
    return QString();
}

class Assistenza : public ::testing::Test, protected StatoPulito {
protected:
    qrvtest::SupportoProva supporto_;
    void SetUp() override
    {
        DialogService::instance().setMode(DialogMode::Scripted);
        DialogService::instance().reset();
    }
    void TearDown() override
    {
        EXPECT_EQ(DialogService::instance().pendingExpectations(), 0);
        EXPECT_TRUE(DialogService::instance().unexpected().empty());
        DialogService::instance().setPresenter(nullptr);
        DialogService::instance().setMode(DialogMode::Scripted);
        DialogService::instance().reset();
    }
};

} // namespace

TEST_F(Assistenza, WrongOrMissingAnswersAreRefused)
{
    struct Caso {
        const char* nome;
        int bottone;
        QString testo;
        bool messaggio;
    };
    const Caso casi[] = {
        {"Annulla", mrCancel, QStringLiteral("1234"), false},
        {"empty answer confirmed", mrOk, QString(), false},
        {"three characters", mrOk, QStringLiteral("123"), true},
        {"five characters", mrOk, QStringLiteral("12345"), true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        DialogService::instance().reset();
        DialogService::instance().expect(QStringLiteral("Validazione"), rispostaData(c.bottone, c.testo));
        if (c.messaggio)
            DialogService::instance().expect(QStringLiteral("Codice non valido"));
        EXPECT_FALSE(VerificaCodiceAssistenza());
        EXPECT_EQ(DialogService::instance().shown().size(), c.messaggio ? 2u : 1u);
        EXPECT_EQ(DialogService::instance().pendingExpectations(), 0);
    }
    // The dialog's own texts and buttons.
    const DialogRequest& r = DialogService::instance().shown().front();
    EXPECT_TRUE(r.instruction.startsWith(QStringLiteral("Codice identificativo: ")));
    EXPECT_EQ(r.text, "Inserire codice");
    ASSERT_EQ(r.buttons.size(), 2u);
    EXPECT_EQ(r.buttons[0].caption, "Conferma");
    EXPECT_EQ(r.buttons[1].caption, "Annulla");
}

TEST_F(Assistenza, OnlyTheMakersAnswerForTheCodeShownOpens)
{
    // The support staff's side: they read the code shown and answer for it,
    // or someone else answers what the code itself might give away.
    std::function<QString(const QString&)> rispondi;
    int mostrati = 0, rifiutati = 0;
    DialogService::instance().setMode(DialogMode::Interactive);
    DialogService::instance().setPresenter([&](const DialogRequest& r) {
        if (r.caption != QLatin1String("Validazione")) {
            EXPECT_EQ(r.text, "Codice non valido");
            ++rifiutati;
            return DialogService::okAnswer();
        }
        ++mostrati;
        // Return in the box confirms what was typed.
        EXPECT_EQ(r.defaultResult, mrOk);
        const QString codice = qrvtest::SupportoProva::codiceDi(r.instruction);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[1-9][0-9]{7}$")).match(codice).hasMatch()) << codice.toStdString();
        return rispostaData(mrOk, rispondi(codice));
    });
    // The maker's answer, pasted with the line breaks of a mail.
    rispondi = [&](const QString& c) {
        QString a = supporto_.risposta(c);
        a.insert(44, QStringLiteral("\n  "));
        return a;
    };
    EXPECT_TRUE(VerificaCodiceAssistenza());

    const std::pair<const char*, std::function<QString(const QString&)>> indovinate[] = {
        {"four digits of the code, the old rule", [](const QString& c) { return QString(c[6]) + c[1] + c[4] + c[2]; }},
        {"the code itself", [](const QString& c) { return c; }},
        {"the answer for another code", [&](const QString& c) { return supporto_.risposta(QString::number(c.toInt() + 1)); }},
        {"the right answer with one character changed", [&](const QString& c) {
             QString a = supporto_.risposta(c);
             a[10] = a[10] == u'A' ? u'B' : u'A';
             return a;
         }},
        {"not base64", [](const QString&) { return QStringLiteral("?").repeated(88); }},
    };
    for (const auto& [nome, tentativo] : indovinate) {
        SCOPED_TRACE(nome);
        rispondi = tentativo;
        EXPECT_FALSE(VerificaCodiceAssistenza());
    }
    EXPECT_EQ(rifiutati, 5);

    // Unattended, the dialog's own answer opens nothing and says nothing.
    DialogService::instance().setMode(DialogMode::NonInteractive);
    const int prima = mostrati;
    EXPECT_FALSE(VerificaCodiceAssistenza());
    EXPECT_EQ(mostrati, prima);

    // The signature must be by the key in use: the same code signed with
    // another key is no answer.
    const QString codice = QStringLiteral("12345678");
    const QString nostra = supporto_.risposta(codice);
    EXPECT_TRUE(VerificaRispostaAssistenza(codice, nostra));
    qrvtest::SupportoProva altro;
    EXPECT_FALSE(VerificaRispostaAssistenza(codice, nostra));
    EXPECT_TRUE(VerificaRispostaAssistenza(codice, altro.risposta(codice)));
}

// A build without the maker's key never asks for a code it could not check.
TEST_F(Assistenza, WithoutTheMakersKeyNothingOpens)
{
    qrv::ImpostaChiavePubblicaAssistenza(QByteArray());
    if (!ChiavePubblicaAssistenza().isEmpty())
        GTEST_SKIP() << "this build carries the maker's key";
    DialogService::instance().expect(TestoServizioNonDisponibile());
    EXPECT_FALSE(VerificaCodiceAssistenza());
    EXPECT_EQ(DialogService::instance().shown().size(), 1u);
    EXPECT_NE(DialogService::instance().shown().front().caption, "Validazione");
}

TEST_F(Assistenza, EachCheckShowsAFreshCode)
{
    QStringList codici;
    for (int i = 0; i < 3; ++i) {
        DialogService::instance().expect(QStringLiteral("Validazione"), rispostaData(mrCancel, QString()));
        EXPECT_FALSE(VerificaCodiceAssistenza());
        codici << codiceMostrato();
    }
    EXPECT_EQ(codici.size(), 3);
    EXPECT_NE(codici[0], codici[1]);
    EXPECT_NE(codici[1], codici[2]);
}
