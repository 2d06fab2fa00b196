#pragma once
// The support tools the table-maintenance console and the common menu start:
// a taxpayer's code renamed, cloned or deleted in every table, elements
// checked and deleted, a text searched in every table, the server's
// information. Each opens its own window modally and reports its own errors.

void RenameDichForm();
void CloneDichForm();
void DeleteCodFiscForm();
void ControlloElementi(bool Conferma);
void CancellaElementi();
void ApriCercaTestoForm();
void ApriServerInfoForm();
