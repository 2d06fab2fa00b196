#include "database/trasco.h"

#include <QFile>
#include <QFileInfo>

#include "database/dataapi.h"
#include "database/dbvalue.h"
#include "database/deffiles.h"
#include "database/locks.h"
#include "database/unidb.h"
#include "framework/globals.h"
#include "framework/messages.h"

TSplashTrasco* SplashTrasco = nullptr;

TSplashTrasco::TSplashTrasco() : Caption(PrgConf.AppInfo.Titolo) {}

std::function<TSplashTrasco*()>& CreaSplashTrascoWidget()
{
    static std::function<TSplashTrasco*()> f;
    return f;
}

namespace {

// The window of one copy, held in the global variable while it runs.
class FinestraTrasco {
public:
    FinestraTrasco(const QString& destinazione, const QString& sorgente)
    {
        const auto& crea = CreaSplashTrascoWidget();
        SplashTrasco = crea ? crea() : nullptr;
        if (!SplashTrasco)
            SplashTrasco = new TSplashTrasco();
        SplashTrasco->LMDLabel1 = destinazione.toLower();
        SplashTrasco->LMDLabel2 = sorgente.toLower();
        SplashTrasco->Mostra();
        SplashTrasco->Ripinta();
    }
    ~FinestraTrasco()
    {
        delete SplashTrasco;
        SplashTrasco = nullptr;
    }
    void Massimo(int n) { SplashTrasco->ProgressMax = n; }
    // Every 50 rows the bar moves to the row and is repainted.
    void Riga(int i)
    {
        if (i % 50 != 0)
            return;
        SplashTrasco->ProgressPos = i;
        SplashTrasco->RipintaBarra();
    }
};

TUniTable* apriConLock(const QString& tabella)
{
    return ApriTabella(tabella, QStringLiteral("Riporto dati: ") + tabella, true, false, true, true);
}

// One line of a transfer map: its number in the file (from 1), its text and
// the two column positions.
struct Regola {
    int riga = 0;
    QString testo;
    int L = 0;
    int R = 0;
};

// Where a copy stands, for its report: the map line being applied (0: none)
// and the row being written.
struct Punto {
    int riga = 0;
    QString testo, L, R;
    int record = 0;
};

// The rules of a map, checked against the two tables' columns before any row
// is written: a line that is not "L>" or "L>R" with whole numbers, or that
// names a column either table lacks, stops the copy there.
std::vector<Regola> leggiMappa(const QStringList& righe, int colonneSorgente, int colonneDestinazione, Punto& p)
{
    std::vector<Regola> regole;
    for (int i = 0; i < righe.size(); ++i) {
        const QString r = righe.at(i).trimmed();
        if (r.isEmpty())
            continue;
        p.riga = i + 1;
        p.testo = r;
        const int gt = int(r.indexOf(QLatin1Char('>')));
        p.L = gt < 0 ? r : r.left(gt).trimmed();
        p.R = gt < 0 ? QString() : r.mid(gt + 1).trimmed();
        bool okL = false, okR = true;
        const int l = p.L.toInt(&okL);
        const int rr = p.R.isEmpty() ? l : p.R.toInt(&okR);
        if (gt < 0 || !okL || !okR)
            throw qrv::EEccezione(QStringLiteral("Riga del file di trasferimento non valida: ") + r);
        p.R = QString::number(rr);
        if (l == 0 || rr == 0)
            continue;
        if (l < 0 || l > colonneSorgente || rr < 0 || rr > colonneDestinazione)
            throw qrv::EEccezione(QStringLiteral("Numero campo non valido: %1").arg(l < 0 || l > colonneSorgente ? l : rr));
        regole.push_back({i + 1, r, l, rr});
    }
    p = Punto{};
    return regole;
}

// A value of last year's row as this year's column takes it: a date as a
// date, a number as a number, anything else as its text. A value the column
// cannot hold is refused here, naming the column.
QVariant valorePerColonna(const QString& testo, const TCampoDef& c)
{
    switch (c.Tipo) {
    case tcDate: {
        const QDate d = qrv::valorePerData(testo, c.Nome);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case tcFloat:
    case tcInteger:
    case tcPercent:
    case tcExtended: {
        const auto d = qrv::valorePerNumero(testo, c.Nome);
        return d ? QVariant(*d) : QVariant();
    }
    case tcText:
        if (c.Size > 0 && testo.size() > c.Size)
            throw qrv::EEccezione(QStringLiteral("Valore troppo lungo per il campo %1 (massimo %2 caratteri): %3")
                                      .arg(c.Nome)
                                      .arg(c.Size)
                                      .arg(testo));
        return testo;
    default: return testo;
    }
}

int posizione(const TListaCampiDef& colonne, const QString& nome)
{
    for (size_t i = 0; i < colonne.size(); ++i)
        if (colonne[i].Nome.compare(nome, Qt::CaseInsensitive) == 0)
            return int(i);
    throw qrv::EEccezione(QStringLiteral("Campo non trovato: ") + nome);
}

// Rows read from last year's table at a time: the copy's memory stays the
// same whatever the table's size.
constexpr int kRigheBlocco = 500;

} // namespace

bool TrascoFiles(const QString& Sorgente, const QString& Destinazione, const QString& NomeFileTrasferimento, bool Aggiungi,
                 bool Marca, const std::function<void()>& Completa)
{
    // The names come from definition files: plain names only go into a statement.
    if (Sorgente.isEmpty() || !TUniDB::NomeValido(Sorgente) || !TUniDB::NomeValido(Destinazione) ||
        !EsisteTabella(Sorgente))
        return false;
    if (!Aggiungi && GetNumeroRecord(Destinazione) > 0)
        return false;
    QStringList mappa;
    bool conMappa = false;
    if (!NomeFileTrasferimento.isEmpty()) {
        const QString file = PrgConf.Dirs.Temp + NomeFileTrasferimento;
        FileTabellaToFile(NomeFileTrasferimento, PrgConf.Dirs.Temp);
        QFile f(file);
        if (QFileInfo::exists(file) && f.open(QIODevice::ReadOnly)) {
            mappa = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'));
            conMappa = true;
        } else {
            ViewMessaggio({QStringLiteral("File trasferimento non trovato: ") + NomeFileTrasferimento}, QString(), mtError);
        }
    }
    if (!conMappa)
        return false;
    const int totale = GetNumeroRecord(Sorgente);
    if (totale <= 0)
        return false;

    // The whole table is copied in one transaction: a failure, or a process
    // killed half way, leaves it as it was.
    Punto p;
    bool ok = false, transazione = false, lock = false, riempita = false;
    try {
        FinestraTrasco finestra(Destinazione, Sorgente);
        const TListaCampiDef sorgente = GetListaCampiTabella(Sorgente);
        const TListaCampiDef destinazione = GetListaCampiTabella(Destinazione);
        const std::vector<Regola> regole = leggiMappa(mappa, int(sorgente.size()), int(destinazione.size()), p);
        lock = StartLockTab(Destinazione, QStringLiteral("Riporto dati: ") + Destinazione, false);
        if (!lock)
            throw qrv::EEccezione(QStringLiteral("Tabella in uso: ") + Destinazione);
        // Rows carried over are not made from the program's files: their
        // commit waits for the disk.
        ConcludiPreparazioneDatabase();
        if (!InizioTransazione())
            throw qrv::EEccezione(QStringLiteral("Transazione non avviata"));
        transazione = true;
        // Filled by someone else meanwhile: left as it is.
        if (!Aggiungi && GetNumeroRecord(Destinazione) > 0) {
            riempita = true;
            throw qrv::EAbort();
        }
        // This year's columns the map writes, each once (the later line wins),
        // then the row stamps.
        QStringList campi;
        std::vector<int> indice(destinazione.size() + 1, -1);
        for (const Regola& r : regole)
            if (indice[size_t(r.R)] < 0) {
                indice[size_t(r.R)] = int(campi.size());
                campi << destinazione[size_t(r.R - 1)].Nome;
            }
        int stato = -1, data = -1, utente = -1, statoS = -1, dataS = -1, utenteS = -1;
        if (Marca) {
            auto timbro = [&](const char* nome, int& di, int& si) {
                const int d = posizione(destinazione, QLatin1String(nome));
                si = posizione(sorgente, QLatin1String(nome));
                di = indice[size_t(d + 1)];
                if (di < 0) {
                    di = int(campi.size());
                    campi << destinazione[size_t(d)].Nome;
                }
            };
            timbro("newstatus", stato, statoS);
            timbro("ultmoddate", data, dataS);
            timbro("username", utente, utenteS);
        }
        const QString sigla = PrgConf.AppInfo.Sigla;
        finestra.Massimo(totale);
        const QString& rid = GetUniDB()->dialetto().RowId;
        const QString sql = QStringLiteral("select * from ") + Sorgente + QStringLiteral(" order by ") + rid +
                            QStringLiteral(" limit %1 offset ").arg(kRigheBlocco);
        for (int letti = 0;;) {
            qrv::TextResult blocco;
            if (!EseguiSelectTesto(sql + QString::number(letti), {}, blocco, false))
                throw qrv::EEccezione(QStringLiteral("Lettura non riuscita: ") + Sorgente);
            if (blocco.rows.empty())
                break;
            // The block's rows converted one by one (a value refused names
            // its line), then written in one operation of the engine.
            std::vector<qrv::Row> nuove;
            nuove.reserve(blocco.rows.size());
            const int primo = letti + 1;
            for (const QStringList& riga : blocco.rows) {
                p.record = ++letti;
                finestra.Riga(letti);
                qrv::Row valori(size_t(campi.size()));
                for (const Regola& r : regole) {
                    p.riga = r.riga;
                    p.testo = r.testo;
                    p.L = QString::number(r.L);
                    p.R = QString::number(r.R);
                    valori[size_t(indice[size_t(r.R)])] =
                        valorePerColonna(riga.value(r.L - 1), destinazione[size_t(r.R - 1)]);
                }
                p.riga = 0;
                p.L.clear();
                p.R.clear();
                if (Marca) {
                    const QString s = riga.value(statoS);
                    valori[size_t(stato)] = s.contains(QLatin1Char('R')) ? s : QStringLiteral("R") + s;
                    valori[size_t(data)] = riga.value(dataS);
                    valori[size_t(utente)] = riga.value(utenteS) + QStringLiteral(" VRZ-") + sigla;
                }
                nuove.push_back(std::move(valori));
            }
            if (!GetUniDB()->InserisciRighe(Destinazione, campi, nuove))
                throw qrv::EEccezione(QStringLiteral("Record non scritti: da %1 a %2").arg(primo).arg(letti));
            if (int(blocco.rows.size()) < kRigheBlocco)
                break;
        }
        if (Completa)
            Completa();
        ok = ConsolidaTransazione();
    } catch (const qrv::EAbort&) {
        // Told already (a correction of the caller's), or nothing to do.
        if (transazione && riempita)
            ConsolidaTransazione();
        ok = false;
    } catch (...) {
        // Nothing of the table stays: the transaction is rolled back.
        QStringList righe{QStringLiteral("NewFld: ") + p.R, QStringLiteral("OldFld: ") + (p.L.isEmpty() ? QStringLiteral("0") : p.L),
                          QStringLiteral("File Transfer: ") + NomeFileTrasferimento};
        if (p.riga > 0)
            righe << QStringLiteral("Riga %1: %2").arg(p.riga).arg(p.testo);
        if (p.record > 0)
            righe << QStringLiteral("Record: %1 di %2").arg(p.record).arg(Sorgente);
        if (transazione) {
            FineTransazione();
            transazione = false;
        }
        GestisciEccezioneRighe(QStringLiteral("TrascoFiles"), righe);
        ok = false;
    }
    if (transazione)
        FineTransazione();
    if (lock)
        EndLockTab(Destinazione);
    return ok;
}

void Trascofileaggiungendouncampo(const QString& VecchiaTabella, const QString& NuovaTabella)
{
    QString chiave = QStringLiteral("Non assegnato");
    QString elemento = QStringLiteral("Non assegnato");
    TUniTable* vecchia = nullptr;
    TUniTable* nuova = nullptr;
    try {
        if (!EsisteTabella(VecchiaTabella) || GetNumeroRecord(NuovaTabella) >= 1)
            return;
        FinestraTrasco finestra(NuovaTabella, VecchiaTabella);
        vecchia = apriConLock(VecchiaTabella);
        if (vecchia && !vecchia->IsEmpty()) {
            ConcludiPreparazioneDatabase();
            nuova = apriConLock(NuovaTabella);
            if (!nuova)
                throw qrv::EEccezione(QStringLiteral("Tabella non aperta: ") + NuovaTabella);
            // The columns of the new table that the old one also has.
            QStringList comuni;
            for (int f = 0; f < nuova->FieldCount(); ++f)
                if (vecchia->FindField(nuova->Field(f)->FieldName()))
                    comuni << nuova->Field(f)->FieldName();
            TField* key2 = vecchia->FindField(QStringLiteral("key2"));
            finestra.Massimo(vecchia->RecordCount());
            int i = 0;
            for (vecchia->First(); !vecchia->Eof(); vecchia->Next()) {
                finestra.Riga(++i);
                nuova->Append();
                chiave = vecchia->Field(0)->AsString();
                if (key2)
                    elemento = key2->AsString();
                try {
                    QVariantList valori;
                    for (const QString& c : comuni)
                        valori << vecchia->FieldByName(c)->Value();
                    SetValoreCampo(nuova, comuni, valori);
                    nuova->Post();
                } catch (...) {
                    nuova->Cancel();
                    GestisciEccezioneRighe(QStringLiteral("Trascofileaggiungendouncampo"),
                                           {QStringLiteral("Questo record non verrà importato"),
                                            QStringLiteral("Nome tabella old: ") + VecchiaTabella,
                                            QStringLiteral("Nome tabella new: ") + NuovaTabella,
                                            QStringLiteral("Nome campo key1: ") + chiave,
                                            QStringLiteral("Nome campo elemento: ") + elemento});
                }
            }
        }
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("Trascofileaggiungendouncampo"),
                               {QStringLiteral("Nome tabella old: ") + VecchiaTabella,
                                QStringLiteral("Nome tabella new: ") + NuovaTabella, QStringLiteral("Nome campo key1: ") + chiave,
                                QStringLiteral("Nome campo key2: ") + elemento});
    }
    ChiudiTabella(vecchia);
    ChiudiTabella(nuova);
}
