// The passage of one debt or one credit of the return into the F24 archive.
// What the payments component has recorded is respected: a debt whose forms
// are blocked or paid is still brought to the new amount, with a warning;
// a credit whose locked usages exceed the new amount is left as it is.
#include "property/f24/archiviof24.h"

#include <QDate>

#include "property/f24/archiviof24_interno.h"
#include "property/utilizzicredito.h"

using namespace qrv::f24;

namespace {

const QString kDebitoF24 = QStringLiteral("PassaDebito_V12_x2025");
const QString kCreditoF24 = QStringLiteral("PassaCredito_V12_x2025");

// The condition that names one debt, the same for reading its stored state
// and for finding the row to write: a second row of the same debt is never
// added because a code that the read ignores (the region) has changed.
QString chiaveDebitoF24(const TDebitoF24& d)
{
    QString c = Uguale(QStringLiteral("key1"), d.CodiceFiscale) + QStringLiteral(" and ")
                + Uguale(QStringLiteral("provenienz"), d.Provenienza) + QStringLiteral(" and ")
                + Uguale(QStringLiteral("annoprove"), d.AnnoProvenienza) + QStringLiteral(" and tipoimpost = ")
                + QString::number(d.TipoImposta);
    if (!d.CodiceTributo.trimmed().isEmpty())
        c += QStringLiteral(" and ") + Uguale(QStringLiteral("cod_trib_"), d.CodiceTributo.trimmed());
    if (!d.Matricola.trimmed().isEmpty())
        c += QStringLiteral(" and ") + Uguale(QStringLiteral("matricolai"), d.Matricola.trimmed());
    if (d.TipoImposta == 99)
        c += QStringLiteral(" and ") + Uguale(QStringLiteral("codiceregi"), d.CodiceRegione);
    return c;
}

TImporto minimoDebitoF24(int TipoMinimo)
{
    switch (TipoMinimo) {
    case 1: return TImporto(12);
    case 2:
    case 3: return TImporto::Da(QStringLiteral("10.33"));
    default: return TImporto();
    }
}

// The columns the passage writes, in the order of the archive's row.
QStringList colonneDebitoF24(const TDebitoF24& d, QStringList& valori)
{
    QStringList c{QStringLiteral("provenienz"), QStringLiteral("annoprove")};
    valori = {Virgolette(d.Provenienza), Virgolette(d.AnnoProvenienza)};
    if (!d.CodiceTributo.trimmed().isEmpty()) {
        c << QStringLiteral("cod_trib_");
        valori << Virgolette(d.CodiceTributo.trimmed());
    }
    const auto testo = [&](const char* col, const QString& v) {
        c << QString::fromLatin1(col);
        valori << Virgolette(v);
    };
    const auto numero = [&](const char* col, const QString& v) {
        c << QString::fromLatin1(col);
        valori << v;
    };
    numero("tipoimpost", QString::number(d.TipoImposta));
    numero("flagrate", QString::number(d.FlagRate));
    testo("codiceregi", d.CodiceRegione);
    numero("reg_rip_", QString::number(d.RegRip == 0 ? 100 : d.RegRip));
    numero("impostadeb", Numero(d.Importo));
    numero("rate", QString::number(d.Rate));
    testo("periodo", d.Periodo);
    testo("matricolai", d.Matricola);
    testo("ici_ravved", d.IciRavvedimento);
    testo("ici_immob", d.IciImmobili);
    testo("ici_accont", d.IciAcconto);
    testo("ici_saldo", d.IciSaldo);
    numero("ici_n_immo", QString::number(d.IciNumeroImmobili));
    numero("ici_detraz", Numero(d.IciDetrazione));
    testo("accise_pr", d.AccisePr);
    testo("accise_mes", d.AcciseMese);
    testo("accise_id", d.AcciseId);
    return c;
}

// The warning about a debt whose forms can no longer change.
void avvisaDebitoBloccatoF24(const TDebitoF24& d, TImporto Memorizzato)
{
    QStringList righe{QStringLiteral("Le deleghe F24 contenenti il "),
                      QStringLiteral("debito: ") + d.Descrizione,
                      QStringLiteral("risultano BLOCCATE o con data antecedente!!"),
                      QStringLiteral("il nuovo valore è pari a: ") + TestoImporto(d.Importo),
                      QStringLiteral("mentre nell'archivio è presente: ") + TestoImporto(Memorizzato),
                      QStringLiteral(" "),
                      QStringLiteral("Si consiglia di sbloccare le deleghe non versate.")};
    if (d.Importo > Memorizzato)
        righe << QStringLiteral(" ") << QStringLiteral("Nel caso di rate versate in misura inferiore, ")
              << QStringLiteral("verificare la situazione !!! ");
    else
        righe << QStringLiteral(" ")
              << QStringLiteral("Nel caso di rate versate in misura superiore compilare l'apposito quadro RX o VX (se IVA "
                                "presentata autonoma), presente nella dichiarazione !!!");
    ViewMessaggio(righe, QString(), mtWarning);
}

// The credit's row: its key names it by tribute code, year and registration
// number, and a credit without a tribute code by its description too.
QString chiaveCreditoF24(const TCreditoF24& c)
{
    QString k = Uguale(QStringLiteral("key1"), c.CodiceFiscale) + QStringLiteral(" and ")
                + Uguale(QStringLiteral("c_t_"), c.CodiceTributo.trimmed()) + QStringLiteral(" and ")
                + Uguale(QStringLiteral("anno"), c.Anno) + QStringLiteral(" and ")
                + Uguale(QStringLiteral("matricolai"), c.Matricola.trimmed());
    if (c.CodiceTributo.trimmed().isEmpty())
        k += QStringLiteral(" and ") + Uguale(QStringLiteral("descrizion"), c.Descrizione.trimmed());
    return k;
}

// Writes (or with Rimuovi deletes, with its unlocked usages) the credit's row.
void aggiornaRigaCreditoF24(const TCreditoF24& c, bool Rimuovi)
{
    const QString t = Tabella(IdResCreditiF24, kCreditoF24);
    TUniQuery* q = Interroga(QStringLiteral("select key2, id_unico from ") + t + QStringLiteral(" where ") + chiaveCreditoF24(c)
                             + QStringLiteral(" order by key2"));
    const bool trovato = !q->IsEmpty();
    int key2 = 0;
    QString idUnico;
    if (trovato) {
        q->First();
        key2 = q->Field(0)->AsString().toInt();
        idUnico = TestoCampo(q->Field(1));
    }
    ChiudiQuery(q);
    const QString riga = Uguale(QStringLiteral("key1"), c.CodiceFiscale) + QStringLiteral(" and key2 = ") + QString::number(key2);
    if (Rimuovi) {
        if (!trovato)
            return;
        RimuovoUtilizzoCrediti_byID(idUnico, c.CodiceFiscale);
        Esegui(QStringLiteral("delete from ") + t + QStringLiteral(" where ") + riga);
        return;
    }
    // The annual VAT credit may be kept out of automatic offsetting.
    QString blocca;
    if (c.CodiceTributo.trimmed() == QLatin1String("6099") && c.Importo > TImporto()) {
        const int r = ViewQueryMessaggioTesto(QStringLiteral("Devo trasferire un credito iva di un importo pari a: ")
                                                  + TestoImporto(c.Importo)
                                                  + QStringLiteral(" lo vuoi utilizzare automaticamente in compensazione?"),
                                              QString(), mtConfirmation, {mbYes, mbNo}, mbYes);
        if (r == mrNo)
            blocca = QStringLiteral("X");
    }
    const QString importi = QStringLiteral("importo = ") + Numero(c.Importo) + QStringLiteral(", maximporto = ")
                            + Numero(c.Importo) + QStringLiteral(", blocca = ") + Virgolette(blocca);
    if (trovato) {
        Esegui(QStringLiteral("update ") + t + QStringLiteral(" set provenienz = ") + Virgolette(c.Provenienza)
               + QStringLiteral(", ") + importi + QStringLiteral(" where ") + riga);
        return;
    }
    QString sezione, formato;
    TImporto minimo;
    Get_CT_versamenti(c.CodiceTributo.trimmed(), sezione, formato, minimo);
    const int nuovo = SQLGetMax(t, QStringLiteral("key2"), Uguale(QStringLiteral("key1"), c.CodiceFiscale), 0).toInt() + 1;
    const QStringList colonne{
        "key1",      "key2",       "datariferi", "c_t_",       "anno",       "sezionef24", "maxdata",   "blocca",
        "comune",    "regione",    "sede_inps",  "matricolai", "periododal", "periodoal",  "inailcc",   "inailrifer",
        "inailnumer", "ente",      "entecodice", "rateazione", "provenienz", "id_unico",   "importo",   "maximporto",
        "descrizion"};
    const QStringList valori{Virgolette(c.CodiceFiscale),
                             QString::number(nuovo),
                             Virgolette(c.DataRiferimento),
                             Virgolette(c.CodiceTributo.trimmed()),
                             Virgolette(c.Anno),
                             Virgolette(sezione),
                             Virgolette(c.MaxData),
                             Virgolette(blocca),
                             Virgolette(c.Comune),
                             Virgolette(c.Regione),
                             Virgolette(c.SedeInps),
                             Virgolette(c.Matricola.trimmed()),
                             Virgolette(c.PeriodoDal),
                             Virgolette(c.PeriodoAl),
                             Virgolette(QString()),
                             Virgolette(QString()),
                             Virgolette(QString()),
                             Virgolette(QString()),
                             Virgolette(QString()),
                             Virgolette(formato),
                             Virgolette(c.Provenienza),
                             Virgolette(NuovoIdUnicoF24()),
                             Numero(c.Importo),
                             Numero(c.Importo),
                             Virgolette(c.Descrizione.trimmed())};
    Esegui(QStringLiteral("insert into ") + t + QStringLiteral(" (") + colonne.join(QStringLiteral(", "))
           + QStringLiteral(") values (") + valori.join(QStringLiteral(", ")) + QStringLiteral(")"));
}

} // namespace

