#include "filing/createlematico.h"
#include "filing/createlematico_testi.h"

#include "filing/anagraficaunica.h"
#include "filing/sorgentedati.h"
#include "filing/telemcodifica.h"
#include "filing/valoritelematico.h"
#include "framework/appinfo.h"
#include "framework/files.h"
#include "framework/globals.h"
#include "platform/encoding.h"

#include <QDir>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

using namespace qrv::telematico;

// --- detail records ---------------------------------------------------------

const TMappaDef* TCreaTelematico::MappaDef(const QString& NomeDelDrive)
{
    auto nominata = FMappePerNome.constFind(NomeDelDrive);
    if (nominata == FMappePerNome.constEnd()) {
        const QString nome = NomeDelDrive + QStringLiteral(".DEF");
        const QString chiave = nome.toLower();
        auto it = FMappe.constFind(chiave);
        if (it == FMappe.constEnd()) {
            QString testo;
            auto letta = std::make_shared<TMappaDef>();
            if (!FSorgente.LeggiFileDefinizione(nome, testo)) {
                letta->Nome = nome;
                letta->Errori << QStringLiteral("File di configurazione Telematico non trovato: ") + nome;
            } else {
                *letta = LeggiMappaDef(nome, testo);
            }
            it = FMappe.insert(chiave, std::move(letta));
        }
        nominata = FMappePerNome.insert(NomeDelDrive, *it);
    }
    const TMappaDef& m = **nominata;
    // A fault of the map, not of the return: told once for the run, while
    // every return that needs the map counts as not written. A missing map
    // gives no line; a malformed one still gives its good lines.
    for (const QString& e : m.Errori)
        segnalaComune(e);
    return m.Righe.isEmpty() && !m.Valida() ? nullptr : &m;
}

void TCreaTelematico::ScriviRigaDaMappa(const TMappaDef& Mappa, const TTabellaDati& Dati, int RigaDati,
                                        const QString& Modulo, int LineaModulo)
{
    // The line within the module replaces characters 3-5 of the code; a line
    // above 999 or below 0 makes a code that is refused.
    const QString linea = LineaModulo != SENZA_LINEA ? AddZeri(LineaModulo, 3) : QString();
    // Every value of a return goes through here: the codes are made in
    // place and the values read where they are, without a copy of either.
    std::array<char16_t, LUNGHEZZA_CODICE> inLinea;
    QString altro;
    // A map holds valid codes only, and a line of three digits keeps them so.
    const bool codiciValidi = linea.isEmpty() || (linea.size() == 3 && IsSoloCifre(linea));
    for (const TRigaMappa& r : Mappa.Righe) {
        QStringView codice = r.Codice;
        if (!linea.isEmpty()) {
            if (linea.size() == 3 && r.Codice.size() == LUNGHEZZA_CODICE) {
                std::copy_n(reinterpret_cast<const char16_t*>(r.Codice.constData()), LUNGHEZZA_CODICE, inLinea.begin());
                std::copy_n(reinterpret_cast<const char16_t*>(linea.constData()), 3, inLinea.begin() + 2);
                codice = QStringView(inLinea.data(), LUNGHEZZA_CODICE);
            } else {
                altro = r.Codice;
                codice = altro.replace(2, 3, linea);
            }
        }
        if (r.Colonna < 1 || r.Colonna > Dati.Colonne.size())
            SegnalaErrore(codice.toString(), QStringLiteral("Numero campo non trovato: %1 (%2 riga %3)")
                                                 .arg(r.Colonna)
                                                 .arg(Mappa.Nome)
                                                 .arg(r.Riga));
        // A missing column gives an empty value, which most formats leave out.
        ScriviValore(Modulo, codice, Dati.Cella(RigaDati, r.Colonna), r.Preparato, r.Parametri, codiciValidi);
    }
}

void TCreaTelematico::LeggiRighe(const QString& Tabella, int Key2, TTabellaDati& Dati)
{
    LeggiRighe(Tabella, FCodFiscEsteso, Key2, Dati);
}

