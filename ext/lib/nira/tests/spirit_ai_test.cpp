// Behaviours: sending and broadcasting on the spirit router, subscriptions ending with the
// behaviour, clones, and the registry of kinds.
#include <gtest/gtest.h>

#include "dov_reader.h"
#include "spirit/spirit_ai_platformer.h"
#include "spirit/spirit_ai_registry.h"
#include "spirit_fixture.h"
#include "util/strings.h"

namespace Ivra::Nira::test {
namespace {

using tStrings = std::vector<std::string>;

// Each behaviour subscribes to "ping" and logs its label with the sender's label.
class Messages : public ::testing::Test {
protected:
    // The router takes the raw pointer as subscriber, so whoever holds the returned owner decides
    // how long the subscription lasts. The label is copied into the handler because the handler
    // runs after this call has returned.
    std::unique_ptr<cRecordingAi> listener(const std::string& label) {
        auto ai = std::make_unique<cRecordingAi>(&log, label);
        cRecordingAi* self = ai.get();
        get_spirit_router().subscribe(
            self, [this, label](const cMessage& m) { log.push_back(label + (m.get_sender() ? " heard" : " anon")); },
            "ping");
        return ai;
    }
    // A name with no mailbox counts as zero subscribers.
    static std::size_t subscribers(const std::string& name) {
        const auto* box = get_spirit_router().find_mailbox(hash64(name));
        return box ? box->subscribers.size() : 0;
    }

    tStrings log;
};

// a is itself subscribed to ping, so an empty log shows that a message without a target, or
// without any data, is dropped rather than delivered to everyone.
TEST_F(Messages, SendReachesItsTargetOnlyAndNothingWithoutOne) {
    const auto a = listener("a");
    const auto b = listener("b");
    cnSpiritMessageData none;
    a->send("ping", &none);
    a->send(hash64("ping"), nullptr);
    EXPECT_TRUE(log.empty());
    // The first field is the target. a is the sender, so b logs "heard" while a, though
    // subscribed, logs nothing.
    cnSpiritMessageData to_b{b.get(), nullptr, nullptr};
    a->send("ping", &to_b);
    EXPECT_EQ(log, tStrings{"b heard"});
}

// The member call sends in a's name and a hears its own message; the static call passes no sender,
// hence "anon". Handlers run in the order of subscription.
TEST_F(Messages, BroadcastReachesEverySubscriber) {
    const auto a = listener("a");
    const auto b = listener("b");
    a->broadcast("ping", nullptr);
    cnSpiritAi::broadcast(hash64("ping"), nullptr, nullptr);
    EXPECT_EQ(log, (tStrings{"a heard", "b heard", "a anon", "b anon"}));
}

TEST_F(Messages, ADestroyedBehaviourLeavesNoSubscription) {
    // Later counts are compared with this one, so the test does not need the router to be empty at
    // the start.
    const std::size_t before = subscribers("ping");
    auto a = listener("a");
    EXPECT_EQ(subscribers("ping"), before + 1);
    a.reset();
    EXPECT_EQ(subscribers("ping"), before);
    cnSpiritAi::broadcast("ping", nullptr, nullptr);
    EXPECT_TRUE(log.empty());
}

TEST(SpiritAi, AClonedPrototypeKeepsKindAndParametersWithoutASpirit) {
    const cnSpiritAiPhysicsPlatformerSpriteAnimated prototype(nullptr, nullptr,
                                                              dov_parse_string("gravity 9 walkSpeed 3"));
    const auto copy = prototype.clone();
    EXPECT_STREQ(copy->get_name(), "PhysicsPlatformerSpriteAnimated");
    EXPECT_EQ(copy->get_spirit(), nullptr);
    const auto& platformer = dynamic_cast<const cnSpiritAiPhysicsPlatformer&>(*copy);
    EXPECT_EQ(&platformer.get_parameters(), &prototype.get_parameters());  // one shared block
    EXPECT_EQ(platformer.get_parameters().gravity, 9.0f);
    // Made from another platformer: a block of its own with the same values.
    const cnSpiritAiPhysicsPlatformer apart(nullptr, nullptr, prototype);
    EXPECT_NE(&apart.get_parameters(), &prototype.get_parameters());
    EXPECT_EQ(apart.get_parameters().walkSpeed, 3.0f);
    EXPECT_STREQ(apart.get_name(), "PhysicsPlatformer");
}

// Each factory marks what it makes through the input flags, 1 for a name beginning with f and 2
// otherwise, which shows whose behaviour find led to. Adding under 7 twice leaves one entry, the
// second, so the flags read 2.
TEST(SpiritAiRegistry, AddReplacesAndFindFallsBackToTheDefault) {
    cnSpiritAiRegistry kinds;
    const auto made = [](const char* name) {
        return cnSpiritAiFactory([name](cnSpirit*, const cDovValue&) {
            auto ai = std::make_shared<cnSpiritAiPhysicsPlatformer>(nullptr, nullptr, dov_parse_string(""));
            ai->set_input_flags(name[0] == 'f' ? 1 : 2);
            return ai;
        });
    };
    kinds.add(7, made("first"));
    kinds.add(7, made("second"));
    EXPECT_TRUE(kinds.has(7));
    EXPECT_FALSE(kinds.has(8));
    EXPECT_EQ(kinds.size(), 1u);
    const auto ai = kinds.find(7, nullptr)(nullptr, cDovValue());
    EXPECT_EQ(dynamic_cast<cnSpiritAiPhysicsPlatformer&>(*ai).get_input_flags(), 2);
    const cnSpiritAiFactory fallback = made("first");
    // find answers by reference, and for a missing key that is the very fallback passed in, so the
    // fallback must outlive the use of the result.
    EXPECT_EQ(&kinds.find(8, fallback), &fallback);
}

TEST(SpiritAiRegistry, AKindIsAddedUnderTheHashOfItsName) {
    cnSpiritAiRegistry kinds;
    // A made-up address that is only compared and must not be dereferenced.
    auto* platform = reinterpret_cast<cModuleHobbin*>(std::uintptr_t{64});
    int asked = 0;
    kinds.add_kind<cnSpiritAiPhysicsPlatformer>([&]() { return ++asked, platform; });
    ASSERT_TRUE(kinds.has(hash64("PhysicsPlatformer")));
    EXPECT_EQ(asked, 0);  // read when a behaviour is made
    const auto ai = kinds.find(hash64("PhysicsPlatformer"), nullptr)(nullptr, dov_parse_string("mass 2"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ai->get_platform(), platform);
    EXPECT_STREQ(ai->get_name(), "PhysicsPlatformer");
    EXPECT_EQ(dynamic_cast<cnSpiritAiPhysics&>(*ai).get_mass(), 2.0f);
    // The made behaviour casts to cnSpiritAiPhysics, yet adding the derived kind does not register
    // the base's name.
    EXPECT_FALSE(kinds.has(hash64("Physics")));
}

}  // namespace
}  // namespace Ivra::Nira::test
