#include "filing/sorgentedatabase.h"

#include "database/dataapi.h"
#include "database/resinfo.h"

const TSorgenteDatabase::Struttura& TSorgenteDatabase::struttura(const QString& Tabella)
{
    const QString chiave = Tabella.toLower();
    auto it = FStrutture.constFind(chiave);
    if (it != FStrutture.constEnd())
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
    return EsisteIdRes(IdRes) ? GetNomeTabellaRes(IdRes, 0) : QString();
}

bool TSorgenteDatabase::LeggiRighe(const QString& Tabella, const QString& Key1, int Key2, TTabellaDati& Dati)
{
    Dati = TTabellaDati();
    FErrore.clear();
    const Struttura& st = struttura(Tabella);
    QString condizione;
    if (!Key1.isEmpty())
        condizione = SQLCondizione(QStringLiteral("key1"), 0, Key1);
    if (Key2 > 0 && st.ConKey2)
        condizione += (condizione.isEmpty() ? QString() : SQLAnd()) + SQLCondizioneInteger(QStringLiteral("key2"), 0, Key2);
    const QString sql = SQLSelect({}) + SQLFrom(Tabella) + (condizione.isEmpty() ? QString() : SQLWhere(condizione)) +
                        (st.ConKey2 ? SQLOrderBy({QStringLiteral("key2")}, true) : QString());
    TUniQuery* q = EseguiQuery(sql, false, QString(), true);
    if (!q) {
        FErrore = QStringLiteral("(SQL: %1)").arg(sql.trimmed());
        return false;
    }
    // Where each column of the result goes: the description's order first.
    const QStringList campi = q->FieldNames();
    QStringList colonne = st.Colonne;
    for (const QString& c : campi)
        if (!colonne.contains(c, Qt::CaseInsensitive))
            colonne << c;
    QVector<int> posto(campi.size());
    for (int i = 0; i < campi.size(); ++i)
        for (int j = 0; j < colonne.size(); ++j)
            if (colonne.at(j).compare(campi.at(i), Qt::CaseInsensitive) == 0) {
                posto[i] = j;
                break;
            }
    Dati.Colonne = colonne;
    for (q->First(); !q->Eof(); q->Next()) {
        QStringList riga(colonne.size());
        for (int i = 0; i < campi.size(); ++i)
            riga[posto[i]] = q->Field(i)->AsString();
        Dati.Righe << riga;
    }
    ChiudiQuery(q);
    return true;
}

bool TSorgenteDatabase::EsisteTabella(const QString& Tabella)
{
    return !Tabella.isEmpty() && ::EsisteTabella(Tabella, false);
}

bool TSorgenteDatabase::LeggiFileDefinizione(const QString& Nome, QString& Testo)
{
    TFonteDefinizioni& fonte = FonteDefinizioni();
    if (!fonte.Esiste(Nome))
        return false;
    Testo = fonte.Testo(Nome);
    return true;
}