void TCreaTelematico::LeggiRighe(const QString& Tabella, const QString& Key1, int Key2, TTabellaDati& Dati)
{
    // A return reads some rows more than once (the frontispiece for record B
    // and for its boxes): each is read once per return.
    for (const TLettura& l : std::as_const(FLette))
        if (l.Key2 == Key2 && l.Tabella.size() == Tabella.size() && l.Key1 == Key1 &&
            (l.Tabella == Tabella || l.Tabella.compare(Tabella, Qt::CaseInsensitive) == 0)) {
            Dati = l.Dati;
            return;
        }
    if (Tabella.isEmpty() || !FSorgente.LeggiRighe(Tabella, Key1, Key2, Dati))
        throw qrv::EEccezione(QStringLiteral("Lettura della tabella %1 non riuscita %2").arg(Tabella, FSorgente.Errore()).trimmed());
    FLette.append({Tabella, Key1, Key2, Dati});
}

const TAUdati* TCreaTelematico::Registro(const QString& CodiceFiscale, const QString& Campo)
{
    return Registro(CodiceFiscale, std::function<QString()>([&Campo] { return Campo; }));
}

const TAUdati* TCreaTelematico::Registro(const QString& CodiceFiscale, const std::function<QString()>& Campo)
{
    if (CodiceFiscale.isEmpty())
        return nullptr;
    const QString chiave = CodiceFiscale.toUpper();
    auto it = FRegistro.find(chiave);
    if (it == FRegistro.end()) {
        TVoceRegistro v;
        v.Trovato = GetAnagraficaUnica(FSorgente, CodiceFiscale, v.Dati, false);
        // The same switches that keep the registry's own warning quiet.
        if (!v.Trovato && !PrgConf.CommandLine.ExpoSV && !PrgConf.Impostazioni.Globale.DisabilitaSchedaAC)
            Segnala(TLivelloSegnalazione::Avviso, Campo(),
                    QStringLiteral("il codice fiscale %1 non è presente in Anagrafica centrale").arg(CodiceFiscale));
        it = FRegistro.emplace(chiave, std::move(v));
    }
    return it->Trovato ? &it->Dati : nullptr;
}


void TCreaTelematico::Crea_Dettaglio(const QString& NomeDelDrive, const QString& NomeFilediLavoro,
                                     const QString& Num_MODELLO, int Elemento)
{
    // Elements are numbered from 1: a negative one has no row.
    if (Elemento < 0)
        return;
    TTabellaDati d;
    LeggiRighe(NomeFilediLavoro, Elemento, d);
    if (d.Vuota())
        return;
    if (const TMappaDef* m = MappaDef(NomeDelDrive))
        ScriviRigaDaMappa(*m, d, 0, Num_MODELLO);
}

void TCreaTelematico::Crea_Dett_Elem(const QString& NomeDelDrive, const QString& NomeFilediLavoro, int Max_MODELLO,
                                     int Riga_Start, int)
{
    QFile f(NomeDelDrive);
    if (!f.open(QIODevice::ReadOnly)) {
        SegnalaErrore(QString(), QStringLiteral("File di configurazione Telematico non trovato: ") + NomeDelDrive);
        return;
    }
    const TMappaDef m = LeggiMappaDef(NomeDelDrive, qrv::fromCp1252(f.readAll()));
    for (const QString& e : m.Errori)
        SegnalaErrore(QString(), e);
    TTabellaDati d;
    LeggiRighe(NomeFilediLavoro, 0, d);
    const int massimo = qMax(1, Max_MODELLO);
    int modulo = 1, conta = 0;
    for (int i = 0; i < d.Righe.size(); ++i) {
        if (conta == massimo) {
            ++modulo;
            conta = 0;
        }
        ++conta;
        ScriviRigaDaMappa(m, d, i, AddZeri(modulo, 3), Riga_Start + conta - 1);
    }
}

bool TCreaTelematico::ModuloValido(const QString& Modulo)
{
    if (!IsSoloCifre(Modulo)) {
        SegnalaErrore(QString(), QStringLiteral("il numero di modulo \"%1\" non è valido").arg(Modulo));
        return false;
    }
    if (Modulo.toLongLong() > 999) {
        SegnalaErrore(QString(), QStringLiteral("il numero di modulo %1 supera 999").arg(Modulo.toLongLong()));
        return false;
    }
    return true;
}

QByteArrayList TCreaTelematico::RigheDettaglio() const
{
    QByteArrayList r;
    for (const TRigaLavoro& l : FRigheLavoro)
        r << l.Modulo + '|' + l.Slot().toByteArray() + '|';
    return r;
}

bool TCreaTelematico::QuadroInDettaglio(QByteArrayView Sigla) const
{
    for (const TRigaLavoro& l : FRigheLavoro)
        if (l.Slot().startsWith(Sigla))
            return true;
    return false;
}

