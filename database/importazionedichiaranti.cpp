#include "database/importazionedichiaranti.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <utility>

#include "database/bloccotransazioni.h"
#include "database/dataapi.h"
#include "database/dataset.h"
#include "database/dbresources.h"
#include "database/deffiles.h"
#include "database/eliminazione.h"
#include "database/esportazionedichiaranti.h"
#include "database/locks.h"
#include "database/scritturablocchi.h"
#include "database/strumentitransazione.h"
#include "database/unidb.h"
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

bool TImportazioneDichiarazioni::scriviRighe(const TFile& F, const std::vector<TRigaDest>& Righe, bool ViewError)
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
        for (const auto& [r, dest] : Righe) {
            const auto& riga = F.Contenuto.Righe[size_t(r)];
            t->Append();
            for (size_t i = 0; i < colonne.size(); ++i) {
                const int c = colonne[i];
                const QVariant& v = c == F.Key1 && dest ? QVariant(*dest) : riga[size_t(c)];
                if (!v.isNull())
                    t->Field(int(i))->SetValue(v);
            }
            t->Post();
        }
        // The table was made when the files were read: a load tried whole
        // goes straight in, its failure left to the caller.
        ok = ViewError ? CopiaTabellaDaDataSet(t, F.Tabella, batAppend) : GetUniDB()->LoadFromDataSet(F.Tabella, t, false);
    } catch (const qrv::EAbort&) {
        ChiudiTabella(t);
        throw;
    } catch (...) {
        if (ViewError)
            GestisciEccezioneRighe(QStringLiteral("ImportaDati"), {QStringLiteral("Nome file xml: ") + F.File,
                                                                   QStringLiteral("Nome tabella dest: ") + F.Tabella});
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
                std::vector<TRigaDest> righe;
                for (int r : *it)
                    righe.emplace_back(r, &dest);
                if ((!svuotate.contains(f.Tabella)
                     && !EseguiSQL(QStringLiteral("delete from ") + f.Tabella + QStringLiteral(" where ")
                                       + CondizioneContribuente(dest),
                                   {f.Tabella}, QStringLiteral("Importazione in corso"), true))
                    || !scriviRighe(f, righe))
                    return false;
            }
            return true;
        });
}

namespace {

QString infoLock(const QString& Codice)
{
    return QStringLiteral("Importazione in corso (") + Codice + QLatin1Char(')');
}

} // namespace

bool TImportazioneDichiarazioni::scriviBlocco(const std::vector<std::pair<QString, QString>>& Blocco, bool EliminaQuadri,
                                              int* Bloccata)
{
    QStringList chiavi, info;
    QVariantList codici;
    for (const auto& r : Blocco) {
        chiavi << r.second;
        info << infoLock(r.second);
        codici << r.second;
    }
    // A return another workstation holds is waited for as ever; when it is
    // not obtained the block is not written.
    return qrv::InBloccoCodici(chiavi, info, true, Bloccata, [&] {
        const QString tutti = qrv::CondizioneCodici(codici.size());
        // The sections that hold rows of the block's codes, asked in one
        // statement: a section is emptied only where it has rows.
        QSet<QString> conRighe;
        bool ok = true;
        if (EliminaQuadri && !tabelleDichiarazione_.isEmpty()) {
            QStringList parti;
            QVariantList valori;
            for (const QString& t : tabelleDichiarazione_) {
                parti << QStringLiteral("select ") + Virgolette(t) + QStringLiteral(" as t from ") + t + tutti;
                valori << codici;
            }
            qrv::ResultSet rs;
            ok = EseguiSelectParametri(parti.join(QStringLiteral(" union ")), valori, rs, false);
            for (const qrv::Row& r : rs.rows)
                conRighe.insert(r.at(0).toString().trimmed());
        }
        QSet<QString> svuotate;
        if (EliminaQuadri)
            for (const QString& t : tabelleDichiarazione_) {
                svuotate.insert(t);
                if (ok && conRighe.contains(t))
                    ok = qrv::EliminaRigheCodici(t, codici);
            }
        // Each file's rows of the block's returns in one load of its table.
        for (size_t f = 0; ok && f < file_.size(); ++f) {
            const TFile& file = file_[f];
            std::vector<TRigaDest> righe;
            QVariantList conFile;
            for (const auto& [codice, dest] : Blocco) {
                const auto it = file.RighePerCodice.constFind(codice);
                if (it == file.RighePerCodice.constEnd())
                    continue;
                conFile << dest;
                for (int r : *it)
                    righe.emplace_back(r, &dest);
            }
            if (righe.empty())
                continue;
            if (!svuotate.contains(file.Tabella))
                ok = qrv::EliminaRigheCodici(file.Tabella, conFile);
            ok = ok && scriviRighe(file, righe, false);
        }
        return ok;
    });
}

