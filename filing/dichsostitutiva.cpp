/*
 * Prints a one-page text PDF for each return flagged in RF. The batch function selects the keys,
 * then handles them one by one: it builds a text layout, fills that same object through its
 * field-writer interface from the frontispiece row and the registry cards, and hands its lines to
 * the PDF writer. Layout and filling meet in the field names, spelled as literals on both sides,
 * so a name changed in one must change in the other. Selecting and filling report failure by a
 * bool and an optional text, which the two printing functions turn into messages.
 */
#include "filing/dichsostitutiva.h"

#include "filing/anagraficaunica.h"
#include "filing/sorgentedati.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "platform/italian.h"
#include "print/modulotesto.h"
#include "print/pdfprodotti.h"
#include "print/testopdf.h"
#include "qrv_definizioni.h"

#include <QDir>

#include <algorithm>

namespace {

// Used both for the page's fields and for the PDF writer, so the two stay equal; only field "4" is
// written with 9 instead.
constexpr int kDimensione = 10;

QString unisci(const QString& a, const QString& b)
{
    // The space goes in only between two non-empty parts: "A" and "" give "A", with no trailing
    // blank.
    if (a.isEmpty())
        return b;
    return b.isEmpty() ? a : a + QLatin1Char(' ') + b;
}

// The file of one taxpayer's document: code, product, description (without
// '/'), cut to 35 characters, then ".PDF".
QString nomeFileFinale(const QString& Sigla, const QString& CodiceFiscale, const QString& Descrizione)
{
    QString nome = CodiceFiscale + QLatin1Char('-') + Sigla;
    QString d = Descrizione;
    // A slash left in the description would act as a folder separator once the name is joined to
    // the folder path.
    d.remove(QLatin1Char('/'));
    if (!d.isEmpty())
        nome += QLatin1Char('-') + d;
    // The cut comes before the extension, so ".PDF" is always whole and the name has at most 39
    // characters. With a 16-character code and a 3-letter product the prefix takes 21, leaving 14
    // for the description.
    return nome.left(35) + QStringLiteral(".PDF");
}

} // namespace

bool SelezionaDichiarazioniSostitutive(TSorgenteDati& Sorgente, bool Tipo, QList<TDichiarazioneSelezionata>& Elenco,
                                       QString* Errore)
{
    Elenco.clear();
    const QString fr = Sorgente.NomeTabellaRes(3), rf = Sorgente.NomeTabellaRes(6);
    // A source without these tables counts as having nothing flagged: the answer is true with an
    // empty list, not an error.
    if (fr.isEmpty() || rf.isEmpty() || !Sorgente.EsisteTabella(rf))
        return true;
    const QString flag = QString::fromLatin1(Tipo ? QRV_COL(6, "dichiarazi") : QRV_COL(6, "dichiaraz2"));
    TTabellaDati righe;
    if (!Sorgente.LeggiRighe(rf, QString(), 0, righe)) {
        if (Errore)
            *Errore = QStringLiteral("Tabella ") + rf + QStringLiteral(": ") + Sorgente.Errore();
        return false;
    }
    QStringList chiavi;
    for (int r = 0; r < righe.Righe.size(); ++r) {
        const QString key1 = righe.Valore(r, QStringLiteral("key1")).trimmed();
        // Several flagged rows of one key give one entry. Keys that differ only in case count as
        // the same, and the first spelling met is kept.
        if (righe.Valore(r, flag).trimmed().compare(QLatin1String("X"), Qt::CaseInsensitive) == 0
            && !chiavi.contains(key1, Qt::CaseInsensitive))
            chiavi << key1;
    }
    std::sort(chiavi.begin(), chiavi.end());
    for (const QString& key1 : chiavi) {
        TTabellaDati f;
        // A failure here leaves the entries found so far in Elenco, so the list is complete only
        // when the function returns true.
        if (!Sorgente.LeggiRighe(fr, key1, 0, f)) {
            if (Errore)
                *Errore = QStringLiteral("Tabella ") + fr + QStringLiteral(": ") + Sorgente.Errore();
            return false;
        }
        if (!f.Vuota())
            Elenco << TDichiarazioneSelezionata{key1, f.Valore(0, QString::fromLatin1(QRV_COL(3, "denominazi")))};
    }
    return true;
}

