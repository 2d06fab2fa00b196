// The field API by mask id: its values with no form open, and its edges on a
// built form (the selection edit's id 15, missing fields, ranges, pages,
// labels, registry links, commands).
#include <QCoreApplication>
#include <QDate>
#include <gtest/gtest.h>
#include <limits>
#include <map>

#include "database/resinfo.h"
#include "masks/engine/fieldapi.h"
#include "masks/engine/lookup.h"
#include "masks/engine/maskbuilder.h"
#include "masks/engine/maskform.h"
#include "masks/engine/maskobj.h"
#include "platform/dialogs.h"
#include "tests/masks/core/stampa_qt.h"
#include "tests/masks/engine/ambiente.h"

using namespace qrvtest;

namespace {

// A window stand-in that counts what the form asks of it.
struct VistaConta : TVistaMaskForm {
    int areaPagine = 0;
    int etichette = 0;
    void AggiornaAreaPagine() override { ++areaPagine; }
    void NuovaEtichetta(const TEtichettaSezione&) override { ++etichette; }
    bool Visibile() const override { return true; }
};

class CampiPerId : public ::testing::Test {
protected:
    FonteMaschere fonte;
    std::unique_ptr<TMaskForm> f;
    VistaConta vista;
    void SetUp() override
    {
        ImpostaFonteDefinizioni(&fonte);
        ASSERT_TRUE(CreaResInfoList(QStringLiteral("test-maschere.inf")));
        f = std::make_unique<TMaskForm>();
        BuildMaskForm(*f, ResQT);
        f->CollegaEventiCampi();
        f->Vista = &vista;
    }
    void TearDown() override
    {
        f.reset();
        FreeResInfoList();
        ImpostaFonteDefinizioni(nullptr);
    }
    qrv::DialogService& dialoghi() { return qrv::DialogService::instance(); }
};

} // namespace

TEST(CampiSenzaForm, EveryRoutineGivesItsEmptyValueAndShowsNothing)
{
    ASSERT_EQ(MaskFormCorrente(), nullptr);
    EXPECT_EQ(GetIdMaskAsString(101), "");
    EXPECT_EQ(GetIdMaskAsInteger(101), 0);
    EXPECT_EQ(GetIdMaskAsFloat(101), 0.0);
    EXPECT_EQ(GetIdMaskAsString(15), "");
    EXPECT_EQ(GetMaskObj(101), nullptr);
    EXPECT_EQ(GetIndiceMaskObj(101), -1);
    EXPECT_FALSE(EsisteIdMask(101));
    EXPECT_EQ(GetIdMaskByNomeCampo(QStringLiteral("qt001001")), -1);
    EXPECT_EQ(GetCurrIdRes(), -1);
    EXPECT_TRUE(IsMaskFormInserimento());
    EXPECT_FALSE(IsMaskFormRicalcolo());
    EXPECT_TRUE(GetSezioniVisibili({1, 2}));
    EXPECT_FALSE(GetSezioniChiuse({1, 2}));
    EXPECT_FALSE(CanFocusIdMask(101));
    EXPECT_EQ(AddIdMaskEditButton(101, 119, 0, QStringLiteral("x")), -1);
    EXPECT_EQ(SetIdMaskImageEditButton(101, 3, 0), -1);
    EXPECT_EQ(GetIdMaskEditButtonIndex(101, QStringLiteral("x")), -1);
    EXPECT_EQ(CreateLabelSezioneRiga(1, 10, 1, QStringLiteral("x"), 8, 0, -1, 0), -1);
    EXPECT_FALSE(GetBottoneMaskFormEnabled(cmSalva));
    EXPECT_FALSE(GetBottoneMaskFormVisible(cmSalva));
    // Writers do nothing, silently.
    SetIdMaskAsString(101, QStringLiteral("X"));
    SetIdMaskAsInteger(15, 3);
    SetIdMaskAsFloat(102, 1.5);
    ClearIdMaskRange(100, 120);
    SetIdMaskIntRange(106, 1, 2);
    SetIdMaskEnabledList({101}, false);
    SetIdMaskReadOnlyList({101}, true);
    SetIdMaskVisibleRange(101, 110, false);
    SetIdMaskObbligatorioList({101}, true);
    ClearIdMaskObbligatorioAll();
    SetFocusIdMask(101);
    SetStatoSezioni({1}, true, false, false);
    DisplayInfoMask(true, QStringLiteral("x"));
    FocusDisplayInfoMask(QStringLiteral("x"));
    AssignIdMaskToAnagrUnica(101, {}, {});
    AssignIdMaskExtToAnagrUnica({}, {});
    SetBottoniMaskFormVisible({cmSalva}, false);
    EXPECT_TRUE(qrv::DialogService::instance().shown().empty());
}

