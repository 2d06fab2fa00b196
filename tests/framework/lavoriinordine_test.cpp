// Work handed to a thread of its own: done in the order given, a failure
// kept for the giver, and what was given done before the object goes.
#include <gtest/gtest.h>

#include "framework/lavoriinordine.h"

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

TEST(LavoriInOrdine, DoneInOrderWithTheFirstFailureToldOnce)
{
    std::mutex m;
    std::vector<int> fatti;
    TLavoriInOrdine lavori;
    for (int i = 0; i < 200; ++i)
        lavori.Esegui([&, i] {
            if (i == 50 || i == 120)
                throw std::runtime_error(i == 50 ? "primo" : "secondo");
            std::lock_guard<std::mutex> l(m);
            fatti.push_back(i);
        });
    try {
        lavori.Attendi();
        FAIL() << "the failure was not told";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "primo");
    }
    // Told once; the work after a failure was still done, in order.
    EXPECT_NO_THROW(lavori.Attendi());
    ASSERT_EQ(fatti.size(), 198u);
    for (size_t i = 1; i < fatti.size(); ++i)
        EXPECT_LT(fatti[i - 1], fatti[i]);
}

TEST(LavoriInOrdine, WorkGivenIsDoneBeforeTheObjectGoes)
{
    std::atomic<int> fatti{0};
    {
        TLavoriInOrdine lavori;
        // More than the queue holds: the giver waits for room.
        for (int i = 0; i < 3 * TLavoriInOrdine::kMassimoInCoda; ++i)
            lavori.Esegui([&] {
                std::this_thread::yield();
                ++fatti;
            });
    }
    EXPECT_EQ(fatti.load(), 3 * TLavoriInOrdine::kMassimoInCoda);
}

TEST(LavoriInOrdine, WorkThatCanWaitIsDoneWhenWaitedForOrWhenTheObjectGoes)
{
    // Fewer pieces than wake the thread by themselves: waiting, or the
    // object's end, still has them all done, in order among the others.
    std::mutex m;
    std::vector<int> fatti;
    auto lavoro = [&](int i) {
        return [&, i] {
            std::lock_guard<std::mutex> l(m);
            fatti.push_back(i);
        };
    };
    {
        TLavoriInOrdine lavori;
        lavori.Esegui(lavoro(1), false);
        lavori.Esegui(lavoro(2));
        lavori.Esegui(lavoro(3), false);
        lavori.Attendi();
        EXPECT_EQ(fatti, (std::vector<int>{1, 2, 3}));
        lavori.Esegui(lavoro(4), false);
    }
    EXPECT_EQ(fatti, (std::vector<int>{1, 2, 3, 4}));
}
