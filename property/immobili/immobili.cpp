/*
 * Draws and renews the identifiers of a taxpayer's land and buildings, ties continuation rows to
 * their main row, leaves recalculation marks and fetches the amounts stored in the prior year's
 * tables. Rows are found by key1, the taxpayer's code, and told apart by key2; a TipoImmobile
 * record, a flag or a resource number chooses between land and buildings, so both run through the
 * same code. A prior-year read goes from leggiAnnoPrecedente through the user's pick in
 * scegliRiga, when one is asked for, to the sums of sommaRipresa. Where no code is passed, the
 * current taxpayer of PrgConf is used. Database errors are reported and turned into an empty, zero
 * or false result, while EAbort is passed on to the caller.
 */
#include "property/immobili/immobili.h"

#include <QDate>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "database/systables_trace.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "masks/engine/fieldapi.h"
#include "masks/widgets/dbgridform.h"
#include "property/aliquoteimu/righealiquote.h"

using qrv::calcoli::TImporto;

namespace {

// Handed to GetNomeTabellaRes to reach the prior year's tables; the calls that omit it read the
// current ones. The year is part of the name, as it is in the 2025 marks further down.
const QString kInfAnnoPrecedente = QStringLiteral("ICI-2024.INF");
const int kIdResFrontespizio = 3;
const TOperatoreSQL kUguale = 0;
// Seven digits from 0 to 8 give 4,782,969 identifiers for each prefix.
const int kCifreId = 7;
// Identifiers are drawn until one is free; the space (9^7) is so much larger
// than any taxpayer's rows that the bound is never reached in practice.
const int kMaxEstrazioni = 1000;

// The municipalities whose farm land is exempt.
const QStringList kComuniEsenti = {
    QStringLiteral("E363"), QStringLiteral("G315"), QStringLiteral("E431"), QStringLiteral("D518"),
    QStringLiteral("L519"), QStringLiteral("E606"), QStringLiteral("I294"), QStringLiteral("E425"),
    QStringLiteral("B696"), QStringLiteral("E329"), QStringLiteral("H072"), QStringLiteral("G871"),
    QStringLiteral("B553"), QStringLiteral("B669"), QStringLiteral("E930"), QStringLiteral("E931"),
    QStringLiteral("E680"), QStringLiteral("G912"), QStringLiteral("H305"), QStringLiteral("H297"),
    QStringLiteral("E348"), QStringLiteral("B685"), QStringLiteral("F532"), QStringLiteral("G925"),
};

// What differs between land and buildings in the prior-year reads.
struct TipoImmobile {
    // Besides finding the table, this number tells ripresaAcconto and ripresaImuEnc whether they
    // work on a building.
    int IdRes;
    const char* CampoId;
    const char* CampoValore;     // third column of the pick list
    const char* TitoloValore;
    // The municipal advance is named differently in the two tables; the name serves both the pick
    // list and the sums.
    const char* AccontoComune;
};
const TipoImmobile kTerreno{kIdResTerreni, "idterreno", "valorevena", "Valore dominicale", "acccomune"};
const TipoImmobile kFabbricato{kIdResFabbricati, "idfabbrica", "rendita", "Rendita", "acc1comune"};

// A column name goes into a statement as it stands: only plain names are taken.
bool nomeCampoValido(const QString& NomeCampo)
{
    // Anchored at both ends, so a name with a space, a quote or a comma is refused. Values can be
    // bound with a placeholder, column names cannot, hence this test before they are joined to the
    // SQL.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(NomeCampo).hasMatch();
}

QString campoId(bool Fabbricati)
{
    return QString::fromLatin1(Fabbricati ? kFabbricato.CampoId : kTerreno.CampoId);
}

// A decimal column as an exact amount (engines give it as a number or a text).
TImporto importoRipresa(const QVariant& v)
{
    return TImporto::DaValore(v);
}

QString testoRipresa(const qrv::ResultSet& rs, const qrv::Row& r, const char* colonna)
{
    // A column that the result lacks reads as empty text, the same as a blank one.
    const int i = rs.columnIndex(QString::fromLatin1(colonna));
    return i < 0 ? QString() : r.at(size_t(i)).toString().trimmed();
}

// Adds the named columns of one row. A column absent from the result is skipped and counts as
// zero, so 100.00 in accstato and 50.00 in sdostato give 150.00 whether or not a third name is
// found.
TImporto sommaRipresa(const qrv::ResultSet& rs, const qrv::Row& r, std::initializer_list<const char*> colonne)
{
    TImporto t;
    for (const char* c : colonne) {
        const int i = rs.columnIndex(QString::fromLatin1(c));
        if (i >= 0)
            t += importoRipresa(r.at(size_t(i)));
    }
    return t;
}

QString nuovoId(const QString& Prefisso, bool Fabbricati, const QString& CodiceFiscale)
{
    // The code is settled once, so the uniqueness test looks at the same taxpayer for whom the
    // identifier is drawn. checkid itself does not replace an empty code.
    const QString cf = CodiceFiscale.isEmpty() ? PrgConf.CurrDich.CodFiscEsteso : CodiceFiscale;
    return NuovoIdImmobile(
        Prefisso, [] { return int(QRandomGenerator::global()->bounded(9)); },
        [&](const QString& Id) { return checkid(Id, Fabbricati, cf) > 0; });
}

// The prior year's rows of a property: every column, or the pick list's.
bool leggiAnnoPrecedente(const TipoImmobile& t, const QString& CodiceFiscale, const QString& Id,
                         const QString& Colonne, qrv::ResultSet& rs, QString& tabella)
{
    // The table name is handed back to the caller because scegliRiga needs it to build its own
    // query.
    tabella = GetNomeTabellaRes(t.IdRes, 0, kInfAnnoPrecedente);
    // The prior year's index is not shipped with every installation: then
    // there is nothing to carry and nothing to report.
    if (tabella.isEmpty() || !EsisteTabella(tabella, false))
        return false;
    // Colonne is joined to the statement as text and must come from the code, never from input;
    // the taxpayer's code and the identifier are bound. A property may have several rows, which
    // come in key2 order.
    return EseguiSelectParametri(QStringLiteral("select ") + Colonne + QStringLiteral(" from ") + tabella +
                                     QStringLiteral(" where key1 = ? and ") + QString::fromLatin1(t.CampoId) +
                                     QStringLiteral(" = ? order by key2"),
                                 {CodiceFiscale, Id}, rs);
}

QString colonneElenco(const TipoImmobile& t, const char* comune)
{
    // The order must match the seven titles given to scegliRiga. For buildings the result is
    // "key2, idfabbrica, rendita, accstato, sdostato, acc1comune, sdocomune".
    return QStringLiteral("key2, %1, %2, accstato, sdostato, %3, sdocomune")
        .arg(QString::fromLatin1(t.CampoId), QString::fromLatin1(t.CampoValore), QString::fromLatin1(comune));
}

// The pick among the prior year's rows; the chosen row's index in rs.
bool scegliRiga(const TipoImmobile& t, const QString& tabella, const QString& CodiceFiscale, const QString& Id,
                const QStringList& Titoli, const qrv::ResultSet& rs, int& riga)
{
    // The grid takes finished SQL without parameters, so the filter of leggiAnnoPrecedente is
    // written again here with the values in the text. Both must select the same rows, or the
    // chosen key2 would have no match in rs.
    const QString sql = QStringLiteral("select ") + colonneElenco(t, t.AccontoComune) + SQLFrom(tabella) +
                        SQLWhere(SQLCondizione(QStringLiteral("key1"), kUguale, CodiceFiscale) + SQLAnd() +
                                 SQLCondizione(QString::fromLatin1(t.CampoId), kUguale, Id)) +
                        QStringLiteral("order by key2");
    QVariant key2;
    if (!SceltaRipresaImmobili()(sql, Titoli, key2))
        return false;
    const int ik = rs.columnIndex(QStringLiteral("key2"));
    // The grid returns a key2, not a position, so the row is looked up in the result already
    // loaded. If none matches, riga keeps its value and the answer is false, as when nothing is
    // chosen.
    for (size_t i = 0; i < rs.rows.size(); ++i)
        if (ik >= 0 && rs.rows[i].at(size_t(ik)).toInt() == key2.toInt()) {
            riga = int(i);
            return true;
        }
    return false;
}

bool ripresaAcconto(const TipoImmobile& t, const QString& CodiceFiscale, const QString& Id, bool Elenco, TImporto& Stato,
                    TImporto& Comune)
{
    // Cleared before any read, so a missing prior-year table or a cancelled choice leaves zeros
    // and not the caller's old amounts.
    Stato = Comune = TImporto();
    const bool fabbricato = t.IdRes == kIdResFabbricati;
    // A row with a blank soggici adds nothing: both amounts stay at zero, yet the read still
    // counts as successful.
    const auto sommeRiga = [&](const qrv::ResultSet& rs, const qrv::Row& r) {
        if (testoRipresa(rs, r, "soggici").isEmpty())
            return;
        // Buildings add sdosta_as to the state amount and land does not; the municipal amount
        // takes sdocom_as for both.
        Stato = fabbricato ? sommaRipresa(rs, r, {"accstato", "sdostato", "sdosta_as"})
                           : sommaRipresa(rs, r, {"accstato", "sdostato"});
        Comune = sommaRipresa(rs, r, {t.AccontoComune, "sdocomune", "sdocom_as"});
    };
    try {
        qrv::ResultSet rs;
        QString tabella;
        // Every column is needed: sommeRiga reads soggici and the "_as" columns, which the pick
        // list does not carry. With the shorter list soggici would read as blank and the amounts
        // would stay at zero.
        if (!leggiAnnoPrecedente(t, CodiceFiscale, Id, QStringLiteral("*"), rs, tabella))
            return false;
        // A single row is taken without asking, even when the list was requested.
        if (rs.rows.size() == 1) {
            sommeRiga(rs, rs.rows.front());
            return true;
        }
        // No row: nothing to carry, nor to choose.
        if (!Elenco || rs.rows.empty())
            return true;
        // Reached only with the list requested and at least two rows. Without the list, several
        // rows return true with both amounts at zero, since nothing says which one to use.
        int riga = -1;
        if (!scegliRiga(t, tabella, CodiceFiscale, Id,
                        {QStringLiteral("Elemento"), QStringLiteral("Identificativo"),
                         QString::fromLatin1(t.TitoloValore), QStringLiteral("Acconto stato"),
                         QStringLiteral("Saldo stato"), QStringLiteral("Acconto IMU comune"),
                         QStringLiteral("Saldo IMU comune")},
                        rs, riga))
            return false;
        sommeRiga(rs, rs.rows.at(size_t(riga)));
        return true;
    } catch (const qrv::EAbort&) {
        // An abort is not an error to report, so it is passed on before the general handler can
        // catch it.
        throw;
    } catch (...) {
        GestisciEccezioneRighe(fabbricato ? QStringLiteral("RipresaAccontoFabbricato")
                                          : QStringLiteral("RipresaAccontoTerreno"),
                               {QStringLiteral("Codice fiscale: ") + CodiceFiscale, QStringLiteral("Id: ") + Id});
        // The failure may have come after Stato was filled and before Comune was, so both are
        // cleared again.
        Stato = Comune = TImporto();
        return false;
    }
}

// Unlike ripresaAcconto, this read applies to one declaration type only, ignores soggici and
// leaves out the "_as" columns, so the columns of the pick list are enough for the sums.
bool ripresaImuEnc(const TipoImmobile& t, const QString& CodiceFiscale, const QString& Id, bool Elenco,
                   TImporto& Stato, TImporto& Comune)
{
    Stato = Comune = TImporto();
    // An undetermined type comes back as an empty string and therefore also stops here, with both
    // amounts at zero.
    if (TipoDichiarazione(CodiceFiscale) != QLatin1String("QRC"))
        return false;
    const bool fabbricato = t.IdRes == kIdResFabbricati;
    try {
        qrv::ResultSet rs;
        QString tabella;
        if (!leggiAnnoPrecedente(t, CodiceFiscale, Id, colonneElenco(t, t.AccontoComune), rs, tabella))
            return false;
        // -1 means no row chosen. Several rows without the list keep it, and the function then
        // returns true with zero amounts.
        int riga = rs.rows.size() == 1 ? 0 : -1;
        // When the list is requested it opens even for a single row, so the user can decline it;
        // declining returns false.
        if (Elenco && !rs.rows.empty()) {
            if (!scegliRiga(t, tabella, CodiceFiscale, Id,
                            {QStringLiteral("Elemento"), QStringLiteral("Identificativo"),
                             QString::fromLatin1(t.TitoloValore), QStringLiteral("Acconto stato"),
                             QStringLiteral("Saldo stato"), QStringLiteral("Acconto comune"),
                             QStringLiteral("Saldo comune")},
                            rs, riga))
                return false;
        }
        if (riga >= 0) {
            const qrv::Row& r = rs.rows.at(size_t(riga));
            Stato = sommaRipresa(rs, r, {"accstato", "sdostato"});
            Comune = sommaRipresa(rs, r, {t.AccontoComune, "sdocomune"});
        }
        return true;
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezioneRighe(fabbricato ? QStringLiteral("RipresaImuEncFabbricato")
                                          : QStringLiteral("RipresaImuEncTerreno"),
                               {QStringLiteral("Codice fiscale: ") + CodiceFiscale, QStringLiteral("Id: ") + Id});
        Stato = Comune = TImporto();
        return false;
    }
}

} // namespace

