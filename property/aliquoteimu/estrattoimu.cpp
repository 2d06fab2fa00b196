#include "property/aliquoteimu/estrattoimu.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>
#include <optional>

#include "database/dataapi.h"
#include "database/dataset.h"
#include "database/dbvalue.h"
#include "framework/messages.h"
#include "framework/waitform.h"
#include "platform/fileesterno.h"

namespace {

// The columns of each record type, in the order their values are built.
const QStringList kColonneC{"key1",     "key2",    "tiporec", "comune",  "provincia", "dataagg",  "c_minimo",
                            "c_delibera", "c_stato", "c_perrata", "c_part", "c_zona",   "c_superf", "c_altitud",
                            "c_nabitanti", "c_tipo"};
const QStringList kColonneA{"key1",         "key2",         "tiporec",       "comune",          "provincia",
                            "dataagg",      "dataelimin",   "a_aliquota",    "a_descraliq",     "a_subaliq",
                            "a_codaliq",    "a_assimilato", "a_ridaliq",     "a_assim_param",   "a_assim_opera",
                            "a_assim_importo", "a_abit_princ", "a_cond_dir"};
const QStringList kColonneD{"key1",         "key2",        "tiporec",     "comune",    "provincia", "dataagg",
                            "dataelimin",   "d_detrazione", "d_descrdetr", "d_coddetraz", "d_subaliq", "d_codaliq"};
const QStringList kColonneP{"key1",     "key2",       "tiporec", "comune",    "provincia", "p_stato",
                            "p_tipo",   "dataelimin", "p_ident", "p_datapub", "p_ndocum",  "p_datadoc"};

// An empty value is stored as nothing: the columns a record type does not
// use stay empty too, and a number column takes no text.
QVariant comeValore(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// Reads the attributes of one element, remembering the last text read for
// the report of a failure.
class Lettore {
public:
    explicit Lettore(QString& ultimo) : ultimo_(ultimo) {}
    QString testo(const QXmlStreamAttributes& a, QLatin1String nome) const
    {
        ultimo_ = a.value(nome).toString();
        return ultimo_;
    }
    QVariant valore(const QXmlStreamAttributes& a, QLatin1String nome) const { return comeValore(testo(a, nome)); }
    QVariant data(const QXmlStreamAttributes& a, QLatin1String nome) const
    {
        return comeValore(NormalizzaDataEstratto(testo(a, nome)));
    }
    QVariant flag(const QXmlStreamAttributes& a, QLatin1String nome) const
    {
        return testo(a, nome).compare(QLatin1String("S"), Qt::CaseInsensitive) == 0 ? QVariant(QStringLiteral("X"))
                                                                                      : QVariant();
    }

private:
    QString& ultimo_;
};

// The element's children one by one; false at its end or at a fault.
bool figlio(QXmlStreamReader& r)
{
    return r.readNextStartElement();
}

// The wanted codes of a list: whole codes, separated by commas, in capitals.
QSet<QString> codiciScelti(const QString& Comuni)
{
    QSet<QString> s;
    for (const QString& c : Comuni.split(QLatin1Char(',')))
        if (const QString t = c.trimmed().toUpper(); !t.isEmpty())
            s.insert(t);
    return s;
}

// Reads a file through to its end: whether it is a well-formed document, and
// what is wrong with it when it is not; Scelti counts the municipalities of
// the document that Scegli wants.
bool benFormato(const QString& NomeFile, QString& errore, const std::function<bool(const QString&)>& Scegli = {},
                int* Scelti = nullptr)
{
    QFile f;
    if (!qrv::openOutsideFile(f, NomeFile, &errore))
        return false;
    QXmlStreamReader r(&f);
    r.setNamespaceProcessing(false);
    bool radice = false;
    int livello = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            radice = true;
            // the municipalities are the children of the document element
            if (++livello == 2 && Scelti && Scegli(r.attributes().value(QLatin1String("codicecatasto")).toString()))
                ++*Scelti;
        } else if (r.isEndElement()) {
            --livello;
        }
    }
    if (r.hasError()) {
        errore = r.errorString() + QStringLiteral(" (riga %1, colonna %2)").arg(r.lineNumber()).arg(r.columnNumber());
        return false;
    }
    if (!radice) {
        errore = QStringLiteral("nessun elemento radice");
        return false;
    }
    return true;
}

} // namespace