TEST_F(CampiPerId, TheSelectionEditAndMissingFields)
{
    f->TestoSelezione = QStringLiteral("abc");
    EXPECT_EQ(GetIdMaskAsInteger(15), 0);
    f->SetRicalcolo(true);
    f->CurrKey2 = 4;
    EXPECT_EQ(GetIdMaskAsInteger(15), 4);
    f->SetRicalcolo(false);
    SetIdMaskAsFloat(15, 2.5);
    EXPECT_EQ(f->TestoSelezione, "2,5");
    SetIdMaskAsInteger(15, 7);
    EXPECT_EQ(GetIdMaskAsString(15), "7");
    // Id 15 means the selection edit only where the routine says so.
    dialoghi().expect(QStringLiteral("Identificativo campo non trovato nella res"));
    EXPECT_EQ(GetIdMaskAsFloat(15), 0.0);
    ASSERT_EQ(dialoghi().shown().size(), 1u);
    EXPECT_EQ(dialoghi().shown()[0].text.split(QLatin1Char('\n')).size(), 6);
    EXPECT_EQ(GetIdMaskAsString(999, false), "");
    EXPECT_FALSE(CanFocusIdMask(15));
}

TEST_F(CampiPerId, ValuesRangesAndStates)
{
    SetIdMaskAsString(102, QStringLiteral("1234,567"));
    EXPECT_EQ(GetIdMaskAsString(102), "1234,57");  // the text without "."
    EXPECT_EQ(f->GetMaskObj(102, false)->TestoControllo(), "1.234,57");
    SetIdMaskAsString(101, QStringLiteral("ALFA"));
    ClearIdMaskRange(110, 100);  // the last below the first: nothing
    EXPECT_EQ(GetIdMaskAsString(101), "ALFA");
    ClearIdMaskRange(100, 102, false);
    EXPECT_EQ(GetIdMaskAsString(101), "");
    // Enabled lists skip fields without input type; read-only lists reach them.
    TMaskObj* chiave = f->GetMaskObjByNomeCampo(QStringLiteral("key1"));
    ASSERT_EQ(chiave->TipoInput(), 0);
    SetIdMaskEnabledList({101}, false);
    EXPECT_TRUE(f->GetMaskObj(101, false)->ReadOnly());
    EXPECT_FALSE(f->GetMaskObj(101, false)->Enabled());
    SetIdMaskReadOnlyRange(101, 101, false);
    EXPECT_TRUE(f->GetMaskObj(101, false)->Enabled());
    EXPECT_EQ(GetIdMaskByNomeCampo(QStringLiteral("QT001002")), 102);
    // Two fields with one mask id: the first, unless the second is current.
    auto doppio = std::make_unique<TMaskObj>(f->GetMaskObj(103, false)->ResInfoData());
    TMaskObj* secondo = doppio.get();
    f->MaskObjList.push_back(std::move(doppio));
    EXPECT_NE(GetMaskObj(103), secondo);
    f->CurrMaskObj = secondo;
    EXPECT_EQ(GetMaskObj(103), secondo);
    f->CurrMaskObj = nullptr;
}

