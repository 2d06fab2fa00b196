/*
 * Turns the elements read back from a return into typed writes for their section tables, then
 * stores them. The constructor loads the tables' definitions; Prepara checks each element against
 * them and touches no row; ScriviRigheManuali writes what Prepara gave, and AggiornaStatiManuali
 * comes last, once the transaction is over. Problems in the data go into Errori as text, while a
 * failed write throws.
 */
#include "filing/ripresamanuali.h"

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "database/statosq.h"
#include "database/unidb.h"
#include "filing/ripresamanuali_sezioni.h"
#include "platform/errors.h"

#include <QDate>

using namespace ripresamanuali;

namespace {

// A value as its column takes it.
bool valoreColonna(const QString& Testo, const TCampoDef& c, QVariant& Out, QString& Errore)
{
    switch (c.Tipo) {
    case tcText:
    case tcMemo:
        // A declared size of 0 sets no limit, and memo columns are not measured at all.
        if (c.Tipo == tcText && c.Size > 0 && Testo.size() > c.Size) {
            Errore = QStringLiteral("valore più lungo di %1 caratteri").arg(c.Size);
            return false;
        }
        Out = Testo;
        return true;
    case tcFloat:
    case tcPercent:
    case tcExtended:
    case tcInteger:
        // Nine digits stay within a 32-bit integer and fifteen within what a double holds exactly,
        // so "1234567890" is refused for an integer column but accepted for a float one.
        if (!schemaManuale(Testo, c.Tipo == tcInteger ? "-?[0-9]{1,9}" : "-?[0-9]{1,15}")) {
            Errore = QStringLiteral("numero \"%1\" non valido").arg(Testo);
            return false;
        }
        Out = Testo;
        return true;
    case tcDate: {
        const QDate d = QDate::fromString(Testo, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid()) {
            Errore = QStringLiteral("data \"%1\" non valida").arg(Testo);
            return false;
        }
        Out = d;
        return true;
    }
    default:
        Errore = QStringLiteral("colonna di tipo non gestito");
        return false;
    }
}

} // namespace

TRipresaManuali::TRipresaManuali()
{
    for (int id : SEZIONI_MANUALI) {
        // The entry is made before any check, so a section whose table is missing still has one,
        // carrying its Errore; Prepara's unchecked lookup depends on this.
        TTabellaManuale& t = tabelle_[id];
        t.Nome = EsisteIdRes(id) ? GetNomeTabellaRes(id, 0) : QString();
        if (t.Nome.isEmpty() || !TUniDB::NomeValido(t.Nome) || !EsisteTabella(t.Nome)) {
            t.Errore = QStringLiteral("la tabella del quadro %1 non esiste").arg(QString::fromLatin1(siglaManuale(id)));
            continue;
        }
        for (const TCampoDef& c : GetListaCampiTabella(t.Nome))
            t.Colonne.insert(c.Nome.toLower(), c);
        if (!t.Colonne.contains(QStringLiteral("key2")))
            t.Errore = QStringLiteral("la tabella del quadro %1 non ha elementi").arg(QString::fromLatin1(siglaManuale(id)));
    }
}

QVector<TScritturaManuale> TRipresaManuali::Prepara(const TDichiarazioneRipresa& d, QStringList& Errori) const
{
    QVector<TScritturaManuale> scritture;
    // Errori may already hold lines from the caller, so only growth past this count, including
    // what RigheManuali adds, counts against this return: 2 on entry and 3 at the end means one
    // new fault.
    const int prima = int(Errori.size());
    for (const TRigaManuale& r : RigheManuali(d, Errori)) {
        const TTabellaManuale& t = *tabelle_.constFind(r.IdRes);
        const QString dove = QStringLiteral("quadro %1, elemento %2").arg(QString::fromLatin1(siglaManuale(r.IdRes))).arg(r.Elemento);
        if (!t.Errore.isEmpty()) {
            Errori << dove + QStringLiteral(": ") + t.Errore;
            continue;
        }
        TScritturaManuale s{r.IdRes, t.Nome, r.Elemento, {}, {}};
        for (int i = 0; i < r.Colonne.size(); ++i) {
            const auto c = t.Colonne.constFind(r.Colonne.at(i).toLower());
            QVariant v;
            QString perche;
            if (c == t.Colonne.constEnd() || !TUniDB::NomeValido(c->Nome))
                perche = QStringLiteral("colonna inesistente");
            else if (valoreColonna(r.Valori.at(i), *c, v, perche)) {
                s.Nomi << c->Nome;
                s.Valori << v;
                continue;
            }
            // The loop goes on after a bad value, so one pass reports every faulty column.
            Errori << QStringLiteral("%1, colonna %2: %3").arg(dove, r.Colonne.at(i), perche);
        }
        scritture << s;
    }
    // One fault drops the elements that converted well too, so no return is written in part.
    if (Errori.size() > prima)
        scritture.clear();
    return scritture;
}

void ScriviRigheManuali(const QString& CodiceFiscale, const QVector<TScritturaManuale>& Scritture)
{
    // The first failure leaves the earlier elements written; undoing them is up to the caller's
    // transaction.
    for (const TScritturaManuale& s : Scritture)
        if (!SetValoreCampo(s.Tabella, {QStringLiteral("key1"), QStringLiteral("key2")}, {CodiceFiscale, s.Elemento},
                            s.Nomi, s.Valori, 2, false))
            throw qrv::EEccezione(QStringLiteral("scrittura del quadro %1 non riuscita").arg(QString::fromLatin1(siglaManuale(s.IdRes))));
}

void AggiornaStatiManuali(const QString& CodiceFiscale, const QVector<TScritturaManuale>& Scritture)
{
    QList<int> fatte;
    // A section with several elements appears several times here, but its state needs working out
    // only once.
    for (const TScritturaManuale& s : Scritture)
        if (!fatte.contains(s.IdRes)) {
            fatte << s.IdRes;
            UpdateStatusSQ(s.IdRes, CodiceFiscale);
        }
}
