#include "product/telematico/ricevute.h"

#include "database/dataapi.h"
#include "database/dataset.h"
#include "database/resinfo.h"
#include "database/systables_impostazioni.h"
#include "filing/anagraficaunica.h"
#include "filing/ricevuta.h"
#include "framework/files.h"
#include "framework/finestre.h"
#include "framework/globals.h"
#include "framework/messages.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

constexpr int kResRegistro = 496;
constexpr int kResFrontespizio = 3;

QString tabella(int IdRes)
{
    return IdRes > 0 ? GetNomeTabellaRes(IdRes, 0) : QString();
}

QString tabellaCache()
{
    return tabella(PrgConf.AppInfo.ResRicevute);
}

// The whole path, as the cache keeps it: two receipts of one name in two
// folders are two receipts.
QString percorsoIntero(const QString& FileName)
{
    return QDir::cleanPath(QFileInfo(FileName).absoluteFilePath());
}

// The years whose receipts are read: the returns' year and the one before.
bool annoAccettato(const QString& Anno)
{
    return Anno == QString::number(AnnoDichiarazione) || Anno == QString::number(AnnoDichiarazione - 1);
}

// The register names the file as written, with the extension ".tel"; the
// receipt names it as sent.
QString nomeNelRegistro(const QString& NomeInviato)
{
    const QString n = QFileInfo(NomeInviato.trimmed()).fileName();
    const int punto = n.lastIndexOf(QLatin1Char('.'));
    return (punto > 0 ? n.left(punto) : n) + QStringLiteral(".tel");
}

struct TRigaRegistro {
    QString Key2;
    QStringList Dichiarazioni;  // the returns the file holds, by key; empty when not recorded
};

// The product's register row of the file (case-insensitive name).
bool trovaRegistro(const QString& NomeFile, TRigaRegistro& Riga)
{
    const QString t = tabella(kResRegistro);
    if (t.isEmpty())
        return false;
    TUniQuery* q = EseguiQuery(QStringLiteral("select key2, nomefile, dichiaraz from ") + t +
                                   QStringLiteral(" where key1 = ") + Virgolette(PrgConf.AppInfo.Sigla),
                               false, QString(), false);
    bool trovato = false;
    if (q && !q->IsEmpty()) {
        for (q->First(); !q->Eof() && !trovato; q->Next()) {
            if (q->FieldByName(QStringLiteral("nomefile"))->AsString().trimmed().compare(NomeFile, Qt::CaseInsensitive) != 0)
                continue;
            trovato = true;
            Riga.Key2 = q->FieldByName(QStringLiteral("key2"))->AsString().trimmed();
            for (const QString& k :
                 q->FieldByName(QStringLiteral("dichiaraz"))->AsString().split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (!k.trimmed().isEmpty())
                    Riga.Dichiarazioni << k.trimmed();
        }
    }
    ChiudiQuery(q);
    return trovato;
}

// The frontispiece rows of a taxpayer by the real tax code: its keys may
// carry a suffix that tells two returns of one taxpayer apart.
QStringList chiaviDelContribuente(const QString& CodiceFiscale)
{
    QStringList chiavi;
    const QString t = tabella(kResFrontespizio);
    if (t.isEmpty() || CodiceFiscale.isEmpty())
        return chiavi;
    TUniQuery* q = EseguiQuery(QStringLiteral("select key1 from ") + t + QStringLiteral(" where key1 like ") +
                                   Virgolette(CodiceFiscale + QLatin1Char('%')),
                               false, QString(), false);
    if (q && !q->IsEmpty())
        for (q->First(); !q->Eof(); q->Next()) {
            const QString k = q->Field(0)->AsString().trimmed();
            if (CodiceFiscaleReale(k) == CodiceFiscale)
                chiavi << k;
        }
    ChiudiQuery(q);
    return chiavi;
}

// The return of the file the protocol belongs to: among the taxpayer's rows,
// the one the file holds; without the file's list, the row of the bare code,
// or the only row of that code. Empty when none (or no single one) is it.
QString chiaveDellaDichiarazione(const QString& CodiceFiscale, const TRigaRegistro& Riga)
{
    const QStringList chiavi = chiaviDelContribuente(CodiceFiscale);
    if (!Riga.Dichiarazioni.isEmpty()) {
        QStringList nelFile;
        for (const QString& k : chiavi)
            if (Riga.Dichiarazioni.contains(k, Qt::CaseInsensitive))
                nelFile << k;
        return nelFile.size() == 1 ? nelFile.front() : QString();
    }
    if (chiavi.contains(CodiceFiscale))
        return CodiceFiscale;
    return chiavi.size() == 1 ? chiavi.front() : QString();
}

bool aggiorna(const QString& Tabella, const QStringList& Chiavi, const QStringList& ValoriChiave,
              const QStringList& Campi, const QStringList& Valori)
{
    QStringList set, dove;
    for (int i = 0; i < Campi.size(); ++i)
        set << Campi[i] + QStringLiteral(" = ") + Virgolette(Valori[i]);
    for (int i = 0; i < Chiavi.size(); ++i)
        dove << Chiavi[i] + QStringLiteral(" = ") + Virgolette(ValoriChiave[i]);
    int righe = 0;
    return EseguiSQLRighe(QStringLiteral("update ") + Tabella + QStringLiteral(" set ") + set.join(QStringLiteral(", ")) +
                              QStringLiteral(" where ") + dove.join(QStringLiteral(" and ")),
                          righe, {Tabella}, QString(), false) &&
           righe > 0;
}

void avvisa(TEsitoRicevute& Esito, const QString& Motivo, const QString& FileName)
{
    Esito.Segnalazioni << Motivo + QStringLiteral(": ") + FileName;
}

} // namespace

