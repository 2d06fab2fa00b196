#pragma once
// The embedded engine's memory and settings, in a unit of their own: the
// program's connections and the benchmark of the least a start on a file can
// take (bench/finestra_file) set the library through the same function.

namespace qrv {

// Sets the SQLite library as the program uses it: its memory (below), the
// page caches and no count of its memory. Only the first call does
// anything, and only before the library's first use; call it before any
// thread opens a connection.
void configuraLibreriaSqlite();

// The engine's allocator: small requests from classes of sizes kept in
// large regions of the process, the others from the C library. The
// entry points are the engine's own (sqlite3_mem_methods); the tests call
// them directly.
namespace sqlitememoria {

void* prendi(int n);
void rendi(void* p);
void* cambia(void* p, int n);
// The usable size of a block: at least what was asked, exactly what the
// engine may write.
int misura(void* p);
// The size a request of n bytes is given.
int arrotonda(int n);
// The largest request served from the classes.
int massimoClassi();
// Regions taken from the system so far.
int regioni();
// The build gives the engine this allocator (not under the sanitizers).
bool scelta();
// The engine runs on this allocator (false when the build keeps the
// system's for the sanitizers, or the library was used before).
bool inUso();

} // namespace sqlitememoria

} // namespace qrv
