// The section form in its window, offscreen: keys, focus and commands reach
// the form as a user's would, the pages stand at the builder's coordinates,
// the tab order follows the placement, and the fields refuse what their input
// types refuse.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QToolBar>

#include "database/dataapi.h"
#include "database/tabellegenerali.h"
#include "framework/inputtypes.h"
#include "framework/globals.h"
#include "framework/services.h"
#include "masks/engine/fieldapi.h"
#include "masks/widgets/aspetto.h"
#include "masks/widgets/maskcontrols.h"
#include "masks/widgets/vistacampo.h"
#include "tests/masks/core/stampa_qt.h"
#include "tests/masks/widgets/finestra.h"

using namespace qrvtest;

namespace {

class Finestra : public MaskTest {};

} // namespace

TEST_P(Finestra, KeysTypedSavedAndClosedInTheWindowRaiseTheEventsInOrder)
{
    risposta() = calcoloQT;
    int risultato = -1;
    ASSERT_TRUE(apriFinestra(ResQT, [&](TMaskWindow& w) {
        ASSERT_TRUE(w.isActiveWindow());
        // The key edit holds the focus after opening; the user clicks into the first field.
        EXPECT_EQ(QApplication::focusWidget(), w.EditInfoKey1);
        w.ControlloCampo(101)->setFocus();
        elabora();
        scrivi(QStringLiteral("acme spa"));
        premi(Qt::Key_Tab);
        scrivi(QStringLiteral("1000,50"));
        premi(Qt::Key_Return);  // Enter moves on like Tab
        scrivi(QStringLiteral("200"));
        EXPECT_EQ(w.Form().Pannelli[PannelloModificato], "Modificato");
        premi(Qt::Key_F10);
        EXPECT_EQ(w.Form().Pannelli[PannelloModificato], "");
        EXPECT_EQ(edit(w, 104)->text(), "800,50");
        EXPECT_EQ(edit(w, 102)->text(), "1.000,50");
        premi(Qt::Key_Escape);
    }, &risultato));
    // Every key typed into a field reached the section too (62, with its virtual key).
    std::vector<std::uint32_t> senzaTasti;
    std::vector<int> tasti;
    for (const Evento& e : eventi()) {
        if (e.msg == MSG_ON_KEY_DOWN)
            tasti.push_back(e.lParam);
        else
            senzaTasti.push_back(e.msg);
    }
    const std::vector<std::uint32_t> atteso{54, 90, 91, 92, 56, 60, 61, 92, 60, 61, 92, 60,
                                            61, 92, 72, 71, 76, 90, 91, 92, 55};
    EXPECT_EQ(senzaTasti, atteso);
    EXPECT_EQ(tasti.size(), 8u + 7u + 3u);
    EXPECT_EQ(tasti.front(), 'A');
    EXPECT_EQ(scalare("select qt001001 from qrv_2025_qt").toString(), "ACME SPA");
    EXPECT_DOUBLE_EQ(scalare("select qt001004 from qrv_2025_qt").toDouble(), 800.5);
}

TEST_P(Finestra, F11SavesAndClosesWithResultOne)
{
    int risultato = -1;
    ASSERT_TRUE(apriFinestra(ResQT, [&](TMaskWindow& w) {
        w.ControlloCampo(101)->setFocus();
        elabora();
        scrivi(QStringLiteral("BETA"));
        premi(Qt::Key_F11);
        elabora();
        EXPECT_FALSE(w.isVisible());
        // Closed whole: no control of its pages still counts as shown, and
        // none holds the focus.
        for (const QWidget* c : w.findChildren<QWidget*>())
            EXPECT_FALSE(c->isVisible()) << qPrintable(c->objectName()) << " " << c->metaObject()->className();
        const QWidget* fuoco = QApplication::focusWidget();
        EXPECT_FALSE(fuoco && fuoco->window() == &w);
    }, &risultato));
    EXPECT_EQ(risultato, 1);
    EXPECT_EQ(PrgConf.LastCodFiscMaskForm, CodiceFiscale);
    EXPECT_EQ(righe("qrv_2025_qt"), 1);
}

