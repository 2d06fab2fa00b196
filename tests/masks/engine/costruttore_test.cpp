// The mask builder on the layout that uses every marker: pages, the fields
// placed and passed over, the geometry by the builder's rules measured with a
// fixed font, and the layout errors with their exact lines.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "database/resinfo.h"
#include "masks/engine/geometria.h"
#include "masks/engine/maskbuilder.h"
#include "masks/engine/maskform.h"
#include "platform/errors.h"
#include "tests/masks/core/stampa_qt.h"
#include "tests/masks/engine/ambiente.h"

using namespace qrvtest;

namespace {

// Builds the fixture sections without a database.
class Costruttore : public ::testing::Test {
protected:
    FonteMaschere fonte;
    void SetUp() override
    {
        ImpostaFonteDefinizioni(&fonte);
        ASSERT_TRUE(CreaResInfoList(QStringLiteral("test-maschere.inf")));
    }
    void TearDown() override
    {
        FreeResInfoList();
        ImpostaFonteDefinizioni(nullptr);
    }
    // The error text of a build of QM over another layout text ("" when it builds).
    QString errore(const QString& layout)
    {
        fonte.file[QStringLiteral("qrv-2025-qm.msk")] = layout;
        TMaskForm f;
        try {
            BuildMaskForm(f, ResQM);
        } catch (const qrv::EEccezione& e) {
            return QString::fromStdString(e.what());
        }
        return QString();
    }
};

// Six pixels a character, thirteen a line, whatever the style.
TMisuratore fisso()
{
    return {[](const QString& t, const TAspettoPezzo&) { return 6 * int(t.size()); },
            [](const TAspettoPezzo&) { return 13; }};
}

const TGeomCampo* campo(const TGeometriaMaschera& g, const TMaskForm& f, int idMask)
{
    for (const TGeomCampo& c : g.campi)
        if (f.MaskObjList[size_t(c.campo)]->IdMask() == idMask)
            return &c;
    return nullptr;
}

} // namespace

TEST_F(Costruttore, PagesFieldsAndTheirPlacementFollowTheMarkers)
{
    TMaskForm f;
    BuildMaskForm(f, ResQM);
    EXPECT_EQ(f.Caption, "Quadro QM - Marcatori");
    // Page 4 follows a gap and is not read.
    ASSERT_EQ(f.Pagine.size(), 2u);
    EXPECT_EQ(f.Pagine[0].caption, "Prima pagina");
    EXPECT_EQ(f.Pagine[1].caption, "Pagina 2");
    EXPECT_EQ(f.Pagine[0].info.NomeFilePDFModello, "modello-qm.pdf");
    EXPECT_EQ(f.Pagine[0].info.PaginaPDFModello, 1);

    // The description's fields in column order, then the layout's extra field.
    ASSERT_EQ(f.MaskObjList.size(), 14u);
    EXPECT_EQ(f.MaskObjList.back()->Section(), "#50");
    EXPECT_TRUE(f.MaskObjList.back()->NomeCampo().isEmpty());
    // Placed in marker order; a field without input type or mask id, the row
    // keys and the audit columns are passed over and end with input type 0.
    std::vector<int> piazzati;
    ASSERT_TRUE(f.Piazzamenti);
    for (const TPiazzamentoCampo& p : *f.Piazzamenti)
        piazzati.push_back(f.MaskObjList[size_t(p.campo)]->IdMask());
    EXPECT_EQ(piazzati, (std::vector<int>{201, 203, 205, 206, 207, 208, 250, 209}));
    for (const char* nome : {"key1", "qm002", "qm004", "newstatus", "ultmoddate", "username"})
        EXPECT_EQ(f.GetMaskObjByNomeCampo(QString::fromLatin1(nome))->TipoInput(), 0) << nome;
    // The display override of the memo; an "I" section of a missing field changes nothing.
    EXPECT_EQ(f.GetMaskObj(206, false)->ResInfoData().NumRighe, 3);
    EXPECT_EQ(f.GetMaskObj(206, false)->ResInfoData().NumCol, 40);
    EXPECT_EQ(f.GetMaskObj(209, false)->Sezione, 2);
}

