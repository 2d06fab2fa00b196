#include "filing/ripresaascii.h"
#include "platform/scritturadisco.h"

#include "database/dataapi.h"
#include "database/locks.h"
#include "database/resinfo.h"
#include "database/scritturablocchi.h"
#include "database/statosq.h"
#include "filing/blocchiascii.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/textutils.h"
#include "platform/fileesterno.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString InfoLockAscii = QStringLiteral("Lock ripresa da ascii");

[[noreturn]] void Rifiuta(const QString& Motivo) { throw qrv::EEccezione(Motivo); }

// A value of the file in a reason: a field of megabytes is named by its
// beginning.
QString Citato(const QString& Valore) { return TestoAbbreviato(Valore, 40); }

bool ColonnaDecimale(const TField* f)
{
    const auto k = f->DataType();
    return k == qrv::FieldKind::BCD || k == qrv::FieldKind::FMTBCD || k == qrv::FieldKind::Float;
}

// A number in the Italian form, checked to fit the column exactly: the
// program's text of it ("-1234.5"), ready for the field.
QString NumeroPerColonna(const TField* f, const QString& Testo)
{
    static const QRegularExpression forma(QStringLiteral("^([+-]?)(\\d{1,3}(?:\\.\\d{3})+|\\d+)(?:,(\\d+))?$"));
    const auto m = forma.match(Testo);
    if (!m.hasMatch())
        Rifiuta(QStringLiteral("il valore \"%1\" del campo %2 non è un numero").arg(Citato(Testo), f->FieldName()));
    QString intera = m.captured(2).remove(u'.');
    while (intera.size() > 1 && intera.front() == u'0')
        intera.remove(0, 1);
    QString decimali = m.captured(3);
    while (decimali.endsWith(u'0'))
        decimali.chop(1);
    const bool intero = f->DataType() == qrv::FieldKind::Integer;
    const int scala = intero ? 0 : (f->Scale() >= 0 ? f->Scale() : 6);
    const int cifre = f->Precision() > 0 && !intero ? f->Precision() - scala : (intero ? 9 : 13);
    if (decimali.size() > scala || intera.size() > cifre)
        Rifiuta(QStringLiteral("il valore \"%1\" non entra nel campo %2").arg(Citato(Testo), f->FieldName()));
    return m.captured(1) + intera + (decimali.isEmpty() ? QString() : QStringLiteral(".") + decimali);
}