TEST_F(CampiPerId, IdsFarApartAreFoundAsIdsCloseTogether)
{
    // A field whose id lies far beyond the others makes the form index its
    // ids another way: every id is still found at its first position.
    const int primo103 = GetIndiceMaskObj(103);
    ASSERT_GE(primo103, 0);
    TResInfoData lontano = f->GetMaskObj(103, false)->ResInfoData();
    lontano.IdMask = 50000000;
    f->MaskObjList.push_back(std::make_unique<TMaskObj>(lontano));
    f->MaskObjList.push_back(std::make_unique<TMaskObj>(f->GetMaskObj(103, false)->ResInfoData()));
    const int ultimo = int(f->MaskObjList.size()) - 1;
    EXPECT_EQ(GetIndiceMaskObj(50000000), ultimo - 1);
    EXPECT_EQ(GetIndiceMaskObj(103), primo103);
    EXPECT_EQ(f->GetMaskObj(102, false)->IdMask(), 102);
    EXPECT_EQ(GetIndiceMaskObj(49999999), -1);
    EXPECT_EQ(GetIndiceMaskObj(-5), -1);
    // Many ids far apart, alike in their low or high bits, some twice: each
    // found at its first position, none that is not there.
    const size_t prima = f->MaskObjList.size();
    std::vector<int> lontani;
    for (int k = 1; k <= 300; ++k)
        lontani.push_back(k % 3 == 0 ? k << 16 : k % 3 == 1 ? -k * 1000003 : 70000000 + k);
    for (const int id : lontani) {
        TResInfoData d = lontano;
        d.IdMask = id;
        f->MaskObjList.push_back(std::make_unique<TMaskObj>(d));
    }
    for (const int id : {3 << 16, -1000003, 50000000}) {
        TResInfoData d = lontano;
        d.IdMask = id;
        f->MaskObjList.push_back(std::make_unique<TMaskObj>(d));
    }
    for (size_t i = 0; i < lontani.size(); ++i)
        EXPECT_EQ(GetIndiceMaskObj(lontani[i]), int(prima + i)) << lontani[i];
    EXPECT_EQ(GetIndiceMaskObj(50000000), ultimo - 1);
    EXPECT_EQ(GetIndiceMaskObj(103), primo103);
    for (const int assente : {123456789, 301 << 16, -2 * 1000003, 70000301, 1 << 16})
        EXPECT_EQ(GetIndiceMaskObj(assente), -1) << assente;
    f->MaskObjList.resize(prima);
    // Back to ids close together: the index is made again.
    f->MaskObjList.erase(f->MaskObjList.end() - 2);
    EXPECT_EQ(GetIndiceMaskObj(50000000), -1);
    EXPECT_EQ(GetIndiceMaskObj(103), primo103);
}

TEST_F(CampiPerId, ManyIdsOfEveryKindAreFoundAtTheirFirstPositions)
{
    // Hundreds of fields, each id twice, among them zero, negative ones, the
    // extremes and ids that differ in their high bits only: every first
    // position is found, through a list that grows and shrinks.
    const TResInfoData modello = f->MaskObjList.front()->ResInfoData();
    std::vector<int> ids{0, -1, -5, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 1 << 30, 2 << 24};
    for (int i = 1; i <= 150; ++i)
        ids.push_back(i * 97 + (i % 3) * 65536);
    f->MaskObjList.clear();
    std::map<int, int> primi;
    for (int volta = 0; volta < 2; ++volta)
        for (int id : ids) {
            TResInfoData d = modello;
            d.IdMask = id;
            primi.emplace(id, int(f->MaskObjList.size()));
            f->MaskObjList.push_back(std::make_unique<TMaskObj>(d));
        }
    for (const auto& [id, posizione] : primi) {
        EXPECT_EQ(GetIndiceMaskObj(id), posizione) << id;
        if (!primi.count(id + 1) && id != std::numeric_limits<int>::max())
            EXPECT_EQ(GetIndiceMaskObj(id + 1), -1) << id + 1;
    }
    // The second copies gone: the index follows the shorter list.
    f->MaskObjList.resize(ids.size());
    for (const auto& [id, posizione] : primi)
        EXPECT_EQ(GetIndiceMaskObj(id), posizione) << id;
    f->MaskObjList.clear();
    EXPECT_EQ(GetIndiceMaskObj(0), -1);
}