TEST_F(Costruttore, GeometryFollowsTheBuildersRules)
{
    TMaskForm f;
    BuildMaskForm(f, ResQM);
    const TGeometriaMaschera g = CalcolaGeometria(f, fisso(), 790);
    // Line 1 of page 1: the tilde piece, then the plain one; lines 13 high, 11 apart.
    ASSERT_GE(g.etichette.size(), 2u);
    EXPECT_EQ(g.etichette[0].rect, QRect(3, 6, 12, 13));
    EXPECT_EQ(g.etichette[0].tipo, tpTilde);
    EXPECT_EQ(g.etichette[1].rect.topLeft(), QPoint(15, 6));
    // "___" is a rule across the page on line 6.
    ASSERT_EQ(g.regole.size(), 1u);
    EXPECT_EQ(g.regole[0].rect, QRect(3, 126, 782, 2));
    // A control stands after the text up to its marker (plus 6, down to a
    // multiple of 5), 4 left and 5 up; its room reaches the page's edge when
    // only blanks follow, else the run of blanks from the marker.
    struct Atteso {
        int idMask;
        QRect rect;
        int maxWidth;
    };
    const Atteso attesi[] = {
        {201, QRect(74, 49, 41, 19), 710},    // text of 20, five visible characters by the layout
        {203, QRect(195, 49, 111, 19), 40},   // amount of 15, "fine" follows
        {205, QRect(124, 145, 118, 19), 110}, // the description's visible characters give way to the layout's
        {206, QRect(268, 147, 286, 60), 515}, // memo 40 by 3, 5 left and 3 up
        {207, QRect(58, 3, 18, 18), 35},      // check box
        {208, QRect(124, 1, 94, 19), 100},    // date: a popup edit
    };
    for (const Atteso& a : attesi) {
        const TGeomCampo* c = campo(g, f, a.idMask);
        ASSERT_NE(c, nullptr) << a.idMask;
        EXPECT_EQ(c->rect, a.rect) << a.idMask;
        EXPECT_EQ(c->maxWidth, a.maxWidth) << a.idMask;
    }
    EXPECT_EQ(g.altezzaPagine, (std::vector<int>{166, 46}));
}

TEST_F(Costruttore, SizesOfControlsByKind)
{
    TMaskForm f;
    BuildMaskForm(f, ResQT);
    struct Caso {
        int idMask;
        QSize atteso;
    };
    // Text edits 7 n + 6 (9 n + 6 up to 2), popups 18 more.
    const Caso casi[] = {{101, {426, 19}}, {108, {83, 19}}, {110, {42, 19}}, {105, {94, 19}}, {109, {33, 19}}, {111, {286, 60}}};
    for (const Caso& c : casi)
        EXPECT_EQ(DimensioneControllo(*f.GetMaskObj(c.idMask, false)), c.atteso) << c.idMask;
    // Edit buttons line up one pixel apart from the control; the description
    // label follows the last one.
    const std::vector<QRect> b = RettangoliEditButton(QRect(10, 5, 100, 19), {19, 19 + 30 + 16});
    EXPECT_EQ(b[0], QRect(111, 5, 19, 19));
    EXPECT_EQ(b[1], QRect(131, 5, 65, 19));
    EXPECT_EQ(RettangoloDescrizione(QRect(10, 5, 100, 19), b, 400), QRect(199, 7, 400 - 186 - 15, 17));
}

