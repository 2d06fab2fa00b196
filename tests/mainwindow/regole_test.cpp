// The rules of the main window that need no database: the tree file, the
// states drawn on the tree, the recent list, the kind of taxpayer, the shared
// wait window and the small helpers of the filing code.
#include <QDateTime>
#include <gtest/gtest.h>

#include "framework/services.h"
#include "framework/waitform.h"
#include "mainwindow/alberoquadri.h"
#include "mainwindow/recenti.h"
#include "mainwindow/registrotelematici.h"
#include "mainwindow/selezione.h"
#include "mainwindow/utilitadichiarazione.h"
#include "platform/dialogs.h"
#include "platform/inifile.h"
#include "print/esecuzionepdf.h"

namespace {

TAlberoQuadri albero(const QString& testo)
{
    TMemIniFile ini;
    ini.SetText(testo);
    return LeggiAlberoQuadri(ini);
}

// Groups in file order; gaps in the numbering keep later entries; entries
// past 50 and empty names are never read; the node data packs the resource id
// in the high half and the value in the low half.
TEST(AlberoQuadri, ReadsGroupsAndSectionsOfTheTreeFile)
{
    const TAlberoQuadri a = albero(QStringLiteral("[Secondo]\nName2=B\nDescr2=Bi\nValue2=70000\nIdRes2=12\n"
                                                  "Name51=Z\nValue51=1\n"
                                                  "[Primo]\nName1=A\nDescr1=Alfa\nIdRes1=5\n"
                                                  "Name2=\nValue2=9\n"
                                                  "Name50=L\nValue50=3\n"
                                                  "[Vuoto]\n"));
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].Caption, "Secondo");
    ASSERT_EQ(a[0].Quadri.size(), 1u);
    EXPECT_EQ(a[0].Quadri[0].Caption, "B - Bi");
    EXPECT_EQ(a[0].Quadri[0].IdRes(), 12);
    EXPECT_EQ(a[0].Quadri[0].Valore(), 70000 & 0xFFFF);
    ASSERT_EQ(a[1].Quadri.size(), 2u);
    EXPECT_EQ(a[1].Quadri[0].Data, 5 << 16);  // state and count, but nothing opens
    EXPECT_EQ(a[1].Quadri[0].Valore(), 0);
    EXPECT_EQ(a[1].Quadri[1].Caption, "L - ");
    EXPECT_EQ(a[1].Quadri[1].Data, 3);  // opens, never a state
    EXPECT_TRUE(a[2].Quadri.empty());
}

// The places are read in the order of their numbers whatever the order and
// the case of the keys; a number written otherwise than in digits alone
// (leading zero, sign, blank) names no place, and the first of two keys
// naming one place is the one read.
TEST(AlberoQuadri, PlacesFollowTheirNumbersNotTheKeysOrder)
{
    const TAlberoQuadri a = albero(QStringLiteral("[G]\nname12=D\nNAME3=B\nName1=A\nname3=doppio\nNaMe7=C\n"
                                                  "Name01=X\nName+2=X\nName 4=X\nNome5=X\nNames6=X\nName0=X\n"
                                                  "Descr3=Bi\nDESCR7=Ci\nidres12=4\nVALUE12=9\n"));
    ASSERT_EQ(a.size(), 1u);
    QStringList letti;
    for (const TNodoQuadro& q : a[0].Quadri)
        letti << q.Caption;
    EXPECT_EQ(letti, (QStringList{"A - ", "B - Bi", "C - Ci", "D - "}));
    EXPECT_EQ(a[0].Quadri[3].Data, DataNodoQuadro(4, 9));
}

