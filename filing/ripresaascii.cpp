#include "filing/ripresaascii.h"
#include "platform/scritturadisco.h"

#include "database/bloccotransazioni.h"
#include "database/dataapi.h"
#include "database/dataset.h"
#include "database/unidb.h"
#include "database/locks.h"
#include "database/resinfo.h"
#include "database/scritturablocchi.h"
#include "database/statosq.h"
#include "filing/blocchiascii.h"
#include "framework/statosqregole.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/textutils.h"
#include "framework/mainform.h"
#include "platform/fileesterno.h"
#include "platform/italian.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <utility>
#include <string>
#include <cmath>
#include <charconv>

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

bool SoloCifre(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The whole part of a number in the Italian form: digits, or groups of three
// after the first one to three, separated by points.
bool InteraItaliana(QStringView s)
{
    if (SoloCifre(s))
        return true;
    const qsizetype primo = s.indexOf(u'.');
    if (primo < 1 || primo > 3 || !SoloCifre(s.first(primo)))
        return false;
    // after the first group, a point and three digits to the end
    const QStringView resto = s.sliced(primo);
    if (resto.size() % 4 != 0)
        return false;
    for (qsizetype i = 0; i < resto.size(); i += 4)
        if (resto[i] != u'.' || !SoloCifre(resto.sliced(i + 1, 3)))
            return false;
    return true;
}

// A number in the Italian form ("1.234,56", "1234,56", a sign before it),
// checked to fit the column exactly: its value, the double nearest to the
// decimal as the program reads its own text of it ("-1234.5"). Read by hand,
// without texts made on the way: a file carries thousands of them.
double NumeroPerColonna(const TField* f, const QString& Testo)
{
    QStringView t(Testo);
    bool negativo = false;
    if (!t.isEmpty() && (t.front() == u'+' || t.front() == u'-')) {
        negativo = t.front() == u'-';
        t = t.sliced(1);
    }
    const qsizetype virgola = t.indexOf(u',');
    const QStringView parteIntera = virgola < 0 ? t : t.first(virgola);
    const QStringView parteDecimale = virgola < 0 ? QStringView() : t.sliced(virgola + 1);
    if (!InteraItaliana(parteIntera) || (virgola >= 0 && !SoloCifre(parteDecimale)))
        Rifiuta(QStringLiteral("il valore \"%1\" del campo %2 non è un numero").arg(Citato(Testo), f->FieldName()));
    // the whole digits without the points and the zeros in front (one kept)
    qsizetype cifreIntere = 0, zeri = 0;
    bool inizio = true;
    for (QChar c : parteIntera) {
        if (c == u'.')
            continue;
        ++cifreIntere;
        if (inizio && c == u'0')
            ++zeri;
        else
            inizio = false;
    }
    if (zeri == cifreIntere)
        --zeri;
    QStringView decimali = parteDecimale;
    while (decimali.endsWith(u'0'))
        decimali.chop(1);
    const bool intero = f->DataType() == qrv::FieldKind::Integer;
    const int scala = intero ? 0 : (f->Scale() >= 0 ? f->Scale() : 6);
    const int cifre = f->Precision() > 0 && !intero ? f->Precision() - scala : (intero ? 9 : 13);
    if (decimali.size() > scala || cifreIntere - zeri > cifre)
        Rifiuta(QStringLiteral("il valore \"%1\" non entra nel campo %2").arg(Citato(Testo), f->FieldName()));
    // the digits as the program writes the number, read as it reads them
    // (on the stack: the column's digits and scale bound them)
    const size_t lunghezza = size_t(cifreIntere - zeri + decimali.size() + 1);
    char corto[64];
    std::string lungo;
    if (lunghezza > sizeof corto)
        lungo.resize(lunghezza);
    char* const primo = lunghezza > sizeof corto ? lungo.data() : corto;
    char* p = primo;
    qsizetype saltati = 0;
    for (QChar c : parteIntera)
        if (c != u'.' && saltati++ >= zeri)
            *p++ = char(c.unicode());
    if (!decimali.isEmpty()) {
        *p++ = '.';
        for (QChar c : decimali)
            *p++ = char(c.unicode());
    }
    double v = 0;
    const auto [fine, errore] = std::from_chars(primo, p, v);
    if (errore != std::errc() || fine != p || !std::isfinite(v))
        Rifiuta(QStringLiteral("il valore \"%1\" del campo %2 non è un numero").arg(Citato(Testo), f->FieldName()));
    return negativo ? -v : v;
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

// A value trimmed and in upper case. Most values of a file are amounts,
// clean already: one look at their characters instead of two passes.
QString Pulito(const QString& v)
{
    bool pulito = !v.isEmpty() && v.front() > u' ' && v.back() > u' ';
    for (qsizetype i = 0; pulito && i < v.size(); ++i)
        pulito = v[i].unicode() < 0x7F && !(v[i] >= u'a' && v[i] <= u'z');
    return pulito ? v : v.trimmed().toUpper();
}

// A name folded as the columns' names are for their lookup (most names of a
// file are in lower case already).
QString Piegato(const QString& n)
{
    for (QChar c : n)
        if (c.unicode() >= 0x80 || (c >= u'A' && c <= u'Z'))
            return n.toCaseFolded();
    return n;
}

bool Chiave(const QString& nome)
{
    return nome.compare(QLatin1String("key1"), Qt::CaseInsensitive) == 0 ||
           nome.compare(QLatin1String("key2"), Qt::CaseInsensitive) == 0 ||
           nome.compare(QLatin1String("key3"), Qt::CaseInsensitive) == 0;
}

void ImpostaUtente(TDataSet* q)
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

// The rows of one section's table for the returns of a block: every row the
// table holds of their codes, read in one statement, then changed and added
// to by the blocks of the file, and written back in one load.
struct TTabellaBlocco {
    QString Nome;
    TVirtualTable* Righe = nullptr;
    bool Lette = false;                 // the table had rows of the codes
    QSet<QString> SoloLettura;          // columns the import never writes
    QHash<QString, int> PerCodice;      // key1 -> its first row
    QHash<QString, int> PerElemento;    // key1 + key2 -> its row
    // What the import does with each field, by its position: worked out
    // once a table rather than by name for each field of each row.
    enum Ruolo : char { Scritto, Saltato, Key1, Key2, AltraChiave };
    std::vector<Ruolo> Ruoli;
    QHash<QString, int> PerNome;        // a written field's name, case folded -> its position
    // The value each written field of a new row takes when the file gives
    // it none, as the field converts it (made at the first new row).
    std::vector<QVariant> Nuovi;
    bool NuoviPronti = false;
    // The block that last gave each field a value: the first line of a
    // name counts.
    std::vector<int> DatoDa;
    int Blocchi = 0;
};

// The roles of the fields of the block's table (see TTabellaBlocco).
void Ruoli(TTabellaBlocco& t)
{
    TDataSet* q = t.Righe;
    for (int i = 0; i < q->FieldCount(); ++i) {
        const TField* f = q->Field(i);
        const QString nome = f->FieldName();
        TTabellaBlocco::Ruolo r = TTabellaBlocco::Scritto;
        if (f->Info().rowId || t.SoloLettura.contains(nome))
            r = TTabellaBlocco::Saltato;
        else if (nome.compare(QLatin1String("key1"), Qt::CaseInsensitive) == 0)
            r = TTabellaBlocco::Key1;
        else if (nome.compare(QLatin1String("key2"), Qt::CaseInsensitive) == 0)
            r = TTabellaBlocco::Key2;
        else if (Chiave(nome))
            r = TTabellaBlocco::AltraChiave;
        else
            t.PerNome.insert(nome.toCaseFolded(), i);
        t.Ruoli.push_back(r);
    }
    t.DatoDa.assign(t.Ruoli.size(), -1);
}

QString ChiaveElemento(const QString& Cf, int Elemento) { return Cf + QLatin1Char('\x1f') + QString::number(Elemento); }

// A row's key1 and key2 as the index keeps them (key2 0 when none).
std::pair<QString, int> ChiaviRiga(TDataSet* t)
{
    const TField* k1 = t->FindField(QStringLiteral("key1"));
    const TField* k2 = t->FindField(QStringLiteral("key2"));
    return {k1 ? k1->AsString().trimmed().toUpper() : QString(), k2 ? qRound(k2->AsFloat()) : 0};
}

void Indicizza(TTabellaBlocco& t, int Riga)
{
    t.Righe->SetRecNo(Riga + 1);
    const auto [k1, k2] = ChiaviRiga(t.Righe);
    if (!t.PerCodice.contains(k1))
        t.PerCodice.insert(k1, Riga);
    t.PerElemento.insert(ChiaveElemento(k1, k2), Riga);
}

// What an engine gives a column a new row leaves out: 0 to a number, an
// empty text to a text, nothing to the others.
QVariant ValoreNuovaRiga(const TField* f)
{
    switch (f->DataType()) {
    case qrv::FieldKind::BCD:
    case qrv::FieldKind::FMTBCD:
    case qrv::FieldKind::Float:
    case qrv::FieldKind::Integer:
        return 0;
    case qrv::FieldKind::String:
    case qrv::FieldKind::Memo:
        return QStringLiteral("");
    default:
        return {};
    }
}

// One block into its row of the block's table: an existing row takes the
// values the block gives (an empty one leaves the column as it is); a new
// one takes every value, an empty amount as 0, and for the frontispiece the
// next free progressive (Progressivo: the next one, read at the first need).
void ScriviBlocco(TTabellaBlocco& t, int IdRes, const TBloccoAscii& b, const QString& Cf, int Elemento, int& Progressivo)
{
    const QString k1 = Pulito(b.Valore(QStringLiteral("key1")));
    if (!k1.isEmpty() && k1 != Cf)
        Rifiuta(QStringLiteral("il blocco [%1] alla riga %2 è del codice fiscale %3").arg(IdRes).arg(b.Riga).arg(Citato(k1)));
    const bool elementi = IsTabellaMultiElemento(IdRes);
    int n = 0;
    if (elementi) {
        QString k2 = Pulito(b.Valore(QStringLiteral("key2")));
        if (k2.isEmpty())
            k2 = QString::number(Elemento);
        bool ok = false;
        n = k2.toInt(&ok);
        if (!ok || n < 1 || n > 9999)
            Rifiuta(QStringLiteral("il blocco [%1] alla riga %2 ha un numero di elemento non valido: %3")
                        .arg(IdRes)
                        .arg(b.Riga)
                        .arg(Citato(k2)));
    }
    TDataSet* q = t.Righe;
    const int trovata = elementi ? t.PerElemento.value(ChiaveElemento(Cf, n), -1) : t.PerCodice.value(Cf, -1);
    const bool nuova = trovata < 0;
    int progressivo = 0;
    if (nuova && IdRes == 3 && q->FindField(QStringLiteral("key3"))) {
        if (Progressivo <= 0)
            Progressivo = SQLGetMax(t.Nome, QStringLiteral("key3"), QString(), 0).toInt() + 1;
        progressivo = Progressivo++;
    }
    const int blocco = t.Blocchi++;
    try {
        if (nuova) {
            q->Append();
        } else {
            q->SetRecNo(trovata + 1);
            q->Edit();
        }
        // A new row: its keys, and every written field as a new row has it
        // when the file gives no value (an amount 0, a text empty).
        if (nuova) {
            const bool primo = !t.NuoviPronti;
            if (primo)
                t.Nuovi.assign(t.Ruoli.size(), QVariant());
            for (int i = 0; i < q->FieldCount(); ++i) {
                TField* f = q->Field(i);
                switch (t.Ruoli[size_t(i)]) {
                case TTabellaBlocco::Saltato:
                    break;
                case TTabellaBlocco::Key1:
                    f->SetValue(Cf);
                    break;
                case TTabellaBlocco::Key2:
                case TTabellaBlocco::AltraChiave:
                    if (t.Ruoli[size_t(i)] == TTabellaBlocco::Key2 && elementi)
                        f->SetValue(n);
                    else if (progressivo > 0)
                        f->SetValue(progressivo);
                    else
                        f->SetValue(ValoreNuovaRiga(f));
                    break;
                case TTabellaBlocco::Scritto:
                    if (primo) {
                        f->SetValue(ValoreNuovaRiga(f));
                        t.Nuovi[size_t(i)] = f->ValueRef();
                    } else {
                        q->setValueAt(i, t.Nuovi[size_t(i)]);
                    }
                    break;
                }
            }
            t.NuoviPronti = true;
        }
        // The block's lines in their order, each to its field: the first
        // line of a name counts, an empty value leaves the field as it is.
        for (const auto& [nomeRiga, dato] : b.Righe) {
            const int i = t.PerNome.value(Piegato(nomeRiga), -1);
            if (i < 0 || std::exchange(t.DatoDa[size_t(i)], blocco) == blocco)
                continue;
            const QString v = Pulito(dato);
            if (!v.isEmpty())
                Assegna(q->Field(i), v);
        }
        ImpostaUtente(q);
        q->Post();
    } catch (...) {
        if (q->State() != dsBrowse && q->State() != dsInactive)
            q->Cancel();
        throw;
    }
    if (nuova)
        Indicizza(t, q->RecNo() - 1);
}

// The states of a section of the block's returns from their rows in the
// block's table, by code: "R" when one is flagged to review, "C" when it
// has any (a code without rows has none here, and its state is "V").
QHash<QString, QChar> StatiSezione(TTabellaBlocco& t)
{
    QHash<QString, QChar> stati;
    TField* ns = t.Righe->FindField(QStringLiteral("newstatus"));
    for (int r = 0; r < t.Righe->RecordCount(); ++r) {
        t.Righe->SetRecNo(r + 1);
        QChar& s = stati[ChiaviRiga(t.Righe).first];
        if (s != u'R')
            s = ns && qrv::statosq::daRivedere(ns->AsString()) ? u'R' : u'C';
    }
    return stati;
}

// The returns of a block (codes all different), each section read in one
// statement for the whole block and written back in one delete and one
// load; the states of the sections they touch stored in their frontispiece
// rows with the rest. False when a write failed; a value the file gives
// wrong throws its reason. Nothing is written before every block of every
// return has found its row.
bool ScriviDichiarazioni(const std::vector<const TDichiarazioneAscii*>& Blocco)
{
    QVariantList codici;
    for (const TDichiarazioneAscii* d : Blocco)
        codici << d->CodiceFiscale;
    std::map<int, TTabellaBlocco> tabelle;
    struct Chiudi {
        std::map<int, TTabellaBlocco>& t;
        ~Chiudi()
        {
            for (auto& [id, tb] : t)
                ChiudiTabella(tb.Righe);
        }
    } chiudi{tabelle};
    const QString condizione = qrv::CondizioneCodici(codici.size());
    for (const TDichiarazioneAscii* d : Blocco)
        for (const auto& sezione : d->Sezioni) {
            TTabellaBlocco& t = tabelle[sezione.first];
            if (t.Righe)
                continue;
            t.Nome = TabellaSezione(sezione.first);
            TUniQuery* q = EseguiQueryParametri(QStringLiteral("select * from ") + t.Nome + condizione, codici, false,
                                                QString(), false);
            if (!q)
                Rifiuta(QStringLiteral("la tabella %1 non può essere aperta").arg(t.Nome));
            for (int i = 0; i < q->FieldCount(); ++i)
                if (q->Field(i)->ReadOnly)
                    t.SoloLettura.insert(q->Field(i)->FieldName());
            t.Righe = CreaTabellaVirtualeDaDataSet(q, false);
            t.Lette = !q->IsEmpty();
            ChiudiQuery(q);
            if (!t.Righe)
                Rifiuta(QStringLiteral("la tabella %1 non può essere aperta").arg(t.Nome));
            Ruoli(t);
            for (int r = 0; r < t.Righe->RecordCount(); ++r)
                Indicizza(t, r);
        }
    int progressivo = 0;
    for (const TDichiarazioneAscii* d : Blocco)
        for (const auto& [id, blocchi] : d->Sezioni)
            for (size_t k = 0; k < blocchi.size(); ++k)
                ScriviBlocco(tabelle[id], id, blocchi[k], d->CodiceFiscale, int(k) + 1, progressivo);
    // Each return's frontispiece row (its blocks made it) takes the states
    // of the sections the file gave, as a section's save stores them.
    const QString ora = qrv::timbroMinutiAdesso();
    std::map<int, QHash<QString, QChar>> stati;
    for (auto& [id, t] : tabelle)
        stati[id] = StatiSezione(t);
    const auto fr = tabelle.find(3);
    for (const TDichiarazioneAscii* d : Blocco) {
        if (fr == tabelle.end())
            break;
        TTabellaBlocco& frontespizio = fr->second;
        const int riga = frontespizio.PerCodice.value(d->CodiceFiscale, -1);
        if (riga < 0)
            continue;
        frontespizio.Righe->SetRecNo(riga + 1);
        QString stato = qrv::statosq::normalizzaStatus(frontespizio.Righe->FieldByName(QStringLiteral("statosq"))->AsString());
        QString relazioni =
            qrv::statosq::normalizzaRelazioni(frontespizio.Righe->FieldByName(QStringLiteral("relazsq"))->AsString());
        for (const auto& sezione : d->Sezioni)
            qrv::statosq::applicaStato(stato, relazioni, sezione.first,
                                       stati[sezione.first].value(d->CodiceFiscale, u'V'), true);
        TDataSet* f = frontespizio.Righe;
        f->SetRecNo(riga + 1);
        f->Edit();
        f->FieldByName(QStringLiteral("statosq"))->SetValue(stato);
        f->FieldByName(QStringLiteral("relazsq"))->SetValue(relazioni);
        if (TField* c = f->FindField(QStringLiteral("ultmoddate")))
            c->SetValue(ora);
        if (TField* c = f->FindField(QStringLiteral("username")))
            c->SetValue(PrgConf.AppInfo.UserName);
        f->Post();
    }
    for (auto& [id, t] : tabelle)
        if ((t.Lette && !qrv::EliminaRigheCodici(t.Nome, codici)) || !GetUniDB()->LoadFromDataSet(t.Nome, t.Righe, false))
            return false;
    return true;
}

// Runs Passo: its answer; when it says no or throws, Motivo holds SeNo or
// the exception's text.
bool ConMotivo(const std::function<bool()>& Passo, const QString& SeNo, QString& Motivo)
{
    try {
        if (Passo())
            return true;
        Motivo = SeNo;
    } catch (const qrv::EEccezione& e) {
        Motivo = e.message();
    } catch (const std::exception& e) {
        Motivo = QString::fromLocal8Bit(e.what());
    }
    return false;
}

// Runs Scrivi in a transaction of its own: true when it committed; else the
// reason, and nothing of it stays.
bool InTransazione(const std::function<void()>& Scrivi, QString& Motivo)
{
    if (!InizioTransazione()) {
        Motivo = QStringLiteral("la transazione non può essere aperta");
        return false;
    }
    const bool ok = ConMotivo(
        [&] {
            Scrivi();
            return ConsolidaTransazione();
        },
        QStringLiteral("la scrittura non può essere consolidata"), Motivo);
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

// What became of a return of the file: imported, or why not.
struct TEsitoDichiarazione {
    bool Importata = false;
    QString Motivo;
};

// The returns of the file at Indici (codes all different) written as one
// block under their record locks (ScriviDichiarazioni); a return another
// workstation holds is never written over. With Attesa it is waited for in
// the lock wait window, as the user may give up; without, not at all: it is
// named, and the returns before and after it go as blocks of their own. A
// block that fails otherwise is undone and its returns written one by one,
// so that the one at fault is named with its reason and the others go in.
void ScriviInBlocchi(const TFileBlocchi& File, const std::vector<int>& Indici, bool Attesa,
                     std::vector<TEsitoDichiarazione>& Esiti)
{
    if (Indici.empty())
        return;
    QStringList codici, info;
    std::vector<const TDichiarazioneAscii*> blocco;
    for (int i : Indici) {
        const TDichiarazioneAscii& d = File.Dichiarazioni[size_t(i)];
        codici << d.CodiceFiscale;
        info << InfoLockDichiarazione(d.CodiceFiscale);
        blocco.push_back(&d);
    }
    int bloccata = -1;
    QString motivo;
    const bool ok = ConMotivo(
        [&] { return qrv::InBloccoCodici(codici, info, Attesa, &bloccata, [&] { return ScriviDichiarazioni(blocco); }); },
        QStringLiteral("la scrittura non è stata accettata dal database"), motivo);
    if (ok) {
        for (int i : Indici)
            Esiti[size_t(i)].Importata = true;
    } else if (bloccata >= 0) {
        ScriviInBlocchi(File, std::vector<int>(Indici.begin(), Indici.begin() + bloccata), Attesa, Esiti);
        Esiti[size_t(Indici[size_t(bloccata)])].Motivo = MotivoInUso(codici[bloccata]);
        ScriviInBlocchi(File, std::vector<int>(Indici.begin() + bloccata + 1, Indici.end()), Attesa, Esiti);
    } else if (Indici.size() == 1) {
        Esiti[size_t(Indici.front())].Motivo = motivo;
    } else {
        for (int i : Indici)
            ScriviInBlocchi(File, {i}, Attesa, Esiti);
    }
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
    // The returns go a block at a time; a code the file gives twice goes in
    // the block after its first.
    const int n = int(file.Dichiarazioni.size());
    std::vector<TEsitoDichiarazione> esiti(static_cast<size_t>(n));
    std::vector<int> blocco;
    QSet<QString> codiciBlocco;
    for (int i = 0; i < n; ++i) {
        const QString& cf = file.Dichiarazioni[size_t(i)].CodiceFiscale;
        if (Tipo == 1 && Progresso)
            Progresso(Percentuale(n, i));
        if (int(blocco.size()) >= TBloccoTransazioni::kAmpiezza || codiciBlocco.contains(cf)) {
            ScriviInBlocchi(file, blocco, Tipo == 1, esiti);
            blocco.clear();
            codiciBlocco.clear();
        }
        blocco.push_back(i);
        codiciBlocco.insert(cf);
    }
    ScriviInBlocchi(file, blocco, Tipo == 1, esiti);
    for (int i = 0; i < n; ++i) {
        const TDichiarazioneAscii& d = file.Dichiarazioni[size_t(i)];
        if (esiti[size_t(i)].Importata)
            ++esito.Importate;
        else
            esito.Scartate << QStringLiteral("dichiarazione %1 (riga %2) non importata: %3")
                                  .arg(d.CodiceFiscale.isEmpty() ? QStringLiteral("senza codice fiscale")
                                                                 : d.CodiceFiscale)
                                  .arg(d.Riga)
                                  .arg(esiti[size_t(i)].Motivo);
    }
    // The main window shows the sections' new states.
    if (esito.Importate > 0 && MainForm)
        MainForm->Messaggio(WM_MAIN_STATO_QUADRI, WPARAM_STATO_QUADRI, 0);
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