TEST_F(Costruttore, LayoutErrorsStopTheBuildWithTheirLines)
{
    const QString pagina = QStringLiteral("[Pagina 1]\n###\nRiga  :      \n");
    struct Caso {
        QString layout;
        QStringList righe;
    };
    const Caso casi[] = {
        {QStringLiteral("[Pagina 1]\nTitolo=senza testo\n"),
         {QStringLiteral("Nome file: "), QStringLiteral("Sezione: Pagina 1"), QStringLiteral("Campo ### non trovato")}},
        {QStringLiteral("[Pagina 1]\n###\nCampo #99\n"),
         {QStringLiteral("Sezione non trovata nel file Msk!!!."), QStringLiteral("Sezione: #99")}},
        {pagina + QStringLiteral("[#60]\nTipoInput=1\nIdMask=201\n"),
         {QStringLiteral("IdMask duplicato!!!"), QStringLiteral("IdMask: 201"), QStringLiteral("Section: #60")}},
        {QStringLiteral("[Pagina 1]\n###\nStrano #61\n[#61]\nTipoInput=17\nIdMask=261\n"),
         {QStringLiteral("Tipo input non trovato:17")}},
    };
    for (const Caso& c : casi) {
        const QString e = errore(c.layout);
        for (const QString& r : c.righe)
            EXPECT_TRUE(e.contains(r)) << e.toStdString() << " lacks " << r.toStdString();
    }
    // A layout that is not stored: no pages, every field without control.
    fonte.file.remove(QStringLiteral("qrv-2025-qm.msk"));
    TMaskForm f;
    BuildMaskForm(f, ResQM);
    EXPECT_TRUE(f.Pagine.empty());
    for (const auto& o : f.MaskObjList)
        EXPECT_EQ(o->TipoInput(), 0);
}

TEST_F(Costruttore, ALabelIsCutToThePageByItsPlainWidth)
{
    // Plain text 6 pixels a character, bold 8: a tilde piece is cut only when
    // its plain width reaches the page, and otherwise keeps its bold width.
    const TMisuratore misura{[](const QString& t, const TAspettoPezzo& a) { return (a.stile & fsBold ? 8 : 6) * int(t.size()); },
                             [](const TAspettoPezzo&) { return 13; }};
    fonte.file[QStringLiteral("qrv-2025-qm.msk")] =
        QStringLiteral("[Pagina 1]\n###\n~%1~\n~%2~\n%3\n").arg(QString(30, QLatin1Char('A')), QString(40, QLatin1Char('B')),
                                                                QString(30, QLatin1Char('C')));
    TMaskForm f;
    BuildMaskForm(f, ResQM);
    const TGeometriaMaschera g = CalcolaGeometria(f, misura, 200);
    ASSERT_EQ(g.etichette.size(), 3u);
    // 3 + 180 < 200 in plain: the bold 240 stays and runs past the page.
    EXPECT_EQ(g.etichette[0].rect, QRect(3, 6, 240, 13));
    // 3 + 240 reaches the page: cut to 200 - 3 - 8.
    EXPECT_EQ(g.etichette[1].rect, QRect(3, 30, 189, 13));
    // A plain piece just short of the page keeps its width; lines 13 + 11 apart.
    EXPECT_EQ(g.etichette[2].rect, QRect(3, 54, 180, 13));
}

TEST_F(Costruttore, FieldHelpsComeFromTheSectionsHelpFile)
{
    TMaskForm f;
    BuildMaskForm(f, ResQM);
    TMaskObj* campo = f.GetMaskObj(201, false);
    ASSERT_NE(campo, nullptr);
    EXPECT_TRUE(campo->HelpText.isEmpty());  // no help file stored: no helps, no message
    fonte.file[QStringLiteral("qrv-2025-qm.hfc")] =
        QStringLiteral("[%1]\nTitolo=Aiuto\nTesto=Prima riga$seconda riga\n[key1]\nTitolo=Chiave\n").arg(campo->NomeCampo());
    TMaskForm g;
    BuildMaskForm(g, ResQM);
    EXPECT_EQ(g.GetMaskObj(201, false)->HelpCaption, "Aiuto");
    EXPECT_EQ(g.GetMaskObj(201, false)->HelpText, "Prima riga\r\nseconda riga");
    // A field without control and input type takes no help.
    EXPECT_TRUE(g.GetMaskObjByNomeCampo(QStringLiteral("key1"))->HelpCaption.isEmpty());
}

