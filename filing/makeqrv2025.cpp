#include "filing/makeqrv2025.h"

#include "filing/anagraficaunica.h"
#include "filing/mappab.h"
#include "filing/sorgentedati.h"
#include "filing/valoritelematico.h"
#include "qrv_definizioni.h"

#include <array>
#include <cstring>

namespace {

// Record B reads the frontispiece by column number, up to F(105).
static_assert(qrv::def::RisorsaDi(ID_RES_FRONTESPIZIO).numero >= 105);

// Positions zero-filled before the map when the frontispiece row exists.
struct Zero {
    int da;
    int lung;
};
constexpr std::array<Zero, 14> ZERI_B{{{1719, 11}, {1693, 8}, {1456, 11}, {1448, 8}, {1446, 2}, {1512, 8},
                                       {106, 1}, {107, 2}, {105, 1}, {104, 1}, {103, 1}, {102, 1}, {90, 1},
                                       {1209, 2}}};

QString posizioni(const qrv::recordb::CampoB& c)
{
    return c.lung == 1 ? QStringLiteral("posizione %1").arg(c.da)
                       : QStringLiteral("posizioni %1-%2").arg(c.da).arg(c.da + c.lung - 1);
}

} // namespace

void Makeqrv_2025::ScrivoRecordB()
{
    using namespace qrv::recordb;
    TCreaTelematico::ScrivoRecordB();
    const QString sezione = Sezione();
    ImpostaSezione(QStringLiteral("FR"));
    ScrivoBufferN(18, 8, QStringLiteral("1"));
    ScrivoBufferA(2, 16, CodFiscReale(), QStringLiteral("codice fiscale"));
    ScrivoBufferA(74, 16, QString::fromLatin1(CODICE_PRODUTTORE));

    TTabellaDati fr;
    LeggiRighe(Sorgente().NomeTabellaRes(ID_RES_FRONTESPIZIO), 0, fr);
    if (!fr.Vuota()) {
        for (const Zero& z : ZERI_B)
            ScrivoBufferN(z.da, z.lung, QStringLiteral("0"));

        // A field is named as the user sees it: its label and the part of
        // the frontispiece it is on, from the shipped description, whose
        // column order record B follows.
        auto nomeColonna = [](int n) {
            const auto& r = qrv::def::RisorsaDi(ID_RES_FRONTESPIZIO);
            if (n < 1 || n > r.numero)
                return QStringLiteral("colonna %1").arg(n);
            const qrv::def::Colonna& c = r.colonne[n - 1];
            const QString etichetta = QString::fromUtf8(c.caption.data(), qsizetype(c.caption.size()));
            const QString dove = QString::fromUtf8(c.dove.data(), qsizetype(c.dove.size()));
            return QStringLiteral("\"%1\"").arg(etichetta.isEmpty() ? QString::fromLatin1(c.nome.data(), qsizetype(c.nome.size())) : etichetta) +
                   (dove.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(dove));
        };
        bool colonneMancanti = false;
        // The value where it is: most are only looked at.
        static const QString nessuno, zeroZero = QStringLiteral("00");
        auto F = [&](int n) -> const QString& {
            if (n > fr.Colonne.size()) {
                if (!colonneMancanti)
                    SegnalaErrore(QString(), QStringLiteral("Numero campo non trovato: %1").arg(n));
                colonneMancanti = true;
                return nessuno;
            }
            const QString& v = fr.Cella(0, n);
            return (n == 17 && v.isEmpty()) ? zeroZero : v;
        };

        // The field's name is needed only by a message: made then, from
        // the field being written. One function for all the fields, that
        // holds nothing but where to look.
        struct {
            const CampoB* campo = nullptr;
            bool daFrontespizio = false;
        } corrente;
        const TEtichettaCampo campo = [&nomeColonna, &corrente] {
            const CampoB& x = *corrente.campo;
            QString t = corrente.daFrontespizio ? QString::fromLatin1(x.proprio)
                        : x.reg ? QStringLiteral("%1 di %2").arg(QString::fromLatin1(x.nomeReg), nomeColonna(x.col))
                                : nomeColonna(x.col);
            return t + QStringLiteral(", ") + posizioni(x);
        };
        for (const CampoB& c : MAPPA_B) {
            if ((c.quando == Quando::Telematico && Target != TELEMATICO) ||
                (c.quando == Quando::Stampa && Target != STAMPA))
                continue;
            if (c.nonVuota && F(c.nonVuota).isEmpty())
                continue;
            QString proprio;
            if (c.proprio) {
                QStringList parti;
                for (const QString& n : QString::fromLatin1(c.proprio).split(QLatin1Char(' ')))
                    parti << fr.Valore(0, n).trimmed();
                proprio = parti.join(QLatin1Char(' ')).trimmed();
            }
            corrente = {&c, !proprio.isEmpty()};
            const TAUdati* au = nullptr;
            if (c.registro && proprio.isEmpty()) {
                au = Registro(F(c.registro), [&nomeColonna, &c] { return nomeColonna(c.registro); });
                if (!au && !c.proprio)
                    continue;
            }
            QString v = !proprio.isEmpty() ? proprio : !c.reg ? F(c.col) : au ? au->*c.reg : QString();
            const QString letto = v;  // as read, for the messages
            if (c.forma == Forma::Telefono)
                v = TrasformoTel(v);
            switch (c.modo) {
            case Modo::NX1:
                if (v == QLatin1String("X"))
                    v = QStringLiteral("1");
                [[fallthrough]];
            case Modo::N:
                ScrivoBufferN(c.da, c.lung, v, campo);
                break;
            case Modo::C:
                ScrivoBufferC(c.da, v);
                break;
            case Modo::A:
                ScrivoBufferA(c.da, c.lung, v, campo);
                break;
            case Modo::Pieno:
                ScrivoBufferA(c.da, c.lung, v.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"), campo);
                break;
            case Modo::Data:
            case Modo::ZA: {
                ScrivoBufferN(c.da, c.lung, QStringLiteral("0"));
                if (c.modo == Modo::Data) {
                    // A date that does not give its eight digits would leave
                    // zeros inside it: refused rather than written wrong.
                    v = TrasformoData(v);
                    if (!v.isEmpty() && (v.size() != c.lung || !ValoreConforme(v, TClasseValore::Cifre))) {
                        SegnalaErrore(campo(), QStringLiteral("la data \"%1\" non è nella forma gg/mm/aaaa")
                                                 .arg(letto));
                        break;
                    }
                }
                ScrivoBufferA(c.da, c.lung, v, campo);
                break;
            }
            case Modo::Intero:
                if (!v.isEmpty()) {
                    bool ok = false;
                    const int n = v.trimmed().toInt(&ok);
                    if (!ok || n < 0) {
                        SegnalaErrore(campo(), QStringLiteral("il valore \"%1\" non è un numero intero").arg(v));
                        break;
                    }
                    ScrivoBufferN(c.da, c.lung, QString::number(n), campo);
                }
                break;
            case Modo::Nome: {
                if (proprio.isEmpty() && !au)
                    break;
                // The field is cleared first: a later, shorter name replaces
                // an earlier one whole.
                BufRec.Scrivi(c.da, QByteArray(c.lung, ' '));
                ScrivoBufferA(c.da, c.lung,
                              !proprio.isEmpty() ? proprio : au->Cognome_denominazione + QLatin1Char(' ') + au->Nome,
                              campo);
                break;
            }
            }
        }
        // Position 999 is "0" when the advances of the return are in TN.
        const QString tn = Sorgente().NomeTabellaRes(ID_RES_TN);
        TTabellaDati acconti;
        if (!tn.isEmpty())
            LeggiRighe(tn, 0, acconti);
        if (!acconti.Vuota() && acconti.Valore(0, QStringLiteral("acconti")) == QLatin1String("X"))
            ScrivoBufferN(999, 1, QStringLiteral("0"));
    }
    ScrivoRecordHd();
    ImpostaSezione(sezione);
}

void Makeqrv_2025::ScrivoGenerico_Posizionale(const QString& N_Quadro)
{
    ScrivoBufferA(1, 1, Tipo_Record, QStringLiteral("tipo record"));
    ScrivoBufferA(2, 16, CodFiscReale(), QStringLiteral("codice fiscale"));
    ScrivoBufferN(18, 8, N_Quadro, QStringLiteral("numero modulo"));
    // Placeholder: the final assembly writes the module number here.
    BufRec.Scrivi(26, QByteArrayLiteral("???"));
    // The software's version; a version text never outgrows the 20 places,
    // and the head is no place to fail a return over it.
    ScrivoBufferA(54, 20, VersioneTelematico().left(20), QStringLiteral("versione"));
    ScrivoBufferA(74, 16, QString::fromLatin1(CODICE_PRODUTTORE));
}

void Makeqrv_2025::ScrivoRecordZ()
{
    TCreaTelematico::ScrivoRecordZ();
    for (const TContatoreZ& c : CONTATORI_Z) {
        const int i = int(std::strchr(TIPI_RECORD_CONTATI, c.Tipo) - TIPI_RECORD_CONTATI);
        ScrivoBufferN(c.Posizione, 9, QString::number(TotRecordRis[size_t(i)]));
    }
}
