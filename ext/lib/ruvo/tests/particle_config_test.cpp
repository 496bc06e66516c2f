// Particle files read into configurations: the table of fixture files, their round trip through
// the Dov formatter, the curve lookups and the birth points of the three emission shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "dov_formatter.h"
#include "dov_reader.h"
#include "particle/particle_config.h"
#include "ruvo_fixture.h"
#include "util/random.h"

namespace Ivra::Ruvo::test {
namespace {

using tPtcCheck = std::function<void(const crParticleConfig&)>;

std::string ptc_fixture(const std::string& name) { return std::string(IVRA_TEST_DATA_DIR) + "/particles/" + name; }

// Binary mode keeps line endings untouched, which the byte-for-byte comparison with the
// formatter's output needs. A file that cannot be opened gives an empty string rather than an
// error.
std::string ptc_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void ptc_expect_color(const cColor& c, float r, float g, float b, float a) {
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
    EXPECT_FLOAT_EQ(c.a, a);
}

// Numbers other than colours are compared exactly, without tolerance, because both sides are
// expected to come from equivalent text parsed the same way.
void ptc_expect_equal(const crParticleConfig& a, const crParticleConfig& b) {
    EXPECT_EQ(a.lifespan_base, b.lifespan_base);
    EXPECT_EQ(a.lifespan_extra, b.lifespan_extra);
    EXPECT_EQ(a.sizes->points, b.sizes->points);
    // ASSERT rather than EXPECT, since the loop indexes b by a's size. It leaves only this helper;
    // the calling test continues.
    ASSERT_EQ(a.colors->points.size(), b.colors->points.size());
    for (std::size_t i = 0; i < a.colors->points.size(); ++i) {
        const cColor& c = b.colors->points[i];
        ptc_expect_color(a.colors->points[i], c.r, c.g, c.b, c.a);
    }
    EXPECT_EQ(a.motion->relativeVelocity, b.motion->relativeVelocity);
    EXPECT_EQ(a.motion->strictRandomVelocity, b.motion->strictRandomVelocity);
    EXPECT_EQ(a.motion->looseRandomVelocity, b.motion->looseRandomVelocity);
    EXPECT_EQ(a.motion->gravity, b.motion->gravity);
    EXPECT_EQ(a.motion->friction, b.motion->friction);
    EXPECT_EQ(a.visual->texture, b.visual->texture);
    EXPECT_EQ(a.visual->frames, b.visual->frames);
    EXPECT_EQ(a.visual->blending, b.visual->blending);
    EXPECT_EQ(a.emission->rate, b.emission->rate);
    EXPECT_EQ(a.emission->type, b.emission->type);
    EXPECT_EQ(a.emission->offset, b.emission->offset);
    EXPECT_EQ(a.emission->size, b.emission->size);
    EXPECT_EQ(a.emission->coneApetureDelta, b.emission->coneApetureDelta);
}

// One row per fixture file. Two tests walk the table, so a new file must satisfy its check and
// also be laid out exactly as the formatter would write it.
struct tPtcCase {
    const char* file;
    const char* logged;  // a text the log must hold, or ""
    tPtcCheck check;     // empty: the file must fail with "key does not exist"
};

const std::vector<tPtcCase>& ptc_cases() {
    static const std::vector<tPtcCase> cases = {
        {"only_lifespan.ptc", "",
         [](const crParticleConfig& c) {
             EXPECT_FLOAT_EQ(c.lifespan_base, 2);
             EXPECT_FLOAT_EQ(c.lifespan_extra, 0.5f);
             EXPECT_EQ(c.sizes->points, (std::vector<std::pair<float, float>>{{1.0f, 0.0f}}));
             // The default colour curve is white throughout and fades from opaque at birth to
             // transparent at the end of life.
             ptc_expect_color(c.colors->evaluate(0), 1, 1, 1, 1);
             ptc_expect_color(c.colors->evaluate(1), 1, 1, 1, 0);
             EXPECT_EQ(c.emission->type, PARTICLE_EMISSION_SPHERE);
             EXPECT_EQ(c.emission->size, cVector3D<double>(1, 1, 1));
             EXPECT_EQ(c.emission->rate, 10.0f);
             EXPECT_EQ(c.motion->relativeVelocity, cVector3D<double>(0, 0, 0));
             EXPECT_EQ(c.motion->gravity, cVector3D<double>(0, 0, 0));
             EXPECT_EQ(c.motion->friction, 0.0f);
             EXPECT_EQ(c.visual->texture, 0);
             EXPECT_EQ(c.visual->frames, cVector2D<long long>(1, 1));
             EXPECT_EQ(c.visual->blending, BLENDING_NONE);
         }},
        {"one_element_lifespan.ptc", "",
         [](const crParticleConfig& c) {
             EXPECT_FLOAT_EQ(c.lifespan_base, 3);
             EXPECT_EQ(c.lifespan_extra, 0.0f);
             EXPECT_FLOAT_EQ(c.random_lifespan(), 3);
         }},
        {"five_sizes.ptc", "",
         [](const crParticleConfig& c) {
             EXPECT_EQ(c.sizes->points, (std::vector<std::pair<float, float>>{{1.0f, 0.5f}, {2.0f, 0.0f}}));
             // The first argument scales each point's random extra and the second is the life
             // fraction. With 0.5 the points {1, 0.5} and {2, 0} become 1 + 0.5 * 0.5 = 1.25 and
             // 2, so halfway through life the size is 1.625.
             EXPECT_FLOAT_EQ(c.sizes->evaluate(0.5f, 0), 1.25f);
             EXPECT_FLOAT_EQ(c.sizes->evaluate(0.5f, 0.5f), 1.625f);
             EXPECT_FLOAT_EQ(c.sizes->evaluate(0.5f, 1), 2.0f);
         }},
        {"blending_default.ptc", "", [](const crParticleConfig& c) { EXPECT_EQ(c.visual->blending, BLENDING_NONE); }},
        {"blending_unknown.ptc", "", [](const crParticleConfig& c) { EXPECT_EQ(c.visual->blending, BLENDING_NONE); }},
        {"lower_case_cone.ptc", "",
         [](const crParticleConfig& c) { EXPECT_EQ(c.emission->type, PARTICLE_EMISSION_SPHERE); }},
        {"emission_without_size.ptc", "",
         [](const crParticleConfig& c) {
             EXPECT_EQ(c.emission->size, cVector3D<double>(0, 0, 0));
             const cTransform3D emitter(cVector3D<double>(10, 0, 0), cQuaternion(0, 0, 0, 1));
             // With a zero size there is no room for randomness: every draw lands on the emitter
             // position plus the file's offset, 10 + 1 = 11 along x.
             for (int i = 0; i < 5; ++i) EXPECT_EQ(c.emission->emit_position(emitter), cVector3D<double>(11, 2, 3));
         }},
        {"one_point_curves.ptc", "",
         [](const crParticleConfig& c) {
             // A curve with a single point is constant, so the life fraction makes no difference,
             // including at both ends.
             for (float f : {0.0f, 0.3f, 1.0f}) {
                 ptc_expect_color(c.colors->evaluate(f), 1, 0, 0, 1);
                 EXPECT_FLOAT_EQ(c.sizes->evaluate(0.9f, f), 2);
             }
         }},
        {"empty_lists.ptc", "ASSERT: A colour curve needs a point",
         [](const crParticleConfig& c) {
             EXPECT_EQ(c.colors->points.size(), 2u);
             EXPECT_EQ(c.sizes->points, (std::vector<std::pair<float, float>>{{1.0f, 0.0f}}));
             EXPECT_EQ(c.visual->frames, cVector2D<long long>(1, 2));
             EXPECT_EQ(c.visual->blending, BLENDING_ADDITIVE);
         }},
        {"unknown_texture.ptc", "ASSERT: Could not find particle texture no.such",
         [](const crParticleConfig& c) {
             // A missing texture is reported in the log but does not stop the reading: the
             // blending mode is still taken from the file.
             EXPECT_EQ(c.visual->texture, crParticleVisual::UNUSED);
             EXPECT_EQ(c.visual->blending, BLENDING_MIX);
         }},
        {"full.ptc", "",
         [](const crParticleConfig& c) {
             EXPECT_EQ(c.emission->type, PARTICLE_EMISSION_CONE);
             EXPECT_FLOAT_EQ(c.emission->coneApetureDelta, 0.8f);
             EXPECT_EQ(c.motion->gravity, cVector3D<double>(0, -9.8, 0));
             EXPECT_EQ(c.visual->frames, cVector2D<long long>(4, 2));
             ptc_expect_color(c.colors->evaluate(1), 0.2f, 0.4f, 1, 0);
         }},
        {"missing_lifespan.ptc", "", {}},
        {"missing_blending.ptc", "", {}},
        {"cone_without_delta.ptc", "", {}},
    };
    return cases;
}

class ParticleConfig : public cRuvoTest {};

TEST_F(ParticleConfig, FixtureFilesReadIntoTheirConfigurations) {
    for (const tPtcCase& c : ptc_cases()) {
        SCOPED_TRACE(c.file);
        const cDovValue root = dov_read_file(ptc_fixture(c.file));
        // The capture starts after the file is parsed, so it covers the building of the
        // configuration and the check, not the reader. It is made anew for each row, which keeps
        // one file's messages from satisfying another's.
        cDovLogCapture log;
        if (!c.check) {
            try {
                crParticleConfig config(&assets(), root);
                ADD_FAILURE() << "built";
            } catch (const std::out_of_range& error) {
                // Only std::out_of_range is caught; another exception type would escape the loop
                // and fail the whole test.
                EXPECT_STREQ(error.what(), "key does not exist");
            }
            continue;
        }
        const crParticleConfig config(&assets(), root);
        c.check(config);
        // Rows without an expected text skip this test; they do not claim that the log stayed
        // empty.
        if (*c.logged) {
            EXPECT_TRUE(log.contains(c.logged));
        }
    }
}

TEST_F(ParticleConfig, FixturesAreInTheFormattersFormAndReadBackEqual) {
    for (const tPtcCase& c : ptc_cases()) {
        SCOPED_TRACE(c.file);
        const std::string bytes = ptc_bytes(ptc_fixture(c.file));
        std::ostringstream written;
        cDovFormatter().write(written, dov_parse_string(bytes, c.file));
        EXPECT_EQ(written.str(), bytes);
        // Files that cannot be built into a configuration are still valid Dov text, so they take
        // part in the formatting comparison above and leave only here.
        if (!c.check) continue;
        ptc_expect_equal(crParticleConfig(&assets(), dov_parse_string(bytes, c.file)),
                         crParticleConfig(&assets(), dov_parse_string(written.str(), "written")));
    }
}

TEST_F(ParticleConfig, AtlasSidesAreKeptBetweenOneAndAMillionCells) {
    cDovLogCapture log;
    // The asset manager may be null here because the text names no texture. The first side is cut
    // to 1 << 20 = 1048576, while 3 lies within the range and is kept.
    const crParticleConfig huge(nullptr, dov_parse_string("lifespan < 1 > visual { frames < 99999999999 3 > blending None }"));
    EXPECT_EQ(huge.visual->frames, cVector2D<long long>(1LL << 20, 3));
    EXPECT_TRUE(log.contains("ASSERT: An atlas side above 1048576 cells is cut to it"));
}

// The arguments are the remaining life and the full lifespan, and the result runs from 0 at birth
// to 1 at death: 1 of 2 left gives 0.5. More life left than the lifespan counts as newborn. A zero
// or negative lifespan, a NaN, or infinity over infinity counts as finished, so the curves never
// receive an undefined fraction.
TEST_F(ParticleConfig, LifeFractionIsClampedAndDefinedForEveryLifespan) {
    EXPECT_EQ(particle_life_fraction(2, 2), 0.0f);
    EXPECT_EQ(particle_life_fraction(1, 2), 0.5f);
    EXPECT_EQ(particle_life_fraction(0, 2), 1.0f);
    EXPECT_EQ(particle_life_fraction(-1, 2), 1.0f);
    EXPECT_EQ(particle_life_fraction(5, 2), 0.0f);
    EXPECT_EQ(particle_life_fraction(0, 0), 1.0f);
    EXPECT_EQ(particle_life_fraction(1, -1), 1.0f);
    EXPECT_EQ(particle_life_fraction(std::nanf(""), 2), 1.0f);
    EXPECT_EQ(particle_life_fraction(INFINITY, INFINITY), 1.0f);
}

TEST_F(ParticleConfig, EmissionShapesKeepTheirPointsInside) {
    const cDovValue root = dov_parse_string(
        "lifespan < 1 > emission { type Cube offset < 0 0 1 > size < 1 2 3 > }", "cube");
    // The emission is copied out of a temporary configuration, so it stays valid after that is
    // destroyed. Sphere and cone are copies in turn and share the cube's offset and size.
    crParticleEmission cube = *crParticleConfig(nullptr, root).emission;
    crParticleEmission sphere = cube, cone = cube;
    sphere.type = PARTICLE_EMISSION_SPHERE;
    cone.type = PARTICLE_EMISSION_CONE;
    cone.coneApetureDelta = 0.5f;
    const cTransform3D emitter(cVector3D<double>(5, 0, 0), cQuaternion(0, 0, 0, 1));
    // A fixed seed makes the 500 samples of each shape the same on every run with the same engine.
    get_random_engine().seed(84);
    for (int i = 0; i < 500; ++i) {
        // Subtracting (5, 0, 1), the emitter position plus the offset, leaves the point relative
        // to the shape's own origin. This works without undoing a rotation because the emitter's
        // is the identity.
        const cVector3D<double> a = cube.emit_position(emitter) - cVector3D<double>(5, 0, 1);
        // The size is a half-extent: the cube reaches 1, 2 and 3 to either side of its centre.
        EXPECT_TRUE(std::abs(a.x) <= 1 && std::abs(a.y) <= 2 && std::abs(a.z) <= 3);
        const cVector3D<double> b = sphere.emit_position(emitter) - cVector3D<double>(5, 0, 1);
        // The sphere is stretched by the size into an ellipsoid with semi-axes 1, 2 and 3, hence
        // the divisors 4 and 9. The small margin absorbs rounding.
        EXPECT_LE(b.x * b.x + b.y * b.y / 4 + b.z * b.z / 9, 1 + 1e-9);
        // The frustum along z: 0 to 3 deep, its half-width growing from size to size + delta.
        const cVector3D<double> d = cone.emit_position(emitter) - cVector3D<double>(5, 0, 1);
        const double t = d.z / 3;
        EXPECT_TRUE(t >= 0 && t <= 1);
        // Halfway along, at z = 1.5, t is 0.5 and the half-widths are 1.25 and 2.25; at the far
        // end they reach 1.5 and 2.5. The cross-section is an ellipse.
        const double ax = 1 + 0.5 * t, ay = 2 + 0.5 * t;
        EXPECT_LE(d.x * d.x / (ax * ax) + d.y * d.y / (ay * ay), 1 + 1e-9);
    }
    // The enum's count value matches no shape. The result is then the bare emitter position,
    // without the offset of 1 along z, and a message in the log.
    cube.type = NUM_PARTICLE_EMISSION_SHAPES;
    cDovLogCapture log;
    EXPECT_EQ(cube.emit_position(emitter), emitter.position);
    EXPECT_TRUE(log.contains("ASSERT: invalid particle emission shape"));
}

TEST_F(ParticleConfig, InitialVelocityTurnsWithTheEmitterAndAddsItsRandomParts) {
    crParticleMotion motion;
    motion.relativeVelocity = cVector3D<double>(0, 0, 2);
    // A quarter turn about y carries (0, 0, 2) onto the x axis. Taking the absolute value of x
    // leaves the turning direction open, and the length of 2 rules out anything remaining on the
    // other axes.
    const cQuaternion quarter(cVector3D<double>(0, 1, 0), M_PI / 2);
    const cVector3D<double> turned = motion.initial_velocity(cMatrix3D(quarter));
    EXPECT_NEAR(turned.magnitude(), 2, 1e-9);
    EXPECT_NEAR(std::abs(turned.x), 2, 1e-9);
    motion.relativeVelocity = cVector3D<double>(0, 0, 0);
    // With the relative velocity zeroed, only the random part is left. The strict part has a fixed
    // length of 3 in a varying direction, whereas the loose part tested below may have any length
    // up to 2.
    motion.strictRandomVelocity = 3;
    for (int i = 0; i < 50; ++i) {
        const double speed = motion.initial_velocity(cMatrix3D()).magnitude();
        EXPECT_NEAR(speed, 3, 1e-6);
    }
    motion.strictRandomVelocity = 0;
    motion.looseRandomVelocity = 2;
    // The engine is not seeded in this test, so the bound has to hold for whatever state earlier
    // tests left it in.
    for (int i = 0; i < 50; ++i) EXPECT_LE(motion.initial_velocity(cMatrix3D()).magnitude(), 2 + 1e-9);
}

}  // namespace
}  // namespace Ivra::Ruvo::test
