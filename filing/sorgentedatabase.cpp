#include "filing/sorgentedatabase.h"

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "framework/globals.h"
#include "platform/errors.h"

#include <algorithm>
#include <mutex>
#include <numeric>

TSorgenteDatabase::Struttura& TSorgenteDatabase::struttura(const QString& Tabella)
{
    const QString chiave = Tabella.toLower();
    auto it = FStrutture.find(chiave);
    if (it != FStrutture.end())
        return *it;
    Struttura s;
    const int id = GetIdResDaNomeTabella(Tabella);
    if (TResInfo* ri = id >= 0 ? GetResInfo(id, 0) : nullptr)
        s.Colonne = ri->Sections().mid(1);
    const QStringList presenti = s.Colonne.isEmpty() ? GetListaNomeCampi(Tabella) : s.Colonne;
    s.ConKey2 = presenti.contains(QStringLiteral("key2"), Qt::CaseInsensitive);
    return *FStrutture.insert(chiave, s);
}

QString TSorgenteDatabase::NomeTabellaRes(int IdRes)
{
    auto it = FNomiTabelle.constFind(IdRes);
    if (it == FNomiTabelle.constEnd())
        it = FNomiTabelle.insert(IdRes, EsisteIdRes(IdRes) ? GetNomeTabellaRes(IdRes, 0) : QString());
    return *it;
}

namespace {

// A read that failed because the program is stopping (a batch run that gave
// up waiting for another connection's lock) ends the whole run: neither this
// table by another way nor the next return waits for that lock again.
void fermaSeTerminata()
{
    if (ApplicazioneTerminata)
        throw qrv::EAbort();
}

} // namespace

namespace {

// Only keys of plain ASCII are read in blocks: there the engines' ways of
// comparing keys without regard to case (SQLite's NOCASE, PostgreSQL's
// citext) agree with lower-casing.
bool chiaveAscii(const QString& Key)
{
    for (const QChar c : Key)
        if (c.unicode() > 0x7f)
            return false;
    return true;
}

// key2 of a row, as text, as the statement of one key compares it with a
// whole number.
bool stessoKey2(QStringView Valore, int Key2)
{
    bool ok = false;
    const double v = Valore.toDouble(&ok);
    return ok && v == double(Key2);
}

} // namespace

void TSorgenteDatabase::mappaColonne(Struttura& st, const std::vector<qrv::ColumnInfo>& Colonne)
{
    // Where each column of the result goes, the description's order first:
    // worked out once per table, and again only when the table's columns
    // change.
    // The result's names are compared where they are: mostly a mapping
    // worked out before serves, and no list of them need be made.
    auto stessiCampi = [&Colonne](const QStringList& campi) {
        if (campi.size() != qsizetype(Colonne.size()))
            return false;
        for (qsizetype i = 0; i < campi.size(); ++i)
            if (campi.at(i) != Colonne[size_t(i)].name)
                return false;
        return true;
    };
    Mappatura& m = st.Mappa;
    if (stessiCampi(m.Campi))
        return;
    // A source made for one read (a registry card of each return) starts
    // without a mapping: the last mappings worked out are kept for all of
    // them, by the description's columns and the result's.
    struct Fatta {
        QStringList Colonne;
        Mappatura Mappa;
        TTabellaDati Modello;
    };
    static std::mutex guardia;
    static std::vector<Fatta> fatte;
    {
        const std::lock_guard<std::mutex> l(guardia);
        for (const Fatta& f : fatte)
            if (stessiCampi(f.Mappa.Campi) && f.Colonne == st.Colonne) {
                m = f.Mappa;
                st.Modello = f.Modello;
                return;
            }
    }
    QStringList campi;
    campi.reserve(qsizetype(Colonne.size()));
    for (const qrv::ColumnInfo& c : Colonne)
        campi << c.name;
    QHash<QString, int> posti;
    QStringList colonne = st.Colonne;
    for (int j = 0; j < colonne.size(); ++j)
        posti.insert(colonne.at(j).toCaseFolded(), j);
    m.Posto.assign(size_t(campi.size()), -1);
    for (int i = 0; i < campi.size(); ++i) {
        if (Colonne[size_t(i)].rowId)
            continue;
        const QString k = campi.at(i).toCaseFolded();
        auto p = posti.constFind(k);
        if (p == posti.constEnd()) {
            p = posti.insert(k, int(colonne.size()));
            colonne << campi.at(i);
        }
        m.Posto[size_t(i)] = *p;
    }
    m.Campi = campi;
    m.Risultato = colonne;
    m.Identita = colonne.size() == campi.size();
    for (size_t i = 0; m.Identita && i < m.Posto.size(); ++i)
        m.Identita = m.Posto[i] == int(i);
    st.Modello = TTabellaDati();
    st.Modello.Colonne = colonne;
    st.Modello.Indice(QString());
    const std::lock_guard<std::mutex> l(guardia);
    if (fatte.size() >= 16)
        fatte.erase(fatte.begin());
    fatte.push_back({st.Colonne, m, st.Modello});
}

