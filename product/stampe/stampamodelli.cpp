/*
 * Prints tax returns as PDFs, one return at a time. For each key the filing writer leaves the
 * records in side files, FFile loads them, GeneraPdfDaTelematico fills the template pages, and
 * FRun closes them into the final PDF. One TStampaModelli keeps its writer, its run and its map
 * cache across all the returns, while the page counter and the last result start afresh for each.
 * The selection string, built from the ticks over CODICI_STAMPA, decides which pages are tried.
 * The two functions at the end set up a run from the program's settings, for the current return or
 * for a batch.
 */
#include "product/stampe/stampamodelli.h"

#include <QDate>
#include <QFileInfo>

#include "filing/anagraficaunica.h"
#include "filing/createlematico.h"
#include "filing/makeqrv2025.h"
#include "filing/quadritelematico.h"
#include "filing/riepilogo.h"
#include "filing/sorgentedatabase.h"
#include "filing/sorgentedati.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/shell.h"
#include "mainwindow/registrotelematici.h"
#include "masks/widgets/batchform.h"
#include "platform/errors.h"

QString GetAnagraficaListaPdf(TSorgenteDati& Sorgente, const QString& CodiceFiscale)
{
    TTabellaDati d;
    const QString tabella = Sorgente.NomeTabellaRes(0);
    // No table name, a failed read and an empty read all end the same way: the line keeps its code
    // and its three separators, with the names left blank.
    if (tabella.isEmpty() || !Sorgente.LeggiRighe(tabella, CodiceFiscale, 0, d) || d.Vuota())
        return CodiceFiscale + QStringLiteral("|||");
    return PrefissoElencoPdf(CodiceFiscale, d.Valore(0, QStringLiteral("cogn_rag_s")).trimmed(),
                             CodiceFiscale.size() == 16 ? d.Valore(0, QStringLiteral("nome")).trimmed() : QString());
}

namespace {
using T = TSelezionaTutti;
} // namespace

