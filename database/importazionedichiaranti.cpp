#include "database/importazionedichiaranti.h"

#include <QDir>
#include <algorithm>
#include <QFileInfo>

#include "database/dataapi.h"
#include "database/dataset.h"
#include "database/dbresources.h"
#include "database/deffiles.h"
#include "database/eliminazione.h"
#include "database/esportazionedichiaranti.h"
#include "database/strumentitransazione.h"
#include "framework/messages.h"
#include "platform/errors.h"

namespace {

// The columns of a file that its destination table has (binary ones aside),
// by position in the file.
std::vector<int> colonneDestinazione(const TImportazioneDichiarazioni::TFile& F, const QStringList& NomiDest)
{
    std::vector<int> r;
    for (size_t i = 0; i < F.Contenuto.Campi.size(); ++i)
        if (!F.Contenuto.Binarie[i] && NomiDest.contains(F.Contenuto.Campi[i].Nome, Qt::CaseInsensitive))
            r.push_back(int(i));
    return r;
}

QString tabellaRisorsa(int IdRes)
{
    const auto& r = qrv::dbResources();
    return r.nomeTabella ? r.nomeTabella(IdRes, false, QString()).toLower() : QString();
}

// The tables the definitions know, with their resource ids (the first id
// of a table that several share).
QHash<QString, int> tabelleDefinite()
{
    QHash<QString, int> t;
    for (int id = 0; id < 1000; ++id) {
        const QString n = tabellaRisorsa(id);
        if (!n.isEmpty() && !t.contains(n))
            t.insert(n, id);
    }
    return t;
}

} // namespace

bool TImportazioneDichiarazioni::Carica(const QString& Cartella, const TProgressCallBack& P)
{
    file_.clear();
    Rifiutati.clear();
    Errori.clear();
    Danneggiate.clear();
    au_ = tabellaRisorsa(0);
    auAltro_ = tabellaRisorsa(500);
    const QHash<QString, int> definite = tabelleDefinite();
    const QString prefisso = PrefissoFileDichiarazioni();
    const QDir d(Cartella);
    for (const QString& nome : d.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
        const QString base = QFileInfo(nome).completeBaseName();
        const qsizetype chiocciola = base.indexOf(QLatin1Char('@'));
        if (chiocciola < 0 || base.left(chiocciola + 1).compare(prefisso, Qt::CaseInsensitive) != 0)
            continue;
        TFile f;
        f.File = d.filePath(nome);
        f.Tabella = base.mid(chiocciola + 1).toLower();
        // The name comes from outside: only a table the definitions know may
        // be named by a statement.
        const int id = IsNomeTabellaAmmesso(f.Tabella) && !IsFileTabella(f.Tabella) ? definite.value(f.Tabella, -1) : -1;
        if (id < 0) {
            Rifiutati << f.File;
            continue;
        }
        f.Contenuto = LeggiContenutoXML(f.File, P, true);
        if (!f.Contenuto.TipoNonTrovato.isEmpty()) {
            Errori << QStringLiteral("Nome file xml: ") + f.File << f.Contenuto.TipoNonTrovato;
            return false;
        }
        if (!f.Contenuto.Errore.isEmpty() && f.Contenuto.NonValide.empty()) {
            Errori << QStringLiteral("Nome file xml: ") + f.File << f.Contenuto.Errore;
            return false;
        }
        for (size_t i = 0; i < f.Contenuto.Campi.size(); ++i)
            if (f.Contenuto.Campi[i].Nome.compare(QLatin1String("key1"), Qt::CaseInsensitive) == 0)
                f.Key1 = int(i);
        if (f.Key1 < 0) {
            Errori << QStringLiteral("Nome file xml: ") + f.File << QStringLiteral("Campo key1 non trovato");
            return false;
        }
        if (!EsisteTabella(f.Tabella) && !CreaTabellaDaIdRes(id, QString(), QString(), true, true)) {
            Errori << QStringLiteral("Nome file xml: ") + f.File << QStringLiteral("Impossibile creare la tabella: ") + f.Tabella;
            return false;
        }
        f.Colonne = colonneDestinazione(f, GetListaNomeCampi(f.Tabella));
        std::vector<bool> danneggiata(f.Contenuto.Righe.size(), false);
        for (const TRigaXmlNonValida& n : f.Contenuto.NonValide) {
            danneggiata[size_t(n.Riga)] = true;
            const QString codice = f.Contenuto.Righe[size_t(n.Riga)][size_t(f.Key1)].toString().trimmed();
            Danneggiate[codice] << QStringLiteral("Nome file xml: ") + f.File
                                << QStringLiteral("Valore non valido nel campo ") + n.Campo + QStringLiteral(": ") + n.Valore
                                       + QStringLiteral(" (riga %1)").arg(n.RigaFile);
        }
        for (size_t r = 0; r < f.Contenuto.Righe.size(); ++r)
            if (!danneggiata[r])
                f.RighePerCodice[f.Contenuto.Righe[r][size_t(f.Key1)].toString().trimmed()].push_back(int(r));
        file_.push_back(std::move(f));
    }
    tabelleDichiarazione_ = TabelleContribuente(teDichiarazione);
    return true;
}

QStringList TImportazioneDichiarazioni::Tabelle() const
{
    QStringList t;
    for (const TFile& f : file_)
        t << f.Tabella;
    return t;
}

