#include "filing/ripresarecordb.h"

#include "database/dataapi.h"
#include "database/dbresources.h"
#include "database/resinfo.h"
#include "database/statosq.h"
#include "database/unidb.h"
#include "filing/makeqrv2025.h"
#include "filing/quadrimanuali.h"
#include "filing/sorgentedatabase.h"
#include "platform/errors.h"
#include "qrv_definizioni.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <iterator>

namespace {

// How a value of an RA or RB line was filed, hence how it is read back.
enum class TFormatoImmobile {
    Intero,    // NP, N, N1: a whole number or a code of digits
    Decimale,  // PC: digits, a "," and decimals
    Casella,   // CB: "1" for a ticked box
    Data,      // DT: ddmmyyyy
    Testo,     // AN, DA: as it is
};

struct TColonnaImmobile {
    int Linea;  // 0: every line of the land or buildings; else that line (the contracts)
    const char* Colonna;
    const char* Nome;
    TFormatoImmobile Formato;
};

using FI = TFormatoImmobile;

// The columns of the lines of RA and RB, as the writers write them.
constexpr TColonnaImmobile COLONNE_RA[] = {
    {0, "001", "valoredom", FI::Intero},  {0, "002", "titolo", FI::Intero},  {0, "003", "valoreagr", FI::Intero},
    {0, "004", "ggpossesso", FI::Intero}, {0, "005", "possesso", FI::Decimale}, {0, "006", "canonefitt", FI::Intero},
    {0, "007", "condizione", FI::Intero}, {0, "008", "continuaz", FI::Casella}, {0, "009", "quotadom", FI::Intero},
    {0, "010", "quotaagr", FI::Intero},   {0, "011", "vegetali", FI::Intero},
};
constexpr TColonnaImmobile COLONNE_RB[] = {
    {0, "001", "renditair", FI::Intero},  {0, "002", "utilizzo", FI::Intero},   {0, "003", "giorniposs", FI::Intero},
    {0, "004", "possesso", FI::Decimale}, {0, "005", "storico", FI::Casella},   {0, "006", "fitto", FI::Intero},
    {0, "008", "dest_uniti", FI::Intero}, {0, "009", "continuaz", FI::Casella}, {0, "010", "impirpef", FI::Intero},
    {0, "011", "codicecomu", FI::Testo},
};
// A contract line: it names its building by module and line.
constexpr TColonnaImmobile COLONNE_CONTRATTO[] = {
    {1, "001", "nordine", FI::Intero},  {1, "002", "nmodello", FI::Intero},    {1, "003", "dataregist", FI::Data},
    {1, "004", "serie", FI::Testo},     {1, "006", "ufficio1", FI::Testo},     {1, "007", "codcontratto", FI::Testo},
    {1, "008", "contr30", FI::Casella}, {1, "009", "annopresen", FI::Testo},
};
constexpr int PRIMA_LINEA_CONTRATTI = 36;

// The columns of a table by lower-case name.
QHash<QString, TCampoDef> colonneDi(const QString& Tabella)
{
    QHash<QString, TCampoDef> c;
    for (const TCampoDef& d : GetListaCampiTabella(Tabella))
        c.insert(d.Nome.toLower(), d);
    return c;
}

bool corrispondeB(const QString& Testo, const char* Schema)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(QString::fromLatin1(Schema))).match(Testo).hasMatch();
}

