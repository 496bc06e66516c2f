// The effect records: gradients, sizes, motion, animation, emission, chain and bolt geometry,
// drawn through the headless graphics where the draw is what matters.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

#include "fx/fx_ortho_chain.h"
#include "fx/fx_ortho_lightning.h"
#include "fx/fx_ortho_particle.h"
#include "fx_fixture.h"

using namespace Ivra;
using namespace Ivra::test;

namespace {

using tVec2 = cVector2D<double>;
using EffectsTest = cFXTest;

// Checks particles, emitters, chains and lightning against worked numbers, either by reading a
// record after update or by comparing the commands its draw leaves in the journal. The first test
// runs a table of named cases within one started fixture, so a case that reads the journal calls
// mark() first to leave out what earlier cases drew. start() has to come before a draw, because it
// sets the graphics pointer.
const cColor red(1, 0, 0, 1);
const cColor blue(0, 0, 1, 1);
const cTextureHandle sprite(7, -1);

// The u of the first vertex of each segment's first triangle, one per quad drawn.
std::vector<double> first_us(const std::vector<std::string>& triangles) {
    std::vector<double> us;
    // A quad is drawn as two triangles, so the even indexes hold the first triangle of each.
    for (std::size_t i = 0; i < triangles.size(); i += 2) {
        // A command holds its name and then x, y, u, v for each vertex, which makes the third
        // number the first vertex's u.
        std::istringstream in(triangles[i]);
        std::string name;
        double x, y, u;
        in >> name >> x >> y >> u;
        us.push_back(u);
    }
    return us;
}

// Builds a particle at rest at the origin, outside any pool, so a case sees only the effect of the
// values it passes.
cFXOrthoParticle particle(const std::vector<tVec2>& sizes, const std::vector<cColor>& colors, float life,
                          const std::string& text = "", std::int16_t frames = 1, std::int16_t advance = 0,
                          const tVec2& drag = {0, 0}) {
    cFXOrthoParticle p;
    p.init({0, 0}, sizes, colors, life, {0, 0}, {0, 0}, drag, sprite, frames, advance, 0, text);
    return p;
}

// The channels get a tolerance because blended floats carry rounding errors.
void expect_color(const cColor& actual, const cColor& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5);
    EXPECT_NEAR(actual.g, expected.g, 1e-5);
    EXPECT_NEAR(actual.b, expected.b, 1e-5);
    EXPECT_NEAR(actual.a, expected.a, 1e-5);
}