bool TImportazioneDichiarazioni::scriviRighe(const TFile& F, const std::vector<int>& Righe, const QString* CodiceDest)
{
    const std::vector<int>& colonne = F.Colonne;
    if (colonne.empty() || Righe.empty())
        return true;
    TListaCampiDef campi;
    for (int c : colonne)
        campi.push_back(F.Contenuto.Campi[size_t(c)]);
    TVirtualTable* t = CreaTabellaVirtualeListaCampi(campi);
    if (!t)
        return false;
    bool ok = false;
    try {
        for (int r : Righe) {
            const auto& riga = F.Contenuto.Righe[size_t(r)];
            t->Append();
            for (size_t i = 0; i < colonne.size(); ++i) {
                const int c = colonne[i];
                const QVariant& v = c == F.Key1 && CodiceDest ? QVariant(*CodiceDest) : riga[size_t(c)];
                if (!v.isNull())
                    t->Field(int(i))->SetValue(v);
            }
            t->Post();
        }
        ok = CopiaTabellaDaDataSet(t, F.Tabella, batAppend);
    } catch (const qrv::EAbort&) {
        ChiudiTabella(t);
        throw;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("ImportaDati"),
                               {QStringLiteral("Nome file xml: ") + F.File, QStringLiteral("Nome tabella dest: ") + F.Tabella});
    }
    ChiudiTabella(t);
    return ok;
}

bool TImportazioneDichiarazioni::ImportaDichiarazione(const QString& CodiceFile, const QString& CodiceDest,
                                                      bool EliminaQuadri, QStringList* Motivo)
{
    if (Danneggiate.contains(CodiceFile)) {
        if (Motivo)
            *Motivo = Danneggiate.value(CodiceFile);
        return false;
    }
    const QString dest = CodiceDest.trimmed();
    if (dest.isEmpty())
        return false;
    return qrv::InTransazioneCodici(
        {dest}, QStringLiteral("Importazione in corso (") + dest + QLatin1Char(')'), {}, [&] {
            // The sections that hold rows of the code, asked in one statement:
            // a return is deleted only where it has rows.
            QSet<QString> conRighe;
            if (EliminaQuadri && !tabelleDichiarazione_.isEmpty()) {
                QStringList parti;
                for (const QString& t : tabelleDichiarazione_)
                    parti << QStringLiteral("select ") + Virgolette(t) + QStringLiteral(" as t from ") + t
                                 + QStringLiteral(" where ") + CondizioneContribuente(dest);
                TUniQuery* q = EseguiQuery(parti.join(QStringLiteral(" union all ")), false, QString(), true);
                if (!q)
                    return false;
                for (q->First(); !q->Eof(); q->Next())
                    conRighe.insert(q->Field(0)->AsString().trimmed());
                ChiudiQuery(q);
            }
            QSet<QString> svuotate;
            if (EliminaQuadri)
                for (const QString& t : tabelleDichiarazione_) {
                    svuotate.insert(t);
                    if (!conRighe.contains(t))
                        continue;
                    if (!EseguiSQL(QStringLiteral("delete from ") + t + QStringLiteral(" where ")
                                       + CondizioneContribuente(dest),
                                   {t}, QStringLiteral("Cancella records dalla tabella: ") + t, true))
                        return false;
                }
            for (const TFile& f : file_) {
                const auto it = f.RighePerCodice.constFind(CodiceFile);
                if (it == f.RighePerCodice.constEnd())
                    continue;
                if ((!svuotate.contains(f.Tabella)
                     && !EseguiSQL(QStringLiteral("delete from ") + f.Tabella + QStringLiteral(" where ")
                                       + CondizioneContribuente(dest),
                                   {f.Tabella}, QStringLiteral("Importazione in corso"), true))
                    || !scriviRighe(f, *it, &dest))
                    return false;
            }
            return true;
        });
}

bool TImportazioneDichiarazioni::ImportaAnagrafiche(const QSet<QString>& Escludi)
{
    std::vector<std::pair<const TFile*, std::vector<int>>> daScrivere;
    for (const TFile& f : file_) {
        if (f.Tabella != au_ && f.Tabella != auAltro_)
            continue;
        QSet<QString> presenti;
        TUniQuery* q = EseguiQuery(QStringLiteral("select key1 from ") + f.Tabella, false, QString(), true);
        if (!q)
            return false;
        for (q->First(); !q->Eof(); q->Next())
            presenti.insert(q->Field(0)->AsString().trimmed());
        ChiudiQuery(q);
        std::vector<int> righe;
        for (auto it = f.RighePerCodice.constBegin(); it != f.RighePerCodice.constEnd(); ++it)
            if (!presenti.contains(it.key()) && !Escludi.contains(it.key()) && !Danneggiate.contains(it.key()))
                righe.insert(righe.end(), it.value().begin(), it.value().end());
        std::sort(righe.begin(), righe.end());
        if (!righe.empty())
            daScrivere.emplace_back(&f, std::move(righe));
    }
    if (daScrivere.empty())
        return true;
    if (!InizioTransazione())
        return false;
    bool ok = true;
    try {
        for (const auto& [f, righe] : daScrivere)
            ok = ok && scriviRighe(*f, righe, nullptr);
        ok = ok && ConsolidaTransazione();
    } catch (...) {
        FineTransazione();
        throw;
    }
    FineTransazione();
    return ok;
}