// A section built again is built from what was read the first time while its
// description and layout stay as they were, and from the new texts as soon as
// either changes; each form gets fields of its own.
TEST_F(Costruttore, ABuildAgainFollowsChangedTexts)
{
    TMaskForm primo;
    BuildMaskForm(primo, ResQM);
    TMaskForm secondo;
    BuildMaskForm(secondo, ResQM);
    ASSERT_EQ(primo.MaskObjList.size(), secondo.MaskObjList.size());
    EXPECT_EQ(secondo.Pagine[0].caption, "Prima pagina");
    primo.GetMaskObj(201, false)->SetAsString(QStringLiteral("solo nel primo"));
    EXPECT_NE(secondo.GetMaskObj(201, false)->AsString(), "solo nel primo");

    // A new layout text: its pages and markers.
    fonte.file[QStringLiteral("qrv-2025-qm.msk")] = QStringLiteral("[Pagina 1]\nTitolo=Nuova\n###\nRiga  :      \n");
    TMaskForm nuovoLayout;
    BuildMaskForm(nuovoLayout, ResQM);
    ASSERT_EQ(nuovoLayout.Pagine.size(), 1u);
    EXPECT_EQ(nuovoLayout.Pagine[0].caption, "Nuova");

    // A new description under the same resource id: its column's keys.
    const QString res = QStringLiteral("qrv-2025-qm.res");
    fonte.file[res].replace(QStringLiteral("IdMask=201\n"), QStringLiteral("IdMask=201\nHint=Nuovo suggerimento\n"));
    FreeResInfoList();
    ASSERT_TRUE(CreaResInfoList(QStringLiteral("test-maschere.inf")));
    TMaskForm nuovaDescrizione;
    BuildMaskForm(nuovaDescrizione, ResQM);
    EXPECT_EQ(nuovaDescrizione.GetMaskObj(201, false)->ResInfoData().Hint, "Nuovo suggerimento");
    EXPECT_TRUE(nuovoLayout.GetMaskObj(201, false)->ResInfoData().Hint.isEmpty());

    // The description changed in memory: its title, then its layout's name.
    GetResInfo(ResQM)->Ini().WriteString(QStringLiteral("globale"), QStringLiteral("Titolo"), QStringLiteral("Altro titolo"));
    TMaskForm nuovoTitolo;
    BuildMaskForm(nuovoTitolo, ResQM);
    EXPECT_EQ(nuovoTitolo.Caption, "Altro titolo");
    EXPECT_EQ(nuovoTitolo.Pagine[0].caption, "Nuova");
    fonte.file[QStringLiteral("altro-qm.msk")] = QStringLiteral("[Pagina 1]\nTitolo=Altro layout\n###\nRiga  :      \n");
    SetFileMSKRes(ResQM, QStringLiteral("altro-qm.msk"));
    TMaskForm altroLayout;
    BuildMaskForm(altroLayout, ResQM);
    EXPECT_EQ(altroLayout.Caption, "Altro titolo");
    EXPECT_EQ(altroLayout.Pagine[0].caption, "Altro layout");
}

namespace {

// Everything a field shows or decides with.
QString statoCampo(const TMaskObj& o, const TMaskForm& f)
{
    int iMin = 0, iMax = 0;
    double fMin = 0, fMax = 0;
    o.Campo().GetIntRange(iMin, iMax);
    o.Campo().GetFloatRange(fMin, fMax);
    QStringList bottoni;
    for (const TEditButton& b : o.EditButtons())
        bottoni << b.Hint + QString::number(b.Key) + QString::number(b.ImageIndex);
    return QStringList{o.Section(), QString::number(o.TipoInput()), o.AsString(), o.TestoControllo(),
                       QString::number(o.ReadOnly()) + QString::number(o.Enabled()) + QString::number(o.Visible()) +
                           QString::number(o.Obbligatorio()) + QString::number(o.Campo().ValorePredefinito()) +
                           QString::number(o.Campo().TestoRosso()) + QString::number(o.Campo().Spuntato()) +
                           QString::number(o.LinkAnagrUnica) + QString::number(o.HaEtichettaDescrizione()) +
                           QString::number(o.MaskForm() == &f) + QString::number(bool(o.OnEnter)) +
                               QString::number(o.FormEventi() != nullptr),
                       o.Caption(), o.Hint(), QString::number(o.ImageIndex()), QString::number(o.ImageSize()),
                       QStringLiteral("%1 %2 %3 %4").arg(iMin).arg(iMax).arg(fMin).arg(fMax),
                       o.Campo().ComboBoxValore().join(u','), o.Campo().ComboBoxDescrizione().join(u','),
                       bottoni.join(u','), o.TestoDescrizione(), o.ResInfoData().Hint, o.HelpText, o.HelpCaption,
                       o.NomeCampiAU.join(u','), QString::number(o.Sezione), QString::number(o.Ordine),
                       QString::number(o.MaxWidth)}
        .join(u'|');
}

} // namespace

