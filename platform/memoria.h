#pragma once
// How the process takes memory from the system, set once before it takes much.

namespace qrv {

// The C library hands memory back to the system as soon as it is free and
// takes it again, a page fault for every 4 KB, at the next wide statement or
// table: on a virtual machine a fault costs more than the work on the page.
// The process keeps what it freed, up to a bound, and asks that its heap be
// given in large pages where the system grants them (a fault per 2 MB).
// Safe to call more than once and from any thread; the first call counts.
void PreparaMemoriaProcesso();

} // namespace qrv
