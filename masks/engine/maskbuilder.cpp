#include "masks/engine/maskbuilder.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "database/resinfo.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "platform/errors.h"
#include "platform/inifile.h"
#include "framework/waitform.h"
#include "masks/core/helpcampi.h"
#include "masks/core/layoutmask.h"
#include "masks/core/tipiinput.h"
#include "masks/engine/maskform.h"
#include "masks/engine/maskobj.h"

namespace {

void footer(TMaskForm& f, const char* testo, int posizione)
{
    if (f.ProgressForm)
        f.ProgressForm->SetFooter(QString::fromLatin1(testo), posizione);
}

// The keys of one section of a resource description.
TLettoreChiavi lettoreRes(const TMemIniFile& ini, const QString& sezione)
{
    return [&ini, sezione](const QString& chiave) -> std::optional<QString> {
        if (!ini.ValueExists(sezione, chiave))
            return std::nullopt;
        return ini.ReadString(sezione, chiave, QString());
    };
}

// What a section's form is made from, read from its description and layout
// texts: the layout, the fields in column order with the layout's extra
// fields after them, and where each stands. Reading them was a fifth of
// opening the largest section; they are kept beside the texts they were
// read from, and the texts are asked for again at every opening, so a
// changed description or layout is read afresh.
struct TModelloMaschera {
    int idRes = 0;
    QByteArray improntaRes;
    QString testoLayout;
    std::shared_ptr<const TLayoutMask> layout;
    std::vector<TResInfoData> campi;
    std::shared_ptr<const std::vector<TPiazzamentoCampo>> piazzati;
    // The form's pages as the layout gives them.
    std::vector<TPaginaForm> pagine;
};

std::shared_ptr<const TModelloMaschera> leggiModello(const TResInfo& ri, int IdRes, const QString& testoLayout)
{
    auto m = std::make_shared<TModelloMaschera>();
    m->idRes = IdRes;
    m->improntaRes = ri.Impronta();
    m->testoLayout = testoLayout;
    auto layout = std::make_shared<TLayoutMask>();
    layout->carica(testoLayout);
    std::vector<TResInfoData> campi;
    const TMemIniFile& ini = ri.Ini();
    campi.reserve(size_t(std::max(0, ri.SectionCount() - 1)));
    for (int i = 1; i < ri.SectionCount(); ++i) {
        const QString sezione = ri.GetSection(i);
        campi.push_back(LeggiResInfoData(lettoreRes(ini, sezione), IdRes, sezione, sezione));
    }
    m->campi = layout->listaCampi(campi, IdRes);
    m->piazzati = std::make_shared<const std::vector<TPiazzamentoCampo>>(layout->piazzaCampi(m->campi));
    for (const TPaginaLayout& p : layout->pagine()) {
        TPaginaForm pagina;
        pagina.numero = p.numero;
        pagina.caption = p.caption();
        pagina.info.NomeFilePDF = p.filePDF;
        pagina.info.PaginaPDF = p.paginaPDF;
        pagina.info.NomeFilePDFModello = p.filePDFModello;
        pagina.info.PaginaPDFModello = p.paginaPDFModello;
        m->pagine.push_back(pagina);
    }
    m->layout = std::move(layout);
    return m;
}

// What a build reads of a section's description besides its model: its title
// and the name of its layout, as the description's text stood at one revision
// (every change of a text, of any text, takes a revision never seen before).
struct TLettureRes {
    quint64 revisione = 0;
    QString titolo;
    QString fileMSK;
};

TLettureRes lettureRes(const TResInfo& ri, int IdRes)
{
    static std::mutex guardia;
    static std::map<int, TLettureRes> letture;
    const quint64 revisione = ri.Ini().Revisione();
    {
        const std::lock_guard<std::mutex> l(guardia);
        if (const auto it = letture.find(IdRes); it != letture.end() && it->second.revisione == revisione)
            return it->second;
    }
    TLettureRes r{revisione, ri.Ini().ReadString(RES_GLOBALE, RES_TITOLO, QString()), ri.GetFileMSK()};
    const std::lock_guard<std::mutex> l(guardia);
    letture[IdRes] = r;
    return r;
}

// The model of a section's form (its layout named FileMSK), read again only
// when its texts changed. A text that cannot be read raises as before and
// leaves nothing kept.
std::shared_ptr<const TModelloMaschera> modelloMaschera(const TResInfo& ri, int IdRes, const QString& FileMSK)
{
    static std::mutex guardia;
    static std::map<int, std::shared_ptr<const TModelloMaschera>> modelli;
    const QString testoLayout = TestoLayout(FileMSK);
    {
        const std::lock_guard<std::mutex> l(guardia);
        if (const auto it = modelli.find(IdRes); it != modelli.end() && it->second->improntaRes == ri.Impronta() &&
                                                 it->second->testoLayout == testoLayout)
            return it->second;
    }
    auto m = leggiModello(ri, IdRes, testoLayout);
    const std::lock_guard<std::mutex> l(guardia);
    modelli[IdRes] = m;
    return m;
}

} // namespace

QString TestoLayout(const QString& NomeFileMsk)
{
    if (NomeFileMsk.isEmpty())
        return QString();
    QString testo;
    return FonteDefinizioni().TestoSeEsiste(NomeFileMsk, testo) ? testo : QString();
}

