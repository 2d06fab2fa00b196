#include "database/resinfo.h"
#include "database/resinfo_esterna.h"

#include <QFileInfo>
#include <QHash>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "database/dataapi.h"
#include "framework/globals.h"
#include "framework/messages.h"

namespace {

// The indexes and descriptions read by name outside the loaded list, each
// kept parsed beside the text it was parsed from: the F24 archive asks for a
// table's name at every debt or credit it writes, and parsing the whole index
// and the description each time was most of the cost. The text is still asked
// of the source at every call and compared, so an edited definition or
// another source is parsed afresh.
struct TIniLetto {
    QString testo;
    std::shared_ptr<const TMemIniFile> ini;
};
QHash<QString, TIniLetto> gIniLetti;

// The parsed text of a file read from the source.
std::shared_ptr<const TMemIniFile> iniDelTesto(const QString& NomeFile, QString testo)
{
    TIniLetto& letto = gIniLetti[NomeFile];
    if (!letto.ini || letto.testo != testo) {
        auto ini = std::make_shared<TMemIniFile>();
        ini->SetText(testo);
        letto.testo = std::move(testo);
        letto.ini = std::move(ini);
    }
    return letto.ini;
}

// An external section's table as last found in the definition source, beside
// the parsed index and description it was read from (see iniDelTesto): a
// batch asks for the same few at every return. Both texts are still asked of
// the source at each call, and only while it gives the very texts parsed then
// is the name taken from here instead of being looked up in them again; the
// table is still checked at each call. A name on disk is never kept.
struct TTabellaEsterna {
    QString inf;
    int idRes = -1;
    QString fileRes;
    std::shared_ptr<const TMemIniFile> indice, descrizione;
    QString tabella;
};
std::array<TTabellaEsterna, 4> gTabelleEsterne;
unsigned gTurnoTabelleEsterne = 0;

bool indiceSuDisco(const QString& NomeFileInf)
{
    return NomeFileInf.contains(QLatin1Char('/')) || NomeFileInf.contains(QLatin1Char('\\'));
}

// The parsed text the source gives now for a file it holds; nullptr when it
// holds none (nothing is told).
std::shared_ptr<const TMemIniFile> iniSeEsiste(const QString& NomeFile)
{
    QString testo;
    return FonteDefinizioni().TestoSeEsiste(NomeFile, testo) ? iniDelTesto(NomeFile, std::move(testo)) : nullptr;
}

// The tables kept for the index and each id, when the source still gives the
// texts they were found in (empty for the others): the index and the
// descriptions are asked at once.
QStringList tabelleEsterneTenute(const QList<int>& IdRes, const QString& NomeFileInf)
{
    QStringList tabelle(IdRes.size());
    std::vector<const TTabellaEsterna*> tenute(size_t(IdRes.size()), nullptr);
    QStringList nomi{NomeFileInf};
    for (qsizetype i = 0; i < IdRes.size(); ++i)
        for (const TTabellaEsterna& t : gTabelleEsterne)
            if (t.idRes == IdRes[i] && t.inf == NomeFileInf) {
                if (t.indice) {
                    tenute[size_t(i)] = &t;
                    nomi << t.fileRes;
                }
                break;
            }
    if (nomi.size() == 1)
        return tabelle;
    std::vector<std::optional<QString>> testi = FonteDefinizioni().TestiSeEsistono(nomi);
    if (testi.size() != size_t(nomi.size()) || !testi.front())
        return tabelle;
    const std::shared_ptr<const TMemIniFile> indice = iniDelTesto(NomeFileInf, std::move(*testi.front()));
    size_t k = 1;
    for (qsizetype i = 0; i < IdRes.size(); ++i)
        if (const TTabellaEsterna* t = tenute[size_t(i)]) {
            std::optional<QString>& testo = testi[k++];
            if (indice == t->indice && testo && iniDelTesto(t->fileRes, std::move(*testo)) == t->descrizione)
                tabelle[i] = t->tabella;
        }
    return tabelle;
}

// Keeps the table found, with the texts the source gives now, when these
// give that very table (they may have changed since it was looked up).
void tieniTabellaEsterna(int IdRes, const QString& NomeFileInf, const QString& Tabella)
{
    TTabellaEsterna t{NomeFileInf, IdRes, QString(), iniSeEsiste(NomeFileInf), nullptr, Tabella};
    if (!t.indice)
        return;
    t.fileRes = t.indice->ReadString(QString::number(IdRes), RES_FILERES, QString());
    if (t.fileRes.isEmpty() || t.fileRes.contains(QLatin1Char('$')) || !(t.descrizione = iniSeEsiste(t.fileRes)))
        return;
    QString nome = t.descrizione->ReadString(RES_GLOBALE, RES_FILEDBF, QString()).toLower();
    if (nome.contains(QLatin1String("dbf"), Qt::CaseInsensitive))
        return;
    const int punto = nome.lastIndexOf(QLatin1Char('.'));
    if (punto >= 0)
        nome.truncate(punto);
    if (nome != Tabella)
        return;
    for (TTabellaEsterna& v : gTabelleEsterne)
        if (v.idRes == IdRes && v.inf == NomeFileInf) {
            v = std::move(t);
            return;
        }
    gTabelleEsterne[gTurnoTabelleEsterne++ % gTabelleEsterne.size()] = std::move(t);
}

QString cercaTabellaEsterna(int IdRes, int Modo, const QString& NomeFileInf);

} // namespace

void DimenticaDefinizioniEsterne()
{
    gIniLetti.clear();
    gTabelleEsterne = {};
}

