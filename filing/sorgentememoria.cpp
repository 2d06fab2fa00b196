#include "filing/sorgentememoria.h"

#include <algorithm>

void TSorgenteMemoria::DefinisciTabella(int IdRes, const QString& Tabella, const QStringList& Colonne)
{
    if (IdRes >= 0)
        FRisorse.insert(IdRes, Tabella);
    auto& t = FTabelle[Tabella.toLower()];
    t.Dati.Colonne = Colonne;
    t.Dati.Righe.clear();
    t.PerKey1.clear();
}

int TSorgenteMemoria::AggiungiRiga(const QString& Tabella, const QStringList& Valori)
{
    auto it = FTabelle.find(Tabella.toLower());
    if (it == FTabelle.end())
        return -1;
    QStringList riga = Valori;
    while (riga.size() < it->Dati.Colonne.size())
        riga << QString();
    riga = riga.mid(0, it->Dati.Colonne.size());
    const int k1 = it->Dati.Indice(QStringLiteral("key1"));
    it->Dati.Righe << riga;
    const int n = int(it->Dati.Righe.size()) - 1;
    it->PerKey1[k1 < 0 ? QString() : riga.at(k1).toLower()] << n;
    return n;
}

bool TSorgenteMemoria::AggiungiRiga(const QString& Tabella, const QHash<QString, QString>& Valori)
{
    auto it = FTabelle.find(Tabella.toLower());
    if (it == FTabelle.end())
        return false;
    QStringList riga(it->Dati.Colonne.size());
    for (auto v = Valori.begin(); v != Valori.end(); ++v) {
        const int i = it->Dati.Indice(v.key());
        if (i < 0)
            return false;
        riga[i] = v.value();
    }
    return AggiungiRiga(Tabella, riga) >= 0;
}

void TSorgenteMemoria::DefinisciFile(const QString& Nome, const QString& Testo) { FFile.insert(Nome.toLower(), Testo); }

void TSorgenteMemoria::GuastaTabella(const QString& Tabella, bool Guasta)
{
    auto it = FTabelle.find(Tabella.toLower());
    if (it != FTabelle.end())
        it->Guasta = Guasta;
}

bool TSorgenteMemoria::LeggiRighe(const QString& Tabella, const QString& Key1, int Key2, TTabellaDati& Dati)
{
    Dati = TTabellaDati();
    auto it = FTabelle.constFind(Tabella.toLower());
    if (it == FTabelle.constEnd() || it->Guasta) {
        FErrore = QStringLiteral("Tabella non leggibile: ") + Tabella;
        return false;
    }
    Dati.Colonne = it->Dati.Colonne;
    QVector<int> scelte;
    if (Key1.isEmpty()) {
        for (int i = 0; i < it->Dati.Righe.size(); ++i)
            scelte << i;
    } else {
        scelte = it->PerKey1.value(Key1.toLower());
    }
    const int k2 = Dati.Indice(QStringLiteral("key2"));
    auto chiave2 = [&](int r) { return k2 < 0 ? 0 : it->Dati.Righe.at(r).at(k2).toInt(); };
    if (Key2 > 0 && k2 >= 0)
        scelte.erase(std::remove_if(scelte.begin(), scelte.end(), [&](int r) { return chiave2(r) != Key2; }),
                     scelte.end());
    std::stable_sort(scelte.begin(), scelte.end(), [&](int a, int b) { return chiave2(a) < chiave2(b); });
    for (int r : scelte)
        Dati.Righe << it->Dati.Righe.at(r);
    return true;
}

bool TSorgenteMemoria::LeggiFileDefinizione(const QString& Nome, QString& Testo)
{
    auto it = FFile.constFind(Nome.toLower());
    if (it == FFile.constEnd())
        return false;
    Testo = *it;
    return true;
}
