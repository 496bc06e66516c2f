// The tiled movers on a real tile map: parameters, the hold delay, entry sides and occupants, the
// border report, walking and timed steps; the discrete mover's cell moves and border report.
#include <gtest/gtest.h>

#include "dov_reader.h"
#include "spirit/spirit_ai_discreet.h"
#include "spirit/spirit_ai_tiled.h"
#include "spirit/spirit_type.h"
#include "sprite/sprite_state.h"
#include "view/spirit_view_sprite.h"
#include "spirit_fixture.h"
#include "tiled_fixture.h"

namespace Ivra::Nira::test {
namespace {

class TiledMover : public cTiledWorldTest {
protected:
    void SetUp() override {
        cTiledWorldTest::SetUp();
        make_map({6, 5});
        context = cTiledContext(map.get(), &manager);
    }
    // Views give their textures back through the application, so spirits go first.
    void TearDown() override {
        spirit.reset();
        others.clear();
        cTiledWorldTest::TearDown();
    }
    template <class T = cnSpiritAiTiled4D>
    T& make(const cVector2D<double>& at, const std::string& definition = "") {
        auto made = std::make_shared<T>(nullptr, nullptr, dov_parse_string(definition));
        spirit = std::make_unique<cnSpirit>(cnSpiritParams(nullptr, 0, 1, at, nullptr, made));
        return *made;
    }
    // One frame: the input, the update, the step.
    void frame(cnSpiritAiTiled4D& ai, std::uint16_t input, float dt = 0.1f) {
        ai.set_input_flags(input);
        ai.update(&context, dt);
        ai.step(&context, dt);
    }
    // A spirit standing at a position, with a type of these flags (none: no type).
    void occupy(const cVector2D<double>& at, const char* flags) {
        std::shared_ptr<cnSpiritType> type;
        if (flags != nullptr)
            type = std::make_shared<cnSpiritType>("rock", dov_parse_string(std::string("flags ") + flags), nullptr,
                                                  nullptr);
        others.push_back(std::make_unique<cnSpirit>(cnSpiritParams(nullptr, 0, 9, at, type)));
        manager.spirits.push_back(others.back().get());
    }
    const cVector2D<double>& position() const { return spirit->get_position(); }

