#include "product/shell/finestraf24.h"

#include <QDate>
#include <QPlainTextEdit>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>

#include "framework/globals.h"
#include "masks/widgets/logform.h"
#include "product/calcoli/passaggiof24.h"
#include "product/sections/acconti.h"
#include "product/sections/quadrorx.h"
#include "property/f24/debitif24.h"

using namespace qrv::calcoli;

namespace {

QColor ColoreRigaF24(TColoreF24 c)
{
    switch (c) {
    case TColoreF24::Grigio:
        return QColor(Qt::gray);
    case TColoreF24::Verde:
        return QColor(Qt::darkGreen);
    case TColoreF24::Rosso:
        return QColor(Qt::red);
    case TColoreF24::Normale:
        break;
    }
    return QColor(Qt::black);
}

// A line of the log in its colour, bulleted and indented as the passage asks.
void ScriviRigaF24(TLogForm* Form, const TRigaLogF24& Riga)
{
    QPlainTextEdit* e = Form->RichEdit1;
    QTextCursor c(e->document());
    c.movePosition(QTextCursor::End);
    if (!e->document()->isEmpty())
        c.insertBlock();
    QTextBlockFormat b;
    b.setTextIndent(Riga.Rientro);
    c.setBlockFormat(b);
    QTextCharFormat f;
    f.setForeground(ColoreRigaF24(Riga.Colore));
    c.insertText(Riga.Punto ? QStringLiteral("\u2022 ") + Riga.Testo : Riga.Testo, f);
    e->repaint();
}

} // namespace

void PassaDatiF24(TLogForm* Form)
{
    const auto& d = PrgConf.CurrDich;
    TPassaggioF24 p(d.CodFiscReale, QDate::currentDate(), FontiDatabaseF24(d.CodFiscEsteso, d.CodFiscReale),
                    UscitaArchivioF24([Form](const TRigaLogF24& r) { ScriviRigaF24(Form, r); }), d.CodFiscEsteso);
    PassaDatiF24InTransazione(p);
}

void PassaggioF24()
{
    if (PrgConf.CurrDich.CodFiscReale.isEmpty())
        return;
    // A return verified without its recalculation may lack RX or the advance
    // screen, which the payments are read from: they are made from RN first,
    // as the recalculation makes them; sections already there are left as
    // they are. What could not be made, the passage refuses to pass short.
    RicalcoloQuadroRXDaRN(true);
    RicalcoloAccontiDaRN(true);
    CreateLogForm(PassaDatiF24, false);
    RicalcoloDebitiF24();
}
