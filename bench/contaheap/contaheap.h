#pragma once
// The heap a benchmark's run takes, counted exactly: the allocator's entry
// points of the executable that links contaheap.cpp count what they hand
// out and get back, on every thread, while a count is open. Sampling the
// heap from outside misses a peak that lasts less than its interval (a
// sort's buffers before a run starts).

#include <cstddef>

namespace qrvbench {

// Opens a count: what is held now is its zero.
void ApriContoHeap();
// Closes it: the highest the heap went above its zero while it was open,
// in bytes (0 when it only went down).
std::size_t ChiudiContoHeap();

} // namespace qrvbench