TSceltaRipresa& SceltaRipresaImmobili()
{
    // Built at the first call and returned by reference, so a caller can assign another function
    // and the picks that follow will use it. The default shows the rows in a grid and puts the
    // key2 of the chosen one in Key2; false means that nothing was chosen.
    static TSceltaRipresa scelta = [](const QString& SQL, const QStringList& Titoli, QVariant& Key2) {
        TParametriDBGrid p;
        p.PrefissoCaption = QStringLiteral("Elenco");
        p.Titoli = Titoli;
        return ViewDBGridFormBySQL(SQL, p, QStringLiteral("key2"), Key2);
    };
    return scelta;
}

// ---------------------------------------------------------------- declaration type

QString TipoDichiarazione(const QString& CodiceFiscale)
{
    // Any program code other than "ICI" is itself the declaration type, and the table is not read.
    // Only under "ICI" does the type come from tipodich in the taxpayer's row.
    const QString sigla = PrgConf.AppInfo.Sigla;
    if (sigla != QLatin1String("ICI"))
        return sigla;
    try {
        const QString tabella = GetNomeTabellaRes(kIdResFrontespizio, 0);
        qrv::ResultSet rs;
        // The order of the tests matters: the query needs a table name, and rows are looked at
        // only after a successful query. Each failure gives an empty type.
        if (tabella.isEmpty() ||
            !EseguiSelectParametri(QStringLiteral("select tipodich from ") + tabella + QStringLiteral(" where key1 = ?"),
                                   {CodiceFiscale}, rs) ||
            rs.rows.empty())
            return QString();
        return rs.rows.front().at(0).toString().trimmed();
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("Tipo dichiarazione"), {QStringLiteral("Codice fiscale: ") + CodiceFiscale});
        return QString();
    }
}

