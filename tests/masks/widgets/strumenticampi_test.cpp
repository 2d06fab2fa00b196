// The field tools of the section window, offscreen as a user drives them:
// the calculator on a number field (F3), the field information window
// (Ctrl+F3), the help editor and the help file it writes (Shift+Ctrl+F1).
#include <QDir>
#include <map>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include "tests/masks/engine/apertura.h"
#include "database/dataapi.h"
#include "database/deffiles.h"
#include "framework/globals.h"
#include "masks/engine/infocampi.h"
#include "masks/engine/maskform.h"
#include "masks/widgets/calcform.h"
#include "masks/widgets/creahelpform.h"
#include "masks/widgets/infomaskform.h"
#include "masks/widgets/strumenticampi.h"
#include "tests/masks/widgets/finestra.h"

using namespace qrvtest;

namespace {

class StrumentiCampi : public MaskTest {
protected:
    void SetUp() override
    {
        MaskTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        InstallaStrumentiCampi();
    }
};

// Runs `script` on the modal window of type T once it is open (tried for a
// few seconds); a window the script leaves open is closed, so that a failed
// check never leaves the test waiting.
template <class T, class F>
void suFinestraModale(F script, int tentativi = 100)
{
    QTimer::singleShot(tentativi == 100 ? 0 : 30, [script, tentativi] {
        elabora();
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!w) {
            if (tentativi > 0)
                suFinestraModale<T>(script, tentativi - 1);
            else
                ADD_FAILURE() << "the window did not open";
            return;
        }
        script(*w);
        if (w->isVisible())
            w->reject();
    });
}

// A key on the section window, made active again after a window of its own
// closed (no window manager gives the activation back offscreen).
void premiSu(TMaskWindow& w, int tasto, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    elabora();
    premi(tasto, mod);
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    elabora();
}

void clic(TCalcForm& c, const QString& tasti)
{
    for (QChar t : tasti)
        c.Bottone(QString(t))->click();
}

} // namespace

TEST_P(StrumentiCampi, CalculatorCarriesItsExactValueBackIntoTheField)
{
    ASSERT_TRUE(apriFinestra(ResQT, [&](TMaskWindow& w) {
        w.ControlloCampo(102)->setFocus();
        elabora();
        scrivi(QStringLiteral("1000,10"));
        QString mostrato;
        suFinestraModale<TCalcForm>([&](TCalcForm& c) {
            EXPECT_EQ(c.edtExpression->text(), "1000,1");  // the field's value, read whole
            clic(c, QStringLiteral("*3-0.3="));
            mostrato = c.EditResult->text();
            c.BitBtn1->click();  // Riporta
        });
        premiSu(w, Qt::Key_F3);
        EXPECT_EQ(mostrato, "3000");
        EXPECT_EQ(edit(w, 102)->text(), "3.000,00");
        EXPECT_EQ(w.Form().Pannelli[PannelloModificato], "Modificato");

        // "Riporta" without "=" evaluates first; an error keeps the value so far.
        suFinestraModale<TCalcForm>([&](TCalcForm& c) {
            c.btnClearClick();
            clic(c, QStringLiteral("2*-3"));
            c.BitBtn1->click();
        });
        premiSu(w, Qt::Key_F3);
        EXPECT_EQ(edit(w, 102)->text(), "2,00");

        // Closed by its window button: nothing is written back.
        suFinestraModale<TCalcForm>([&](TCalcForm& c) {
            clic(c, QStringLiteral("+5="));
            EXPECT_EQ(c.EditResult->text(), "7");
            c.reject();
        });
        premiSu(w, Qt::Key_F3);
        EXPECT_EQ(edit(w, 102)->text(), "2,00");

        // A read-only field opens no calculator (an unexpected window would fail).
        ASSERT_TRUE(w.Form().SpostaFocusCampo(w.Form().GetMaskObj(104, false)));
        w.Form().PremiComando(cmCalcolatrice);
        qrvtest::chiudiSenzaSalvare();
        premi(Qt::Key_Escape);
    }));
}