void PassaDebito_V12_x2025(const TDebitoF24& d)
{
    try {
        Esiste_FRD(d.CodiceFiscale);
        const QString t = Tabella(IdResDebitiF24, kDebitoF24);

        // The stored state: the debt's first row, its amount, and whether a
        // form of it can no longer change (historical, past-dated, or paid
        // ahead of its date).
        QString colonneId;
        for (int k = 0; k <= 10; ++k)
            colonneId += QStringLiteral(", id_f24_%1").arg(k);
        TUniQuery* q = Interroga(QStringLiteral("select key2, impostadeb") + colonneId + QStringLiteral(" from ") + t
                                 + QStringLiteral(" where ") + chiaveDebitoF24(d) + QStringLiteral(" order by key2"));
        int key2 = 0;
        TImporto memorizzato;
        bool bloccato = false;
        if (!q->IsEmpty()) {
            q->First();
            key2 = q->Field(0)->AsString().toInt();
            memorizzato = ImportoCampo(q->Field(1));
            for (int k = 0; k <= 10 && !bloccato; ++k) {
                const QString id = TestoCampo(q->Field(k + 2));
                bloccato = !id.isEmpty()
                           && (Check_F24byID_Bloccato(id, d.CodiceFiscale) || Check_F24byID_Pagato(id, d.CodiceFiscale));
            }
        }
        ChiudiQuery(q);

        if (d.Provenienza.trimmed().toInt() < 11 && d.TipoImposta == 0)
            RaiseEccezioneRighe({QStringLiteral("errore interno (n. 1705)... contattare il servizio assistenza"),
                                 TestoImporto(d.Importo), d.CodiceFiscale},
                                kDebitoF24);
        const TImporto minimo = minimoDebitoF24(d.TipoMinimo);
        if (d.FlagRate <= 0 && d.Importo > TImporto()) {
            ViewMessaggio({QStringLiteral("Non è stato inserito il campo FLAG RATEAZIONE!!")},
                          QStringLiteral("ver. 13.4.9"), mtError);
            return;
        }

        TTransazioneF24 tr;
        const bool esiste = key2 > 0;
        const QString riga = Uguale(QStringLiteral("key1"), d.CodiceFiscale) + QStringLiteral(" and key2 = ")
                             + QString::number(key2);
        const bool avvisa = bloccato && d.Importo != memorizzato;
        if (avvisa || d.Importo > minimo) {
            QStringList valori;
            const QStringList colonne = colonneDebitoF24(d, valori);
            if (esiste) {
                QStringList assegna;
                for (qsizetype i = 0; i < colonne.size(); ++i)
                    assegna << colonne.at(i) + QStringLiteral(" = ") + valori.at(i);
                Esegui(QStringLiteral("update ") + t + QStringLiteral(" set ") + assegna.join(QStringLiteral(", "))
                       + QStringLiteral(" where ") + riga);
            } else {
                const int nuovo =
                    SQLGetMax(t, QStringLiteral("key2"), Uguale(QStringLiteral("key1"), d.CodiceFiscale), 0).toInt() + 1;
                Esegui(QStringLiteral("insert into ") + t + QStringLiteral(" (key1, key2, ") + colonne.join(QStringLiteral(", "))
                       + QStringLiteral(") values (") + Virgolette(d.CodiceFiscale) + QStringLiteral(", ")
                       + QString::number(nuovo) + QStringLiteral(", ") + valori.join(QStringLiteral(", ")) + QStringLiteral(")"));
            }
        } else if (esiste) {
            // At the minimum or below the debt leaves the archive.
            Esegui(QStringLiteral("delete from ") + t + QStringLiteral(" where ") + riga);
        }
        if (!RicompattaElementi(t, d.CodiceFiscale))
            throw qrv::EAbort();
        SegnalaRicalcoloRateF24(d.CodiceFiscale);
        tr.Conferma();
        if (avvisa)
            avvisaDebitoBloccatoF24(d, memorizzato);
    } catch (const qrv::EAbort&) {
    } catch (...) {
        GestisciEccezioneRighe(kDebitoF24, {QStringLiteral("Codice fiscale: ") + d.CodiceFiscale,
                                            QStringLiteral("Tipo imposta: ") + QString::number(d.TipoImposta)});
    }
}

