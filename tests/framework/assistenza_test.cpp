// The support access lock: the challenge shown in "Validazione", the answers
// refused with and without a message, the right answer, and a fresh code at
// every check.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "framework/assistenza.h"
#include "framework/messages.h"
#include "helpers.h"
#include "platform/dialogs.h"

using namespace qrv;

namespace {

DialogAnswer risposta(int bottone, const QString& testo)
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
        DialogService::instance().expect(QStringLiteral("Validazione"), risposta(c.bottone, c.testo));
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

TEST_F(Assistenza, TheAnswerDerivedFromTheCodeOpensAndAWrongOneDoesNot)
{
    // The support staff's side: they read the code shown and answer by the rule.
    int mostrati = 0;
    bool sbaglia = false;
    DialogService::instance().setMode(DialogMode::Interactive);
    DialogService::instance().setPresenter([&](const DialogRequest& r) {
        if (r.caption != QLatin1String("Validazione")) {
            EXPECT_EQ(r.text, "Codice non valido");
            return DialogService::okAnswer();
        }
        ++mostrati;
        // Return in the box confirms what was typed.
        EXPECT_EQ(r.defaultResult, mrOk);
        const QString codice = r.instruction.section(QStringLiteral(": "), 1);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[1-9][0-9]{7}$")).match(codice).hasMatch()) << codice.toStdString();
        QString a = RispostaCodiceAssistenza(codice);
        if (sbaglia)  // one digit off
            a[0] = QChar(u'0' + (a[0].digitValue() + 1) % 10);
        return risposta(mrOk, a);
    });
    EXPECT_TRUE(VerificaCodiceAssistenza());
    sbaglia = true;
    EXPECT_FALSE(VerificaCodiceAssistenza());
    EXPECT_EQ(mostrati, 2);

    // Unattended, the dialog's own answer opens nothing and says nothing.
    DialogService::instance().setMode(DialogMode::NonInteractive);
    EXPECT_FALSE(VerificaCodiceAssistenza());
    EXPECT_EQ(mostrati, 2);
}

TEST_F(Assistenza, EachCheckShowsAFreshCode)
{
    QStringList codici;
    for (int i = 0; i < 3; ++i) {
        DialogService::instance().expect(QStringLiteral("Validazione"), risposta(mrCancel, QString()));
        EXPECT_FALSE(VerificaCodiceAssistenza());
        codici << codiceMostrato();
    }
    EXPECT_EQ(codici.size(), 3);
    EXPECT_NE(codici[0], codici[1]);
    EXPECT_NE(codici[1], codici[2]);
    // The rule takes four digits of eight, and nothing from a malformed code.
    EXPECT_EQ(RispostaCodiceAssistenza(QStringLiteral("12345678")), "7253");
    EXPECT_TRUE(RispostaCodiceAssistenza(QStringLiteral("1234567")).isEmpty());
    EXPECT_TRUE(RispostaCodiceAssistenza(QStringLiteral("1234567X")).isEmpty());
}