    std::unique_ptr<cnSpirit> spirit;
    std::vector<std::unique_ptr<cnSpirit>> others;
};

TEST_F(TiledMover, ParametersAndTheirDefaults) {
    struct Row {
        const char* definition;
        float walk, run, delay;
    };
    for (const Row& r : {Row{"", 1, 2, 0}, Row{"walkSpeed 3", 3, 6, 0},
                         Row{"walkSpeed 3 runSpeed 4 walkButtonDelay 0.5", 3, 4, 0.5f}}) {
        const auto& p = make({0.5, 0.5}, r.definition).get_speed_record();
        EXPECT_EQ(p.walkSpeed, r.walk) << r.definition;
        EXPECT_EQ(p.runSpeed, r.run) << r.definition;
        EXPECT_EQ(p.walkButtonDelay, r.delay) << r.definition;
    }
    auto& ai = make({0.5, 0.5}, "walkSpeed 3");
    EXPECT_STREQ(ai.get_name(), "Tiled4D");
    // A clone shares the record; the copy from another behaviour has its own.
    auto clone = std::static_pointer_cast<cnSpiritAiTiled4D>(ai.clone());
    EXPECT_EQ(&clone->get_speed_record(), &ai.get_speed_record());
    cnSpiritAiTiled4D own(nullptr, nullptr, ai);
    EXPECT_NE(&own.get_speed_record(), &ai.get_speed_record());
    EXPECT_EQ(own.get_speed_record().runSpeed, 6.0f);
}

TEST_F(TiledMover, AMoveWaitsForTheHoldDelay) {
    auto& ai = make({2.5, 2.5}, "walkButtonDelay 0.25");
    frame(ai, 2);
    frame(ai, 2);
    EXPECT_EQ(ai.get_target(), cVector2D<double>(2.5, 2.5)) << "held 0.2 s";
    frame(ai, 0);
    EXPECT_EQ(ai.get_hold_time(), 0.0f);
    frame(ai, 2), frame(ai, 2), frame(ai, 2);
    EXPECT_EQ(ai.get_target(), cVector2D<double>(3.5, 2.5)) << "held 0.3 s";
}

TEST_F(TiledMover, EntrySidesWallsAndOccupants) {
    set_tile(1, 2, 2);  // bit 2: entered from the right by a move left
    set_tile(4, 2, 5);  // bit 1: a move right
    set_tile(2, 1, 4);  // 0x40
    struct Row {
        cVector2D<double> from;
        std::uint16_t input;
        cVector2D<double> target;
    };
    const Row rows[] = {
        {{2.5, 2.5}, 1, {2.5, 2.5}},  // bit 2 refuses the move left
        {{0.5, 2.5}, 2, {1.5, 2.5}},  // ... but not a move right
        {{3.5, 2.5}, 2, {3.5, 2.5}},  // bit 1 refuses the move right
        {{2.5, 2.5}, 4, {2.5, 2.5}},  // 0x40 admits nothing
        {{2.5, 0.5}, 8, {2.5, 0.5}},
        {{1.5, 1.5}, 2, {1.5, 1.5}},
        {{3.5, 3.5}, 1 | 4, {3.5, 2.5}},  // up wins over left
        {{3.5, 3.5}, 2 | 8, {3.5, 4.5}},  // down wins over right
    };
    for (const Row& r : rows) {
        auto& ai = make(r.from);
        frame(ai, r.input);
        EXPECT_EQ(ai.get_target(), r.target) << r.from.x << "," << r.from.y << " input " << r.input;
    }
    // A colliding spirit blocks; "NoCollide" and typeless ones do not.
    occupy({1.5, 0.5}, "NoCollide");
    occupy({0.5, 1.5}, nullptr);
    occupy({2.7, 3.2}, "Heavy");
    const Row occupied[] = {{{0.5, 0.5}, 2, {1.5, 0.5}}, {{0.5, 0.5}, 8, {0.5, 1.5}}, {{1.5, 3.5}, 2, {1.5, 3.5}}};
    for (const Row& r : occupied) {
        auto& ai = make(r.from);
        frame(ai, r.input);
        EXPECT_EQ(ai.get_target(), r.target) << r.from.x << "," << r.from.y;
    }
}

TEST_F(TiledMover, HeldDirectionsAtTheEdgeReportTheBorder) {
    struct Row {
        cVector2D<double> from;
        std::uint16_t input;
        int side;
    };
    // The world map's sides: 0 left, 1 right, 2 bottom, 3 top.
    for (const Row& r : {Row{{0.5, 2.5}, 1, 0}, Row{{5.5, 2.5}, 2, 1}, Row{{2.5, 0.5}, 4, 3}, Row{{2.5, 4.5}, 8, 2},
                         Row{{2.5, 2.5}, 16, 4}, Row{{2.5, 2.5}, 32, 5}}) {
        auto& ai = make(r.from);
        cBorderLog log;
        frame(ai, r.input);
        frame(ai, r.input);
        EXPECT_EQ(log.sides, std::vector<int>({r.side, r.side})) << "input " << r.input;
        EXPECT_EQ(ai.get_target(), r.from);
    }
    auto& ai = make({2.5, 2.5});
    cBorderLog log;
    frame(ai, 2);
    EXPECT_TRUE(log.sides.empty());
}

TEST_F(TiledMover, WalksAtItsSpeedAndEndsOnTheTarget) {
    auto& ai = make({1.5, 1.5}, "walkSpeed 2");
    frame(ai, 2);
    EXPECT_EQ(ai.get_target(), cVector2D<double>(2.5, 1.5));
    EXPECT_TRUE(ai.is_busy());
    frame(ai, 0);
    EXPECT_NEAR(position().x, 1.7, 1e-6);
    for (int i = 0; i < 4; ++i)
        frame(ai, 0);
    EXPECT_EQ(position(), cVector2D<double>(2.5, 1.5));
    EXPECT_FALSE(ai.is_busy());
    ai.set_running(true);
    EXPECT_EQ(ai.get_speed(), 4.0f);
}

TEST_F(TiledMover, TimedStepsAndTeleports) {
    auto& ai = make({1.5, 1.5});
    ai.start_step({3.5, 1.5}, 0);
    EXPECT_EQ(position(), cVector2D<double>(3.5, 1.5));
    EXPECT_EQ(ai.get_target(), cVector2D<double>(3.5, 1.5));
    ai.start_step({1.6, 1.5}, 0.5f);
    EXPECT_TRUE(ai.is_stepping());
    frame(ai, 0, 0.25f);
    EXPECT_NEAR(position().x, 3.5 - 1.9 * 0.5, 1e-6);
    EXPECT_NEAR(ai.get_step_progress(), 0.5f, 1e-6);
    frame(ai, 0, 0.5f);
    // The step ends on the centre of the cell it reached.
    EXPECT_EQ(position(), cVector2D<double>(1.5, 1.5));
    EXPECT_EQ(ai.get_target(), position());
    EXPECT_FALSE(ai.is_busy());
}

TEST_F(TiledMover, NoContextOrNoTileMapDoesNothing) {
    cStandInStatic other;
    cTiledContext not_tiled(&other, &manager);
    auto& ai = make({2.5, 2.5});
    ai.set_input_flags(2);
    EXPECT_EQ(ai.step(nullptr, 0.1f), 0);
    EXPECT_EQ(ai.step(&not_tiled, 0.1f), 0);
    cnSpiritAiTiled4DDiscreet discreet(nullptr, nullptr, cDovValue());
    discreet.set_input_flags(2);
    EXPECT_EQ(discreet.update(nullptr, 0.1f), 0);
    EXPECT_EQ(ai.get_target(), cVector2D<double>(2.5, 2.5));
}

TEST_F(TiledMover, FacingFollowsTheLastDirection) {
    auto& ai = make<cnSpiritAiTiled4DSpriteAnimated>({2.5, 2.5});
    frame(ai, 8);
    ai.update(&context, 0.1f);  // no sprite view: facing stays until animated
    ai.set_facing(ai.get_last_direction());
    EXPECT_EQ(ai.get_facing(), 8);
    cnSpirit below(cnSpiritParams(nullptr, 0, 2, {2.5, 3.5}, nullptr, nullptr));
    cnSpirit beside(cnSpiritParams(nullptr, 0, 3, {3.5, 2.5}, nullptr, nullptr));
    EXPECT_TRUE(ai.is_facing(below));
    EXPECT_FALSE(ai.is_facing(beside));
    EXPECT_STREQ(ai.get_name(), "Tiled4DSpriteAnimated");
}

TEST_F(TiledMover, TheSpriteShowsTheMoveAndTheWayItGoes) {
    auto ai = std::make_shared<cnSpiritAiTiled4DSpriteAnimated>(nullptr, nullptr, dov_parse_string(""));
    auto view = std::make_shared<cnSpiritViewSprite>(
        *application, sprite("tileSize < 16 16 > displayAngles 4 textures { Tintable t } animations { Stand { flags "
                             "initial } Walk { frames 2 } Run { frames 2 } Jump { frames 1 } } gridData { 0 \"\" }"));
    spirit = std::make_unique<cnSpirit>(cnSpiritParams(application.get(), 0, 1, {2.5, 2.5}, view, ai));
    ai->set_hop_height(8);
    struct Row {
        std::uint16_t input;
        bool running;
        const char* action;
        float dt;
    };
    // Off target it walks or runs; on the target it stands.
    for (const Row& r : {Row{2, false, "Walk", 0.05f}, Row{0, true, "Run", 0.05f}, Row{0, false, "Stand", 2}}) {
        ai->set_running(r.running);
        frame(*ai, r.input, r.dt);
        ai->update(&context, 0);
        EXPECT_TRUE(view->is_action_playing(r.action)) << r.action;
    }
    EXPECT_EQ(ai->get_facing(), 2);
    EXPECT_EQ(view->get_state().get_facing(), 0.0);
    // A timed step hops: half way it is the hop height up.
    ai->start_step({2.5, 4.5}, 1.0f);
    ai->step(&context, 0.5f);
    ai->update(&context, 0);
    EXPECT_TRUE(view->is_action_playing("Jump"));
    EXPECT_EQ(view->get_state().get_draw_offset().y, -8);
    frame(*ai, 8, 0.6f);
    ai->update(&context, 0);
    EXPECT_EQ(ai->get_facing(), 8);
    EXPECT_EQ(view->get_state().get_facing(), double(4.71238898038469f));
    // The copy from another behaviour takes the hop height and faces nowhere.
    cnSpiritAiTiled4DSpriteAnimated copy(nullptr, nullptr, *ai);
    EXPECT_EQ(copy.get_facing(), 0);
}

class DiscreetMover : public TiledMover {
protected:
    cnSpiritAiTiled4DDiscreet& make_discreet(const cVector2D<double>& at) {
        auto made = std::make_shared<cnSpiritAiTiled4DDiscreet>(nullptr, nullptr, cDovValue());
        spirit = std::make_unique<cnSpirit>(cnSpiritParams(nullptr, 0, 1, at, nullptr, made));
        return *made;
    }
};

TEST_F(DiscreetMover, WholeCellsFarSidesAndTheBorder) {
    set_tile(3, 1, 3);  // bit 8: blocks a move up into it, not a move down
    struct Row {
        cVector2D<double> from;
        std::uint16_t input;
        cVector2D<double> to;
        std::vector<int> sides;
    };
    const Row rows[] = {
        {{0, 0}, 1, {-1, 0}, {0}},
        {{2.5, 3}, 2, {4, 3}, {}},
        {{5, 5}, 1 | 4, {4, 4}, {}},
        {{3, 2}, 4, {3, 2}, {}},
        {{3, 0}, 8, {3, 1}, {}},
        {{5, 2}, 2, {6, 2}, {1}},
        {{2, 0}, 4, {2, -1}, {3}},
    };
    for (const Row& r : rows) {
        auto& ai = make_discreet(r.from);
        ai.set_input_flags(r.input);
        cBorderLog log;
        ai.update(&context, 0.1f);
        EXPECT_EQ(position(), r.to) << r.from.x << "," << r.from.y;
        EXPECT_EQ(log.sides, r.sides) << r.from.x << "," << r.from.y;
    }
    // Outside, the report goes on without input; a colliding spirit refuses the cell.
    auto& ai = make_discreet({-1, 0});
    cBorderLog log;
    ai.update(&context, 0.1f);
    EXPECT_EQ(log.sides, std::vector<int>({0}));
    occupy({1, 1}, "Heavy");
    auto& blocked = make_discreet({1, 2});
    blocked.set_input_flags(4);
    blocked.update(&context, 0.1f);
    EXPECT_EQ(position(), cVector2D<double>(1, 2));
}

}  // namespace
}  // namespace Ivra::Nira::test
