/*
 * Exports the rows of a set of codes to XML, one file per table that has any. The tables with a
 * key1 column go first, and while their rows are read the tax codes they name are collected. The
 * two registry tables come last because their condition needs that completed list. Each run first
 * removes the folder's XML files of the same prefix.
 */
#include "database/esportazionedichiaranti.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include "database/dataapi.h"
#include "database/dataset.h"
#include "database/deffiles.h"
#include "database/dbresources.h"
#include "database/systables.h"
#include "database/xmltables.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "platform/errors.h"

namespace {

// Text columns that may hold a tax code of another person: 11 to 20
// characters, other than key1 and newstatus.
bool colonnaCodice(const TCampoDef& c)
{
    // Judged by the declared width: a text column of 16 qualifies, one of 10 or 30 does not.
    const QString n = c.Nome.toLower();
    return c.Tipo == tcText && c.Size >= 11 && c.Size <= 20 && n != QLatin1String("key1") && n != QLatin1String("newstatus");
}

// One table's rows of the codes: the tax codes its rows name are added to
// Codici, and the rows are written to the folder's file when there are any.
// False (the error reported) when the table cannot be read or written.
bool esportaTabella(const QString& Tabella, const TListaCampiDef& Campi, const QString& Condizione,
                    const QString& Cartella, QStringList& Codici, TEsitoEsportazione& Esito)
{
    TUniQuery* q = nullptr;
    try {
        q = EseguiQuery(QStringLiteral("select * from ") + Tabella + QStringLiteral(" where ") + Condizione, false,
                        QString(), true);
        if (!q)
            return false;
        // Positions are looked up once, before the rows are read; FieldNo counts from 1 and Field
        // from 0, hence the subtraction.
        std::vector<int> colonne;
        for (const TCampoDef& c : Campi)
            if (colonnaCodice(c))
                if (TField* f = q->FindField(c.Nome))
                    colonne.push_back(f->FieldNo() - 1);
        int righe = 0;
        for (q->First(); !q->Eof(); q->Next()) {
            ++righe;
            for (int i : colonne) {
                const QString v = q->Field(i)->AsString().trimmed();
                // The value is measured again after trimming, since a wide enough column may hold
                // a short or blank text. Duplicates are let in here and dropped by
                // CondizioneCodici.
                if (v.size() >= 11 && v.size() <= 20)
                    Codici << v;
            }
        }
        bool ok = true;
        // A table without matching rows leaves no file and still counts as success.
        if (righe > 0) {
            const QString file = NomeFileDichiarazioni(Cartella, Tabella);
            ok = TabellaToXML(q, file, true);
            if (ok) {
                Esito.File << file;
                Esito.Righe += righe;
            }
        }
        ChiudiQuery(q);
        return ok;
    } catch (const qrv::EAbort&) {
        // An abort is passed on to the caller rather than reported as a table error, but the query
        // is closed first.
        if (q)
            ChiudiQuery(q);
        throw;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("EsportaTabella"), {QStringLiteral("Nome tabella: ") + Tabella,
                                                                  QStringLiteral("Cartella destinazione: ") + Cartella});
        if (q)
            ChiudiQuery(q);
        return false;
    }
}

} // namespace

QString PrefissoFileDichiarazioni()
{
    return QString::number(AnnoDichiarazione) + PrgConf.AppInfo.Sigla + QLatin1Char('@');
}

QString NomeFileDichiarazioni(const QString& Cartella, const QString& NomeTabella)
{
    // The folder is joined without a separator, so it must already end with one.
    return Cartella + PrefissoFileDichiarazioni() + NomeTabella + QStringLiteral(".xml");
}

bool IsTabellaDaEsportare(const QString& NomeTabella, const QString& NomeTabellaAU, const QString& NomeTabellaAUAltro)
{
    if (NomeTabella.compare(NomeTabellaAU, Qt::CaseInsensitive) == 0
        || NomeTabella.compare(NomeTabellaAUAltro, Qt::CaseInsensitive) == 0 || IsFileTabella(NomeTabella))
        return false;
    // The current year wins over older ones: with 2024, a name holding both 2024 and 2023 is
    // exported, one holding only 2023 is not. A name without any year from 2002 on passes too.
    if (NomeTabella.contains(QString::number(AnnoDichiarazione)))
        return true;
    for (int anno = AnnoDichiarazione - 1; anno >= 2002; --anno)
        if (NomeTabella.contains(QString::number(anno)))
            return false;
    return true;
}

