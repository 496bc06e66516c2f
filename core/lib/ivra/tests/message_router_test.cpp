// Delivery counts, targets, mailboxes, delayed posts and re-entrant subscriptions of the router.
#include "app/message_router.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/strings.h"

using namespace Ivra;

namespace {

// Only the addresses of these two matter, as subscription owners, message senders and send
// targets; their values are not read.
int owner_a, owner_b;
const std::uint64_t kId = hash64("TestMessage");

}  // namespace

TEST(MessageRouter, SendToNobodyCallsNothing) {
    cMessageRouter router;
    // The cast picks the constructor for a read-only payload, the one whose get_mutable_payload
    // returns null.
    EXPECT_EQ(router.send(cMessage(kId, nullptr, static_cast<const void*>(nullptr))), 0);
    // Sending must not create a mailbox as a side effect of looking for one.
    EXPECT_EQ(router.find_mailbox(kId), nullptr);
}

TEST(MessageRouter, TargetedSendCountsEverySubscriptionOfTheId) {
    cMessageRouter router;
    std::vector<int> calls;
    router.subscribe(&owner_a, [&](const cMessage&) { calls.push_back(1); }, kId);
    router.subscribe(&owner_b, [&](const cMessage&) { calls.push_back(2); }, kId);
    router.subscribe(&owner_a, [&](const cMessage&) { calls.push_back(3); }, kId);
    router.subscribe_all(&owner_b, [&](const cMessage&) { calls.push_back(4); });

    // The count is not the number of callbacks run. It covers the three subscriptions of the id
    // plus the catch-all, 4 in all, while the target lets only the two of owner_a run.
    EXPECT_EQ(router.send(cMessage(kId, nullptr, static_cast<const void*>(nullptr)), &owner_a), 4);
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));

    calls.clear();
    EXPECT_EQ(router.send(cMessage(hash64("Other"), nullptr, static_cast<const void*>(nullptr))), 1);
    EXPECT_EQ(calls, (std::vector<int>{4}));

    // Without an id, both subscriptions of owner_a go. The assertions that follow stop the test
    // before a null mailbox or an empty list is accessed.
    router.unsubscribe(&owner_a);
    ASSERT_NE(router.find_mailbox(kId), nullptr);
    ASSERT_EQ(router.find_mailbox(kId)->subscribers.size(), 1u);
    EXPECT_EQ(router.find_mailbox(kId)->subscribers[0]->owner, &owner_b);

    router.unsubscribe(&owner_b, kId);
    // A mailbox outlives its last subscriber, so an empty list and a null mailbox are different
    // states. Unsubscribing by id also leaves the owner's catch-all subscription in place.
    EXPECT_TRUE(router.find_mailbox(kId)->subscribers.empty());
    EXPECT_EQ(router.get_catch_all().subscribers.size(), 1u);
}

TEST(MessageRouter, MessagesByNameAndKeptPayload) {
    int value = 7;
    EXPECT_EQ(cMessage("TestMessage", nullptr, &value).get_id(), kId);
    EXPECT_EQ(cMessage("TestMessage", nullptr, &value).get_mutable_payload(), &value);
    EXPECT_EQ(cMessage(kId, nullptr, static_cast<const void*>(&value)).get_mutable_payload(), nullptr);

    std::weak_ptr<int> watch;
    std::unique_ptr<cMessage> copy;
    {
        auto payload = std::make_shared<int>(42);
        watch = payload;
        cMessage first(kId, &owner_a, std::static_pointer_cast<void>(payload));
        // Once the block ends, the local pointer and the first message are gone, and this copy's
        // share alone keeps the 42 alive. Resetting the copy must then free it.
        copy = std::make_unique<cMessage>(first);
    }
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(*static_cast<const int*>(copy->get_payload()), 42);
    EXPECT_EQ(copy->get_sender(), &owner_a);
    copy.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_THROW(cMessage(kId, nullptr, &value).deep_copy(cMessage(kId, nullptr, &value)), std::runtime_error);
}

TEST(MessageRouter, PostedMessageArrivesWhenItsDelayRunsOut) {
    cMessageRouter router;
    int delivered = 0, caught = 0;
    router.subscribe(&owner_a, [&](const cMessage&) { ++delivered; }, kId);
    router.subscribe_all(&owner_a, [&](const cMessage&) { ++caught; });
    // The return value counts the matching subscription and the catch-all at the time of posting,
    // before either has run.
    EXPECT_EQ(router.post(0.5f, cMessage(kId, nullptr, static_cast<const void*>(nullptr)), nullptr), 2);
    // Two steps reach 0.4, short of 0.5; the third reaches 0.6 and delivers. The fourth shows that
    // a delivered message leaves the queue.
    router.update(0.2f);
    router.update(0.2f);
    EXPECT_EQ(delivered, 0);
    router.update(0.2f);
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(caught, 1);
    router.update(0.2f);
    EXPECT_EQ(delivered, 1);
}

TEST(MessageRouter, CallbacksMaySubscribeAndUnsubscribeDuringDelivery) {
    cMessageRouter router;
    std::vector<std::string> calls;
    router.subscribe(&owner_a, [&](const cMessage&) {
        calls.push_back("first");
        // Many appends force the list to reallocate under the running callback.
        for (int i = 0; i < 64; ++i) router.subscribe(&owner_b, [&](const cMessage&) { calls.push_back("added"); }, kId);
        // This removes the entry whose callback is running. The router must keep the callable
        // alive until it returns, because the next line still uses its captures.
        router.unsubscribe(&owner_a);
        calls.push_back("first still alive");
    }, kId);
    router.send(cMessage(kId, nullptr, static_cast<const void*>(nullptr)));
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "first");
    EXPECT_EQ(calls[1], "first still alive");
    // Removing the running subscription shifts the list: the walk skips one, then reaches the rest.
    EXPECT_EQ(calls.size(), 2u + 63u);

    calls.clear();
    router.send(cMessage(kId, nullptr, static_cast<const void*>(nullptr)));
    // The first callback is gone, so the 64 added ones run once each and nothing new is
    // subscribed.
    EXPECT_EQ(calls.size(), 64u);
}
