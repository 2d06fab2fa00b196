#pragma once
// The system's fonts.

namespace qrv {

// Loads the system's font configuration (fontconfig's files and the caches
// of the font folders) once for the process; later calls find it loaded. The
// first text measured or drawn needs it, and it needs nothing of Qt, so a
// start may load it on a thread of its own while other work goes on. Safe
// from any thread, and read in the locale the program runs with (the
// environment's, numbers in "C") whatever the process's locale is meanwhile.
// False when the configuration could not be loaded, or the process has no
// fontconfig (the first text then does what it does without this call).
bool loadFontConfiguration();

} // namespace qrv