QString TipoDichiarazioneCorrente()
{
    return TipoDichiarazione(PrgConf.CurrDich.CodFiscEsteso);
}

// ---------------------------------------------------------------- identifiers

QString NuovoIdImmobile(const QString& Prefisso, const std::function<int()>& Cifra,
                        const std::function<bool(const QString&)>& Esiste)
{
    // The digit source and the existence test are passed in, so this loop needs no database of its
    // own. With prefix "TE" and draws 3, 0, 8, 1, 1, 5, 2 it tries "TE3081152" and starts afresh
    // if that is taken.
    for (int n = 0; n < kMaxEstrazioni; ++n) {
        QString id = Prefisso;
        // Cifra is called once per digit and its result is forced into 0 to 8, so a 12 would be
        // written as 8.
        for (int i = 0; i < kCifreId; ++i)
            id += QChar(u'0' + qBound(0, Cifra(), 8));
        if (!Esiste(id))
            return id;
    }
    // An empty string tells the caller that no free identifier was found; RinnovaIdDuplicato then
    // leaves the row as it is.
    return QString();
}

QString NuovoIdTerreno(const QString& CodiceFiscale)
{
    return nuovoId(QStringLiteral("TE"), false, CodiceFiscale);
}

QString NuovoIdFabbricato(const QString& CodiceFiscale)
{
    return nuovoId(QStringLiteral("FB"), true, CodiceFiscale);
}