bool StampaPaginaDichiarazioneSostitutiva(TSorgenteDati& Sorgente, const QString& Key, const QDate& Oggi,
                                          TScrittoreCampi& Pagina, QString* Errore)
{
    // Key can be longer than the real code: the frontispiece is looked up by the whole key, the
    // company's registry card by the real code alone.
    const QString reale = CodiceFiscaleReale(Key);
    const QString tabella = Sorgente.NomeTabellaRes(3);
    TTabellaDati fr;
    if (tabella.isEmpty() || !Sorgente.LeggiRighe(tabella, Key, 0, fr)) {
        if (Errore)
            *Errore = QStringLiteral("Tabella ") + tabella + QStringLiteral(": ") + Sorgente.Errore();
        return false;
    }
    // A read that works but finds no row is a failure too, with its own text in place of the
    // source's.
    if (fr.Vuota()) {
        if (Errore)
            *Errore = QStringLiteral("Dichiarazione non trovata: ") + Key;
        return false;
    }
    Pagina.Scrivi(QStringLiteral("4"), reale, alSinistra, 9);

    // The signatory of the return is the frontispiece's representative.
    const QString firmatario = fr.Valore(0, QString::fromLatin1(QRV_COL(3, "cfrappr"))).trimmed();
    TAUdati au;
    // A blank signatory, or one without a registry card, does not stop the print: these fields
    // stay unwritten and the page is still made.
    if (!firmatario.isEmpty() && GetAnagraficaUnica(Sorgente, firmatario, au, false)) {
        Pagina.Scrivi(QStringLiteral("sottoscritto"), unisci(au.Cognome_denominazione, au.Nome), alSinistra, kDimensione);
        if (!au.Luogonascita.isEmpty())
            Pagina.Scrivi(QStringLiteral("nato a"),
                          au.Luogonascita + QStringLiteral(" (") + au.Prov_nascita + QStringLiteral(")"), alSinistra,
                          kDimensione);
        Pagina.Scrivi(QStringLiteral("data di nascita"), au.Datanascita, alCentro, kDimensione);
        Pagina.Scrivi(QStringLiteral("residente"), unisci(au.Comune_residenza, au.Ind_residenza), alSinistra,
                      kDimensione);
    }
    // The same record is reused for the company's card, so the signatory's fields must be written
    // before this call. Without a card all three company fields are skipped, even those taken from
    // the frontispiece.
    if (GetAnagraficaUnica(Sorgente, reale, au, false)) {
        Pagina.Scrivi(QStringLiteral("codice fiscale"), fr.Valore(0, QStringLiteral("key1")).trimmed(), alSinistra,
                      kDimensione);
        Pagina.Scrivi(QStringLiteral("sede legale"), unisci(au.Comune_sede_Legale, au.Ind_sede_Legale), alSinistra,
                      kDimensione);
        Pagina.Scrivi(QStringLiteral("societa"), fr.Valore(0, QString::fromLatin1(QRV_COL(3, "denominazi"))).trimmed(),
                      alSinistra, kDimensione);
    }
    Pagina.Scrivi(QStringLiteral("data"), qrv::formatDateIt(Oggi), alCentro, kDimensione);
    return true;
}

