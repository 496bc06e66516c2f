// Particle systems read from the headless journal: atlas cells by life, the step a particle
// dies on, motion, the blended list by depth, emission by asset id and the shader guard.
#include <gtest/gtest.h>

#include <sstream>

#include "classes/bitmap.h"
#include "dov_reader.h"
#include "particle/particle_system.h"
#include "ruvo_fixture.h"

namespace Ivra::Ruvo::test {
namespace {

// The numbers of a triangle line: three corners of position (3), uv (2) and colour (4).
std::vector<double> psys_triangle(const std::string& line) {
    // Cuts off the command name at the first space. In a line without a space find gives npos, and
    // npos + 1 wraps to 0, so the whole line would be read and stod would throw on the name.
    std::istringstream in(line.substr(line.find(' ') + 1));
    std::vector<double> values;
    // The word null is skipped, so the indices used below count numbers alone. Each corner takes
    // nine: corner 1 starts at 9, with its u and v at 12 and 13 and its colour at 14 to 17.
    for (std::string word; in >> word;)
        if (word != "null") values.push_back(std::stod(word));
    return values;
}

// Builds configs from source text, emits them and turns what a draw wrote to the journal back into
// numbers. The mark is taken before a draw and the lines are read since that mark, so earlier
// draws in the same test are not counted again.
class ParticleSystem : public cRuvoTest {
protected:
    std::shared_ptr<crParticleConfig> config(const std::string& text) {
        return std::make_shared<crParticleConfig>(&assets(), dov_parse_string(text, "particles"));
    }
    cTransform3D at(double x, double y, double z) { return cTransform3D({x, y, z}, cQuaternion(0, 0, 0, 1)); }
    void emit(crParticleSystem& system, const std::shared_ptr<crParticleConfig>& c, const cTransform3D& where,
              int count = 1) {
        // The tint is opaque white, so an alpha of 0 read back from a draw comes from the
        // particle's age and not from here.
        system.emit(where, {0, 0, 0}, c, count, cColor(1, 1, 1, 1));
    }
    // The triangles of one draw from the camera at the origin looking along +z.
    std::vector<std::vector<double>> draw(crParticleSystem& system) {
        const std::size_t before = mark();
        system.draw(cCamera3D({0, 0, 0}, cMatrix3D()));
        std::vector<std::vector<double>> triangles;
        for (const auto& line : since(before, {"draw_triangle_3d"})) triangles.push_back(psys_triangle(line));
        return triangles;
    }
    // A life of 2 and an emission size of zero: particles start exactly at the emitter, which lets
    // the tests compare positions without a tolerance. The trailing space lets a further block be
    // appended.
    const char* still = "lifespan < 2 > emission { size < 0 0 0 > } ";
};

TEST_F(ParticleSystem, AtlasCellFollowsTheLifeFractionAndTheLastStepIsDrawn) {
    crParticleSystem system(*hobbin);
    system.init();
    // A 4 by 2 atlas has 8 cells, each 0.25 wide and 0.5 high.
    emit(system, config(std::string(still) + "visual { frames < 4 2 > blending None }"), at(0, 0, 5));
    const auto birth = draw(system);
    ASSERT_EQ(birth.size(), 2u);
    // Corner 1 carries the lowest u and v of its cell, so these two numbers name the cell
    // directly.
    EXPECT_EQ(std::vector<double>(birth[0].begin() + 12, birth[0].begin() + 18),
              (std::vector<double>{0, 0, 1, 1, 1, 1}));  // cell 0, opaque white
    // Half of the life of 2 is gone, and 0.5 * 8 picks cell 4.
    system.update(1);
    auto half = draw(system);
    ASSERT_EQ(half.size(), 2u);
    EXPECT_EQ(half[0][12], 0);  // cell 4: column 0, row 1
    EXPECT_EQ(half[0][13], 0.5);
    system.update(1);  // life_left reaches exactly 0: still drawn, as at death
    auto death = draw(system);
    ASSERT_EQ(death.size(), 2u);
    // A life fraction of 1 would give 1 * 8 = 8, one past the end; the last cell is drawn instead,
    // at column 3, row 1.
    EXPECT_EQ(death[0][12], 0.75);  // cell 7
    EXPECT_EQ(death[0][13], 0.5);
    EXPECT_EQ(death[0][17], 0);  // transparent
    // This step takes the life below 0, and only then does the particle go.
    system.update(0.01f);
    EXPECT_TRUE(draw(system).empty());
}

TEST_F(ParticleSystem, MotionIsGravityAloneWithoutFriction) {
    crParticleSystem system(*hobbin);
    emit(system, config(std::string(still) + "motion { gravity < 0 -10 0 > }"), at(1, 0, 0));
    emit(system, config(std::string(still) + "motion { gravity < 0 -10 0 > friction 1 }"), at(1, 0, 0));
    // Velocity is stepped before position: -10 * 0.5 = -5, then -5 * 0.5 = -2.5. Moving first
    // would leave the particle at y = 0.
    system.update(0.5f);
    // Without a visual block a particle goes to the unblended list, which holds these two in
    // emission order.
    const crParticle& free = *system.get_unblended()[0];
    EXPECT_EQ(free.velocity, cVector3D<double>(0, -5, 0));
    EXPECT_EQ(free.position, cVector3D<double>(1, -2.5, 0));
    const crParticle& dragged = *system.get_unblended()[1];
    // Gravity gives -5, and the drag is the square of that new speed, 25, times the step of 0.5.
    EXPECT_EQ(dragged.velocity, cVector3D<double>(0, -5 + 25 * 0.5, 0));
}

TEST_F(ParticleSystem, BlendedParticlesComeByDepthWithTheirOwnBlendModeThenNone) {
    crParticleSystem system(*hobbin);
    system.init();
    const auto additive = config(std::string(still) + "visual { blending Additive }");
    emit(system, config(still), at(0, 0, 9));
    // The depths go in as 5, 1, 3, so the rising order expected below cannot be the order of
    // emission.
    for (double z : {5.0, 1.0, 3.0}) emit(system, additive, at(0, 0, z));
    EXPECT_EQ(system.get_unblended().size(), 1u);
    ASSERT_EQ(system.get_blended().size(), 3u);
    const std::size_t before = mark();
    system.draw(cCamera3D({0, 0, 0}, cMatrix3D()));
    std::vector<std::string> modes;
    std::vector<double> depths;
    for (const auto& line : since(before, {"set_blend_mode", "draw_triangle_3d"})) {
        if (line.starts_with("set_blend_mode")) {
            // The command and its space are 15 characters; what is left is the mode number.
            modes.push_back(line.substr(15));
        } else {
            // Number 2 is the z of the first corner, which equals the particle's depth as the
            // camera looks along z.
            depths.push_back(psys_triangle(line)[2]);
        }
    }
    // The last sets None again: what the scene draws next is not left additive.
    EXPECT_EQ(modes, (std::vector<std::string>{"1", "3", "3", "3", "1"}));
    // A particle is two triangles, so each depth comes twice: the unblended one at 9 first, then
    // the blended ones from near to far.
    EXPECT_EQ(depths, (std::vector<double>{9, 9, 1, 1, 3, 3, 5, 5}));
    // The material is set once for the whole draw, not once per particle or list.
    EXPECT_EQ(since(before, {"set_material"}).size(), 1u);
}

TEST_F(ParticleSystem, EmitByIdTakesOnlyParticleAssets) {
    project->add_file(hobbin, folder.write("fx/fire.ptc", "lifespan < 2 >"));
    project->add_file(hobbin, folder.write("fx/broken.ptc", "colors < red >"));
    project->add_file(hobbin, write_png("fx/spark.png", cBitmap(2, 2, cColor(1, 1, 1, 1))));
    crParticleSystem system(*hobbin);
    // An unknown id, an image and a particle file that does not load are each passed over, with
    // neither a particle nor an exception.
    for (const char* id : {"fx.nothing", "fx.spark", "fx.broken"}) system.emit_by_id(at(0, 0, 0), {0, 0, 0}, id, 3, {1, 1, 1, 1});
    EXPECT_TRUE(system.get_unblended().empty());
    system.emit_by_id(at(0, 0, 0), {0, 0, 0}, "fx.fire", 3, {1, 1, 1, 1});
    EXPECT_EQ(system.get_unblended().size(), 3u);
    system.clear();
    EXPECT_TRUE(system.get_unblended().empty());
}

TEST_F(ParticleSystem, NoProgramWithoutInitAndZeroLifespansDrawAsAtDeath) {
    crParticleSystem system(*hobbin);
    // A lifespan of 0 leaves no life fraction to compute, so the particle counts as fully aged
    // from the start: cell 1 of 2, at u = 0.5, with alpha 0.
    emit(system, config("lifespan < 0 > visual { frames < 2 1 > blending None }"), at(0, 0, 2));
    const std::size_t before = mark();
    const auto triangles = draw(system);
    ASSERT_EQ(triangles.size(), 2u);
    EXPECT_EQ(triangles[0][12], 0.5);  // the last cell
    EXPECT_EQ(triangles[0][17], 0);
    // Before init the triangles are still written, only without a program being chosen.
    EXPECT_TRUE(since(before, {"use_program"}).empty());
    system.init();
    const std::size_t after_init = mark();
    // No update has run since the emission, so the particle is still there to be drawn.
    draw(system);
    EXPECT_EQ(since(after_init, {"use_program"}).size(), 1u);
    system.update(0.001f);
    EXPECT_TRUE(system.get_unblended().empty());
}

}  // namespace
}  // namespace Ivra::Ruvo::test
