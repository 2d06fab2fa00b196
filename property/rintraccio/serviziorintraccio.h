#pragma once
// Fills the section forms' slots of the property tracing's bar
// (createmaskform.h): the new request, "Aggiorna" and "Aggiungi".
void InstallaServiziRintraccio();
