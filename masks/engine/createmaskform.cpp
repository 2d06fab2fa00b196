#include "masks/engine/createmaskform.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "framework/folders.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/waitform.h"
#include "masks/engine/maskbuilder.h"
#include "masks/engine/maskform.h"

namespace {

void rifiuto(const char* funzione, const QString& riga)
{
    ViewMessaggio({QStringLiteral("Errore nella funzione: ") + QLatin1String(funzione), riga}, QString(), mtInformation);
}

// Pending events: the window's painting, a click on a stop button. After
// every recalculation of a batch only when some time has passed since they
// were last processed here (Sempre: every time): a person notices no
// difference, and a batch of short recalculations does not spend its time
// asking the system for events hundreds of times a second.
void elaboraMessaggi(bool Sempre)
{
    if (!QCoreApplication::instance())
        return;
    constexpr qint64 IntervalloMs = 25;
    thread_local QElapsedTimer ultimo;  // monotonic
    if (!Sempre && ultimo.isValid() && !ultimo.hasExpired(IntervalloMs))
        return;
    QCoreApplication::processEvents();
    ultimo.start();
}

TTipoQuadro tipoQuadro(int IdRes)
{
    if (IsFuoriRangeQuadri(IdRes))
        return tqFuoriSQ;
    return IsTabellaMultiElemento(IdRes) ? tqElementi : tqSingolo;
}

struct TApertura {
    int IdRes = 0;
    QString VersioneQuadro;
    THandleEventCallBack HandleEvent = nullptr;
    QList<int> RelazioniDipendenze;
    int IdIstruzioni = 0;
    int IdModello = 0;
    bool CompattaElementi = false;
    bool Ricalcolo = false;
    QString NomeTabella;
    // A recalculation that makes the taxpayer's row when there is none.
    bool NuovaRiga = false;
};

// The form's set-up before it is built (the same in both modes).
void prepara(TMaskForm& f, const TApertura& a)
{
    f.SetTipoQuadro(tipoQuadro(a.IdRes));
    f.VersioneQuadro = a.VersioneQuadro;
    f.HandleEvent = a.HandleEvent;
    f.CurrNomeTabella = a.NomeTabella;
    f.NomeFileIstruzioni = a.IdIstruzioni ? GetFilePdfIstruzioni(a.IdIstruzioni) : QString();
    f.NomeFileModello = a.IdModello ? GetFilePdfSecondario(a.IdModello) : QString();
    f.CurrIdRes = a.IdRes;
    f.CreaRelazioniDipendenze(a.RelazioniDipendenze, a.IdRes);
    f.SetRicalcolo(a.Ricalcolo);
    f.SetRicalcoloNuovaRiga(a.Ricalcolo && a.NuovaRiga);
    f.CompattaElementi = a.CompattaElementi;
    if (PrgConf.ShowProgressMaskForm)
        f.ProgressForm = CreateProgressForm(QString());
}

// Frees a form, whatever happened: MSG_FREE_MASK_FORM, its progress window.
// With Tenuti its fields are kept there when Tieni (and the form was freed
// cleanly), else nothing is kept there.
void libera(std::unique_ptr<TMaskForm>& f, TCampiTenuti* Tenuti = nullptr, bool Tieni = false)
{
    if (!f)
        return;
    FreeProgressForm(f->ProgressForm);
    try {
        f->FormDestroy();
    } catch (...) {
        GestisciEccezione(QStringLiteral("FormDestroy"));
        Tieni = false;
    }
    if (Tenuti && Tieni)
        RendiCampi(*f, *Tenuti);
    else if (Tenuti)
        Tenuti->Svuota();
    f.reset();
}

void progresso(TMaskForm& f, const QString& testo, int posizione, const QString& footer)
{
    if (!f.ProgressForm)
        return;
    f.ProgressForm->SetDescrizione(testo, posizione);
    f.ProgressForm->SetFooter(footer, -1);
}

// The table of a section; empty (and the caller's refusal shown) when the
// index does not name it.
QString tabellaQuadro(const char* funzione, int IdRes)
{
    const QString tabella = GetNomeTabellaRes(IdRes, 1);
    if (tabella.isEmpty())
        rifiuto(funzione, QStringLiteral("IdRes: %1 non trovato").arg(IdRes));
    return tabella;
}

// The fields of the last section recalculated, for the next recalculation:
// a batch recalculates the same section return after return. A
// recalculation started while another runs builds its own fields.
struct TCampiRicalcolo {
    TCampiTenuti campi;
    bool inUso = false;
};

TCampiRicalcolo& campiRicalcolo()
{
    static TCampiRicalcolo c;
    return c;
}

// A recalculation without a window: the form of the current taxpayer's
// section is built, Lavoro runs it, and the form is freed in every case. An
// abort goes on to the caller; any other failure is reported under Funzione.
// The form's fields outlive it for the next recalculation, which sets them
// back as newly built ones; after a failure they are not kept.
bool ricalcola(const char* funzione, const TApertura& a, const std::function<void(TMaskForm&)>& Lavoro)
{
    TCampiRicalcolo& kept = campiRicalcolo();
    TCampiTenuti* tenuti = kept.inUso ? nullptr : &kept.campi;
    struct Uso {
        TCampiRicalcolo& k;
        bool mio;
        ~Uso()
        {
            if (mio)
                k.inUso = false;
        }
    } uso{kept, tenuti != nullptr};
    if (tenuti)
        kept.inUso = true;
    std::unique_ptr<TMaskForm> f;
    bool ok = false;
    try {
        f = std::make_unique<TMaskForm>();
        prepara(*f, a);
        progresso(*f, QStringLiteral("Ricalcolo in corso per: ") + PrgConf.CurrDich.CodFiscEsteso, 0, QString());
        BuildMaskForm(*f, a.IdRes, tenuti);
        Lavoro(*f);
        ok = true;
    } catch (const qrv::EAbort&) {
        elaboraMessaggi(true);
        libera(f, tenuti, false);
        throw;
    } catch (...) {
        GestisciEccezione(QString::fromLatin1(funzione));
    }
    elaboraMessaggi(false);
    libera(f, tenuti, ok);
    return ok;
}

} // namespace

