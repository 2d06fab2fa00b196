#include "product/stampe/stampaprospettosoci.h"

#include "database/resinfo.h"
#include "filing/anagraficaunica.h"
#include "filing/sorgentedati.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "masks/core/importi.h"
#include "masks/widgets/batchform.h"
#include "platform/errors.h"
#include "product/calcoli/calcoloprospettosoci.h"
#include "product/stampe/pdfprodottiform.h"
#include "product/stampe/stampamodelli.h"
#include "qrv_definizioni.h"

namespace {

constexpr int kResFrontespizioProspetto = 3;
constexpr int kResProspetto = 63;

enum class TValorePagina { Testo, Formattato, Arrotondato };

// The page's fields from the prospect's columns: field, column, how, alignment.
struct TCampoProspetto {
    const char* Campo;
    const char* Colonna;
    TValorePagina Come;
    int Allineamento;
};
using V = TValorePagina;
const TCampoProspetto kCampiProspetto[] = {
    {"2", QRV_COL(63, "pr0000"), V::Testo, apSinistra},
    {"5", QRV_COL(63, "rigo1"), V::Formattato, apDestra},
    {"6", QRV_COL(63, "rigo2"), V::Formattato, apCentro},
    {"7", QRV_COL(63, "rigo3"), V::Formattato, apCentro},
    {"8", QRV_COL(63, "rigo6"), V::Arrotondato, apDestra},
    {"9", QRV_COL(63, "rigo7"), V::Arrotondato, apDestra},
    {"10", QRV_COL(63, "stato1"), V::Testo, apCentro},
    {"11", QRV_COL(63, "anno1"), V::Testo, apCentro},
    {"12", QRV_COL(63, "redd11"), V::Arrotondato, apDestra},
    {"13", QRV_COL(63, "redd12"), V::Arrotondato, apDestra},
    {"14", QRV_COL(63, "stato2"), V::Testo, apCentro},
    {"15", QRV_COL(63, "anno2"), V::Testo, apCentro},
    {"16", QRV_COL(63, "redd21"), V::Arrotondato, apDestra},
    {"17", QRV_COL(63, "redd22"), V::Arrotondato, apDestra},
    {"18", QRV_COL(63, "stato3"), V::Testo, apCentro},
    {"19", QRV_COL(63, "anno3"), V::Testo, apCentro},
    {"20", QRV_COL(63, "redd31"), V::Arrotondato, apDestra},
    {"21", QRV_COL(63, "redd32"), V::Arrotondato, apDestra},
    {"22", QRV_COL(63, "rigo8"), V::Arrotondato, apDestra},
    {"23", QRV_COL(63, "rigo9"), V::Arrotondato, apDestra},
    {"24", QRV_COL(63, "rigo10"), V::Arrotondato, apDestra},
    {"25", QRV_COL(63, "altricred"), V::Arrotondato, apDestra},
    {"26", QRV_COL(63, "ace"), V::Arrotondato, apDestra},
    {"27", QRV_COL(63, "rigo12"), V::Testo, apSinistra},
    {"28", QRV_COL(63, "rigo13"), V::Testo, apSinistra},
    {"29", QRV_COL(63, "rigo14"), V::Testo, apDestra},
    {"30", QRV_COL(63, "rigo15"), V::Formattato, apDestra},
    {"31", QRV_COL(63, "rigo16"), V::Formattato, apDestra},
    {"32", QRV_COL(63, "rigo20"), V::Formattato, apDestra},
    {"33", QRV_COL(63, "rigo22"), V::Formattato, apDestra},
    {"34", QRV_COL(63, "rigo23"), V::Formattato, apDestra},
    {"35", QRV_COL(63, "rigo24"), V::Formattato, apDestra},
    {"36", QRV_COL(63, "rigo25"), V::Formattato, apDestra},
    {"37", QRV_COL(63, "rigo26"), V::Formattato, apDestra},
    {"38", QRV_COL(63, "rigo27"), V::Formattato, apDestra},
};

QString valorePagina(const QString& Valore, TValorePagina Come)
{
    switch (Come) {
    case V::Formattato:
        return FormattaValorePdf(Valore.trimmed(), 0, false);
    case V::Arrotondato:
        return ImportoArrotondatoProspetto(Valore);
    case V::Testo:
        break;
    }
    return Valore.trimmed();
}

} // namespace

