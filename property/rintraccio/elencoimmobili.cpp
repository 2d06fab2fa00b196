#include "property/rintraccio/elencoimmobili.h"

#include <QVariantList>

#include <algorithm>

#include "database/dataapi.h"
#include "database/dataset.h"
#include "database/resinfo.h"
#include "database/systables.h"
#include "framework/globals.h"
#include "framework/importo.h"
#include "framework/messages.h"
#include "framework/statosqregole.h"
#include "framework/waitform.h"
#include "masks/engine/createmaskform.h"
#include "masks/engine/fieldapi.h"
#include "masks/engine/maskform.h"
#include "framework/events.h"
#include "masks/widgets/dbgridform.h"
#include "masks/widgets/selectform.h"
#include "property/aliquoteimu/righealiquote.h"
#include "property/immobili/immobili.h"

namespace {

// How a list column reaches an element column.
enum TModo {
    mTesto,       // as it is
    mNumero,      // a decimal number: the registry's point becomes the form's comma
    mBarrato,     // "X", new elements only
    mNumeroNuovo, // a decimal number, new elements only
    mPossesso,    // the share of the ownership text, when there is one
};

struct TCampoElemento {
    const char* Elemento;  // column of the land or buildings table
    const char* Lista;     // column of the list
    TModo Modo;
};

// The buildings' columns.
constexpr TCampoElemento kCampiFabbricato[] = {
    {"codicecomu", "Codice_comune", mTesto}, {"indirizzo", "Ubicazione", mTesto},
    {"sezione", "Ubicazione_sezione", mTesto}, {"foglio", "Foglio", mTesto},
    {"numero", "Mappale", mTesto},           {"subalterno", "Sub", mTesto},
    {"categoriac", "Categoria_codice", mTesto}, {"rendita", "Rendita_catastale", mNumero},
    {"renditair", "Rendita_catastale", mNumero}, {"soggirpef", nullptr, mBarrato},
    {"soggici", nullptr, mBarrato},          {"possesso", "Titolarità", mPossesso},
    {"possesso1_", "Titolarità", mPossesso},
};
// The land's columns: the land table names the parcel "particella" and its
// sub-unit "subaltern", and keeps the IMU share of possession in "possimu".
constexpr TCampoElemento kCampiTerreno[] = {
    {"codicecomu", "Codice_comune", mTesto},   {"sezione", "Ubicazione_sezione", mTesto},
    {"foglio", "Foglio", mTesto},              {"particella", "Mappale", mTesto},
    {"subaltern", "Sub", mTesto},              {"valoreagr", "Rendita_agraria", mNumero},
    {"valoredom", "Rendita_dominicale", mNumero}, {"valorevena", "Rendita_dominicale", mNumeroNuovo},
    {"soggirpef", nullptr, mBarrato},          {"soggici", nullptr, mBarrato},
    {"possesso", "Titolarità", mPossesso},     {"possimu", "Titolarità", mPossesso},
};

// The element columns that say which parcel an element is, and the list
// columns they are matched with.
struct TChiaveParcella {
    const char* Elemento;
    const char* Lista;
};
constexpr TChiaveParcella kChiaveFabbricato[] = {{"codicecomu", "Codice_comune"}, {"sezione", "Ubicazione_sezione"},
                                                 {"foglio", "Foglio"},            {"numero", "Mappale"},
                                                 {"subalterno", "Sub"}};
constexpr TChiaveParcella kChiaveTerreno[] = {{"codicecomu", "Codice_comune"}, {"sezione", "Ubicazione_sezione"},
                                              {"foglio", "Foglio"},            {"particella", "Mappale"},
                                              {"subaltern", "Sub"}};

QString tabellaElementi(int IdRes)
{
    QString t = TabellaImmobili(IdRes);
    if (t.isEmpty())
        t = GetNomeTabellaRes(IdRes);
    return t;
}

QString confronto(const QString& v)
{
    return v.trimmed().toUpper();
}

QString testoElenco(TTipoElenco Tipo)
{
    return Tipo == teTerreni ? QStringLiteral("terreno") : QStringLiteral("fabbricato");
}

// The list of the stored reply, or the messages of its absence; false then.
bool elencoPerComando(const QString& CodiceFiscale, TTipoElenco Tipo, bool Aggiungi, TElencoImmobili& Elenco)
{
    if (RispostaElencoImmobili(CodiceFiscale).isEmpty()) {
        ViewMessaggio({Aggiungi ? QStringLiteral("Elenco non presente in tabella")
                                : QStringLiteral("Elenco immobili da visura non presente in tabella"),
                       QStringLiteral("Per popolare la tabella elenco terreni/fabbricati,"),
                       Aggiungi ? QStringLiteral("è necessario effettuare l'operazione di rintraccio immobili")
                                : QStringLiteral("è necessario effettuare l'operazione di acquisto elenco immobili,"),
                       QStringLiteral("attraverso il menù \"Nuova richiesta\"")},
                      QString(), mtInformation);
        return false;
    }
    if (!GetElencoImmobili(CodiceFiscale, Tipo, Elenco)) {
        ViewMessaggio({Tipo == teTerreni ? QStringLiteral("Nessun terreno presente in visura")
                                         : QStringLiteral("Nessun fabbricato presente in visura")},
                      QString(), mtInformation);
        return false;
    }
    return true;
}

bool aggiorna(const QString& CodiceFiscale, int Elemento, int IdRes, TTipoElenco Tipo)
{
    const QString funzione =
        Tipo == teTerreni ? QStringLiteral("AggiornaTerrenoDaRintraccioImmobili") : QStringLiteral("AggiornaFabbricatoDaRintraccioImmobili");
    TVirtualTable* tabella = nullptr;
    try {
        TElencoImmobili elenco;
        if (!elencoPerComando(CodiceFiscale, Tipo, false, elenco))
            return false;
        if (!AbbinaElencoImmobili(CodiceFiscale, IdRes, elenco))
            return false;
        tabella = TabellaElencoImmobili(elenco);
        if (!tabella)
            return false;
        TParametriDBGrid p;
        p.Intestazione = QStringLiteral("Ultima visura effettuata il: ") + elenco.Info.TransazioneData;
        p.SottoIntestazione = QStringLiteral("Aggiorna ") + testoElenco(Tipo) + QStringLiteral(" da elenco visura catastale");
        p.EsportaExcel = false;
        if (Elemento != 0) {
            p.CampoLocate = QStringLiteral("Elemento_corrispondente");
            p.ValoreLocate = QString::number(Elemento);
        }
        if (!ViewDBGridForm(tabella, p) || tabella->IsEmpty()) {
            ChiudiTabella(tabella);
            return false;
        }
        const int riga = tabella->RecNo() - 1;
        ChiudiTabella(tabella);
        QList<int> scritti;
        for (const auto& [campo, valore] : CampiElementoDaElenco(elenco, riga, Tipo, false))
            if (const int id = GetIdMaskByNomeCampo(campo); id > 0) {
                SetIdMaskAsString(id, valore);
                scritti << id;
            }
        // The element's figures follow its new data, as after typing them.
        if (TMaskForm* f = MaskFormCorrente(); f && !f->CalcoloManuale())
            for (const int id : scritti)
                f->DoHandleEventNoParams(MSG_CALCOLO, id, 0);
        return true;
    } catch (...) {
        GestisciEccezione(funzione);
        if (tabella)
            ChiudiTabella(tabella);
        return false;
    }
}

// One element's columns written with bound values, each text cut to its
// column, each number as its exact decimal text.
bool scriviElemento(const QString& Tabella, const TListaCampiDef& Definizioni, const QString& CodiceFiscale, int Key2,
                    const QString& Id, const char* ColonnaId, const QList<QPair<QString, QString>>& Campi, bool Nuovo,
                    const QString& InfoLock)
{
    QStringList colonne;
    QVariantList valori;
    for (const auto& [campo, valore] : Campi) {
        const auto d = std::find_if(Definizioni.begin(), Definizioni.end(),
                                    [&](const TCampoDef& c) { return c.Nome.compare(campo, Qt::CaseInsensitive) == 0; });
        if (d == Definizioni.end())
            continue;
        colonne << d->Nome;
        if (d->Tipo == tcText)
            valori << (d->Size > 0 ? valore.left(d->Size) : valore);
        else
            valori << qrv::calcoli::TImporto::Da(valore).Testo();
    }
    if (Nuovo) {
        colonne.prepend(QString::fromLatin1(ColonnaId));
        valori.prepend(Id);
        colonne.prepend(QStringLiteral("key2"));
        valori.prepend(Key2);
        colonne.prepend(QStringLiteral("key1"));
        valori.prepend(CodiceFiscale);
        QStringList segni;
        for (int i = 0; i < colonne.size(); ++i)
            segni << QStringLiteral("?");
        return EseguiSQLParametri(QStringLiteral("insert into ") + Tabella + QStringLiteral(" (") +
                                      colonne.join(QLatin1Char(',')) + QStringLiteral(") values (") +
                                      segni.join(QLatin1Char(',')) + QStringLiteral(")"),
                                  valori, {Tabella}, InfoLock);
    }
    if (colonne.isEmpty())
        return true;
    QStringList assegna;
    for (const QString& c : colonne)
        assegna << c + QStringLiteral(" = ?");
    valori << CodiceFiscale << Key2;
    return EseguiSQLParametri(QStringLiteral("update ") + Tabella + QStringLiteral(" set ") +
                                  assegna.join(QLatin1Char(',')) + QStringLiteral(" where key1 = ? and key2 = ?"),
                              valori, {Tabella}, InfoLock);
}

bool aggiungi(const QString& CodiceFiscale, int Elemento, int IdRes, bool& ElementoAggiornato, TTipoElenco Tipo)
{
    ElementoAggiornato = false;
    const bool terreni = Tipo == teTerreni;
    const QString funzione =
        terreni ? QStringLiteral("AggiungiTerreniDaElencoImmobili") : QStringLiteral("AggiungiFabbricatiDaElencoImmobili");
    TVirtualTable* tabella = nullptr;
    TVirtualTable* scelta = nullptr;
    bool transazione = false;
    const auto chiudi = [&] {
        if (transazione)
            FineTransazione();
        transazione = false;
        if (tabella)
            ChiudiTabella(tabella);
        if (scelta)
            ChiudiTabella(scelta);
    };
    try {
        TElencoImmobili elenco;
        if (RispostaElencoImmobili(CodiceFiscale).isEmpty()) {
            elencoPerComando(CodiceFiscale, Tipo, true, elenco);
            return false;
        }
        const QString nomeTabella = tabellaElementi(IdRes);
        if (nomeTabella.isEmpty() || !elencoPerComando(CodiceFiscale, Tipo, true, elenco) ||
            !AbbinaElencoImmobili(CodiceFiscale, IdRes, elenco))
            return false;
        tabella = TabellaElencoImmobili(elenco);
        if (!tabella)
            return false;
        scelta = ViewSelectForm(QString(), QStringLiteral("Ultima visura effettuata il: ") + elenco.Info.TransazioneData,
                                QStringLiteral("Aggiungi ") + testoElenco(Tipo) +
                                    QStringLiteral(" da elenco visura catastale"),
                                QString(), tabella, {}, true, {},
                                Elemento != 0 ? QStringLiteral("Elemento_corrispondente") : QString(),
                                Elemento != 0 ? QString::number(Elemento) : QString());
        if (!scelta) {
            chiudi();
            return false;
        }
        QList<int> righe;
        int n = 0;
        for (scelta->First(); !scelta->Eof(); scelta->Next(), ++n)
            if (scelta->FieldByName(QStringLiteral("camposelezione"))->Value().toBool())
                righe << n;
        if (righe.isEmpty()) {
            chiudi();
            ViewMessaggio({QStringLiteral("Nessun elemento selezionato")}, QString(), mtInformation);
            return false;
        }
        const QString cosa = terreni ? QStringLiteral("I terreni") : QStringLiteral("I fabbricati");
        if (ViewQueryMessaggioRigheCaption({cosa + QStringLiteral(" non presenti nell'archivio verranno inseriti."),
                                            QString(),
                                            QStringLiteral("Mentre le informazioni degli elementi già presenti saranno "
                                                           "aggiornate."),
                                            QString(), QStringLiteral("Si vuole proseguire?")},
                                           QString(), mtInformation, {mbYes, mbNo}, mbYes,
                                           {QStringLiteral("Si"), QStringLiteral("No")}) != mrYes) {
            chiudi();
            return false;
        }
        const TListaCampiDef definizioni = GetListaCampiTabella(nomeTabella);
        const QString infoLock = QStringLiteral("Aggiornamento record: ") + CodiceFiscale;
        // Every row of the choice, new or matched, is written or none is.
        if (!InizioTransazione()) {
            chiudi();
            return false;
        }
        transazione = true;
        qrv::ResultSet rs;
        if (!EseguiSelectParametri(QStringLiteral("select max(key2) from ") + nomeTabella + QStringLiteral(" where key1 = ?"),
                                   {CodiceFiscale}, rs)) {
            chiudi();
            return false;
        }
        int massimo = rs.rows.empty() ? 0 : rs.rows.front().at(0).toInt();
        int contati = 0;
        for (const int r : righe) {
            const int elemento = elenco.Valore(r, QStringLiteral("Elemento_corrispondente")).toInt();
            const bool nuovo = elemento == 0;
            int key2 = elemento;
            QString id;
            if (nuovo) {
                key2 = ++massimo;
                id = terreni ? NuovoIdTerreno(CodiceFiscale) : NuovoIdFabbricato(CodiceFiscale);
            } else {
                qrv::ResultSet c;
                if (!EseguiSelectParametri(QStringLiteral("select count(*) from ") + nomeTabella +
                                               QStringLiteral(" where key1 = ? and key2 = ?"),
                                           {CodiceFiscale, elemento}, c) ||
                    c.rows.empty() || c.rows.front().at(0).toInt() == 0) {
                    chiudi();
                    ViewMessaggio({QStringLiteral("Elemento non trovato in fase di aggiornamento record"),
                                   QStringLiteral("Codice fiscale: ") + CodiceFiscale,
                                   QStringLiteral("Elemento: ") + QString::number(elemento)},
                                  QString(), mtError);
                    return false;
                }
                if (elemento == Elemento)
                    ElementoAggiornato = true;
            }
            if (!scriviElemento(nomeTabella, definizioni, CodiceFiscale, key2, id, terreni ? "idterreno" : "idfabbrica",
                                CampiElementoDaElenco(elenco, r, Tipo, nuovo), nuovo, infoLock)) {
                ElementoAggiornato = false;
                chiudi();
                return false;
            }
            ++contati;
        }
        // What the return keeps about its sections follows the rows.
        if (auto& cambiate = ServiziMaschere().RigheQuadroCambiate; cambiate && !cambiate(IdRes, CodiceFiscale)) {
            ElementoAggiornato = false;
            chiudi();
            return false;
        }
        if (!ConsolidaTransazione()) {
            ElementoAggiornato = false;
            chiudi();
            return false;
        }
        FineTransazione();
        transazione = false;
        chiudi();
        // The incomes and the IMU of the taxpayer follow the written rows.
        const QString reale = PrefissoUnderscore(CodiceFiscale);
        SegnalaRicalcoloImmobili(reale);
        SegnalaRicalcoloImu(reale);
        ViewMessaggio({QStringLiteral("Operazione di importazione completata"),
                       QStringLiteral("Totale elementi aggiunti: ") + QString::number(contati)},
                      QString(), mtInformation);
        return true;
    } catch (...) {
        ElementoAggiornato = false;
        chiudi();
        GestisciEccezioneRighe(funzione, {QStringLiteral("Codice fiscale: ") + CodiceFiscale,
                                          QStringLiteral("IdRes: ") + QString::number(IdRes)});
        return false;
    }
}

} // namespace

