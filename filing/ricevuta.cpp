#include "filing/ricevuta.h"

#include "framework/textutils.h"

#include "platform/encoding.h"
#include "platform/errors.h"
#include "platform/fileesterno.h"

#include <cerrno>

namespace {

// A field by its 1-based position and length within a record.
struct TCampoRicevuta {
    int Da;
    int Lunghezza;
};

// Where each kind of record keeps what is read of it. The longer layout is
// the one of the receipts of returns. The shorter one follows the positions
// this program has always read from the 2002-byte receipts (sending date at
// 47, the file name at 69 for twenty characters, the receipt date and the
// time already written out at 490 and 510, the number completing a return's
// protocol at 33); the supply code is taken where the longer layout has it,
// and the returns' name where it stands in the longer one.
struct TTracciatoRicevuta {
    int Lunghezza;
    TCampoRicevuta Protocollo, Esito, Codice, DataInvio, OraInvio, DataRicevuta, NomeFile;
    bool OraScritta;          // the time as "hh:mm", not four digits
    bool DataRicevutaScritta; // the receipt date as "dd/mm/yyyy", not eight digits
    TCampoRicevuta ProtocolloD, EsitoD, CodiceFiscaleD, NominativoD, ProgressivoD;
};

constexpr TTracciatoRicevuta kTracciati[] = {
    {LUNGHEZZA_RICEVUTA, {1, 17}, {18, 1}, {28, 5}, {39, 8}, {47, 4}, {53, 8}, {524, 50}, false, false,
     {1, 17}, {18, 1}, {39, 16}, {247, 60}, {553, 6}},
    {LUNGHEZZA_RICEVUTA_BREVE, {1, 17}, {18, 1}, {28, 5}, {47, 8}, {510, 5}, {490, 10}, {69, 20}, true, true,
     {1, 17}, {18, 1}, {39, 16}, {247, 60}, {33, 6}},
};

const TTracciatoRicevuta* tracciato(int Lunghezza)
{
    for (const auto& t : kTracciati)
        if (t.Lunghezza == Lunghezza)
            return &t;
    return nullptr;
}

QString campo(const QByteArray& r, TCampoRicevuta c)
{
    return qrv::fromCp1252(r.mid(c.Da - 1, c.Lunghezza));
}

// yyyymmdd as dd/mm/yyyy, by reordering (no calendar check).
QString data(const QString& s)
{
    return s.mid(6, 2) + QLatin1Char('/') + s.mid(4, 2) + QLatin1Char('/') + s.left(4);
}

QString ora(const QString& s)
{
    return s.left(2) + QLatin1Char(':') + s.mid(2, 2);
}

bool chiusoDaFineRiga(const QByteArray& d, int Lunghezza)
{
    return d.size() >= Lunghezza && d.at(Lunghezza - 2) == '\r' && d.at(Lunghezza - 1) == '\n';
}

// The first record of a file, read as the header readers do; empty when
// the file is shorter than one record.
QByteArray primoRecord(const QString& FileName, int& Lunghezza)
{
    QByteArray inizio;
    qint64 dimensione = 0;
    QString errore;
    if (!qrv::readOutsideFileStart(FileName, LUNGHEZZA_RICEVUTA, inizio, &dimensione, &errore))
        throw qrv::EErroreSistema(ENOENT, errore);
    Lunghezza = LunghezzaRecordRicevutaParziale(dimensione, inizio);
    return Lunghezza ? inizio.left(Lunghezza) : QByteArray();
}

} // namespace

QString TDichiarazioneRicevuta::CodiceFiscalePulito() const
{
    QString s = CodiceFiscale;
    s.remove(QLatin1Char(' '));
    return s;
}

int LunghezzaRecordRicevuta(const QByteArray& Dati)
{
    const qint64 n = Dati.size();
    const bool lunga = n >= LUNGHEZZA_RICEVUTA && n % LUNGHEZZA_RICEVUTA == 0;
    const bool breve = n >= LUNGHEZZA_RICEVUTA_BREVE && n % LUNGHEZZA_RICEVUTA_BREVE == 0;
    if (lunga && breve)
        return chiusoDaFineRiga(Dati, LUNGHEZZA_RICEVUTA_BREVE) && !chiusoDaFineRiga(Dati, LUNGHEZZA_RICEVUTA)
                   ? LUNGHEZZA_RICEVUTA_BREVE
                   : LUNGHEZZA_RICEVUTA;
    return lunga ? LUNGHEZZA_RICEVUTA : breve ? LUNGHEZZA_RICEVUTA_BREVE : 0;
}