QStringList TSorgenteDatabase::riga(const Mappatura& m, QStringList&& r)
{
    // Mostly the columns come as the description has them: the row as it is.
    if (m.Identita)
        return std::move(r);
    QStringList riga(m.Risultato.size());
    QString* d = riga.data();
    for (qsizetype i = 0; i < r.size() && i < qsizetype(m.Posto.size()); ++i)
        if (m.Posto[size_t(i)] >= 0)
            d[m.Posto[size_t(i)]] = std::move(r[i]);
    return riga;
}

QStringList TSorgenteDatabase::riga(const Mappatura& m, const qrv::PackedText& t, size_t r)
{
    QStringList riga(m.Risultato.size());
    QString* d = riga.data();
    const size_t n = std::min(t.columns.size(), m.Identita ? size_t(riga.size()) : m.Posto.size());
    auto posto = [&](size_t c) { return m.Identita ? int(c) : m.Posto[c]; };
    // A return reads a hundred values or so, each one a text of its own
    // for the writers: they share one allocation per row instead of one
    // each. Every text keeps its terminator, as Qt's own do; the texts
    // count themselves on the allocation, and one that is changed while
    // another still holds the allocation makes a copy of its own first,
    // as any shared text does. The last one let go frees it.
    // An empty value is empty, not null, as the engine's text gives it:
    // one such text for all of them, which holds nothing to allocate.
    static const QString vuoto(reinterpret_cast<const QChar*>(u""), 0);
    // The row's texts, looked at once: where each goes and what it holds.
    struct Testo {
        int posto;
        QStringView valore;
    };
    thread_local std::vector<Testo> testi;
    testi.clear();
    qsizetype caratteri = 0;
    for (size_t c = 0; c < n; ++c) {
        const int dove = posto(c);
        if (dove < 0 || t.isNull(r, c))
            continue;
        const QStringView v = t.view(r, c);
        if (v.isEmpty()) {
            d[dove] = vuoto;
        } else {
            caratteri += v.size() + 1;
            testi.push_back({dove, v});
        }
    }
    if (testi.empty())
        return riga;
    auto [blocco, testo] = QTypedArrayData<char16_t>::allocate(caratteri);
    if (!blocco)
        qBadAlloc();
    blocco->ref_.storeRelaxed(int(testi.size()));
    char16_t* p = testo;
    for (const Testo& x : testi) {
        const qsizetype l = x.valore.size();
        std::copy_n(x.valore.utf16(), l, p);
        p[l] = u'\0';
        d[x.posto] = QString(QString::DataPointer(blocco, p, l));
        p += l + 1;
    }
    return riga;
}

int TSorgenteDatabase::chiaviPerLotto() const
{
    return int(std::min<qsizetype>(FChiaviPerLotto, FLettura.size()));
}

