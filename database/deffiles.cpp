#include "database/deffiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <future>
#include <map>
#include <system_error>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "database/systables_trace.h"
#include "database/unidb.h"
#include "framework/appinfo.h"
#include "framework/fileansi.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/splash.h"
#include "framework/textutils.h"
#include "platform/encoding.h"
#include "platform/errors.h"
#include "platform/fileesterno.h"

namespace {

const QString kInf = QStringLiteral("tbl_file_inf");
const QString kRes = QStringLiteral("tbl_file_res");
const QString kMsk = QStringLiteral("tbl_file_msk");
const QString kGen = QStringLiteral("tbl_file_gen");
const QString kColonnaDati = QStringLiteral("datifile");
const QString kLockFileTabella = QStringLiteral("Lock_Aggiorna_File_Tabella");

// Extensions of files that are never text.
bool estensioneBinaria(const QString& nome)
{
    static const QStringList e{"pdf", "doc", "docx", "xls", "xlsx", "zip", "jpg", "jpeg", "png", "gif", "bmp", "ico"};
    return e.contains(QFileInfo(nome).suffix().toLower());
}

bool eliminaFile(const QString& nome)
{
    QFile f(nome);
    f.setPermissions(f.permissions() | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    return f.remove();
}

bool memorizza(const QString& NomeTabella, const QString& NomeFile, const QVariant& Contenuto, bool Binario,
               const QString& UltimaModifica)
{
    // Stored in lower case as every lookup asks for it (the database may
    // compare names with regard to case).
    const QString nome = NomeFile.toLower();
    if (nome.size() > MAX_NOME_FILE_TABELLA) {
        ViewMessaggio({QStringLiteral("Funzione: AggiornaFileTabella"),
                       QStringLiteral("Lunghezza nome file ") + NomeFile + QStringLiteral(" > di ")
                           + QString::number(MAX_NOME_FILE_TABELLA)});
        return false;
    }
    QString memorizzata;
    TUniQuery* q = nullptr;
    try {
        q = EseguiQuery(QStringLiteral("select * from ") + NomeTabella + QStringLiteral(" where key1 = ") + Virgolette(nome),
                        true, QStringLiteral("aggiornamento file tabella: ") + NomeTabella + QStringLiteral(" - ") + nome,
                        true);
        if (!q)
            return false;
        const bool esiste = !q->IsEmpty();
        if (esiste)
            memorizzata = q->FieldByName(QStringLiteral("ultmod"))->AsString();
        if (!esiste || UltimaModifica > memorizzata) {
            if (esiste)
                q->Edit();
            else {
                q->Append();
                q->FieldByName(QStringLiteral("key1"))->SetValue(nome);
            }
            q->FieldByName(QStringLiteral("testofile"))->SetValue(Binario ? QString() : Contenuto.toString());
            if (TField* d = q->FindField(kColonnaDati))
                d->SetValue(Binario ? Contenuto : QVariant());
            else if (Binario)
                RaiseEccezione(QStringLiteral("Colonna ") + kColonnaDati + QStringLiteral(" non trovata"),
                               QStringLiteral("AggiornaFileTabella"));
            q->FieldByName(QStringLiteral("ultmod"))->SetValue(UltimaModifica);
            q->Post();
        }
        ChiudiQuery(q);
        return true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("AggiornaFileTabella"),
                               {QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("Nome file: ") + NomeFile,
                                QStringLiteral("Ultima modifica file: ") + UltimaModifica,
                                QStringLiteral("Ultima modifca tabella: ") + memorizzata});
        if (q)
            ChiudiQuery(q);
        return false;
    }
}

std::map<QString, TVerificaFileDefinizione>& verificheRegistrate()
{
    static std::map<QString, TVerificaFileDefinizione> v;
    return v;
}

TMemIniFile ini(const QByteArray& dati)
{
    TMemIniFile f;
    f.SetText(qrv::fromCp1252(dati));
    return f;
}

QString verificaIni(const QByteArray& dati)
{
    return ini(dati).ReadSections().isEmpty() ? QStringLiteral("nessuna sezione") : QString();
}

// The index: numbered sections, each naming its description.
QString verificaInf(const QByteArray& dati)
{
    const TMemIniFile f = ini(dati);
    int numerate = 0;
    for (const QString& s : f.ReadSections()) {
        bool numero = false;
        s.trimmed().toInt(&numero);
        if (!numero)
            continue;
        ++numerate;
        if (f.ReadString(s, RES_FILERES, QString()).trimmed().isEmpty())
            return QStringLiteral("sezione [") + s + QStringLiteral("] senza ") + RES_FILERES;
    }
    return numerate == 0 ? QStringLiteral("nessuna sezione numerata") : QString();
}

// A PDF begins with its header and ends with its end marker: a file cut
// short (a copy interrupted) has none at its end.
QString verificaPdf(const QByteArray& dati)
{
    if (!dati.startsWith("%PDF-"))
        return QStringLiteral("non è un file PDF");
    if (!dati.right(1024).contains("%%EOF"))
        return QStringLiteral("file PDF incompleto");
    return QString();
}

QString verificaXml(const QByteArray& dati)
{
    QXmlStreamReader r(dati);
    while (!r.atEnd())
        r.readNext();
    if (r.hasError())
        return QStringLiteral("XML non valido alla riga %1: %2").arg(r.lineNumber()).arg(r.errorString());
    return QString();
}

// The files of a mask mirrored into the table; those refused go into
// Rifiutati as "name: reason".
bool specchia(const QString& NomeTabella, const QString& Maschera, QStringList& Rifiutati);

void mostraRifiutati(const QString& Cartella, const QStringList& Rifiutati)
{
    if (Rifiutati.isEmpty())
        return;
    QStringList righe{QStringLiteral("I file di definizione seguenti della cartella ") + Cartella,
                      QStringLiteral("non sono stati acquisiti: il programma continua a usare la versione già presente.")};
    for (const QString& r : Rifiutati)
        righe << QStringLiteral(" - ") + r;
    righe << QString() << QStringLiteral("I file sono rimasti nella cartella.");
    ViewMessaggio(righe, QString(), mtWarning);
}

} // namespace