QString RispostaElencoImmobili(const QString& CodiceFiscale)
{
    QString xml;
    try {
        if (CodiceFiscale.trimmed().isEmpty())
            return QString();
        if (EsisteElencoImmobili(CodiceFiscale))
            GetFileXMLElencoImmobili(CodiceFiscale, xml);
        const QString reale = PrefissoUnderscore(CodiceFiscale);
        if (xml.trimmed().isEmpty() && reale != CodiceFiscale && EsisteElencoImmobili(reale))
            GetFileXMLElencoImmobili(reale, xml);
    } catch (...) {
        GestisciEccezione(QStringLiteral("RispostaElencoImmobili"), QStringLiteral("Codice fiscale: ") + CodiceFiscale);
        return QString();
    }
    return xml.trimmed().isEmpty() ? QString() : xml;
}

bool GetElencoImmobili(const QString& CodiceFiscale, TTipoElenco Tipo, TElencoImmobili& Elenco)
{
    Elenco = TElencoImmobili();
    try {
        const QString xml = RispostaElencoImmobili(CodiceFiscale);
        if (xml.isEmpty())
            return false;
        QHash<QString, QString> categorie;
        if (Tipo == teFabbricati && EsisteTabella(QStringLiteral("tbgen_tabb"))) {
            qrv::ResultSet rs;
            if (EseguiSelectParametri(QStringLiteral("select key1, descr from tbgen_tabb"), {}, rs, false))
                for (const qrv::Row& r : rs.rows)
                    categorie.insert(r.at(0).toString().trimmed(), r.at(1).toString().trimmed());
        }
        QString errore;
        if (!LeggiElencoImmobili(xml, Tipo, Elenco, errore, categorie)) {
            if (errore.contains(QLatin1String("troppo grande")))
                ViewMessaggio({errore, QStringLiteral("Codice fiscale: ") + CodiceFiscale}, QString(), mtError);
            return false;
        }
        return !Elenco.Righe.isEmpty();
    } catch (...) {
        GestisciEccezione(QStringLiteral("GetElencoImmobili"), QStringLiteral("Codice fiscale: ") + CodiceFiscale);
        return false;
    }
}