// Tells whether the current taxpayer has at least one row with Valore in the given column. The
// column is free, so the same test serves an identifier and a reference to a main row, as in
// ControlloContinuazioni.
bool EsisteIdUnivoco(int IdRes, const QString& NomeCampo, const QString& Valore)
{
    if (NomeCampo.isEmpty() || Valore.isEmpty())
        return false;
    try {
        const QString tabella = TabellaImmobili(IdRes);
        if (tabella.isEmpty() || !nomeCampoValido(NomeCampo))
            return false;
        qrv::ResultSet rs;
        return EseguiSelectParametri(QStringLiteral("select ") + NomeCampo + QStringLiteral(" from ") + tabella +
                                         QStringLiteral(" where key1 = ? and ") + NomeCampo + QStringLiteral(" = ?"),
                                     {PrgConf.CurrDich.CodFiscEsteso, Valore}, rs) &&
               !rs.rows.empty();
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("Esiste ID Univoco"),
                               {QStringLiteral("Codice fiscale: ") + PrgConf.CurrDich.CodFiscReale});
        return false;
    }
}

// Returns how many rows of the taxpayer carry the identifier, not a yes or no: nuovoId takes
// anything above 0 as in use, RinnovaIdDuplicato takes anything above 1 as a duplicate. A missing
// table or a failed query also gives 0.
int checkid(const QString& Id, bool Fabbricati, const QString& CodiceFiscale)
{
    try {
        const QString tabella = TabellaImmobili(Fabbricati ? kIdResFabbricati : kIdResTerreni);
        if (tabella.isEmpty())
            return 0;
        qrv::ResultSet rs;
        if (!EseguiSelectParametri(QStringLiteral("select count(*) from ") + tabella +
                                       QStringLiteral(" where key1 = ? and ") + campoId(Fabbricati) +
                                       QStringLiteral(" = ?"),
                                   {CodiceFiscale, Id}, rs) ||
            rs.rows.empty())
            return 0;
        return rs.rows.front().at(0).toInt();
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("checkid"), {QStringLiteral("Id: ") + Id});
        return 0;
    }
}