bool IsFileDefinizioneSpedito(const QString& NomeFile, const QByteArray& Dati)
{
    QFile f(QStringLiteral(":/definizioni/") + NomeFile);
    return f.open(QIODevice::ReadOnly) && f.readAll() == Dati;
}

QByteArray FileDefinizioneSpedito(const QString& NomeFile, bool* Trovato)
{
    const QString cartella = QStringLiteral(":/definizioni/");
    QString nome = NomeFile;
    if (!QFileInfo::exists(cartella + nome)) {
        nome.clear();
        for (const QString& n : QDir(cartella).entryList(QDir::Files))
            if (n.compare(NomeFile, Qt::CaseInsensitive) == 0) {
                nome = n;
                break;
            }
    }
    QFile f(cartella + nome);
    const bool trovato = !nome.isEmpty() && f.open(QIODevice::ReadOnly);
    if (Trovato)
        *Trovato = trovato;
    return trovato ? f.readAll() : QByteArray();
}

void RegistraVerificaFileDefinizione(const QString& Estensione, TVerificaFileDefinizione Verifica)
{
    verificheRegistrate()[Estensione.toLower()] = std::move(Verifica);
}

QString VerificaFileDefinizione(const QString& NomeFile, const QByteArray& Dati)
{
    if (Dati.trimmed().isEmpty())
        return QStringLiteral("il file è vuoto");
    const QString ext = QFileInfo(NomeFile).suffix().toLower();
    QString motivo;
    if (ext == QLatin1String("inf"))
        motivo = verificaInf(Dati);
    else if (ext == QLatin1String("res"))
        motivo = VerificaTestoRes(NomeFile, qrv::fromCp1252(Dati));
    else if (ext == QLatin1String("ini") || ext == QLatin1String("hfc") || ext == QLatin1String("dpd"))
        motivo = verificaIni(Dati);
    else if (ext == QLatin1String("pdf"))
        motivo = verificaPdf(Dati);
    else if (ext == QLatin1String("xsd"))
        motivo = verificaXml(Dati);
    if (!motivo.isEmpty())
        return motivo;
    const auto it = verificheRegistrate().find(ext);
    if (it == verificheRegistrate().end() || !it->second)
        return QString();
    try {
        return it->second(NomeFile, Dati);
    } catch (const qrv::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // A reader that raises on the text refuses it with its own words.
        const auto* q = dynamic_cast<const qrv::EEccezione*>(&e);
        return RigheInUnaRiga(q ? q->message() : QString::fromLocal8Bit(e.what()));
    }
}

