/*
 * Shows the shareholders' prospect section and regenerates its rows from other sections of the
 * return. Opening depends on the "traspare" box of the frontispiece, and events go through a table
 * of handlers that locks the fields. Generation is a separate path: it reads amounts from sections
 * 6, 7, 24 and 33 under the taxpayer's extended code, has the calculation build the rows, and
 * replaces the stored ones. Status update and confirmation message come only after the writing has
 * succeeded.
 */
#include "product/sections/prospettosoci.h"

#include <QDateTime>

#include "database/dataapi.h"
#include "database/dataset.h"
#include "database/resinfo.h"
#include "database/statosq.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "masks/engine/createmaskform.h"
#include "masks/engine/fieldapi.h"
#include "platform/errors.h"
#include "product/calcoli/calcoloprospettosoci.h"
#include "product/calcoli/lettura.h"
#include "product/sections/casellafrontespizio.h"
#include "qrv_definizioni.h"

using namespace qrv::calcoli;

namespace {

constexpr int kResProspettoSoci = 63;

void InizializzaProspettoSoci()
{
    SetIdMaskReadOnlyList({201}, true, false);
    SetIdMaskReadOnlyRange(103, 136, true, false);
}

int GestioneCampoProspettoSoci(int IdMask, int, int Modo)
{
    // Gives 1 only when field 103 is being entered; every other field or mode gives 0.
    return IdMask == 103 && Modo == mcEntrata ? 1 : 0;
}

const TGestoriSezione GestoriProspettoSoci{
    .Inizializza = InizializzaProspettoSoci,
    .GestioneCampo = GestioneCampoProspettoSoci,
    .UltimoModoCampo = mcBottone,
};

// Writes the rows in order under the taxpayer's key, numbered from 1.
bool ScriviRigheProspetto(const QString& Tabella, const QString& Chiave, const QList<TRigaProspetto>& Righe)
{
    // An empty list counts as success, so the caller still goes on to renumber and update the
    // status.
    if (Righe.isEmpty())
        return true;
    TUniTable* t = ApriTabella(Tabella, QStringLiteral("Lock Prospetto soci"), true, false, true, true);
    if (!t)
        return false;
    // Becomes true only after the last Post; an exception on any row skips that, yet the table is
    // still closed below.
    bool fatto = false;
    try {
        // Taken once, so all rows of a run carry the same stamp: 5 March 2024 at 14:07 gives
        // 202403051407.
        const QString adesso = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmm"));
        int elemento = 0;
        for (const TRigaProspetto& riga : Righe) {
            t->Append();
            t->FieldByName(QStringLiteral("key1"))->SetValue(Chiave);
            // Incremented before use: the first row gets 1, the third gets 3.
            t->FieldByName(QStringLiteral("key2"))->SetValue(++elemento);
            t->FieldByName(QStringLiteral("newstatus"))->SetValue(QStringLiteral("C"));
            t->FieldByName(QStringLiteral("ultmoddate"))->SetValue(adesso);
            t->FieldByName(QStringLiteral("username"))->SetValue(PrgConf.AppInfo.UserName);
            // Columns with an invalid value are not assigned at all.
            for (const auto& [colonna, valore] : riga)
                if (valore.isValid())
                    t->FieldByName(colonna)->SetValue(valore);
            t->Post();
        }
        fatto = true;
    } catch (const qrv::EAbort&) {
    } catch (...) {
        GestisciEccezione(QStringLiteral("GeneraProspettoSociTrasparenza"));
    }
    ChiudiTabella(t);
    return fatto;
}

} // namespace

const TSezione SezioneProspettoSoci{63, "ProspettoSoci", "7.6.3", HandleEventProspettoSoci, {}, 16, 16, ApriProspettoSoci};

bool ApriProspettoSoci()
{
    // Stricter than the generation below: here a missing frontispiece row refuses the opening,
    // without the notice given for an unticked box.
    const TCasellaFrontespizio c = LeggiCasellaFrontespizio(QString::fromLatin1(QRV_COL(3, "traspare")));
    if (!c.RigaTrovata)
        return false;
    if (!c.Barrata()) {
        AvvisaCasellaFrontespizio();
        return false;
    }
    return ApriSezione(SezioneProspettoSoci);
}

std::int32_t HandleEventProspettoSoci(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(GestoriProspettoSoci, Msg, wParam, lParam);
}

void GeneraProspettoSociTrasparenza()
{
    try {
        // Only a transparent company has a prospect; without a frontispiece
        // row there is nothing that says otherwise.
        const TCasellaFrontespizio c = LeggiCasellaFrontespizio(QString::fromLatin1(QRV_COL(3, "traspare")));
        if (!c.Letta || (c.RigaTrovata && !c.Barrata()))
            return;
        // The prospect is kept under the key every section of the return
        // and the print read it by.
        const QString chiave = PrgConf.CurrDich.CodFiscEsteso;
        TLettoreQuadri db(chiave);
        TDatiProspettoSoci dati;
        QStringList minimo;
        if (!db.Riga(6, {QString::fromLatin1(QRV_COL(6, "rf87impmin"))}, minimo))
            return;
        // An empty list yields an empty string here, not an out-of-range access.
        dati.RedditoMinimo = ImportoProspetto(minimo.value(0));
        if (!db.Righe(7, ColonneCreditiRS(), dati.RigheRS) || !db.Righe(24, ColonneImportiRM(), dati.RigheRM))
            return;
        const QString tabella = GetNomeTabellaRes(kResProspettoSoci);
        // The name is concatenated into the SQL below, so an empty one must stop here.
        if (tabella.isEmpty())
            return;
        // Numbering restarts at 1 under the same key1, so the earlier rows have to go before new
        // ones are written.
        if (!EseguiSQL(QStringLiteral("delete from ") + tabella + QStringLiteral(" where key1 = ") + Virgolette(chiave),
                       {tabella}, QStringLiteral("Aggiornamento prospetto")))
            return;
        if (!db.Righe(33, ColonneTN(), dati.RigheTN))
            return;
        if (!ScriviRigheProspetto(tabella, chiave, RigheProspettoSoci(dati)))
            return;
        RicompattaElementi(tabella, chiave);
        UpdateStatusSQ(kResProspettoSoci, chiave);
        ViewMessaggio({QStringLiteral("Operazione effettuata")}, QString(), mtInformation);
    } catch (const qrv::EAbort&) {
    } catch (...) {
        GestisciEccezione(QStringLiteral("GeneraProspettoSociTrasparenza"));
    }
}