TEST_P(Finestra, FieldsRefuseWhatTheirInputTypesRefuse)
{
    ASSERT_TRUE(apriFinestra(ResQT, [&](TMaskWindow& w) {
        // A date takes digits and "/" only; leaving it normalises it.
        w.ControlloCampo(105)->setFocus();
        elabora();
        scrivi(QStringLiteral("0a1b0225"));
        EXPECT_EQ(edit(w, 105)->text(), "010225");
        premi(Qt::Key_Tab);
        EXPECT_EQ(edit(w, 105)->text(), "01/02/2025");
        // A digits-only field keeps the digits of a pasted value.
        w.ControlloCampo(108)->setFocus();
        elabora();
        QGuiApplication::clipboard()->setText(QStringLiteral("12a-34"));
        edit(w, 108)->paste();
        elabora();
        EXPECT_EQ(edit(w, 108)->text(), "1234");
        EXPECT_EQ(GetIdMaskAsString(108), "1234");
        // A date that does not exist: the exact warning, and the focus goes back to the field.
        w.ControlloCampo(105)->setFocus();
        elabora();
        edit(w, 105)->selectAll();
        scrivi(QStringLiteral("310299"));
        dialoghi().expect(QStringLiteral("Data inesistente: 31/02/1999"));
        premi(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), w.ControlloCampo(105));
        EXPECT_EQ(w.Form().Focus().campo, w.Form().GetMaskObj(105, false));
        edit(w, 105)->clear();
        elabora();
        premi(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), w.ControlloCampo(106));
        // An amount out of its range.
        SetIdMaskFloatRange(102, 0, 100);
        w.ControlloCampo(102)->setFocus();
        elabora();
        scrivi(QStringLiteral("150"));
        dialoghi().expect(QStringLiteral("Valore fuori dai limiti."));
        premi(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), w.ControlloCampo(102));
        edit(w, 102)->clear();
        elabora();
        premi(Qt::Key_Tab);
        // Text that is no amount, or no integer, is refused with its words and
        // the field shows, and keeps, the value it had.
        struct Caso { int campo; QString digitato, avviso, prima; };
        const Caso casi[] = {{103, "12abc", "Importo non valido: 12ABC", "1.000,00"},
                             {106, "4x", "Numero intero non valido: 4X", "7"}};
        SetIdMaskAsFloat(103, 1000);
        SetIdMaskAsInteger(106, 7);
        for (const Caso& c : casi) {
            w.ControlloCampo(c.campo)->setFocus();
            elabora();
            edit(w, c.campo)->selectAll();
            scrivi(c.digitato);
            dialoghi().expect(c.avviso);
            premi(Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), w.ControlloCampo(c.campo)) << c.digitato.toStdString();
            premi(Qt::Key_Tab);
            EXPECT_EQ(edit(w, c.campo)->text(), c.prima) << c.digitato.toStdString();
            EXPECT_NE(QApplication::focusWidget(), w.ControlloCampo(c.campo)) << c.digitato.toStdString();
        }
        EXPECT_TRUE(dialoghi().unexpected().empty());
        w.Form().Esci(0);
    }));
}

// A text longer than its box: a key typed past the end is refused without a
// word, a pasted text is cut where it went in and the user told so, in the
// console's words and without the text itself.
TEST_P(Finestra, AnOverlongPasteIsCutAndTold)
{
    ASSERT_TRUE(apriFinestra(ResQT, [&](TMaskWindow& w) {
        QLineEdit* e = edit(w, 101);
        e->setFocus();
        elabora();
        scrivi(QString(61, 'A'));
        EXPECT_EQ(e->text(), QString(60, 'A'));
        EXPECT_TRUE(dialoghi().shown().empty());
        struct Caso {
            QString prima;
            int cursore;
            QString incollato, dopo;
        };
        const QString trattini(44, '-');
        const Caso casi[] = {
            {"", 0, QString(4000, 'X'), QString(60, 'X')},
            {"ABC" + trattini + "DEF", 3, QString(20, 'Z'), "ABC" + QString(10, 'Z') + trattini + "DEF"},
        };
        for (const Caso& c : casi) {
            SCOPED_TRACE(c.cursore);
            e->setText(c.prima);
            e->setCursorPosition(c.cursore);
            QGuiApplication::clipboard()->setText(c.incollato);
            dialoghi().expect(QStringLiteral("Valore troppo lungo per il campo Denominazione (massimo 60 caratteri)"));
            e->paste();
            elabora();
            EXPECT_EQ(e->text(), c.dopo);
            EXPECT_EQ(dialoghi().pendingExpectations(), 0);
        }
        for (const auto& r : dialoghi().shown())
            EXPECT_FALSE((r.instruction + r.text).contains(QString(61, 'X')));
        EXPECT_TRUE(dialoghi().unexpected().empty());
        w.Form().Esci(0);
    }));
}

