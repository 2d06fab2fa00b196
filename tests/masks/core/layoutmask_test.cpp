#include <gtest/gtest.h>

#include "stampa_qt.h"

#include "masks/core/layoutmask.h"
#include "platform/errors.h"

namespace {

QString erroreDi(const std::function<void()>& f)
{
    try {
        f();
    } catch (const qrv::EEccezione& e) {
        return e.message();
    }
    return QStringLiteral("<nessun errore>");
}

TResInfoData campo(const char* sezione, int tipoInput, int idMask, const char* nomeCampo = nullptr)
{
    TResInfoData d;
    d.Section = QString::fromLatin1(sezione);
    d.NomeCampo = nomeCampo ? QString::fromLatin1(nomeCampo) : d.Section;
    d.TipoInput = tipoInput;
    d.IdMask = idMask;
    return d;
}

} // namespace

TEST(MaskIni, LoaderKeepsPageLinesAndReadsKeys)
{
    TMaskIni ini;
    ini.carica(QStringLiteral("ignorata\r\n[ Pagina 1 ]\r\n; commento\n  Titolo = Quadro RF \r\n\r\n   testo  libero  \r"
                              "a = b = c\n[pagina 1]\nTitolo=Seconda\n[X]\nN=$1F\nM=0x10\nB=2\nBad=12a\n"));
    ASSERT_EQ(ini.sezioni().size(), 3u);
    const TMaskIniSezione* p = ini.sezione("PAGINA 1");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->nome, "Pagina 1");
    EXPECT_EQ(p->righe, QStringList({"Titolo=Quadro RF", "   testo  libero  ", "a=b = c"}));
    EXPECT_EQ(ini.readString("pagina 1", "TITOLO"), "Quadro RF");  // the first of two sections of one name
    EXPECT_EQ(ini.readInteger("x", "n", 0), 31);
    EXPECT_EQ(ini.readInteger("x", "m", 0), 16);
    EXPECT_EQ(ini.readInteger("x", "bad", 7), 7);
    EXPECT_EQ(ini.readInteger("x", "missing", -1), -1);
    EXPECT_TRUE(ini.readBool("x", "b", false));
    EXPECT_FALSE(ini.readBool("x", "bad", false));
}

TEST(MaskIni, LoaderFromSplitLines)
{
    TMaskIni ini;
    CaricaIniDaRighe(ini, {"[A]", "  x = 1 ", "\t testo \t", "[ b ]", "$FF"});
    ASSERT_EQ(ini.sezioni().size(), 2u);
    EXPECT_EQ(ini.sezione("a")->righe, QStringList({"x=1", "\t testo \t"}));
    EXPECT_EQ(ini.sezione("B")->righe, QStringList({"$FF"}));
    EXPECT_EQ(RigheTestoIni("a\r\nb\rc\nd"), QStringList({"a", "b", "c", "d"}));
}

TEST(LayoutMask, PagesKeysAndErrors)
{
    TLayoutMask l;
    l.carica(QStringLiteral("[Pagina 1]\nFilePDF=istr.pdf\nPaginaPDF=3\nFilePDFModello=mod.pdf\nTitolo=Primo\n###\nRiga uno\n"
                            "[Pagina 2]\n###\n[Pagina 4]\n###\nmai letta\n"));
    ASSERT_EQ(l.pagine().size(), 2u);  // numbered with a gap: 1 and 2 only
    const TPaginaLayout& p1 = l.pagine()[0];
    EXPECT_EQ(p1.filePDF, "istr.pdf");
    EXPECT_EQ(p1.paginaPDF, 3);
    EXPECT_EQ(p1.filePDFModello, "mod.pdf");
    EXPECT_EQ(p1.paginaPDFModello, 1);
    EXPECT_EQ(p1.caption(), "Primo");
    EXPECT_EQ(l.pagine()[1].caption(), "Pagina 2");
    ASSERT_EQ(p1.righe.size(), 1u);

    // At most 60 pages are read.
    QString molte;
    for (int i = 1; i <= 61; ++i)
        molte += QStringLiteral("[Pagina %1]\n###\n").arg(i);
    l.carica(molte);
    EXPECT_EQ(l.pagine().size(), 60u);

    EXPECT_EQ(erroreDi([&] { l.carica("[Pagina 1]\n###\n[Pagina 2]\nTitolo=x\n"); }),
              "Nome file: \r\nSezione: Pagina 2\r\nCampo ### non trovato");
    // "###" must stand alone on its line, without blanks.
    EXPECT_EQ(erroreDi([&] { l.carica("[Pagina 1]\n ### \n"); }),
              "Nome file: \r\nSezione: Pagina 1\r\nCampo ### non trovato");
}

