#include "product/shell/riepilogoacconti.h"

#include <QList>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "framework/messages.h"
#include "product/shell/servizi.h"

namespace {

// The advance-payment screen's columns, each with its caption in the grid.
// The screen keeps no reduced second instalments of its own, so the grid
// shows what it keeps; the RX section is not joined, as nothing is read from
// it and its modules would repeat a taxpayer's row.
struct TColonnaRiepilogo {
    const char* Colonna;
    const char* Caption;
};
constexpr TColonnaRiepilogo ColonneRiepilogo[] = {
    {"rata1irpeg", "Ires 1°"},     {"rata2irpeg", "Ires 2°"}, {"rm51acc", "RM5 1°"},  {"rm52acc", "RM5 2°"},
    {"rq641acc", "RQ62 1°"},       {"rm642acc", "RQ62 2°"},   {"rq481acc", "RQ48 1°"}, {"rm482acc", "RQ48 2°"},
    {"addires1", "Add.IRES 1°"},   {"addires2", "Add.IRES 2°"},
};

} // namespace

QString SQLRiepilogoAcconti()
{
    QString colonne = QStringLiteral("A.denominazi");
    for (const TColonnaRiepilogo& c : ColonneRiepilogo)
        colonne += QStringLiteral(", B.") + QString::fromLatin1(c.Colonna);
    // The code after the name keeps the order of two returns of the same name
    // the same on both engines.
    return QStringLiteral("select ") + colonne + QStringLiteral(" from ") + GetNomeTabellaRes(3) +
           QStringLiteral(" A left join ") + GetNomeTabellaRes(16) +
           QStringLiteral(" B on A.key1 = B.key1 order by A.denominazi, A.key1");
}

const QStringList& CaptionRiepilogoAcconti()
{
    static const QStringList captions = [] {
        QStringList c{QStringLiteral("Denominazione")};
        for (const TColonnaRiepilogo& r : ColonneRiepilogo)
            c << QString::fromUtf8(r.Caption);
        return c;
    }();
    return captions;
}

void VisualizzaRiepilogoAcconti()
{
    if (GetNomeTabellaRes(3).isEmpty() || GetNomeTabellaRes(16).isEmpty())
        return;
    TUniQuery* q = EseguiQuery(SQLRiepilogoAcconti());
    if (!q)
        return;
    try {
        if (!q->IsEmpty())
            ChiamaServizio(ServiziProdotto().ViewDBGridForm, QStringLiteral("VisualizzaRiepilogoAcconti"), q,
                           QStringLiteral("Riepilogo acconti"), CaptionRiepilogoAcconti(), QList<int>{}, true);
    } catch (const qrv::EAbort&) {
        ChiudiQuery(q);
        throw;
    } catch (...) {
        GestisciEccezione(QStringLiteral("VisualizzaRiepilogoAcconti"));
    }
    ChiudiQuery(q);
}
