// The rates form's searches of the land and building elements, its
// municipality lookup and its commands towards the rates service, the
// reports' folder and the Ministry's site.
#include <QLineEdit>
#include <QTreeWidget>
#include <QUrl>

#include "database/dataapi.h"
#include "database/tabellegenerali.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/shell.h"
#include "masks/widgets/dbgridform.h"
#include "platform/errors.h"
#include "property/aliquoteimu/aggiornamento.h"
#include "property/aliquoteimu/formaliquote.h"
#include "property/aliquoteimu/formaliquote_campi.h"
#include "qrv_definizioni.h"

using namespace qrv::formaliquote;

// Looks the code up by key1 and joins name and province with a dash, so values "Roma" and "RM"
// come back as "Roma - RM". A lookup that fails or leaves fewer than two values gives an empty
// string, which callers can put straight into a heading.
QString TAliquoteImuForm::GetInfoComune(const QString& CodiceComune) const
{
    // One place per value asked for: the routine fills them, it does not grow the list.
    QVariantList valori{QVariant(), QVariant()};
    // The size test comes after the lookup because the routine is handed the list itself; it
    // guards the at(0) and at(1) below.
    if (!SQLGetValoreCampi(TabellaComuni, {QStringLiteral("key1")}, {CodiceComune}, {QStringLiteral("comune"), QStringLiteral("prov")},
                           valori)
        || valori.size() < 2)
        return QString();
    return valori.at(0).toString() + QStringLiteral(" - ") + valori.at(1).toString();
}

// Hands the search to the method for the page in view, since each page takes its key from a
// different tree. A page with no case here does nothing.
void TAliquoteImuForm::TrovaImmobili(bool Fabbricati)
{
    switch (Pagina()) {
    case pgComune: TrovaImmobiliPerComune(Fabbricati); break;
    case pgAliquota: TrovaImmobiliPerAliquota(Fabbricati); break;
    case pgDetrazione: TrovaImmobiliPerDetrazione(Fabbricati); break;
    case pgDocumento: TrovaImmobiliPerDocumento(Fabbricati); break;
    }
}

