#include "property/rintraccio/letturarintraccio.h"

#include <QDomDocument>
#include <QDomElement>

#include <array>
#include <cmath>

#include "property/xmllettura.h"

namespace {

struct TCodiceErrore {
    int Codice;
    const char* Testo;
};

// The service's codes and their texts.
constexpr std::array<TCodiceErrore, 36> kCodiciErrore{{
    {0, "Ok"},
    {1000, "errore generico"},
    {1050, "Server in manutenzione"},
    {1051, "Fuori orario consentito"},
    {1100, "Timeout"},
    {1300, "parametri incompleti o errati"},
    {2000, "accesso non autorizzato"},
    {2300, "utente non registrato"},
    {2600, "utente non profilato"},
    {2900, "password errata"},
    {2100, "Software non autorizzato ad utilizzare il WebService"},
    {3000, "tipo richiesta errato"},
    {3300, "tipo richiesta non gestito"},
    {3600, "dati richiesta non sufficienti"},
    {3900, "salvataggio richiesta non riuscito"},
    {5000, "visura catastale in attesa di evasione (riprovare successivamente)"},
    {5300, "visura catastale sospesa"},
    {5600, "visura catastale non evadibile"},
    {4900, "risultato ricerca nullo"},
    {6000, "file della visura catastale non disponibili (riprovare successivamente)"},
    {4000, "conto prepagato non attivato"},
    {4300, "conto prepagato non abilitato"},
    {4600, "conto prepagato con credito non sufficiente per effettuare la richiesta"},
    {4700, "Importo non addebitato sul conto prepagato"},
    {7000, "Id richiesta non valido"},
    {7100, "Richiesta inesistente"},
    {7200, "Richiesta inoltrata"},
    {7300, "Richiesta da scaricare"},
    {7400, "Richiesta differita"},
    {7500, "Richiesta annullata"},
    {7600, "Richiesta non reinviabile"},
    {7700, "Richiesta non valida. Natura giuridica non valida."},
    {8000, "Utente non abilitato al servizio"},
    {8100, "Invio busta non consentito"},
    {12000, "Generico"},
    {12005, "Codice fiscale errato"},
}};

const QString kFunzione = QStringLiteral("Funzione: RintraccioImmobili");

// A code counts as 0 only when it is an integer text of that value.
bool codiceZero(const QString& Codice)
{
    bool ok = false;
    const int n = Codice.trimmed().toInt(&ok);
    return ok && n == 0;
}

// A document with a root element that has children; null otherwise.
QDomElement radiceConFigli(const QString& Testo)
{
    if (Testo.trimmed().isEmpty() || Testo.size() > kMaxTestoElenco)
        return {};
    // Read silently: what cannot be read is told by the caller in its own words.
    QDomDocument d;
    if (!d.setContent(Testo))
        return {};
    const QDomElement radice = d.documentElement();
    if (radice.isNull() || radice.firstChildElement().isNull())
        return {};
    return radice;
}

// Where a column of the list comes from.
enum TFonte { fNessuna, fComuneAttr, fComuneElem, fImmElem, fImmAttr, fSoggElem, fSoggAttr };

struct TColonnaElenco {
    const char* Nome;
    int Dimensione;
    TFonte Fonte;
    const char* Elemento;   // the element (of the municipality, the property or the subject)
    const char* Attributo;  // an attribute of it, or nullptr for its text
};

// The columns both lists share, then the buildings' and the land's own, then the subject's.
constexpr TColonnaElenco kComuni[] = {
    {"Elemento_corrispondente", 6, fNessuna, nullptr, nullptr},
    {"Codice_comune", 5, fComuneAttr, nullptr, "codcom"},
    {"Codice_conserv", 5, fComuneAttr, nullptr, "codcons"},
    {"Codice_conserv_dh", 5, fComuneAttr, nullptr, "codcons-dh"},
    {"Prov_conserv", 5, fComuneAttr, nullptr, "pr-cons"},
    {"Desc_comune", 40, fComuneElem, "DescCom", nullptr},
    {"Sigla_prov", 2, fComuneElem, "SiglaProv", nullptr},
    {"Desc_prov", 20, fComuneElem, "DescProv", nullptr},
    {"Titolarità", 60, fImmElem, "Titolarita", nullptr},
    {"Ubicazione", 50, fImmElem, "Ubicazione", nullptr},
    {"Ubicazione_sezione", 20, fImmAttr, "Ubicazione", "sezione"},
    {"Foglio", 10, fImmElem, "Foglio", nullptr},
    {"Foglio_sez_urbana", 5, fImmAttr, "Foglio", "sez-urbana"},
    {"Mappale", 5, fImmElem, "Mappale", nullptr},
    {"Sub", 2, fImmElem, "Sub", nullptr},
    {"Partita", 5, fImmElem, "Partita", nullptr},
    {"Categoria", 15, fImmElem, "Categoria", nullptr},
    {"Categoria_codice", 3, fImmAttr, "Categoria", "codice"},
    {"Categoria_descr", 20, fImmAttr, "Categoria", "descrizione"},
    {"Categoria_zone", 10, fImmAttr, "Categoria", "zona"},
    {"Classe", 2, fImmElem, "Classe", nullptr},
    {"Consistenza", 10, fImmElem, "Consistenza", nullptr},
    {"Consistenza_ha", 10, fImmAttr, "Consistenza", "ha"},
    {"Consistenza_ca", 10, fImmAttr, "Consistenza", "ca"},
    {"Consistenza_are", 10, fImmAttr, "Consistenza", "are"},
    {"Consistenza_um", 10, fImmAttr, "Consistenza", "um"},
    {"Consistenza_valore", 10, fImmAttr, "Consistenza", "valore"},
};
constexpr TColonnaElenco kFabbricati[] = {
    {"Rendita_catastale", 15, fImmElem, "RenditaCatastale", nullptr},
    {"Rendita_catastale_divisa", 5, fImmAttr, "RenditaCatastale", "divisa"},
    {"Rendita_catastale_nota1", 20, fImmAttr, "RenditaCatastale", "nota1"},
};
constexpr TColonnaElenco kTerreni[] = {
    {"Rendita_agraria", 15, fImmElem, "RenditaAgraria", nullptr},
    {"Rendita_agraria_divisa", 5, fImmAttr, "RenditaAgraria", "divisa"},
    {"Rendita_agraria_nota1", 20, fImmAttr, "RenditaAgraria", "nota1"},
    {"Rendita_dominicale", 15, fImmElem, "RenditaDominicale", nullptr},
    {"Rendita_dominicale_divisa", 5, fImmAttr, "RenditaDominicale", "divisa"},
    {"Rendita_dominicale_nota1", 20, fImmAttr, "RenditaDominicale", "nota1"},
};
constexpr TColonnaElenco kSoggetto[] = {
    {"Codice_fiscale", 16, fSoggElem, "CF", nullptr},
    {"Denominazione", 60, fSoggElem, "denominazione", nullptr},
    {"Sede", 30, fSoggElem, "sede", nullptr},
    {"Cognome", 40, fSoggElem, "Cognome", nullptr},
    {"Nome", 20, fSoggElem, "Nome", nullptr},
    {"Luogo_nascita", 40, fSoggElem, "LuogoNascita", nullptr},
    {"Dati_aggiornati_al", 12, fSoggAttr, nullptr, "dati-aggiornati-al"},
    {"PF_PG", 1, fSoggAttr, nullptr, "PFPG"},
};

std::vector<TColonnaElenco> colonne(TTipoElenco Tipo)
{
    std::vector<TColonnaElenco> c(std::begin(kComuni), std::end(kComuni));
    if (Tipo == teFabbricati)
        c.insert(c.end(), std::begin(kFabbricati), std::end(kFabbricati));
    else
        c.insert(c.end(), std::begin(kTerreni), std::end(kTerreni));
    c.insert(c.end(), std::begin(kSoggetto), std::end(kSoggetto));
    return c;
}

// The text of an element (its first child of that name) or of one of its attributes.
QString testo(const QDomElement& e, const char* Elemento, const char* Attributo)
{
    const QDomElement x = Elemento ? e.firstChildElement(QString::fromUtf8(Elemento)) : e;
    if (x.isNull())
        return QString();
    return Attributo ? x.attribute(QString::fromUtf8(Attributo)) : x.text();
}

// The levels of a reply whose product has at least one subject.
struct TLivelli {
    QDomDocument Documento;
    QDomElement Transazione, Account, Paginazione, Prodotto;
    QList<QDomElement> Soggetti;
};

bool livelli(const QString& Xml, TLivelli& l, QString& Errore)
{
    if (Xml.size() > kMaxTestoElenco) {
        Errore = QStringLiteral("Elenco immobili troppo grande: oltre %1 caratteri.").arg(kMaxTestoElenco);
        return false;
    }
    if (!l.Documento.setContent(Xml)) {
        Errore = QStringLiteral("Elenco immobili non leggibile.");
        return false;
    }
    const QDomElement radice = l.Documento.documentElement();
    if (radice.isNull() || radice.firstChildElement().isNull()) {
        Errore = QStringLiteral("Elenco immobili non leggibile.");
        return false;
    }
    l.Transazione = XMLSelectNode(radice, QStringLiteral("WSRBS/TRANSAZIONE"));
    l.Account = XMLSelectNode(radice, QStringLiteral("WSRBS/TRANSAZIONE/RECACCOUNT"));
    l.Paginazione = XMLSelectNode(radice, QStringLiteral("WSRBS/TRANSAZIONE/RISPOSTA/Paginazione"));
    l.Prodotto = XMLSelectNode(radice, QStringLiteral("WSRBS/TRANSAZIONE/RISPOSTA/Prodotto"));
    if (l.Transazione.isNull() || l.Account.isNull() || l.Paginazione.isNull() || l.Prodotto.isNull()) {
        Errore = QStringLiteral("Elenco immobili incompleto: transazione, conto, paginazione o prodotto mancanti.");
        return false;
    }
    l.Soggetti = XMLSelectNodes(l.Prodotto, QStringLiteral("Soggetti/*"));
    if (l.Soggetti.isEmpty()) {
        Errore = QStringLiteral("Elenco immobili senza soggetti.");
        return false;
    }
    return true;
}

} // namespace