bool AggiungiColonnaBinaria(const QString& NomeTabella, const QString& NomeColonna)
{
    if (EsisteCampo(NomeTabella, {NomeColonna}))
        return true;
    TUniDB* db = GetUniDB();
    if (!db)
        return false;
    const QString tipo = db->dialetto().TipoBinario;
    return EseguiSQL(QStringLiteral("alter table ") + NomeTabella + QStringLiteral(" add ") + NomeColonna + QLatin1Char(' ')
                         + tipo,
                     {NomeTabella}, QStringLiteral("Creazione tabella: ") + NomeTabella, true);
}

QString GetNomeFileTabella(const QString& NomeFile)
{
    // the file name's suffix, as QFileInfo gives it (asked at every return
    // of a batch: no file object made for it)
    const qsizetype punto = NomeFile.lastIndexOf(QLatin1Char('.'));
    const QStringView ext = punto > NomeFile.lastIndexOf(QLatin1Char('/')) ? QStringView(NomeFile).mid(punto + 1)
                                                                          : QStringView();
    if (ext.compare(QLatin1String("inf"), Qt::CaseInsensitive) == 0)
        return kInf;
    if (ext.compare(QLatin1String("res"), Qt::CaseInsensitive) == 0)
        return kRes;
    if (ext.compare(QLatin1String("msk"), Qt::CaseInsensitive) == 0)
        return kMsk;
    return kGen;
}

QStringList FileTabelleDiSistema()
{
    return {kInf, kRes, kMsk, kGen};
}

