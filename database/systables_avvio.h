#pragma once
// The start-up steps of the definitions: the settings (splash position 70),
// the version table, the definition-file tables, the resource descriptions,
// the special and starting tables and the start-up imports (positions 78 to
// 98). The product shell calls the installer before StartApplication.

void InstallaServiziDefinizioni();
