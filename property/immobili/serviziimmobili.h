#pragma once
// The property layer's services for the layers below it: the section form's
// "Elenco continuazioni" opens the list of properties with continuation rows,
// and its "Rintraccio immobili" bar reaches the property tracing.

// Fills the slots; the product shell calls it at start.
void InstallaServiziImmobili();