std::vector<TImportazioneDichiarazioni::TEsito>
TImportazioneDichiarazioni::ImportaDichiarazioni(const std::vector<std::pair<QString, QString>>& Coppie, bool EliminaQuadri)
{
    std::vector<TEsito> esiti;
    std::vector<std::pair<QString, QString>> blocco;
    std::vector<size_t> posti;  // where the block's returns stand in esiti
    QSet<QString> codiciBlocco;
    // The open block written; false when a return of it failed without a
    // reason (esiti then ends with it).
    std::function<bool()> scrivi = [&]() -> bool {
        if (blocco.empty())
            return true;
        int bloccata = -1;
        bool continua = true;
        if (scriviBlocco(blocco, EliminaQuadri, &bloccata)) {
            for (size_t p : posti)
                esiti[p].Importata = true;
        } else if (bloccata >= 0) {
            // The returns before the one held elsewhere go as a block of
            // their own; that one stops the import, as it would alone.
            const size_t fermo = posti[size_t(bloccata)];
            blocco.resize(size_t(bloccata));
            posti.resize(size_t(bloccata));
            continua = scrivi();
            if (continua)
                esiti.resize(fermo + 1);
            return false;
        } else {
            // One by one, as each would have gone alone: the return that
            // fails is found, and the others are imported.
            for (size_t i = 0; i < blocco.size(); ++i) {
                TEsito& e = esiti[posti[i]];
                e.Importata = ImportaDichiarazione(blocco[i].first, blocco[i].second, EliminaQuadri, &e.Motivo);
                if (!e.Importata && e.Motivo.isEmpty()) {
                    esiti.resize(posti[i] + 1);
                    continua = false;
                    break;
                }
            }
        }
        blocco.clear();
        posti.clear();
        codiciBlocco.clear();
        return continua;
    };
    for (const auto& [codice, destinazione] : Coppie) {
        if (Danneggiate.contains(codice)) {
            esiti.push_back({false, Danneggiate.value(codice)});
            continue;
        }
        const QString dest = destinazione.trimmed();
        // A code given twice goes in the next block, after the first.
        if ((dest.isEmpty() || codiciBlocco.contains(dest.toUpper()) || int(blocco.size()) >= TBloccoTransazioni::kAmpiezza)
            && !scrivi())
            return esiti;
        esiti.push_back({});
        if (dest.isEmpty())
            return esiti;
        posti.push_back(esiti.size() - 1);
        blocco.emplace_back(codice, dest);
        codiciBlocco.insert(dest.toUpper());
    }
    scrivi();
    return esiti;
}

bool TImportazioneDichiarazioni::ImportaAnagrafiche(const QSet<QString>& Escludi)
{
    std::vector<std::pair<const TFile*, std::vector<TRigaDest>>> daScrivere;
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
        std::vector<TRigaDest> righe;
        for (auto it = f.RighePerCodice.constBegin(); it != f.RighePerCodice.constEnd(); ++it)
            if (!presenti.contains(it.key()) && !Escludi.contains(it.key()) && !Danneggiate.contains(it.key()))
                for (int r : it.value())
                    righe.emplace_back(r, nullptr);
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
            ok = ok && scriviRighe(*f, righe);
        ok = ok && ConsolidaTransazione();
    } catch (...) {
        FineTransazione();
        throw;
    }
    FineTransazione();
    return ok;
}