// The image of a section follows its state letter, then its relation letter;
// the group's image follows its sections in order.
TEST(AlberoQuadri, StatesOfSectionsAndGroups)
{
    const TAlberoQuadri a = albero(QStringLiteral("[G1]\nName1=R\nIdRes1=1\nName2=C\nIdRes2=2\n"
                                                  "[G2]\nName1=C\nIdRes1=2\nName2=V\nIdRes2=3\n"
                                                  "[G3]\nName1=X\nIdRes1=4\nName2=R\nIdRes2=1\n"
                                                  "[G4]\nName1=O\nIdRes1=5\nName2=N\nIdRes2=0\nValue2=7\n"));
    struct Caso {
        const char* stato;
        const char* relazioni;
        std::vector<int> gruppi;
        std::vector<int> primi;
    };
    const Caso casi[] = {
        // R then C: 90 stays; C and V: 88; recalculation then review: 90 again.
        {"RCVCO", "", {imgDaRivedere, imgCompilato, imgDaRivedere, imgVuoto}, {imgDaRivedere, imgCompilato, imgCompilato, imgAnnoPrecedente}},
        {"RCVCO", "VVVR", {imgDaRivedere, imgCompilato, imgDaRivedere, imgVuoto}, {imgDaRivedere, imgCompilato, imgDaRicalcolare, imgAnnoPrecedente}},
        {"", "", {imgVuoto, imgVuoto, imgVuoto, imgVuoto}, {imgVuoto, imgVuoto, imgVuoto, imgVuoto}},
        {"CCCC", "VR", {imgDaRicalcolare, imgDaRicalcolare, imgCompilato, imgVuoto}, {imgCompilato, imgDaRicalcolare, imgCompilato, imgVuoto}},
    };
    for (const Caso& c : casi) {
        const TStatiAlbero st = CalcolaStatiAlbero(a, QString::fromUtf8(c.stato), QString::fromUtf8(c.relazioni));
        EXPECT_EQ(st.ImmaginiGruppi, c.gruppi) << c.stato << '/' << c.relazioni;
        std::vector<int> primi;
        for (const auto& g : st.ImmaginiQuadri)
            primi.push_back(g.front());
        EXPECT_EQ(primi, c.primi) << c.stato << '/' << c.relazioni;
    }
    // The legend: counts right after the caption, hidden when 0.
    const TStatiAlbero st = CalcolaStatiAlbero(a, QStringLiteral("RCVCO"), QStringLiteral("VVVR"));
    QStringList visibili;
    for (const TVoceLegenda& v : LegendaStati(st))
        if (v.Visibile)
            visibili << v.Caption;
    EXPECT_EQ(visibili, (QStringList{"Non compilati", "Compilati(3)", "Da rivedere(2)", "Da ricalcolare(1)", "Anno precedente(1)"}));
    QStringList vuoti;
    for (const TVoceLegenda& v : LegendaStati(CalcolaStatiAlbero(a, QString(), QString())))
        if (v.Visibile)
            vuoti << v.Caption;
    EXPECT_EQ(vuoti, QStringList{"Non compilati"});
}

// The recent list keeps codes whole (an extended code longer than 16
// characters too), matches codes without letter case, drops codes whose
// return is gone and reads an element without access time.
TEST(DichiarantiRecenti, LoadAddAndStore)
{
    const QString lungo = QStringLiteral("RSSMRA80A01H501U_12");
    TDichiarantiRecenti r;
    r.Carica({lungo + QStringLiteral("*ROSSI*MARIO*01/02/2025 10:11:12"), QStringLiteral("12345678903*ALFA SRL**"),
              QStringLiteral("99999999999*SPARITA**01/01/2025 00:00:00"), QStringLiteral("*SENZA CODICE**")},
             [](const QString& k) { return !k.startsWith(QLatin1String("9")); });
    ASSERT_EQ(r.Righe().size(), 2u);
    EXPECT_EQ(r.Righe()[0].Key1, lungo);
    EXPECT_FALSE(r.Righe()[1].LastAccess.isValid());
    r.Aggiungi(QStringLiteral("rssmra80a01h501u_12"), QStringLiteral("ROSSI"), QStringLiteral("MARIA"),
               QDateTime(QDate(2025, 3, 1), QTime(8, 0)));
    ASSERT_EQ(r.Righe().size(), 2u);
    r.Aggiungi(QStringLiteral("11111111111"), QStringLiteral("BETA"), QString(), QDateTime(QDate(2025, 2, 1), QTime(8, 0)));
    r.OrdinaPerAccesso();
    EXPECT_EQ(r.Elementi(), (QStringList{"rssmra80a01h501u_12*ROSSI*MARIA*01/03/2025 08:00:00",
                                         "11111111111*BETA**01/02/2025 08:00:00", "12345678903*ALFA SRL**"}));
}

