#include "filing/sorgentedati.h"

int TTabellaDati::Indice(const QString& Nome) const
{
    for (int i = 0; i < Colonne.size(); ++i)
        if (Colonne.at(i).compare(Nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TTabellaDati::Valore(int Riga, const QString& Nome) const
{
    const int i = Indice(Nome);
    return i < 0 ? QString() : Righe.value(Riga).value(i);
}
