// Layout constraints: zones resolved from definitions against a parent, the errors, copies.
#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "dov_reader.h"
#include "ui/module/interface_layout.h"
#include "ui/module/ui_exception.h"

namespace Ivra {
namespace {

using tZone = cZone2D<long long>;

// The arguments are two corners, whereas the four numbers of a Zone definition are a position and
// a size. "Zone < 10 20 100 50 >" against the 800 by 600 screen therefore has to equal zone(10,
// 20, 110, 70).
tZone zone(long long x1, long long y1, long long x2, long long y2) { return tZone({x1, y1}, {x2, y2}); }

// Reads and resolves in one call, so an error from either stage leaves through here. The error
// test keeps the two stages apart and does not use this helper.
tZone resolve(const std::string& dov, const tZone& parent) {
    return cInterfaceLayout(dov_parse_string(dov)).resolve(parent);
}

TEST(InterfaceLayout, DefinitionsResolveAgainstTheParent) {
    const tZone screen = zone(0, 0, 800, 600);
    const char* percent_x =
        "X < { mode EDGE amount 0.1 precision PERCENT } { mode SIZE amount 0.5 precision PERCENT } >";
    // Along each axis the near edge is parent start + anchor * parent size + position - origin *
    // own size. With anchor and origin 1, x is 0 + 800 + 10 - 100 = 710 and y is 0 + 600 + 20 - 50
    // = 570. An axis that the definition leaves out spans the whole parent, as "Name x" and the
    // two-edge case show.
    struct {
        const char* dov;
        tZone parent;
        tZone expected;
    } cases[] = {
        {"Name x", zone(5, 6, 70, 80), zone(5, 6, 70, 80)},
        {"Zone < 10 20 100 50 >", screen, zone(10, 20, 110, 70)},
        {"Zone < 10 20 100 50 > Anchor < 1 1 > Origin < 1 1 >", screen, zone(710, 570, 810, 620)},
        {"Zone < 0 0 0 0 > Anchor < 0.5 0.5 > Origin < 0.5 0.5 >", screen, zone(400, 300, 400, 300)},
        // 80.1 and 480.6 truncate.
        {percent_x, zone(0, 0, 801, 600), zone(80, 0, 480, 600)},
        // A height of one width: 100 wide, so 100 high.
        {"X < { amount 10 } { mode SIZE amount 100 } > Y < { amount 20 } { mode SIZE amount 1 precision ASPECT } >",
         screen, zone(10, 20, 110, 120)},
        // Two edges: 10 from the left, 30 from the right.
        {"X < { amount 10 } { anchor 1 origin 1 amount -30 } >", screen, zone(10, 0, 770, 600)},
        // -0.7 truncates toward zero.
        {"Zone < -0.7 0 10 10 >", screen, zone(0, 0, 9, 10)},
        {"Zone < 10 20 100 50 >", zone(100, 200, 300, 400), zone(110, 220, 210, 270)},
    };
    // The far edge is worked out before truncation, not from the truncated near edge: -0.7 + 10 =
    // 9.3 gives 9, while truncating -0.7 to 0 first would give 10.
    for (const auto& c : cases) EXPECT_EQ(resolve(c.dov, c.parent), c.expected) << c.dov;
}

TEST(InterfaceLayout, ErrorsComeWithTheirTexts) {
    const tZone screen = zone(0, 0, 800, 600);
    struct {
        const char* dov;
        // Tells which stage has to raise the error: true for the constructor that reads the
        // definition, false for resolve.
        bool at_reading;
        const char* text;
    } cases[] = {
        {"X < { precision ASPECT mode SIZE } { } > Y < { precision ASPECT } { mode SIZE } >", true,
         "Both axisDefinitions rely on their companion"},
        {"X < { anchor 0.5 } { anchor 0.5 origin 1 } >", false, "Two edge constraints cannot share the same anchor"},
        // A list is taken as it stands: a size first is a size primary.
        {"X < { mode SIZE amount 30 } { amount 5 } >", false, "Primary constraint must be an edge"},
    };
    for (const auto& c : cases) {
        try {
            const cInterfaceLayout layout(dov_parse_string(c.dov));
            // Reached only once the constructor has returned, so a case marked at_reading fails
            // here even if resolve then throws the expected text.
            EXPECT_FALSE(c.at_reading) << c.dov;
            layout.resolve(screen);
            ADD_FAILURE() << "no error for " << c.dov;
        } catch (const exUiException& error) {
            EXPECT_STREQ(error.what(), c.text);
        }
    }
    // Built in code: two sizes, and a size of precision code 3.
    try {
        // The pair is checked in the constructor of the axis itself; no layout and no resolve are
        // needed to get the error.
        AxisDefinition(cInterfaceConstraint::make_size(0, 5, false), cInterfaceConstraint::make_size(0, 6, false));
        ADD_FAILURE();
    } catch (const exUiException& error) {
        EXPECT_STREQ(error.what(), "Both constraints are size-type");
    }
    cInterfaceLayout layout;
    // The axis accepts the unknown precision code without complaint. It is first noticed in
    // resolve, which is why building the axis and setting it stay outside the try block.
    AxisDefinition bad(cInterfaceConstraint::make_edge(0, 0, 0, false), cInterfaceConstraint(5, 0, 0, 1, 3));
    layout.set_axes(bad, AxisDefinition());
    try {
        layout.resolve(screen);
        ADD_FAILURE();
    } catch (const exUiException& error) {
        EXPECT_STREQ(error.what(), "invalid constraint mode");
    }
}

TEST(InterfaceLayout, ResultsBeyond32BitsSaturateAndNanIsZero) {
    // A width of 4000000000 fits the 64-bit zone but exceeds 2147483647, the largest 32-bit value.
    // The result is clamped to that limit although the returned zone could hold more.
    const tZone huge = zone(0, 0, 4000000000LL, 600);
    EXPECT_EQ(resolve("Name x", huge).second.x, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(resolve("Zone < -5e12 0 1 1 >", zone(0, 0, 800, 600)).first.x, std::numeric_limits<std::int32_t>::min());
    cInterfaceLayout layout;
    // Converting a NaN to an integer is undefined in C++, so the layout has to catch it before the
    // conversion; the agreed result is 0.
    AxisDefinition nan_axis(cInterfaceConstraint::make_edge(0, 0, std::numeric_limits<float>::quiet_NaN(), false),
                            cInterfaceConstraint::make_size(0, 10, false));
    layout.set_axes(nan_axis, AxisDefinition());
    EXPECT_EQ(layout.resolve(zone(0, 0, 800, 600)).first.x, 0);
}

TEST(InterfaceLayout, CopiesFollowTheirOwnAxes) {
    // An aspect height follows the copy's own width once the original is gone.
    auto original = std::make_unique<cInterfaceLayout>(
        dov_parse_string("X < { } { mode SIZE amount 40 } > Y < { } { mode SIZE amount 1 precision ASPECT } >"));
    cInterfaceLayout copy(*original);
    // Default-built first, so that the next line runs the copy assignment and not the copy
    // constructor. Both have to point the companion at their own axis.
    cInterfaceLayout assigned;
    assigned = *original;
    // Destroys the axes that the copies were made from. A companion pointer copied as it stood
    // would dangle from here on.
    original.reset();
    EXPECT_EQ(copy.get_y().get_companion(), &copy.get_x());
    // The width of 40 comes from the copy's own x axis, and an aspect amount of 1 makes the height
    // 1 * 40 = 40.
    EXPECT_EQ(copy.resolve(zone(0, 0, 800, 600)), zone(0, 0, 40, 40));
    EXPECT_EQ(assigned.resolve(zone(0, 0, 800, 600)), zone(0, 0, 40, 40));
}

TEST(InterfaceLayout, MovesKeepTheExtent) {
    cInterfaceLayout sized({10, 20}, {100, 50}, {0, 0}, {0, 0}, false, false);
    // The second argument is the size of the parent span. Only the position changes: (10, 20)
    // becomes (15, 15), and the 100 by 50 extent puts the far corner at (115, 65).
    sized.move_by({5, -5}, {800, 600});
    EXPECT_EQ(sized.resolve(zone(0, 0, 800, 600)), zone(15, 15, 115, 65));
    cInterfaceLayout edges(dov_parse_string("X < { amount 10 } { anchor 1 origin 1 amount -30 } >"));
    // With two edges there is no stored size, so both edges have to shift alike. The left goes
    // from 10 to 50, and the right follows by the same 40, from 800 - 30 = 770 to 810, past the
    // parent's end.
    edges.set_position({50, 0}, {800, 600});
    EXPECT_EQ(edges.resolve(zone(0, 0, 800, 600)), zone(50, 0, 810, 600));
    // A percent edge moves by pixels of the span.
    cInterfaceLayout percent = cInterfaceLayout::from_fractions(cZone2D<double>({0.25, 0.5}, {0, 1}));
    // The two pairs given to from_fractions are read per axis, not as corners: x runs from 0.25 to
    // 0.5 of 800 and y from 0 to 1 of 600.
    EXPECT_EQ(percent.resolve(zone(0, 0, 800, 600)), zone(200, 0, 400, 600));
    // 80 pixels of an 800 wide span are 0.1, so the edges go from 0.25 and 0.5 to 0.35 and 0.6,
    // which resolve to 280 and 480. The span passed here has to match the one used for resolving,
    // or the shift comes out scaled.
    percent.move_by({80, 0}, {800, 600});
    EXPECT_EQ(percent.resolve(zone(0, 0, 800, 600)), zone(280, 0, 480, 600));
}

TEST(InterfaceLayout, ConstraintsSerialiseInFourteenBytesAndReadNamesInAnyCase) {
    const cInterfaceConstraint constraint(dov_parse_string("amount 0.5 anchor 1 origin 0.25 mode size precision percent"));
    // The constructor takes amount, anchor, origin, mode and precision in that order; the distinct
    // values for the first three would expose a swap.
    EXPECT_EQ(constraint, cInterfaceConstraint(0.5f, 1, 0.25f, cInterfaceConstraint::SIZE, cInterfaceConstraint::PERCENT));
    std::stringstream bytes;
    constraint.serialize(bytes);
    // Pins the written form as well as the round trip: a field added, dropped or widened on both
    // the writing and the reading side would still read back equal, but would fail here.
    EXPECT_EQ(bytes.str().size(), 14u);
    cInterfaceConstraint read;
    read.deserialize(bytes);
    EXPECT_EQ(read, constraint);
    // An unknown mode name raises no error and reads as EDGE.
    EXPECT_EQ(cInterfaceConstraint(dov_parse_string("mode WIDTH precision ROUGH")).mode, cInterfaceConstraint::EDGE);
}

}  // namespace
}  // namespace Ivra
