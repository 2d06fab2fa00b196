/*
 * Checks, lists, renumbers and deletes the numbered rows a taxpayer's code has in a table. Table
 * names become part of the SQL text, so each public function that takes one passes it through
 * controllaNome first, inside its try block, where the exception turns into a reported failure and
 * a false. Reads bind the code as a parameter; the two changes run inside qrv::InTransazioneCodici
 * and both finish with RicompattaElementi.
 */
#include "database/strumentielementi.h"

#include <QMap>

#include "database/dataapi.h"
#include "database/dberror.h"
#include "database/resinfo.h"
#include "database/strumentitransazione.h"
#include "database/unidb.h"
#include "framework/messages.h"

using qrv::DbError;
using qrv::DbErrorKind;

namespace {

// A table name cannot be a bound parameter, so it has to be a valid name of an existing table
// before it is joined to a statement. The form is tested first, so EsisteTabella sees only names
// that passed it.
void controllaNome(const QString& tabella)
{
    if (!TUniDB::NomeValido(tabella) || !EsisteTabella(tabella))
        throw DbError(DbErrorKind::Usage, QStringLiteral("Nome tabella non valido: ") + tabella);
}

} // namespace

std::vector<TSezioneElementi> SezioniMultiElemento()
{
    std::vector<TSezioneElementi> out;
    if (!ResInfoList)
        return out;
    for (int id = 3; id < int(ResInfoList->size()); ++id) {
        if (!(*ResInfoList)[size_t(id)] || !IsTabellaMultiElemento(id))
            continue;
        const QString t = GetNomeTabellaRes(id, 0).toLower();
        if (t.isEmpty() || !TUniDB::NomeValido(t))
            continue;
        out.push_back({id, ReadStringRes(id, QStringLiteral("globale"), QStringLiteral("Titolo"), QString()), t});
    }
    return out;
}

bool ControllaElementi(const QString& NomeTabella, const QString& CodFisc, TAnomalieElementi& Anomalie)
{
    Anomalie = {};
    try {
        controllaNome(NomeTabella);
        qrv::TextResult r;
        if (!EseguiSelectTesto(QStringLiteral("select key2 from ") + NomeTabella + QStringLiteral(" where key1 = ?"),
                               {CodFisc}, r, false))
            throw DbError(DbErrorKind::Generic, QStringLiteral("Lettura degli elementi non riuscita"));
        // QMap keeps its keys sorted, so Duplicati comes out in ascending order.
        QMap<int, int> numeri;
        for (const auto& riga : r.rows) {
            bool intero = false;
            const int k = riga[0].trimmed().toInt(&intero, 10);
            if (!intero) {
                Anomalie.NonNumerici = true;
                continue;
            }
            ++numeri[k];
        }
        // With key2 values 1, 2, 2 and 5, n is 4: 3 and 4 go into Mancanti and 2 into Duplicati.
        // The 5 is not listed itself but shows through the gaps it leaves.
        const int n = int(r.rows.size());
        for (int k = 1; k <= n; ++k)
            if (!numeri.contains(k))
                Anomalie.Mancanti << k;
        for (auto it = numeri.cbegin(); it != numeri.cend(); ++it)
            if (it.value() > 1)
                Anomalie.Duplicati << it.key();
        return true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("ControlloElementi"),
                               {QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("CodFisc: ") + CodFisc});
        return false;
    }
}

bool CorreggiElementi(const QString& NomeTabella, const QString& CodFisc)
{
    try {
        controllaNome(NomeTabella);
        // With empty callbacks a lock held elsewhere is not logged through A. An exception from
        // the renumbering reaches the catch below after the rollback and the release of the lock.
        return qrv::InTransazioneCodici({CodFisc}, QStringLiteral("Controllo elementi (") + CodFisc + QLatin1Char(')'), {},
                                        [&] { return RicompattaElementi(NomeTabella, CodFisc); });
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("Elabora"), {QStringLiteral("CodFisc: ") + CodFisc});
        return false;
    }
}

bool ListaElementi(const QString& NomeTabella, const QString& CodFisc, std::vector<TElementoSezione>& Elementi)
{
    Elementi.clear();
    try {
        controllaNome(NomeTabella);
        // The audit columns, where the table has them.
        const auto tipi = GetUniDB()->TipiColonne(NomeTabella);
        QString colonne = QStringLiteral("key2");
        // A column the table lacks is replaced by a constant, so each row has three values and
        // riga[1] and riga[2] exist below.
        for (const char* c : {"ultmoddate", "username"})
            colonne += tipi.contains(QLatin1String(c)) ? QStringLiteral(", ") + QLatin1String(c) : QStringLiteral(", \"\"");
        qrv::TextResult r;
        if (!EseguiSelectTesto(QStringLiteral("select ") + colonne + QStringLiteral(" from ") + NomeTabella +
                                   QStringLiteral(" where key1 = ? order by key2 asc"),
                               {CodFisc}, r, false))
            throw DbError(DbErrorKind::Generic, QStringLiteral("Lettura degli elementi non riuscita"));
        for (const auto& riga : r.rows)
            Elementi.push_back({riga[0].trimmed(), riga[1], riga[2]});
        return true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("BuildListElem"), {QStringLiteral("Nome tabella: ") + NomeTabella});
        return false;
    }
}

// Key2 holds the numbers as they stand before the call, so the renumbering must wait until the
// last delete: removing 2 and 3 from 1 ... 4 leaves 1 and 4, which then become 1 and 2. An empty
// Key2 just renumbers, and a number shared by two elements removes both.
bool EliminaElementi(const QString& NomeTabella, const QString& CodFisc, const QList<int>& Key2)
{
    try {
        controllaNome(NomeTabella);
        // A blank code is refused before any lock or statement, without a message.
        if (CodFisc.trimmed().isEmpty())
            return false;
        return qrv::InTransazioneCodici({CodFisc}, QStringLiteral("Cancella elementi (") + CodFisc + QLatin1Char(')'), {}, [&] {
            for (int k : Key2)
                if (!EseguiSQL(QStringLiteral("delete from ") + NomeTabella + QStringLiteral(" where key1 = ") +
                                   Virgolette(CodFisc) + QStringLiteral(" and key2 = ") + QString::number(k),
                               {NomeTabella}, QStringLiteral("Cancella elementi"), true))
                    return false;
            return RicompattaElementi(NomeTabella, CodFisc);
        });
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("Elimina"), {QStringLiteral("Nome tabella: ") + NomeTabella});
        return false;
    }
}
