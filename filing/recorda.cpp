// Record A: the supply and the supplier of the filing file.
#include "filing/anagraficaunica.h"
#include "filing/createlematico.h"
#include "filing/intermediari.h"
#include "filing/messaggitelematico.h"
#include "filing/sorgentedati.h"
#include "filing/valoritelematico.h"
#include "qrv_definizioni.h"

#include <array>

TIntermediarioAttivo IntermediarioAttivo;

bool LeggiIntermediario(TSorgenteDati& Sorgente, const QString& Key1, bool Avvisa)
{
    TTabellaDati d;
    const QString tabella = Sorgente.NomeTabellaRes(ID_RES_INTERMEDIARI);
    const bool letto = !tabella.isEmpty() && Sorgente.LeggiRighe(tabella, Key1, 0, d);
    if (!letto || d.Vuota()) {
        IntermediarioAttivo.Key.clear();
        if (Avvisa)
            MostraMessaggioTelematico({QStringLiteral("Nessun Intermediario trovato!!!")},
                                      TTipoMessaggioTelematico::Attenzione);
        return false;
    }
    auto col = [&](const char* c) { return d.Valore(0, QString::fromLatin1(c)); };
    IntermediarioAttivo = {col(QRV_COL(201, "key1")), col(QRV_COL(201, "cognome")), col(QRV_COL(201, "nome")),
                           col(QRV_COL(201, "tipo_utent"))};
    return true;
}

namespace {

// One field of positions 39-521: the column of a natural person and of a
// company or body (null: blanks, or zeros when numeric).
struct CampoA {
    int posizione;
    int lunghezza;
    bool numerico;
    const char* persona;
    const char* societa;
};

constexpr std::array<CampoA, 23> LAYOUT_FULL{{
    {39, 24, false, QRV_COL(201, "cognome"), nullptr},
    {63, 20, false, QRV_COL(201, "nome"), nullptr},
    {83, 1, false, QRV_COL(201, "sesso"), nullptr},
    {84, 8, true, QRV_COL(201, "datadinasc"), nullptr},
    {92, 40, false, QRV_COL(201, "comunenasc"), nullptr},
    {132, 2, false, QRV_COL(201, "provincian"), nullptr},
    {134, 40, false, QRV_COL(201, "comune"), nullptr},
    {174, 2, false, QRV_COL(201, "prov"), nullptr},
    {176, 35, false, QRV_COL(201, "indirizzo"), nullptr},
    {211, 5, true, QRV_COL(201, "cap"), nullptr},
    {216, 60, false, nullptr, QRV_COL(201, "cognome")},
    {276, 40, false, nullptr, QRV_COL(201, "comunel")},
    {316, 2, false, nullptr, QRV_COL(201, "provl")},
    {318, 35, false, nullptr, QRV_COL(201, "indirizzol")},
    {353, 5, true, nullptr, QRV_COL(201, "capl")},
    {358, 40, false, nullptr, QRV_COL(201, "comune")},
    {398, 2, false, nullptr, QRV_COL(201, "prov")},
    {400, 35, false, nullptr, QRV_COL(201, "indirizzo")},
    {435, 5, true, nullptr, QRV_COL(201, "cap")},
    {440, 40, false, QRV_COL(201, "comunecaf"), QRV_COL(201, "comunecaf")},
    {480, 2, false, QRV_COL(201, "provcaf"), QRV_COL(201, "provcaf")},
    {482, 35, false, QRV_COL(201, "indirizzoc"), QRV_COL(201, "indirizzoc")},
    {517, 5, true, QRV_COL(201, "capcaf"), QRV_COL(201, "capcaf")},
}};

constexpr std::array<CampoA, 4> LAYOUT_730{{
    {39, 40, false, QRV_COL(201, "comunecaf"), QRV_COL(201, "comunecaf")},
    {79, 2, false, QRV_COL(201, "provcaf"), QRV_COL(201, "provcaf")},
    {81, 35, false, QRV_COL(201, "indirizzoc"), QRV_COL(201, "indirizzoc")},
    {116, 5, true, QRV_COL(201, "capcaf"), QRV_COL(201, "capcaf")},
}};

} // namespace

