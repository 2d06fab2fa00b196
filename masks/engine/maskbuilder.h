#pragma once
// The mask builder's work that needs no widget: the form's caption, its pages
// and their information, one field object per field of the resource
// description and per extra field of the layout text, in that order, and
// which field stands where on the pages. Fields that no marker places end
// with input type 0 and take no part in the row. The window draws the pages
// and the controls from what this leaves on the form.

#include <QString>
#include <memory>
#include <vector>

class TIndiceCampi;
class TMaskForm;
class TMaskObj;
class TProgressForm;

// The fields of a form that is gone, kept for the next form of the same
// section: a batch recalculation builds one form a return, and making its
// fields anew was a tenth of a return's work. Iniziali holds each field as
// the builder left it; the next build sets the kept fields back to that state
// instead of making them. Modello tells which description and layout they
// were made from: a changed section is built afresh.
struct TCampiTenuti {
    int IdRes = 0;
    std::shared_ptr<const void> Modello;
    // The registry lookup table the fields were set up with (configuration).
    QString TabellaAnagrafica;
    std::vector<std::unique_ptr<TMaskObj>> Campi;
    std::vector<std::unique_ptr<TMaskObj>> Iniziali;
    // The index by id of the fields as built (their ids are set back with them).
    std::shared_ptr<const TIndiceCampi> Indice;
    TCampiTenuti();
    ~TCampiTenuti();
    // Nothing kept.
    void Svuota();
};

// Builds the form for a resource id. Layout errors and a resource id without
// description raise (their lines joined by CR LF); the caller reports them.
// With Tenuti the fields kept there serve when they were made for the same
// section from the same texts (each set back as newly built), and the form's
// fields can be handed back there when the form is done (RendiCampi).
void BuildMaskForm(TMaskForm& Form, int IdRes, TCampiTenuti* Tenuti = nullptr);
// The form's fields go to Tenuti (their lookups closed), the form keeps none.
void RendiCampi(TMaskForm& Form, TCampiTenuti& Tenuti);

// Gives the fields their help title and text from a stored field-help file
// (one section per column name); a bad file is reported and never stops a build.
void AssegnaHelpCampi(TMaskForm& Form, const QString& NomeFileHfc);

// The stored text of a layout file; empty when it is not stored.
QString TestoLayout(const QString& NomeFileMsk);