TEST_P(StrumentiCampi, InformationWindowListsTheFieldsAndTakesTheFocusToTheChosenOne)
{
    ASSERT_TRUE(apriFinestra(ResQT, [&](TMaskWindow& w) {
        w.ControlloCampo(103)->setFocus();
        elabora();
        std::map<int, QString> stili;
        for (int id : {102, 103, 104, 105})
            stili[id] = w.ControlloCampo(id)->styleSheet();
        suFinestraModale<TInfoMaskForm>([&](TInfoMaskForm& f) {
            elabora();
            EXPECT_EQ(f.LabelIdRes->text(), "IdRes: 10");
            EXPECT_EQ(f.LabelNomeTabella->text(), "Nome tabella: qrv_2025_qt");
            ASSERT_EQ(f.TreeListInfo->topLevelItemCount(), int(w.Form().MaskObjList.size()));
            // The line of the current field is focused and its field framed in red.
            QTreeWidgetItem* riga = f.TreeListInfo->currentItem();
            ASSERT_NE(riga, nullptr);
            const QStringList atteso = {"4", "103", "N", "15", "qt001003", "DOUBLE_0_MAX_NO_ARR", "decimal(15,5)",
                                        "Visibile"};
            for (int c = 0; c < 8; ++c)
                EXPECT_EQ(riga->text(c), atteso[c]) << c;
            EXPECT_TRUE(w.ControlloCampo(103)->styleSheet().contains("255, 0, 0"));
            const QString memo = f.MemoInfo->toPlainText();
            for (const char* r : {"Link anagr. unica: False", "Descrizione: Costi", "Disabilitato = 0",
                                  "Nome file pdf: istruzioni-qt.pdf", "Pagina pdf: 3"})
                EXPECT_TRUE(memo.contains(QString::fromUtf8(r))) << r;
            // Moving on gives the field left its own frame back.
            for (int i = 0; i < f.TreeListInfo->topLevelItemCount(); ++i)
                if (f.IdMaskRiga(i) == 104)
                    f.TreeListInfo->setCurrentItem(f.TreeListInfo->topLevelItem(i));
            EXPECT_FALSE(w.ControlloCampo(103)->styleSheet().contains("255, 0, 0"));
            EXPECT_TRUE(f.TreeListInfo->currentItem()->text(7).startsWith("Visibile-Sola lettura"));
            for (int i = 0; i < f.TreeListInfo->topLevelItemCount(); ++i)
                if (f.IdMaskRiga(i) == 105)
                    emit f.TreeListInfo->itemDoubleClicked(f.TreeListInfo->topLevelItem(i), 0);
        });
        premiSu(w, Qt::Key_F3, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), w.ControlloCampo(105));
        // Every field has its own frame back; 105 now shows the focus.
        for (int id : {102, 103, 104})
            EXPECT_EQ(w.ControlloCampo(id)->styleSheet(), stili[id]) << id;
        EXPECT_FALSE(w.ControlloCampo(105)->styleSheet().contains("255, 0, 0"));

        // Closed without a choice: the focus stays where it was.
        suFinestraModale<TInfoMaskForm>([](TInfoMaskForm& f) { f.reject(); });
        EXPECT_EQ(OpenInfoMaskForm(w.Form()), 0);
        premiSu(w, Qt::Key_Escape);
    }));
}

TEST(InfoCampi, InputTypeNamesAndSqlTypes)
{
    const std::pair<int, const char*> tipi[] = {{0, "NONE"},   {8, "STRINGA NUMERICA"},          {16, ""},
                                                {26, "STRINGA_NUMERICA_DECIMAL"}, {66, ""}, {65, "DBLOOKUP"},
                                                {122, "CODICEATTIVITA2025"},      {99, ""}};
    for (const auto& [tipo, nome] : tipi)
        EXPECT_EQ(DescrizioneTipoInput(tipo), QString::fromLatin1(nome)) << tipo;
    const std::pair<char, const char*> sql[] = {{'A', "varchar"},     {'N', "decimal(15,5)"}, {'S', "decimal(6,0)"},
                                                {'$', "decimal(6,3)"}, {'D', "date"},          {'M', "text"},
                                                {'E', "decimal(20,6)"}, {'X', "Unknown"}};
    for (const auto& [lettera, tipo] : sql)
        EXPECT_EQ(TipoCampoSQL(QLatin1Char(lettera)), QString::fromLatin1(tipo)) << lettera;
}

TEST_P(StrumentiCampi, HelpEditorWritesTheHelpFileAndStoresIt)
{
    QTemporaryDir cartella;
    PrgConf.Dirs.Help = cartella.filePath("Help");
    PrgConf.Dirs.ImportaDati = cartella.filePath("ImportaDati");
    ASSERT_TRUE(CreaFileTabella(QStringLiteral("tbl_file_gen")));
    // Another workstation's help of another field is already stored.
    ASSERT_TRUE(AggiornaFileTabella(QStringLiteral("tbl_file_gen"), QStringLiteral("qrv-2025-qt.hfc"),
                                    QStringLiteral("[qt001001]\nTitolo=Nome\nTesto=Ragione sociale\n"),
                                    QStringLiteral("20250101000000")));
    ASSERT_TRUE(apriFinestra(ResQT, [&](TMaskWindow& w) {
        w.ControlloCampo(102)->setFocus();
        elabora();
        // "Esci" leaves everything as it was.
        suFinestraModale<TCreaHelpForm>([](TCreaHelpForm& f) {
            f.EditHelpCaption->setText("Scartato");
            f.ButtonEsci->click();
        });
        premiSu(w, Qt::Key_F1, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(w.Form().GetMaskObj(102, false)->HelpCaption.isEmpty());

        suFinestraModale<TCreaHelpForm>([](TCreaHelpForm& f) {
            f.EditHelpCaption->setText("Ricavi");
            f.EditHelpText->setPlainText("Prima riga\nseconda riga\nterza");
            f.ButtonSalva->click();
        });
        premiSu(w, Qt::Key_F1, Qt::ControlModifier | Qt::ShiftModifier);
        const TMaskObj* campo = w.Form().GetMaskObj(102, false);
        EXPECT_EQ(campo->HelpCaption, "Ricavi");
        EXPECT_EQ(campo->HelpText, "Prima riga\r\nseconda riga\r\nterza");
        premi(Qt::Key_Escape);
    }));
    QString memorizzato;
    GetTestoFileTabella(QStringLiteral("qrv-2025-qt.hfc"), memorizzato);
    EXPECT_TRUE(memorizzato.contains("Testo=Prima riga$seconda riga$terza")) << memorizzato.toStdString();
    EXPECT_TRUE(memorizzato.contains("Testo=Ragione sociale"));  // the stored help of the other field stays
    EXPECT_TRUE(QFile::exists(cartella.filePath("Help/qrv-2025-qt.hfc")));
}

QRV_DB_SUITE(StrumentiCampi);