TEST_F(EffectsTest, RecordsFollowTheirLifeAndDrawTheirShapes) {
    start();
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"red to blue at birth, half life and expiry",
         [] {
             cFXOrthoParticle p = particle({{1, 1}}, {red, blue}, 2);
             expect_color(p.get_color(), red);
             p.update(1);
             // One second of a life of 2 is halfway, so each channel is the mean of red and blue.
             expect_color(p.get_color(), cColor(0.5f, 0, 0.5f, 1));
             EXPECT_TRUE(p.update(1));
             expect_color(p.get_color(), blue);
             // A single key has no neighbour to blend with, so the colour holds at 1.5 of 2
             // seconds too.
             cFXOrthoParticle one = particle({{1, 1}}, {red}, 2);
             one.update(1.5f);
             expect_color(one.get_color(), red);
         }},
        {"size keys in reverse: the last at birth, the first at expiry",
         [] {
             // Colour keys run the other way, first key at birth, so the two lists have to be
             // written in opposite order.
             cFXOrthoParticle p = particle({{10, 10}, {30, 20}}, {red}, 1);
             EXPECT_EQ(p.get_size(), cVector2D<long long>(30, 20));
             p.update(1);
             EXPECT_EQ(p.get_size(), cVector2D<long long>(10, 10));
         }},
        {"drag 1 takes dt of the velocity before the position moves",
         [] {
             cFXOrthoParticle p;
             p.init({0, 0}, {{1, 1}}, {red}, 10, {100, -50}, {0, 0}, {1, 1}, sprite, 1, 0, 0, "");
             p.update(0.25f);
             // The factor is 1 - 1 * 0.25 = 0.75, giving 75 and -37.5. The position then moves by
             // 75 * 0.25 = 18.75; moving before the drag would give 25.
             EXPECT_NEAR(p.get_velocity().x, 75, 1e-4);
             EXPECT_NEAR(p.get_velocity().y, -37.5, 1e-4);
             EXPECT_NEAR(p.get_position().x, 75 * 0.25, 1e-4);
         }},
        {"a text particle of size 16 advances 12",
         [this] {
             mark();
             particle({{16, 16}}, {red}, 1, "hi").draw(*graphics);
             const auto texts = commands("graphics.draw_text");
             ASSERT_EQ(texts.size(), 1u);
             // rfind from position 0 is a prefix test, so fields after the listed ones are not
             // compared.
             EXPECT_EQ(texts[0].rfind("graphics.draw_text 0 0 16 16 12 16 \"hi\" 1 0 0 1 -1", 0), 0u) << texts[0];
             EXPECT_TRUE(commands("graphics.draw_clip").empty());
         }},
        {"4 frames with advance 8 over 2 s run twice",
         [] {
             cFXOrthoParticle p = particle({{1, 1}}, {red}, 2, "", 4, 8);
             std::vector<int> columns;
             for (int i = 0; i < 8; ++i) {
                 // Advance 8 over 2 s is 4 frames a second, one per step of 0.25 s. The column is
                 // read before the update, so the list starts at 0. The frame counter itself runs
                 // on to 8, and only the column wraps at 4.
                 columns.push_back(fx_frame_column(p.get_frame(), 4));
                 p.update(0.25f);
             }
             EXPECT_EQ(columns, (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3}));
             EXPECT_NEAR(p.get_frame(), 8, 1e-4);
         }},
        {"rate 10 and one update of 0.35 s emit 3 and keep about 0.05 s",
         [] {
             cFXPool<cFXOrthoParticle> pool;
             pool.rebuild(8);
             cFXOrthoEmitter emitter;
             emitter.init({100, 100}, {10, 5}, 1, 10, 4);
             emitter.get_template().init({0, 0}, {{1, 1}}, {red}, 1, {0, 0}, {0, 0}, {0, 0}, sprite, 1, 0, 0, "");
             // Rate 10 means one particle every 0.1 s: 0.35 s pays for three, and the remaining
             // 0.05 s stays in the accumulator for the next update. The answer is false because
             // the emitter's life of 1 s is not over.
             EXPECT_FALSE(emitter.update(0.35f, pool));
             EXPECT_EQ(pool.count_active(), 3);
             EXPECT_NEAR(emitter.get_accumulator(), 0.05, 1e-5);
             for (int i = 0; i < 3; ++i) {
                 // The area {10, 5} is a half extent around the centre, so x lies within 90 to 110
                 // and y within 95 to 105.
                 EXPECT_LE(std::abs(pool[i].get_position().x - 100), 10.0);
                 EXPECT_LE(std::abs(pool[i].get_position().y - 100), 5.0);
                 // Each velocity component may reach 4 on its own, so the length may reach 4 times
                 // the root of 2.
                 EXPECT_LE(pool[i].get_velocity().magnitude(), 4 * std::sqrt(2.0) + 1e-6);
             }
             cFXOrthoEmitter idle;
             idle.init({0, 0}, {0, 0}, 1, 0, 1);
             // An emitter of rate 0 still ages: 2 s end its life of 1 s, and the pool keeps the 3
             // particles it had.
             EXPECT_TRUE(idle.update(2, pool));
             EXPECT_EQ(pool.count_active(), 3);
         }},
        {"a two-point chain with caps draws one segment and two caps",
         [this] {
             cFXOrthoChain chain;
             chain.init({{0, 0}, {100, 0}}, {red}, 1, 10, 10, {3, -1}, {4, -1}, 1, 0, 0, 0);
             mark();
             chain.draw(*graphics);
             EXPECT_EQ(commands("graphics.bind_texture"),
                       (std::vector<std::string>{"graphics.bind_texture 3 0", "graphics.bind_texture 4 0",
                                                 "graphics.bind_texture 4 0"}));
             const auto triangles = commands("graphics.draw_triangle");
             // One segment and two caps are three quads, hence 6 triangles, with a new quad at
             // indexes 0, 2 and 4.
             ASSERT_EQ(triangles.size(), 6u);
             // Band from (0, 10) to (100, -10); the caps one half-width beyond each end.
             EXPECT_EQ(triangles[0].rfind("graphics.draw_triangle 0 -10 0 1 0 10 0 0 100 -10 1 1", 0), 0u)
                 << triangles[0];
             // Both caps share one texture: the start cap shows its left half, u from 0 to 0.5,
             // and the end cap its right half, u from 0.5 to 1.
             EXPECT_EQ(triangles[2].rfind("graphics.draw_triangle -10 -10 0 1 -10 10 0 0 0 -10 0.5 1", 0), 0u)
                 << triangles[2];
             EXPECT_EQ(triangles[4].rfind("graphics.draw_triangle 100 -10 0.5 1 100 10 0.5 0 110 -10 1 1", 0), 0u)
                 << triangles[4];
         }},
        {"mapping 1 on five points shows f to f - 3",
         [this] {
             cFXOrthoChain chain;
             // The cap handle of -1 leaves the caps out, so the list holds just the four segments.
             // With 4 columns and frame 3, they start at 3/4, 2/4, 1/4 and 0; quarters are exact
             // in binary, which permits an exact comparison.
             chain.init({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}, {red}, 1, 2, 2, {3, -1}, {-1, -1}, 4, 0, 3, 1);
             mark();
             chain.draw(*graphics);
             EXPECT_EQ(first_us(commands("graphics.draw_triangle")), (std::vector<double>{0.75, 0.5, 0.25, 0}));
             chain.init({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}, {red}, 1, 2, 2, {3, -1}, {-1, -1}, 4, 0, 1, 1);
             mark();
             chain.draw(*graphics);
             // From frame 1 the columns run below zero, 1/4, 0, -1/4, -2/4, and u is passed on
             // without wrapping.
             EXPECT_EQ(first_us(commands("graphics.draw_triangle")), (std::vector<double>{0.25, 0, -0.25, -0.5}));
         }},
        {"a bolt with 4 subdivisions and chance 0 has 4 segments ending on the path's end",
         [] {
             cFXOrthoLightning bolt;
             bolt.init_bolt({{0, 0}, {100, 40}}, {red}, 1, 5, 4, 0, 3);
             const auto& points = bolt.get_points();
             // Points are stored as pairs, a start and an end for each segment, so 4 segments take
             // 8 points.
             ASSERT_EQ(points.size(), 8u);
             EXPECT_EQ(points.front(), tVec2(0, 0));
             EXPECT_EQ(points.back(), tVec2(100, 40));
             // The end of one segment is repeated as the start of the next; a gap here would break
             // the bolt.
             for (std::size_t i = 2; i < points.size(); i += 2) EXPECT_EQ(points[i], points[i - 1]);
             // A path of one point has no segment to divide, so no points are stored even with a
             // fork chance of 1.
             bolt.init_bolt({{5, 5}}, {red}, 1, 5, 4, 1, 3);
             EXPECT_TRUE(bolt.get_points().empty());
             bolt.reset();
             EXPECT_FALSE(bolt.is_active());
         }},
        {"a fork of depth 0 adds 2",
         [] {
             cFXOrthoLightning bolt;
             bolt.init_line({0, 0}, {1, 1}, {red}, 1);
             bolt.fork({0, 0}, {10, 0}, 1, 0);
             // The line holds 2 points, and the fork adds two segments of 2 points each.
             EXPECT_EQ(bolt.get_points().size(), 6u);
             bolt.fork({0, 0}, {10, 0}, 1, 2);
             // Chance 1: every branch forks again, 2 + 4 + 8 segments.
             EXPECT_EQ(bolt.get_points().size(), 6u + 2 * 14);
         }},
    };
    for (const auto& [name, check] : cases) {
        // The trace names the case in a failure message. An ASSERT that fails leaves only the
        // case's lambda, so the later cases still run.
        SCOPED_TRACE(name);
        check();
    }
}