void PassaCredito_V12_x2025(const TCreditoF24& c)
{
    QString t;
    try {
        t = Tabella(IdResCreditiF24, kCreditoF24);
        const QString utilizzi = Tabella(IdResUtilizziF24, kCreditoF24);
        const TImporto nuovo = c.Importo;
        TImporto memorizzato, bloccato;
        QString idUnico;
        TUniQuery* q = Interroga(QStringLiteral("select importo, id_unico from ") + t + QStringLiteral(" where ")
                                 + chiaveCreditoF24(c) + QStringLiteral(" order by key2"));
        const bool esiste = !q->IsEmpty();
        if (esiste) {
            q->First();
            memorizzato = ImportoCampo(q->Field(0));
            idUnico = TestoCampo(q->Field(1));
        }
        ChiudiQuery(q);
        if (nuovo == memorizzato)
            return;
        // Usages that can no longer change: historical, or dated before today.
        if (esiste) {
            TUniQuery* u = Interroga(QStringLiteral("select importo, data_rif, storico from ") + utilizzi
                                     + QStringLiteral(" where ") + Uguale(QStringLiteral("key1"), c.CodiceFiscale)
                                     + QStringLiteral(" and ") + Uguale(QStringLiteral("id_unico"), idUnico));
            for (u->First(); !u->Eof(); u->Next()) {
                const QDate data = DataCampo(u->Field(1));
                if (TestoCampo(u->Field(2)).compare(QLatin1String("X"), Qt::CaseInsensitive) == 0
                    || (data.isValid() && data < QDate::currentDate()))
                    bloccato += ImportoCampo(u->Field(0));
            }
            ChiudiQuery(u);
        }
        const auto avviso = [&](const QStringList& consiglio) {
            QStringList righe{QStringLiteral("Gli utilizzi dei crediti con CT: ") + c.CodiceTributo
                                  + QStringLiteral(" risultano BLOCCATI o utilizzati con data antecedente!!"),
                              QStringLiteral(" il nuovo valore è pari a: ") + TestoImporto(nuovo),
                              QStringLiteral(" mentre nell'archivio è presente: ") + TestoImporto(memorizzato),
                              QStringLiteral(" risulta un utilizzo pari a: ") + TestoImporto(bloccato),
                              QStringLiteral(" ")};
            righe << consiglio << QStringLiteral(" ")
                  << QStringLiteral("Nel caso di reale utilizzo verificare attentamente la situazione !!!");
            ViewMessaggio(righe, QString(), mtWarning);
        };
        // More: written. None: removed with its usages, unless locked ones
        // remain. Less: written, unless the locked usages exceed it.
        enum { Scrivi, Rimuovi, Lascia } azione = Scrivi;
        if (nuovo.Zero() && bloccato > TImporto()) {
            azione = Lascia;
            avviso({QStringLiteral("Si consiglia di sbloccare le deleghe non versate dove è presente il credito ")});
        } else if (nuovo.Zero()) {
            azione = Rimuovi;
        } else if (nuovo < memorizzato && bloccato > nuovo) {
            azione = Lascia;
            avviso({QStringLiteral("Si consiglia di sbloccare l'utilizzo dei crediti per tutte "),
                    QStringLiteral("le deleghe non ancora versate.")});
        }
        TTransazioneF24 tr;
        if (azione != Lascia)
            aggiornaRigaCreditoF24(c, azione == Rimuovi);
        if (!RicompattaElementi(t, c.CodiceFiscale))
            throw qrv::EAbort();
        tr.Conferma();
    } catch (const qrv::EAbort&) {
    } catch (...) {
        GestisciEccezioneRighe(kCreditoF24, {QStringLiteral("Codice fiscale: ") + c.CodiceFiscale,
                                             QStringLiteral("Codice tributo: ") + c.CodiceTributo});
    }
}
