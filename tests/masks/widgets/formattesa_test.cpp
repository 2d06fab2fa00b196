// The waiting window of the work semaphore and of a file in use, and the slot
// through which the framework runs it.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "framework/globals.h"
#include "framework/semaforo.h"
#include "framework/services.h"
#include "masks/widgets/formattesa.h"
#include "tests/support/fixturesemaforo.h"

using namespace qrv;

using qrvtest::SemaforoTest;

// The test holds the semaphore's lock itself, so the window's attempts keep failing until it lets
// go; both outcomes are seen on one window.
TEST_F(SemaforoTest, WindowCountsAttemptsAndClosesOnSuccess)
{
    LockFile altro;
    ASSERT_EQ(altro.tryAcquire(nome()), LockFile::Esito::Preso);
    TFormSemInUse form;
    form.SetIntervalloSecondi(0);  // keeps its 1000 ms
    EXPECT_EQ(form.Intervallo, 1000);
    // Set directly in milliseconds, since the setter takes whole seconds, and before show() so the
    // waits are short from the start.
    form.Intervallo = 100;
    form.SetRighe({"", "Scrittura file: x", ""});
    EXPECT_EQ(form.ButtonAbort->text(), "Interrompi operazione");
    EXPECT_TRUE(form.LabelCount->text().isEmpty());
    form.show();
    // Two failed attempts must leave the window up: a failure only counts and waits for the next.
    giraFinche([&] { return form.Tentativo >= 2; });
    EXPECT_TRUE(form.isVisible());
    EXPECT_GE(form.Tentativo, 2);
    EXPECT_EQ(form.LabelCount->text(), QString("Tentativo numero: %1").arg(form.Tentativo));
    // From here the next attempt can take the lock, which is what closes the window as accepted.
    altro.release();
    giraFinche([&] { return !form.isVisible(); });
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.LabelCount->text(), QString("Tentativo numero: %1").arg(form.Tentativo));
    EXPECT_NE(PrgConf.FileSemaforo.HandleFile, 0);  // the successful attempt took it
}

// The slot runs the named window with the framework's attempt: true once an
// attempt succeeds; "Interrompi operazione" gives up with false.
TEST_F(SemaforoTest, SlotRunsTheWindowUntilSuccessOrAbort)
{
    // Holds only while nothing earlier in the same process has left the slot filled.
    EXPECT_FALSE(services().EseguiFormAttesa);
    InstallaFormAttesa();
    ASSERT_TRUE(services().EseguiFormAttesa);

    int tentativi = 0;
    QString nomeFinestra, righe;
    TRichiestaFormAttesa r{QStringLiteral("FormFileInUse"), {QStringLiteral("Il file"), QStringLiteral("riga")}, 20,
                           [&] {
                               // The attempt runs while the window is modal, so the window can be
                               // read from inside it; the cast skips an attempt made without one.
                               if (auto* f = qobject_cast<TFormAttesa*>(QApplication::activeModalWidget())) {
                                   nomeFinestra = f->objectName();
                                   righe = f->MemoInfo->toPlainText();
                               }
                               // False, false, then true: the count of exactly 3 below also shows
                               // that no attempt follows a success.
                               return ++tentativi == 3;
                           }};
    EXPECT_TRUE(services().EseguiFormAttesa(r));
    EXPECT_EQ(tentativi, 3);
    EXPECT_EQ(nomeFinestra, "FormFileInUse");
    EXPECT_EQ(righe, "Il file\nriga");

    // The request is reused with its lines and interval; only the name and the attempt change.
    tentativi = 0;
    r.Nome = QStringLiteral("FormSemInUse");
    r.Tentativo = [&] {
        if (++tentativi == 2)
            if (auto* f = qobject_cast<TFormAttesa*>(QApplication::activeModalWidget())) {
                nomeFinestra = f->objectName();
                // Queued, so the click lands after this attempt has returned false, not in the
                // middle of it.
                QTimer::singleShot(0, f->ButtonAbort, &QPushButton::click);
            }
        return false;
    };
    EXPECT_FALSE(services().EseguiFormAttesa(r));
    EXPECT_EQ(nomeFinestra, "FormSemInUse");
    // At least 2, as another attempt may run before the queued click is handled.
    EXPECT_GE(tentativi, 2);
}