namespace {

// The elements of the land or buildings table that meet the condition, with
// their owners, in the table browser.
void mostraImmobili(const TAliquoteImuForm& Form, bool Fabbricati, const QString& CodiceComune, const QString& Condizione,
                    const QString& SottoIntestazione)
{
    const QString tabella = Fabbricati ? Form.NomeTabellaFabbricati : Form.NomeTabellaTerreni;
    // Checked before any SQL is built, because the table name is pasted into the statement. With
    // no name set, the message falls back on the kind of element searched for.
    if (tabella.isEmpty() || !EsisteTabella(tabella)) {
        ViewMessaggio({QStringLiteral("Tabella non trovata: ") + (tabella.isEmpty() ? (Fabbricati ? QStringLiteral("fabbricati")
                                                                                                  : QStringLiteral("terreni"))
                                                                                    : tabella)});
        return;
    }
    // Each table under the names it ships with: the land has no building's
    // category and address, but where it lies and its kind.
    const QString colonne = Fabbricati ? QStringLiteral("ti.") + QLatin1String(QRV_COL(51, "categoriac")) + QStringLiteral(", ti.")
                                             + QLatin1String(QRV_COL(51, "indirizzo")) + QStringLiteral(", ti.")
                                             + QLatin1String(QRV_COL(51, "notaricord"))
                                       : QStringLiteral("ti.") + QLatin1String(QRV_COL(50, "comuneloc_")) + QStringLiteral(", ti.")
                                             + QLatin1String(QRV_COL(50, "tipoterr")) + QStringLiteral(", ti.")
                                             + QLatin1String(QRV_COL(50, "notaricord"));
    // The left join keeps elements whose key1 has no match in the owners' table; their name
    // columns are then null. Condizione goes in unchanged, so callers must quote its values and
    // use the ti alias for its columns.
    const QString sql = QStringLiteral("select ti.key1, ti.key2, tau.nome, tau.cogn_rag_s, ") + colonne + QStringLiteral(" from ")
                        + tabella + QStringLiteral(" ti ") + QStringLiteral(" left join ") + Form.NomeTabellaAU + QStringLiteral(" tau ")
                        + QStringLiteral(" on ti.key1 = tau.key1 where ") + Condizione;
    TParametriDBGrid p;
    p.Intestazione = QStringLiteral("Comune: ") + CodiceComune + QStringLiteral(" - ") + Form.GetInfoComune(CodiceComune);
    p.SottoIntestazione = SottoIntestazione;
    // The browser needs somewhere to put the chosen row, but the search only displays its result
    // and reads nothing back.
    QVariant scelto;
    ViewDBGridFormBySQL(sql, p, QString(), scelto);
}

// Only the value goes through Virgolette. The column is inserted as it stands, so it must be a
// fixed name from the code and not typed text.
QString uguale(const char* Colonna, const QString& Valore)
{
    return QString::fromLatin1(Colonna) + QStringLiteral(" = ") + Virgolette(Valore);
}

// A rate's code and sub-code on the land (named apart from the buildings'
// there) or buildings table; an empty sub-code also matches an element
// whose sub-code was never written.
QString ugualeAliquota(bool Fabbricati, const QString& Codice, const QString& Sub)
{
    const QString codice = QStringLiteral("ti.") + QLatin1String(Fabbricati ? QRV_COL(51, "codaliq") : QRV_COL(50, "a_codaliq"));
    const QString sub = QStringLiteral("ti.") + QLatin1String(Fabbricati ? QRV_COL(51, "subaliq") : QRV_COL(50, "a_subaliq"));
    // In SQL a null never equals an empty string, so a plain comparison would drop the elements
    // with no sub-code; coalesce turns the null into an empty string first. With sub-code "1" the
    // plain comparison is used, and null rows do not match.
    return codice + QStringLiteral(" = ") + Virgolette(Codice) + QStringLiteral(" and ")
           + (Sub.isEmpty() ? QStringLiteral("coalesce(") + sub + QStringLiteral(", \"\") = \"\"")
                            : sub + QStringLiteral(" = ") + Virgolette(Sub));
}

} // namespace

void TAliquoteImuForm::TrovaImmobiliPerComune(bool Fabbricati)
{
    try {
        // Without a current row there is nothing to search for, and the method ends with no
        // message. The same holds for the rates and deductions.
        const QTreeWidgetItem* nodo = TreeListComuni->currentItem();
        if (!nodo)
            return;
        // Column 0 of this tree holds the municipality's code, which serves both the condition and
        // the heading.
        mostraImmobili(*this, Fabbricati, nodo->text(0), uguale("ti.codicecomu", nodo->text(0)), QString());
    } catch (const qrv::EAbort&) {
    } catch (...) {
        GestisciEccezione(QStringLiteral("TrovaImmobiliPerComune"));
    }
}

void TAliquoteImuForm::TrovaImmobiliPerAliquota(bool Fabbricati)
{
    try {
        const QTreeWidgetItem* nodo = TreeListAliquote->currentItem();
        if (!nodo)
            return;
        // The positions follow the rates tree: code in 0, sub-code in 1, municipality in 4.
        // Reordering that tree's columns means changing these indexes too.
        const QString comune = nodo->text(4), codice = nodo->text(0), sub = nodo->text(1);
        // The municipality is part of the condition, so elements elsewhere that carry the same
        // rate code are left out.
        mostraImmobili(*this, Fabbricati, comune,
                       uguale("ti.codicecomu", comune) + QStringLiteral(" and ") + ugualeAliquota(Fabbricati, codice, sub),
                       QStringLiteral("Codice aliquota: ") + codice + QStringLiteral(" - Sub codice aliquota: ") + sub);
    } catch (const qrv::EAbort&) {
    } catch (...) {
        GestisciEccezione(QStringLiteral("TrovaImmobiliPerAliquota"));
    }
}