void TCreaTelematico::AggiungiRigaLavoro(const QByteArray& Modulo, QByteArrayView Slot)
{
    TRigaLavoro r;
    static_assert(std::tuple_size_v<decltype(r.Byte)> == LUNGHEZZA_CODICE + LUNGHEZZA_VALORE);
    // Every slot is made within its 24 bytes (a code and at most 16 of value).
    if (Slot.size() > qsizetype(r.Byte.size()))
        throw qrv::EEccezione(QStringLiteral("Campo del dettaglio troppo lungo: ") + QString::fromLatin1(Slot));
    r.Modulo = Modulo;
    r.Lunghezza = int(Slot.size());
    if (!Slot.isEmpty())
        std::memcpy(r.Byte.data(), Slot.data(), size_t(Slot.size()));
    FRigheLavoro.append(std::move(r));
}

void TCreaTelematico::ScriviValore(const QString& Modulo, const QString& Id, const QString& Valore,
                                   const QString& Tipo, const QStringList& Parametri)
{
    ScriviValore(Modulo, Id, Valore, FormatoDettaglio(Tipo), Parametri);
}

void TCreaTelematico::ScriviValore(const QString& Modulo, QStringView Id, QStringView Valore,
                                   const TFormatoDettaglio& Formato, const QStringList& Parametri, bool CodiceVerificato)
{
    if (!FFormattato)
        FFormattato = std::make_unique<TValoreFormattato>();
    TValoreFormattato& f = *FFormattato;
    FormattaDettaglio(Valore, Formato, Parametri, f);
    if (!f.Scrivere)
        return;
    // The values of a row go to one module: its check and its bytes are
    // worked out once for all of them.
    if (Modulo != FModuloValido.Testo) {
        if (!ModuloValido(Modulo))
            return;
        FModuloValido = {Modulo, Modulo.toLatin1(), int(Modulo.toLongLong())};
    }
    if (!CodiceVerificato && !CodiceCampoValido(Id)) {
        SegnalaErrore(Id.toString(), QStringLiteral("codice di campo non valido"));
        return;
    }
    // A short value of printable single-byte characters (most of them)
    // goes straight to its slot; any other through the encoding, which
    // transliterates or refuses. One look at its characters tells that and
    // whether it holds a "|", which the work lines and the side files use
    // to separate their parts.
    const auto* u = reinterpret_cast<const char16_t*>(f.Valore.constData());
    const qsizetype n = f.Valore.size();
    bool diretto = n <= LUNGHEZZA_VALORE, separatore = false;
    for (qsizetype i = 0; i < n; ++i) {
        diretto = diretto && ByteDiretto(u[i]);
        separatore = separatore || u[i] == u'|';
    }
    if (separatore) {
        SegnalaErrore(Id.toString(), QStringLiteral("il carattere \"|\" non è ammesso nel file telematico"));
        return;
    }
    // A conversion may give nothing (O or FZ of an empty value, the prefix of a
    // number without one): the field is then written blank.
    if (!f.Valore.isEmpty() && !ValoreConforme(f.Valore, f.Classe)) {
        SegnalaErrore(Id.toString(), nonNumerico(f.Valore));
        return;
    }
    QByteArray v;
    if (!diretto) {
        if (!Codifica(f.Valore, Id.toString(), v))
            return;
        if (f.Spezzabile && v.size() > LUNGHEZZA_VALORE) {
            // Plain text continues in pieces of 15 marked "+".
            const QByteArray codice = Id.toLatin1();
            QByteArrayList slot{codice + v.left(LUNGHEZZA_VALORE)};
            for (qsizetype p = LUNGHEZZA_VALORE; p < v.size(); p += LUNGHEZZA_VALORE - 1)
                slot << codice + '+' + v.mid(p, LUNGHEZZA_VALORE - 1);
            std::vector<QByteArrayView> viste(slot.begin(), slot.end());
            aggiungiCampo(Modulo, Id, viste.data(), qsizetype(viste.size()));
            return;
        }
        if (v.size() > LUNGHEZZA_VALORE) {
            SegnalaErrore(Id.toString(), troppoLungo(f.Valore, LUNGHEZZA_VALORE));
            return;
        }
    }
    // The slot in one piece: the code, then the value in its alignment.
    const qsizetype lunghezza = diretto ? n : v.size();
    std::array<char, LUNGHEZZA_CODICE + LUNGHEZZA_VALORE> slot;
    const qsizetype dimensione = LUNGHEZZA_CODICE + (f.Allineamento == TAllineamento::Destra ? LUNGHEZZA_VALORE : lunghezza);
    char* d = slot.data();
    std::memset(d, ' ', size_t(dimensione));
    for (int i = 0; i < LUNGHEZZA_CODICE; ++i)
        d[i] = char(Id.at(i).unicode());
    char* valore = d + dimensione - lunghezza;
    if (diretto) {
        for (qsizetype i = 0; i < n; ++i)
            valore[i] = char(u[i]);
    } else if (lunghezza > 0) {
        std::memcpy(valore, v.constData(), size_t(lunghezza));
    }
    const QByteArrayView vista(d, dimensione);
    aggiungiCampo(Modulo, Id, &vista, 1);
}

