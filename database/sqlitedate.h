#pragma once
// The functions SQLite's date triggers call (see TUniDB::sqliteDateTriggers).
// The triggers are part of the file's schema, which every connection parses
// as it opens: a call to a function is a few bytes of it where the same
// check written in SQL was most of the schema. Every connection that may
// write to the file registers them; one that does not fails its writes of
// rows with dates with "no such function", never stores an unchecked date.

struct sqlite3;

namespace qrv {

// Names as the triggers call them.
inline constexpr const char* kFunzioneDataErrata = "qrv_data_errata";
inline constexpr const char* kFunzioneDataIso = "qrv_data_iso";

// Registers both functions on a connection; false when the library refused.
bool RegistraFunzioniDate(sqlite3* db);

} // namespace qrv