void TAliquoteImuForm::TrovaImmobiliPerDetrazione(bool Fabbricati)
{
    try {
        // Tested before the selection, so the refusal for land appears even when no deduction is
        // selected. Past this point the search is always on buildings, hence the fixed true below.
        if (!Fabbricati) {
            ViewMessaggio({QStringLiteral("Operazione non applicabile sulla tabella dei terreni")});
            return;
        }
        const QTreeWidgetItem* nodo = TreeListDetrazioni->currentItem();
        if (!nodo)
            return;
        // Here the municipality is in column 5, not in 4 as in the rates tree.
        const QString comune = nodo->text(5), codice = nodo->text(0);
        mostraImmobili(*this, true, comune, uguale("ti.codicecomu", comune) + QStringLiteral(" and ") + uguale("ti.coddetraz", codice),
                       QStringLiteral("Codice detrazione: ") + codice);
    } catch (const qrv::EAbort&) {
    } catch (...) {
        GestisciEccezione(QStringLiteral("TrovaImmobiliPerDetrazione"));
    }
}

// A document has no search on either table; the flag only picks the wording of the refusal.
void TAliquoteImuForm::TrovaImmobiliPerDocumento(bool Fabbricati)
{
    ViewMessaggio({Fabbricati ? QStringLiteral("Operazione non applicabile sulla tabella immobili")
                              : QStringLiteral("Operazione non applicabile sulla tabella dei terreni")});
}

void TAliquoteImuForm::SelezioneComune()
{
    // Declared outside the try so that both handlers can close the query when something throws
    // midway.
    TUniQuery* q = nullptr;
    try {
        q = EseguiQuery(QStringLiteral("select key1,prov,cap,comune from ") + TabellaComuni + QStringLiteral(" order by key1 asc "));
        if (!q)
            return;
        TParametriDBGrid p;
        // Asks the browser to locate the row whose key1 is the code already in the edit box.
        p.CampoLocate = QStringLiteral("key1");
        p.ValoreLocate = EditCodice->text();
        // On confirmation the three fields are read from the query's current record, so this must
        // come before ChiudiQuery. On cancel the edit boxes keep their text.
        if (ViewDBGridForm(q, p)) {
            EditCodice->setText(q->FieldByName(QStringLiteral("key1"))->AsString());
            EditComune->setText(q->FieldByName(QStringLiteral("comune"))->AsString());
            EditProvincia->setText(q->FieldByName(QStringLiteral("prov"))->AsString());
        }
        ChiudiQuery(q);
    } catch (const qrv::EAbort&) {
        ChiudiQuery(q);
    } catch (...) {
        ChiudiQuery(q);
        GestisciEccezione(QStringLiteral("SelezioneComune"));
    }
}

void TAliquoteImuForm::AggiornaSelezionato()
{
    const QString codice = ComuneSelezionato();
    if (codice.isEmpty())
        return;
    // The page is reloaded only when the update reports success; otherwise what is shown stays as
    // it was.
    if (AggiornaAliquoteImu({codice}))
        LoadInfo(codice);
}

void TAliquoteImuForm::AggiornaTutti()
{
    // Read before the update starts, so the reload returns to the municipality selected at that
    // moment. The update gets an empty list instead of a single code, and so does not depend on
    // the selection.
    const QString codice = ComuneSelezionato();
    if (AggiornaAliquoteImu({}))
        LoadInfo(codice);
}

void TAliquoteImuForm::ApriCartella()
{
    RunShellOpen(PrgConf.Dirs.DocumentiImmobili);
}

void TAliquoteImuForm::SitoWebMef()
{
    const QString codice = ComuneSelezionato();
    if (codice.isEmpty())
        return;
    QString sito = IndirizzoSitoWebMef();
    // The path added below starts with a slash, so every trailing one is removed first: a base
    // ending in "//" loses both.
    while (sito.endsWith(QLatin1Char('/')))
        sito.chop(1);
    // Encoding keeps the code a single query value: "A&B" is sent as "A%26B" and cannot begin a
    // second parameter.
    RunShellOpen(sito + QStringLiteral("/finanze2/dipartimentopolitichefiscali/fiscalitalocale/IUC_newDF/sceltaanno.htm?cc=")
                 + QString::fromLatin1(QUrl::toPercentEncoding(codice)));
}