int LunghezzaRecordRicevutaParziale(qint64 Dimensione, const QByteArray& Inizio)
{
    if (Dimensione % LUNGHEZZA_RICEVUTA == 0 && Dimensione >= LUNGHEZZA_RICEVUTA)
        return Dimensione % LUNGHEZZA_RICEVUTA_BREVE == 0 && chiusoDaFineRiga(Inizio, LUNGHEZZA_RICEVUTA_BREVE) &&
                       !chiusoDaFineRiga(Inizio, LUNGHEZZA_RICEVUTA)
                   ? LUNGHEZZA_RICEVUTA_BREVE
                   : LUNGHEZZA_RICEVUTA;
    if (Dimensione % LUNGHEZZA_RICEVUTA_BREVE == 0 && Dimensione >= LUNGHEZZA_RICEVUTA_BREVE)
        return LUNGHEZZA_RICEVUTA_BREVE;
    // A trailing fragment: the record end tells, else the longer kind when it fits.
    if (chiusoDaFineRiga(Inizio, LUNGHEZZA_RICEVUTA_BREVE) && !chiusoDaFineRiga(Inizio, LUNGHEZZA_RICEVUTA))
        return LUNGHEZZA_RICEVUTA_BREVE;
    if (Dimensione >= LUNGHEZZA_RICEVUTA)
        return LUNGHEZZA_RICEVUTA;
    return Dimensione >= LUNGHEZZA_RICEVUTA_BREVE ? LUNGHEZZA_RICEVUTA_BREVE : 0;
}

TFornituraRicevuta LeggiFornituraRicevuta(const QByteArray& Record, int Lunghezza)
{
    TFornituraRicevuta f;
    const TTracciatoRicevuta* t = tracciato(Lunghezza);
    if (!t || Record.size() < Lunghezza)
        return f;
    f.Protocollo = campo(Record, t->Protocollo);
    f.Esito = campo(Record, t->Esito);
    f.CodiceFornitura = campo(Record, t->Codice);
    const QString invio = campo(Record, t->DataInvio);
    f.DataInvio = data(invio);
    f.AnnoInvio = invio.left(4);
    f.OraInvio = t->OraScritta ? campo(Record, t->OraInvio) : ora(campo(Record, t->OraInvio));
    f.DataRicevuta = t->DataRicevutaScritta ? campo(Record, t->DataRicevuta) : data(campo(Record, t->DataRicevuta));
    f.NomeFile = campo(Record, t->NomeFile).trimmed();
    return f;
}

TDichiarazioneRicevuta LeggiDichiarazioneRicevuta(const QByteArray& Record, int Lunghezza)
{
    TDichiarazioneRicevuta d;
    const TTracciatoRicevuta* t = tracciato(Lunghezza);
    if (!t || Record.size() < Lunghezza)
        return d;
    d.Protocollo = campo(Record, t->ProtocolloD);
    d.Esito = campo(Record, t->EsitoD);
    d.CodiceFiscale = campo(Record, t->CodiceFiscaleD);
    d.Nominativo = campo(Record, t->NominativoD);
    d.Progressivo = campo(Record, t->ProgressivoD);
    return d;
}