// Looks only at the taxpayer's row with the highest key2 and gives it a new identifier if another
// row has the same one. With identifiers A, B, A on rows 1, 2, 3, row 3 is renewed and row 1 keeps
// A; with A, A, B nothing changes.
void RinnovaIdDuplicato(bool Fabbricati, const QString& CodiceFiscale)
{
    try {
        const QString tabella = TabellaImmobili(Fabbricati ? kIdResFabbricati : kIdResTerreni);
        if (tabella.isEmpty())
            return;
        const QString campo = campoId(Fabbricati);
        qrv::ResultSet rs;
        // Descending order puts the row to examine first.
        if (!EseguiSelectParametri(QStringLiteral("select key2, ") + campo + QStringLiteral(" from ") + tabella +
                                       QStringLiteral(" where key1 = ? order by key2 desc"),
                                   {CodiceFiscale}, rs) ||
            rs.rows.empty())
            return;
        const int key2 = rs.rows.front().at(0).toInt();
        const QString id = rs.rows.front().at(1).toString().trimmed();
        // The row counts itself, so 1 means that the identifier is already unique. A blank
        // identifier is left blank.
        if (id.isEmpty() || checkid(id, Fabbricati, CodiceFiscale) <= 1)
            return;
        const QString nuovo = Fabbricati ? NuovoIdFabbricato(CodiceFiscale) : NuovoIdTerreno(CodiceFiscale);
        if (nuovo.isEmpty())
            return;
        // key1 and key2 together confine the update to the examined row; a condition on the
        // identifier would change its twin as well.
        EseguiSQL(QStringLiteral("update ") + tabella + QStringLiteral(" set ") + campo + QStringLiteral(" = ") +
                      Virgolette(nuovo) + QLatin1Char(' ') +
                      SQLWhere(SQLCondizione(QStringLiteral("key1"), kUguale, CodiceFiscale) + SQLAnd() +
                               SQLCondizioneInteger(QStringLiteral("key2"), kUguale, key2)),
                  {tabella}, QStringLiteral("Rinnovo identificativo: ") + CodiceFiscale);
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("RinnovaIdDuplicato"), {QStringLiteral("Codice fiscale: ") + CodiceFiscale});
    }
}