TServiziMaschere& ServiziMaschere()
{
    static TServiziMaschere s;
    return s;
}

bool RicalcoloMaskForm(int IdRes, const QString& VersioneQuadro, THandleEventCallBack HandleEvent,
                       const QList<int>& RelazioniDipendenze, bool CompattaElementi, const QString& ValoreSelezione,
                       bool QuadroDiSolaConsultazione, bool NuovaRiga)
{
    const QString tabella = tabellaQuadro("RicalcoloMaskForm", IdRes);
    if (tabella.isEmpty())
        return false;
    const QString codice = PrgConf.CurrDich.CodFiscEsteso;
    // A taxpayer without a row has nothing to recompute, unless the caller
    // asks for the row to be made. A section of one row per return (not the
    // frontispiece, whose verified flag reads it) reads its row here as the
    // load would, and the load takes it: the row is read once a return.
    // Others ask only whether the row is there.
    const bool unaRiga = tipoQuadro(IdRes) == tqSingolo && IdRes != IdResFrontespizio;
    qrv::TUniQuery* riga = nullptr;
    if (unaRiga) {
        riga = EseguiQueryParametri(QStringLiteral("select * from ") + tabella + QStringLiteral(" where key1=?"),
                                    {ValoreLegato(codice)}, false, QString(), true, [&] {
                                        return PreparaSQL(QStringLiteral("select * from ") + tabella +
                                                          QStringLiteral(" where key1=") + Virgolette(codice));
                                    });
        if (!riga || (riga->IsEmpty() && !NuovaRiga)) {
            ChiudiQuery(riga);
            return true;
        }
    } else {
        qrv::ResultSet righe;
        if (!EseguiSelectParametri(QStringLiteral("select key1 from ") + tabella + QStringLiteral(" where key1=?"),
                                   {ValoreLegato(codice)}, righe, true) ||
            (righe.rows.empty() && !NuovaRiga))
            return true;
    }
    struct Chiudi {
        qrv::TUniQuery*& q;
        ~Chiudi() { ChiudiQuery(q); }
    } chiudi{riga};
    return ricalcola("RicalcoloMaskForm",
                     {IdRes, VersioneQuadro, HandleEvent, RelazioniDipendenze, 0, 0, CompattaElementi, true, tabella,
                      NuovaRiga},
                     [&](TMaskForm& f) {
                         f.CurrKey1 = codice;
                         f.CurrKey2 = 0;
                         if (riga && f.ChiaveRiga() == codice)
                             f.ImpostaRigaLetta(std::exchange(riga, nullptr));
                         f.Start(ValoreSelezione, QuadroDiSolaConsultazione);
                     });
}

bool RicalcoloQuadroAdElementi(int IdRes, const QList<int>& Elementi, const QString& VersioneQuadro,
                               THandleEventCallBack HandleEvent, const QList<int>& RelazioniDipendenze,
                               bool CompattaElementi, const QString& ValoreSelezione, bool QuadroDiSolaConsultazione)
{
    const QString tabella = tabellaQuadro("RicalcoloQuadroAdElementi", IdRes);
    if (tabella.isEmpty())
        return false;
    const QString codice = PrgConf.CurrDich.CodFiscEsteso;
    return ricalcola(
        "RicalcoloQuadroAdElementi",
        {IdRes, VersioneQuadro, HandleEvent, RelazioniDipendenze, 0, 0, CompattaElementi, true, tabella}, [&](TMaskForm& f) {
            const int n =
                SQLGetMax(tabella, QStringLiteral("key2"), QStringLiteral("key1=?"), 0, {ValoreLegato(codice)}).toInt();
            if (Elementi.isEmpty()) {
                for (int i = 1; i <= n; ++i) {
                    f.CurrKey1 = codice;
                    f.CurrKey2 = i;
                    progresso(f, QStringLiteral("Ricalcolo in corso per: ") + codice, Percentuale(n, i),
                              QStringLiteral("Elemento %1 di %2").arg(i).arg(n));
                    f.Start(ValoreSelezione, QuadroDiSolaConsultazione);
                }
            } else {
                const int conta = int(Elementi.size());
                for (int pos = 1; pos <= conta; ++pos) {
                    const int e = Elementi[pos - 1];
                    if (e < 1 || e > n)
                        continue;
                    f.CurrKey1 = codice;
                    f.CurrKey2 = e;
                    progresso(f, QStringLiteral("Ricalcolo in corso per: ") + codice, Percentuale(conta, pos),
                              QStringLiteral("Elemento %1 [ %2 di %3 ]").arg(e).arg(pos).arg(conta));
                    f.Start(ValoreSelezione, QuadroDiSolaConsultazione);
                }
            }
        });
}