// The fields a form leaves behind serve the next form of the same section
// as if it were built anew, whatever the first form did to them; changed
// texts build fresh fields.
TEST_F(Costruttore, KeptFieldsComeBackAsNewlyBuilt)
{
    TCampiTenuti tenuti;
    auto primo = std::make_unique<TMaskForm>();
    BuildMaskForm(*primo, ResQM, &tenuti);
    std::vector<const TMaskObj*> usati;
    for (auto& o : primo->MaskObjList) {
        usati.push_back(o.get());
        o->SetAsString(QStringLiteral("12"));
        o->SetIntRange(3, 4);
        o->SetFloatRange(5, 6);
        o->AddItemComboBox(QStringLiteral("Z"), QStringLiteral("Zeta"));
        o->SetReadOnly(true);
        o->SetEnabled(false);
        o->SetVisible(false);
        o->SetObbligatorio(true);
        o->SetCaption(QStringLiteral("altro"));
        o->SetHint(QStringLiteral("altro"));
        o->SetImageIndex(7);
        o->SetImageSize(32);
        o->AddEditButton(QStringLiteral("in piu"), 1, 2);
        o->Sezione = 9;
        o->Ordine = 99;
        o->MaxWidth = 5;
        o->LinkAnagrUnica = true;
        o->NomeCampiAU << QStringLiteral("x");
        o->HelpText = QStringLiteral("aiuto");
    }
    primo->CollegaEventiCampi();
    TResInfoData d = primo->MaskObjList[1]->ResInfoData();
    d.Hint = QStringLiteral("cambiato");
    primo->MaskObjList[1]->SetResInfoData(d);
    primo->MaskObjList[2]->SetTipoInput(0);
    primo->MaskObjList[3]->DeleteEditButtons();
    // A field under another id, found by it: the first form's index knows
    // that id and not the field's own.
    const int idCambiato = 206;
    const int posizioneCambiata = primo->GetIndiceMaskObj(idCambiato);
    ASSERT_GT(posizioneCambiata, 3);  // none of the fields changed above
    TMaskObj* cambiato = primo->MaskObjList[size_t(posizioneCambiata)].get();
    TResInfoData altroId = cambiato->ResInfoData();
    altroId.IdMask = 9999;
    cambiato->SetResInfoData(altroId);
    EXPECT_EQ(primo->GetIndiceMaskObj(9999), posizioneCambiata);
    EXPECT_EQ(primo->GetIndiceMaskObj(idCambiato), -1);
    RendiCampi(*primo, tenuti);
    primo.reset();

    TMaskForm nuovo;
    BuildMaskForm(nuovo, ResQM);
    TMaskForm ripreso;
    BuildMaskForm(ripreso, ResQM, &tenuti);
    ASSERT_EQ(ripreso.MaskObjList.size(), nuovo.MaskObjList.size());
    EXPECT_EQ(ripreso.MaskObjList[0].get(), usati[0]);
    // The field has its own id again, first thing asked.
    EXPECT_EQ(ripreso.GetIndiceMaskObj(idCambiato), posizioneCambiata);
    for (size_t i = 0; i < nuovo.MaskObjList.size(); ++i)
        EXPECT_EQ(statoCampo(*ripreso.MaskObjList[i], ripreso), statoCampo(*nuovo.MaskObjList[i], nuovo)) << i;
    EXPECT_EQ(ripreso.GetMaskObj(201, false), ripreso.MaskObjList[size_t(ripreso.GetIndiceMaskObj(201))].get());
    // Every id where a new form has it, and no other.
    std::vector<int> ids{9999, -1, 0, 1, 100000};
    for (const auto& o : nuovo.MaskObjList)
        ids.push_back(o->IdMask());
    for (int id : ids)
        EXPECT_EQ(ripreso.GetIndiceMaskObj(id), nuovo.GetIndiceMaskObj(id)) << id;

    // A new layout text: new fields from it.
    RendiCampi(ripreso, tenuti);
    fonte.file[QStringLiteral("qrv-2025-qm.msk")] = QStringLiteral("[Pagina 1]\nTitolo=Nuova\n###\nRiga  :      \n");
    TMaskForm altro;
    BuildMaskForm(altro, ResQM, &tenuti);
    EXPECT_NE(altro.MaskObjList[0].get(), usati[0]);
    TMaskForm altroNuovo;
    BuildMaskForm(altroNuovo, ResQM);
    for (size_t i = 0; i < altroNuovo.MaskObjList.size(); ++i)
        EXPECT_EQ(statoCampo(*altro.MaskObjList[i], altro), statoCampo(*altroNuovo.MaskObjList[i], altroNuovo)) << i;
}

