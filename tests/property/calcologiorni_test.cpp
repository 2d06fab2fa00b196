// The day calculator: the count of two dates (the end day not counted) and the
// window, driven by its buttons, handing back a count only when it computed
// one in that opening.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "framework/globals.h"
#include "platform/dialogs.h"
#include "property/immobili/calcologiorni.h"

namespace {

TEST(ContaGiorni, EndDayNotCountedAndNeverNegative)
{
    struct {
        QDate inizio, fine;
        int giorni;
    } casi[] = {
        {QDate(2025, 1, 1), QDate(2025, 1, 31), 30},
        {QDate(2025, 1, 31), QDate(2025, 1, 1), 0},
        {QDate(2025, 3, 3), QDate(2025, 3, 3), 0},
        {QDate(2024, 2, 1), QDate(2024, 3, 1), 29},
        {QDate(2024, 1, 1), QDate(2025, 1, 1), 366},
        {QDate(), QDate(2025, 1, 1), 0},
    };
    for (const auto& c : casi)
        EXPECT_EQ(ContaGiorni(c.inizio, c.fine), c.giorni) << c.inizio.toString(Qt::ISODate).toStdString();
}

// Runs the script on the calculator once its modal loop runs.
void sulCalcolatore(std::function<void(TFormCalcologiorni&)> script)
{
    QTimer::singleShot(0, [script] {
        auto* f = qobject_cast<TFormCalcologiorni*>(QApplication::activeModalWidget());
        if (!f) {
            ADD_FAILURE() << "the day calculator did not open";
            return;
        }
        script(*f);
        if (f->isVisible())
            f->reject();
    });
}

// One opening: the dates typed, the buttons pressed in order.
int apri(int Default, const QString& inizio, const QString& fine, const QList<const char*>& bottoni)
{
    sulCalcolatore([=](TFormCalcologiorni& f) {
        f.editinizio->setText(inizio);
        f.editfine->setText(fine);
        for (const char* b : bottoni) {
            QPushButton* p = QString(b) == "calcola" ? f.ButtonCalcola : QString(b) == "riporta" ? f.ButtonRiporta
                                                                                                 : f.ButtonAnnulla;
            p->click();
        }
    });
    return ApriCalcoloGiorni(Default);
}

TEST(CalcoloGiorni, TheWindowHandsBackOnlyWhatItComputed)
{
    PrgConf.AppInfo.Titolo = "Prova";
    QString titolo, versione, etichetta;
    sulCalcolatore([&](TFormCalcologiorni& f) {
        titolo = f.windowTitle();
        versione = f.LabelVersione->text();
        f.editinizio->setText("01/01/2025");
        f.editfine->setText("31/01/2025");
        f.ButtonCalcola->click();
        etichetta = f.LabelGiorni->text();
        f.ButtonRiporta->click();
    });
    EXPECT_EQ(ApriCalcoloGiorni(5), 30);
    EXPECT_EQ(titolo, "Prova");
    EXPECT_EQ(versione, "Ver. 4.11.2");
    EXPECT_EQ(etichetta, "Giorni calcolati: 30");

    // the next opening does not reuse the earlier count
    EXPECT_EQ(apri(5, "", "", {"riporta"}), 5);
    // an end before the start, or equal dates, count 0: the default
    EXPECT_EQ(apri(7, "31/01/2025", "01/01/2025", {"calcola", "riporta"}), 7);
    EXPECT_EQ(apri(7, "01/02/2025", "01/02/2025", {"calcola", "riporta"}), 7);
    // "&Annulla" after a computation, and the opening after it
    EXPECT_EQ(apri(9, "01/01/2025", "11/01/2025", {"calcola", "annulla"}), 9);
    EXPECT_EQ(apri(9, "", "", {"riporta"}), 9);
    EXPECT_EQ(apri(9, "01/01/2025", "11/01/2025", {"calcola", "riporta"}), 10);
    EXPECT_EQ(qrv::DialogService::instance().unexpected().size(), 0u);
}

TEST(CalcoloGiorni, MissingOrWrongDatesAreSaidAndNothingIsComputed)
{
    auto& dialogs = qrv::DialogService::instance();
    TFormCalcologiorni f;
    struct {
        const char *inizio, *fine, *messaggio;
    } casi[] = {
        {"", "31/01/2025", "Manca la data \"inizio\""},
        {"01/01/2025", "", "Manca la data \"finale\""},
        {"01/01/2025", "32/01/2025", "Data non valida: 32/01/2025"},
    };
    for (const auto& c : casi) {
        UltimoCalcoloGiorni() = 12;
        f.editinizio->setText(c.inizio);
        f.editfine->setText(c.fine);
        dialogs.expect(c.messaggio);
        EXPECT_FALSE(f.Calcola()) << c.messaggio;
        EXPECT_EQ(UltimoCalcoloGiorni(), 12);
    }
    EXPECT_EQ(dialogs.pendingExpectations(), 0);
    ASSERT_EQ(dialogs.shown().size(), 3u);
    EXPECT_EQ(dialogs.shown().front().icon, qrv::DialogIcon::Error);
}

} // namespace
