// The drawing functions as the headless graphics plug-in receives them: shapes under the
// script's transform, polygons, lines in their four forms, text and the font texture.
#include <sstream>

#include "engine/quen_var_color.h"
#include "engine/quen_var_transform.h"
#include "graphics/graphics_groups.h"
#include "script/engine_script_fixture.h"
#include "script/quen_var_asset.h"

namespace Ivra::test {
namespace {

using tLines = std::vector<std::string>;

// Adds a transform and a red colour to the script context. The transform has position (10, 20), no
// rotation and scale (100, 40), numbers different enough to be told apart in the journal.
class cDrawingTest : public cEngineScriptTest {
protected:
    void SetUp() override {
        cEngineScriptTest::SetUp();
        add("t", cQuenVarTransform2D::init_from_value(*context, cTransform2DScaled({10, 20}, 0.0, {100, 40})));
        add("c", cQuenVarColor::init_from_value(*context, cColor(1, 0, 0, 1)));
    }
};

TEST_F(cDrawingTest, ShapesDrawTheUnitShapeUnderACopyOfTheTransform) {
    // The journal prints a pushed transform as position, rotation and scale, here unchanged from
    // t.
    const std::string push = "graphics.push_transform 10 20 0 100 40";
    const std::string red = " 1 0 0 1";
    // commands holds what the graphics plug-in journalled, and spied what the replaced table
    // entries saw of the same draws.
    struct tCase {
        const char* code;
        tLines commands;
        tLines spied;
    };
    // box and box_centered journal the same commands; only the spied word, plain or centred,
    // separates them. The empty centred box instead pushes a shift of half a unit, so it needs two
    // pops. Circles halve the scale, 100 by 40 becoming 50 by 20, and end with their 32 segments.
    const std::vector<tCase> cases{
        {"graphics.box(t, c);", {push, "graphics.draw_clip 0 0 1 1" + red, "graphics.pop"},
         {"draw_clip clip 0 -1 plain"}},
        {"graphics.box_centered(t, c);", {push, "graphics.draw_clip 0 0 1 1" + red, "graphics.pop"},
         {"draw_clip clip 0 -1 centred"}},
        {"graphics.box_empty(t, c);",
         {push, "graphics.bind_texture 0 0", "graphics.draw_box 0 0 1 1" + red, "graphics.pop"}, {}},
        {"graphics.box_empty_centered(t, c);",
         {push, "graphics.push_translation -0.5 -0.5", "graphics.bind_texture 0 0", "graphics.draw_box 0 0 1 1" + red,
          "graphics.pop", "graphics.pop"},
         {}},
        {"graphics.circle(t, c);",
         {"graphics.push_transform 10 20 0 50 20", "graphics.draw_clip_disc 0 0 1 1" + red + " 32", "graphics.pop"},
         {"draw_clip_disc clip 0 -1 centred"}},
        {"graphics.circle_empty(t, c);",
         {"graphics.push_transform 10 20 0 50 20", "graphics.draw_clip_ring 0 0 1 1" + red + " 32", "graphics.pop"},
         {"draw_clip_ring clip 0 -1 centred"}},
        // A bad colour is refused before anything is pushed.
        {"graphics.circle(t, 4);", {}, {}},
    };
    for (const tCase& c : cases) {
        // The result is ignored because the last case ends in an error on purpose; only the
        // drawing is compared.
        run(c.code);
        EXPECT_EQ(commands(), c.commands) << c.code;
        EXPECT_EQ(spied(), c.spied) << c.code;
    }
}

TEST_F(cDrawingTest, PolygonsFanOutFromTheTopCorner) {
    EXPECT_EQ(run("return graphics.polygon(t, 3, c);"), "Nil Nil");
    const tLines triangles = spied();
    // One triangle for each side, each sent as a separate draw.
    ASSERT_EQ(triangles.size(), 3u);
    // The centre, then the top corner to the precision of the lookup tables.
    std::istringstream first(triangles[0].substr(std::string("triangle ").size()));
    // Skipping the word "triangle " leaves the numbers in order, the first point being the centre
    // and the second the corner.
    double cx, cy, x, y;
    first >> cx >> cy >> x >> y;
    EXPECT_EQ(cx, 0.0);
    EXPECT_EQ(cy, 0.0);
    EXPECT_NEAR(x, 0.0, 1e-4) << triangles[0];
    // The corner at the top has y -0.5, so y grows downwards in the unit shape.
    EXPECT_NEAR(y, -0.5, 1e-9) << triangles[0];
    const tLines drawn = commands();
    // The push and the pop leave six commands, two for each of the three triangles, with the draw
    // second in each pair.
    ASSERT_EQ(drawn.size(), 8u);
    EXPECT_EQ(drawn.front(), "graphics.push_transform 10 20 0 100 40");
    EXPECT_EQ(drawn[2], "graphics.draw_triangle_list true true 0 1 1 0 0 1");
    EXPECT_EQ(drawn.back(), "graphics.pop");

    run("graphics.polygon_empty(t, 4, c);");
    const tLines outline = commands();
    // Four sides with two commands each, a texture bind and a line, plus the push and the pop make
    // ten.
    ASSERT_EQ(outline.size(), 10u);
    EXPECT_EQ(outline[1], "graphics.bind_texture 0 0");
    std::istringstream line(outline[2].substr(std::string("graphics.draw_line_3d ").size()));
    line >> x >> y;
    EXPECT_NEAR(x, 0.0, 1e-4) << outline[2];
    EXPECT_NEAR(y, -0.5, 1e-9) << outline[2];

    const std::string fewer = "ERROR ExceptionOutOfBounds: Attempt to draw a polygon with less than 3 sides";
    for (const char* count : {"2", "0", "-5"}) {
        EXPECT_EQ(run(std::string("graphics.polygon(t, ") + count + ", c);"), fewer);
        // The count is tested after the transform has been pushed, so the pop must still happen
        // when the error is thrown. Without it the transform would stay in force for later draws.
        EXPECT_EQ(commands(), (tLines{"graphics.push_transform 10 20 0 100 40", "graphics.pop"})) << count;
    }
    // 2147483648 is one more than a signed 32-bit integer holds. It is refused before the push, so
    // here the journal stays empty.
    EXPECT_EQ(run("graphics.polygon_empty(t, 2147483648, c);"),
              "ERROR ExceptionOutOfBounds: Attempt to draw a polygon with more than 2147483647 sides");
    EXPECT_EQ(commands(), tLines{});
}

TEST_F(cDrawingTest, LinesTakeTheirPointsInFourForms) {
    // The width is put back to 1 after the line, so that it does not carry over into later
    // drawing.
    const tLines line{"graphics.set_line_width 3", "graphics.bind_texture 0 0", "graphics.draw_line 0 0 10 10 1 0 0 1",
                      "graphics.set_line_width 1"};
    // Each end is either one vector or two numbers. Fractions are cut off, so (10.5, 10.9) becomes
    // 10 10 and 0.7 becomes 0, and all four forms give the same commands.
    for (const char* code : {"graphics.line(IntegerVector2D(0, 0), Vector2D(10.5, 10.9), 3, c);",
                             "graphics.line(IntegerVector2D(0, 0), 10, 10.9, 3.0, c);",
                             "graphics.line(0, 0.7, IntegerVector2D(10, 10), 3, c);",
                             "graphics.line(0, 0, 10, 10, 3, c);"}) {
        EXPECT_EQ(run(code), "Nil Nil") << code;
        EXPECT_EQ(commands(), line) << code;
    }
    // With five arguments starting with two numbers, the second end has to be a vector, so the 3
    // at position 2 is refused. Positions shift with the form: with four coordinates the width is
    // parameter 4 and the colour 5.
    const std::vector<std::pair<const char*, const char*>> refusals{
        {"graphics.line(1, 2, 3, 3, c);", "Integer when type IntegerVector2D_compatible was expected as parameter 2"},
        {"graphics.line(0, 0, 10, 10, \"wide\", c);", "String when type Real_compatible was expected as parameter 4"},
        {"graphics.line(0, 0, 10, 10, 3, 7);", "Integer when type VisualContent_compatible was expected as parameter 5"},
    };
    for (const auto& [code, detail] : refusals) {
        EXPECT_NE(run(code).find(std::string("Recieved cQuenVar type ") + detail), std::string::npos) << run(code);
        EXPECT_EQ(commands(), tLines{}) << code;
    }
}

TEST_F(cDrawingTest, TextDrawsInTheCurrentFontAndTheFontCanChange) {
    const int font = graphics().textures->get_current().texture;
    // The part of the text command that print and print_centered share. They differ in the number
    // right after it, 0 or 1.
    const std::string glyphs = " 16 16 12 16 \"hi\" 1 0 0 1 -1 ";
    const std::string bind_font = "graphics.bind_texture " + std::to_string(font) + " 0";
    run("graphics.print(t, \"hi\", c);");
    const tLines plain = commands();
    run("graphics.print_centered(t, \"hi\", c);");
    const tLines centred = commands();
    ASSERT_EQ(plain.size(), centred.size());
    EXPECT_EQ(plain.front(), "graphics.push_transform 10 20 0 100 40");
    EXPECT_EQ(plain.back(), "graphics.pop");
    // The lines are searched for rather than indexed, so other commands may stand between the push
    // and the pop.
    EXPECT_NE(std::find(plain.begin(), plain.end(), bind_font), plain.end());
    EXPECT_NE(std::find(plain.begin(), plain.end(), "graphics.draw_text 0 0" + glyphs + "0 0 false false 0 1 0"),
              plain.end());
    EXPECT_NE(std::find(centred.begin(), centred.end(), "graphics.draw_text 0 0" + glyphs + "1 0 false false 0 1 0"),
              centred.end());

    run("graphics.print(10.7, -3.2, \"hi\", c);");
    // Coordinates are cut towards zero: 10.7 becomes 10 and -3.2 becomes -3, where rounding down
    // would give -4. This form pushes no transform.
    EXPECT_EQ(commands(), (tLines{bind_font, "graphics.draw_text 10 -3" + glyphs + "0 0 false false 0 1 0"}));
    EXPECT_NE(run("graphics.print(\"x\", 0, \"hi\", c);").find("type Integer_compatible was expected as parameter 0"),
              std::string::npos);

    // A Texture value whose id has no file, built inside a lambda because set_value must be called
    // before it is added.
    add("missing", [&] {
        auto texture = std::make_shared<cQuenVarTexture>(*context, -1, VF_NONE, tQuenConstraints());
        texture->set_value("gfx.none");
        return texture;
    }());
    // The same missing id is refused as an "r:" string but accepted as a Texture value, where it
    // turns the font's handle into -1. The check after this one shows that the refusal left the
    // font alone.
    EXPECT_NE(run("graphics.set_font_texture(\"r:gfx.none\");").find("(ResourceId: r:gfx.none)"), std::string::npos);
    EXPECT_EQ(graphics().textures->get_current(), cTextureHandle(font, graphics().textures->get_current().overlay));
    run("graphics.set_font_texture(missing);");
    EXPECT_EQ(graphics().textures->get_current(), cTextureHandle(-1, -1));
    // A colour counts as visual content too; as a font it selects texture 0 without an overlay.
    run("graphics.set_font_texture(\"blue\");");
    EXPECT_EQ(graphics().textures->get_current(), cTextureHandle(0, -1));
    // Empties the journal so that the last check sees only the print, which must bind texture 0 as
    // its font.
    commands();
    run("graphics.print(1, 2, \"hi\", \"white\");");
    EXPECT_EQ(commands(), (tLines{"graphics.bind_texture 0 0", "graphics.draw_text 1 2 16 16 12 16 \"hi\" 1 1 1 1 -1 0 0 false false 0 1 0"}));
}

}  // namespace
}  // namespace Ivra::test