namespace {

// What a form and its callback heard of a script of control events on its
// fields: the events, the current and previous field, the modified flag.
QStringList ascoltato(TMaskForm& f)
{
    eventi().clear();
    TMaskObj* testo = f.GetMaskObj(201, false);
    TMaskObj* spunta = f.GetMaskObj(207, false);
    testo->HandleOnEnter();
    testo->HandleOnKeyDown('A', 0);
    testo->HandleOnKeyPress(QLatin1Char('b'));
    testo->HandleOnChange(QStringLiteral("ab"));
    testo->HandleOnClick();
    testo->HandleCloseUp();
    testo->AddEditButton(QStringLiteral("prova"), 1, VK_F6);
    testo->HandleOnKeyDown(VK_F6, 0);
    testo->HandleOnExit();
    spunta->HandleOnToggle(true);
    QStringList r;
    for (const Evento& e : eventi())
        r << QStringLiteral("%1 %2 %3").arg(e.msg).arg(e.wParam).arg(e.lParam);
    r << QString::number(f.CurrMaskObj ? f.CurrMaskObj->IdMask() : -1)
      << QString::number(f.PrevMaskObj ? f.PrevMaskObj->IdMask() : -1) << QString::number(f.QuadroModificato());
    return r;
}

} // namespace

// A form hears its fields' events, built or kept ones, once it connects them,
// exactly as through hooks of its own on every field; a hook set on a field
// afterwards takes its event instead, one set before is dropped.
TEST_F(Costruttore, FieldEventsReachTheirFormUnlessAHookTakesThem)
{
    TCampiTenuti tenuti;
    for (int giro = 0; giro < 2; ++giro) {  // new fields, then kept ones
        SCOPED_TRACE(giro);
        auto f = std::make_unique<TMaskForm>();
        f->HandleEvent = CallbackRegistra;
        BuildMaskForm(*f, ResQM, &tenuti);
        int primaDelCollegamento = 0;
        f->GetMaskObj(201, false)->OnClick = [&](TMaskObj*) { ++primaDelCollegamento; };
        for (const auto& o : f->MaskObjList)
            EXPECT_EQ(o->FormEventi(), nullptr);
        f->CollegaEventiCampi();
        for (const auto& o : f->MaskObjList)
            EXPECT_EQ(o->FormEventi(), f.get());

        // The same form with every hook set to the form's own handlers.
        TMaskForm g;
        g.HandleEvent = CallbackRegistra;
        BuildMaskForm(g, ResQM);
        g.CollegaEventiCampi();
        for (auto& o : g.MaskObjList) {
            TMaskObj* c = o.get();
            c->OnEnter = [&g](TMaskObj* s) { g.EntrataCampo(s); };
            c->OnExit = [&g](TMaskObj* s) { g.UscitaCampo(s); };
            c->OnClick = [&g](TMaskObj* s) { g.ClickCampo(s); };
            c->OnCloseUp = [&g](TMaskObj* s) { g.CloseUpCampo(s); };
            c->OnChange = [&g](TMaskObj* s) { g.ModificaCampo(s); };
            c->OnKeyDown = [&g](TMaskObj* s, int& k, int sh) { g.TastoCampo(s, k, sh); };
            c->OnKeyPress = [](TMaskObj*, QChar&) {};
            c->OnEditButtonClick = [&g](TMaskObj* s, int i) { g.PulsanteCampo(s, i); };
        }
        const QStringList attesi = ascoltato(g);
        EXPECT_EQ(ascoltato(*f), attesi);
        EXPECT_EQ(primaDelCollegamento, 0);
        EXPECT_GE(attesi.size(), 10);

        // A hook of other code: its event goes there, the others to the form.
        QStringList presi;
        f->GetMaskObj(201, false)->OnClick = [&](TMaskObj* s) { presi << s->NomeCampo(); };
        f->GetMaskObj(201, false)->OnKeyPress = [&](TMaskObj*, QChar& k) { k = QLatin1Char('Z'); };
        eventi().clear();
        f->GetMaskObj(201, false)->HandleOnClick();
        f->GetMaskObj(203, false)->HandleOnClick();
        EXPECT_EQ(f->GetMaskObj(201, false)->HandleOnKeyPress(QLatin1Char('b')), QLatin1Char('Z'));
        EXPECT_EQ(presi, QStringList{f->GetMaskObj(201, false)->NomeCampo()});
        ASSERT_EQ(eventi().size(), 1u);
        EXPECT_EQ(eventi()[0].msg, MSG_ON_CLICK);
        EXPECT_EQ(eventi()[0].wParam, 203);
        RendiCampi(*f, tenuti);
    }
}

