#pragma once
// The readers of the property-tracing replies, without windows or database:
// the service's answer (its result code and the land-registry reply it
// carries) and the land-registry reply read into the list of buildings or of
// land. Each refuses what it cannot read and never throws.
//
// The reply's levels are the transaction, the account, the paging and the
// product; under the product its subjects, under each subject its
// municipalities, under each municipality its properties, "F" buildings and
// "T" land. A list row holds the property with its municipality and its
// subject. A text larger than kMaxTestoElenco characters, or a reply with
// more than kMaxRigheElenco properties, is refused.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// What a tracing answer says, read without windows (the fuzzed parser).
struct TRispostaRintraccio {
    enum Stato {
        Valida,              // the land-registry reply is in XmlRibes and its outcome is 0
        NonLeggibile,        // the answer or the land-registry reply is no XML document with content
        ErroreServizio,      // "Result/Code" is not 0: Codice, Messaggio
        SenzaXmlRibes,       // no "Dati/XmlRibes"
        SenzaEsito,          // no "WSRBS/TRANSAZIONE/ESITO" in the land-registry reply
        EsitoNegativo,       // the outcome's "codice" is not 0: Codice, Messaggio
    };
    Stato Esito = NonLeggibile;
    QString Codice, Messaggio;
    QString XmlRibes;
    // The lines of the error message for the states that have one (the
    // service's code shown through its table of texts); empty otherwise.
    QStringList RigheErrore() const;
};
TRispostaRintraccio LeggiRispostaRintraccio(const QString& Risposta);

// The request document of the two tracing operations for a tax code.
QString RichiestaRintraccio(const QString& CodiceFiscale);

// The text of a service's error code: the code itself when the table has none.
QString GetMsgCodiceErrore(const QString& CodiceErrore);

enum TTipoElenco { teFabbricati = 0, teTerreni = 1 };

inline constexpr int kMaxTestoElenco = 32 * 1024 * 1024;
inline constexpr int kMaxRigheElenco = 20000;

struct TInfoElencoImmobili {
    QString TransazioneData;  // "2024-05-10 12:34:56"
    QString TickedId;
    QString RecAccountCodice, RecAccountQta;
    QString NroPag, PagCorrente, NroRigheTot;
    QString ProdottoCd, ProdottoFmt;
};

struct TElencoImmobili {
    TInfoElencoImmobili Info;
    QStringList Colonne;       // the list's columns, in order
    QList<int> Dimensioni;     // their sizes
    QList<QStringList> Righe;  // one value per column
    QString Valore(int Riga, const QString& Colonna) const;
    void SetValore(int Riga, const QString& Colonna, const QString& Valore);
};

// Reads a stored reply into the list of Tipo: false when the reply is not
// one (no content, a level missing, no subject) or passes the limits, with
// the reason in Errore. Categorie (code -> description) replaces the
// category description of the buildings.
bool LeggiElencoImmobili(const QString& Xml, TTipoElenco Tipo, TElencoImmobili& Elenco, QString& Errore,
                         const QHash<QString, QString>& Categorie = {});
// Counts the properties of a stored reply: "T" land, anything else a building.
bool ContaElencoImmobili(const QString& Xml, int& Terreni, int& Fabbricati);

// "Proprieta' per 1/2" -> "50"; empty when the text has no usable fraction,
// "0" above 100 %.
QString PercentualePossessoDaTitolarita(const QString& Titolarita);