TEST_F(EffectsTest, EmptyKeyListsActAsOneKeyAndANullSourceCopiesNothing) {
    start();
    // No sizes, no colours and 0 frames: the colour falls back to white and the size to zero.
    cFXOrthoParticle p = particle({}, {}, 1, "", 0, 3);
    expect_color(p.get_color(), cColor(1, 1, 1, 1));
    EXPECT_EQ(p.get_size(), cVector2D<long long>(0, 0));
    p.update(0.5f);
    // With 0 frames the column has to come out as 0, though the advance of 3 has moved the frame
    // counter on.
    EXPECT_EQ(fx_frame_column(p.get_frame(), 0), 0);
    mark();
    p.draw(*graphics);
    EXPECT_EQ(commands("graphics.draw_clip").size(), 1u);

    // The capture has to exist before the copy, or the message would be missed.
    cLogCapture log;
    cFXOrthoParticle target = particle({{4, 4}}, {red}, 3);
    target.copy_from(nullptr);
    EXPECT_TRUE(target.is_active());
    EXPECT_EQ(target.get_size(), cVector2D<long long>(4, 4));
    EXPECT_TRUE(log.contains("ASSERT: attempt to initialize particle from null source"));
}

TEST_F(EffectsTest, ALightningDrawsOneLinePerPairInItsColour) {
    start();
    cFXOrthoLightning line;
    line.init_line({1.9, -2.9}, {30.5, 40.2}, {blue}, 1);
    mark();
    line.draw(*graphics);
    // Coordinates are cut towards zero, not rounded down: -2.9 becomes -2 and 30.5 becomes 30. The
    // whole list is compared, so an extra command fails the test too.
    EXPECT_EQ(commands(), (std::vector<std::string>{"graphics.set_blend_mode 2", "graphics.bind_texture -1 0",
                                                    "graphics.draw_line 1 -2 30 40 0 0 1 1"}));
}

}  // namespace