// ---------------------------------------------------------------- main and continuation rows

QString LeggiNumeroPrincipale(int IdRes, const QString& NomeCampo, const QString& Valore)
{
    // A blank value would match the rows where the column is empty, so it is turned away before
    // the query.
    if (Valore.trimmed().isEmpty())
        return QString();
    try {
        const QString tabella = TabellaImmobili(IdRes);
        if (tabella.isEmpty() || !nomeCampoValido(NomeCampo))
            return QString();
        qrv::ResultSet rs;
        // Several rows may hold the value; the ascending order makes the lowest key2 the answer.
        // With matches on elements 4 and 7 the result is "4".
        if (!EseguiSelectParametri(QStringLiteral("select key2 from ") + tabella +
                                       QStringLiteral(" where key1 = ? and ") + NomeCampo +
                                       QStringLiteral(" = ? order by key2"),
                                   {PrgConf.CurrDich.CodFiscEsteso, Valore}, rs) ||
            rs.rows.empty())
            return QString();
        return rs.rows.front().at(0).toString();
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("LeggiNumeroPrincipale"), {NomeCampo + QStringLiteral(": ") + Valore});
        return QString();
    }
}

void LeggiNumeroPrincipale(int IdRes, const QString& NomeCampo, const QString& Valore, QString& Numero)
{
    // Numero is overwritten in every case that returns normally, and becomes empty when no row is
    // found.
    Numero = LeggiNumeroPrincipale(IdRes, NomeCampo, Valore);
}

QString TestoNumeroPrincipale(int IdRes, const QString& Numero)
{
    if (IdRes == kIdResTerreni)
        return QStringLiteral("Terreno N.: ") + Numero;
    if (IdRes == kIdResFabbricati)
        return QStringLiteral("Fabbricato N.: ") + Numero;
    return QString();
}

void MostraNumeroPrincipale(int IdRes, int Label, const QString& Numero)
{
    // For another resource the label keeps its text; without this test the empty result of
    // TestoNumeroPrincipale would wipe it.
    if (IdRes == kIdResTerreni || IdRes == kIdResFabbricati)
        SetTestoLabelSezione(Label, TestoNumeroPrincipale(IdRes, Numero));
}

const QStringList& RigheControlloContinuazioni()
{
    // Static because the function returns a reference, which has to outlive the call.
    static const QStringList righe = {
        QStringLiteral("Sono presenti uno o più immobili con il campo "),
        QStringLiteral("\"Identificativo principale\" uguale al campo "),
        QStringLiteral("\"Identificativo univoco\" di questo immobile "),
        QStringLiteral("( Immobile con continuazione )."),
        QStringLiteral("Cancellando questo immobile, gli immobili \"continuazione\" "),
        QStringLiteral("diventeranno principali in quanto il campo "),
        QStringLiteral("\"Identificativo principale\" verrà pulito."),
        QStringLiteral("Si vuole continuare ?"),
    };
    return righe;
}

// Asks before the deletion of a row that others name as their main one. NomeCampo is the column
// holding the main identifier, not the row's own. The result is 3 if the user answers No and 0
// otherwise, including when no row refers to Id and no question is shown.
int ControlloContinuazioni(int IdRes, const QString& NomeCampo, const QString& Id)
{
    if (!EsisteIdUnivoco(IdRes, NomeCampo, Id))
        return 0;
    const int r = ViewQueryMessaggioRighe(RigheControlloContinuazioni(), QString(), mtConfirmation, {mbYes, mbNo}, mbNo);
    return r == mrNo ? 3 : 0;
}