// Shift+Ctrl+F12 in a section opens the table-maintenance console through its
// slot, which answers as a tool that is not there while it is empty; F12
// alone stays the tax-code builder's key.
TEST_P(Finestra, ShiftCtrlF12OpensTheMaintenanceConsole)
{
    int aperture = 0;
    ASSERT_TRUE(apriFinestra(ResQT, [&](TMaskWindow& w) {
        w.ControlloCampo(101)->setFocus();
        elabora();
        dialoghi().expect(QStringLiteral("Servizio non disponibile in questa installazione."));
        premi(Qt::Key_F12, Qt::ShiftModifier | Qt::ControlModifier);
        ASSERT_FALSE(dialoghi().shown().empty());
        EXPECT_EQ(dialoghi().shown().back().caption, "ViewModificaTabelle");
        qrv::services().ViewModificaTabelle = [&aperture] { ++aperture; };
        premi(Qt::Key_F12, Qt::ShiftModifier | Qt::ControlModifier);
        premi(Qt::Key_F12);
        qrv::services().ViewModificaTabelle = nullptr;
        w.Form().Esci(0);
    }));
    EXPECT_EQ(aperture, 1);
}

TEST_P(Finestra, ThePagesStandAtTheBuildersCoordinatesAndTabFollowsThePlacement)
{
    ASSERT_TRUE(apriFinestra(ResQT, [&](TMaskWindow& w) {
        const TGeometriaMaschera& g = w.Geometria();
        ASSERT_EQ(g.campi.size(), 12u);  // eleven columns placed and the extra field #12
        for (const TGeomCampo& c : g.campi) {
            QWidget* ctl = w.VistaCampo(w.Form().MaskObjList[size_t(c.campo)].get())->Controllo();
            EXPECT_EQ(ctl->geometry(), c.rect) << c.campo;
            EXPECT_EQ(ctl->parentWidget(), w.PannelloPagina(c.pagina));
        }
        // Widths by the builder's rules: a text of 60 characters, an amount of
        // 15, a date popup of 10, a month list of 2, the memo of 40 by 3.
        EXPECT_EQ(w.ControlloCampo(101)->width(), 7 * 60 + 6);
        EXPECT_EQ(w.ControlloCampo(102)->width(), 7 * 15 + 6);
        EXPECT_EQ(w.ControlloCampo(105)->width(), 7 * 10 + 24);
        EXPECT_EQ(w.ControlloCampo(110)->width(), 9 * 2 + 24);
        EXPECT_EQ(w.ControlloCampo(111)->size(), QSize(286, 60));
        EXPECT_EQ(w.ControlloCampo(107)->size(), QSize(18, 18));
        // Tab from the first field walks the fields in placement order.
        w.ControlloCampo(101)->setFocus();
        elabora();
        std::vector<int> visitati{w.Form().Focus().campo->IdMask()};
        for (int i = 0; i < 11; ++i) {
            premi(Qt::Key_Tab);
            visitati.push_back(w.Form().Focus().campo ? w.Form().Focus().campo->IdMask() : -1);
        }
        EXPECT_EQ(visitati, (std::vector<int>{101, 102, 103, 104, 105, 106, 107, 108, 112, 109, 110, 111}));
        w.Form().Esci(0);
    }));
}