QString LeggiCartellaRicevute(const QString& Impostazione)
{
    QString cartella;
    TUniTable* t = nullptr;
    try {
        if (!EsisteTabella(QString::fromLatin1(TABELLA_IMPOSTAZIONI), false))
            return cartella;
        t = ApriTabella(QString::fromLatin1(TABELLA_IMPOSTAZIONI), QString(), true, false, false, false);
        if (!t)
            return cartella;
        QVariant v;
        LeggiImpostazione(t, aiGlobale, Impostazione, v, QString());
        cartella = v.toString().trimmed();
    } catch (...) {
        GestisciEccezione(QStringLiteral("LeggiCartellaRicevute"));
    }
    ChiudiTabella(t);
    return cartella;
}

bool SalvaCartellaRicevute(const QString& Impostazione, const QString& Cartella)
{
    TUniTable* t = nullptr;
    bool ok = false;
    try {
        t = ApriTabella(QString::fromLatin1(TABELLA_IMPOSTAZIONI), QString(), true, true, true, false);
        ok = t && ScriviImpostazione(t, aiGlobale, Impostazione, Cartella.trimmed());
    } catch (...) {
        GestisciEccezione(QStringLiteral("SalvaCartellaRicevute"));
        ok = false;
    }
    ChiudiTabella(t);
    return ok;
}

QString CartellaRicevute(const QString& Impostazione)
{
    const QString salvata = LeggiCartellaRicevute(Impostazione);
    if (!salvata.isEmpty() && QFileInfo(salvata).isDir())
        return IncludeTrailingPathDelimiter(salvata);
    const QString titolo = QStringLiteral("Cartella delle ricevute");
    ViewMessaggio(salvata.isEmpty() ? QStringList{QStringLiteral("La cartella delle ricevute non è impostata."),
                                                  QStringLiteral("Indicare la cartella in cui si trovano le ricevute.")}
                                    : QStringList{QStringLiteral("La cartella delle ricevute non esiste: ") + salvata,
                                                  QStringLiteral("Indicare la cartella in cui si trovano le ricevute.")},
                  QString(), mtWarning);
    const QString scelta = GetSelDirectory(salvata, titolo);
    if (scelta.isEmpty())
        return QString();
    SalvaCartellaRicevute(Impostazione, scelta);
    return scelta;
}

bool EsisteCacheNomeFile(const QString& FileName)
{
    const QString t = tabellaCache();
    if (t.isEmpty())
        return false;
    return SQLGetCount(t, QStringLiteral("key1"), QStringLiteral("key1 = ") + Virgolette(percorsoIntero(FileName)), 0)
               .toInt() > 0;
}

bool ScriviCacheNomeFile(const QString& FileName)
{
    const QString t = tabellaCache();
    if (t.isEmpty())
        return false;
    return InsertValoreCampo(t, {QStringLiteral("key1"), QStringLiteral("key2")},
                             {percorsoIntero(FileName),
                              QStringLiteral("Elaborato il: ") +
                                  QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))});
}