namespace {

// A field of a module as one number: the 8 letters and digits of its code
// (6 bits each) and the module's value above them.
quint64 chiaveCampo(int Modulo, QStringView Id)
{
    quint64 k = quint64(Modulo);
    for (const QChar c : Id)
        k = (k << 6) | quint64(c.unicode() & 0x3f);
    return k;
}

} // namespace

namespace {

// A field's value as a reader of the file joins it: its pieces without the
// code and the "+", trimmed.
QByteArray valoreLetto(const QByteArrayView* Slot, qsizetype Quanti)
{
    QByteArray valore;
    for (const QByteArrayView* s = Slot; s != Slot + Quanti; ++s) {
        const qsizetype da = LUNGHEZZA_CODICE + (s->size() > LUNGHEZZA_CODICE && s->at(LUNGHEZZA_CODICE) == '+' ? 1 : 0);
        if (s->size() > da)
            valore.append(s->data() + da, s->size() - da);
    }
    return std::move(valore).trimmed();
}

} // namespace

TCreaTelematico::TCampoScritto& TCreaTelematico::campoScritto(quint64 Chiave)
{
    // Kept at most half full, so that a search ends soon on a free entry.
    if (FCampiScritti.empty() || 2 * (FCampiOccupati + 1) > int(FCampiScritti.size())) {
        std::vector<TCampoScritto> vecchi(std::max<size_t>(256, FCampiScritti.size() * 2));
        vecchi.swap(FCampiScritti);
        FCampiOccupati = 0;
        for (const TCampoScritto& c : vecchi)
            if (c.Occupato) {
                campoScritto(c.Chiave) = c;
                ++FCampiOccupati;
            }
    }
    const size_t maschera = FCampiScritti.size() - 1;
    for (size_t i = size_t((Chiave * 0x9E3779B97F4A7C15ULL) >> 32) & maschera;; i = (i + 1) & maschera)
        if (!FCampiScritti[i].Occupato || FCampiScritti[i].Chiave == Chiave)
            return FCampiScritti[i];
}

void TCreaTelematico::svuotaCampiScritti()
{
    if (FCampiOccupati == 0)
        return;
    std::fill(FCampiScritti.begin(), FCampiScritti.end(), TCampoScritto());
    FCampiOccupati = 0;
}

void TCreaTelematico::AggiungiCampo(const QString& Modulo, const QString& Id, const QByteArrayList& Slot)
{
    const std::vector<QByteArrayView> viste(Slot.begin(), Slot.end());
    aggiungiCampo(Modulo, Id, viste.data(), qsizetype(viste.size()));
}

void TCreaTelematico::aggiungiCampo(const QString& Modulo, QStringView Id, const QByteArrayView* Slot,
                                    qsizetype Quanti)
{
    // "1" and "001" are one module. Two values are the same text when they
    // are the same bytes: every byte written stands for one character of
    // its own. The slots are kept as they are, and joined only to compare.
    if (Modulo != FModuloValido.Testo)
        FModuloValido = {Modulo, Modulo.toLatin1(), int(Modulo.toLongLong())};
    const quint64 chiave = chiaveCampo(FModuloValido.Numero, Id);
    TCampoScritto& campo = campoScritto(chiave);
    if (const TCampoScritto* it = campo.Occupato ? &campo : nullptr) {
        std::vector<QByteArrayView> scritti;
        for (qsizetype i = it->Da; i < it->Da + it->Quanti; ++i)
            scritti.push_back(FRigheLavoro.at(i).Slot());
        const QByteArray prima = valoreLetto(scritti.data(), qsizetype(scritti.size())), ora = valoreLetto(Slot, Quanti);
        if (prima != ora)
            SegnalaErrore(Id.toString(), QStringLiteral("il campo è scritto due volte nel modulo %1, con i valori \"%2\" e \"%3\"")
                                  .arg(Modulo.toLongLong())
                                  .arg(DecodificaTelematico(prima), DecodificaTelematico(ora)));
        return;
    }
    campo = {chiave, int(FRigheLavoro.size()), int(Quanti), true};
    ++FCampiOccupati;
    for (qsizetype i = 0; i < Quanti; ++i)
        AggiungiRigaLavoro(FModuloValido.Byte, Slot[i]);
}

