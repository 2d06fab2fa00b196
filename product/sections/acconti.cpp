#include "product/sections/acconti.h"

#include "database/dataapi.h"
#include "database/systables_versione.h"
#include "filing/anagraficaunica.h"
#include "filing/riepilogo.h"
#include "filing/sorgentedatabase.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "masks/engine/createmaskform.h"
#include "masks/engine/fieldapi.h"
#include "masks/engine/maskform.h"
#include "product/calcoli/lettura.h"
#include "product/sections/quadri_campi.h"
#include "product/shell/flagfrontespizio.h"
#include "qrv_definizioni.h"

using namespace qrv::calcoli;

namespace {

#define K(n) QRV_MASK(16, n)

// Kept from the carry-in to the computation and the field rules of the same row.
TStatoAcconti gStatoAcconti;
TPercentualiAcconto gPercentualiAcconti;
// Set only while the second advances are recomputed.
bool gModoSecondoAcconto = false;

const QString TestoManuale = QStringLiteral("Inserimento manuale dell'acconto");

void InizializzaAcconti()
{
    SetStatoSezioni({5, 6, 4}, true, false, false);
    AddIdMaskEditButton(K(104), 119, -1, QStringLiteral("Tabella rateizzazione"), false);
    SetIdMaskVisibleList({K(136), K(1135), K(1136)}, false, false);
}

// A plan the user has not chosen is the single payment of the plan the
// period gives: the screen shows it, and the passage to F24 pays by it.
void PianoPredefinitoAcconti(TCampiSezione& campi)
{
    if (!campi.Testo(K(104)).trimmed().isEmpty())
        return;
    const QString codice = QString::number(PianoPredefinito(campi.Testo(K(102)), campi.Testo(K(103))));
    QVariantList v(2);
    const QString tabella = TabellaPianiAcconto();
    if (!EsisteTabella(tabella) ||
        !GetValoreCampi(tabella, QStringLiteral("key1"), codice,
                        {QStringLiteral("descrizion"), QStringLiteral("numerorate")}, v) ||
        v.size() != 2)
        return;
    campi.SetTesto(K(104), codice);
    campi.SetTesto(K(105), v[0].toString().trimmed());
    campi.SetTesto(K(106), QString::number(v[1].toInt()));
    campi.SetTesto(K(107), QStringLiteral("1"));
}

void RipresaAccontiSezione()
{
    TCampiForm campi;
    // The return's own rows (a second return's key is the extended code);
    // the registry, read for the activity code, is the company's real code.
    const TLettoreQuadri db(PrgConf.CurrDich.CodFiscEsteso);
    bool isa = false, parametri = false;
    CosaHoBarratoParametriOStudiFRD(PrgConf.CurrDich.CodFiscReale, isa, parametri);
    RipresaAcconti(campi, db, isa, gModoSecondoAcconto, gStatoAcconti);
    PianoPredefinitoAcconti(campi);
    gPercentualiAcconti = PercentualiAcconto(db);
}

void CalcoloAccontiSezione()
{
    TCampiForm campi;
    CalcoloAcconti(campi, gStatoAcconti, gPercentualiAcconti);
}

int GestioneCampoAcconti(int IdMask, int Valore, int Modo)
{
    if (IdMask == K(104) && Modo == mcBottone) {
        if (Valore == 0)
            ScegliRateAcconto();
        return 0;
    }
    if (Modo == mcEntrata) {
        if (IdMask == K(107)) {
            ClearIdMaskItemsComboBox(IdMask, false);
            const int massimo = GetIdMaskAsInteger(K(106), false);
            for (int i = 1; i <= massimo; ++i)
                AddIdMaskItemComboBox(IdMask, QString::number(i), QString(), false);
        } else if (IdMask == K(129) || IdMask == K(131)) {
            ClearIdMaskItemsComboBox(IdMask, false);
            AddIdMaskItemComboBox(IdMask, QStringLiteral("M"), TestoManuale, false);
        } else if (IdMask == K(130) || IdMask == K(132)) {
            DisplayInfoMask(true, QString());
            DisplayInfoMask(false, QStringLiteral("Valore sul quale è calcolato l'acconto: ") +
                                       gStatoAcconti.UltimaBase.Arrotonda(2).Testo());
        } else if (IdMask == K(1139)) {
            DisplayInfoMask(true, QString());
            DisplayInfoMask(false, QStringLiteral("Inserire  il 10% della diifferenza tra P06 e P04 del quadro P "
                                                  "dell’applicazione ISA nei casi di applicazione di CPB "));
        }
    } else if (Modo == mcUscita && IdMask == K(1160)) {
        if (GetIdMaskAsString(K(1160), false).trimmed() == QLatin1String("X") &&
            !CheckFlagFrontespizio(ffISA, false, PrgConf.CurrDich.CodFiscEsteso))
            ViewMessaggio({QStringLiteral("Attenzione: al contribuente non risultano i requisiti necessari per la "
                                          "riduzione delle seconde rate di acconto")},
                          QString(), mtInformation);
    }
    return 0;
}

const TGestoriSezione GestoriAcconti{
    .Inizializza = InizializzaAcconti,
    .GestioneCampo = GestioneCampoAcconti,
    .UltimoModoCampo = mcBottone,
    .Ripresa = RipresaAccontiSezione,
    .Calcolo = CalcoloAccontiSezione,
};

} // namespace