bool LeggiRicevuta(const QByteArray& Dati, TRicevuta& Ricevuta, QString& Errore)
{
    Ricevuta = TRicevuta{};
    Errore.clear();
    if (Dati.size() > MASSIMA_DIMENSIONE_RICEVUTA) {
        Errore = QStringLiteral("Ricevuta troppo grande (%1 byte)").arg(Dati.size());
        return false;
    }
    const int l = LunghezzaRecordRicevuta(Dati);
    if (l == 0) {
        Errore = QStringLiteral("Lunghezza della ricevuta non valida (%1 byte): non è un numero intero di record "
                                "da %2 o da %3 byte")
                     .arg(Dati.size())
                     .arg(LUNGHEZZA_RICEVUTA)
                     .arg(LUNGHEZZA_RICEVUTA_BREVE);
        return false;
    }
    const TTracciatoRicevuta& t = *tracciato(l);
    const QByteArray primo = Dati.left(l);
    TFornituraRicevuta f = LeggiFornituraRicevuta(primo, l);
    if (f.Esito != QLatin1String("P") && f.Esito != QLatin1String("Z")) {
        Errore = QStringLiteral("Esito della fornitura non valido: \"%1\"").arg(f.Esito);
        return false;
    }
    const QString invio = campo(primo, t.DataInvio);
    QString oraInvio = campo(primo, t.OraInvio);
    if (t.OraScritta)
        oraInvio.remove(2, 1);
    if (!IsSoloCifre(invio) || !IsSoloCifre(oraInvio) || oraInvio.size() != 4) {
        Errore = QStringLiteral("Data o ora di invio non valida: \"%1\" \"%2\"").arg(invio, campo(primo, t.OraInvio));
        return false;
    }
    if (f.NomeFile.isEmpty()) {
        Errore = QStringLiteral("Nome del file inviato mancante");
        return false;
    }
    Ricevuta.LunghezzaRecord = l;
    Ricevuta.Fornitura = f;
    const qsizetype n = Dati.size() / l;
    for (qsizetype i = 1; i < n; ++i) {
        const QByteArray r = Dati.mid(i * l, l);
        TDichiarazioneRicevuta d = LeggiDichiarazioneRicevuta(r, l);
        if (d.CodiceFiscalePulito().isEmpty() && d.Protocollo.trimmed().isEmpty())
            continue;
        Ricevuta.Dichiarazioni << d;
    }
    return true;
}

bool LeggiFileRicevuta(const QString& NomeFile, TRicevuta& Ricevuta, QString& Errore)
{
    QByteArray dati;
    if (!qrv::readOutsideFile(NomeFile, MASSIMA_DIMENSIONE_RICEVUTA, dati, &Errore)) {
        Ricevuta = TRicevuta{};
        return false;
    }
    return LeggiRicevuta(dati, Ricevuta, Errore);
}

QString TestoProtocolloRicevuta(const TFornituraRicevuta& Fornitura, const TDichiarazioneRicevuta& Dichiarazione)
{
    return Dichiarazione.Protocollo + QStringLiteral(" - ") + Dichiarazione.Progressivo + QStringLiteral("  DEL: ") +
           Fornitura.DataInvio + QLatin1Char('-') + Fornitura.OraInvio;
}

void LeggiEsitoRicevuta(const QString& FileName, QString& DataOra, QString& Esito)
{
    int l = 0;
    const QByteArray r = primoRecord(FileName, l);
    DataOra.clear();
    Esito.clear();
    if (!l)
        return;
    const TFornituraRicevuta f = LeggiFornituraRicevuta(r, l);
    DataOra = f.DataInvio + QLatin1Char('-') + f.OraInvio;
    Esito = f.Esito == QLatin1String("P") ? QStringLiteral("ACCOLTO")
            : f.Esito == QLatin1String("Z") ? QStringLiteral("RESPINTO")
                                            : f.Esito;
}

void LeggiCodiceFornituraRicevuta(const QString& FileName, QString& Codice)
{
    int l = 0;
    const QByteArray r = primoRecord(FileName, l);
    Codice = l ? LeggiFornituraRicevuta(r, l).CodiceFornitura : QString();
}

void TipoFornituraRicevuta(const QString& FileName, QString& Anno)
{
    int l = 0;
    const QByteArray r = primoRecord(FileName, l);
    Anno = l ? LeggiFornituraRicevuta(r, l).AnnoInvio : QString();
}

QString StatoDichiarazioneRicevuta(const QString& Esito)
{
    if (Esito == QLatin1String("R"))
        return QStringLiteral("DICHIARAZIONE ACCOLTA");
    if (Esito == QLatin1String("Q"))
        return QStringLiteral("DICHIARAZIONE RESPINTA");
    return Esito;
}

QList<TRigaDettaglioRicevuta> RigheDettaglioRicevuta(const QByteArray& Dati)
{
    QList<TRigaDettaglioRicevuta> righe;
    const int l = LunghezzaRecordRicevutaParziale(Dati.size(), Dati.left(LUNGHEZZA_RICEVUTA));
    if (!l || Dati.size() > MASSIMA_DIMENSIONE_RICEVUTA)
        return righe;
    const qsizetype n = Dati.size() / l;
    for (qsizetype i = 1; i < n; ++i) {
        const TDichiarazioneRicevuta d = LeggiDichiarazioneRicevuta(Dati.mid(i * l, l), l);
        righe << TRigaDettaglioRicevuta{d.CodiceFiscale, d.Nominativo, StatoDichiarazioneRicevuta(d.Esito)};
    }
    return righe;
}