bool EsisteCampoKey1(const TListaCampiDef& Campi)
{
    // The type matters because the condition compares key1 with quoted text.
    for (const TCampoDef& c : Campi)
        if (c.Nome.compare(QLatin1String("key1"), Qt::CaseInsensitive) == 0 && (c.Tipo == tcText || c.Tipo == tcMemo))
            return true;
    return false;
}

QString CondizioneCodici(const QStringList& Codici)
{
    // Keeps the first occurrence of each code, in order: A, B, A gives two values. An empty list
    // would leave empty parentheses, so callers must pass at least one code.
    QStringList valori;
    QSet<QString> visti;
    for (const QString& c : Codici)
        if (!visti.contains(c)) {
            visti.insert(c);
            valori << Virgolette(c);
        }
    return QStringLiteral("key1 in (") + valori.join(QLatin1Char(',')) + QLatin1Char(')');
}

void EliminaFileEsportazione(const QString& Cartella)
{
    const QString prefisso = PrefissoFileDichiarazioni();
    const QDir d(Cartella);
    for (const QString& f : d.entryList({QStringLiteral("*.xml")}, QDir::Files))
        if (d.filePath(f).contains(prefisso, Qt::CaseInsensitive))
            QFile::remove(d.filePath(f));
}

TEsitoEsportazione EsportaDichiaranti(const QStringList& Codici, const QString& Cartella,
                                      const TAvanzamentoEsportazione& Avanzamento)
{
    TEsitoEsportazione esito;
    if (Codici.isEmpty())
        return esito;
    const auto& risorse = qrv::dbResources();
    const QString au = risorse.nomeTabella ? risorse.nomeTabella(0, false, QString()) : QString();
    const QString auAltro = risorse.nomeTabella ? risorse.nomeTabella(500, false, QString()) : QString();
    const auto tabelle = GetListaTabelle(GetNomeDatabase(), true);
    if (!tabelle)
        return esito;
    // Done only once the table list is in hand, so a failure to read it leaves the previous export
    // in place.
    EliminaFileEsportazione(Cartella);
    // This copy grows with the codes found, while the condition below stays on the requested ones:
    // people merely named in a return get their registry row exported, not their own returns.
    QStringList codici = Codici;
    const QString condizione = CondizioneCodici(Codici);
    int i = 0;
    for (const QString& t : *tabelle) {
        ++i;
        // Asked before each table of this loop; files already written stay in the folder.
        if (Avanzamento.Interrompi && Avanzamento.Interrompi()) {
            esito.Interrotta = true;
            return esito;
        }
        if (Avanzamento.Tabella)
            Avanzamento.Tabella(t, i, int(tabelle->size()));
        if (!IsTabellaDaEsportare(t, au, auAltro))
            continue;
        const TListaCampiDef campi = GetListaCampiTabella(t);
        if (!EsisteCampoKey1(campi))
            continue;
        if (!esportaTabella(t, campi, condizione, Cartella, codici, esito))
            return esito;
    }
    // The registries: the taxpayers and every person their rows name.
    const QString condizioneAU = CondizioneCodici(codici);
    for (const QString& t : {au, auAltro}) {
        if (t.isEmpty() || !EsisteTabella(t))
            continue;
        if (Avanzamento.Tabella)
            Avanzamento.Tabella(t, i, int(tabelle->size()));
        // With no columns passed, nothing is collected from the registries, so the search for
        // named people stops at one level.
        QStringList nessuno;
        if (!esportaTabella(t, {}, condizioneAU, Cartella, nessuno, esito))
            return esito;
    }
    // Reached only when no table failed and nobody interrupted.
    esito.Riuscita = true;
    return esito;
}