QStringList TRispostaRintraccio::RigheErrore() const
{
    switch (Esito) {
    case ErroreServizio:
        return {kFunzione, QString(), QStringLiteral("Codice errore: ") + GetMsgCodiceErrore(Codice), QString(),
                QStringLiteral("Messaggio: ") + Messaggio};
    case SenzaXmlRibes:
        return {kFunzione, QStringLiteral("Percorso non trovato: Dati/XmlRibes")};
    case SenzaEsito:
        return {kFunzione, QStringLiteral("Percorso non trovato: WSRBS/TRANSAZIONE/ESITO")};
    case EsitoNegativo:
        return {kFunzione, QString(), QStringLiteral("Codice errore: ") + Codice, QString(),
                QStringLiteral("Messaggio: ") + Messaggio};
    default:
        return {};
    }
}

TRispostaRintraccio LeggiRispostaRintraccio(const QString& Risposta)
{
    TRispostaRintraccio r;
    const QDomElement radice = radiceConFigli(Risposta);
    if (radice.isNull())
        return r;
    if (const QString codice = XMLGetNodeValue(radice, QStringLiteral("Result/Code")); !codiceZero(codice)) {
        r.Esito = TRispostaRintraccio::ErroreServizio;
        r.Codice = codice;
        r.Messaggio = XMLGetNodeValue(radice, QStringLiteral("Result/Message"));
        return r;
    }
    const QDomElement ribes = XMLSelectNode(radice, QStringLiteral("Dati/XmlRibes"));
    if (ribes.isNull()) {
        r.Esito = TRispostaRintraccio::SenzaXmlRibes;
        return r;
    }
    r.XmlRibes = XMLGetNodeValue(radice, QStringLiteral("Dati/XmlRibes"));
    const QDomElement interna = radiceConFigli(r.XmlRibes);
    if (interna.isNull()) {
        r.Esito = TRispostaRintraccio::NonLeggibile;
        r.XmlRibes.clear();
        return r;
    }
    const QDomElement esito = XMLSelectNode(interna, QStringLiteral("WSRBS/TRANSAZIONE/ESITO"));
    if (esito.isNull()) {
        r.Esito = TRispostaRintraccio::SenzaEsito;
        return r;
    }
    r.Codice = esito.attribute(QStringLiteral("codice"));
    if (!codiceZero(r.Codice)) {
        r.Esito = TRispostaRintraccio::EsitoNegativo;
        r.Messaggio = esito.text();
        return r;
    }
    r.Esito = TRispostaRintraccio::Valida;
    return r;
}

