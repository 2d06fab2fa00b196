// The fields' shared style draws every look of an edit exactly as a style
// sheet on the control draws it: the same pixels, for each combination of
// read-only, required and red text, with and without the focus, disabled, on
// text, number and drop-down edits.
#include <gtest/gtest.h>
#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QWidget>

#include "masks/widgets/aspetto.h"
#include "masks/widgets/maskcontrols.h"
#include "masks/widgets/stilecampi.h"

namespace {

// The sheet the look stands for, as the controls carried it.
QString foglio(int aspetto)
{
    const bool ro = aspetto & AspettoSolaLettura;
    const QColor sfondo = ro ? qrv::colori::SolaLettura : qrv::colori::Modificabile;
    const QColor sfondoFocus = ro ? qrv::colori::SolaLetturaFocus : qrv::colori::ModificabileFocus;
    const QColor bordo = (aspetto & AspettoObbligatorio) ? qrv::colori::BordoObbligatorio : qrv::colori::BordoNormale;
    const QColor testo = (aspetto & AspettoRosso) ? qrv::colori::Negativo : QColor(Qt::black);
    return QStringLiteral("QLineEdit { border: 1px solid %1; background: %2; color: %3; padding: 0px 1px; }"
                          "QLineEdit:focus { background: %4; }"
                          "QLineEdit:disabled { color: %3; background: %2; }")
        .arg(bordo.name(), sfondo.name(), testo.name(), sfondoFocus.name());
}

void conStile(QLineEdit* e, int aspetto)
{
    e->setStyle(StileCampi());
    dynamic_cast<TControlloCampo*>(e)->Aspetto = aspetto;
    QPalette p = e->palette();
    p.setColor(QPalette::Text, ColoreTestoAspetto(aspetto));
    e->setPalette(p);
}

template <class Edit>
void confronta(const char* tipo)
{
    for (int aspetto = 0; aspetto < 8; ++aspetto)
        for (const char* stato : {"normale", "focus", "disabilitato"}) {
            QWidget finestra;
            auto* h = new QHBoxLayout(&finestra);
            auto* foglioEdit = new Edit(&finestra);
            auto* stileEdit = new Edit(&finestra);
            for (Edit* e : {foglioEdit, stileEdit}) {
                e->setFixedSize(90, 19);
                e->setText(QStringLiteral("-1.234,56"));
                h->addWidget(e);
            }
            foglioEdit->setStyleSheet(foglio(aspetto));
            conStile(stileEdit, aspetto);
            finestra.show();
            QApplication::setActiveWindow(&finestra);
            QApplication::processEvents();
            auto immagine = [&](Edit* e) {
                // The window gives the first edit the focus as it shows.
                if (QByteArray(stato) == "focus")
                    e->setFocus();
                else
                    e->clearFocus();
                QApplication::processEvents();
                EXPECT_EQ(e->hasFocus(), QByteArray(stato) == "focus");
                e->setEnabled(QByteArray(stato) != "disabilitato");
                // The caret's blink is left out of the picture.
                e->deselect();
                e->setCursorPosition(0);
                return e->grab().toImage().convertToFormat(QImage::Format_RGB32);
            };
            const QImage atteso = immagine(foglioEdit);
            const QImage ottenuto = immagine(stileEdit);
            EXPECT_EQ(atteso, ottenuto) << tipo << " look " << aspetto << ' ' << stato;
        }
}

TEST(StileCampi, DrawsEveryLookAsTheStyleSheetDid)
{
    confronta<TMaskTextEdit>("testo");
    confronta<TMaskCurrencyEdit>("importo");
    confronta<TMaskPopupEdit>("elenco");
}

// A widget that is no field's edit keeps its own style's look.
TEST(StileCampi, LeavesOtherWidgetsAlone)
{
    QLineEdit semplice;
    QLineEdit conStileCampi;
    semplice.setFixedSize(90, 19);
    conStileCampi.setFixedSize(90, 19);
    conStileCampi.setStyle(StileCampi());
    EXPECT_EQ(semplice.grab().toImage().convertToFormat(QImage::Format_RGB32),
              conStileCampi.grab().toImage().convertToFormat(QImage::Format_RGB32));
}

} // namespace