// The value of a line for its column, converted to the column's kind.
void Assegna(TField* f, const QString& Valore)
{
    if (Valore.isEmpty()) {
        f->Clear();
        return;
    }
    switch (f->DataType()) {
    case qrv::FieldKind::BCD:
    case qrv::FieldKind::FMTBCD:
    case qrv::FieldKind::Float:
    case qrv::FieldKind::Integer:
        f->SetValue(NumeroPerColonna(f, Valore));
        return;
    case qrv::FieldKind::Date:
    case qrv::FieldKind::DateTime: {
        const QDate d = QDate::fromString(Valore, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            Rifiuta(
                QStringLiteral("il valore \"%1\" del campo %2 non è una data gg/mm/aaaa").arg(Citato(Valore), f->FieldName()));
        f->SetValue(d);
        return;
    }
    default:
        f->SetValue(Valore);
    }
}

QString Pulito(const QString& v) { return v.trimmed().toUpper(); }

bool Chiave(const QString& nome)
{
    return nome.compare(QLatin1String("key1"), Qt::CaseInsensitive) == 0 ||
           nome.compare(QLatin1String("key2"), Qt::CaseInsensitive) == 0 ||
           nome.compare(QLatin1String("key3"), Qt::CaseInsensitive) == 0;
}

void ImpostaUtente(TUniQuery* q)
{
    if (TField* u = q->FindField(QStringLiteral("username")))
        u->SetValue(UtenteRipresaAscii());
}

// The table of a section by its definition: never a name from the file.
QString TabellaSezione(int IdRes)
{
    const QString t = GetNomeTabellaRes(IdRes, 0);
    if (t.isEmpty() || !TUniDB::NomeValido(t))
        Rifiuta(QStringLiteral("La sezione [%1] non ha una tabella tra le definizioni del programma.").arg(IdRes));
    return t;
}

TUniQuery* RigaPerChiave(const QString& Tabella, const QStringList& Chiavi, const QVariantList& Valori)
{
    TUniQuery* q = EseguiQuery(qrv::testi::sqlSetValoreCampo(Tabella, Chiavi, Valori), true, InfoLockAscii, false);
    if (!q)
        Rifiuta(QStringLiteral("la tabella %1 non può essere aperta").arg(Tabella));
    q->First();
    return q;
}

// One block into its row: an existing row takes the values the block gives
// (an empty one leaves the column as it is); a new one takes every value,
// an empty amount as 0, and for the frontispiece the next free progressive.
void ScriviBlocco(const QString& Tabella, int IdRes, const TBloccoAscii& b, const QString& Cf, int Elemento)
{
    const QString k1 = Pulito(b.Valore(QStringLiteral("key1")));
    if (!k1.isEmpty() && k1 != Cf)
        Rifiuta(QStringLiteral("il blocco [%1] alla riga %2 è del codice fiscale %3").arg(IdRes).arg(b.Riga).arg(Citato(k1)));
    const bool elementi = IsTabellaMultiElemento(IdRes);
    QStringList chiavi{QStringLiteral("key1")};
    QVariantList valori{Cf};
    if (elementi) {
        QString k2 = Pulito(b.Valore(QStringLiteral("key2")));
        if (k2.isEmpty())
            k2 = QString::number(Elemento);
        bool ok = false;
        const int n = k2.toInt(&ok);
        if (!ok || n < 1 || n > 9999)
            Rifiuta(QStringLiteral("il blocco [%1] alla riga %2 ha un numero di elemento non valido: %3")
                        .arg(IdRes)
                        .arg(b.Riga)
                        .arg(Citato(k2)));
        chiavi << QStringLiteral("key2");
        valori << n;
    }
    TUniQuery* q = RigaPerChiave(Tabella, chiavi, valori);
    try {
        const bool nuova = q->IsEmpty();
        int progressivo = 0;
        if (nuova && IdRes == 3 && q->FindField(QStringLiteral("key3")))
            progressivo = SQLGetMax(Tabella, QStringLiteral("key3"), QString(), 0).toInt() + 1;
        if (nuova)
            q->Append();
        else
            q->Edit();
        for (int i = 0; i < q->FieldCount(); ++i) {
            TField* f = q->Field(i);
            const QString nome = f->FieldName();
            if (f->Info().rowId || f->ReadOnly)
                continue;
            if (Chiave(nome)) {
                if (!nuova)
                    continue;
                if (nome.compare(QLatin1String("key1"), Qt::CaseInsensitive) == 0)
                    f->SetValue(Cf);
                else if (nome.compare(QLatin1String("key2"), Qt::CaseInsensitive) == 0)
                    f->SetValue(valori.value(1));
                else if (progressivo > 0)
                    f->SetValue(progressivo);
                continue;
            }
            const QString v = Pulito(b.Valore(nome));
            if (v.isEmpty()) {
                if (nuova && ColonnaDecimale(f))
                    f->SetValue(0);
                continue;
            }
            Assegna(f, v);
        }
        ImpostaUtente(q);
        q->Post();
    } catch (...) {
        if (q && q->State() != dsBrowse && q->State() != dsInactive)
            q->Cancel();
        ChiudiQuery(q);
        throw;
    }
    ChiudiQuery(q);
}

void ImportaDichiarazione(const TDichiarazioneAscii& d)
{
    for (const auto& [id, blocchi] : d.Sezioni) {
        const QString tabella = TabellaSezione(id);
        for (size_t k = 0; k < blocchi.size(); ++k)
            ScriviBlocco(tabella, id, blocchi[k], d.CodiceFiscale, int(k) + 1);
        if (!UpdateStatusSQ(id, d.CodiceFiscale))
            Rifiuta(QStringLiteral("lo stato della sezione [%1] non può essere aggiornato").arg(id));
    }
}

// Runs Scrivi in a transaction of its own: true when it committed; else the
// reason, and nothing of it stays.
bool InTransazione(const std::function<void()>& Scrivi, QString& Motivo)
{
    if (!InizioTransazione()) {
        Motivo = QStringLiteral("la transazione non può essere aperta");
        return false;
    }
    bool ok = false;
    try {
        Scrivi();
        ok = ConsolidaTransazione();
        if (!ok)
            Motivo = QStringLiteral("la scrittura non può essere consolidata");
    } catch (const qrv::EEccezione& e) {
        Motivo = e.message();
    } catch (const std::exception& e) {
        Motivo = QString::fromLocal8Bit(e.what());
    }
    FineTransazione();
    return ok;
}

// The lock list's line of a return being imported.
QString InfoLockDichiarazione(const QString& Cf) { return QStringLiteral("Importazione in corso (") + Cf + QLatin1Char(')'); }

// The reason a return held by another workstation is not imported, in the
// lock wait window's words: who holds it.
QString MotivoInUso(const QString& Cf)
{
    QString motivo = QStringLiteral("Identificativo (%1) già in uso da:").arg(NomeLock(Cf, ltKey));
    if (TLocks* locks = GetLocks())
        for (const TLockRiga& r : locks->ListaLocks())
            if (r.Tipo == QLatin1String("KEY") && r.Nome == NomeLock(Cf, ltKey)) {
                motivo += QStringLiteral(" Nome utente %1, Computer %2, Applicazione %3").arg(r.NomeUtente, r.Computer, r.Applicazione);
                break;
            }
    return motivo;
}

// Runs Scrivi as InTransazione does, under the return's record lock taken
// inside the transaction: a return another workstation holds (a section of
// it open there) is never written over. With Attesa it is waited for in the
// lock wait window, as the user may give up; without, not at all.
bool SottoChiave(const QString& Cf, bool Attesa, const std::function<void()>& Scrivi, QString& Motivo)
{
    int bloccata = -1;
    bool ok = false;
    try {
        ok = qrv::InBloccoCodici({Cf}, {InfoLockDichiarazione(Cf)}, Attesa, &bloccata, [&] {
            Scrivi();
            return true;
        });
        if (bloccata >= 0)
            Motivo = MotivoInUso(Cf);
        else if (!ok)
            Motivo = QStringLiteral("la scrittura non può essere consolidata");
    } catch (const qrv::EEccezione& e) {
        Motivo = e.message();
    } catch (const std::exception& e) {
        Motivo = QString::fromLocal8Bit(e.what());
    }
    return ok;
}

// The file read as any outside file: never a pipe or a device (a link to
// /dev/zero says its size is 0 and never ends), and never more than the
// largest file of returns, counted on the bytes read.
QByteArray LeggiFile(const QString& Nome, QString& Errore)
{
    const QFileInfo fi(Nome);
    if (!fi.exists() && !fi.isSymLink()) {
        Errore = QStringLiteral("File non trovato");
        return {};
    }
    QByteArray dati;
    QString motivo;
    if (!qrv::readOutsideFile(Nome, DimensioneMassimaFileBlocchi, dati, &motivo)) {
        Errore = motivo == qrv::fileTooLargeText(Nome, DimensioneMassimaFileBlocchi)
                     ? QStringLiteral("Il file supera la dimensione massima di %1 MB.")
                           .arg(DimensioneMassimaFileBlocchi / (1024 * 1024))
                     : motivo;
        return {};
    }
    return dati;
}

} // namespace