TEST(LayoutMask, LinesExtendAndCutIntoPieces)
{
    struct Caso {
        const char* riga;
        const char* estesa;
        bool regola;
        std::vector<std::pair<TTipoPezzo, const char*>> pezzi;
    };
    const Caso casi[] = {
        {"<>", " ", false, {{tpNormale, " "}}},
        {"___", "______", true, {}},
        {"Totale_", "Totale________", false, {{tpNormale, "Totale________"}}},
        {"A ~B~ C", "A ~B~ C", false, {{tpNormale, "A "}, {tpTilde, "B"}, {tpNormale, " C"}}},
        {"A ~B", "A ~B", false, {{tpNormale, "A "}, {tpNormale, ""}}},  // unclosed: B is not drawn
        {"A $b$ C ~d~", "A $b$ C ~d~", false, {{tpNormale, "A $b$ C "}, {tpTilde, "d"}}},
        {"$x$ y", "$x$ y", false, {{tpDollaro, "x"}, {tpNormale, " y"}}},
        {"  ab", "  ab    ", false, {{tpNormale, "  ab    "}}},  // leading blanks: doubled with blanks
        // Trailing underscores make up for the delimiters that vanish when drawn.
        {"~T~ x_", "~T~ x_" "________", false, {{tpTilde, "T"}, {tpNormale, " x_________"}}},
        // Every "~" or "$" from the first delimiter on counts, whatever its kind.
        {"A ~b~ $c$ x_", "A ~b~ $c$ x_" "________________", false,
         {{tpNormale, "A "}, {tpTilde, "b"}, {tpNormale, " "}, {tpDollaro, "c"}, {tpNormale, " x_________________"}}},
        // A "$" before the first "~" is not counted.
        {"$a$ ~b~ x_", "$a$ ~b~ x_" "____________", false,
         {{tpDollaro, "a"}, {tpNormale, " "}, {tpTilde, "b"}, {tpNormale, " x_____________"}}},
        {"l'anno: 2025", "l'anno: 2025", false, {{tpNormale, "l'anno: 2025"}}},
    };
    for (const auto& c : casi) {
        const TRigaPagina r = ElaboraRigaPagina(QString::fromUtf8(c.riga));
        EXPECT_EQ(r.estesa, QString::fromUtf8(c.estesa)) << c.riga;
        EXPECT_EQ(r.regola, c.regola) << c.riga;
        ASSERT_EQ(r.pezzi.size(), c.pezzi.size()) << c.riga;
        for (size_t i = 0; i < r.pezzi.size(); ++i) {
            EXPECT_EQ(r.pezzi[i].tipo, c.pezzi[i].first) << c.riga << " piece " << i;
            EXPECT_EQ(r.pezzi[i].testo, QString::fromUtf8(c.pezzi[i].second)) << c.riga << " piece " << i;
        }
    }
    EXPECT_EQ(ElaboraRigaPagina("Importo: x").pezzi[0].testoVisibile, "Importo  x");

    // Through the loader a line with "=" loses the blanks around it, "<>" stands
    // for an empty line, and a line longer than ten pieces is refused.
    TLayoutMask l;
    l.carica("[Pagina 1]\n###\nA  =  B\n<>\n");
    ASSERT_EQ(l.pagine()[0].righe.size(), 2u);
    EXPECT_EQ(l.pagine()[0].righe[0].estesa, "A=B");
    EXPECT_EQ(l.pagine()[0].righe[1].estesa, " ");
    EXPECT_EQ(erroreDi([&] { l.carica("[Pagina 1]\n###\na~b~c~d~e~f~g~h~i~j~k~l\n"); }),
              "Numero elementi riga > 10\r\nSezione: Pagina 1\r\nRiga: 1");
}