TEST_F(CampiPerId, PagesLabelsAndInformation)
{
    // Hiding a visible page posts one relayout; hiding it again none.
    SetStatoSezioni({1, 2}, false, false, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(vista.areaPagine, 2);
    EXPECT_FALSE(GetSezioniVisibili({1}));
    SetStatoSezioni({1}, true, false, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(vista.areaPagine, 2);
    EXPECT_TRUE(GetSezioniChiuse({1}));
    EXPECT_FALSE(GetSezioniChiuse({1, 2}));
    EXPECT_TRUE(GetSezioniVisibili({7}));  // a page beyond the last is skipped
    // Labels: row 1 stands 42 pixels above the page, row 3 at its top.
    const int a = CreateLabelSezioneRiga(1, 10, 1, QStringLiteral("uno"), 8, 0, -1, 0);
    const int b = CreateLabelSezioneRiga(2, 10, 3, QStringLiteral("tre"), 8, 0, -1, 0);
    EXPECT_EQ(f->EtichetteSezione[size_t(a)].top, -36);
    EXPECT_EQ(f->EtichetteSezione[size_t(b)].top, 0);
    EXPECT_EQ(CreateLabelSezioneRiga(3, 10, 1, QStringLiteral("no"), 8, 0, -1, 0), -1);
    EXPECT_EQ(vista.etichette, 2);
    // The information list.
    DisplayInfoMaskLines(true, {QStringLiteral("A - Prima"), QStringLiteral("B - Seconda")});
    EXPECT_EQ(f->InfoRighe, QStringList{QStringLiteral("A - Prima\r\nB - Seconda")});
    DisplayInfoMask(true, QStringLiteral("senza trattino"));
    DisplayInfoMask(false, QStringLiteral("01 - Gennaio"));
    DisplayInfoMask(false, QStringLiteral("02 - Febbraio"));
    FocusDisplayInfoMask(QStringLiteral("02"));
    EXPECT_EQ(f->InfoIndiceFocus, 2);
}

TEST_F(CampiPerId, RegistryLinksButtonsAndCommands)
{
    dialoghi().expect(QStringLiteral("Tipo di input valido: [TIPO_INPUT_STRINGA, TIPO_INPUT_STRING_NUMERICA]"));
    AssignIdMaskToAnagrUnica(102, {}, {});
    EXPECT_TRUE(f->GetMaskObj(102, false)->EditButtons().empty());
    AssignIdMaskToAnagrUnica(101, {}, {});
    const auto& eb = f->GetMaskObj(101, false)->EditButtons();
    ASSERT_EQ(eb.size(), 2u);
    EXPECT_EQ(eb[0].Key, 119);
    EXPECT_EQ(eb[0].ImageIndex, 84);
    EXPECT_EQ(eb[0].Hint, "Tabella anagrafica");
    EXPECT_EQ(eb[1].Key, 116);
    EXPECT_EQ(eb[1].ImageIndex, 38);
    EXPECT_EQ(eb[1].Hint, "Visualizza/Gestione informazioni anagrafica");
    EXPECT_TRUE(f->GetMaskObj(101, false)->LinkAnagrUnica);
    dialoghi().expect(QStringLiteral("Numero NomeCampiAnagrUnica <> IdMaskDest"));
    AssignIdMaskToAnagrUnica(108, {QStringLiteral("cogn_rag_s")}, {101, 102});
    dialoghi().expect(QStringLiteral("Nome campi anagrafica unica non assegnato"));
    AssignIdMaskExtToAnagrUnica({}, {});
    AssignIdMaskToAnagrUnica(15, {QStringLiteral("cogn_rag_s")}, {101});
    EXPECT_EQ(f->NomeCampiAUExt, QStringList{QStringLiteral("cogn_rag_s")});

    const int i = AddIdMaskEditButton(103, 120, 5, QStringLiteral("Calcola"), true, QStringLiteral("Calcolo"));
    EXPECT_EQ(i, 0);
    EXPECT_EQ(GetIdMaskEditButtonIndex(103, QStringLiteral("CALCOLO")), 0);
    EXPECT_EQ(SetIdMaskImageEditButton(103, 9, 0), -1);
    EXPECT_EQ(f->GetMaskObj(103, false)->EditButtons()[0].ImageIndex, 9);

    f->ImpostaComandi();
    EXPECT_FALSE(GetBottoneMaskFormVisible(cmNuovo));  // hidden in a single-row section
    EXPECT_TRUE(GetBottoneMaskFormVisible(cmSalva));
    SetBottoniMaskFormEnabled({cmSalva, 99}, false);
    EXPECT_FALSE(GetBottoneMaskFormEnabled(cmSalva));
    SetBottoniMaskFormVisible({cmStampa}, false);
    EXPECT_FALSE(GetBottoneMaskFormVisible(cmStampa));
}

TEST_F(CampiPerId, TheHintOfAFieldSaysWhatItTakes)
{
    auto hint = [&](int idMask) {
        THintCampo h;
        f->GetMaskObj(idMask, false)->HandleShowHint(h);
        return h;
    };
    EXPECT_EQ(hint(105).Testo, "F8 Calendario");
    // A month list: its codes one per line, at most 13, then "Altro..".
    for (int i = 13; i <= 20; ++i)
        AddIdMaskItemComboBox(110, QString::number(i), QString());
    const THintCampo mesi = hint(110);
    EXPECT_EQ(mesi.Caption, "F8 Elenco valori");
    EXPECT_EQ(mesi.Testo.split(QLatin1Char('\n')).size(), 14);
    EXPECT_TRUE(mesi.Testo.endsWith("Altro.."));
    SetIdMaskAsString(109, QStringLiteral("s"));
    EXPECT_EQ(hint(109).Caption, "Descrizione valore");
    EXPECT_EQ(hint(109).Testo, "S: Si");
    const THintCampo sola = hint(104);
    EXPECT_EQ(sola.Caption, "Informazione");
    EXPECT_EQ(sola.Testo, "Campo di sola lettura");
    // A required empty field with a help text shows the help alone.
    SetIdMaskObbligatorioList({101}, true);
    EXPECT_EQ(hint(101).Testo, "Campo obbligatorio");
    f->GetMaskObj(101, false)->HelpCaption = QStringLiteral("Denominazione");
    f->GetMaskObj(101, false)->HelpText = QStringLiteral("La denominazione della societa");
    const THintCampo aiuto = hint(101);
    EXPECT_EQ(aiuto.Caption, "Denominazione");
    EXPECT_EQ(aiuto.Testo, "La denominazione della societa");
    EXPECT_EQ(aiuto.HideTimeout, 3000);
}

TEST_F(CampiPerId, EnteringAListFieldListsItsCodesAndSelectsItsValue)
{
    TMaskObj* o = f->GetMaskObj(101, false);
    o->SetTipoInput(23);
    AddIdMaskItemComboBox(101, QStringLiteral("A-1"), QStringLiteral("Prima"));
    AddIdMaskItemComboBox(101, QStringLiteral("A-2"), QStringLiteral("Seconda"));
    SetIdMaskAsString(101, QStringLiteral("A-2"));
    ASSERT_EQ(GetIdMaskAsString(101), "A-2");
    f->EntrataCampo(o);
    EXPECT_EQ(f->InfoCaption, "Doppio click per selezionare");
    EXPECT_EQ(f->InfoRighe, (QStringList{QStringLiteral("A-1 - Prima"), QStringLiteral("A-2 - Seconda")}));
    EXPECT_EQ(f->InfoIndiceFocus, 1);
}

TEST_F(CampiPerId, TheBrowserStatementOfEachLookupType)
{
    const QString oggi = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
    const QString cap = QStringLiteral("select key1, prov, cap, comune, zonepostal from tbgen_cfdati15 where "
                                       "(datafineval is null) or ( datafineval >= \"") + oggi + QStringLiteral("\" ) ");
    const std::vector<std::pair<int, QString>> casi{
        {100, QStringLiteral("select key1, cogn_rag_s, nome from au_2025")},
        {101, QStringLiteral("select part_iva, cogn_rag_s, nome from au_2025 where part_iva <> \"\"")},
        {102, QStringLiteral("select * from tbgen_regioni")},
        {111, QStringLiteral("select * from tbgen_inpdai")},
        {114, QStringLiteral("select * from tbgen_tabcatas")},
        {117, cap},
        {120, cap},
        {121, QStringLiteral("select key1, cogn_rag_s, nome from au_2025 where length(key1) >= 16")},
        {122, QStringLiteral("select * from tbgen_ateco2025")},
        {99, QString()},
    };
    for (const auto& [tipo, sql] : casi)
        EXPECT_EQ(SQLBrowserLookup(tipo), sql) << tipo;
}