bool GetCountElencoImmobili(const QString& CodiceFiscale, int& Terreni, int& Fabbricati)
{
    Terreni = Fabbricati = 0;
    try {
        const QString xml = RispostaElencoImmobili(CodiceFiscale);
        return !xml.isEmpty() && ContaElencoImmobili(xml, Terreni, Fabbricati);
    } catch (...) {
        GestisciEccezione(QStringLiteral("GetCountElencoImmobili"), QStringLiteral("Codice fiscale: ") + CodiceFiscale);
        return false;
    }
}

bool AbbinaElencoImmobili(const QString& CodiceFiscale, int IdRes, TElencoImmobili& Elenco)
{
    const QString tabella = tabellaElementi(IdRes);
    if (tabella.isEmpty())
        return false;
    const bool terreni = Elenco.Colonne.contains(QStringLiteral("Rendita_dominicale"));
    const auto begin = terreni ? std::begin(kChiaveTerreno) : std::begin(kChiaveFabbricato);
    const auto end = terreni ? std::end(kChiaveTerreno) : std::end(kChiaveFabbricato);
    QStringList colonne;
    for (auto c = begin; c != end; ++c)
        colonne << QString::fromLatin1(c->Elemento);
    // Main rows first, then by element: a parcel matches its main row
    // before any of its continuations.
    qrv::ResultSet rs;
    if (!EseguiSelectParametri(QStringLiteral("select key2, ") + colonne.join(QLatin1Char(',')) +
                                   QStringLiteral(", idcontinua from ") + tabella +
                                   QStringLiteral(" where key1 = ? order by key2"),
                               {CodiceFiscale}, rs))
        return false;
    std::vector<const qrv::Row*> ordine;
    for (const qrv::Row& r : rs.rows)
        if (r.back().toString().trimmed().isEmpty())
            ordine.push_back(&r);
    for (const qrv::Row& r : rs.rows)
        if (!r.back().toString().trimmed().isEmpty())
            ordine.push_back(&r);
    for (int i = 0; i < Elenco.Righe.size(); ++i) {
        QString trovato = QStringLiteral("Nuovo");
        for (const qrv::Row* r : ordine) {
            bool uguale = true;
            int k = 1;
            for (auto c = begin; c != end && uguale; ++c, ++k)
                uguale = confronto(r->at(size_t(k)).toString()) == confronto(Elenco.Valore(i, QString::fromLatin1(c->Lista)));
            if (uguale) {
                trovato = QString::number(r->at(0).toInt());
                break;
            }
        }
        Elenco.SetValore(i, QStringLiteral("Elemento_corrispondente"), trovato);
    }
    return true;
}