TEST(LayoutMask, LineStylesApplyToTheirPieces)
{
    TLayoutMask l;
    l.carica("[Pagina 1]\n###\nA ~B~ $C$\nsecond\n[L1-1]\nFontStyle=fsItalic\nFontColor=clNavy\nFontSize=0\n"
             "Color=clNonEsiste\n[L2-1]\nTildeFontStyle=fsBold,fsUnderline\nColor=$0000FF\nFontSize=12\nFontStyle=\n");
    const auto& r1 = l.pagine()[0].righe[0].pezzi;
    ASSERT_EQ(r1.size(), 4u);  // "A ", tilde B, " ", dollar C
    EXPECT_EQ(r1[0].aspetto.stile, fsItalic);
    EXPECT_EQ(r1[0].aspetto.coloreTesto, 0x800000);  // clNavy
    EXPECT_EQ(r1[0].aspetto.colore, -1);             // an unknown colour leaves it
    EXPECT_EQ(r1[0].aspetto.dimensione, 8);  // 0 leaves the size
    EXPECT_EQ(r1[1].aspetto.stile, fsBold);  // the tilde piece keeps its own look
    EXPECT_EQ(r1[1].aspetto.coloreTesto, 0x984E00);
    EXPECT_EQ(r1[3].aspetto.stile, fsItalic);  // dollar pieces take the plain keys
    EXPECT_EQ(r1[3].aspetto.coloreTesto, 0x800000);
    EXPECT_TRUE(r1[3].aspetto.sfondoPulsante);
    const auto& r2 = l.pagine()[0].righe[1].pezzi;
    EXPECT_EQ(r2[0].aspetto.stile, fsNessuno);  // empty style leaves it
    EXPECT_EQ(r2[0].aspetto.dimensione, 12);
    EXPECT_EQ(r2[0].aspetto.colore, 0x0000FF);
    EXPECT_EQ(LeggiStileFont("fsBold fsItalic FSSTRIKEOUT"), fsBold | fsItalic | fsStrikeOut);
    EXPECT_EQ(LeggiStileFont("nulla"), fsNessuno);
}

TEST(LayoutMask, ExtraFieldsAndOverrides)
{
    TLayoutMask l;
    l.carica("[#12]\nTipoInput=2\nIdMask=500\nLenCampo=15\nTipoCampo=N\nObbligatorio=1\nCaption=Totale\n"
             "[#13]\nTipoInput=1\nIdMask=501\nTipoCampo=\n[I500]\nInfo=Somma\nMaxViewChar=$A\n");
    const auto extra = l.campiExtra(7);
    ASSERT_EQ(extra.size(), 2u);
    EXPECT_EQ(extra[0].Section, "#12");
    EXPECT_EQ(extra[0].NomeCampo, QString());
    EXPECT_EQ(extra[0].IdRes, 7);
    EXPECT_EQ(extra[0].TipoCampo, QLatin1Char('N'));
    EXPECT_TRUE(extra[0].Obbligatorio);
    EXPECT_EQ(extra[0].NumCol, 5);
    EXPECT_EQ(extra[0].ImageIndex, -1);
    EXPECT_EQ(extra[1].TipoCampo, QLatin1Char('X'));

    TResInfoData d = extra[0];
    d.TextInfo = "vecchio";
    d.NumRighe = 4;
    l.applicaOverride(d);
    EXPECT_EQ(d.TextInfo, "Somma");
    EXPECT_EQ(d.MaxViewChar, 10);
    EXPECT_EQ(d.NumRighe, 1);  // a missing key takes its default, replacing the description's

    const std::vector<TResInfoData> descr = {campo("key1", 1, 0), campo("rf001", 2, 500)};
    EXPECT_EQ(erroreDi([&] { l.listaCampi(descr, 7); }), "IdMask duplicato!!!\r\nIdMask: 500\r\nSection: #12");
    // The description's own fields may repeat a mask id.
    const std::vector<TResInfoData> ripetuti = {campo("a", 1, 9), campo("b", 1, 9)};
    EXPECT_EQ(l.listaCampi(ripetuti, 7).size(), 4u);
    // An extra field with mask id 0 fails when an earlier field has mask id 0.
    TLayoutMask zero;
    zero.carica("[#1]\nTipoInput=1\n");
    EXPECT_EQ(erroreDi([&] { zero.listaCampi({campo("key1", 1, 0)}, 7); }),
              "IdMask duplicato!!!\r\nIdMask: 0\r\nSection: #1");
}

