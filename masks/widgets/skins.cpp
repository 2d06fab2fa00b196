#include "masks/widgets/skins.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QAbstractItemView>
#include <array>

#include "framework/globals.h"
#include "framework/mainform.h"
#include "framework/messages.h"
#include "framework/services.h"
#include "masks/widgets/aspetto.h"
#include "masks/widgets/barre.h"

namespace {

struct TSkin {
    int indice;
    const char* nome;
    QRgb colore;  // the skin's face colour
};

// Indexes 18 to 24 have no skin.
constexpr std::array<TSkin, 26> kSkin{{
    {0, "Blue", qRgb(213, 228, 242)},           {1, "Black", qRgb(83, 83, 83)},
    {2, "Silver", qRgb(222, 226, 232)},         {3, "Caramel", qRgb(235, 215, 185)},
    {4, "IMaginary", qRgb(230, 230, 240)},      {5, "Lilian", qRgb(235, 225, 240)},
    {6, "MoneyTwins", qRgb(210, 225, 235)},     {7, "Office2007Black", qRgb(80, 80, 80)},
    {8, "Office2007Blue", qRgb(191, 219, 255)}, {9, "Office2007Silver", qRgb(208, 212, 221)},
    {10, "Office2007Green", qRgb(205, 230, 205)}, {11, "Office2007Pink", qRgb(245, 210, 225)},
    {12, "Coffee", qRgb(200, 180, 160)},        {13, "GlassOceans", qRgb(170, 210, 230)},
    {14, "LiquidSky", qRgb(180, 215, 240)},     {15, "LondonLiquidSky", qRgb(190, 205, 225)},
    {16, "McSkin", qRgb(225, 225, 225)},        {17, "Stardust", qRgb(220, 220, 210)},
    {25, "Office2010Black", qRgb(100, 100, 100)}, {26, "Office2010Blue", qRgb(207, 221, 238)},
    {27, "Office2010Silver", qRgb(233, 237, 241)}, {28, "DevExpressStyle", qRgb(240, 240, 240)},
    {29, "VS2010", qRgb(156, 170, 193)},         {30, "Office2013DarkGray", qRgb(200, 200, 200)},
    {31, "Office2013LightGray", qRgb(235, 235, 235)}, {32, "Office2013White", qRgb(255, 255, 255)},
}};

const TSkin* skin(int indice)
{
    for (const TSkin& s : kSkin)
        if (s.indice == indice)
            return &s;
    return nullptr;
}

const TSkin* skinPerNome(const QString& nome)
{
    for (const TSkin& s : kSkin)
        if (nome.compare(QLatin1String(s.nome), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

// The skin the main window's skin controller holds.
QString& skinGlobale()
{
    static QString s;
    return s;
}

// Gives a widget the look of a skin: its face colour.
void applica(QWidget* w, const QString& nome)
{
    w->setProperty("skin", nome);
    const TSkin* s = skinPerNome(nome);
    if (!s)
        return;
    QPalette p = w->palette();
    const QColor faccia = QColor::fromRgb(s->colore);
    p.setColor(QPalette::Window, faccia);
    p.setColor(QPalette::Button, faccia);
    p.setColor(QPalette::Highlight, faccia.darker(150));
    p.setColor(QPalette::WindowText, qGray(s->colore) < 128 ? QColor(Qt::white) : QColor(Qt::black));
    p.setColor(QPalette::ButtonText, qGray(s->colore) < 128 ? QColor(Qt::white) : QColor(Qt::black));
    w->setPalette(p);
}

bool nominaSkin(const QWidget* w)
{
    // Asked of every label of a window: most carry no property of their own,
    // and a name looked up is first sought among the class's declared ones.
    return !w->dynamicPropertyNames().isEmpty() && !w->property("skin").toString().isEmpty();
}

} // namespace

QString NomeSkin(int IndiceSkin)
{
    const TSkin* s = skin(IndiceSkin);
    return s ? QString::fromLatin1(s->nome) : QString();
}

int ComandoSkin(int IndiceSkin)
{
    return skin(IndiceSkin) ? ComandoMenuSkin + 1 + IndiceSkin : 0;
}

QString StileGlowButton(int IndiceSkin)
{
    switch (IndiceSkin) {
    case 0:
    case 8:
    case 26:
        return QStringLiteral("tsOffice2010Blue");
    case 7:
    case 25:
        return QStringLiteral("tsOffice2010Black");
    case 9:
        return QStringLiteral("tsOffice2007Silver");
    case 30:
        return QStringLiteral("tsOffice2013Gray");
    case 31:
        return QStringLiteral("tsOffice2013LightGray");
    case 32:
        return QStringLiteral("tsOffice2013White");
    default:
        return QStringLiteral("tsOffice2010Silver");
    }
}

QString AccentoRibbon(int IdApplicazione)
{
    switch (IdApplicazione) {
    case 3: case 4: case 6: case 7: case 8: case 9: case 10: case 11: case 13: case 14: case 18: case 22: case 25:
        return QStringLiteral("rcsaGreen");
    case 5: case 19: case 23:
        return QStringLiteral("rcsaOrange");
    default:
        return QStringLiteral("rcsaBlue");
    }
}

void SetSkinForm(QWidget* Form, bool BloccaRidisegno)
{
    // Only the windows the application owns.
    if (!Form || Form->parentWidget())
        return;
    const bool aggiornava = Form->updatesEnabled();
    if (BloccaRidisegno)
        Form->setUpdatesEnabled(false);
    try {
        const QString nome = PrgConf.Impostazioni.Utente.CurrentSkinName;
        if (TRibbon* r = GetRibbon(Form)) {
            r->ColorScheme = nome;
            r->Style = QStringLiteral("rs2010");
            applica(r, nome);
        }
        const auto figli = Form->findChildren<QWidget*>();
        for (QWidget* w : figli) {
            if (qobject_cast<TRibbon*>(w))
                continue;
            if (auto* g = qobject_cast<QGroupBox*>(w)) {
                if (!g->dynamicPropertyNames().isEmpty() && g->property("valore").toInt() == 65535)
                    applica(g, QStringLiteral("LondonLiquidSky"));
                else if (nominaSkin(g))
                    applica(g, nome);
            } else if (qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w)) {
                // Only where the style already names a skin.
                if (nominaSkin(w))
                    applica(w, nome);
            } else if (qobject_cast<QAbstractItemView*>(w) || qobject_cast<QTabWidget*>(w) || qobject_cast<QPushButton*>(w) ||
                       qobject_cast<QProgressBar*>(w) || qobject_cast<QStatusBar*>(w)) {
                applica(w, nome);
            }
        }
    } catch (...) {
        GestisciEccezione(QStringLiteral("SetSkinForm"));
    }
    if (BloccaRidisegno)
        Form->setUpdatesEnabled(aggiornava);
}

void AggiornaMenuSkin()
{
    QAction* voce = GetBarItemByData(GetBarManager(), ComandoMenuSkin);
    if (!voce || !voce->menu())
        return;
    const int comando = ComandoSkin(PrgConf.Impostazioni.Utente.CurrentSkin);
    for (QAction* a : voce->menu()->actions()) {
        a->setIcon(QIcon());
        if (comando != 0 && a->data().toInt() == comando)
            a->setIcon(IconaImmagine(ImmagineSkinCorrente));
    }
}

void SetSkinGlb(int IndiceSkin)
{
    QWidget* main = MainForm;
    const bool aggiornava = main ? main->updatesEnabled() : true;
    try {
        auto& u = PrgConf.Impostazioni.Utente;
        u.CurrentSkin = IndiceSkin;
        if (main)
            main->setUpdatesEnabled(false);
        if (TRibbon* r = GetRibbon(main))
            r->Accento = AccentoRibbon(PrgConf.AppInfo.IdApplicazione);
        const QString nome = NomeSkin(IndiceSkin);
        if (!nome.isEmpty())
            u.CurrentSkinName = nome;
        skinGlobale() = u.CurrentSkinName;
        SetSkinForm(main, false);
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != main && w->isVisible())
                    SetSkinForm(w, false);
        if (qrv::services().SalvaImpostazioni)
            qrv::services().SalvaImpostazioni();
        AggiornaMenuSkin();
    } catch (...) {
        GestisciEccezione(QStringLiteral("SetSkinGlb"));
    }
    if (main)
        main->setUpdatesEnabled(aggiornava);
}
