// The table of a section of another index, found again at every return of a
// batch: the name kept from one call to the next is the one the definitions
// and the database give at that call, on both engines.
#include <gtest/gtest.h>

#include <functional>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "database/resinfo_esterna.h"
#include "framework/globals.h"
#include "platform/errors.h"
#include "tests/support/db/fixturedb.h"

namespace {

using qrvtest::FixtureDatabase;

class TabellaEsterna : public FixtureDatabase {
protected:
    void SetUp() override
    {
        if (!apriDatabase())
            return;
        fonte.file["altro.inf"] = "[40]\nFileRes=a.res\n[41]\nFileRes=b.res\n";
        fonte.file["a.res"] = "[globale]\nFileDBF=Tab_A.db\n";
        fonte.file["b.res"] = "[globale]\nFileDBF=Tab_B\n";
        ImpostaFonteDefinizioni(&fonte);
        for (const char* t : {"tab_a", "tab_b", "tab_c"})
            ASSERT_TRUE(CreaTabella(QString::fromLatin1(t), {{"key1", tcText, 16}})) << t;
    }

    // The answer of a lookup raising its refusal: the table, or the
    // refusal's lines.
    static QString risposta(int IdRes)
    {
        try {
            return GetNomeTabellaRes(IdRes, 2, "altro.inf");
        } catch (const qrv::EEccezione& e) {
            return "rifiuto: " + e.message();
        }
    }
};

TEST_P(TabellaEsterna, IlNomeTenutoEQuelloCheDefinizioniETabelleDannoAdOgniChiamata)
{
    const QString daRead = "Eccezione generata dalla funzione: ReadStringResEsterna";
    const QString daTabella = "Eccezione generata dalla funzione: GetNomeTabellaResEsterna";
    const auto rifiuto = [](const QStringList& righe) { return "rifiuto: " + righe.join("\r\n"); };
    qrvtest::FonteMemoria altra;
    altra.file = fonte.file;
    altra.file["a.res"] = "[globale]\nFileDBF=tab_c\n";
    struct Passo {
        const char* nome;
        std::function<void()> cambia;
        QString atteso;
    };
    const std::vector<Passo> passi{
        {"first lookup", [] {}, "tab_a"},
        {"asked again", [] {}, "tab_a"},
        {"the description names another table", [&] { fonte.file["a.res"] = "[globale]\nFileDBF=TAB_C\n"; }, "tab_c"},
        {"the index names another description", [&] { fonte.file["altro.inf"] = "[40]\nFileRes=b.res\n[41]\nFileRes=a.res\n"; }, "tab_b"},
        {"the table dropped by the program", [] { ASSERT_TRUE(EliminaTabella("tab_b")); },
         rifiuto({daTabella, "Tabella non trovata: tab_b", "Nome file inf: altro.inf", "IdRes : 40"})},
        {"the table made again", [] { ASSERT_TRUE(CreaTabella("tab_b", {{"key1", tcText, 16}})); }, "tab_b"},
        {"the table dropped behind the definitions' back",
         [] { ASSERT_TRUE(EseguiSQL("drop table tab_b", {}, QString(), false)); },
         rifiuto({daTabella, "Tabella non trovata: tab_b", "Nome file inf: altro.inf", "IdRes : 40"})},
        {"the table there again", [] { ASSERT_TRUE(CreaTabella("tab_b", {{"key1", tcText, 16}})); }, "tab_b"},
        {"the description gone from the source", [&] { fonte.file.remove("b.res"); },
         rifiuto({daRead, "File non trovato: b.res", "Nome file inf: altro.inf"})},
        {"the description back", [&] { fonte.file["b.res"] = "[globale]\nFileDBF=Tab_B\n"; }, "tab_b"},
        {"a data file's name is never kept", [&] { fonte.file["b.res"] = "[globale]\nFileDBF=Tab_B.dbf\n"; },
         rifiuto({daTabella, "File non trovato: " + PrgConf.OldDirs.Dati + "tab_b.dbf", "Nome file inf: altro.inf",
                  "IdRes : 40"})},
        {"another source", [&] { ImpostaFonteDefinizioni(&altra); }, "tab_c"},
    };
    for (const Passo& p : passi) {
        p.cambia();
        ASSERT_FALSE(HasFatalFailure()) << p.nome;
        // Twice: the second lookup may take the kept name; then once more
        // with nothing kept, the whole way.
        EXPECT_EQ(risposta(40), p.atteso) << p.nome;
        EXPECT_EQ(risposta(40), p.atteso) << p.nome;
        DimenticaDefinizioniEsterne();
        EXPECT_EQ(risposta(40), p.atteso) << p.nome;
    }
    // Two ids of one index, asked in turn, each keep their own name.
    ImpostaFonteDefinizioni(&fonte);
    fonte.file["b.res"] = "[globale]\nFileDBF=Tab_B\n";
    for (int giro = 0; giro < 2; ++giro) {
        EXPECT_EQ(risposta(41), "tab_c");
        EXPECT_EQ(risposta(40), "tab_b");
    }
    // Several at once, kept or not, and after one of their descriptions changed.
    for (int giro = 0; giro < 2; ++giro)
        EXPECT_EQ(GetNomiTabelleResEsterne({41, 40, 41}, 2, "altro.inf"), (QStringList{"tab_c", "tab_b", "tab_c"}));
    fonte.file["a.res"] = "[globale]\nFileDBF=tab_a\n";
    EXPECT_EQ(GetNomiTabelleResEsterne({40, 41}, 2, "altro.inf"), (QStringList{"tab_b", "tab_a"}));
    DimenticaDefinizioniEsterne();
    EXPECT_EQ(GetNomiTabelleResEsterne({40, 41}, 2, "altro.inf"), (QStringList{"tab_b", "tab_a"}));
}

QRV_DB_SUITE(TabellaEsterna);

} // namespace