const TSezione SezioneAcconti{16, "Acconti", "10.3.23", HandleEventAcconti, {-16}, 16, 16, ApriAcconti};

bool ApriAcconti()
{
    gModoSecondoAcconto = false;
    return ApriSezione(SezioneAcconti);
}

bool RicalcoloAcconti()
{
    gModoSecondoAcconto = false;
    return RicalcolaSezione(SezioneAcconti);
}

bool RicalcoloAccontiDaRN(bool SoloSeManca)
{
    gModoSecondoAcconto = false;
    return RicalcolaSezioneDaRN(SezioneAcconti, SezioneAcconti.Dipendenze, SoloSeManca);
}

bool RicalcoloAccontiModoSecondoAcconto()
{
    gModoSecondoAcconto = true;
    const bool fatto = RicalcolaSezione(SezioneAcconti);
    gModoSecondoAcconto = false;
    return fatto;
}

std::int32_t HandleEventAcconti(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(GestoriAcconti, Msg, wParam, lParam);
}

TPercentualiAcconto PercentualiAcconto(const TLettoreQuadri& db)
{
    TPercentualiAcconto p;
    TAUdati au;
    try {
        TSorgenteDatabase sorgente;
        if (!GetAnagraficaUnica(sorgente, PrgConf.CurrDich.CodFiscReale, au, false))
            return p;
    } catch (...) {
        GestisciEccezione(QStringLiteral("PercentualiAcconto"));
        return p;
    }
    // The code as the registry keeps it, six digits; typed with its dots it
    // is the same code.
    QString attivita = au.Cod_attivita.trimmed();
    attivita.remove(QLatin1Char('.'));
    // A database not yet started by this edition has no table: no code is one.
    if (attivita.isEmpty() || !EsisteTabella(QStringLiteral("tbgen_2025_isa")) || !EsisteCodiceISA({attivita}))
        return p;
    QStringList rf;
    bool trovata = false;
    db.Riga(6, {QRV_COL(6, "rf001002")}, rf, &trovata);
    return PercentualiAccontoIsa(trovata ? rf.value(0) : QString());
}

QString TabellaPianiAcconto() { return QString::fromLatin1(kTabellaPianoF24); }

void ScegliRateAcconto()
{
    const QString fine = GetIdMaskAsString(K(102), false), approvazione = GetIdMaskAsString(K(103), false);
    const QString tabella = TabellaPianiAcconto();
    if (!EsisteTabella(tabella)) {
        ViewMessaggio({QStringLiteral("Tabella rateizzazione non trovata: ") + tabella}, QString(), mtInformation);
        return;
    }
    QString sql = QStringLiteral("select key1, descrizion, numerorate from ") + tabella;
    // The table numbers its plans two a month of the balance's due date (2 to
    // 25), after plan 1 of the second advances, which is no choice for the
    // balance. A table with fewer plans has them all offered.
    int piani = 0;
    if (TUniQuery* q = EseguiQuery(QStringLiteral("select count(*) from ") + tabella, false, QString(), false)) {
        q->First();
        if (!q->Eof())
            piani = q->Field(0)->AsInteger();
        ChiudiQuery(q);
    }
    QStringList codici;
    if (piani >= 25 && GiorniApprovazione(fine, approvazione) > 0) {
        const auto [primo, secondo] = PianiRateAcconto(fine, approvazione);
        codici << QString::number(primo) << QString::number(secondo);
        // The extension of the year for the ISA taxpayers moves only the
        // balance of a period ending in December: its plans follow the pairs.
        if (primo == kPianoSaldoGiugno)
            codici << QString::number(kPianoIsaProrogato) << QString::number(kPianoIsaProrogato + 1);
    }
    if (!codici.isEmpty()) {
        QStringList condizioni;
        for (const QString& c : codici)
            condizioni << QStringLiteral("key1 = ") + Virgolette(c);
        sql += QStringLiteral(" where ") + condizioni.join(QStringLiteral(" or "));
    } else if (piani >= 25) {
        sql += QStringLiteral(" where key1 <> ") + Virgolette(QString::number(kPianoSecondoAcconto));
    }
    sql += QStringLiteral(" order by length(key1), key1");
    QList<QStringList> righe;
    if (TUniQuery* q = EseguiQuery(sql, false, QString(), false)) {
        for (q->First(); !q->Eof(); q->Next())
            righe << QStringList{q->FieldByName(QStringLiteral("key1"))->AsString().trimmed(),
                                 q->FieldByName(QStringLiteral("descrizion"))->AsString().trimmed(),
                                 QString::number(qRound(q->FieldByName(QStringLiteral("numerorate"))->AsFloat()))};
        ChiudiQuery(q);
    }
    if (righe.isEmpty())
        return;
    const auto& griglia = ServiziMaschere().ViewDBGridFormBySQL;
    if (!griglia) {
        ServizioNonDisponibile(QStringLiteral("ScegliRateAcconto"));
        return;
    }
    QString scelto;
    if (!griglia(sql, QStringLiteral("Seleziona rate"), QStringLiteral("key1"), GetIdMaskAsString(K(104), false), -1,
                 scelto))
        return;
    for (const QStringList& r : righe)
        if (r.value(0) == scelto.trimmed()) {
            SetIdMaskAsString(K(104), r.value(0));
            SetIdMaskAsString(K(105), r.value(1));
            SetIdMaskAsString(K(106), r.value(2));
        }
}

#undef K
