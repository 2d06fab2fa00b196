/*
 * Works through the tax returns the user ticks in a batch window, either setting signature flags
 * by SQL or printing one engagement letter per return. Each command hands ViewBatchForm a callback
 * that handles a single return by its key1. For the letters, StampaSelezioneDatabase supplies the
 * data source, the options and the list of produced PDFs; TLettereImpegno then reads the return,
 * looks up two names in the registry and fills the template field by field. Both callbacks catch
 * what is thrown while they work and give back 0, so a failure stays with its return.
 */
#include "product/stampe/lettereimpegno.h"

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "filing/anagraficaunica.h"
#include "filing/sorgentedati.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "masks/widgets/batchform.h"
#include "platform/errors.h"
#include "product/stampe/pdfprodottiform.h"
#include "product/stampe/stampamodelli.h"

namespace {
constexpr int kResDichiarazioniLettere = 3;
constexpr int kResAnagraficaLettere = 0;
const QString kInfoFirma = QStringLiteral("Firma automatica");

// "Cognome Nome" (or the company name) of a tax code from the central
// registry; false when the registry has no card for it.
bool nominativo(TSorgenteDati& Sorgente, const QString& CodiceFiscale, QString& Testo)
{
    // Cleared first, so a caller that goes on after false writes an empty name.
    Testo.clear();
    const QString tabella = Sorgente.NomeTabellaRes(kResAnagraficaLettere);
    TTabellaDati d;
    if (CodiceFiscale.isEmpty() || tabella.isEmpty() || !Sorgente.LeggiRighe(tabella, CodiceFiscale, 0, d) || d.Vuota())
        return false;
    // The outer trim drops the joining space when one part is empty: "ALFA SRL" with no nome gives
    // "ALFA SRL", not "ALFA SRL ".
    Testo = (d.Valore(0, QStringLiteral("cogn_rag_s")).trimmed() + QLatin1Char(' ') +
             d.Valore(0, QStringLiteral("nome")).trimmed())
                .trimmed();
    return true;
}

} // namespace

int CallbackFirmaAutomatica(const QString& Key, bool, bool)
{
    try {
        const QString tabella = GetNomeTabellaRes(kResDichiarazioniLettere);
        if (tabella.isEmpty())
            return 0;
        const QString dove = QStringLiteral(" where upper(key1) = ") + Virgolette(Key.toUpper());
        EseguiSQL(QStringLiteral("update ") + tabella + QStringLiteral(" set key16 = \"X\"") + dove, {tabella}, kInfoFirma);
        // The second update narrows the same row condition, so a return whose key5 is null gets
        // key16 only.
        EseguiSQL(QStringLiteral("update ") + tabella + QStringLiteral(" set key17 = \"X\"") + dove +
                      QStringLiteral(" and key5 is not null"),
                  {tabella}, kInfoFirma);
    } catch (const qrv::EAbort&) {
    } catch (...) {
        GestisciEccezione(QStringLiteral("firma"), Key);
    }
    return 0;
}

void FirmaAutomatica()
{
    if (ViewQueryMessaggioRighe({QStringLiteral("Con questa funzione viene barrato automaticamente"),
                                 QStringLiteral("il flag della FIRMA della dichiarazione, inoltre"),
                                 QStringLiteral("se il campo DATA IMPEGNO risulta compilato viene"),
                                 QStringLiteral("barrato il flag della FIRMA dell'intermediario"),
                                 QStringLiteral("Vuoi continuare....?")},
                                QStringLiteral("Firma automatica"), mtConfirmation, {mbYes, mbNo}, mbNo) != mrYes)
        return;
    ViewBatchForm(CallbackFirmaAutomatica, true, {}, GetNomeTabellaRes(kResDichiarazioniLettere), QStringLiteral("key1"),
                  false, QStringLiteral("Selezione"), QString(), false, true, true);
}