QString NormalizzaDataEstratto(const QString& Testo)
{
    const qsizetype blank = Testo.indexOf(QLatin1Char(' '));
    const QString t = blank < 0 ? Testo : Testo.left(blank);
    if (t.size() != 10)
        return QString();
    // An extract repeats a few dates over its hundreds of thousands of rows:
    // each text is judged once (the memory is let go should it grow large).
    thread_local QHash<QString, bool> giudicate;
    if (const auto g = giudicate.constFind(t); g != giudicate.constEnd())
        return *g ? t : QString();
    const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    const bool valida = d.isValid() && d.year() >= 2000 && d.year() <= 2050;
    if (giudicate.size() >= 4096)
        giudicate.clear();
    giudicate.insert(t, valida);
    return valida ? t : QString();
}

bool LeggiEstrattoImu(QIODevice& Origine, const std::function<bool(const QString&)>& Scegli,
                      const std::function<bool(const TComuneEstratto&)>& Comune, QString& Errore)
{
    Errore.clear();
    QXmlStreamReader r(&Origine);
    r.setNamespaceProcessing(false);
    // The document element, whatever its name.
    while (!r.atEnd() && !r.isStartElement())
        r.readNext();
    if (r.isStartElement()) {
        int posizione = -1;
        while (figlio(r)) {
            TComuneEstratto c;
            c.Posizione = ++posizione;
            c.Attributi = r.attributes();
            c.Codice = c.Attributi.value(QLatin1String("codicecatasto")).toString();
            if (!Scegli(c.Codice)) {
                r.skipCurrentElement();
                continue;
            }
            bool statistici = false;
            while (figlio(r)) {
                const QStringView nome = r.qualifiedName();
                std::vector<QXmlStreamAttributes>* lista = nullptr;
                if (nome == QLatin1String("dati")) {
                    while (figlio(r)) {
                        if (!statistici && r.qualifiedName() == QLatin1String("statistici")) {
                            c.Statistici = r.attributes();
                            statistici = true;
                        }
                        r.skipCurrentElement();
                    }
                    continue;
                }
                if (nome == QLatin1String("aliquote"))
                    lista = &c.Aliquote;
                else if (nome == QLatin1String("detrazioni"))
                    lista = &c.Detrazioni;
                else if (nome == QLatin1String("documenti"))
                    lista = &c.Documenti;
                if (!lista) {
                    r.skipCurrentElement();
                    continue;
                }
                while (figlio(r)) {
                    lista->push_back(r.attributes());
                    r.skipCurrentElement();
                }
            }
            if (r.hasError())
                break;
            if (!Comune(c))
                return false;
        }
        // What follows the document element must be well-formed too.
        while (!r.hasError() && !r.atEnd())
            r.readNext();
    } else if (!r.hasError()) {
        r.raiseError(QStringLiteral("nessun elemento radice"));
    }
    if (r.hasError()) {
        Errore = r.errorString() + QStringLiteral(" (riga %1, colonna %2)").arg(r.lineNumber()).arg(r.columnNumber());
        return false;
    }
    return true;
}

bool CaricaFileXML(const QString& NomeFile, qrv::TDataSet* Tabella, qrv::TDataSet* QComuni, const QString& Comuni,
                   TWaitForm* WaitForm)
{
    return CaricaFileXMLPerComune(NomeFile, Tabella, QComuni, Comuni, WaitForm, {});
}