TEST_P(Finestra, ReadOnlyAndRequiredStatesShowOnTheControls)
{
    risposta() = [](const Evento& e) {
        if (e.msg == MSG_INIT_MASK_FORM) {
            SetIdMaskObbligatorioList({101}, true);
            AddIdMaskItemComboBox(109, QStringLiteral("S"), QStringLiteral("Si"));
        }
        if (e.msg == MSG_ON_ENTER && e.wParam == 106)
            return 1;  // read-only until left
        return 0;
    };
    ASSERT_TRUE(apriFinestra(ResQT, [&](TMaskWindow& w) {
        EXPECT_TRUE(edit(w, 104)->isReadOnly());  // SolaLettura in the description
        // The required field's border is drawn in its own colour.
        const QImage richiesto = edit(w, 101)->grab().toImage();
        EXPECT_EQ(QColor(richiesto.pixel(0, richiesto.height() / 2)), qrv::colori::BordoObbligatorio);
        w.ControlloCampo(106)->setFocus();
        elabora();
        EXPECT_TRUE(edit(w, 106)->isReadOnly());
        // The background follows the state as it changes on the open window.
        auto sfondo = [&] {
            const QImage i = edit(w, 106)->grab().toImage();
            return QColor(i.pixel(i.width() - 3, 2));
        };
        EXPECT_EQ(sfondo(), qrv::colori::SolaLetturaFocus);
        EXPECT_EQ(w.Form().Pannelli[PannelloStatoCampo], "Campo di sola lettura");
        scrivi(QStringLiteral("7"));
        EXPECT_EQ(edit(w, 106)->text(), "");
        premi(Qt::Key_Tab);
        EXPECT_FALSE(edit(w, 106)->isReadOnly());
        EXPECT_EQ(sfondo(), qrv::colori::Modificabile);
        // F8 on a list field opens its list; a click on a code chooses it.
        w.ControlloCampo(109)->setFocus();
        elabora();
        premi(Qt::Key_F8);
        TVistaCampoQt* v = w.VistaCampo(w.Form().GetMaskObj(109, false));
        ASSERT_NE(v->Popup(), nullptr);
        EXPECT_EQ(v->Popup()->width(), 300);
        w.Form().Esci(0);
    }));
}

TEST_P(Finestra, AScreenshotOfTheSectionShowsItsPages)
{
    // QRV_SCREENSHOT=file.png keeps the picture (see HACKING.md, "Development notes").
    inserisci(QStringLiteral("qrv_2025_qt"),
              {"key1", "qt001001", "qt001002", "qt001003", "qt002001", "qt002002", "qt003002", "qt003003"},
              {CodiceFiscale, "ROSSI COSTRUZIONI SRL", 125000.0, 98500.25, QDate(2025, 4, 28), 12, "12", "NOTE"});
    risposta() = calcoloQT;
    ASSERT_TRUE(apriFinestra(ResQT, [&](TMaskWindow& w) {
        w.resize(1100, 775);
        elabora();
        const QPixmap p = w.grab();
        EXPECT_EQ(p.size(), w.size());
        const QString file = qEnvironmentVariable("QRV_SCREENSHOT");
        if (!file.isEmpty()) {
            EXPECT_TRUE(p.save(file));
        }
        EXPECT_EQ(edit(w, 104)->text(), "26.499,75");
        w.Form().Esci(0);
    }));
}

// The section's own items and the tracing's commands have their groups made
// the first time they show, in their places: the section's items after the
// operations, the tracing after them, the navigator last.
TEST_P(Finestra, TheRareGroupsOfTheRibbonStandInTheirPlacesWhenTheyShow)
{
    ASSERT_TRUE(apriFinestra(ResQT, [&](TMaskWindow& w) {
        auto gruppo = [](QToolBar* b) { return qobject_cast<QWidget*>(b->property("gruppo").value<QObject*>()); };
        auto posto = [&](QToolBar* b) { return gruppo(b)->parentWidget()->layout()->indexOf(gruppo(b)); };
        EXPECT_FALSE(w.BarRintraccioImmobili && gruppo(w.BarRintraccioImmobili)->isVisibleTo(&w));
        EXPECT_FALSE(w.BarAvanzate && gruppo(w.BarAvanzate)->isVisibleTo(&w));
        TMaskForm& f = w.Form();
        f.Comandi[cmAggiornaDaRintraccio].visibile = true;
        f.CaptionBarraRintraccio = QStringLiteral("Elenco terreni da visura");
        w.AggiornaComandi();
        ASSERT_TRUE(w.BarRintraccioImmobili);
        EXPECT_TRUE(gruppo(w.BarRintraccioImmobili)->isVisibleTo(&w));
        EXPECT_EQ(gruppo(w.BarRintraccioImmobili)->findChild<QLabel*>()->text(), f.CaptionBarraRintraccio);
        EXPECT_EQ(w.BarRintraccioImmobili->actions().size(), 3);
        EXPECT_EQ(w.AzioneComando(cmAggiornaDaRintraccio)->objectName(), "ButtonAggiornaElemDaRintraccioImmobili");
        EXPECT_TRUE(w.AzioneComando(cmAggiornaDaRintraccio)->isVisible());
        EXPECT_FALSE(w.AzioneComando(cmNuovaRichiestaRintraccio)->isVisible());
        EXPECT_GT(posto(w.BarRintraccioImmobili), posto(w.BarOperazioni));
        EXPECT_LT(posto(w.BarRintraccioImmobili), posto(w.BarNavigatore));
        f.VociAvanzate.push_back({});
        f.VociAvanzate.back().Caption = QStringLiteral("Ricalcola");
        w.AggiornaComandi();
        ASSERT_TRUE(w.BarAvanzate);
        EXPECT_TRUE(gruppo(w.BarAvanzate)->isVisibleTo(&w));
        EXPECT_GT(posto(w.BarAvanzate), posto(w.BarOperazioni));
        EXPECT_LT(posto(w.BarAvanzate), posto(w.BarRintraccioImmobili));
        // Shown again, nothing is made twice.
        w.AggiornaComandi();
        EXPECT_EQ(w.BarRintraccioImmobili->actions().size(), 3);
        EXPECT_EQ(w.BarAvanzate->actions().size(), 1);
        f.Esci(0);
    }));
}

