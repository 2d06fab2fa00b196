#pragma once
// The mask builder's work that needs no widget: the form's caption, its pages
// and their information, one field object per field of the resource
// description and per extra field of the layout text, in that order, and
// which field stands where on the pages. Fields that no marker places end
// with input type 0 and take no part in the row. The window draws the pages
// and the controls from what this leaves on the form.

#include <QString>

class TMaskForm;
class TProgressForm;

// Builds the form for a resource id. Layout errors and a resource id without
// description raise (their lines joined by CR LF); the caller reports them.
void BuildMaskForm(TMaskForm& Form, int IdRes);

// Gives the fields their help title and text from a stored field-help file
// (one section per column name); a bad file is reported and never stops a build.
void AssegnaHelpCampi(TMaskForm& Form, const QString& NomeFileHfc);

// The stored text of a layout file; empty when it is not stored.
QString TestoLayout(const QString& NomeFileMsk);