void TSorgenteDatabase::PrevediChiavi(const QStringList& Chiavi, const QVector<int>& Ordine)
{
    FAnticipata.reset();
    // Given back, not only emptied: a run's keys are not kept after it.
    FPreviste = QStringList();
    FLettura = QVector<int>();
    FOrdinate = std::vector<int>();
    FUltimaChiave = QString();
    FUltimaPosizione = -1;
    for (Struttura& st : FStrutture) {
        st.Blocco = Lotto();
        st.BloccoAnticipato = st.LetturaAnticipata = -1;
    }
    QVector<int> lettura = Ordine;
    if (Ordine.isEmpty()) {
        lettura.resize(Chiavi.size());
        std::iota(lettura.begin(), lettura.end(), 0);
    }
    auto chiave = [&](int r) -> const QString& { return Chiavi.at(lettura.at(r)); };
    // Reading places in the order of their keys; a key announced twice
    // keeps its first place.
    std::vector<int> perChiave;
    perChiave.reserve(size_t(lettura.size()));
    for (qsizetype r = 0; r < lettura.size(); ++r) {
        const int i = lettura.at(r);
        if (i >= 0 && i < Chiavi.size() && !Chiavi.at(i).isEmpty() && chiaveAscii(Chiavi.at(i)))
            perChiave.push_back(int(r));
    }
    std::stable_sort(perChiave.begin(), perChiave.end(), [&](int a, int b) { return chiave(a) < chiave(b); });
    bool doppie = false;
    for (size_t j = 1; j < perChiave.size() && !doppie; ++j)
        doppie = chiave(perChiave[j]) == chiave(perChiave[j - 1]);
    FPreviste = Chiavi;
    if (!doppie && qsizetype(perChiave.size()) == lettura.size()) {
        // Every key kept, each once (a run's usual list): the list and its
        // order are shared, not copied.
        FLettura = std::move(lettura);
        FOrdinate = std::move(perChiave);
    } else {
        constexpr int tenuta = -2, scartata = -1;
        std::vector<int> posto(size_t(lettura.size()), scartata);
        for (size_t j = 0; j < perChiave.size(); ++j)
            if (j == 0 || chiave(perChiave[j]) != chiave(perChiave[j - 1]))
                posto[size_t(perChiave[j])] = tenuta;
        FLettura.reserve(qsizetype(perChiave.size()));
        for (qsizetype r = 0; r < lettura.size(); ++r)
            if (posto[size_t(r)] == tenuta) {
                posto[size_t(r)] = int(FLettura.size());
                FLettura << lettura.at(r);
            }
        FOrdinate.reserve(size_t(FLettura.size()));
        for (const int r : perChiave)
            if (posto[size_t(r)] >= 0)
                FOrdinate.push_back(posto[size_t(r)]);
    }
    if (FLettura.isEmpty())
        FPreviste = QStringList();
    // One block has nothing to read ahead of.
    if (FAnticipa && FLettura.size() > FChiaviPerLotto)
        FAnticipata = TLetturaAnticipata::Apri();
}

const QString& TSorgenteDatabase::letta(qsizetype r) const
{
    return FPreviste.at(FLettura.at(r));
}

int TSorgenteDatabase::posizione(const QString& Key1) const
{
    if (Key1 == FUltimaChiave)
        return FUltimaPosizione;
    FUltimaChiave = Key1;
    const auto it = std::lower_bound(FOrdinate.begin(), FOrdinate.end(), Key1,
                                     [&](int r, const QString& k) { return letta(r) < k; });
    FUltimaPosizione = it != FOrdinate.end() && letta(*it) == Key1 ? *it : -1;
    return FUltimaPosizione;
}

QVariantList TSorgenteDatabase::chiaviLotto(int Numero) const
{
    // Every block has the same number of values, the last one repeating its
    // last key, so that a table has one statement, prepared once. The keys
    // go as they were given: a table whose key1 compares with regard to
    // case finds what the statement of one key finds.
    const int n = chiaviPerLotto();
    const int da = Numero * n;
    QVariantList parametri;
    parametri.reserve(n);
    for (int i = 0; i < n; ++i)
        parametri << letta(std::min<qsizetype>(da + i, FLettura.size() - 1));
    return parametri;
}