TEST(LayoutMask, MarkersPlaceTheFields)
{
    TLayoutMask l;
    l.carica("[Pagina 1]\n###\nRigo 1 :      :    \n~Totale~ #20   fine\n[Pagina 2]\n###\nAltro:  :\n"
             "[#20]\nTipoInput=2\nIdMask=900\n[I101]\nInfo=Nota\n");
    std::vector<TResInfoData> campi = l.listaCampi(
        {campo("key1", 1, 1), campo("rf001", 1, 101), campo("rf002", 0, 102), campo("key2", 9, 103),
         campo("rf003", 2, 0), campo("rf004", 4, 104), campo("rf005", 2, 105)},
        3);
    campi[2].NumRighe = 3;
    campi[4].NumRighe = 3;
    const auto piazzati = l.piazzaCampi(campi);
    ASSERT_EQ(piazzati.size(), 4u);

    // The first ":" starts from the second field; fields without input type,
    // the row keys and mask id 0 are passed over by the same marker.
    EXPECT_EQ(piazzati[0].campo, 1);
    EXPECT_EQ(piazzati[0].pagina, 1);
    EXPECT_EQ(piazzati[0].riga, 1);
    EXPECT_EQ(piazzati[0].posizione, 7);
    EXPECT_EQ(piazzati[0].testoFinoAlMarcatore, "Rigo 1  ");
    EXPECT_EQ(piazzati[0].spaziDalMarcatore, 7);
    EXPECT_FALSE(piazzati[0].soloSpaziDopo);
    EXPECT_EQ(piazzati[1].campo, 5);
    EXPECT_TRUE(piazzati[1].soloSpaziDopo);

    // A "#" marker places its extra field; its digits count as blanks.
    EXPECT_EQ(piazzati[2].campo, 7);
    EXPECT_EQ(piazzati[2].riga, 2);
    EXPECT_EQ(piazzati[2].pezzo, 1);
    EXPECT_EQ(piazzati[2].spaziDalMarcatore, 6);

    // Page 2: one more placeable field; the next ":" would reach the extra field,
    // which its "#" marker already placed, and then no field is left.
    EXPECT_EQ(piazzati[3].campo, 6);
    EXPECT_EQ(piazzati[3].pagina, 2);
    EXPECT_EQ(l.pagine()[1].righe[0].pezzi[0].testoVisibile, "Altro    ");

    // Completion: the unplaced fields lose their input type; the placed ones
    // take their display override.
    EXPECT_EQ(campi[0].TipoInput, 0);   // key1 is never placed
    EXPECT_EQ(campi[1].TextInfo, "Nota");
    EXPECT_EQ(campi[3].TipoInput, 0);   // key2
    EXPECT_EQ(campi[4].TipoInput, 0);   // mask id 0
    EXPECT_EQ(campi[5].TipoInput, 4);
    // Completion gives the display override to every field that came with an
    // input type, placed or not; a field without one keeps its own values.
    EXPECT_EQ(campi[4].NumRighe, 1);
    EXPECT_EQ(campi[2].NumRighe, 3);

    // A "#" marker whose field does not exist, and a placed field of an unknown type.
    l.carica("[Pagina 1]\n###\nx #7\n");
    std::vector<TResInfoData> nessuno = {campo("key1", 1, 0)};
    EXPECT_EQ(erroreDi([&] { l.piazzaCampi(nessuno); }), "Sezione non trovata nel file Msk!!!.\r\nSezione: #7");
    // A ":" that reaches a field its "#" marker already placed is used up: the
    // next extra field stays at its own marker.
    l.carica("[Pagina 1]\n###\n#5 : : #6   y\n[#5]\nTipoInput=1\nIdMask=50\n[#6]\nTipoInput=1\nIdMask=60\n");
    std::vector<TResInfoData> doppi = l.listaCampi({campo("key1", 1, 0), campo("a", 1, 5)}, 3);
    const auto una = l.piazzaCampi(doppi);
    ASSERT_EQ(una.size(), 3u);
    EXPECT_EQ(una[0].campo, 2);
    EXPECT_EQ(una[1].campo, 1);
    EXPECT_EQ(una[2].campo, 3);
    EXPECT_EQ(una[2].posizione, 7);  // at "#6", not at the second ":"

    // Surplus ":" markers place nothing and are shown as blanks.
    l.carica("[Pagina 1]\n###\nx : : : #7   y\n[#7]\nTipoInput=1\nIdMask=70\n");
    std::vector<TResInfoData> conExtra = l.listaCampi({campo("key1", 1, 0), campo("a", 0, 5)}, 3);
    const auto dopo = l.piazzaCampi(conExtra);
    ASSERT_EQ(dopo.size(), 1u);  // the first ":" passes "a" over and places #7; the rest place nothing
    EXPECT_EQ(dopo[0].campo, 2);
    EXPECT_EQ(l.pagine()[0].righe[0].pezzi[0].testoVisibile, "x       #7   y");
    l.carica("[Pagina 1]\n###\nx :\n");
    std::vector<TResInfoData> ignoto = {campo("key1", 1, 0), campo("a", 17, 5)};
    EXPECT_EQ(erroreDi([&] { l.piazzaCampi(ignoto); }), "Tipo input non trovato:17");
}