QString ReadStringResEsterna(const QString& NomeFileInf, int Modo, int IdRes, const QString& Default,
                             const QString& Ident, const QString& Section)
{
    const QString fn = QStringLiteral("ReadStringResEsterna");
    QString valore = Default;
    const bool suDisco = indiceSuDisco(NomeFileInf);
    const QString nomeInf = QString(NomeFileInf).replace(QLatin1Char('\\'), QLatin1Char('/'));
    std::shared_ptr<const TMemIniFile> inf;
    if (suDisco) {
        if (!QFileInfo::exists(nomeInf)) {
            SegnalaErrore(Modo, {QStringLiteral("File non trovato: ") + NomeFileInf}, fn);
            return valore;
        }
        auto letto = std::make_shared<TMemIniFile>(nomeInf);
        letto->Load();
        inf = std::move(letto);
    } else {
        inf = iniSeEsiste(NomeFileInf);
        if (!inf) {
            SegnalaErrore(Modo, {QStringLiteral("File non trovato: ") + NomeFileInf}, fn);
            return valore;
        }
    }
    const QString fileRes = inf->ReadString(QString::number(IdRes), RES_FILERES, QString());
    if (fileRes.isEmpty()) {
        SegnalaErrore(Modo,
                      {QStringLiteral("Identificativo non assegnato: ") + RES_FILERES,
                       QStringLiteral("Sezione: ") + QString::number(IdRes),
                       QStringLiteral("Nome file inf: ") + NomeFileInf},
                      fn);
        return valore;
    }
    if (fileRes.contains(QLatin1Char('$'))) {
        SegnalaErrore(Modo,
                      {QStringLiteral("Trovato identificativo $(DatiComuni"), QStringLiteral("Sezione: ") + RES_GLOBALE,
                       QStringLiteral("Nome file inf: ") + NomeFileInf},
                      fn);
        return QString();
    }
    if (suDisco) {
        // "FileRes" with its extension replaced by ".res", under the folder.
        QString nomeRes = QString(fileRes).replace(QLatin1Char('\\'), QLatin1Char('/'));
        const int punto = nomeRes.lastIndexOf(QLatin1Char('.'));
        if (punto > nomeRes.lastIndexOf(QLatin1Char('/')))
            nomeRes.truncate(punto);
        const QString descr = QString(PrgConf.OldDirs.Info).replace(QLatin1Char('\\'), QLatin1Char('/')) + nomeRes
                              + QStringLiteral(".res");
        if (!QFileInfo::exists(descr)) {
            SegnalaErrore(Modo, {QStringLiteral("File non trovato: ") + descr, QStringLiteral("Nome file inf: ") + NomeFileInf},
                          fn);
            return valore;
        }
        TMemIniFile r(descr);
        r.Load();
        return r.ReadString(Section, Ident, Default);
    }
    const auto res = iniSeEsiste(fileRes);
    if (!res) {
        SegnalaErrore(Modo, {QStringLiteral("File non trovato: ") + fileRes, QStringLiteral("Nome file inf: ") + NomeFileInf},
                      fn);
        return valore;
    }
    return res->ReadString(Section, Ident, Default);
}

QString GetNomeTabellaResEsterna(int IdRes, int Modo, const QString& NomeFileInf)
{
    return GetNomiTabelleResEsterne({IdRes}, Modo, NomeFileInf).front();
}

QStringList GetNomiTabelleResEsterne(const QList<int>& IdRes, int Modo, const QString& NomeFileInf)
{
    QStringList tabelle = indiceSuDisco(NomeFileInf) ? QStringList(IdRes.size()) : tabelleEsterneTenute(IdRes, NomeFileInf);
    // A table gone since goes the whole way, which tells it.
    for (qsizetype i = 0; i < IdRes.size(); ++i)
        if (tabelle[i].isEmpty() || !EsisteTabella(tabelle[i], false))
            tabelle[i] = cercaTabellaEsterna(IdRes[i], Modo, NomeFileInf);
    return tabelle;
}

namespace {

// The table of an external section as its index and description give it now.
QString cercaTabellaEsterna(int IdRes, int Modo, const QString& NomeFileInf)
{
    const bool dallaFonte = !indiceSuDisco(NomeFileInf);
    const QString nome = ReadStringResEsterna(NomeFileInf, Modo, IdRes, QString(), RES_FILEDBF, RES_GLOBALE).toLower();
    // The lines of a refusal are written only for one: the name is asked of
    // every return of a batch.
    const auto segnala = [&](const QString& prima, bool idPrima) {
        const QString fn = QStringLiteral("GetNomeTabellaResEsterna");
        const QString lInf = QStringLiteral("Nome file inf: ") + NomeFileInf;
        const QString lId = QStringLiteral("IdRes : ") + QString::number(IdRes);
        SegnalaErrore(Modo, idPrima ? QStringList{prima, lId, lInf} : QStringList{prima, lInf, lId}, fn);
    };
    if (nome.isEmpty()) {
        segnala(QStringLiteral("Identificativo non assegnato: ") + RES_FILEDBF, true);
        return QString();
    }
    if (nome.contains(QLatin1String("dbf"), Qt::CaseInsensitive)) {
        const QString path = QString(PrgConf.OldDirs.Dati).replace(QLatin1Char('\\'), QLatin1Char('/')) + nome;
        if (!QFileInfo::exists(path)) {
            segnala(QStringLiteral("File non trovato: ") + path, false);
            return QString();
        }
        return path;
    }
    QString tabella = nome;
    const int punto = tabella.lastIndexOf(QLatin1Char('.'));
    if (punto >= 0)
        tabella.truncate(punto);
    if (!EsisteTabella(tabella, false)) {
        segnala(QStringLiteral("Tabella non trovata: ") + tabella, false);
        return QString();
    }
    if (dallaFonte)
        tieniTabellaEsterna(IdRes, NomeFileInf, tabella);
    return tabella;
}

} // namespace