void AssegnaHelpCampi(TMaskForm& Form, const QString& NomeFileHfc)
{
    try {
        if (Form.Ricalcolo() || NomeFileHfc.isEmpty())
            return;
        // One read of the stored file: asking whether it exists and then
        // for its text would ask the database twice at every opening.
        QString testo;
        if (!FonteDefinizioni().TestoSeEsiste(NomeFileHfc, testo) || testo.isEmpty())
            return;
        TMemIniFile ini;
        ini.SetText(testo);
        for (auto& o : Form.MaskObjList) {
            const QString sezione = o->NomeCampo();
            if ((!o->HaControllo() && o->TipoInput() == 0) || sezione.isEmpty() || !ini.SectionExists(sezione))
                continue;
            o->HelpCaption = ini.ReadString(sezione, QStringLiteral("Titolo"), QString());
            o->HelpText = HelpTestoDaFile(ini.ReadString(sezione, QStringLiteral("Testo"), QString()));
        }
    } catch (const std::exception& e) {
        GestisciEccezione(QStringLiteral("AssegnaHelpCampi"), QString::fromStdString(e.what()));
    }
}

TCampiTenuti::TCampiTenuti() = default;
TCampiTenuti::~TCampiTenuti() = default;

void TCampiTenuti::Svuota()
{
    IdRes = 0;
    Modello.reset();
    TabellaAnagrafica.clear();
    Campi.clear();
    Iniziali.clear();
    Indice.reset();
}

void RendiCampi(TMaskForm& Form, TCampiTenuti& Tenuti)
{
    for (auto& o : Form.MaskObjList)
        o->DestroyLookup();
    Tenuti.Campi = std::move(Form.MaskObjList);
    Form.MaskObjList.clear();
    Form.DimenticaIndiceCampi();
}

void BuildMaskForm(TMaskForm& Form, int IdRes, TCampiTenuti* Tenuti)
{
    TResInfo* ri = GetResInfo(IdRes, 2);
    const TLettureRes letture = lettureRes(*ri, IdRes);
    Form.Caption = letture.titolo;

    if (Form.ProgressForm) {
        Form.ProgressForm->SetCaption(Form.Caption);
        Form.ProgressForm->SetTitolo(Form.Caption);
    }
    footer(Form, "Elabora sezioni", 20);
    // In an opening's span of the definitions, the layout and the help are
    // asked together; each reader below then takes its own from that answer.
    if (TLetturaDefinizioni::Attiva() && !letture.fileMSK.isEmpty() && !Form.Ricalcolo())
        FonteDefinizioni().TestiSeEsistono({letture.fileMSK, NomeFileHelp(ri->NomeFileRes())});
    const std::shared_ptr<const TModelloMaschera> modello = modelloMaschera(*ri, IdRes, letture.fileMSK);
    Form.Pagine = modello->pagine;
    footer(Form, "Elabora descrizioni", 40);
    footer(Form, "Elabora campi", 80);
    Form.MaskObjList.clear();
    Form.DimenticaIndiceCampi();
    const bool riprende = Tenuti && Tenuti->IdRes == IdRes && Tenuti->Modello == modello &&
                          Tenuti->TabellaAnagrafica == PrgConf.LookupAU.NomeTabella &&
                          Tenuti->Campi.size() == modello->campi.size() &&
                          Tenuti->Iniziali.size() == modello->campi.size();
    if (riprende) {
        Form.MaskObjList = std::move(Tenuti->Campi);
        Tenuti->Campi.clear();
        for (size_t i = 0; i < Form.MaskObjList.size(); ++i) {
            TMaskObj& o = *Form.MaskObjList[i];
            o.Ripristina(*Tenuti->Iniziali[i], &Form);
            // Today's date is asked again, as a field made now would have it.
            const TTrattiTipoInput* t = o.HaControllo() ? o.Campo().Tratti() : nullptr;
            if (t && t->predefinito == dpDateOggi)
                o.AssignDefaultValues();
        }
        // Every field has its id as built again: the index made then serves.
        if (Tenuti->Indice)
            Form.ImpostaIndiceCampi(Tenuti->Indice);
    } else {
        Form.MaskObjList.reserve(modello->campi.size());
        for (const TResInfoData& d : modello->campi)
            Form.MaskObjList.push_back(std::make_unique<TMaskObj>(d));
        int ordine = 0;
        for (const TPiazzamentoCampo& p : *modello->piazzati) {
            TMaskObj* o = Form.MaskObjList[size_t(p.campo)].get();
            o->CreateControl(&Form, p.pagina);
            o->Ordine = ordine++;
        }
        for (auto& o : Form.MaskObjList)
            if (o->TipoInput() != 0)
                o->CompleteSetup();
        if (Tenuti) {
            Tenuti->Svuota();
            Tenuti->IdRes = IdRes;
            Tenuti->Modello = modello;
            Tenuti->TabellaAnagrafica = PrgConf.LookupAU.NomeTabella;
            Tenuti->Iniziali.reserve(Form.MaskObjList.size());
            for (const auto& o : Form.MaskObjList)
                Tenuti->Iniziali.push_back(o->Copia());
            Tenuti->Indice = Form.IndiceCampi();
        }
    }
    Form.Layout = modello->layout;
    Form.Piazzamenti = modello->piazzati;
    // A recalculation shows no helps.
    if (!Form.Ricalcolo())
        AssegnaHelpCampi(Form, NomeFileHelp(ri->NomeFileRes()));
    footer(Form, "Elaborazione completata", 100);
}
