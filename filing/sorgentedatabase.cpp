#include "filing/sorgentedatabase.h"

#include "database/dataapi.h"
#include "database/resinfo.h"

#include <algorithm>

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
bool stessoKey2(const QString& Valore, int Key2)
{
    if (Valore.isNull())
        return false;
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
    QStringList campi;
    campi.reserve(qsizetype(Colonne.size()));
    for (const qrv::ColumnInfo& c : Colonne)
        campi << c.name;
    if (campi == st.Campi)
        return;
    QHash<QString, int> posti;
    QStringList colonne = st.Colonne;
    for (int j = 0; j < colonne.size(); ++j)
        posti.insert(colonne.at(j).toCaseFolded(), j);
    st.Posto.assign(size_t(campi.size()), -1);
    for (int i = 0; i < campi.size(); ++i) {
        if (Colonne[size_t(i)].rowId)
            continue;
        const QString k = campi.at(i).toCaseFolded();
        auto p = posti.constFind(k);
        if (p == posti.constEnd()) {
            p = posti.insert(k, int(colonne.size()));
            colonne << campi.at(i);
        }
        st.Posto[size_t(i)] = *p;
    }
    st.Campi = campi;
    st.Risultato = colonne;
    st.Identita = colonne.size() == campi.size();
    for (size_t i = 0; st.Identita && i < st.Posto.size(); ++i)
        st.Identita = st.Posto[i] == int(i);
    st.Modello = TTabellaDati();
    st.Modello.Colonne = colonne;
    st.Modello.Indice(QString());
}

QStringList TSorgenteDatabase::riga(const Struttura& st, QStringList&& r)
{
    // Mostly the columns come as the description has them: the row as it is.
    if (st.Identita)
        return std::move(r);
    QStringList riga(st.Risultato.size());
    QString* d = riga.data();
    for (qsizetype i = 0; i < r.size() && i < qsizetype(st.Posto.size()); ++i)
        if (st.Posto[size_t(i)] >= 0)
            d[st.Posto[size_t(i)]] = std::move(r[i]);
    return riga;
}

int TSorgenteDatabase::chiaviPerLotto() const
{
    return int(std::min<qsizetype>(FChiaviPerLotto, FPreviste.size()));
}

void TSorgenteDatabase::PrevediChiavi(const QStringList& Chiavi)
{
    FPreviste.clear();
    FPosizioni.clear();
    for (Struttura& st : FStrutture)
        st.Blocco = Lotto();
    for (const QString& k : Chiavi) {
        if (k.isEmpty() || !chiaveAscii(k) || FPosizioni.contains(k))
            continue;
        FPosizioni.insert(k, int(FPreviste.size()));
        FPreviste << k;
    }
}

bool TSorgenteDatabase::leggiLotto(Struttura& st, const QString& Tabella, int Numero)
{
    st.Blocco = Lotto();
    st.Blocco.Numero = Numero;
    // Every block has the same number of values, the last one repeating its
    // last key, so that a table has one statement, prepared once. The keys
    // go as they were given: a table whose key1 compares with regard to
    // case finds what the statement of one key finds.
    const int n = chiaviPerLotto();
    const int da = Numero * n;
    QVariantList parametri;
    QString segnaposti;
    for (int i = 0; i < n; ++i) {
        parametri << FPreviste.at(std::min<qsizetype>(da + i, FPreviste.size() - 1));
        segnaposti += i ? QStringLiteral(", ?") : QStringLiteral("?");
    }
    // Two keys of the block that differ only in case find the same rows or
    // not, as the table compares: neither is answered from the block.
    for (int i = 0; i < n && da + i < FPreviste.size(); ++i) {
        const QString k = FPreviste.at(da + i).toLower();
        if (st.Blocco.Righe.contains(k))
            st.Blocco.Ambigue.insert(k);
        st.Blocco.Righe.insert(k, RigheChiave());
    }
    // In key1 order, then key2's as the statement of one key gives it: each
    // key's rows come together and in that key's order.
    const QString sql = SQLSelect({}) + SQLFrom(Tabella) + SQLWhere(QStringLiteral("( key1 in (%1) ) ").arg(segnaposti)) +
                        SQLOrderBy(st.ConKey2 ? QStringList{QStringLiteral("key1"), QStringLiteral("key2")}
                                              : QStringList{QStringLiteral("key1")},
                                   true);
    qrv::TextResult rs;
    ++FLettureLotto;
    // A block that cannot be read leaves its keys to the statement of one
    // key, which tells why as it always has.
    if (!EseguiSelectTesto(sql, parametri, rs, false))
        return false;
    mappaColonne(st, rs.columns);
    int key1 = -1, key2 = -1;
    for (size_t i = 0; i < rs.columns.size(); ++i) {
        if (rs.columns[i].name.compare(QLatin1String("key1"), Qt::CaseInsensitive) == 0)
            key1 = int(i);
        else if (rs.columns[i].name.compare(QLatin1String("key2"), Qt::CaseInsensitive) == 0)
            key2 = int(i);
    }
    if (key1 < 0)
        return false;
    for (QStringList& r : rs.rows) {
        // A row the engine matched to a key by a rule on letters beyond
        // ASCII cannot be told whose it is: the block is read key by key.
        const QString k = r.at(key1);
        auto it = chiaveAscii(k) ? st.Blocco.Righe.find(k.toLower()) : st.Blocco.Righe.end();
        if (it == st.Blocco.Righe.end()) {
            st.Blocco.Righe.clear();
            return false;
        }
        it->Key2.push_back(key2 >= 0 ? r.at(key2) : QString());
        it->Righe << riga(st, std::move(r));
    }
    st.Blocco.Letto = true;
    return true;
}

bool TSorgenteDatabase::leggiDaLotto(Struttura& st, const QString& Tabella, const QString& Key1, int Key2,
                                     TTabellaDati& Dati)
{
    if (FPreviste.isEmpty() || Key1.isEmpty())
        return false;
    const int posizione = FPosizioni.value(Key1, -1);
    if (posizione < 0)
        return false;
    const int numero = posizione / chiaviPerLotto();
    // Blocks go forward with the run; a key of a block already left (a
    // registry card of an earlier return) is read on its own.
    if (numero < st.Blocco.Numero)
        return false;
    if (numero > st.Blocco.Numero && !leggiLotto(st, Tabella, numero))
        return false;
    const QString chiave = Key1.toLower();
    if (!st.Blocco.Letto || st.Blocco.Ambigue.contains(chiave))
        return false;
    Dati = st.Modello;
    const auto it = st.Blocco.Righe.constFind(chiave);
    if (it == st.Blocco.Righe.constEnd())
        return true;
    const RigheChiave& r = *it;
    const bool filtra = Key2 > 0 && st.ConKey2;
    if (!filtra) {
        Dati.Righe = r.Righe;
        return true;
    }
    for (qsizetype i = 0; i < r.Righe.size(); ++i)
        if (stessoKey2(r.Key2[size_t(i)], Key2))
            Dati.Righe << r.Righe.at(i);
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
        Dati.Righe << riga(st, std::move(r));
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