TEST_P(Finestra, TheSectionsOwnBarItemsRaiseTheMenuEvent)
{
    risposta() = [](const Evento& e) {
        if (e.msg == MSG_INIT_MASK_FORM) {
            AddBarButtonMaskForm(QStringLiteral("Ricalcola"), 7001, 3);
            AddBarButtonMaskForm(QStringLiteral("Senza comando"), 0);
            AddBarButtonMaskForm(QStringLiteral("Nascosto"), 7002);
            SetStatoBottoneMenu(7002, false, true);
        }
        return 0;
    };
    ASSERT_TRUE(apriFinestra(ResQT, [&](TMaskWindow& w) {
        const auto azioni = w.BarAvanzate->actions();
        ASSERT_EQ(azioni.size(), 3);
        EXPECT_TRUE(w.BarAvanzate->isVisibleTo(&w));
        EXPECT_FALSE(azioni[2]->isVisible());
        eventi().clear();
        azioni[0]->trigger();
        azioni[1]->trigger();
        ASSERT_EQ(eventi().size(), 1u);
        EXPECT_EQ(eventi()[0].msg, MSG_ON_MENU);
        EXPECT_EQ(eventi()[0].wParam, 7001);
        EXPECT_EQ(eventi()[0].lParam, 3);
        w.Form().Esci(0);
    }));
}

QRV_DB_SUITE(Finestra);

// The warning sign before a lookup field's description shows while the
// description tells of a code missing from its table, and goes with it.
TEST_P(Finestra, TheDescriptionsWarningSignShowsOnlyWhileItWarns)
{
    const QString paesi = QStringLiteral("tbgen_paesi");
    ASSERT_TRUE(CreaTabella(paesi, CampiTabellaGenerale(paesi)));
    inserisci(paesi, {"key1", "descr"}, {"Z110", "FRANCIA"});
    risposta() = [](const Evento& e) {
        if (e.msg == MSG_INIT_MASK_FORM) {
            TMaskObj* o = MaskFormCorrente()->GetMaskObj(101, false);
            o->SetTipoInput(TIPO_INPUT_PAESI);
            o->CompleteSetup();
        }
        return 0;
    };
    ASSERT_TRUE(apriFinestra(ResQT, [&](TMaskWindow& w) {
        TMaskLabelInput* descrizione = w.VistaCampo(w.Form().GetMaskObj(101, false))->EtichettaDescrizione();
        ASSERT_NE(descrizione, nullptr);
        auto segno = [descrizione] {
            const QLabel* l = descrizione->findChild<QLabel*>();
            return l && l->isVisible() && !l->pixmap().isNull();
        };
        EXPECT_FALSE(segno());
        struct Caso { QString digitato, messaggio; bool avviso; };
        const Caso casi[] = {{"ZZZZ", "Valore non presente in tabella", true},
                             {"Z110", "", false},
                             {"ZZZY", "Valore non presente in tabella", true}};
        for (const Caso& c : casi) {
            w.ControlloCampo(101)->setFocus();
            elabora();
            edit(w, 101)->selectAll();
            scrivi(c.digitato);
            if (!c.messaggio.isEmpty())
                dialoghi().expect(c.messaggio);
            premi(Qt::Key_Tab);
            EXPECT_EQ(segno(), c.avviso) << c.digitato.toStdString();
            EXPECT_EQ(descrizione->indent(), c.avviso ? 18 : 0) << c.digitato.toStdString();
        }
        EXPECT_TRUE(dialoghi().unexpected().empty());
        w.Form().Esci(0);
    }));
}

