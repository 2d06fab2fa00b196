// The support tools' windows offscreen on both engines, started by their
// openers as the console and the common menu start them: a tax code renamed
// through its window (and refused when the new code is in use), elements
// checked and deleted, a text searched, the server's information shown.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "database/cercatesto.h"
#include "database/dataapi.h"
#include "database/resinfo.h"
#include "masks/widgets/strumentiforms.h"
#include "masks/widgets/strumentitabelle.h"
#include "tests/masks/engine/ambiente.h"

using namespace qrvtest;

namespace {

// The code that the rename moves to; the builder of the registry is also made to return it.
const QString kNuovo = QStringLiteral("DNGMTR85C52F839J");

class StrumentiTabelle : public MaskTest {
protected:
    // The base may skip the test or fail when preparing it. Asking for the table name is then
    // pointless, so the method leaves first.
    void SetUp() override
    {
        MaskTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // In lower case, because the tests put it into their queries and also compare it with the
        // names the windows show.
        qe = GetNomeTabellaRes(ResQE, 0).toLower();
    }
    // The hook is global and its last function holds references to locals of apri() that no longer
    // exist, so it is emptied before the next test can reach it.
    void TearDown() override
    {
        EsecuzioneStrumentiTabelle() = nullptr;
        MaskTest::TearDown();
    }
    // Runs the opener with `script` on its window, which must be a T.
    template <class T>
    bool apri(void (*opener)(), const std::function<void(T&)>& script)
    {
        // Stays false when the opener shows no window, for instance after a Cancel, or a window of
        // another type. The caller can thus tell "not opened" from "opened and checked".
        bool aperta = false;
        // Put in the place of the modal run: the opener builds its dialog and hands it over here,
        // the script works on it directly and no event loop waits for a user.
        EsecuzioneStrumentiTabelle() = [&](QDialog& d) {
            auto* w = dynamic_cast<T*>(&d);
            EXPECT_NE(w, nullptr);
            if (w) {
                aperta = true;
                script(*w);
            }
            return 0;
        };
        opener();
        return aperta;
    }
    // The text repeats the number given at insertion, so after a renumbering it still tells which
    // row each one was. The same number may be given twice.
    void elementi(const QString& cf, std::initializer_list<int> key2)
    {
        for (int k : key2)
            inserisci(qe, {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("qe001")},
                      {cf, k, QStringLiteral("elemento %1").arg(k)});
    }
    // Returns one "number=text" entry for each row, in order of number, such as "1=elemento 1". A
    // query that fails also gives an empty list, so expect a definite content or size.
    QStringList numeri(const QString& cf)
    {
        QStringList out;
        TUniQuery* q = EseguiQuery(QStringLiteral("select key2, qe001 from ") + qe + QStringLiteral(" where key1 = ") +
                                   Virgolette(cf) + QStringLiteral(" order by key2"));
        if (!q)
            return {};
        for (q->First(); !q->Eof(); q->Next())
            out << q->Field(0)->AsString() + QLatin1Char('=') + q->Field(1)->AsString();
        // Each query opened by EseguiQuery is closed here once its rows have been copied out.
        ChiudiQuery(q);
        return out;
    }
    // The backup is offered before every change: declined here.
    void senzaBackup() { dialoghi().expectButton(QStringLiteral("Si consiglia di eseguire il backup"), 7 /* mrNo */); }
    // Name of the table of the QE section, filled in by SetUp.
    QString qe;
};
QRV_DB_SUITE(StrumentiTabelle);

// The stages build on each other: refused input first, then the builder of codes, then a real
// rename, and last a clone refused because of the rows that are there by then.
TEST_P(StrumentiTabelle, RenameThroughItsWindowAndRefusalOfACodeInUse)
{
    elementi(CodiceFiscale, {1, 2});
    // Input checks stop before anything is asked.
    struct Caso {
        QString vecchio, nuovo, messaggio;
    };
    // Two spaces count as no code at all, and the same code in lower case counts as the same code,
    // so both are stopped like their plainer forms.
    const Caso casi[] = {
        {QString(), kNuovo, QStringLiteral("Campo vecchio codice fiscale non assegnato")},
        {CodiceFiscale, QStringLiteral("  "), QStringLiteral("Campo nuovo codice fiscale non assegnato")},
        {CodiceFiscale, CodiceFiscale.toLower(),
         QStringLiteral("Campo nuovo codice fiscale e vecchio codice fiscale non possono coincidere")},
    };
    for (const Caso& c : casi) {
        // Only this message is prepared: neither the confirmation nor the backup may be reached
        // when the input is wrong.
        dialoghi().expect(c.messaggio);
        EXPECT_TRUE(apri<TRenameDichForm>(RenameDichForm, [&](TRenameDichForm& w) {
            w.EditOrigine->setText(c.vecchio);
            w.EditDestinazione->setText(c.nuovo);
            EXPECT_FALSE(w.Esegui());
        }));
    }

    // The new code may come from the registry's builder.
    CostruttoreCodiceFiscale() = [] { return kNuovo; };
    EXPECT_TRUE(apri<TRenameDichForm>(RenameDichForm, [&](TRenameDichForm& w) {
        // The button is looked for by its tooltip among the children of the window, so a change of
        // that text breaks the test here.
        QPushButton* crea = nullptr;
        for (auto* b : w.findChildren<QPushButton*>())
            if (b->toolTip() == QStringLiteral("Crea nuovo codice fiscale"))
                crea = b;
        // Inside a lambda an ASSERT leaves only the lambda. It protects the click below, but the
        // test itself goes on.
        ASSERT_NE(crea, nullptr);
        crea->click();
        EXPECT_EQ(w.EditDestinazione->text(), kNuovo);
    }));
    // The builder is a global slot, emptied so that no later window uses this one.
    CostruttoreCodiceFiscale() = nullptr;

    // A complete rename shows three dialogs: the confirmation, answered yes, the offer of a
    // backup, declined, and the closing message. All are prepared before the window starts.
    dialoghi().expectButton(QStringLiteral("Procedere con la sostituzione del codice fiscale?"), 6 /* mrYes */);
    senzaBackup();
    dialoghi().expect(QStringLiteral("Operazione completata con successo"));
    QStringList log;
    EXPECT_TRUE(apri<TRenameDichForm>(RenameDichForm, [&](TRenameDichForm& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Sostituzione dichiarante"));
        w.EditOrigine->setText(CodiceFiscale);
        w.EditDestinazione->setText(kNuovo);
        EXPECT_TRUE(w.Esegui());
        // Copied while the window is still there; the checks on the log come after the opener has
        // returned.
        log = w.MemoResult->toPlainText().split('\n');
    }));
    EXPECT_TRUE(log.contains(QStringLiteral("Vecchio codice fiscale: ") + CodiceFiscale)) << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Operazione completata")));
    EXPECT_EQ(numeri(kNuovo).size(), 2);
    // The rename reaches beyond the table filled above: the row of the old code in qrv_2025_fd now
    // carries the new one too.
    EXPECT_EQ(scalare(QStringLiteral("select count(*) from qrv_2025_fd where key1 = \"%1\"").arg(kNuovo)).toInt(), 1);

    // Back again is refused: the old code is now nowhere, the clone onto a
    // code in use is refused with the tables named.
    elementi(CodiceFiscale, {1});
    // The clone uses the same window class with another question. No answer for the backup is
    // prepared, since the refusal comes before it would be offered.
    dialoghi().expectButton(QStringLiteral("Procedere con la duplica del codice fiscale?"), 6);
    dialoghi().expect(QStringLiteral("Impossibile completare l'operazione"));
    EXPECT_TRUE(apri<TRenameDichForm>(CloneDichForm, [&](TRenameDichForm& w) {
        w.EditOrigine->setText(kNuovo);
        w.EditDestinazione->setText(CodiceFiscale);
        EXPECT_FALSE(w.Esegui());
        EXPECT_TRUE(w.MemoResult->toPlainText().contains(QStringLiteral("Codice fiscale già presente nella tabella: ") + qe));
    }));
    // The refusal leaves both codes as they were: the single row just added and the two rows moved
    // by the rename.
    EXPECT_EQ(numeri(CodiceFiscale).size(), 1);
    EXPECT_EQ(numeri(kNuovo).size(), 2);
}

TEST_P(StrumentiTabelle, ElementCheckAndDeleteWindows)
{
    // Numbers 2 and 4 are missing and 3 is there twice, which is exactly what the check has to
    // report.
    elementi(CodiceFiscale, {1, 3, 3, 5});
    // From the common menu the check asks first; Annulla opens nothing.
    dialoghi().expectButton(QStringLiteral("Operazione da effettuare solo su precisa indicazione"), 2 /* mrCancel */);
    // The script never runs, so apri() returns false. The small lambda captures nothing and can
    // therefore be passed as the plain function pointer that apri() takes, while fixing the
    // argument to true.
    EXPECT_FALSE(apri<TCtrlElemForm>([] { ControlloElementi(true); }, [](TCtrlElemForm&) {}));

    senzaBackup();
    dialoghi().expect(QStringLiteral("Operazione completata"));
    EXPECT_TRUE(apri<TCtrlElemForm>([] { ControlloElementi(false); }, [&](TCtrlElemForm& w) {
        ASSERT_EQ(w.ListaDichiaranti->topLevelItemCount(), 1);
        EXPECT_EQ(w.ListaDichiaranti->topLevelItem(0)->text(1), CodiceFiscale);
        // Column 2 of this list holds the table name, and the search there must give exactly one
        // line.
        const auto quadri = w.ListaQuadri->findItems(qe, Qt::MatchFixedString, 2);
        ASSERT_EQ(quadri.size(), 1);
        // The check works on what is ticked, so both the taxpayer and the section need their mark
        // before Elabora().
        w.ListaDichiaranti->topLevelItem(0)->setCheckState(0, Qt::Checked);
        quadri[0]->setCheckState(0, Qt::Checked);
        EXPECT_TRUE(w.Elabora());
        EXPECT_TRUE(w.MemoResult->toPlainText().contains(QStringLiteral("elementi mancanti: 2, 4; elementi duplicati: 3")))
            << w.MemoResult->toPlainText().toStdString();
    }));
    // The rows are renumbered from 1 without gaps, in their old order: 1, 3, 3, 5 become 1, 2, 3,
    // 4. The texts show that no row was lost or merged, the duplicate included.
    EXPECT_EQ(numeri(CodiceFiscale), (QStringList{QStringLiteral("1=elemento 1"), QStringLiteral("2=elemento 3"),
                                                  QStringLiteral("3=elemento 3"), QStringLiteral("4=elemento 5")}));

    senzaBackup();
    dialoghi().expect(QStringLiteral("Operazione completata"));
    EXPECT_TRUE(apri<TDeleteElemForm>(CancellaElementi, [&](TDeleteElemForm& w) {
        w.EditCodice->setText(CodiceFiscale);
        // Fills the lists for the code just typed, so it has to follow setText(). The one section
        // found is also chosen, as the name of the current table shows.
        w.BuildListQuadri();
        ASSERT_EQ(w.ListaQuadri->topLevelItemCount(), 1);
        EXPECT_EQ(w.CurrNomeTabella, qe);
        ASSERT_EQ(w.ListaElementi->topLevelItemCount(), 4);
        EXPECT_FALSE(w.ButtonElimina->isEnabled());
        w.ListaElementi->topLevelItem(1)->setCheckState(0, Qt::Checked);
        EXPECT_TRUE(w.ButtonElimina->isEnabled());
        EXPECT_EQ(w.Pannello1->text(), QStringLiteral("Selezionati: 1"));
        EXPECT_TRUE(w.Elimina());
        EXPECT_EQ(w.ListaElementi->topLevelItemCount(), 3);
    }));
    // Deleting closes the gap as well: of 1, 2, 3, 4 the second goes, and the old 3 and 4 become 2
    // and 3.
    EXPECT_EQ(numeri(CodiceFiscale), (QStringList{QStringLiteral("1=elemento 1"), QStringLiteral("2=elemento 3"),
                                                  QStringLiteral("3=elemento 5")}));
}

TEST_P(StrumentiTabelle, TextSearchAndServerInformationWindows)
{
    elementi(CodiceFiscale, {1});
    // One message for each of the two searches below: the first finds nothing, the second finds
    // the element.
    dialoghi().expect(QStringLiteral("Testo: non trovato"));
    dialoghi().expect(QStringLiteral("Testo: <elemento 1> presente in una o più tabella"));
    EXPECT_TRUE(apri<TCercaTestoForm>(ApriCercaTestoForm, [&](TCercaTestoForm& w) {
        w.Modo[mrtContiene]->setChecked(false);
        w.Modo[mrtFiniscePer]->setChecked(true);
        // The apostrophe has to reach the query as part of the text. The search then simply finds
        // nothing and returns false.
        w.EditTesto->setText(QStringLiteral("l'elemento"));
        EXPECT_FALSE(w.Cerca());
        w.EditTesto->setText(QStringLiteral("elemento 1"));
        EXPECT_TRUE(w.Cerca());
        // The number in brackets counts the matches in that table: the only element inserted is
        // "elemento 1", which ends with the text searched.
        EXPECT_TRUE(w.MemoResult->toPlainText().contains(QStringLiteral("Tabella: ") + qe + QStringLiteral(" (1)")));
    }));

    EXPECT_TRUE(apri<TServerInfoForm>(ApriServerInfoForm, [](TServerInfoForm& w) {
        ASSERT_TRUE(w.AggiornaTreeList(QStringLiteral("Data ora")));
        // The header comes from the column name of the answer, and the status line counts its
        // rows, here a single one.
        EXPECT_EQ(w.Lista->headerItem()->text(0), QStringLiteral("dataoraserver"));
        EXPECT_EQ(w.Stato->text(), QStringLiteral("Totale elementi: 1"));
        ASSERT_TRUE(w.AggiornaTreeList(QStringLiteral("Sessioni")));
        // At least one, not an exact number: the test's own connection is a session, and how many
        // others the server has is not known here.
        EXPECT_GE(w.Lista->topLevelItemCount(), 1);
        EXPECT_EQ(w.LabelHeader->text(), QStringLiteral(" Sessioni"));
    }));
}

} // namespace