TEST(LayoutMask, NoMarkersLeaveEveryFieldUnplaced)
{
    TLayoutMask l;
    l.carica("[Pagina 1]\n###\nsolo testo\n");
    std::vector<TResInfoData> campi = {campo("key1", 1, 1), campo("a", 1, 2), campo("b", 2, 3)};
    EXPECT_TRUE(l.piazzaCampi(campi).empty());
    for (const auto& c : campi)
        EXPECT_EQ(c.TipoInput, 0);
}

TEST(LayoutMask, PiecesOfEveryShape)
{
    struct Caso {
        const char* riga;
        std::vector<std::pair<TTipoPezzo, const char*>> pezzi;
    };
    const Caso casi[] = {
        {"~a$b~", {{tpTilde, "a$b"}}},                                  // the other delimiter is text
        {"$a~b$", {{tpDollaro, "a~b"}}},
        {"~a~~b", {{tpTilde, "a"}, {tpNormale, ""}}},                   // unclosed after a closed piece
        {"~b", {{tpNormale, ""}}},
        {"x $a$ y", {{tpNormale, "x "}, {tpDollaro, "a"}, {tpNormale, " y"}}},
        {"x $a ~b~", {{tpNormale, "x $a "}, {tpTilde, "b"}}},
        {"~~x", {{tpTilde, ""}, {tpNormale, "x"}}},                     // an empty tilde piece
        {"a~b~c~d~e~f~g~h~i~j~", {{tpNormale, "a"}, {tpTilde, "b"}, {tpNormale, "c"}, {tpTilde, "d"}, {tpNormale, "e"},
                                  {tpTilde, "f"}, {tpNormale, "g"}, {tpTilde, "h"}, {tpNormale, "i"}, {tpTilde, "j"}}},
    };
    for (const auto& c : casi) {
        const TRigaPagina r = ElaboraRigaPagina(QString::fromUtf8(c.riga));
        ASSERT_EQ(r.pezzi.size(), c.pezzi.size()) << c.riga;
        for (size_t i = 0; i < r.pezzi.size(); ++i) {
            EXPECT_EQ(r.pezzi[i].tipo, c.pezzi[i].first) << c.riga << " piece " << i;
            EXPECT_EQ(r.pezzi[i].testo, QString::fromUtf8(c.pezzi[i].second)) << c.riga << " piece " << i;
        }
    }
    // Ten pieces are the most; the empty piece of an unclosed delimiter counts.
    EXPECT_EQ(erroreDi([] { ElaboraRigaPagina("a~b~c~d~e~f~g~h~i~j~~k", "Pagina 2", 4); }),
              "Numero elementi riga > 10\r\nSezione: Pagina 2\r\nRiga: 4");
}