// Does what the message of RigheControlloContinuazioni announces: the rows that refer to Id lose
// both the reference and the flag in one statement, so neither is left without the other.
void PulisciIdPrincipale(int IdRes, const QString& NomeCampo, const QString& Id, const QString& NomeCampoFlag)
{
    // With an empty Id the condition would select the rows that have no main row, and their flag
    // would be cleared too.
    if (Id.trimmed().isEmpty())
        return;
    try {
        const QString tabella = TabellaImmobili(IdRes);
        // Both names go into the statement as text, so both must pass the test.
        if (tabella.isEmpty() || !nomeCampoValido(NomeCampo) || !nomeCampoValido(NomeCampoFlag))
            return;
        // The rows are the taxpayer's under his extended code, as every
        // property row is keyed: the continuation rows of an extended
        // return are freed too.
        EseguiSQL(QStringLiteral("update ") + tabella + QStringLiteral(" set ") + NomeCampo + QStringLiteral(" = \"\", ") +
                      NomeCampoFlag + QStringLiteral(" = \"\" ") +
                      SQLWhere(SQLCondizione(QStringLiteral("key1"), kUguale, PrgConf.CurrDich.CodFiscEsteso) +
                               SQLAnd() + SQLCondizione(NomeCampo, kUguale, Id)),
                  {tabella}, QStringLiteral("Pulisci ID principale: ") + PrgConf.CurrDich.CodFiscReale);
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("Pulisci ID principale"), {NomeCampo + QStringLiteral(": ") + Id});
    }
}

// ---------------------------------------------------------------- recalculation marks

QString MarcaRicalcoloImmobili(const QString& CodiceFiscale)
{
    // One name per taxpayer. It differs from the IMU mark only in its ending, so the two
    // recalculations are flagged independently: code X gives "X-IMMOBILI-2025.RIC" here and
    // "X-IMMOBILI-2025.IMU" there.
    return CodiceFiscale + QStringLiteral("-IMMOBILI-2025.RIC");
}

QString MarcaRicalcoloImu(const QString& CodiceFiscale)
{
    return CodiceFiscale + QStringLiteral("-IMMOBILI-2025.IMU");
}

void SegnalaRicalcoloImmobili(const QString& CodiceFiscale)
{
    // The mark carries the current date, day first: 5 March 2025 is written as 05/03/2025. Its
    // name comes from MarcaRicalcoloImmobili, which any code looking for the mark must use as
    // well.
    ScriviTraceLog(MarcaRicalcoloImmobili(CodiceFiscale), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
}

void SegnalaRicalcoloImu(const QString& CodiceFiscale)
{
    ScriviTraceLog(MarcaRicalcoloImu(CodiceFiscale), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
}

// ---------------------------------------------------------------- prior year

bool RipresaAccontoTerreno(const QString& CodiceFiscale, const QString& Id, bool Elenco, TImporto& Stato, TImporto& Comune)
{
    // For land the municipal advance comes from acccomune.
    return ripresaAcconto(kTerreno, CodiceFiscale, Id, Elenco, Stato, Comune);
}

bool RipresaAccontoFabbricato(const QString& CodiceFiscale, const QString& Id, bool Elenco, TImporto& Stato,
                              TImporto& Comune)
{
    // For buildings the municipal advance comes from acc1comune, and the state amount also
    // includes sdosta_as.
    return ripresaAcconto(kFabbricato, CodiceFiscale, Id, Elenco, Stato, Comune);
}

bool RipresaImuEncTerreno(const QString& CodiceFiscale, const QString& Id, bool Elenco, TImporto& Stato, TImporto& Comune)
{
    return ripresaImuEnc(kTerreno, CodiceFiscale, Id, Elenco, Stato, Comune);
}

bool RipresaImuEncFabbricato(const QString& CodiceFiscale, const QString& Id, bool Elenco, TImporto& Stato,
                             TImporto& Comune)
{
    return ripresaImuEnc(kFabbricato, CodiceFiscale, Id, Elenco, Stato, Comune);
}

// ---------------------------------------------------------------- exempt farm land

bool TerrenoEsenteComune(const QString& CodiceComune, const QString& TipoTerreno)
{
    // Both conditions must hold. The municipality code is trimmed and put in capitals to match the
    // list, so " e363 " with type "0" is exempt; the type must be exactly "0" once trimmed, so a
    // blank type or "00" is not.
    return TipoTerreno.trimmed() == QLatin1String("0") && kComuniEsenti.contains(CodiceComune.trimmed().toUpper());
}
