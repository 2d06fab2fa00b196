#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "framework/events.h"
#include "framework/inputtypes.h"
#include "framework/messages.h"
#include "helpers.h"

using namespace qrv;

namespace {

int chiamate = 0;
TUltimoEvento visto;

std::int32_t HookCheRegistra(std::uint32_t Msg, std::int32_t, std::int32_t, THandleEventParams&)
{
    ++chiamate;
    visto = UltimoEvento;
    if (Msg == MSG_ON_MENU)
        throw EEccezione("comando fallito");
    return Msg == MSG_INIT_APP ? -1 : 7;
}

} // namespace

TEST(Eventi, NamesOfCodesAndInputTypes)
{
    struct C { std::uint32_t code; const char* name; };
    for (const C& c : {C{1, "MSG_INIT_APP"}, C{54, "MSG_INIT_MASK_FORM"}, C{181, "MSG_FINE_IMPORTA_DA_TELEMATICO"},
                       C{80, "MSG_ON_MENU"}, C{6, "6"}, C{200, "200"}, C{7, "7"}})
        EXPECT_EQ(GetNomeMessaggio(c.code), c.name);
    EXPECT_EQ(MSG_BEFORE_LETTURA_INF, 6u);
    EXPECT_EQ(MSG_GENERA_TELEMATICO_TUTTI, 200u);
    struct T { int code; const char* name; };
    for (const T& t : {T{0, "TIPO_INPUT_NONE"}, T{26, "TIPO_INPUT_STRINGA_NUMERICA_DECIMAL"}, T{65, "TIPO_INPUT_DBLOOKUP"},
                       T{122, "TIPO_INPUT_CODICEATTIVITA2025"}, T{66, "66"}, T{17, "17"}})
        EXPECT_EQ(GetNomeTipoInput(t.code), t.name);
    int tipi = 0;
    for (int c = -1; c < 300; ++c)
        tipi += GetNomeTipoInput(c) != QString::number(c);
    EXPECT_EQ(tipi, 49);
}

TEST(Eventi, TrampolineRecordsClearsAndTraces)
{
    StatoPulito stato;
    QTemporaryDir dir;
    const QString trace = dir.filePath("trace.txt");
    qputenv("QRV_EVENT_TRACE", trace.toUtf8());
    HandleEventProdotto = HookCheRegistra;
    GlobalHandleEvent = TraceHandleEvent;
    chiamate = 0;

    EXPECT_EQ(RaiseEvent(MSG_INIT_APP), -1);
    EXPECT_TRUE(visto.InCorso);
    EXPECT_EQ(visto.Msg, 1u);
    EXPECT_FALSE(UltimoEvento.InCorso);

    // The direct route lets the exception through, with the busy flag cleared.
    THandleEventParams p;
    EXPECT_THROW(TraceHandleEvent(MSG_ON_MENU, 3, 4, p), EEccezione);
    EXPECT_FALSE(UltimoEvento.InCorso);

    // Through AppHandleEvent it is reported under "AppHandleEvent" and gives 0.
    ApplicazioneInizializzata = true;
    DialogService::instance().expect("comando fallito");
    EXPECT_EQ(SendEvent(MSG_ON_MENU, 915, 2), 0);
    const QString detail = ultimoDialogo().detail.join("\n");
    EXPECT_TRUE(detail.contains("Eccezione catturata dalla funzione: \nAppHandleEvent"));
    EXPECT_TRUE(detail.contains("Parametro: \nMsg: 80\nWParam: 915\nLParam: 2"));
    EXPECT_EQ(SendEvent(MSG_DONE_APP), 7);
    // The two events outside the name table are named in the trace too.
    EXPECT_EQ(RaiseEvent(MSG_BEFORE_LETTURA_INF), 7);
    EXPECT_EQ(SendEvent(MSG_GENERA_TELEMATICO_TUTTI), 7);
    EXPECT_EQ(chiamate, 6);
    qunsetenv("QRV_EVENT_TRACE");

    EXPECT_EQ(leggiFile(trace), "event\t1\tMSG_INIT_APP\t-1\t0\t0\n"
                                "event\t80\tMSG_ON_MENU\texception\t3\t4\n"
                                "event\t80\tMSG_ON_MENU\texception\t915\t2\n"
                                "event\t3\tMSG_DONE_APP\t7\t0\t0\n"
                                "event\t6\tMSG_BEFORE_LETTURA_INF\t7\t0\t0\n"
                                "event\t200\tMSG_GENERA_TELEMATICO_TUTTI\t7\t0\t0\n");
}

TEST(Eventi, NoHookNoCall)
{
    StatoPulito stato;
    EXPECT_EQ(SendEvent(MSG_RUN_APP), 0);
    EXPECT_EQ(RaiseEvent(MSG_RUN_APP), 0);
}
