// Spirits: the intersection tests, the order of view and behaviour in update, attaching and
// detaching, messages, and the spirit's transform as journalled.
#include <gtest/gtest.h>

#include "classes/camera.h"
#include "dov_log_capture.h"
#include "dov_reader.h"
#include "nira_fixture.h"
#include "spirit/spirit_type.h"
#include "spirit_fixture.h"

namespace Ivra::Nira::test {
namespace {

using tStrings = std::vector<std::string>;

class Spirit : public cNiraTest {
protected:
    std::shared_ptr<cnSpiritType> type(const std::string& definition) {
        return std::make_shared<cnSpiritType>("t", dov_parse_string(definition), nullptr, nullptr);
    }
    // With no type the spirit has neither view nor behaviour and falls back to a radius of 1 on
    // both axes.
    std::unique_ptr<cnSpirit> spirit(const cVector2D<double>& at, std::shared_ptr<cnSpiritType> kind = nullptr) {
        return std::make_unique<cnSpirit>(cnSpiritParams(application.get(), 0, 0, at, std::move(kind)));
    }
    // The view and behaviour are used as given and not cloned, so a test can go on changing them
    // through its own pointers.
    std::unique_ptr<cnSpirit> spirit(const cVector2D<double>& at, std::shared_ptr<iSpiritViewNira> view,
                                     std::shared_ptr<cnSpiritAi> ai) {
        return std::make_unique<cnSpirit>(cnSpiritParams(application.get(), 1, 2, at, std::move(view), std::move(ai)));
    }
    std::shared_ptr<cStubView> view() { return std::make_shared<cStubView>(*application, &log); }
    std::shared_ptr<cRecordingAi> ai(const std::string& label) { return std::make_shared<cRecordingAi>(&log, label); }