QStringList TEsitoRipresaAscii::Righe(const QString& NomeFile) const
{
    QStringList r;
    if (!ErroreFile.isEmpty())
        r << NomeFile + QStringLiteral(": ") + ErroreFile + QStringLiteral(" Nulla è stato importato.");
    for (const QString& s : Scartate)
        r << NomeFile + QStringLiteral(": ") + s;
    return r;
}

QString UtenteRipresaAscii() { return QStringLiteral("vrz-imp-ascii-") + PrgConf.AppInfo.Sigla; }

TEsitoRipresaAscii RipresaDaAscii(const QString& NomefileAscii, int Tipo, const TProgressoRipresaAscii& Progresso)
{
    TEsitoRipresaAscii esito;
    const QByteArray dati = LeggiFile(NomefileAscii, esito.ErroreFile);
    if (!esito.ErroreFile.isEmpty())
        return esito;
    const TFileBlocchi file = LeggiFileBlocchi(dati);
    if (!file.Errore.isEmpty()) {
        esito.ErroreFile = file.Errore;
        return esito;
    }
    // Every section the file names must be one the program has, before a
    // return is written: a file read in part is not imported.
    try {
        for (const TDichiarazioneAscii& d : file.Dichiarazioni)
            for (const auto& sezione : d.Sezioni)
                TabellaSezione(sezione.first);
    } catch (const qrv::EEccezione& e) {
        esito.ErroreFile = e.message();
        return esito;
    }
    const int n = int(file.Dichiarazioni.size());
    for (int i = 0; i < n; ++i) {
        const TDichiarazioneAscii& d = file.Dichiarazioni[size_t(i)];
        if (Tipo == 1 && Progresso)
            Progresso(Percentuale(n, i));
        QString motivo;
        if (SottoChiave(d.CodiceFiscale, Tipo == 1, [&d] { ImportaDichiarazione(d); }, motivo))
            ++esito.Importate;
        else
            esito.Scartate << QStringLiteral("dichiarazione %1 (riga %2) non importata: %3")
                                  .arg(d.CodiceFiscale.isEmpty() ? QStringLiteral("senza codice fiscale")
                                                                 : d.CodiceFiscale)
                                  .arg(d.Riga)
                                  .arg(motivo);
    }
    if (Tipo == 1 && Progresso)
        Progresso(100);
    if (Tipo == 2 && esito.Completa())
        ModificaAscii(NomefileAscii);
    return esito;
}