bool ElaboraRicevuta(const QString& FileName, TEsitoRicevute& Esito)
{
    if (EsisteCacheNomeFile(FileName))
        return false;
    TRicevuta r;
    QString errore;
    if (!LeggiFileRicevuta(FileName, r, errore)) {
        avvisa(Esito, QStringLiteral("Ricevuta danneggiata (") + errore + QLatin1Char(')'), FileName);
        return false;
    }
    const TFornituraRicevuta& f = r.Fornitura;
    if (f.CodiceFornitura != PrgConf.AppInfo.SiglaTel || !annoAccettato(f.AnnoInvio)) {
        avvisa(Esito,
               QStringLiteral("Ricevuta di un'altra fornitura (") + f.CodiceFornitura.trimmed() + QLatin1Char(' ') +
                   f.AnnoInvio.trimmed() + QLatin1Char(')'),
               FileName);
        return false;
    }
    const QString nome = nomeNelRegistro(f.NomeFile);
    TRigaRegistro riga;
    if (!trovaRegistro(nome, riga)) {
        avvisa(Esito, QStringLiteral("Ricevuta di un file non presente nel registro (") + nome + QLatin1Char(')'),
               FileName);
        return false;
    }

    const bool accolta = f.Esito == QLatin1String("P");
    TEsitoRicevute parziale;
    if (!InizioTransazione()) {
        avvisa(Esito, QStringLiteral("Ricevuta non importata per un errore del database"), FileName);
        return false;
    }
    bool ok = true;
    try {
        ok = aggiorna(tabella(kResRegistro), {QStringLiteral("key1"), QStringLiteral("key2")},
                            {PrgConf.AppInfo.Sigla, riga.Key2},
                            {QStringLiteral("dtinvio"), QStringLiteral("dtricevuta"), QStringLiteral("protocollo"),
                             QStringLiteral("stato")},
                            {f.DataInvio, f.DataRicevuta, f.Protocollo.trimmed(),
                             accolta ? QStringLiteral("FILE ACCOLTO") : QStringLiteral("FILE RESPINTO")});
        // A rejected supply files nothing: its returns keep what they had.
        for (const TDichiarazioneRicevuta& d : r.Dichiarazioni) {
            if (!ok || !accolta)
                break;
            if (d.Respinta())
                continue;
            const QString cf = d.CodiceFiscalePulito();
            const QString chiave = chiaveDellaDichiarazione(cf, riga);
            if (chiave.isEmpty()) {
                ++parziale.Perse;
                parziale.Segnalazioni << QStringLiteral("Dichiarazione non trovata nel file ") + nome +
                                             QStringLiteral(": ") + cf;
                continue;
            }
            ok = aggiorna(tabella(kResFrontespizio), {QStringLiteral("key1")}, {chiave}, {QStringLiteral("key99")},
                          {TestoProtocolloRicevuta(f, d)});
            ++parziale.Trovate;
        }
        ok = ok && ScriviCacheNomeFile(FileName);
        if (ok)
            ConsolidaTransazione();
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("ElaboraRicevuta"), {QStringLiteral("Ricevuta: ") + FileName});
        ok = false;
    }
    FineTransazione();
    if (!ok) {
        avvisa(Esito, QStringLiteral("Ricevuta non importata per un errore del database"), FileName);
        return false;
    }
    ++Esito.Ricevute;
    Esito.Trovate += parziale.Trovate;
    Esito.Perse += parziale.Perse;
    Esito.Segnalazioni << parziale.Segnalazioni;
    return true;
}

TEsitoRicevute ImportaRicevute(const QString& Cartella, const std::function<bool(const QString&)>& DaLeggere)
{
    TEsitoRicevute esito;
    if (Cartella.isEmpty() || !QFileInfo(Cartella).isDir())
        return esito;
    QStringList file;
    ScansionaCartella(IncludeTrailingPathDelimiter(Cartella) + QStringLiteral("*.*"), true,
                      [&](const QString& c, const TSearchRec& v, void*, void*) {
                          if (v.Directory || !v.Name.toLower().contains(QStringLiteral(".rel")))
                              return;
                          // A pipe or a device under a receipt's name is not opened:
                          // opening a pipe would wait for ever.
                          if (!v.Ordinario)
                              avvisa(esito, QStringLiteral("File non ordinario, non letto"),
                                     IncludeTrailingPathDelimiter(c) + v.Name);
                          else
                              file << IncludeTrailingPathDelimiter(c) + v.Name;
                      });
    // The same order on every file system, so that the messages repeat.
    file.sort();
    for (const QString& f : file)
        if (!DaLeggere || DaLeggere(f))
            ElaboraRicevuta(f, esito);
    return esito;
}

void MostraEsitoRicevute(const TEsitoRicevute& Esito)
{
    QStringList righe{QStringLiteral("Elaborazione terminata"), QString(),
                      QStringLiteral("N. ricevute: %1").arg(Esito.Ricevute), QString(),
                      QStringLiteral("N. anagrafiche trovate: %1").arg(Esito.Trovate),
                      QStringLiteral("N. anagrafiche perse: %1").arg(Esito.Perse)};
    if (!Esito.Segnalazioni.isEmpty())
        righe << QString() << QStringLiteral("Ricevute e dichiarazioni non elaborate:") << Esito.Segnalazioni;
    ViewMessaggio(righe, QString(), Esito.Segnalazioni.isEmpty() ? mtInformation : mtWarning);
}

void ElaboraRicevuteEntratel()
{
    try {
        const int r = ViewQueryMessaggio(
            QStringLiteral("Vuoi importare le ricevute da DeskTop Telematico o da Telvanto Suite?"), QString(),
            mtConfirmation, {mbYes, mbNo, mbCancel}, mbCancel,
            {QStringLiteral("DeskTop Telematico"), QStringLiteral("Telvanto Suite"), QStringLiteral("&Annulla")});
        if (r != mrYes && r != mrNo)
            return;
        const QString cartella = CartellaRicevute(r == mrYes ? ImpCartellaRicevuteDesktop : ImpCartellaRicevuteSuite);
        if (cartella.isEmpty())
            return;
        MostraEsitoRicevute(ImportaRicevute(cartella));
    } catch (...) {
        GestisciEccezione(QStringLiteral("ElaboraRicevuteEntratel"));
    }
}