void TSorgenteDatabase::anticipa(Struttura& st, const QString& Sql, int Numero)
{
    if (!FAnticipata)
        return;
    if (st.LetturaAnticipata >= 0)
        FAnticipata->Scarta(st.LetturaAnticipata);
    st.BloccoAnticipato = st.LetturaAnticipata = -1;
    const int prossimo = Numero + 1;
    if (qsizetype(prossimo) * chiaviPerLotto() >= FLettura.size())
        return;
    // The rows are also put by key on the reading thread, placed as this
    // block's were; a result with other columns is left to this thread.
    auto elabora = [Mappa = st.Mappa, Chiavi = chiaviDelLotto(prossimo)](qrv::PackedText& Rs) -> std::shared_ptr<void> {
        if (Rs.columns.size() != size_t(Mappa.Campi.size()))
            return nullptr;
        for (size_t i = 0; i < Rs.columns.size(); ++i)
            if (Rs.columns[i].name != Mappa.Campi.at(qsizetype(i)))
                return nullptr;
        auto l = std::make_shared<Lotto>();
        l->Letto = riempiLotto(*l, Mappa, Chiavi, std::move(Rs));
        return l;
    };
    st.LetturaAnticipata = FAnticipata->Accoda(Sql, chiaviLotto(prossimo), std::move(elabora));
    st.BloccoAnticipato = prossimo;
}

QStringList TSorgenteDatabase::chiaviDelLotto(int Numero) const
{
    const int n = chiaviPerLotto();
    QStringList r;
    for (qsizetype i = qsizetype(Numero) * n; i < FLettura.size() && r.size() < n; ++i)
        r << letta(i);
    return r;
}

bool TSorgenteDatabase::riempiLotto(Lotto& Blocco, const Mappatura& Mappa, const QStringList& Chiavi,
                                    qrv::PackedText&& Rs)
{
    // Two keys of the block that differ only in case find the same rows or
    // not, as the table compares: neither is answered from the block.
    const size_t chiavi = size_t(Chiavi.size());
    QHash<QString, int> posti;
    posti.reserve(Chiavi.size());
    Blocco.Ambigua.assign(chiavi, false);
    for (size_t i = 0; i < chiavi; ++i) {
        const QString k = Chiavi.at(qsizetype(i)).toLower();
        if (const auto it = posti.constFind(k); it != posti.constEnd())
            Blocco.Ambigua[i] = Blocco.Ambigua[size_t(*it)] = true;
        else
            posti.insert(k, int(i));
    }
    int key1 = -1, key2 = -1;
    for (size_t i = 0; i < Rs.columns.size(); ++i) {
        if (Rs.columns[i].name.compare(QLatin1String("key1"), Qt::CaseInsensitive) == 0)
            key1 = int(i);
        else if (Rs.columns[i].name.compare(QLatin1String("key2"), Qt::CaseInsensitive) == 0)
            key2 = int(i);
    }
    if (key1 < 0)
        return false;
    // The key of each row in one text kept from row to row, lowered as
    // it is copied: keys are plain ASCII here.
    QString k;
    const size_t righe = Rs.rowCount();
    std::vector<int> posto(righe);
    Blocco.Inizio.assign(chiavi + 1, 0);
    for (size_t r = 0; r < righe; ++r) {
        // A row the engine matched to a key by a rule on letters beyond
        // ASCII cannot be told whose it is: the block is read key by key.
        const QStringView chiave = Rs.view(r, size_t(key1));
        k.resize(chiave.size());
        QChar* d = k.data();
        for (qsizetype i = 0; i < chiave.size(); ++i) {
            const char16_t c = chiave.utf16()[i];
            if (c > 0x7f)
                return false;
            d[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c);
        }
        const auto it = posti.constFind(k);
        if (it == posti.constEnd())
            return false;
        posto[r] = *it;
        ++Blocco.Inizio[size_t(*it) + 1];
    }
    // Each key's rows together, in the order the statement gave them.
    for (size_t i = 0; i < chiavi; ++i)
        Blocco.Inizio[i + 1] += Blocco.Inizio[i];
    std::vector<int> prossima(Blocco.Inizio.begin(), Blocco.Inizio.end() - 1);
    Blocco.Righe.resize(righe);
    for (size_t r = 0; r < righe; ++r)
        Blocco.Righe[size_t(prossima[size_t(posto[r])]++)] = int(r);
    Blocco.Testo = std::move(Rs);
    Blocco.Mappa = Mappa;
    Blocco.Key2 = key2;
    return true;
}