namespace {

// The rows of a municipality made as the table would hold them once
// appended, without appending them: one new row of the table is kept open,
// each value converted by the table's field as an append converts it, and
// the row made of the new row's initial values with the converted ones in
// their columns (a field's conversion touches its own column alone).
class Compositore {
public:
    explicit Compositore(qrv::TDataSet* Tabella) : tabella_(Tabella) {}
    ~Compositore()
    {
        if (aperta_)
            tabella_->Cancel();
    }
    Compositore(const Compositore&) = delete;
    Compositore& operator=(const Compositore&) = delete;

    // The row of the columns' values into Righe; false (said as appending it
    // says it) when a column is missing or a field refuses its value.
    bool aggiungi(const QStringList& Colonne, const QVariantList& Valori, std::vector<qrv::Row>& Righe)
    {
        if (!aperta_) {
            tabella_->Append();
            aperta_ = true;
            for (int i = 0; i < tabella_->FieldCount(); ++i)
                iniziali_.push_back(tabella_->valueAt(i));
            convertiti_.assign(iniziali_.size(), {});
        }
        std::vector<TField*>& campi = campi_[&Colonne];
        if (campi.empty())
            for (const QString& c : Colonne)
                campi.push_back(tabella_->FindField(c));
        bool fatto = Colonne.size() == Valori.size() && std::find(campi.begin(), campi.end(), nullptr) == campi.end();
        if (fatto) {
            qrv::Row riga = iniziali_;
            try {
                for (qsizetype i = 0; i < Valori.size(); ++i) {
                    TField* f = campi[size_t(i)];
                    const size_t n = size_t(f->FieldNo() - 1);
                    riga[n] = converti(f, n, Valori[i]);
                }
                Righe.push_back(std::move(riga));
            } catch (...) {
                fatto = false;
            }
        }
        if (fatto)
            return true;
        // The refusal said as the append of the row says it.
        tabella_->Cancel();
        aperta_ = false;
        iniziali_.clear();
        tabella_->Append();
        if (SetValoreCampo(tabella_, Colonne, Valori, true)) {
            tabella_->Cancel();
            return true;
        }
        tabella_->Cancel();
        return false;
    }

private:
    // The value as the field N keeps it once set. The texts of a column
    // repeat over the extract's rows (codes, rates, dates, descriptions), and
    // most columns of a record type are empty: each text, and nothing, is
    // converted once per field (the texts let go should they grow many); a
    // value the field refuses is refused each time.
    QVariant converti(TField* f, size_t N, const QVariant& v)
    {
        TConvertiti& c = convertiti_[N];
        // (an empty text is not taken for a null one: it is converted each time)
        const bool testo = v.typeId() == QMetaType::QString && !static_cast<const QString*>(v.constData())->isEmpty();
        const bool nullo = !v.isValid();
        if (testo)
            if (const auto t = c.Testi.constFind(*static_cast<const QString*>(v.constData())); t != c.Testi.constEnd())
                return *t;
        if (nullo && c.Nullo)
            return *c.Nullo;
        switch (f->DataType()) {
        case qrv::FieldKind::BCD:
        case qrv::FieldKind::FMTBCD: f->SetValue(qrv::isValoreVuoto(v) ? QVariant(0) : v); break;
        case qrv::FieldKind::Date: f->SetValue(qrv::testoValore(v)); break;
        default: f->SetValue(v); break;
        }
        QVariant valore = tabella_->valueAt(int(N));
        if (testo) {
            if (c.Testi.size() >= 1024)
                c.Testi.clear();
            c.Testi.insert(*static_cast<const QString*>(v.constData()), valore);
        } else if (nullo) {
            c.Nullo = valore;
        }
        return valore;
    }

    struct TConvertiti {
        QHash<QString, QVariant> Testi;
        std::optional<QVariant> Nullo;
    };
    qrv::TDataSet* tabella_;
    bool aperta_ = false;
    qrv::Row iniziali_;
    std::vector<TConvertiti> convertiti_;  // per field
    QHash<const QStringList*, std::vector<TField*>> campi_;
};

bool caricaPerComune(const QString& NomeFile, qrv::TDataSet* Tabella, qrv::TDataSet* QComuni, const QString& Comuni,
                     TWaitForm* WaitForm, const TComuneCaricato& Comune, const TRigheComuneCaricato& Righe);

} // namespace