QString RichiestaRintraccio(const QString& CodiceFiscale)
{
    return QStringList{QStringLiteral("<?xml version=\"1.0\"?>"), QStringLiteral("<XmlRintraccioImmobili>"),
                       QStringLiteral(" <CodiceFiscale>") + CodiceFiscale.toHtmlEscaped() +
                           QStringLiteral("</CodiceFiscale>"),
                       QStringLiteral(" <Riferimento></Riferimento>"),
                       QStringLiteral(" <Tipo>RintraccioImmobiliConElenco</Tipo>"),
                       QStringLiteral("</XmlRintraccioImmobili>")}
        .join(QStringLiteral("\r\n"));
}

QString GetMsgCodiceErrore(const QString& CodiceErrore)
{
    bool ok = false;
    int n = CodiceErrore.trimmed().toInt(&ok);
    if (!ok)
        n = -1;
    for (const TCodiceErrore& c : kCodiciErrore)
        if (c.Codice == n)
            return QString::fromUtf8(c.Testo);
    return CodiceErrore;
}

QString TElencoImmobili::Valore(int Riga, const QString& Colonna) const
{
    const int c = Colonne.indexOf(Colonna);
    return c < 0 || Riga < 0 || Riga >= Righe.size() ? QString() : Righe.at(Riga).value(c);
}