// Row order is a contract: the flags of Spunte are matched by position, and the codes are appended
// in this order, which is not the page order of QUADRI_STAMPA. A code must equal the quadro's
// entry there plus "#" for its pages to be printed; FR, IV, AC and ** are looked up by name in the
// driver, and EC has no lookup there. Box names do not always follow the code: RJ# belongs to
// CheckBoxRT, RT# to CheckBoxRT2016.
const std::array<TCodiceStampa, 34> CODICI_STAMPA{{
    {"FR#", "CheckBoxFrd", "Frontespizio", true, true, true, T::Spunta, "Modelli"},
    {"RF#", "CheckBoxRF", "RF", true, true, true, T::Spunta, "Modelli"},
    {"RO#", "CheckBoxRO", "RO", true, true, true, T::Spunta, "Modelli"},
    {"RS#", "CheckBoxRS", "RS", true, true, true, T::Spunta, "Modelli"},
    {"RN#", "CheckBoxRN", "RN", true, true, true, T::Spunta, "Modelli"},
    {"RX#", "CheckBoxRX", "RX", true, true, true, T::Spunta, "Modelli"},
    {"RK#", "CheckBoxRK", "RK", true, true, true, T::Spunta, "Modelli"},
    {"RZ#", "CheckBoxRZ", "RZ", true, true, true, T::Spunta, "Modelli"},
    {"RM#", "CheckBoxRMRQ", "RM", true, true, true, T::Spunta, "Modelli"},
    {"RQ#", "CheckBoxRQ", "RQ", true, true, true, T::Spunta, "Modelli"},
    {"GN#", "CheckBoxGN", "GN", true, true, true, T::Spunta, "Modelli"},
    {"GC#", "CheckBoxGC", "GC", true, true, true, T::Spunta, "Modelli"},
    {"TN#", "CheckBoxTN", "TN", true, true, true, T::Spunta, "Modelli"},
    {"RA#", "CheckBoxRA", "RA", true, true, true, T::Spunta, "Modelli"},
    {"RB#", "CheckBoxRB", "RB", true, true, true, T::Spunta, "Modelli"},
    {"DI#", "CheckBoxDI", "DI", true, true, true, T::Spunta, "Modelli"},
    {"NI#", "CheckBoxNI", "NI", true, true, true, T::Spunta, "Modelli"},
    {"RJ#", "CheckBoxRT", "RJ", false, false, true, T::Spunta, "Modelli"},
    {"RU#", "CheckBoxRU", "RU", true, true, true, T::Spunta, "Modelli"},
    {"RV#", "CheckBoxRV", "RV", true, true, true, T::Spunta, "Modelli"},
    {"IV#", "CheckBoxIVA", "VO", true, true, true, T::Spunta, "IVA"},
    {"AC#", "CheckBoxAC", "AC", true, true, true, T::Spunta, "Altri"},
    {"CP#", "CheckBoxCP", "CP", true, true, true, T::Spunta, "Modelli"},
    {"RT#", "CheckBoxRT2016", "RT", true, true, true, T::Spunta, "Modelli"},
    {"PN#", "CheckBoxPN", "PN", false, true, true, T::Spunta, "Modelli"},
    {"TR#", "CheckBoxTR", "TR", false, true, true, T::Spunta, "Modelli"},
    {"OP#", "CheckBoxOP", "OP", true, true, true, T::Spunta, "Modelli"},
    {"RL#", "cxCheckBoxRL", "RL", true, true, true, T::Spunta, "Modelli"},
    {"CE#", "CheckBoxCE", "CE", false, false, true, T::Lascia, "Modelli"},
    {"RH#", "cxCheckBoxRH", "RH", true, true, true, T::Spunta, "Modelli"},
    {"EC#", "CheckBoxEC", "EC", false, false, false, T::Lascia, "Modelli"},
    {"RI#", "CheckBoxRI", "RI", true, true, true, T::Spunta, "Modelli"},
    {"FC#", "CheckBoxFC", "FC", true, true, true, T::Lascia, "Altri"},
    {"**#", "CheckBoxRiepilogo", "Riepilogo", true, true, true, T::Spunta, "Modelli"},
}};

// Ticks on rows 0 and 2 alone give "FR#RO#". Since "#" stands only at the end of a code, a
// substring search cannot match across two neighbouring codes. A vector shorter than the table
// counts as unticked for the rest, because value() returns false out of range.
QString StringaSelezioneModelli(const QVector<bool>& Spunte)
{
    QString s;
    for (size_t i = 0; i < CODICI_STAMPA.size(); ++i)
        if (Spunte.value(int(i)))
            s += QLatin1String(CODICI_STAMPA[i].Codice);
    return s;
}

QVector<bool> SpunteSelezionaTutti(const QVector<bool>& Spunte)
{
    QVector<bool> r = Spunte;
    // Makes the result one flag per row whatever the input's length; added flags are false, so a
    // missing Lascia row stays unticked.
    r.resize(int(CODICI_STAMPA.size()));
    for (size_t i = 0; i < CODICI_STAMPA.size(); ++i) {
        if (CODICI_STAMPA[i].Tutti == T::Spunta)
            r[int(i)] = true;
    }
    return r;
}

QString& SelezioneModelli()
{
    // One string for the whole process, empty until the first assignment; callers get a reference
    // and write through it.
    static QString s;
    return s;
}

QString PiePaginaModelli()
{
    // Trimming serves only the test: a title of blanks counts as none, but a real title is printed
    // with its own spaces.
    return PrgConf.AppInfo.Titolo.trimmed().isEmpty()
               ? QStringLiteral("Software qrv - Conforme al provvedimento del 17/03/2025 e successive modificazioni")
               : QStringLiteral("Software ") + PrgConf.AppInfo.Titolo
                     + QStringLiteral(" - Conforme al provvedimento del 17/03/2025 e successive modificazioni");
}

