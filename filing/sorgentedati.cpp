#include "filing/sorgentedati.h"

int TTabellaDati::Indice(const QString& Nome) const
{
    // The kept copy shares Colonne's data until Colonne changes.
    if (FColonneIndicizzate.constData() != Colonne.constData() || FColonneIndicizzate.size() != Colonne.size()) {
        FPosizioni.clear();
        FPosizioni.reserve(Colonne.size());
        // The first of two equal names wins, as a search from the start finds it.
        for (int i = int(Colonne.size()) - 1; i >= 0; --i)
            FPosizioni.insert(Colonne.at(i).toCaseFolded(), i);
        FColonneIndicizzate = Colonne;
    }
    // The names asked for are mostly folded already: a name found as it is
    // would be found the same once folded, since folding a folded name
    // changes nothing.
    if (auto it = FPosizioni.constFind(Nome); it != FPosizioni.constEnd())
        return *it;
    return FPosizioni.value(Nome.toCaseFolded(), -1);
}

QString TTabellaDati::Valore(int Riga, const QString& Nome) const
{
    const int i = Indice(Nome);
    return i < 0 || Riga < 0 || Riga >= Righe.size() ? QString() : Righe.at(Riga).value(i);
}