void ModuloDichiarazioneSostitutiva(TModuloTesto& m, bool Tipo)
{
    m.Titolo(QStringLiteral("DICHIARAZIONE SOSTITUTIVA"));
    // The kind changes only this line; the fields are the same for both, so one filling function
    // serves them.
    m.Titolo(Tipo ? QStringLiteral("(resa ai sensi degli artt. 46 e 47 del D.P.R. 28 dicembre 2000, n. 445)")
                  : QStringLiteral("(resa ai sensi degli artt. 46 e 47 del D.P.R. 28 dicembre 2000, n. 445 - "
                                   "soggetti non residenti)"));
    m.Titolo(QString());
    m.Campo(QStringLiteral("4"), QStringLiteral("Codice fiscale della dichiarazione"), 40, true);
    m.Titolo(QString());
    m.Campo(QStringLiteral("sottoscritto"), QStringLiteral("Il sottoscritto"), 50, true);
    m.Campo(QStringLiteral("nato a"), QStringLiteral("nato a"), 50, true);
    m.Campo(QStringLiteral("data di nascita"), QStringLiteral("il"), 12, true);
    m.Campo(QStringLiteral("residente"), QStringLiteral("residente in"), 50, true);
    m.Titolo(QString());
    m.Titolo(QStringLiteral("in qualità di rappresentante legale della società"));
    m.Campo(QStringLiteral("societa"), QStringLiteral("Denominazione"), 50, true);
    m.Campo(QStringLiteral("codice fiscale"), QStringLiteral("Codice fiscale"), 20, true);
    m.Campo(QStringLiteral("sede legale"), QStringLiteral("con sede legale in"), 50, true);
    m.Titolo(QString());
    m.Titolo(QStringLiteral("consapevole delle sanzioni penali previste in caso di dichiarazioni mendaci,"));
    m.Titolo(QStringLiteral("DICHIARA che i dati esposti nella dichiarazione dei redditi sono veritieri."));
    m.Titolo(QString());
    m.Campo(QStringLiteral("data"), QStringLiteral("Data"), 12, true);
    m.Titolo(QString());
    m.Titolo(QStringLiteral("                                                  Firma ____________________________"));
}

bool CallbackDichiarazioneSostitutiva(TSorgenteDati& Sorgente, const QString& Key, bool Tipo, const QString& Cartella,
                                      TFilePdf* File)
{
    const QString descrizione = QStringLiteral("Dichiarazione sostitutiva");
    const QString reale = CodiceFiscaleReale(Key);
    const QString nome = QDir(Cartella).filePath(nomeFileFinale(PrgConf.AppInfo.Sigla, reale, descrizione));
    TModuloTesto modulo;
    ModuloDichiarazioneSostitutiva(modulo, Tipo);
    QString errore;
    // The page is filled first, and a failure there skips the PDF writer, so no file is begun.
    // Whichever step fails leaves its reason in errore.
    if (!StampaPaginaDichiarazioneSostitutiva(Sorgente, Key, QDate::currentDate(), modulo, &errore)
        || !ScriviPdfTesto(modulo.Righe(), nome, kDimensione, false, true, &errore)) {
        ViewMessaggio({QStringLiteral("Impossibile creare la dichiarazione sostitutiva: ") + Key, errore}, QString(),
                      mtError);
        return false;
    }
    // Reached only once the PDF is written: after a failure the caller's record is as it was.
    if (File) {
        TAUdati au;
        *File = TFilePdf{reale, QString(), QString(), nome, descrizione};
        if (GetAnagraficaUnica(Sorgente, reale, au, false)) {
            File->Cognome = au.Cognome_denominazione;
            // A 16-character tax code is a person's; a company's has 11 digits, and its first name
            // stays empty.
            if (reale.size() == 16)
                File->Nome = au.Nome;
        }
    }
    return true;
}

int StampaDichiarazioneSostitutiva(TSorgenteDati& Sorgente, bool Tipo, const QString& Cartella,
                                   QList<TFilePdf>& Prodotti)
{
    QList<TDichiarazioneSelezionata> elenco;
    QString errore;
    if (!SelezionaDichiarazioniSostitutive(Sorgente, Tipo, elenco, &errore)) {
        ViewMessaggio({QStringLiteral("Impossibile leggere le dichiarazioni sostitutive."), errore}, QString(), mtError);
        // A result of 0 can mean a failed selection, an empty one, or that every return failed;
        // only the messages tell them apart.
        return 0;
    }
    if (elenco.isEmpty()) {
        ViewMessaggio({QStringLiteral("Nessuna dichiarazione trovata")}, QString(), mtInformation);
        return 0;
    }
    int fatti = 0;
    for (const TDichiarazioneSelezionata& d : elenco) {
        TFilePdf f;
        // A failed return has already shown its own message, so the loop just goes on without
        // counting it.
        if (CallbackDichiarazioneSostitutiva(Sorgente, d.Key1, Tipo, Cartella, &f)) {
            Prodotti << f;
            ++fatti;
        }
    }
    return fatti;
}