void TCreaTelematico::Scrividettaglio(const QString& Num_Mod, const QString& Id, const QString& Dettaglio,
                                      const QString& Tipo, bool ACapo)
{
    if (!ACapo) {
        QString resto = Riga;
        QStringList parametri;
        for (int i = 0; i < 3; ++i)
            parametri << TrattaLinea(resto);
        ScriviValore(Num_Mod, Id, Dettaglio, Tipo, parametri);
        return;
    }
    if (!ModuloValido(Num_Mod))
        return;
    if (!CodiceCampoValido(Id)) {
        SegnalaErrore(Id, QStringLiteral("codice di campo non valido"));
        return;
    }
    if (Dettaglio.contains(QLatin1Char('|'))) {
        SegnalaErrore(Id, QStringLiteral("il carattere \"|\" non è ammesso nel file telematico"));
        return;
    }
    QByteArray v;
    if (!Codifica(Dettaglio, Id, v))
        return;
    if (v.size() > LUNGHEZZA_VALORE - 1) {
        SegnalaErrore(Id, troppoLungo(Dettaglio, LUNGHEZZA_VALORE - 1));
        return;
    }
    AggiungiRigaLavoro(Num_Mod.toLatin1(), Id.toLatin1() + '+' + v);
}

void TCreaTelematico::ScrividettaglioSTR(const QString& Num_mod, const QString& Id, const QString& Dettaglio)
{
    ScriviValore(Num_mod, Id, Dettaglio, QString(), {});
}

void TCreaTelematico::chiudiRecordDettaglio(int& Slot)
{
    if (Slot > 1) {
        ScrivoGenerico_Posizionale(Num_Quadro);
        ScrivoRecordHd();
    }
    Slot = 1;
}

void TCreaTelematico::ScrivoGenerico()
{
    if (Tipo_Record.size() != 1)
        throw qrv::EEccezione(QStringLiteral("Tipo record dei dettagli non impostato"));
    PulisciBuffer();
    struct Pulizia {
        TCreaTelematico* w;
        ~Pulizia() { w->PulisciBuffer(); }
    } pulizia{this};

    // The print of the return reads the lines back from the taxpayer's side
    // file, which keeps them in both modes.
    // Each line is "module|slot|" and CR LF: its size is known, so the text
    // is made in one piece and filled in place.
    qsizetype lunghezza = 0;
    for (const TRigaLavoro& r : FRigheLavoro)
        lunghezza += r.Modulo.size() + r.Lunghezza + 4;
    QByteArray testo(lunghezza, Qt::Uninitialized);
    char* d = testo.data();
    for (const TRigaLavoro& r : FRigheLavoro) {
        std::memcpy(d, r.Modulo.constData(), size_t(r.Modulo.size()));
        d += r.Modulo.size();
        *d++ = '|';
        std::memcpy(d, r.Byte.data(), size_t(r.Lunghezza));
        d += r.Lunghezza;
        std::memcpy(d, "|\r\n", 3);
        d += 3;
    }
    scriviComodo(NomeFileComodo(FCartellaTemp, FCodFiscReale, Tipo_Record), testo);
    if (Target == STAMPA)
        return;
    int slot = 1;
    QByteArray corrente;
    bool primo = true;
    for (const TRigaLavoro& r : FRigheLavoro) {
        if (primo || r.Modulo != corrente) {
            if (!primo)
                chiudiRecordDettaglio(slot);
            corrente = r.Modulo;
            Num_Quadro = QString::fromLatin1(corrente);
            primo = false;
        }
        BufRec.Scrivi(FINE_POSIZIONALE + 1 + (slot - 1) * (LUNGHEZZA_CODICE + LUNGHEZZA_VALORE), r.Slot());
        if (++slot > SLOT_PER_RECORD)
            chiudiRecordDettaglio(slot);
    }
    chiudiRecordDettaglio(slot);
}