TEST(LayoutMask, PageKeysStandBeforeThePageText)
{
    TLayoutMask l;
    l.carica("\t[ pagina 1 ]\t\nPaginaPDF=abc\nPaginaPDFModello=$A\nTitolo=\n###\nTitolo=Testo\n"
             "  rientro_\n[L1-1]\nTildeColor=clRed\nTildeFontColor=$00FF00\nTildeFontSize=10\nTildeFontStyle=fsItalic\n"
             "FontColor=\nColor=0\n[Pagina 2]\n###\nx ~t~\n[L1-2]\nFontStyle=nulla\nColor=clBtnFace\n");
    ASSERT_EQ(l.pagine().size(), 2u);
    const TPaginaLayout& p = l.pagine()[0];
    EXPECT_EQ(p.sezione, "pagina 1");
    EXPECT_EQ(p.paginaPDF, 1);          // not a number: the default
    EXPECT_EQ(p.paginaPDFModello, 10);  // hexadecimal
    EXPECT_EQ(p.caption(), "Pagina 1"); // a key after "###" is page text
    ASSERT_EQ(p.righe.size(), 2u);
    EXPECT_EQ(p.righe[0].estesa, "Titolo=Testo");
    EXPECT_EQ(p.righe[1].estesa, "  rientro_          ");
    // L1-1 has only tilde keys and values that leave the plain look.
    const TPezzoRiga& a = p.righe[0].pezzi[0];
    EXPECT_EQ(a.aspetto.colore, -1);
    EXPECT_EQ(a.aspetto.coloreTesto, 0);
    EXPECT_EQ(a.aspetto.stile, fsNessuno);
    // Page 2: a style value without style words clears the tilde's bold only
    // through the tilde key, so the plain piece ends regular and the tilde stays bold.
    const auto& r = l.pagine()[1].righe[0].pezzi;
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].aspetto.stile, fsNessuno);
    EXPECT_NE(r[0].aspetto.colore, -1);
    EXPECT_EQ(r[1].aspetto.stile, fsBold);
    EXPECT_EQ(r[1].aspetto.coloreTesto, 0x984E00);

    l.carica("[Pagina 1]\n###\n~T~ x\n[L1-1]\nTildeColor=clRed\nTildeFontColor=$00FF00\nTildeFontSize=10\n"
             "TildeFontStyle=fsItalic\n");
    const TPezzoRiga& t = l.pagine()[0].righe[0].pezzi[0];
    EXPECT_EQ(t.aspetto.colore, 0x0000FF);
    EXPECT_EQ(t.aspetto.coloreTesto, 0x00FF00);
    EXPECT_EQ(t.aspetto.dimensione, 10);
    EXPECT_EQ(t.aspetto.stile, fsItalic);  // exactly the styles named: bold goes
    EXPECT_EQ(l.pagine()[0].righe[0].pezzi[1].aspetto.stile, fsNessuno);
    EXPECT_EQ(l.pagine()[0].righe[0].pezzi[1].aspetto.dimensione, 8);
}

TEST(LayoutMask, MarkerRoomAndMarkersInEveryKindOfPiece)
{
    TLayoutMask l;
    l.carica("[Pagina 1]\n###\nTotale:\n~Cod.:  ~ #12abc\n$x #13$ fine\n"
             "[#12]\nTipoInput=1\nIdMask=12\n[#13]\nTipoInput=1\nIdMask=13\n");
    std::vector<TResInfoData> campi = l.listaCampi({campo("key1", 1, 0), campo("a", 1, 5), campo("b", 1, 6)}, 3);
    const auto p = l.piazzaCampi(campi);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].campo, 1);
    EXPECT_EQ(p[0].testoFinoAlMarcatore, "Totale ");
    EXPECT_EQ(p[0].spaziDalMarcatore, 1);
    EXPECT_TRUE(p[0].soloSpaziDopo);
    EXPECT_EQ(p[1].campo, 2);  // a ":" in a tilde piece
    EXPECT_EQ(p[1].pezzo, 0);
    EXPECT_EQ(p[1].riga, 2);
    EXPECT_TRUE(p[1].soloSpaziDopo);
    EXPECT_EQ(p[2].campo, 3);  // "#12" then letters: only the marker and digits are room
    EXPECT_EQ(p[2].testoFinoAlMarcatore, "  ");
    EXPECT_EQ(p[2].spaziDalMarcatore, 3);
    EXPECT_FALSE(p[2].soloSpaziDopo);
    EXPECT_EQ(p[3].campo, 4);  // in a dollar piece
    EXPECT_EQ(p[3].testoFinoAlMarcatore, "x  ");
    EXPECT_EQ(p[3].spaziDalMarcatore, 3);
    EXPECT_TRUE(p[3].soloSpaziDopo);  // the piece ends at its closing "$"
    ASSERT_EQ(l.pagine()[0].righe[1].pezzi.size(), 2u);
    EXPECT_EQ(l.pagine()[0].righe[1].pezzi[0].testoVisibile, "Cod.   ");
    EXPECT_EQ(l.pagine()[0].righe[1].pezzi[1].testoVisibile, " #12abc");  // "#" markers stay drawn
}