QString PiePaginaIva()
{
    // The parentheses are needed: without them the closing text would join only the second branch,
    // and the footer without a title would lose it.
    return (PrgConf.AppInfo.Titolo.trimmed().isEmpty() ? QStringLiteral("Software qrv")
                                                       : QStringLiteral("Software ") + PrgConf.AppInfo.Titolo)
           + QStringLiteral(" - Conforme al provvedimento del 15/01/2025");
}

TStampaModelli::TStampaModelli(TSorgenteDati& Sorgente, TOpzioniStampaPdf Opzioni)
    : FSorgente(Sorgente), FRun(std::move(Opzioni))
{
    // The writer in print mode: the records of each return go to its side
    // files. A temporary folder that cannot be written ends the print here,
    // with its message, and every return then prints nothing.
    try {
        // The folder is read from FRun, because Opzioni has already been moved into it and must
        // not be used here.
        FScrittore = std::make_unique<Makeqrv_2025>(FSorgente, FRun.Opzioni().CartellaTemp, QStringLiteral("QRVPRM"),
                                                    QString(), true, STAMPA);
        FScrittore->ScrivoRecordA(QStringLiteral("QRV25"), LIGHT);
        FScrittore->E_Quarvel = true;
    } catch (const EScritturaTelematico& e) {
        // A null writer is the mark of a failed start: the driver tests it before each return, and
        // the destructor skips Dealloca.
        FScrittore.reset();
        ViewMessaggio(e.Righe(), QString(), mtError);
    }
    // Set even when the writer failed. The date is taken when a return is stamped, not when the
    // run is built, so a batch that passes midnight stamps each return with its own day. A caller
    // may replace the function, or empty it to stamp nothing.
    Timbra = [](const QString& Key) {
        MemorizzaTarga(Key, false, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    };
}

TStampaModelli::~TStampaModelli()
{
    if (FScrittore)
        FScrittore->Dealloca(true);
}

// True when key20 of the return's row is "X" in either case, blanks aside. Without a table or a
// row it returns false and leaves Protocollo untouched.
bool TStampaModelli::verificata(const QString& Key, QString* Protocollo)
{
    TTabellaDati d;
    const QString tabella = FSorgente.NomeTabellaRes(3);
    if (tabella.isEmpty() || !FSorgente.LeggiRighe(tabella, Key, 0, d) || d.Vuota())
        return false;
    // Filled before key20 is tested, so the protocol reaches the caller for an unverified return
    // too.
    if (Protocollo)
        *Protocollo = d.Valore(0, QStringLiteral("key99")).trimmed();
    return d.Valore(0, QStringLiteral("key20")).trimmed().compare(QLatin1String("X"), Qt::CaseInsensitive) == 0;
}

bool TStampaModelli::riepilogo(const QString& Key, int NumeroPagina)
{
    // The summary reads the section tables and the F24 archive, not the
    // filing records; a table it cannot read leaves the return without a
    // PDF rather than with a summary that says less than the return.
    QStringList righe;
    QString errore;
    if (!RigheRiepilogo(FSorgente, Key, righe, &errore)) {
        // Puts the run in error, and the driver's later steps check InErrore() and add no more
        // pages to this return.
        FRun.Interrompi({QLatin1String(kRiepilogoNonCreato) + Key, errore});
        return false;
    }
    // The blank row keeps the closing line apart from the summary's text.
    if (!PiedeRiepilogo.isEmpty())
        righe << QString() << PiedeRiepilogo;
    return FRun.FastAccodaPaginaPdf(NumeroPagina, [&righe](const QString& File, QString* Errore) {
        return ScriviPdfRiepilogo(righe, File, Errore);
    });
}

int TStampaModelli::GeneraStampaQrv2021(const QString& Key, bool Checked, bool DocuWare)
{
    // Cleared first, so that a return that fails or is skipped does not report the PDF of the one
    // before it.
    FUltimo.clear();
    FRiuscito = false;
    if (!FScrittore)
        return 0;
    // Key, the extended code, selects the return's data; the real tax code names the side files
    // and looks up the registry.
    const QString reale = CodiceFiscaleReale(Key);
    try {
        FScrittore->StringaElaborazione = Selezione;
        FScrittore->ListaCodiciISA.clear();
        // The return's records in print mode, into its side files.
        ElaboroDichiarazione(*FScrittore, Key, nullptr);
        QString protocollo;
        const bool verificataDich = verificata(Key, &protocollo);
        // The stamp text depends on this return's protocol, so it is rebuilt for each return,
        // before any page is made.
        FRun.Opzioni().Timbro = TestoTimbroPdf(StampaData, StampaProtocollo, protocollo);
        FRun.ImpostaElenco(Elenco);
        QString finale;
        FRun.FastInizializzaPdf(FRun.Opzioni().Sigla, reale, QString(), Checked, DocuWare, finale);
        // Must come after ElaboroDichiarazione, which writes the side files read here; loaded
        // earlier, the pages would not show this return's records.
        FFile.Carica(FRun.Opzioni().CartellaTemp, reale);
        // Page numbering restarts with each return; the summary takes number 1 when chosen, and
        // the same counter then goes through every page call.
        FContatore = 0;
        const QString pie = PiePaginaModelli();
        auto scelto = [&](const char* c) { return Selezione.contains(QLatin1String(c)); };
        // The summary is the first page, with or without the cover.
        if (scelto("**#") && !FRun.InErrore()) {
            ++FContatore;
            riepilogo(Key, FContatore);
        }
        if (scelto("FR#") && !FRun.InErrore())
            GeneraPdfDaTelematico(FRun, FFile, FMappe, FContatore, Key, QStringLiteral("qrv-2025-copertina"),
                                  QStringLiteral("qrv-2025-copertina"), pie, 1, verificataDich);
        // The highest module number among the "C" records bounds the loops below; at 0 no quadro
        // and no AC page is tried, while the summary, the cover and VO do not depend on it.
        const int n = FFile.MaxModello(QStringLiteral("C"));
        for (const char* q : QUADRI_STAMPA) {
            if (!scelto((QByteArray(q) + '#').constData()))
                continue;
            // For "RF" the search is for "RF#" and the name is "qrv-2025-rf"; with n = 2 it is
            // tried for modules 1 and 2 before the next quadro.
            const QString nome = QStringLiteral("qrv-2025-") + QString::fromLatin1(q).toLower();
            for (int m = 1; m <= n && !FRun.InErrore(); ++m)
                GeneraPdfDaTelematico(FRun, FFile, FMappe, FContatore, Key, nome, nome, pie, m, verificataDich);
        }
        // VO is printed once, not per module, with the VAT footer; unlike the quadri, its two
        // names differ.
        if (scelto("IV#") && !FRun.InErrore())
            GeneraPdfDaTelematico(FRun, FFile, FMappe, FContatore, Key, QStringLiteral("iva-2025-q-vo"),
                                  QStringLiteral("iva-2025-vo"), PiePaginaIva(), 1, verificataDich);
        if (scelto("AC#"))
            for (int m = 1; m <= n && !FRun.InErrore(); ++m)
                GeneraPdfDaTelematico(FRun, FFile, FMappe, FContatore, Key, QStringLiteral("qrv-2025-ac"),
                                      QStringLiteral("qrv-2025-ac"), pie, m, verificataDich);
        // The return counts as printed only if this closing step succeeds; the stamp below waits
        // for it, so a return without a PDF is not marked as printed.
        FRiuscito = FRun.FastGeneraMostraPdf(finale, GetAnagraficaListaPdf(FSorgente, reale), QStringLiteral("Modelli"));
        if (FRiuscito) {
            FUltimo = finale;
            if (Timbra)
                Timbra(Key);
        }
    } catch (const qrv::EAbort&) {
    } catch (const EScritturaTelematico& e) {
        // The writer's own message becomes the run's error, and the run is then closed under its
        // own name, because finale went out of scope with the try block.
        FRun.Interrompi(e.Righe());
        FRun.FastGeneraMostraPdf(FRun.NomeFinale(), QString());
    } catch (...) {
        GestisciEccezione(QStringLiteral("GeneraStampaQrv2021"), Key);
        // Any other failure is closed the same way, so that the run does not stay open when the
        // batch goes on to the next return.
        FRun.Interrompi({QStringLiteral("GeneraStampaQrv2021"), Key});
        FRun.FastGeneraMostraPdf(FRun.NomeFinale(), QString());
    }
    return 0;
}

bool TStampaModelli::StampaSelezione()
{
    // The batch runner ticks the returns and calls the driver for each,
    // under its key lock; every PDF made goes to the run list, which the
    // list window shows once the batch is over. "Stampa protocollo
    // Entratel" is read when each return is printed, since its box may
    // change it up to the run.
    return ViewBatchForm(
        [this](const QString& Key, bool Checked, bool DocuWare) {
            StampaProtocollo = PrgConf.ProtocolloEntratel.StampaProtocollo;
            return GeneraStampaQrv2021(Key, Checked, DocuWare);
        },
        true, {}, QString(), QStringLiteral("key1"), false, QStringLiteral("Selezione"),
        QStringLiteral("&Archivia stampa"), true, true, true);
}

namespace {
// The options of a print from the program's database, as the settings give them.
void impostaStampa(TStampaModelli& s, const QString& Selezione, TElencoPdf* Elenco)
{
    s.Selezione = Selezione;
    // Only the pointer is kept: the list must outlive the run, and it may be null.
    s.Elenco = Elenco;
    s.StampaData = PrgConf.Impostazioni.Globale.StampaDataSuPdf;
    s.StampaProtocollo = PrgConf.ProtocolloEntratel.StampaProtocollo;
    s.PiedeRiepilogo = GetElaboratoDa(true);
}
} // namespace

bool StampaDichiarazioneCorrente(const QString& Selezione, TElencoPdf* Elenco)
{
    try {
        // Declared before the print object, which holds a reference to it and so must be destroyed
        // first; the batch function below relies on the same order.
        TSorgenteDatabase sorgente;
        TStampaModelli s(sorgente, TOpzioniStampaPdf::DaConfigurazione());
        impostaStampa(s, Selezione, Elenco);
        // A single return's PDF opens at once, also when a run list is kept.
        s.GeneraStampaQrv2021(PrgConf.CurrDich.CodFiscEsteso, false, true);
        // Opened here only when the caller passed a run list, the last return succeeded and the
        // file is really on disk.
        if (Elenco && s.UltimoRiuscito() && QFileInfo::exists(s.UltimoPdf()))
            RunShellOpen(s.UltimoPdf());
    } catch (...) {
        GestisciEccezione(QStringLiteral("StampaDichiarazioneCorrente"));
    }
    // False on every path, printed or not. Button3Click hands it to ChiudiElencoPdf as a run not
    // completed, so the list window does not open on top of the PDF just shown.
    return false;
}

bool StampaModelliSelezione(const QString& Selezione, TElencoPdf* Elenco)
{
    try {
        TSorgenteDatabase sorgente;
        TStampaModelli s(sorgente, TOpzioniStampaPdf::DaConfigurazione());
        impostaStampa(s, Selezione, Elenco);
        // Here the result is real: true only when the batch ran to its end, while an exception
        // falls through to false below.
        return s.StampaSelezione();
    } catch (...) {
        GestisciEccezione(QStringLiteral("StampaModelliSelezione"));
    }
    return false;
}