QString ImportoArrotondatoProspetto(const QString& Valore)
{
    if (Valore.trimmed().isEmpty())
        return {};
    const double v = ArrotondaImporto(0, qrv::calcoli::ImportoProspetto(Valore));
    return FormattaValorePdf(QString::number(v, 'f', 0), 0, false);
}

int TStampaProspettoSoci::CallbackStampaProspettoSoci(const QString& Key, bool Checked, bool Archivio)
{
    FUltimo.clear();
    try {
        const QString tabella = FSorgente.NomeTabellaRes(kResProspetto);
        TTabellaDati d;
        if (tabella.isEmpty() || !FSorgente.LeggiRighe(tabella, Key, 0, d) || d.Vuota())
            return 0;
        const QString reale = CodiceFiscaleReale(Key);
        TEsecuzionePdf run(FOpzioni);
        run.ImpostaElenco(Elenco);
        QString finale;
        run.FastInizializzaPdf(FOpzioni.Sigla, reale, QString::fromLatin1(kTipoProspettoSoci), Checked, Archivio,
                               finale);
        // The registry is read quietly: a shareholder without a card prints
        // its tax code alone.
        auto anagrafica = [this](const QString& CodiceFiscale, TAUdati& Dati) {
            Dati = TAUdati();
            return !CodiceFiscale.isEmpty() && GetAnagraficaUnica(FSorgente, CodiceFiscale, Dati, false);
        };
        for (int n = 0; n < int(d.Righe.size()) && !run.InErrore(); ++n) {
            if (!run.fastInitpagepdf(QString::fromLatin1(kModelloProspettoSoci) + QStringLiteral(".pdf"), QString(),
                                     n + 1, true))
                break;
            auto scrivi = [&run](const QString& campo, const QString& valore, int allineamento) {
                if (!valore.isEmpty())
                    run.FastScrivodatopdf(campo, valore, false, allineamento, 10, false);
            };
            auto colonna = [&d, n](const char* nome) { return d.Valore(n, QString::fromLatin1(nome)); };
            TAUdati au;
            const QString key1 = colonna("key1").trimmed();
            if (anagrafica(key1, au))
                scrivi(QStringLiteral("1"), (au.Codice_Fiscale + QLatin1Char(' ') + au.Cognome_denominazione).trimmed(),
                       apSinistra);
            if (anagrafica(colonna(QRV_COL(63, "pr0000")).trimmed(), au)) {
                scrivi(QStringLiteral("3"), au.Cognome_denominazione.trimmed(), apSinistra);
                scrivi(QStringLiteral("4"), au.Nome.trimmed(), apSinistra);
            }
            for (const TCampoProspetto& c : kCampiProspetto)
                scrivi(QString::fromLatin1(c.Campo), valorePagina(colonna(c.Colonna), c.Come), c.Allineamento);
            run.FastDonePagePdf(n + 1, false);
        }
        if (run.FastGeneraMostraPdf(finale, GetAnagraficaListaPdf(FSorgente, reale),
                                    QString::fromLatin1(kTipoProspettoSoci)))
            FUltimo = finale;
    } catch (const qrv::EAbort&) {
    } catch (...) {
        GestisciEccezione(QStringLiteral("CallbackStampaProspettoSoci"), Key);
    }
    return 0;
}

bool TStampaProspettoSoci::StampaSelezione()
{
    return ViewBatchForm([this](const QString& Key, bool Checked,
                                bool Archivio) { return CallbackStampaProspettoSoci(Key, Checked, Archivio); },
                         true, {}, GetNomeTabellaRes(kResFrontespizioProspetto), QStringLiteral("key1"), false,
                         QStringLiteral("Selezione"), QStringLiteral("&Archivia stampa"), false, true, true);
}

void ArchiviaStampaProspettoSoci()
{
    StampaSelezioneDatabase(QStringLiteral("ArchiviaStampaProspettoSoci"),
                            [](TSorgenteDati& Sorgente, const TOpzioniStampaPdf& Opzioni, TElencoPdf& Elenco) {
                                TStampaProspettoSoci s(Sorgente, Opzioni);
                                s.Elenco = &Elenco;
                                return s.StampaSelezione();
                            });
}