void TElencoImmobili::SetValore(int Riga, const QString& Colonna, const QString& Valore)
{
    const int c = Colonne.indexOf(Colonna);
    if (c >= 0 && Riga >= 0 && Riga < Righe.size())
        Righe[Riga][c] = Valore.left(Dimensioni.at(c));
}

bool LeggiElencoImmobili(const QString& Xml, TTipoElenco Tipo, TElencoImmobili& Elenco, QString& Errore,
                         const QHash<QString, QString>& Categorie)
{
    Elenco = TElencoImmobili();
    Errore.clear();
    TLivelli l;
    if (!livelli(Xml, l, Errore))
        return false;
    TInfoElencoImmobili& i = Elenco.Info;
    i.TransazioneData = l.Transazione.attribute(QStringLiteral("data")).left(19).replace(QLatin1Char('T'), QLatin1Char(' '));
    i.TickedId = testo(l.Transazione, "TICKETID", nullptr);
    i.RecAccountCodice = testo(l.Account, "CODICE", nullptr);
    i.RecAccountQta = testo(l.Account, "CODICE", "qta");
    i.NroPag = testo(l.Paginazione, "NroPag", nullptr);
    i.PagCorrente = testo(l.Paginazione, "PagCorrente", nullptr);
    i.NroRigheTot = testo(l.Paginazione, "NroRigheTot", nullptr);
    i.ProdottoCd = l.Prodotto.attribute(QStringLiteral("cd"));
    i.ProdottoFmt = l.Prodotto.attribute(QStringLiteral("fmt"));

    const std::vector<TColonnaElenco> cc = colonne(Tipo);
    for (const TColonnaElenco& c : cc) {
        Elenco.Colonne << QString::fromUtf8(c.Nome);
        Elenco.Dimensioni << c.Dimensione;
    }
    const QString tipo = Tipo == teFabbricati ? QStringLiteral("F") : QStringLiteral("T");
    const int descrizione = Elenco.Colonne.indexOf(QStringLiteral("Categoria_descr"));
    const int codice = Elenco.Colonne.indexOf(QStringLiteral("Categoria_codice"));
    int proprieta = 0;
    for (const QDomElement& soggetto : l.Soggetti)
        for (const QDomElement& comune : XMLSelectNodes(soggetto, QStringLiteral("elenco-comuni/*")))
            for (const QDomElement& immobile : XMLSelectNodes(comune, QStringLiteral("elenco-immobili/*"))) {
                if (++proprieta > kMaxRigheElenco) {
                    Elenco.Righe.clear();
                    Errore = QStringLiteral("Elenco immobili troppo grande: oltre %1 immobili.").arg(kMaxRigheElenco);
                    return false;
                }
                if (immobile.attribute(QStringLiteral("tipo-catasto")).compare(tipo, Qt::CaseInsensitive) != 0)
                    continue;
                QStringList riga;
                riga.reserve(int(cc.size()));
                for (const TColonnaElenco& c : cc) {
                    QString v;
                    switch (c.Fonte) {
                    case fNessuna: break;
                    case fComuneAttr: v = comune.attribute(QString::fromUtf8(c.Attributo)); break;
                    case fComuneElem: v = testo(comune, c.Elemento, nullptr); break;
                    case fImmElem: v = testo(immobile, c.Elemento, nullptr); break;
                    case fImmAttr: v = testo(immobile, c.Elemento, c.Attributo); break;
                    case fSoggElem: v = testo(soggetto, c.Elemento, nullptr); break;
                    case fSoggAttr: v = soggetto.attribute(QString::fromUtf8(c.Attributo)); break;
                    }
                    if (c.Fonte == fSoggAttr && QLatin1String(c.Attributo) == QLatin1String("dati-aggiornati-al"))
                        v = v.left(10);
                    riga << v.trimmed().left(c.Dimensione);
                }
                if (Tipo == teFabbricati) {
                    const QString d = Categorie.value(riga.at(codice).trimmed());
                    if (!d.trimmed().isEmpty())
                        riga[descrizione] = d.trimmed().left(cc[size_t(descrizione)].Dimensione);
                }
                Elenco.Righe << riga;
            }
    return true;
}

