// The calculator window on its own and the one-line input dialog.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "masks/widgets/calcform.h"

namespace {

void suDialogo(const std::function<void(QDialog&)>& script)
{
    QTimer::singleShot(0, [script] {
        QApplication::processEvents();
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        script(*d);
        if (d->isVisible())
            d->done(QDialog::Rejected);
    });
}

} // namespace

TEST(CalcForm, ButtonsBuildTheExpressionAndRiportaReturnsTheValue)
{
    bool riportaVisibile = true;
    suDialogo([&](QDialog& d) {
        auto& c = static_cast<TCalcForm&>(d);
        EXPECT_EQ(c.edtExpression->text(), "");  // a value of 0 starts empty
        riportaVisibile = c.BitBtn1->isVisibleTo(&c);
        for (const char* t : {"1", ".", "5", "*", "2", "="})
            c.Bottone(t)->click();
        EXPECT_EQ(c.EditResult->text(), "3");
        c.btnClearClick();
        EXPECT_EQ(c.edtExpression->text(), "");
        EXPECT_EQ(c.EditResult->text(), "");
        c.accept();
    });
    QString r = "x";
    ViewCalcForm("0,00", false, r);
    EXPECT_FALSE(riportaVisibile);
    EXPECT_EQ(r, "0");  // "Riporta" on an empty expression gives 0

    suDialogo([](QDialog& d) { d.reject(); });
    ViewCalcForm("12", true, r);
    EXPECT_EQ(r, "");  // closed otherwise: nothing comes back
}

TEST(CalcForm, InputQueryConfirmsOrLeavesTheValue)
{
    QString valore = "vecchio";
    suDialogo([](QDialog& d) {
        d.findChild<QLineEdit*>("Edit")->setText("nuovo");
        d.reject();  // Annulla
    });
    EXPECT_FALSE(NewInputQuery("Importazione", "Nome del file:", valore));
    EXPECT_EQ(valore, "vecchio");

    suDialogo([](QDialog& d) {
        auto* e = d.findChild<QLineEdit*>("Edit");
        EXPECT_EQ(e->selectedText(), "vecchio");
        e->clear();
        d.accept();
    });
    EXPECT_TRUE(NewInputQuery("Importazione", "Nome del file:", valore));
    EXPECT_EQ(valore, "");
}
