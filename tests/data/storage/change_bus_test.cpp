/*
 * Tests that ChangeBus collects every notify made within one event-loop turn into one StoreSet,
 * the union of them all. That set is delivered once to each subscriber on the next turn, never
 * during notify itself. subscribe returns a callable that removes the listener again.
 */
#include "data/storage/change_bus.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

TEST(ChangeBus, CoalescesOneTurnIntoOneDelivery)
{
    ChangeBus bus;
    std::vector<StoreSet> first, second;
    auto stopFirst = bus.subscribe([&](StoreSet s) { first.push_back(s); });
    auto stopSecond = bus.subscribe([&](StoreSet s) { second.push_back(s); });
    bus.notify({Store::playlists});
    bus.notify({Store::items, Store::meta});
    EXPECT_TRUE(first.empty()) << "delivery waits for the next turn";
    runOneTurn();
    ASSERT_EQ(first.size(), 1u);
    // The two notifies in the same turn arrive as one delivery of all three stores, and each
    // listener gets the same set.
    EXPECT_EQ(first[0], (StoreSet{Store::playlists, Store::items, Store::meta}));
    EXPECT_EQ(second, first);

    bus.notify({Store::downloads});
    runOneTurn();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[1], StoreSet{Store::downloads});
    stopFirst();
    stopSecond();
}

// During the first delivery, "a" removes "b" and adds "late", yet "b" is still called and "late"
// is not; both changes show only in the second delivery. The addedLater check keeps "a" from
// adding a further listener on every delivery.
TEST(ChangeBus, ListenersChangedDuringDeliveryApplyFromTheNextOne)
{
    ChangeBus bus;
    std::vector<std::string> calls;
    ChangeBus::Unsubscribe removeSecond;
    ChangeBus::Unsubscribe addedLater;
    auto a = bus.subscribe([&](StoreSet) {
        calls.push_back("a");
        removeSecond();
        if (!addedLater)
            addedLater = bus.subscribe([&](StoreSet) { calls.push_back("late"); });
    });
    removeSecond = bus.subscribe([&](StoreSet) { calls.push_back("b"); });
    bus.notify({Store::progress});
    runOneTurn();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    calls.clear();
    bus.notify({Store::progress});
    runOneTurn();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "late"}));
    a();
}