// A text as its column takes it; empty Errore when it does.
QVariant perColonna(const QString& Testo, const TCampoDef& c, QString& Errore)
{
    switch (c.Tipo) {
    case tcText:
    case tcMemo:
        if (c.Tipo == tcText && c.Size > 0 && Testo.size() > c.Size)
            Errore = QStringLiteral("valore più lungo di %1 caratteri").arg(c.Size);
        return Testo;
    case tcFloat:
    case tcPercent:
    case tcExtended:
    case tcInteger: {
        const QString n = QString(Testo).replace(QLatin1Char(','), QLatin1Char('.'));
        if (!corrispondeB(n, c.Tipo == tcInteger ? "-?[0-9]{1,9}" : "-?[0-9]{1,15}(\\.[0-9]{1,6})?"))
            Errore = QStringLiteral("numero \"%1\" non valido").arg(Testo);
        return n;
    }
    case tcDate: {
        const QDate d = QDate::fromString(Testo, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            Errore = QStringLiteral("data \"%1\" non valida").arg(Testo);
        return d;
    }
    default:
        Errore = QStringLiteral("colonna %1 di tipo non gestito").arg(c.Nome);
        return {};
    }
}

// Columns a file may never fill: the row's keys and stamps.
bool riservataB(const QString& Nome)
{
    static const QStringList riservate{QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("key3"),
                                       QStringLiteral("newstatus"), QStringLiteral("ultmoddate"),
                                       QStringLiteral("username"), QStringLiteral("statosq"), QStringLiteral("relazsq")};
    return riservate.contains(Nome, Qt::CaseInsensitive);
}

// A table the import may write: named, plain, there.
QString tabellaScrivibile(int IdRes)
{
    const QString t = EsisteIdRes(IdRes) ? GetNomeTabellaRes(IdRes, 0) : QString();
    return !t.isEmpty() && TUniDB::NomeValido(t) && EsisteTabella(t) ? t : QString();
}

// The declarant's own fields, which the declarant's row (the period, the
// signatory) and its registry card (the legal form, which the frontispiece
// shows from there when it has none of its own) receive when they are made
// and keep when they are known.
bool colonnaDelDichiarante(const QString& Nome)
{
    static const QStringList propri{QStringLiteral("daperiodo"), QStringLiteral("aperiodo"), QStringLiteral("cfrappr"),
                                    QStringLiteral("natgiur")};
    return propri.contains(Nome, Qt::CaseInsensitive);
}

// The column the writer reads as F(n): the shipped description's n-th.
QString colonnaNumero(int n)
{
    const auto& r = qrv::def::RisorsaDi(ID_RES_FRONTESPIZIO);
    if (n < 1 || n > r.numero)
        return {};
    const std::string_view nome = r.colonne[n - 1].nome;
    return QString::fromLatin1(nome.data(), qsizetype(nome.size()));
}

void preparaFrontespizio(const TDichiarazioneRipresa& d, TRecordBRipreso& r, QStringList& Errori)
{
    QHash<QString, TCampoDef> colonne;
    for (const TCampoFrontespizio& f : d.Frontespizio) {
        const QString nome = f.Numero > 0 ? colonnaNumero(f.Numero) : f.Nome;
        if (f.Valore.isEmpty() || colonnaDelDichiarante(nome))
            continue;
        auto errore = [&](const QString& e) {
            Errori << QStringLiteral("posizione %1 del record B (%2): %3").arg(f.Da).arg(nome, e);
        };
        // The frontispiece is the declarants' table, found as the declarant is.
        if (r.Frontespizio.isEmpty()) {
            const auto& risorse = qrv::dbResources();
            r.Frontespizio = risorse.nomeTabella ? risorse.nomeTabella(ID_RES_FRONTESPIZIO, false, QString()) : QString();
            if (r.Frontespizio.isEmpty() || !TUniDB::NomeValido(r.Frontespizio) || !EsisteTabella(r.Frontespizio)) {
                Errori << QStringLiteral("record B: la tabella del frontespizio non esiste");
                return;
            }
            colonne = colonneDi(r.Frontespizio);
        }
        const auto c = colonne.constFind(nome.toLower());
        if (nome.isEmpty() || riservataB(nome) || !TUniDB::NomeValido(nome) || c == colonne.constEnd()) {
            errore(QStringLiteral("colonna del frontespizio inesistente"));
            continue;
        }
        QString e;
        const QVariant v = perColonna(f.Valore, *c, e);
        if (!e.isEmpty()) {
            errore(e);
            continue;
        }
        if (const int gia = int(r.Nomi.indexOf(c->Nome)); gia >= 0) {
            r.Valori[gia] = v;
        } else {
            r.Nomi << c->Nome;
            r.Valori << v;
        }
    }
}

// A line's value read back as its writer filed it; empty Errore when it is one.
QString valoreImmobile(const QString& Valore, TFormatoImmobile Formato, QString& Errore)
{
    switch (Formato) {
    case FI::Intero:
        if (!corrispondeB(Valore, "-?[0-9]+"))
            Errore = QStringLiteral("numero \"%1\" non valido").arg(Valore);
        return Valore;
    case FI::Decimale:
        if (!corrispondeB(Valore, "-?[0-9]+(,[0-9]+)?"))
            Errore = QStringLiteral("numero \"%1\" non valido").arg(Valore);
        return Valore;
    case FI::Casella:
        if (Valore != QLatin1String("1"))
            Errore = QStringLiteral("casella \"%1\" non valida").arg(Valore);
        return QStringLiteral("X");
    case FI::Data: {
        bool ok = false;
        const QString d = ConvertoData(Valore, &ok);
        if (!ok || d.isEmpty())
            Errore = QStringLiteral("data \"%1\" non valida").arg(Valore);
        return d;
    }
    case FI::Testo:
        return Valore;
    }
    return Valore;
}

struct TLineeQuadro {
    const char* Sigla;
    int RighePerModulo;
    int LineaTotale;  // the total's line, worked out again
    const TColonnaImmobile* Colonne;
    int QuanteColonne;
};

// A line's values by column name, by its place among the lines of every
// module (from 0): lines and contracts apart.
struct TLineeLette {
    QMap<int, QMap<QString, QVariant>> Righe;
    QMap<int, QMap<QString, QVariant>> Contratti;
};

TLineeLette leggiLinee(const TDichiarazioneRipresa& d, const TLineeQuadro& q, const QHash<QString, TCampoDef>& Colonne,
                       QStringList& Errori)
{
    TLineeLette l;
    const QString sigla = QString::fromLatin1(q.Sigla);
    for (const TCampoRipreso& c : d.Campi) {
        if (!c.Codice.startsWith(sigla) || c.Valore.isEmpty())
            continue;
        auto errore = [&](const QString& e) {
            Errori << QStringLiteral("record %1, campo %2: %3").arg(c.Record).arg(c.Codice, e);
        };
        bool ok = false;
        const int linea = c.Codice.mid(2, 3).toInt(&ok);
        const QString colonna = c.Codice.mid(5, 3);
        if (!ok || linea < 1) {
            errore(QStringLiteral("rigo non valido"));
            continue;
        }
        if (linea == q.LineaTotale)
            continue;
        const bool contratto = linea >= PRIMA_LINEA_CONTRATTI && q.Colonne == COLONNE_RB;
        if (!contratto && linea > q.RighePerModulo) {
            errore(QStringLiteral("rigo non previsto dal quadro"));
            continue;
        }
        const TColonnaImmobile* spec = nullptr;
        const TColonnaImmobile* da = contratto ? COLONNE_CONTRATTO : q.Colonne;
        const int quante = contratto ? int(std::size(COLONNE_CONTRATTO)) : q.QuanteColonne;
        for (int i = 0; i < quante; ++i)
            if (colonna == QLatin1String(da[i].Colonna))
                spec = &da[i];
        if (!spec || (contratto && linea >= PRIMA_LINEA_CONTRATTI + 3)) {
            errore(QStringLiteral("campo non previsto dal quadro"));
            continue;
        }
        QString e;
        const QString testo = valoreImmobile(c.Valore, spec->Formato, e);
        const auto col = Colonne.constFind(QString::fromLatin1(spec->Nome));
        if (e.isEmpty() && col == Colonne.constEnd())
            e = QStringLiteral("la colonna %1 non esiste").arg(QString::fromLatin1(spec->Nome));
        const QVariant v = e.isEmpty() ? perColonna(testo, *col, e) : QVariant();
        if (!e.isEmpty()) {
            errore(e);
            continue;
        }
        if (contratto)
            l.Contratti[(c.Modulo - 1) * 3 + linea - PRIMA_LINEA_CONTRATTI][col->Nome] = v;
        else
            l.Righe[(c.Modulo - 1) * q.RighePerModulo + linea - 1][col->Nome] = v;
    }
    return l;
}

// The rows of one property table: the lines read, each contract on the
// building it names, matched to the taxpayer's rows that the writer files.
QVector<TRigaRipresa> preparaImmobili(const TDichiarazioneRipresa& d, const TLineeQuadro& q, int IdRes,
                                      const char* Identificativo, QString& Tabella, QStringList& Errori)
{
    QVector<TRigaRipresa> righe;
    const QString sigla = QString::fromLatin1(q.Sigla);
    bool presente = false;
    for (const TCampoRipreso& c : d.Campi)
        presente = presente || (c.Codice.startsWith(sigla) && !c.Valore.isEmpty());
    if (!presente)
        return righe;
    Tabella = tabellaScrivibile(IdRes);
    if (Tabella.isEmpty()) {
        Errori << QStringLiteral("la tabella del quadro %1 non esiste").arg(sigla);
        return righe;
    }
    const QHash<QString, TCampoDef> colonne = colonneDi(Tabella);
    TLineeLette l = leggiLinee(d, q, colonne, Errori);
    for (auto c = l.Contratti.cbegin(); c != l.Contratti.cend(); ++c) {
        // The building's line and module as filed: a line outside the module
        // must not fall on another module's line.
        const int modulo = c->value(QStringLiteral("nmodello")).toInt();
        const int linea = c->value(QStringLiteral("nordine")).toInt();
        const int riga = (modulo - 1) * q.RighePerModulo + linea - 1;
        if (modulo < 1 || linea < 1 || linea > q.RighePerModulo || !l.Righe.contains(riga)) {
            Errori << QStringLiteral("quadro %1: il contratto %2 del modulo %3 non indica un fabbricato del quadro")
                          .arg(sigla)
                          .arg(c.key() % 3 + 1)
                          .arg(c.key() / 3 + 1);
            continue;
        }
        for (auto v = c->cbegin(); v != c->cend(); ++v)
            l.Righe[riga][v.key()] = *v;
    }

    // The taxpayer's rows the writer files, in its order: the file's lines
    // update them one by one; the further lines are new rows.
    TSorgenteDatabase sorgente(1, false);
    TTabellaDati esistenti;
    sorgente.LeggiRighe(Tabella, d.CodiceFiscale, 0, esistenti);
    const QVector<int> ordine = OrdineImmobiliIrpef(esistenti, QString::fromLatin1(Identificativo));
    int prossima = 0;
    for (int r = 0; r < int(esistenti.Righe.size()); ++r)
        prossima = qMax(prossima, esistenti.Valore(r, QStringLiteral("key2")).toInt());
    int i = 0;
    for (auto it = l.Righe.cbegin(); it != l.Righe.cend(); ++it, ++i) {
        TRigaRipresa r;
        r.Nuova = i >= ordine.size();
        r.Key2 = r.Nuova ? ++prossima : esistenti.Valore(ordine.at(i), QStringLiteral("key2")).toInt();
        r.Nomi << QStringLiteral("soggirpef");
        r.Valori << QStringLiteral("X");
        // Every filed column: one the line leaves empty was empty.
        const TColonnaImmobile* da = q.Colonne;
        for (int k = 0; k < q.QuanteColonne; ++k) {
            const QString nome = QString::fromLatin1(da[k].Nome);
            if (const auto col = colonne.constFind(nome); col != colonne.constEnd()) {
                r.Nomi << col->Nome;
                r.Valori << it->value(col->Nome);
            }
        }
        for (auto v = it->cbegin(); v != it->cend(); ++v)
            if (!r.Nomi.contains(v.key())) {
                r.Nomi << v.key();
                r.Valori << *v;
            }
        // RA's column 9 is the dominical share and the rent's together.
        if (IdRes == ID_RES_TERRENI && colonne.contains(QStringLiteral("quotacan"))) {
            r.Nomi << QStringLiteral("quotacan");
            r.Valori << QVariant();
        }
        righe << r;
    }
    return righe;
}

const TLineeQuadro LINEE_RA{"RA", RIGHE_RA, RIGHE_RA + 1, COLONNE_RA, int(std::size(COLONNE_RA))};
const TLineeQuadro LINEE_RB{"RB", RIGHE_RB, RIGHE_RB + 1, COLONNE_RB, int(std::size(COLONNE_RB))};

void scriviRighe(const QString& Tabella, const QString& Cf, const QVector<TRigaRipresa>& Righe, const char* Sigla)
{
    for (const TRigaRipresa& r : Righe)
        if (!SetValoreCampo(Tabella, {QStringLiteral("key1"), QStringLiteral("key2")}, {Cf, r.Key2}, r.Nomi, r.Valori, 2,
                            false))
            throw qrv::EEccezione(QStringLiteral("scrittura del quadro %1 non riuscita").arg(QString::fromLatin1(Sigla)));
}

} // namespace