bool CaricaFileXMLPerComune(const QString& NomeFile, qrv::TDataSet* Tabella, qrv::TDataSet* QComuni,
                            const QString& Comuni, TWaitForm* WaitForm, const TComuneCaricato& Comune)
{
    return caricaPerComune(NomeFile, Tabella, QComuni, Comuni, WaitForm, Comune, {});
}

bool CaricaRigheXMLPerComune(const QString& NomeFile, qrv::TDataSet* Tabella, qrv::TDataSet* QComuni,
                             const QString& Comuni, TWaitForm* WaitForm, const TRigheComuneCaricato& Comune)
{
    return caricaPerComune(NomeFile, Tabella, QComuni, Comuni, WaitForm, {}, Comune);
}

namespace {

// The load of CaricaFileXMLPerComune (Comune) or CaricaRigheXMLPerComune (Righe).
bool caricaPerComune(const QString& NomeFile, qrv::TDataSet* Tabella, qrv::TDataSet* QComuni, const QString& Comuni,
                     TWaitForm* WaitForm, const TComuneCaricato& Comune, const TRigheComuneCaricato& Righe)
{
    struct RigaAttesa {
        TWaitForm* w;
        void operator()(const QString& t) const
        {
            if (w)
                w->SetRiga(4, t);
        }
        ~RigaAttesa() { (*this)(QString()); }
    } riga4{WaitForm};

    QString codice, nomeComune, provincia, ultimo;
    try {
        if (!QFileInfo::exists(NomeFile)) {
            ViewMessaggio({QStringLiteral("File non trovato: ") + NomeFile}, QString(), mtError);
            return false;
        }
        const QSet<QString> scelti = codiciScelti(Comuni);
        auto scegli = [&](const QString& c) { return !c.isEmpty() && scelti.contains(c.trimmed().toUpper()); };
        // The whole file is checked before a row is written, so that a
        // damaged extract adds nothing to the table.
        QString errore;
        int inFile = 0;
        if (!benFormato(NomeFile, errore, scegli, &inFile)) {
            try {
                RaiseEccezioneRighe({QStringLiteral("Documento XML non valido"), errore});
            } catch (...) {
                GestisciEccezioneRighe(QStringLiteral("XMLLoadDocument"), {QStringLiteral("Nome file: ") + NomeFile});
            }
            return false;
        }
        if (!Tabella)
            return false;

        const int totale = int(scelti.size());
        // Name and province of every municipality, read once.
        QHash<QString, std::pair<QString, QString>> anagrafe;
        if (QComuni && QComuni->Active()) {
            const TField* k = QComuni->FindField(QStringLiteral("key1"));
            const TField* n = QComuni->FindField(QStringLiteral("comune"));
            const TField* p = QComuni->FindField(QStringLiteral("prov"));
            if (k) {
                const int segno = QComuni->GetBookmark();
                for (QComuni->First(); !QComuni->Eof(); QComuni->Next()) {
                    const QString chiave = k->AsString().trimmed().toUpper();
                    if (!anagrafe.contains(chiave))
                        anagrafe.insert(chiave, {n ? n->AsString() : QString(), p ? p->AsString() : QString()});
                }
                if (QComuni->BookmarkValid(segno))
                    QComuni->GotoBookmark(segno);
            }
        }

        QFile f;
        QString nonAperto;
        if (!qrv::openOutsideFile(f, NomeFile, &nonAperto))
            RaiseEccezioneRighe({QStringLiteral("File non leggibile"), nonAperto});
        const Lettore l(ultimo);
        int k = 0;
        bool scritto = true;
        std::optional<Compositore> compositore;
        if (Righe)
            compositore.emplace(Tabella);
        std::vector<qrv::Row> righe;
        auto aggiungi = [&](const QStringList& colonne, const QVariantList& valori) {
            if (compositore)
                return compositore->aggiungi(colonne, valori, righe);
            Tabella->Append();
            if (!SetValoreCampo(Tabella, colonne, valori, true)) {
                Tabella->Cancel();
                return false;
            }
            Tabella->Post();
            return true;
        };
        bool fermato = false;
        auto comune = [&](const TComuneEstratto& c) {
            codice = c.Codice;
            ++k;
            riga4(QStringLiteral("Comune %1 di %2").arg(k).arg(totale));
            const auto trovato = anagrafe.value(codice.trimmed().toUpper());
            nomeComune = trovato.first;
            provincia = trovato.second;
            const QVariant vCodice(codice), vComune = comeValore(nomeComune), vProv = comeValore(provincia);
            const QXmlStreamAttributes& a = c.Attributi;
            const QXmlStreamAttributes& s = c.Statistici;
            using L = QLatin1String;
            if (!aggiungi(kColonneC, {vCodice, c.Posizione + 1, QStringLiteral("C"), vComune, vProv, l.data(a, L("ultimamodifica")),
                                      l.valore(a, L("importominimo")), l.flag(a, L("hadeliberato")), l.valore(a, L("stato")),
                                      l.valore(a, L("perrata")), l.valore(a, L("part")), l.valore(s, L("zona")),
                                      l.valore(s, L("superficie")), l.valore(s, L("altitudine")), l.valore(s, L("abitanti")),
                                      l.valore(s, L("tipo"))}))
                return scritto = false;
            int j = 0;
            for (const QXmlStreamAttributes& e : c.Aliquote)
                if (!aggiungi(kColonneA, {vCodice, ++j, QStringLiteral("A"), vComune, vProv, l.data(e, L("ultimamodifica")),
                                          l.data(e, L("dataeliminazione")), l.valore(e, L("valore")),
                                          l.valore(e, L("descrizione")), l.valore(e, L("sub")), l.valore(e, L("codice")),
                                          l.flag(e, L("assimilato")), l.valore(e, L("riduzione")), l.valore(e, L("par")),
                                          l.valore(e, L("ope")), l.valore(e, L("imp")), l.flag(e, L("abpri")),
                                          l.flag(e, L("condir"))}))
                    return scritto = false;
            j = 0;
            for (const QXmlStreamAttributes& e : c.Detrazioni)
                if (!aggiungi(kColonneD, {vCodice, ++j, QStringLiteral("D"), vComune, vProv, l.data(e, L("ultimamodifica")),
                                          l.data(e, L("dataeliminazione")), l.valore(e, L("valore")),
                                          l.valore(e, L("descrizione")), l.valore(e, L("codice")),
                                          l.valore(e, L("aliquotasub")), l.valore(e, L("aliquotacodice"))}))
                    return scritto = false;
            j = 0;
            for (const QXmlStreamAttributes& e : c.Documenti)
                if (!aggiungi(kColonneP, {vCodice, ++j, QStringLiteral("P"), vComune, vProv, l.valore(e, L("stato")),
                                          l.valore(e, L("tipo")), l.data(e, L("dataeliminazione")), l.valore(e, L("id")),
                                          l.data(e, L("datapubblicazione")), l.valore(e, L("numero")),
                                          l.data(e, L("data"))}))
                    return scritto = false;
            if (Comune && !Comune(codice, k, inFile))
                return !(fermato = true);
            if (Righe) {
                const bool avanti = Righe(codice, k, inFile, righe);
                righe.clear();
                if (!avanti)
                    return !(fermato = true);
            }
            return true;
        };
        if (!LeggiEstrattoImu(f, scegli, comune, errore)) {
            if (!scritto || fermato)
                return false;
            // The file changed under the reading after it was checked.
            RaiseEccezioneRighe({QStringLiteral("Documento XML non valido"), errore});
        }
        return true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CaricaFileXML"),
                               {QStringLiteral("Codice comune: ") + codice, QStringLiteral("Comune: ") + nomeComune,
                                QStringLiteral("Provincia: ") + provincia, QStringLiteral("Valore : ") + ultimo});
        return false;
    }
}

} // namespace