bool ContaElencoImmobili(const QString& Xml, int& Terreni, int& Fabbricati)
{
    Terreni = Fabbricati = 0;
    TLivelli l;
    QString errore;
    if (!livelli(Xml, l, errore))
        return false;
    for (const QDomElement& soggetto : l.Soggetti)
        for (const QDomElement& comune : XMLSelectNodes(soggetto, QStringLiteral("elenco-comuni/*")))
            for (const QDomElement& immobile : XMLSelectNodes(comune, QStringLiteral("elenco-immobili/*"))) {
                if (immobile.attribute(QStringLiteral("tipo-catasto")).compare(QLatin1String("T"), Qt::CaseInsensitive) == 0)
                    ++Terreni;
                else
                    ++Fabbricati;
            }
    return true;
}

QString PercentualePossessoDaTitolarita(const QString& Titolarita)
{
    QString filtrato;
    for (const QChar c : Titolarita)
        if (c.isDigit() && c.unicode() < 128)
            filtrato += c;
        else if (c == QLatin1Char('/'))
            filtrato += c;
    const qsizetype barra = filtrato.indexOf(QLatin1Char('/'));
    if (barra < 0)
        return QString();
    // At most 15 digits a side: a longer number is no share of a property.
    const QString a = filtrato.left(barra).trimmed(), b = filtrato.mid(barra + 1).trimmed();
    if (a.isEmpty() || b.isEmpty() || a.size() > 15 || b.size() > 15 || b.contains(QLatin1Char('/')))
        return QString();
    const double n = a.toDouble(), d = b.toDouble();
    if (n == 0 || d == 0)
        return QString();
    double p = n / d * 100;
    if (p > 100)
        p = 0;
    // The shortest decimal text, with the decimal comma.
    QString t = QString::number(p, 'g', 15);
    if (t.contains(QLatin1Char('e')))
        return QString();
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}