TRecordBRipreso PreparaRecordB(const TDichiarazioneRipresa& d, QStringList& Errori)
{
    TRecordBRipreso r;
    preparaFrontespizio(d, r, Errori);
    r.RigheTerreni = preparaImmobili(d, LINEE_RA, ID_RES_TERRENI, "idterreno", r.Terreni, Errori);
    r.RigheFabbricati = preparaImmobili(d, LINEE_RB, ID_RES_FABBRICATI, "idfabbrica", r.Fabbricati, Errori);
    return r;
}

void ScriviRecordB(const TDichiarazioneRipresa& d, const TRecordBRipreso& r)
{
    // The declarant's row is there: made just now, or known.
    if (!r.Nomi.isEmpty() &&
        !SetValoreCampo(r.Frontespizio, {QStringLiteral("key1")}, {d.CodiceFiscale}, r.Nomi, r.Valori, 0, false))
        throw qrv::EEccezione(QStringLiteral("scrittura del frontespizio non riuscita"));
    scriviRighe(r.Terreni, d.CodiceFiscale, r.RigheTerreni, "RA");
    scriviRighe(r.Fabbricati, d.CodiceFiscale, r.RigheFabbricati, "RB");
}

void AggiornaStatiRecordB(const QString& Cf, const TRecordBRipreso& r)
{
    if (!r.RigheTerreni.isEmpty())
        UpdateStatusSQ(ID_RES_TERRENI, Cf);
    if (!r.RigheFabbricati.isEmpty())
        UpdateStatusSQ(ID_RES_FABBRICATI, Cf);
}
