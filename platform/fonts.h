#pragma once
// The system's fonts.

namespace qrv {

// Loads the system's font configuration (fontconfig's files and the caches
// of the font folders) once for the process; later calls find it loaded. The
// first text measured or drawn needs it, and it needs nothing of Qt, so a
// start may load it on a thread of its own while other work goes on. Safe
// from any thread. False when the configuration could not be loaded (the
// first text then tries again, as without this call).
bool loadFontConfiguration();

} // namespace qrv