TEST_P(Finestra, PageLabelsSizeToTheirTextAndInputsTakeTheUsersBoldFont)
{
    const bool prima = PrgConf.Impostazioni.Utente.BoldInput;
    PrgConf.Impostazioni.Utente.BoldInput = true;
    ASSERT_TRUE(apriFinestra(ResQT, [&](TMaskWindow& w) {
        // Every label stands exactly where the builder put it, as high as its text.
        const TGeometriaMaschera& g = w.Geometria();
        ASSERT_EQ(w.Etichette().size(), g.etichette.size());
        for (size_t i = 0; i < g.etichette.size(); ++i)
            EXPECT_EQ(w.Etichette()[i]->geometry(), g.etichette[i].rect) << i;
        EXPECT_TRUE(edit(w, 101)->font().bold());
        EXPECT_TRUE(edit(w, 102)->font().bold());
        EXPECT_TRUE(qobject_cast<QPlainTextEdit*>(w.ControlloCampo(111))->font().bold());
        w.Form().Esci(0);
    }));
    PrgConf.Impostazioni.Utente.BoldInput = prima;
    // The description label of a lookup field is as high as the builder makes it.
    TMaskLabelInput descrizione;
    descrizione.setGeometry(10, 7, 100, 17);
    EXPECT_EQ(descrizione.geometry(), QRect(10, 7, 100, 17));
}

// A field the section hides takes its caption with it: no words stand on the
// page beside nothing, and they come back with the field.
TEST_P(Finestra, AHiddenFieldsCaptionGoesWithIt)
{
    ASSERT_TRUE(apriFinestra(ResQT, [&](TMaskWindow& w) {
        TMaskLabel* ricavi = nullptr;
        for (TMaskLabel* l : w.findChildren<TMaskLabel*>())
            if (l->text().contains(QStringLiteral("Ricavi dell'esercizio")))
                ricavi = l;
        ASSERT_NE(ricavi, nullptr);
        EXPECT_FALSE(ricavi->isHidden());
        SetIdMaskVisibleList({102}, false);
        elabora();
        EXPECT_TRUE(ricavi->isHidden());
        EXPECT_TRUE(w.ControlloCampo(102)->isHidden());
        SetIdMaskVisibleList({102}, true);
        elabora();
        EXPECT_FALSE(ricavi->isHidden());
    }));
}

// "Nuovo", "Cancella" and "Duplica" of an element section work and look it:
// their pictures are in colour, as the other buttons', not the grey outline
// of a disabled one; disabled, they grey as every button does.
TEST_P(Finestra, TheElementCommandsLookEnabledWhileTheyWork)
{
    auto colorati = [](const QImage& i) {
        int n = 0;
        for (int y = 0; y < i.height(); ++y)
            for (int x = 0; x < i.width(); ++x) {
                const QColor c = QColor::fromRgba(i.pixel(x, y));
                n += c.alpha() > 128 && c.hsvSaturation() > 120;
            }
        return n;
    };
    inserisci(GetNomeTabellaRes(ResQE, 0), {"key1", "key2"}, {CodiceFiscale, 1});
    ASSERT_TRUE(apriFinestra(ResQE, [&](TMaskWindow& w) {
        for (int c : {cmNuovo, cmCancella, cmDuplica}) {
            QAction* a = w.AzioneComando(c);
            ASSERT_NE(a, nullptr) << c;
            EXPECT_TRUE(a->isVisible()) << c;
            EXPECT_TRUE(a->isEnabled()) << c;
            const QImage normale = a->icon().pixmap(16, 16, QIcon::Normal).toImage();
            const QImage spento = a->icon().pixmap(16, 16, QIcon::Disabled).toImage();
            EXPECT_GE(colorati(normale), 12) << c;
            EXPECT_EQ(colorati(spento), 0) << c;
        }
        w.Form().Esci(0);
    }));
}