bool TSorgenteDatabase::leggiLotto(Struttura& st, const QString& Tabella, int Numero)
{
    // The block left goes on the reading thread, which lets go of its rows
    // while this one writes.
    if (FAnticipata && st.Blocco.Testo.rowCount() > 0)
        FAnticipata->Esegui([vecchio = std::make_shared<Lotto>(std::move(st.Blocco))] {});
    st.Blocco = Lotto();
    st.Blocco.Numero = Numero;
    const int n = chiaviPerLotto();
    if (st.ChiaviSqlLotto != n) {
        QString segnaposti;
        segnaposti.reserve(3 * n);
        for (int i = 0; i < n; ++i)
            segnaposti += i ? QStringLiteral(", ?") : QStringLiteral("?");
        // In key1 order, then key2's as the statement of one key gives it:
        // each key's rows come together and in that key's order.
        st.SqlLotto = SQLSelect({}) + SQLFrom(Tabella) + SQLWhere(QStringLiteral("( key1 in (%1) ) ").arg(segnaposti)) +
                      SQLOrderBy(st.ConKey2 ? QStringList{QStringLiteral("key1"), QStringLiteral("key2")}
                                            : QStringList{QStringLiteral("key1")},
                                 true);
        st.ChiaviSqlLotto = n;
    }
    const QString& sql = st.SqlLotto;
    qrv::PackedText rs;
    ++FLettureLotto;
    // The block read ahead when the block before it was read, and put by
    // key there when its columns are the ones this table's rows had.
    bool letto = false;
    std::shared_ptr<void> elaborato;
    if (FAnticipata && st.BloccoAnticipato == Numero) {
        letto = FAnticipata->Prendi(st.LetturaAnticipata, rs, &elaborato);
        st.BloccoAnticipato = st.LetturaAnticipata = -1;
        FLettureAnticipate += letto ? 1 : 0;
    }
    if (letto && elaborato) {
        st.Blocco = std::move(*std::static_pointer_cast<Lotto>(elaborato));
        st.Blocco.Numero = Numero;
    } else {
        // A block that cannot be read leaves its keys to the statement of
        // one key, which tells why as it always has.
        if (!letto && !EseguiSelectTestoCompatto(sql, chiaviLotto(Numero), rs, false)) {
            fermaSeTerminata();
            return false;
        }
        mappaColonne(st, rs.columns);
        st.Blocco.Letto = riempiLotto(st.Blocco, st.Mappa, chiaviDelLotto(Numero), std::move(rs));
    }
    // The next block is asked for now, to be read while the writer works
    // on this one.
    if (st.Blocco.Letto)
        anticipa(st, sql, Numero);
    return st.Blocco.Letto;
}