int TLettereImpegno::CallbackLetteraImpegno(const QString& Key, bool Checked, bool Archivio)
{
    // Emptied before any early return, so afterwards FUltimo holds a path only if this call
    // produced its PDF.
    FUltimo.clear();
    try {
        const QString tabella = FSorgente.NomeTabellaRes(kResDichiarazioniLettere);
        TTabellaDati d;
        if (tabella.isEmpty() || !FSorgente.LeggiRighe(tabella, Key, 0, d) || d.Vuota())
            return 0;
        const QString intermediario = d.Valore(0, QStringLiteral("key4")).trimmed();
        if (intermediario.isEmpty())
            return 0;
        // The return is read by Key, but the PDF, the declarant's name and the list entry go by
        // this tax code.
        const QString reale = CodiceFiscaleReale(Key);
        TEsecuzionePdf run(FOpzioni);
        run.ImpostaElenco(Elenco);
        QString finale;
        run.FastInizializzaPdf(FOpzioni.Sigla, reale, QString::fromLatin1(kTipoLetteraImpegno), Checked, Archivio,
                               finale);
        if (!run.fastInitpagepdf(QString::fromLatin1(kModelloLetteraImpegno) + QStringLiteral(".pdf"), QString(), 1,
                                 true))
            return 0;
        auto scrivi = [&run](const char* campo, const QString& valore) {
            run.FastScrivodatopdf(QString::fromLatin1(campo), valore, false, apSinistra, 10, true);
        };
        const QString codice = d.Valore(0, QStringLiteral("key6")).trimmed().toUpper();
        QString nomeIntermediario, nomeDichiarante;
        scrivi("1", FOpzioni.Titolo);
        // The year is a literal here and also part of kModelloLetteraImpegno, so the two have to
        // change together.
        scrivi("2", QStringLiteral("2025"));
        scrivi("4", intermediario);
        // A missing registry card only warns: the letter is still printed, with the name left
        // blank. The declarant below is treated the same way.
        if (!nominativo(FSorgente, intermediario, nomeIntermediario))
            ViewMessaggio({QStringLiteral("I dati dell'intermediario non sono presenti in Anagrafica Unica")},
                          QString(), mtWarning);
        scrivi("3", nomeIntermediario);
        // Fields 5 and 6 are alternatives chosen by key6, already upper-cased: "a" becomes "A", so
        // 6 gets the X and 5 stays empty. A value outside C, 1, A and 2 leaves both empty.
        scrivi("5", codice == QLatin1String("C") || codice == QLatin1String("1") ? QStringLiteral("X") : QString());
        scrivi("6", codice == QLatin1String("A") || codice == QLatin1String("2") ? QStringLiteral("X") : QString());
        if (!nominativo(FSorgente, reale, nomeDichiarante))
            ViewMessaggio({QStringLiteral("I dati del dichiarante non sono presenti in Anagrafica Unica")}, QString(),
                          mtWarning);
        scrivi("7", nomeDichiarante);
        scrivi("8", reale);
        scrivi("9", d.Valore(0, QStringLiteral("key5")).trimmed());
        run.FastDonePagePdf(1, false);
        if (run.FastGeneraMostraPdf(finale, GetAnagraficaListaPdf(FSorgente, reale),
                                    QString::fromLatin1(kTipoLetteraImpegno)))
            FUltimo = finale;
    } catch (const qrv::EAbort&) {
    } catch (...) {
        GestisciEccezione(QStringLiteral("LetteraImpegno"), Key);
    }
    return 0;
}

bool TLettereImpegno::StampaSelezione()
{
    return ViewBatchForm([this](const QString& Key, bool Checked,
                                bool Archivio) { return CallbackLetteraImpegno(Key, Checked, Archivio); },
                         true, {}, GetNomeTabellaRes(kResDichiarazioniLettere), QStringLiteral("key1"), false,
                         QStringLiteral("Selezione"), QStringLiteral("&Archivia"), false, false, true);
}

void StampaLettereImpegno()
{
    StampaSelezioneDatabase(QStringLiteral("StampaLettereImpegno"),
                            [](TSorgenteDati& Sorgente, const TOpzioniStampaPdf& Opzioni, TElencoPdf& Elenco) {
                                TLettereImpegno l(Sorgente, Opzioni);
                                // Set before the batch starts, because the callback passes this
                                // pointer to each PDF run.
                                l.Elenco = &Elenco;
                                return l.StampaSelezione();
                            });
}