    tStrings log;
};

TEST_F(Spirit, OverlapIsEllipticalOnTheSummedRadii) {
    const auto a = spirit({0, 0});
    EXPECT_EQ(a->get_radius(), cVector2D<double>(1, 1));
    struct Case {
        cVector2D<double> at;
        bool overlaps;
    };
    // The offset on each axis is divided by the summed radii, here 2, and the squares must not
    // exceed 1. (1.4, 1.4) gives 0.49 + 0.49 = 0.98 and overlaps; (1.5, 1.5) gives 1.125 and does
    // not. (2, 0) gives exactly 1, so touching counts.
    for (const Case& c : {Case{{2, 0}, true}, Case{{0, -2}, true}, Case{{2.001, 0}, false}, Case{{1.4, 1.4}, true},
                          Case{{1.5, 1.5}, false}, Case{{0, 0}, true}}) {
        const auto b = spirit(c.at);
        EXPECT_EQ(a->overlaps(b.get()), c.overlaps) << c.at.x << " " << c.at.y;
        EXPECT_EQ(b->overlaps(a.get()), c.overlaps);
    }
    // Radii summing to 0 on either axis never overlap, even at the same place.
    const auto flat = type("radius < 1 0 >");
    EXPECT_FALSE(spirit({0, 0}, flat)->overlaps(spirit({0, 0}, flat).get()));
    const auto point = type("radius 0");
    EXPECT_FALSE(spirit({0, 0}, point)->overlaps(spirit({0, 0}, point).get()));
    // The type's radius: (3, 1) against (1, 1) reaches 4 across, 2 down.
    const auto wide = spirit({0, 0}, type("radius < 3 1 >"));
    EXPECT_TRUE(wide->overlaps(spirit({4, 0}).get()));
    EXPECT_FALSE(wide->overlaps(spirit({0, 2.1}).get()));
}

TEST_F(Spirit, HitsTestsTheScaledOffsetAgainstTheOthersBoxInclusively) {
    auto box = view();
    const auto other = spirit({10, 10}, box, nullptr);
    EXPECT_FALSE(spirit({10, 10})->hits(other.get(), 1));  // empty box, distance 0
    // Changed through the shared pointer after the spirit was made; the spirit sees it because it
    // holds this very view.
    box->box = {{-4, -4}, {4, 4}};
    EXPECT_TRUE(spirit({12, 8})->hits(other.get(), 2));  // scaled offset (4, -4): on the corner
    // 2.25 × 2 = 4.5 lies just past the box edge at 4.
    EXPECT_FALSE(spirit({12.25, 8})->hits(other.get(), 2));
    EXPECT_FALSE(spirit({10, 10})->hits(spirit({10, 10}).get(), 1));  // the other has no view
    // The box tested is the argument's, so the caller's own view does not help when the argument
    // has none.
    EXPECT_FALSE(other->hits(spirit({10, 10}).get(), 1));
}

TEST_F(Spirit, NullOtherIsReportedAndAnswersFalse) {
    const auto a = spirit({0, 0});
    cDovLogCapture logs;
    EXPECT_FALSE(a->overlaps(nullptr));
    EXPECT_FALSE(a->hits(nullptr, 1));
    std::size_t reported = 0;
    // Counts exact matches, one from each of the two calls, so a report made twice or not at all
    // would show.
    for (const auto& line : logs.lines())
        reported += line == "ASSERT: Must supply object to handle intersection test";
    EXPECT_EQ(reported, 2u);
}

TEST_F(Spirit, UpdateRunsTheViewFirstAndReportsAFinishedAnimationOnce) {
    for (const std::int32_t status : {0, 1, 2}) {
        log.clear();
        auto shown = view();
        shown->status = status;
        const auto s = spirit({0, 0}, shown, ai("a"));
        // Attaching the behaviour has already written a line, which is not part of the update
        // under test.
        log.clear();
        EXPECT_FALSE(s->update(nullptr, 0.1f));
        // The notice goes out between the two updates, in the behaviour's own name, hence
        // "finished". Only status 1 sends it; 2 is treated like 0 here.
        const tStrings expected = status == 1 ? tStrings{"view update", "a finished", "a update"}
                                              : tStrings{"view update", "a update"};
        EXPECT_EQ(log, expected) << status;
    }
    // Without a behaviour the view still runs; update and step answer false.
    log.clear();
    auto alone = view();
    alone->status = 1;
    const auto s = spirit({0, 0}, alone, nullptr);
    // A finished animation with no behaviour to tell is no reason to end the spirit.
    EXPECT_FALSE(s->update(nullptr, 0.1f));
    EXPECT_FALSE(s->step(nullptr, 0.1f));
    EXPECT_EQ(log, tStrings{"view update"});
}

TEST_F(Spirit, UpdateAndStepAnswerTheBehaviourOrItsFinishedFlag) {
    auto brain = ai("a");
    const auto s = spirit({0, 0}, nullptr, brain);
    EXPECT_FALSE(s->update(nullptr, 0));
    EXPECT_FALSE(s->step(nullptr, 0));
    // Any result other than 0 is answered as true; the number itself is not passed on.
    brain->result = 7;
    EXPECT_TRUE(s->update(nullptr, 0));
    EXPECT_TRUE(s->step(nullptr, 0));
    // Back to 0, so that the true answers below can come only from the finished flag.
    brain->result = 0;
    brain->finish();
    EXPECT_TRUE(s->update(nullptr, 0));
    EXPECT_TRUE(s->step(nullptr, 0));
}

TEST_F(Spirit, BehavioursAreDetachedBeforeTheNextIsAttached) {
    auto first = ai("a");
    auto s = spirit({0, 0}, nullptr, first);
    EXPECT_EQ(first->get_spirit(), s.get());
    s->set_position({3, 4});
    // The new behaviour is attached but not told the position: no such line for b appears in the
    // log, so a behaviour that needs it on attach has to ask its spirit.
    s->set_ai(ai("b"));
    EXPECT_EQ(s->get_position(), cVector2D<double>(3, 4));
    EXPECT_EQ(s->get_ai()->get_spirit(), s.get());
    // Destroying the spirit detaches its behaviour, which gives the last line of the log.
    s.reset();
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(log, (tStrings{"a attach", "a position 3 4", "a detach", "b attach", "b detach"}));
}

TEST_F(Spirit, AMessageReachesOnlyTheAttachedBehaviour) {
    const auto a = spirit({0, 0}, nullptr, ai("a"));
    const auto b = spirit({0, 0}, nullptr, ai("b"));
    // The message has no sender, so the behaviour logs it as "message" and not as its own
    // "finished".
    a->on_message(cMessage("AnimationFinished", nullptr, static_cast<const void*>(nullptr)));
    EXPECT_EQ(log, (tStrings{"a attach", "b attach", "a message"}));
    // Without a behaviour every subscriber hears it.
    log.clear();
    // Both earlier spirits are still alive and subscribed, so each hears this one, in the order in
    // which they were attached.
    spirit({0, 0})->on_message(cMessage("AnimationFinished", nullptr, static_cast<const void*>(nullptr)));
    EXPECT_EQ(log, (tStrings{"a message", "b message"}));
}

// The type's view and behaviour serve only as patterns. Two spirits of one type must have objects
// of their own, or the state of one would show in the other.
TEST_F(Spirit, ATypedSpiritOwnsClonesOfThePrototypes) {
    auto shown = view();
    auto brain = ai("proto");
    const auto kind = std::make_shared<cnSpiritType>("walker", dov_parse_string("radius 2"), shown, brain);
    const auto a = spirit({0, 0}, kind);
    const auto b = spirit({0, 0}, kind);
    EXPECT_EQ(a->get_type(), kind.get());
    EXPECT_EQ(a->get_radius(), cVector2D<double>(2, 2));
    EXPECT_NE(a->get_view(), shown.get());
    EXPECT_NE(a->get_view(), b->get_view());
    EXPECT_NE(a->get_ai(), brain.get());
    EXPECT_EQ(a->get_ai()->get_spirit(), a.get());
    // The prototype itself is not attached to a spirit, even after two have been made from it.
    EXPECT_EQ(brain->get_spirit(), nullptr);
    EXPECT_EQ(a->get_sprite_view(), nullptr);
}

// A spirit class that overrides only the radius.
class cBareSpirit : public _cnSpiritBase {
public:
    using _cnSpiritBase::_cnSpiritBase;
    cVector2D<double> get_radius() const override { return {1, 1}; }
};

// The base's update and step must answer false with and without a context, so a derived class can
// leave them out.
TEST(SpiritBase, StoresItsTagsAndPositionAndDoesNothingElse) {
    cBareSpirit bare(nullptr, 3, 4, {0.1, -7.25});
    EXPECT_EQ(bare.get_owner_tag(), 3);
    EXPECT_EQ(bare.get_spirit_tag(), 4);
    // Values that would not survive a detour through float: 1e-300 would become 0 there.
    bare.set_position({1e-300, -0.3});
    EXPECT_EQ(bare.get_position(), cVector2D<double>(1e-300, -0.3));
    cStandInContext context(nullptr);
    iSpiritWorldContext* const none = nullptr;
    // Both entries are typed pointers because the loop's list needs one common type, which a bare
    // nullptr and the address of the context would not give it.
    for (iSpiritWorldContext* world : {none, static_cast<iSpiritWorldContext*>(&context)}) {
        EXPECT_FALSE(bare.update(world, 1));
        EXPECT_FALSE(bare.step(world, 1));
    }
}

class SpiritDraw : public Spirit {
protected:
    void SetUp() override {
        // Has to be set before the base set-up reads it. The odd size shows how half a screen is
        // rounded: 801 / 2 counts as 400.
        extra_settings = "resolution < 801 601 >\n";
        Spirit::SetUp();
    }
    // The transform lines of one draw.
    tStrings drawn(cnSpirit& s) {
        const std::size_t before = journal().size();
        s.draw(cCamera2D({10, 20}, 2), cColor(1, 1, 1, 1), 1.5f);
        const auto all = journal();
        tStrings transforms;
        for (auto line = all.begin() + static_cast<std::ptrdiff_t>(before); line != all.end(); ++line)
            if (line->find("graphics.p") != std::string::npos)
                transforms.push_back(*line);
        return transforms;
    }
};

TEST_F(SpiritDraw, TheSpiritDrawsAtItsScreenPositionUnderTheZoom) {
    // (15 - 10) × 2 × 1.5 + 801 / 2 = 415; (25 - 20) × 2 × 1.5 + 601 / 2 = 315.
    const auto shown = spirit({15, 25}, view(), ai("a"));
    log.clear();
    // The scale is the zoom alone; the 1.5 goes only into the position. Both pushes are popped
    // again, so the drawing that follows is not shifted.
    EXPECT_EQ(drawn(*shown), (tStrings{"0 graphics.push_translation 415 315", "0 graphics.push_scale_3d 2 2 1",
                                       "0 graphics.pop", "0 graphics.pop"}));
    // The view draws at its own origin, since the translation has already moved it, while the
    // overlay comes after it and is given the screen position itself.
    EXPECT_EQ(log, (tStrings{"view draw 0 0", "a overlay 415 315"}));
    // Without a view not even the transforms are pushed.
    EXPECT_TRUE(drawn(*spirit({15, 25})).empty());
}

}  // namespace
}  // namespace Ivra::Nira::test