TEST(Selezione, KindOfTaxpayer)
{
    struct Caso {
        TFiltroCF filtro;
        const char* codice;
        bool ok;
    };
    const Caso casi[] = {
        {tlSocieta, "12345678903", true},          {tlSocieta, "12345678903_1", true},
        {tlSocieta, "RSSMRA80A01H501U", false},    {tlPersonaFisica, "12345678903", false},
        {tlPersonaFisica, "RSSMRA80A01H501U_2", true}, {tlSocieta, "AB#1", true},
        {tlAll, "X", true},                        {tlNone, "X", true},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(ControllaTipoDichiarante(c.filtro, QString::fromUtf8(c.codice), true), c.ok) << c.codice;
    qrv::DialogService::instance().expect(QStringLiteral("Tipo dichiarante incompatibile"));
    EXPECT_FALSE(ControllaTipoDichiarante(tlSocieta, QStringLiteral("RSSMRA80A01H501U"), false));
}

// Nested routines share one wait window: the outer text stays, an inner
// closing leaves the window to the outer routine, the last closing frees it.
TEST(AttesaGlobale, NestedOpeningsShareOneWindow)
{
    int create = 0, libere = 0;
    struct Finestra : TWaitForm {
        int* libere;
        ~Finestra() override { ++*libere; }
    };
    qrv::services().CreaWaitForm = [&]() -> TWaitForm* {
        ++create;
        auto* f = new Finestra;
        f->libere = &libere;
        return f;
    };
    ApriAttesaGlobale(QStringLiteral("Esterno"));
    ApriAttesaGlobale(QStringLiteral("Interno"));
    ASSERT_NE(AttesaGlobale(), nullptr);
    EXPECT_EQ(AttesaGlobale()->Righe().value(0), "Esterno");
    EXPECT_EQ(AttesaGlobale()->Titolo, "Attenzione");
    ChiudiAttesaGlobale();
    ASSERT_NE(AttesaGlobale(), nullptr);
    AggiornaAttesaGlobale(QStringLiteral("Ancora"));
    EXPECT_EQ(AttesaGlobale()->Righe().value(0), "Ancora");
    ChiudiAttesaGlobale();
    EXPECT_EQ(AttesaGlobale(), nullptr);
    ChiudiAttesaGlobale();  // one closing too many does nothing
    EXPECT_EQ(LivelloAttesaGlobale(), 0);
    EXPECT_EQ(create, 1);
    EXPECT_EQ(libere, 1);
    qrv::services().CreaWaitForm = nullptr;
}

TEST(StatiAnnoPrecedente, CarriedOverAndEmptiedSections)
{
    EXPECT_EQ(StatiAnnoPrecedente(QStringLiteral("VCORV"), {}), "VOVOV");
    EXPECT_EQ(StatiAnnoPrecedente(QStringLiteral("CCCCCC"), {3, 5, 200}), "OOOOVO");
    EXPECT_EQ(StatiAnnoPrecedente(QStringLiteral("CC"), {4}), "OO");
}

TEST(RegistroTelematici, AmountsAndModules)
{
    const std::pair<const char*, const char*> importi[] = {
        {"12", "12,00"}, {"12.5", "12,50"}, {"7,25", "7,25"}, {" 3 ", "3,00"}, {"0,00", ""}, {"", ""}, {"1.234,57", ""}, {"abc", ""}};
    for (const auto& [in, out] : importi)
        EXPECT_EQ(FormattaImportoVirgola(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    const std::tuple<int, int, int> divisioni[] = {{7, 3, 3}, {6, 3, 2}, {0, 5, 0}, {5, 0, 0}, {1, 1, 1}};
    for (const auto& [a, b, r] : divisioni)
        EXPECT_EQ(DivPerEccesso(a, b), r) << a << '/' << b;
}

} // namespace
