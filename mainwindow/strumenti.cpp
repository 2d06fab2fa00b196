#include "mainwindow/strumenti.h"

#include <QToolBar>

#include "framework/globals.h"
#include "framework/services.h"
#include "framework/shell.h"
#include "masks/widgets/barre.h"
#include "masks/widgets/skins.h"

TServiziStrumenti& ServiziStrumenti()
{
    static TServiziStrumenti s;
    return s;
}

namespace {
// The entries of the "Tema" drop-down in menu order: caption and skin index.
const std::pair<const char*, int> kVociTema[] = {
    {"Blu", 0},           {"Nero", 1},
    {"Argento", 2},       {"Caramel", 3},
    {"Imaginary", 4},     {"Lilian", 5},
    {"Money Twins", 6},   {"Office 2007 Nero", 7},
    {"Office 2007 Blu", 8}, {"Office 2007 Argento", 9},
    {"Office 2007 Green", 10}, {"Office 2007 Pink", 11},
    {"Coffee", 12},       {"Glass Oceans", 13},
    {"Liquid Sky", 14},   {"London Liquid Sky", 15},
    {"Mac", 16},          {"Stardust", 17},
    {"Office 2010 Nero", 25}, {"Office 2010 Blu", 26},
    {"Office 2010 Argento", 27}, {"Office 2013 Grigio scuro", 30},
    {"Office 2013 Grigio chiaro", 31}, {"Office 2013 Bianco", 32},
    {"Express style", 28}, {"VS 2010", 29},
};
} // namespace

void CreaMenuStrumenti()
{
    TRibbonTab* tab = AddRibbonTab(QStringLiteral("Strumenti"), true);
    if (!tab)
        return;
    QToolBar* impostazioni = AddRibbonGroup(tab, QStringLiteral("Impostazioni"), true);
    AddBarButton(impostazioni, QStringLiteral("Modifica"), 50004, 125);
    const auto& u = PrgConf.UpgradeInfo;
    if (!u.Disabled && !u.UrlFileIni.isEmpty()) {
        QToolBar* aggiornamenti = AddRibbonGroup(tab, QStringLiteral("Aggiornamenti"), true);
        AddBarButton(aggiornamenti, QStringLiteral("Ricerca"), 50007, 109);
        AddBarButton(aggiornamenti, QStringLiteral("Apri cartella"), 50009, 4);
    }
    QToolBar* aspetto = AddRibbonGroup(tab, QStringLiteral("Aspetto"), true);
    QMenu* tema = AddBarSubItem(aspetto, QStringLiteral("Tema"), ComandoMenuSkin, 126);
    for (const auto& [caption, indice] : kVociTema)
        if (tema)
            AddBarButton(tema, QString::fromUtf8(caption), 50301 + indice, -1, true, true, true);
    AggiornaMenuSkin();
}

void EseguiComandoFramework(int wParam, int lParam)
{
    const auto& c = PrgConf;
    auto& s = ServiziStrumenti();
    switch (wParam) {
    case 50004:
        if (s.OpenConfigForm)
            s.OpenConfigForm(lParam);
        return;
    case 50007:
        if (qrv::services().CheckUpgrade)
            qrv::services().CheckUpgrade(true);
        return;
    case 50009:
        RunShellExecute(c.Dirs.Aggiornamenti, true, QStringLiteral("open"), SW_SHOWNORMAL, QString(), QString());
        return;
    case 50012:
        if (s.CreaResponsabilitaForm)
            s.CreaResponsabilitaForm();
        return;
    case 50015:
        if (s.ApriSuggerimenti)
            s.ApriSuggerimenti();
        return;
    case 50200:
        RunShellOpen(c.Dirs.PdfManuali + QStringLiteral("EntratelIntegrazioneBrevant.pdf"));
        return;
    case 50201:
        RunShellOpen(c.Dirs.PdfManuali + QStringLiteral("EntratelBrochureBrevant.pdf"));
        return;
    case 50202:
        RunShellOpen(c.Dirs.PdfManuali + QStringLiteral("EntratelBrochureSostitutiva.pdf"));
        return;
    case 50203:
        if (s.RichiestaInformazioni)
            s.RichiestaInformazioni();
        return;
    default:
        break;
    }
    if ((wParam >= 50301 && wParam <= 50318) || (wParam >= 50326 && wParam <= 50333)) {
        if (qrv::services().SetSkinGlb)
            qrv::services().SetSkinGlb(wParam - 50301);
        else
            SetSkinGlb(wParam - 50301);
    } else if (wParam >= 50400 && wParam <= 50450 && s.ApriLinkVideo) {
        s.ApriLinkVideo(wParam);
    }
}