TEsitoRipresaAscii RipresaDaAsciiPerAU(const QString& FileName, int IdRes, const TProgressoRipresaAscii& Progresso)
{
    TEsitoRipresaAscii esito;
    if (IdRes != 0 && IdRes != 500) {
        esito.ErroreFile = QStringLiteral("Archivio anagrafico %1 sconosciuto.").arg(IdRes);
        return esito;
    }
    const QByteArray dati = LeggiFile(FileName, esito.ErroreFile);
    if (!esito.ErroreFile.isEmpty())
        return esito;
    const std::vector<TBloccoAscii> blocchi = LeggiFileLaterale(dati, IdRes, esito.ErroreFile);
    if (!esito.ErroreFile.isEmpty())
        return esito;
    QString tabella;
    try {
        tabella = TabellaSezione(IdRes);
    } catch (const qrv::EEccezione& e) {
        esito.ErroreFile = e.message();
        return esito;
    }
    const int n = int(blocchi.size());
    for (int k = 0; k < n; ++k) {
        const TBloccoAscii& b = blocchi[size_t(k)];
        if (Progresso)
            Progresso(Percentuale(n, k));
        const QString chiave = b.Valore(QStringLiteral("key1")).trimmed();
        if (chiave.isEmpty())
            continue;
        QString motivo;
        bool scritta = false;
        const bool ok = InTransazione(
            [&] {
                TUniQuery* q = RigaPerChiave(tabella, {QStringLiteral("key1")}, {chiave});
                try {
                    if (q->IsEmpty() && chiave == QLatin1String("00000000000")) {
                        ChiudiQuery(q);
                        return;
                    }
                    if (q->IsEmpty()) {
                        q->Append();
                        q->FieldByName(QStringLiteral("key1"))->SetValue(chiave);
                    } else {
                        q->Edit();
                    }
                    for (const auto& [nome, valore] : b.Righe) {
                        if (nome.compare(QLatin1String("key1"), Qt::CaseInsensitive) == 0)
                            continue;
                        if (TField* f = q->FindField(nome); f && !f->Info().rowId && !f->ReadOnly)
                            Assegna(f, Pulito(valore));
                    }
                    ImpostaUtente(q);
                    q->Post();
                    scritta = true;
                } catch (...) {
                    if (q->State() != dsBrowse && q->State() != dsInactive)
                        q->Cancel();
                    ChiudiQuery(q);
                    throw;
                }
                ChiudiQuery(q);
            },
            motivo);
        if (ok && scritta)
            ++esito.Importate;
        else if (!ok)
            esito.Scartate
                << QStringLiteral("anagrafica %1 (riga %2) non importata: %3").arg(chiave).arg(b.Riga).arg(motivo);
    }
    if (Progresso)
        Progresso(100);
    return esito;
}

bool ModificaAscii(const QString& NomeAscii)
{
    // Opened for writing only when regular: a pipe would wait for a reader.
    if (!qrv::isRegularFile(NomeAscii))
        return false;
    QFile f(NomeAscii);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    if (f.read(3) != "[3]")
        return false;
    return f.seek(0) && qrv::writeAll(f, "[#]", 3) && qrv::flush(f);
}