void TCreaTelematico::ScrivoRecordA(const QString& IdDich, TipoRecordA Tipo)
{
    if (Target == STAMPA)
        return;
    const QString sezione = Sezione();
    ImpostaSezione(QStringLiteral("A"));
    if (IntermediarioAttivo.Key.isEmpty())
        LeggiIntermediario(Sorgente(), QString(), false);
    if (IntermediarioAttivo.Key.isEmpty()) {
        // Without a supplier the Agency refuses the file: no record A, so the
        // run cannot end in a file that looks complete.
        SegnalaErrore(QString(), QStringLiteral("Nessun Intermediario trovato!!!"));
        ImpostaSezione(sezione);
        return;
    }
    ImpostaSoggetto(QStringLiteral("Intermediario ") + IntermediarioAttivo.Key);
    PulisciBuffer();
    BufRec.Scrivi(1, QByteArrayLiteral("A"));
    ScrivoBufferA(16, 5, IdDich, QStringLiteral("codice fornitura"));

    TTabellaDati d;
    LeggiRighe(Sorgente().NomeTabellaRes(ID_RES_INTERMEDIARI), IntermediarioAttivo.Key, 0, d);
    if (d.Vuota()) {
        SegnalaErrore(QString(), QStringLiteral("intermediario non presente nella tabella degli intermediari"));
    } else {
        auto col = [&](const char* c) { return d.Valore(0, QString::fromLatin1(c)); };
        QString tipo = col(QRV_COL(201, "tipo_utent"));
        if (tipo == QLatin1String("99"))
            tipo = QStringLiteral("10");
        ScrivoBufferN(21, 2, tipo, QString::fromLatin1(QRV_COL(201, "tipo_utent")));
        ScrivoBufferA(23, 16, col(QRV_COL(201, "key1")), QStringLiteral("codice fiscale"));
        const bool persona = !col(QRV_COL(201, "nome")).isEmpty();
        auto scriviLayout = [&](const auto& layout) {
            for (const CampoA& c : layout) {
                const char* colonna = persona ? c.persona : c.societa;
                QString v = colonna ? col(colonna) : QString();
                if (colonna && c.numerico && c.lunghezza == 8)
                    v = TrasformoData(v);
                const QString campo = QString::fromLatin1(colonna ? colonna : "");
                if (c.numerico)
                    ScrivoBufferN(c.posizione, c.lunghezza, v, campo);
                else
                    ScrivoBufferA(c.posizione, c.lunghezza, v, campo);
            }
        };
        if (Tipo == FULL)
            scriviLayout(LAYOUT_FULL);
        else if (Tipo == L730)
            scriviLayout(LAYOUT_730);
        ScrivoBufferN(522, 8, QStringLiteral("0"));
        ScrivoBufferA(530, 100, col(QRV_COL(201, "spazio_ute")), QString::fromLatin1(QRV_COL(201, "spazio_ute")));
        ScrivoRecordHd();
    }
    PulisciBuffer();
    ImpostaSoggetto(QString());
    ImpostaSezione(sezione);
}

void TCreaTelematico::ScrivoRecordA_Fittizio(const QString& IdDich)
{
    const QString sezione = Sezione();
    ImpostaSezione(QStringLiteral("A"));
    PulisciBuffer();
    BufRec.Scrivi(1, QByteArrayLiteral("A"));
    ScrivoBufferA(16, 5, IdDich, QStringLiteral("codice fornitura"));
    TAUdati au;
    if (GetAnagraficaUnica(Sorgente(), CodFiscReale(), au, false)) {
        ScrivoBufferN(21, 2, QStringLiteral("01"), QStringLiteral("tipo fornitore"));
        ScrivoBufferA(23, 16, CodFiscReale(), QStringLiteral("codice fiscale"));
    } else {
        Segnala(TLivelloSegnalazione::Avviso, QString(),
                QStringLiteral("la scheda non è presente in Anagrafica centrale: il record A non indica il fornitore"));
    }
    ScrivoBufferN(522, 8, QStringLiteral("0"));
    ScrivoRecordHd();
    ImpostaSezione(sezione);
}
