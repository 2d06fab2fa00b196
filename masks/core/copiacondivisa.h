#pragma once
// Assignments that skip a text or list already holding the other's storage.
// Setting a kept field back to the state it was built in copies every member
// of it, and most were never written since the last time: comparing the
// storage costs less than taking a reference to it and dropping the old one.
// Two implicitly shared values with the same data pointer and size hold the
// same content (shared storage is never written in place).

#include <QString>
#include <atomic>
#include <cstdint>

namespace qrv {

// A stamp no value held before, for a state that every write of it gives a
// new stamp and every copy of it the other's: two holders with one stamp hold
// the same state, and setting one back to the other skips the state's copy.
inline std::uint64_t nuovoTimbro()
{
    static std::atomic<std::uint64_t> ultimo{0};
    return ultimo.fetch_add(1, std::memory_order_relaxed) + 1;
}

template <class T>
inline void assignIfOtherStorage(T& a, const T& b)
{
    if (a.constData() != b.constData() || a.size() != b.size())
        a = b;
}

// A null and an empty text differ to their readers (isNull): the raw data
// pointer, unlike constData, is none for a null text only, so equal raw
// pointers mean equal nullness as well.
inline void assignIfOtherStorage(QString& a, const QString& b)
{
    if (a.data_ptr().data() != b.data_ptr().data() || a.size() != b.size())
        a = b;
}

} // namespace qrv