// A field set back to a copy of itself takes the copy's buttons, control
// flag, description label and lookup source again after any one write of
// them, whatever else it kept.
TEST_F(Costruttore, AFieldSetBackUndoesEachWriteOfItsButtonsAndSources)
{
    TMaskForm f;
    BuildMaskForm(f, ResQM);
    const TResInfoData dati = f.GetMaskObj(201, false)->ResInfoData();
    static int fintoDataSet;  // only its address is kept
    qrv::TDataSet* const sorgente = reinterpret_cast<qrv::TDataSet*>(&fintoDataSet);
    const auto stato = [](const TMaskObj& o) {
        QStringList r;
        for (const TEditButton& b : o.EditButtons())
            r << b.Hint + QString::number(b.Key) + QString::number(b.ImageIndex);
        r << QString::number(o.HaEtichettaDescrizione()) + QString::number(o.HaControllo()) +
                 QString::number(o.LookupAperto());
        return r.join(u'|');
    };
    struct Caso {
        const char* nome;
        std::function<void(TMaskObj&)> prima, scrittura;
    };
    const auto bottone = [](TMaskObj& o) { o.AddEditButton(QStringLiteral("b"), 1, 2); };
    const Caso casi[] = {
        {"a button added", {}, bottone},
        {"a button's image", bottone, [](TMaskObj& o) { o.SetImageEditButton(0, 7); }},
        {"the buttons deleted", bottone, [](TMaskObj& o) { o.DeleteEditButtons(); }},
        {"no input type", {}, [](TMaskObj& o) { o.SetTipoInput(0); }},
        {"a lookup source", {}, [&](TMaskObj& o) { o.SetDBLookup(QString(), QString(), sorgente, QStringLiteral("key1")); }},
        {"the lookup source cleared", [&](TMaskObj& o) { o.SetDBLookup(QString(), QString(), sorgente, QStringLiteral("key1")); },
         [](TMaskObj& o) { o.SetDBLookup(QString(), QString(), nullptr, QString()); }},
    };
    for (const Caso& c : casi) {
        TMaskObj o(dati);
        o.CreateControl(&f, 1);
        if (c.prima)
            c.prima(o);
        const std::unique_ptr<TMaskObj> iniziale = o.Copia();
        const QString atteso = stato(*iniziale);
        c.scrittura(o);
        EXPECT_NE(stato(o), atteso) << c.nome;  // the write shows
        o.Ripristina(*iniziale, &f);
        EXPECT_EQ(stato(o), atteso) << c.nome;
        c.scrittura(o);  // a second round from the same copy
        o.Ripristina(*iniziale, &f);
        EXPECT_EQ(stato(o), atteso) << c.nome;
    }
}