bool IsFileTabella(const QString& NomeTabella)
{
    for (const QString& t : FileTabelleDiSistema())
        if (t.compare(NomeTabella, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool IsFileBinario(const QString& NomeFile, const QByteArray& Dati)
{
    if (estensioneBinaria(NomeFile))
        return true;
    // A file is text when it comes back byte for byte from its text in the
    // single-byte set; each byte is one character there, so that is asked
    // of each byte value once, not of every file's text.
    static const std::array<bool, 256> torna = [] {
        std::array<bool, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const QByteArray x(1, char(b));
            bool ok = false;
            t[size_t(b)] = qrv::toCp1252(qrv::fromCp1252(x), &ok) == x && ok;
        }
        return t;
    }();
    for (const char c : Dati)
        if (c == '\0' || !torna[uchar(c)])
            return true;
    return false;
}

TListaCampiDef CampiFileTabella()
{
    return CreaListaCampi({{QStringLiteral("key1"), tcText, MAX_NOME_FILE_TABELLA},
                           {QStringLiteral("testofile"), tcMemo, 0},
                           {QStringLiteral("ultmod"), tcText, 18}});
}

namespace {

// The embedded engine keeps a row's file text inline, before its stamp: a
// stamp is read only by reading through the whole text before it, and every
// start reads them all to compare them with the shipped files. An index of
// the names and stamps answers that read without the texts. Without it
// (made by a program before it, or it could not be made) the same read
// reads the table, as before.
void indiceStamp(const QString& NomeTabella)
{
    TUniDB* db = GetUniDB();
    if (!db || !db->dialetto().DatabaseSuFile)
        return;
    const QString indice = NomeTabella + QStringLiteral("_ultmod");
    try {
        // asked of the structure the connection holds, not of the file
        if (!db->run(QStringLiteral("select 1 from pragma_index_info(?1)"), {indice}).rows.empty())
            return;
    } catch (...) {
        return;
    }
    EseguiSQL(QStringLiteral("create index if not exists ") + indice + QStringLiteral(" on ") + NomeTabella
                  + QStringLiteral(" (key1, ultmod)"),
              {NomeTabella}, QStringLiteral("Creazione tabella: ") + NomeTabella, false);
}

} // namespace

bool CreaFileTabella(const QString& NomeTabella)
{
    bool r = false;
    try {
        if (EsisteTabella(NomeTabella, false)) {
            r = AggiungiColonnaBinaria(NomeTabella, kColonnaDati);
        } else {
            SetSplashDescr(QStringLiteral("Creazione tabella: ") + NomeTabella + QStringLiteral(" in corso.."));
            r = CreaTabella(NomeTabella, CampiFileTabella()) && CreaIndice(NomeTabella)
                && AggiungiColonnaBinaria(NomeTabella, kColonnaDati);
        }
        if (r)
            indiceStamp(NomeTabella);
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CreaFileTabella"), {QStringLiteral("Nome tabella: ") + NomeTabella});
        r = false;
    }
    SetSplashDescr(QString());
    return r;
}

bool AggiornaFileTabella(const QString& NomeTabella, const QString& NomeFile, const QString& Testo,
                         const QString& UltimaModifica)
{
    return memorizza(NomeTabella, NomeFile, Testo, false, UltimaModifica);
}

bool AggiornaFileTabellaDati(const QString& NomeTabella, const QString& NomeFile, const QByteArray& Dati,
                             const QString& UltimaModifica)
{
    if (!IsFileBinario(NomeFile, Dati))
        return memorizza(NomeTabella, NomeFile, qrv::fromCp1252(Dati), false, UltimaModifica);
    return memorizza(NomeTabella, NomeFile, Dati, true, UltimaModifica);
}

bool AggiornaFileTabella(const QString& NomeTabella, const QString& Maschera)
{
    QStringList rifiutati;
    const bool r = specchia(NomeTabella, Maschera, rifiutati);
    mostraRifiutati(QFileInfo(Maschera).path() + QLatin1Char('/'), rifiutati);
    return r;
}

namespace {

// The largest definition file taken from the import folder: the program's
// own are at most a few megabytes.
constexpr qint64 MassimaDimensioneDefinizione = qint64(64) << 20;

bool specchia(const QString& NomeTabella, const QString& Maschera, QStringList& Rifiutati)
{
    SetSplashProgress(QStringLiteral("Verifica tabella di sistema ") + NomeTabella
                          + QStringLiteral(" da aggiornare in corso... "),
                      0, 0);
    SetSplashDescr(QString());
    if (!AcquisisciLock(kLockFileTabella, QStringLiteral("Aggiornamento file tabella"), true))
        return false;
    bool r = false;
    QString corrente;
    try {
        // Only regular files are read; a pipe or a device under a
        // definition's name is named with the refusals and left alone.
        QFileInfoList trovati;
        const QString modello = QFileInfo(Maschera).fileName();
        qrv::scanImportFolder(
            QFileInfo(Maschera).path(), [&modello](const QFileInfo& f) { return QDir::match(modello, f.fileName()); },
            &trovati, &Rifiutati);
        QStringList files;
        for (const QFileInfo& f : trovati)
            files << f.filePath();
        const int n = files.size();
        for (int i = 0; i < n; ++i) {
            corrente = files.at(i);
            if (!QFileInfo::exists(corrente))
                continue;
            const QString nome = QFileInfo(corrente).fileName().toLower();
            SetSplashDescr(QStringLiteral("Aggiornamento tabella: ") + NomeTabella + QStringLiteral(" File: [") + nome
                           + QStringLiteral("] ") + QString::number(i + 1) + QStringLiteral(" di ") + QString::number(n));
            const QString stamp = DataOraToStr14(GetDataUltimaModifica(corrente));
            const QString memorizzato =
                SQLGetValoreCampo(NomeTabella, QStringLiteral("key1"), nome, QStringLiteral("ultmod"), QString(), false)
                    .toString();
            bool gestito = true;
            if (stamp > memorizzato) {
                // Read as any outside file: a pipe or a device under a
                // definition's name is refused with its reason, not waited on.
                QByteArray dati;
                QString nonLetto;
                gestito = qrv::readOutsideFile(corrente, MassimaDimensioneDefinizione, dati, &nonLetto);
                if (!gestito)
                    Rifiutati << QFileInfo(corrente).fileName() + QStringLiteral(": ") + nonLetto;
                // A file the program could not read replaces nothing: the
                // copy stored before stays in use. The files the program
                // ships were checked when it was built, and are taken as
                // they are (a field map stays empty until its section's
                // boxes have their codes).
                const QString motivo = gestito && !IsFileDefinizioneSpedito(QFileInfo(corrente).fileName(), dati)
                                           ? VerificaFileDefinizione(nome, dati)
                                           : QString();
                if (!motivo.isEmpty()) {
                    Rifiutati << QFileInfo(corrente).fileName() + QStringLiteral(": ") + motivo;
                    gestito = false;
                } else {
                    gestito = gestito && AggiornaFileTabellaDati(NomeTabella, nome, dati, stamp);
                }
            }
            // A file that could not be stored or was refused stays; every
            // other examined file leaves the folder.
            if (gestito)
                eliminaFile(corrente);
        }
        if (n > 0)
            SetSplashProgress(QStringLiteral("Aggiornamento tabella di sistema ") + NomeTabella
                                  + QStringLiteral(" completata"),
                              0, 0);
        r = true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("AggiornaFileTabella"),
                               {QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("Path: ") + Maschera,
                                QStringLiteral("Nome file: ") + corrente});
        r = false;
    }
    RilasciaLock(kLockFileTabella);
    SetSplashDescr(QString());
    SetSplashFooter(QString());
    return r;
}

} // namespace

void EliminoFileNonDiSistema(const QString& Maschera)
{
    try {
        for (const QString& f : GetListaFile(Maschera))
            eliminaFile(f);
    } catch (...) {
        GestisciEccezione(QStringLiteral("EliminoFileNonDiSistema"));
    }
}

namespace {

// A file shipped with the program: its resource, name, table and stamp.
struct TFileSpedito {
    QString risorsa;
    QString nome;
    QString chiave;  // the name in lower case, as the tables key it
    QString tabella;
    QString stamp;
};

// Every file shipped with the program, in the resources' order. The stamps
// are the files' times as the program was built, written as the tables
// keep them: a start lists them to compare with the stored ones.
std::vector<TFileSpedito> elencaFileSpediti()
{
    std::vector<TFileSpedito> f;
    QDirIterator it(QStringLiteral(":/definizioni"), QDir::Files);
    while (it.hasNext()) {
        const QString risorsa = it.next();
        const QFileInfo fi(risorsa);
        const QString nome = fi.fileName();
        if (nome.endsWith(QLatin1String(".h")))
            continue;
        f.push_back({risorsa, nome, nome.toLower(), GetNomeFileTabella(nome), DataOraToStr14(fi.lastModified())});
    }
    return f;
}

std::future<std::vector<TFileSpedito>>& elencoAnticipato()
{
    static std::future<std::vector<TFileSpedito>> f;
    return f;
}

// The list made ahead when it was asked for, otherwise made now.
std::vector<TFileSpedito> fileSpediti()
{
    if (auto& f = elencoAnticipato(); f.valid())
        return f.get();
    return elencaFileSpediti();
}

} // namespace

void ElencaFileSpeditiInAnticipo()
{
    auto& f = elencoAnticipato();
    if (f.valid())
        f.wait();
    try {
        f = std::async(std::launch::async, elencaFileSpediti);
    } catch (const std::system_error&) {
        f = {};  // no thread to spare: listed where they are compared
    }
}

QStringList ConsegnaFileDefinizioniSpediti(bool* Riuscito)
{
    QStringList consegnati;
    auto esito = [Riuscito, &consegnati](bool r) {
        if (Riuscito)
            *Riuscito = r;
        return consegnati;
    };
    TUniDB* db = GetUniDB();
    if (!db)
        return esito(false);
    // The stamps every file table holds, in one statement for the four
    // tables instead of one per shipped file (one per table when a table
    // cannot be read).
    QHash<QString, QHash<QString, QString>> stamps;
    auto leggi = [&stamps](const QString& sql, const QString& tabella) {
        TUniQuery* q = EseguiQuery(sql, false, QString(), false);
        if (!q)
            return false;
        TField* nome = tabella.isEmpty() ? q->FieldByName(QStringLiteral("tabella")) : nullptr;
        TField* chiave = q->FieldByName(QStringLiteral("key1"));
        TField* ultmod = q->FieldByName(QStringLiteral("ultmod"));
        for (q->First(); !q->Eof(); q->Next())
            stamps[nome ? nome->AsString() : tabella].insert(chiave->AsString().toLower(), ultmod->AsString());
        ChiudiQuery(q);
        return true;
    };
    QStringList parti;
    for (const QString& tabella : FileTabelleDiSistema())
        parti << QStringLiteral("select ") + Virgolette(tabella) + QStringLiteral(" as tabella, key1, ultmod from ") + tabella;
    if (!leggi(parti.join(QStringLiteral(" union all ")), QString()))
        for (const QString& tabella : FileTabelleDiSistema())
            leggi(QStringLiteral("select key1, ultmod from ") + tabella, tabella);
    // The files to store, by table: the program's own copies go straight
    // into their tables, all in one transaction, without passing through the
    // import folder (they were checked when the program was built).
    struct Lotto {
        QStringList sostituite;
        std::vector<qrv::Row> righe;
        QStringList nomi;
    };
    std::map<QString, Lotto> lotti;
    for (const auto& [risorsa, nome, chiave, tabella, stamp] : fileSpediti()) {
        const auto stored = stamps.value(tabella).constFind(chiave);
        const bool presente = stored != stamps.value(tabella).constEnd();
        if (presente && stamp <= *stored)
            continue;
        QFile in(risorsa);
        if (chiave.size() > MAX_NOME_FILE_TABELLA || !in.open(QIODevice::ReadOnly))
            continue;
        const QByteArray dati = in.readAll();
        const bool binario = IsFileBinario(nome, dati);
        Lotto& l = lotti[tabella];
        if (presente)
            l.sostituite << Virgolette(chiave);
        l.righe.push_back({chiave, binario ? QVariant(QString()) : QVariant(qrv::fromCp1252(dati)), stamp,
                           binario ? QVariant(dati) : QVariant()});
        l.nomi << nome;
    }
    if (lotti.empty())
        return esito(true);
    if (!AcquisisciLock(kLockFileTabella, QStringLiteral("Aggiornamento file tabella"), true))
        return esito(false);
    if (!InizioTransazione()) {
        RilasciaLock(kLockFileTabella);
        return esito(false);
    }
    bool ok = true;
    try {
        for (auto it = lotti.begin(); ok && it != lotti.end(); ++it) {
            const Lotto& l = it->second;
            SetSplashProgress(QStringLiteral("Verifica tabella di sistema ") + it->first
                                  + QStringLiteral(" da aggiornare in corso... "),
                              0, 0);
            if (!l.sostituite.isEmpty())
                ok = EseguiSQL(QStringLiteral("delete from ") + it->first + QStringLiteral(" where key1 in (")
                                   + l.sostituite.join(QStringLiteral(", ")) + QLatin1Char(')'),
                               {it->first}, QStringLiteral("aggiornamento file tabella: ") + it->first, true);
            ok = ok
                 && db->InserisciRighe(it->first,
                                       {QStringLiteral("key1"), QStringLiteral("testofile"), QStringLiteral("ultmod"),
                                        kColonnaDati},
                                       l.righe);
        }
        ok = ok && ConsolidaTransazione();
    } catch (...) {
        GestisciEccezione(QStringLiteral("ConsegnaFileDefinizioniSpediti"));
        ok = false;
    }
    // Nothing half-stored: the next start tries again.
    FineTransazione();
    RilasciaLock(kLockFileTabella);
    if (ok)
        for (const auto& [tabella, l] : lotti) {
            consegnati << l.nomi;
            SetSplashProgress(QStringLiteral("Aggiornamento tabella di sistema ") + tabella + QStringLiteral(" completata"),
                              0, 0);
        }
    return esito(ok);
}

bool AggiornaFileTabelleDiSistema()
{
    for (const QString& t : FileTabelleDiSistema())
        if (!CreaFileTabella(t))
            return false;
    const QString F = PrgConf.Dirs.ImportaDati;
    // Without its own definitions the program cannot go on.
    bool consegnati = false;
    ConsegnaFileDefinizioniSpediti(&consegnati);
    if (!consegnati)
        return false;
    const struct {
        QString tabella;
        QStringList maschere;
    } passi[] = {
        {kInf, {QStringLiteral("*.inf")}},
        {kRes, {QStringLiteral("*.res")}},
        {kMsk, {QStringLiteral("*.msk")}},
        {kGen,
         {QStringLiteral("*.pdf"), QStringLiteral("*.ini"), QStringLiteral("*.dpd"), QStringLiteral("*.def"),
          QStringLiteral("*.trc"), QStringLiteral("*.mdf"), QStringLiteral("*.doc"), QStringLiteral("*.xsd"),
          QStringLiteral("*.xls"), QStringLiteral("*.hfc")}},
    };
    // A kind of file the folder has none of needs neither the lock nor a look
    // at its table; the folder is listed once for every kind (storing the
    // files of one kind takes away only files of that kind).
    const QStringList presenti = QDir(F).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    auto haFile = [&presenti](const QString& maschera) {
        return std::any_of(presenti.begin(), presenti.end(), [&maschera](const QString& n) { return QDir::match(maschera, n); });
    };
    QStringList rifiutati;
    bool ok = true;
    for (const auto& p : passi)
        for (const QString& m : p.maschere)
            if (ok && haFile(m) && !specchia(p.tabella, F + m, rifiutati))
                ok = false;
    mostraRifiutati(F, rifiutati);
    if (!ok)
        return false;
    EliminoFileNonDiSistema(F + QStringLiteral("*.txt"));
    return true;
}

bool EsisteFileTabella(const QString& NomeFile)
{
    const QString nome = NomeFile.toLower();
    return SQLGetCount(GetNomeFileTabella(nome), QStringLiteral("key1"), QStringLiteral("key1 = ") + Virgolette(nome), 0)
               .toInt()
           > 0;
}

void GetTestoFileTabella(const QString& NomeFile, QString& Testo)
{
    const QString nome = NomeFile.toLower();
    const QString tabella = GetNomeFileTabella(nome);
    Testo = SQLGetValoreCampo(tabella, QStringLiteral("key1"), nome, QStringLiteral("testofile"), QString(), true).toString();
    // A text file kept as bytes (a byte the code page has no character for, a
    // NUL) still reads as its text.
    if (Testo.isEmpty() && EsisteCampo(tabella, {kColonnaDati})) {
        const QByteArray dati =
            SQLGetValoreCampo(tabella, QStringLiteral("key1"), nome, kColonnaDati, QVariant(), false).toByteArray();
        if (!dati.isEmpty())
            Testo = qrv::fromCp1252(dati);
    }
}

QByteArray GetDatiFileTabella(const QString& NomeFile)
{
    const QString nome = NomeFile.toLower();
    const QString tabella = GetNomeFileTabella(nome);
    QVariantList v{QVariant(), QVariant()};
    if (!GetValoreCampi(tabella, QStringLiteral("key1"), nome, {QStringLiteral("testofile"), kColonnaDati}, v, false)
        || v.size() < 2)
        return QByteArray();
    if (!v.at(1).isNull() && !v.at(1).toByteArray().isEmpty())
        return v.at(1).toByteArray();
    return qrv::toCp1252(v.at(0).toString());
}

std::unique_ptr<TMemIniFile> FileTabellaToMemIni(const QString& NomeFile)
{
    try {
        auto ini = std::make_unique<TMemIniFile>();
        if (EsisteFileTabella(NomeFile)) {
            QString t;
            GetTestoFileTabella(NomeFile, t);
            ini->SetText(t);
        }
        return ini;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("FileTabellaToMemIni"), {QStringLiteral("Nome file tabella: ") + NomeFile});
        return nullptr;
    }
}

bool FileTabellaToFile(const QString& NomeFile, const QString& Destinazione)
{
    QString destinazione = QString(Destinazione).replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString bersaglio;
    try {
        if (!EsisteFileTabella(NomeFile)) {
            ViewMessaggio({QStringLiteral("Funzione: FileTabellaToFile"),
                           QStringLiteral("File ") + NomeFile + QStringLiteral(" non trovato"),
                           QStringLiteral("Path: ") + Destinazione});
            return false;
        }
        if (destinazione.isEmpty())
            bersaglio = PrgConf.Dirs.Temp + NomeFile;
        else if (destinazione.endsWith(QLatin1Char('/')))
            bersaglio = destinazione + NomeFile;
        else
            bersaglio = destinazione;
        // Created anew, after waiting while another program holds it; a file
        // that could not be written is reported there and gives false.
        return AnsiStringToFile(bersaglio, GetDatiFileTabella(NomeFile));
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("FileTabellaToFile"),
                               {QStringLiteral("Nome file tabella: ") + NomeFile, QStringLiteral("Path dest: ") + bersaglio});
        return false;
    }
}
