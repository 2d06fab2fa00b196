// The main window's quick-access bar: the maker's web site and the gallery
// of the sibling programs installed beside this one.
#include "mainwindow/finestraprincipale.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QUrl>

#include "framework/events.h"
#include "framework/globals.h"
#include "framework/shell.h"
#include "mainwindow/programmiinstallati.h"
#include "masks/widgets/barre.h"

void TFinestraPrincipale::CreaAccessoRapido()
{
    auto* barra = new QWidget(RibbonMainForm);
    barra->setObjectName(QStringLiteral("AccessoRapido"));
    auto* l = new QHBoxLayout(barra);
    l->setContentsMargins(2, 0, 2, 0);
    ButtonSitoInternet = new QToolButton(barra);
    ButtonSitoInternet->setText(QStringLiteral("Sito internet"));
    ButtonSitoInternet->setAutoRaise(true);
    connect(ButtonSitoInternet, &QToolButton::clicked, this, [this] { ApriSitoInternet(); });
    GalleriaProgrammiInstallati = new QMenu(barra);
    GalleriaProgrammiInstallati->setObjectName(QStringLiteral("RibbonGalleryItemProgrammInstallati"));
    GalleriaProgrammiInstallati->setToolTipsVisible(true);
    // Rebuilt each time it opens: a program installed or started meanwhile shows.
    connect(GalleriaProgrammiInstallati, &QMenu::aboutToShow, this, [this] { AggiornaProceduteInstallate(); });
    ButtonProgrammiInstallati = new QToolButton(barra);
    ButtonProgrammiInstallati->setText(QStringLiteral("Programmi installati"));
    ButtonProgrammiInstallati->setToolTip(QStringLiteral("Elenco procedure installate"));
    ButtonProgrammiInstallati->setPopupMode(QToolButton::InstantPopup);
    ButtonProgrammiInstallati->setAutoRaise(true);
    ButtonProgrammiInstallati->setMenu(GalleriaProgrammiInstallati);
    // The program of the desktop-control setting, under its own name: shown
    // only when the installation names one and has not turned it off.
    const auto& desktop = PrgConf.DesktopControl;
    ButtonProgrammaDesktop = new QToolButton(barra);
    ButtonProgrammaDesktop->setText(QFileInfo(desktop.FileName).completeBaseName());
    ButtonProgrammaDesktop->setToolTip(desktop.FileName);
    ButtonProgrammaDesktop->setAutoRaise(true);
    ButtonProgrammaDesktop->setVisible(!desktop.FileName.isEmpty() && !desktop.Disabilitato);
    connect(ButtonProgrammaDesktop, &QToolButton::clicked, this,
            [this] { DoHandleEventNoParams(MSG_ON_MENU, cmdProgrammaDesktop, 0); });
    l->addWidget(ButtonSitoInternet);
    l->addWidget(ButtonProgrammiInstallati);
    l->addWidget(ButtonProgrammaDesktop);
    RibbonMainForm->setCornerWidget(barra, Qt::TopRightCorner);
}

void TFinestraPrincipale::ApriSitoInternet()
{
    QString sito = PrgConf.Copyright.Sito.trimmed();
    if (sito.isEmpty())
        return;
    // The address is kept as people write it ("www..."): the desktop needs its scheme.
    if (QUrl(sito).scheme().isEmpty())
        sito = QStringLiteral("https://") + sito;
    RunShellOpenCmd(sito, SW_SHOWNORMAL);
}

void TFinestraPrincipale::AggiornaProceduteInstallate()
{
    auto gruppi = LeggiProgrammiInstallati(PrgConf.Apps.FileNameMenu);
    if (!gruppi)
        return;
    GalleriaProgrammiInstallati->clear();
    for (const TGruppoProgrammi& g : *gruppi) {
        GalleriaProgrammiInstallati->addSection(g.Caption);
        for (const TProgrammaInstallato& p : g.Programmi) {
            // Caption and description side by side; the executable as the hint.
            QAction* a = GalleriaProgrammiInstallati->addAction(Immagine(p.Immagine), p.Caption + QLatin1Char('\t') + p.Descrizione);
            a->setToolTip(p.Eseguibile);
            a->setEnabled(p.Abilitato);
            a->setCheckable(p.Selezionato);
            a->setChecked(p.Selezionato);
            connect(a, &QAction::triggered, this, [this, p] {
                RunProceduraInstallata(p, CodiceProgrammiInstallati(), quintptr(effectiveWinId()));
            });
        }
    }
}

QString TFinestraPrincipale::CodiceProgrammiInstallati()
{
    if (!PannelloVisibile())
        return QString();
    if (PrgConf.SelGruppo.Visibile)
        return EditGruppo->text().trimmed();
    return ConvDenomToCodFisc(EditDichiarante->text());
}