qrv::TVirtualTable* TabellaElencoImmobili(const TElencoImmobili& Elenco)
{
    TListaCampiDef campi;
    for (int i = 0; i < Elenco.Colonne.size(); ++i)
        campi.push_back({Elenco.Colonne.at(i), tcText, Elenco.Dimensioni.at(i)});
    TVirtualTable* t = CreaTabellaVirtualeListaCampi(campi);
    if (!t)
        return nullptr;
    if (!t->Active())
        t->Open();
    std::vector<qrv::Row> righe;
    for (const QStringList& r : Elenco.Righe) {
        qrv::Row riga;
        for (const QString& v : r)
            riga.push_back(v);
        righe.push_back(std::move(riga));
    }
    t->AppendRows(std::move(righe));
    t->First();
    return t;
}

QList<QPair<QString, QString>> CampiElementoDaElenco(const TElencoImmobili& Elenco, int Riga, TTipoElenco Tipo,
                                                   bool Nuovo)
{
    QList<QPair<QString, QString>> campi;
    const auto begin = Tipo == teTerreni ? std::begin(kCampiTerreno) : std::begin(kCampiFabbricato);
    const auto end = Tipo == teTerreni ? std::end(kCampiTerreno) : std::end(kCampiFabbricato);
    for (auto c = begin; c != end; ++c) {
        const QString elemento = QString::fromLatin1(c->Elemento);
        const QString lista = c->Lista ? Elenco.Valore(Riga, QString::fromUtf8(c->Lista)) : QString();
        switch (c->Modo) {
        case mTesto: campi << qMakePair(elemento, lista); break;
        case mNumero: campi << qMakePair(elemento, QString(lista).replace(QLatin1Char('.'), QLatin1Char(','))); break;
        case mNumeroNuovo:
            if (Nuovo)
                campi << qMakePair(elemento, QString(lista).replace(QLatin1Char('.'), QLatin1Char(',')));
            break;
        case mBarrato:
            if (Nuovo)
                campi << qMakePair(elemento, QStringLiteral("X"));
            break;
        case mPossesso:
            if (const QString p = PercentualePossessoDaTitolarita(lista); !p.isEmpty())
                campi << qMakePair(elemento, p);
            break;
        }
    }
    return campi;
}

bool AggiornaTerrenoDaRintraccioImmobili(const QString& CodiceFiscale, int Elemento, int IdRes)
{
    return aggiorna(CodiceFiscale, Elemento, IdRes, teTerreni);
}

bool AggiornaFabbricatoDaRintraccioImmobili(const QString& CodiceFiscale, int Elemento, int IdRes)
{
    return aggiorna(CodiceFiscale, Elemento, IdRes, teFabbricati);
}

bool AggiungiTerreniDaElencoImmobili(const QString& CodiceFiscale, int Elemento, int IdRes, bool& ElementoAggiornato)
{
    return aggiungi(CodiceFiscale, Elemento, IdRes, ElementoAggiornato, teTerreni);
}

bool AggiungiFabbricatiDaElencoImmobili(const QString& CodiceFiscale, int Elemento, int IdRes, bool& ElementoAggiornato)
{
    return aggiungi(CodiceFiscale, Elemento, IdRes, ElementoAggiornato, teFabbricati);
}