bool TSorgenteDatabase::leggiDaLotto(Struttura& st, const QString& Tabella, const QString& Key1, int Key2,
                                     TTabellaDati& Dati)
{
    if (FLettura.isEmpty() || Key1.isEmpty())
        return false;
    const int p = posizione(Key1);
    if (p < 0)
        return false;
    const int numero = p / chiaviPerLotto();
    // Blocks go forward with the run; a key of a block already left (a
    // registry card of an earlier return) is read on its own.
    if (numero < st.Blocco.Numero)
        return false;
    if (numero > st.Blocco.Numero && !leggiLotto(st, Tabella, numero))
        return false;
    const Lotto& b = st.Blocco;
    const size_t i = size_t(p - numero * chiaviPerLotto());
    if (!b.Letto || i >= b.Ambigua.size() || b.Ambigua[i])
        return false;
    Dati = st.Modello;
    const bool filtra = Key2 > 0 && st.ConKey2;
    Dati.Righe.reserve(b.Inizio[i + 1] - b.Inizio[i]);
    for (int j = b.Inizio[i]; j < b.Inizio[i + 1]; ++j) {
        const size_t r = size_t(b.Righe[size_t(j)]);
        if (!filtra || (b.Key2 >= 0 && !b.Testo.isNull(r, size_t(b.Key2)) &&
                        stessoKey2(b.Testo.view(r, size_t(b.Key2)), Key2)))
            Dati.Righe << riga(b.Mappa, b.Testo, r);
    }
    return true;
}

bool TSorgenteDatabase::LeggiRighe(const QString& Tabella, const QString& Key1, int Key2, TTabellaDati& Dati)
{
    Dati = TTabellaDati();
    FErrore.clear();
    Struttura& st = struttura(Tabella);
    if (leggiDaLotto(st, Tabella, Key1, Key2, Dati))
        return true;
    Dati = TTabellaDati();
    // The values go as parameters: one text per table and shape of the
    // condition, prepared once by the engine and reused for every return.
    QString condizione;
    QVariantList parametri;
    if (!Key1.isEmpty()) {
        condizione = QStringLiteral("( key1 = ? ) ");
        parametri << Key1;
    }
    if (Key2 > 0 && st.ConKey2) {
        condizione += (condizione.isEmpty() ? QString() : SQLAnd()) + QStringLiteral("( key2 = ? ) ");
        parametri << Key2;
    }
    const QString sql = SQLSelect({}) + SQLFrom(Tabella) + (condizione.isEmpty() ? QString() : SQLWhere(condizione)) +
                        (st.ConKey2 ? SQLOrderBy({QStringLiteral("key2")}, true) : QString());
    qrv::TextResult rs;
    ++FLettureSingole;
    if (!EseguiSelectTesto(sql, parametri, rs, false)) {
        fermaSeTerminata();
        FErrore = QStringLiteral("(SQL: %1)").arg(sql.trimmed());
        // A table known to exist may have gone since it was asked about:
        // then it is missing, as it would have been told then. Any other
        // failure is shown.
        const QString chiave = Tabella.toLower();
        if (FEsistenti.value(chiave, false) && !::EsisteTabella(Tabella, false)) {
            FEsistenti.insert(chiave, false);
            return false;
        }
        EseguiSelectTesto(sql, parametri, rs, true);
        return false;
    }
    mappaColonne(st, rs.columns);
    Dati = st.Modello;
    Dati.Righe.reserve(qsizetype(rs.rows.size()));
    for (QStringList& r : rs.rows)
        Dati.Righe << riga(st.Mappa, std::move(r));
    return true;
}

bool TSorgenteDatabase::EsisteTabella(const QString& Tabella)
{
    // Asked once per return of a run for the same few tables: the catalogue
    // is asked once per table.
    if (Tabella.isEmpty())
        return false;
    const QString chiave = Tabella.toLower();
    auto it = FEsistenti.constFind(chiave);
    if (it == FEsistenti.constEnd())
        it = FEsistenti.insert(chiave, ::EsisteTabella(Tabella, false));
    return *it;
}

bool TSorgenteDatabase::LeggiFileDefinizione(const QString& Nome, QString& Testo)
{
    TFonteDefinizioni& fonte = FonteDefinizioni();
    if (!fonte.Esiste(Nome))
        return false;
    Testo = fonte.Testo(Nome);
    return true;
}