bool CreateMaskForm(int IdRes, const QList<int>& Elementi, const QString& VersioneQuadro, THandleEventCallBack HandleEvent,
                    const QList<int>& RelazioniDipendenze, int IdIstruzioni, bool, bool CompattaElementi, bool Ricalcolo,
                    const QString& ValoreSelezione, bool QuadroDiSolaConsultazione, int IdModello)
{
    const char* fn = "CreateMaskForm";
    if (!HandleEvent) {
        rifiuto(fn, QStringLiteral("HandleEvent = nil"));
        return false;
    }
    if (IsFuoriRangeQuadri(IdRes) && IsTabellaMultiElemento(IdRes)) {
        rifiuto(fn, QStringLiteral("Impossibile gestire un quadro fuori SQ ed un quadro ad elementi)"));
        return false;
    }
    const TTipoQuadro tipo = tipoQuadro(IdRes);
    if (Ricalcolo) {
        switch (tipo) {
        case tqSingolo:
            return RicalcoloMaskForm(IdRes, VersioneQuadro, HandleEvent, RelazioniDipendenze, CompattaElementi,
                                     ValoreSelezione, QuadroDiSolaConsultazione);
        case tqElementi:
            return RicalcoloQuadroAdElementi(IdRes, Elementi, VersioneQuadro, HandleEvent, RelazioniDipendenze,
                                             CompattaElementi, ValoreSelezione, QuadroDiSolaConsultazione);
        case tqFuoriSQ:
            rifiuto(fn, QStringLiteral("Quadro fuori SQ e ricalcolo?"));
            return false;
        }
    }
    const QString tabella = tabellaQuadro(fn, IdRes);
    if (tabella.isEmpty())
        return false;
    PrgConf.LastCodFiscMaskForm.clear();
    const QString key1 = PrgConf.CurrDich.CodFiscEsteso;
    const int elemento = PrgConf.CurrDich.Elemento;
    // A preset element serves one opening only.
    PrgConf.CurrDich.Elemento = 0;

    auto& servizi = ServiziMaschere();
    std::unique_ptr<TMaskForm> f;
    bool ok = false;
    try {
        f = std::make_unique<TMaskForm>();
        if (servizi.SetStatusBarMainVisible)
            servizi.SetStatusBarMainVisible(false);
        {
            // The definitions the opening reads (layout, help, the carry-in's
            // descriptions) are asked of the database once each, up to the
            // window.
            TLetturaDefinizioni lettura;
            prepara(*f, {IdRes, VersioneQuadro, HandleEvent, RelazioniDipendenze, IdIstruzioni, IdModello,
                         CompattaElementi, false, tabella});
            progresso(*f, QStringLiteral("Caricamento quadro in corso per: ") + key1, 0, QString());
            BuildMaskForm(*f, IdRes);
            f->CurrKey1 = key1;
            f->CurrKey2 = elemento;
            f->Start(ValoreSelezione, QuadroDiSolaConsultazione);
        }
        FreeProgressForm(f->ProgressForm);
        // A copy: the run may open another section, which may change the slot.
        const auto esegui = servizi.EseguiMaskForm;
        if (!esegui)
            RaiseServizioNonDisponibile(QString::fromLatin1(fn));
        const int risultato = esegui(*f);
        f->FormClose();
        if (risultato == 1)
            PrgConf.LastCodFiscMaskForm = f->CurrKey1;
        ok = true;
    } catch (const qrv::EAbort&) {
        if (servizi.SetStatusBarMainVisible)
            servizi.SetStatusBarMainVisible(true);
        elaboraMessaggi(true);
        libera(f);
        throw;
    } catch (...) {
        GestisciEccezione(QString::fromLatin1(fn));
    }
    if (servizi.SetStatusBarMainVisible)
        servizi.SetStatusBarMainVisible(true);
    elaboraMessaggi(true);
    libera(f);
    return ok;
}

void LiberaMaskForm(TMaskForm*& Form)
{
    if (!Form)
        return;
    const auto& a = MaskFormAperte();
    if (std::find(a.begin(), a.end(), Form) != a.end()) {
        std::unique_ptr<TMaskForm> f(Form);
        libera(f);
    }
    Form = nullptr;
}
