// The primitive registry: growth by empty elements, exact keys, the bounded keyed lists, solid
// and shell apart, the draw functions' passes and transforms, and the buffers freed at shutdown
// before graphics.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "classes/transform.h"
#include "render/primitive_renderers.h"
#include "render/shader_set.h"
#include "ruvo_fixture.h"

namespace Ivra::Ruvo::test {
namespace {

// Draws shapes through the registry and then checks its containers and the plug-in's journal. A
// draw function looks its shape up by detail counts, and for spines, capsules and tori also by an
// exact parameter; a missing shape is built, uploaded and kept, so a repeated draw uploads
// nothing. Keyed lists are bounded and release the shape that has gone undrawn longest. Shutdown
// must empty the containers while graphics can still free the buffers.
const cTransform3DScaled origin({0, 0, 0}, cQuaternion(0, 0, 0, 1), 1.0);

class PrimitiveRegistry : public cRuvoTest {
protected:
    // Uploads stand in for builds: a disc uploads once, a spine or capsule twice because its
    // height is applied after the build, and a shape found in the registry not at all.
    std::size_t uploads(std::size_t from) const { return since(from, {"upload_vertex_buffer"}).size(); }
};

TEST_F(PrimitiveRegistry, ShapesAreKeptAtTheirDetailCountsInVectorsGrownWithEmptyElements) {
    // The call gives segments before rings, but the container is indexed by rings first, so this
    // sphere lies at [16][24] and the vectors grow to 17 and 25 elements.
    draw_sphere(registry(), origin, state(), 24, 16, false);
    ASSERT_EQ(registry().spheres().size(), 17u);
    for (unsigned rings = 0; rings < 16; ++rings)
        EXPECT_TRUE(registry().spheres()[rings].empty());
    const auto& row = registry().spheres()[16];
    ASSERT_EQ(row.size(), 25u);
    for (unsigned segments = 0; segments < 25; ++segments)
        EXPECT_EQ(static_cast<bool>(row[segments]), segments == 24);
    EXPECT_TRUE(registry().sphere_shells().empty());

    // Solid and shell, tube and cylinder: never the same data.
    draw_sphere(registry(), origin, state(), 24, 16, true);
    EXPECT_NE(registry().sphere_shells().at(16).at(24), row[24]);
    // The first flag asks for caps and the second for a shell: without caps the shape goes to the
    // tubes, with them to the cylinders.
    draw_cylinder(registry(), origin, state(), 24, false, false);
    draw_cylinder(registry(), origin, state(), 24, true, false);
    EXPECT_TRUE(registry().tubes().at(24));
    EXPECT_TRUE(registry().cylinders().at(24));
    EXPECT_NE(registry().tubes()[24], registry().cylinders()[24]);
    EXPECT_TRUE(registry().tube_shells().empty());
}

TEST_F(PrimitiveRegistry, KeyedShapesMatchTheirParameterExactly) {
    auto before = mark();
    draw_spine(registry(), origin, state(), 1.0, 8, 4, false);
    draw_spine(registry(), origin, state(), 1.5, 8, 4, false);
    // This reference stays valid over the later spine draws because they use the same counts, so
    // the outer vectors need not grow.
    const auto& list = registry().spines().at(4).at(8);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(uploads(before), 4u);  // each built, then its height applied in place
    before = mark();
    draw_spine(registry(), origin, state(), 1.0, 8, 4, false);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(uploads(before), 0u);
    // The nearest double above 1.0 must count as a new height, which shows that keys are compared
    // without a tolerance.
    draw_spine(registry(), origin, state(), std::nextafter(1.0, 2.0), 8, 4, false);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_TRUE(registry().spine_shells().empty());

    draw_capsule(registry(), origin, state(), 3, 24, 16, true);
    draw_torus(registry(), origin, state(), 0.5, 24, 16, false);
    EXPECT_EQ(registry().capsule_shells().at(16).at(24).size(), 1u);
    EXPECT_EQ(registry().tori().at(16).at(24).size(), 1u);
}

// Past its cap a keyed list drops the least recently drawn shape; a look-up makes a shape the most
// recent. Equal doubles are one key (0 and -0 too), a NaN finds its own entry.
TEST(KeyedShapes, TheLeastRecentlyDrawnGoPastTheCap) {
    cKeyedShapes<int> list(3);
    // A weak pointer watches the data without owning it, so it expires once the list lets go of
    // its own reference. It has to be set before the data is moved into the list.
    std::weak_ptr<int> two;
    for (double key : {1.0, 2.0, 3.0}) {
        auto data = std::make_shared<int>(int(key));
        if (key == 2.0) two = data;
        EXPECT_EQ(list.insert(std::move(data), key), int(key));
    }
    // The inserts leave the order 3, 2, 1 from the most recent. This look-up makes it 1, 3, 2, so
    // adding 4 to the full list drops 2 and leaves 4, 1, 3.
    ASSERT_NE(list.find(1.0), nullptr);
    list.insert(std::make_shared<int>(4), 4.0);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(list.find(2.0), nullptr);
    EXPECT_TRUE(two.expired()) << "a dropped shape is released";
    std::vector<double> order;
    for (const auto& entry : list)
        order.push_back(entry.second);
    EXPECT_EQ(order, (std::vector<double>{4.0, 1.0, 3.0}));
    // The look-up turns 4, 1, 3 into 3, 4, 1; the insert of 5 then drops 1.
    EXPECT_EQ(*list.find(3.0), 3);
    list.insert(std::make_shared<int>(5), 5.0);
    EXPECT_EQ(list.find(1.0), nullptr);
    EXPECT_EQ(list.find(std::nextafter(3.0, 4.0)), nullptr);

    cKeyedShapes<int> keys(4);
    keys.insert(std::make_shared<int>(0), 0.0);
    EXPECT_NE(keys.find(-0.0), nullptr);
    // A NaN compares unequal even to itself, so a plain == on the keys would never find this entry
    // again.
    keys.insert(std::make_shared<int>(9), std::nan(""));
    EXPECT_EQ(*keys.find(std::nan("")), 9);
    keys.clear();
    EXPECT_TRUE(keys.empty());
}

// Drawing ever new heights keeps each list at its cap and frees each dropped shape's buffer;
// the heights still held draw from their buffers.
TEST_F(PrimitiveRegistry, KeyedListsKeepTheirCapAndFreeTheBuffersTheyDrop) {
    const std::size_t cap = cKeyedShapes<crCapsuleData>::default_cap;
    // Heights 1 to cap fill the list exactly, with nothing dropped yet.
    for (std::size_t k = 0; k < cap; ++k)
        draw_capsule(registry(), origin, state(), 1.0 + double(k), 24, 16, false);
    auto before = mark();
    for (std::size_t k = cap; k < cap + 10; ++k) {
        draw_capsule(registry(), origin, state(), 1.0 + double(k), 24, 16, false);
        // The tori have a list of their own, so they must not push capsules out: the ten frees
        // expected below belong to the capsules with heights 1 to 10.
        draw_torus(registry(), origin, state(), 1.0 + double(k), 24, 16, false);
    }
    EXPECT_EQ(registry().capsules().at(16).at(24).size(), cap);
    EXPECT_EQ(since(before, {"free_vertex_buffer"}).size(), 10u);
    before = mark();
    // These are the heights still held, 11 to cap + 10, so each draw is a look-up that neither
    // uploads nor drops.
    for (std::size_t k = 10; k < cap + 10; ++k)
        draw_capsule(registry(), origin, state(), 1.0 + double(k), 24, 16, false);
    EXPECT_EQ(uploads(before), 0u);
    EXPECT_TRUE(since(before, {"free_vertex_buffer"}).empty());
    // The first ten, dropped, are built again.
    draw_capsule(registry(), origin, state(), 1.0, 24, 16, false);
    // The mark is still the one before the look-ups, which added no uploads, so both belong to the
    // rebuilt capsule: one for the build, one for its height.
    EXPECT_EQ(uploads(before), 2u);
}

// Every draw function: the transform pushed and popped around a base and a light pass.
TEST_F(PrimitiveRegistry, EveryDrawFunctionDrawsEachPassInsideItsTransform) {
    const std::vector<std::pair<const char*, std::function<void()>>> draws = {
        {"quad", [&] { draw_quad(registry(), origin, state()); }},
        {"cube", [&] { draw_cube(registry(), origin, state(), true); }},
        {"disc", [&] { draw_disc(registry(), origin, state(), 16); }},
        {"sphere", [&] { draw_sphere(registry(), origin, state(), 24, 16, false); }},
        {"spine", [&] { draw_spine(registry(), origin, state(), 0.2, 7, 3, true); }},
        {"cylinder", [&] { draw_cylinder(registry(), origin, state(), 24, true, true); }},
        {"capsule", [&] { draw_capsule(registry(), origin, state(), 2, 24, 16, false); }},
        {"torus", [&] { draw_torus(registry(), origin, state(), 0.3, 24, 16, true); }},
    };
    for (const auto& [name, draw] : draws) {
        const auto before = mark();
        draw();
        // Uploads are left out of the filter, so a first draw that also builds its shape still
        // gives four lines: push, two passes, pop.
        const auto seen = since(before, {"push_transform_3d", "pop", "draw_cache", "draw_vertex_buffer"});
        ASSERT_EQ(seen.size(), 4u) << name;
        // rfind with position 0 tests whether the line starts with the name; the arguments after
        // it are ignored.
        EXPECT_EQ(seen.front().rfind("push_transform_3d", 0), 0u) << name;
        EXPECT_EQ(seen.back(), "pop") << name;
        // The fixed shapes are drawn from their caches, the rest from their buffers.
        const bool fixed = std::string(name) == "quad" || std::string(name) == "cube";
        EXPECT_EQ(seen[1].rfind(fixed ? "draw_cache" : "draw_vertex_buffer", 0), 0u) << name << ": " << seen[1];
        // Equal lines mean that the base and light passes draw the same buffer or cache.
        EXPECT_EQ(seen[1], seen[2]) << name;
    }
}

TEST_F(PrimitiveRegistry, ShutdownEmptiesEveryContainerAndTheNextDrawRebuilds) {
    draw_disc(registry(), origin, state(), 16);
    draw_sphere(registry(), origin, state(), 24, 16, false);
    draw_capsule(registry(), origin, state(), 1, 24, 16, false);
    auto before = mark();
    registry().shutdown();
    // The capsule uploaded twice but into one buffer, so three shapes give three frees.
    EXPECT_EQ(since(before, {"free_vertex_buffer"}).size(), 3u);
    EXPECT_TRUE(registry().discs().empty());
    EXPECT_TRUE(registry().spheres().empty());
    EXPECT_TRUE(registry().capsules().empty());
    before = mark();
    draw_disc(registry(), origin, state(), 16);
    EXPECT_EQ(uploads(before), 1u);
}

TEST_F(PrimitiveRegistry, InAPlatformRunEachBufferIsFreedBeforeGraphicsShutsDown) {
    EXPECT_EQ(registry().query(), -1);
    EXPECT_EQ(registry().get_api_tag(), "PrimitiveRegistry");
    draw_sphere(registry(), origin, state(), 24, 16, false);
    draw_torus(registry(), origin, state(), 0.5, 24, 16, false);
    const auto before = mark();
    application.reset();
    // The journal keeps call order, so the shutdown coming last proves that both buffers were
    // freed while graphics was still up.
    const auto seen = since(before, {"free_vertex_buffer", "shutdown"});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].rfind("free_vertex_buffer", 0), 0u);
    EXPECT_EQ(seen[1].rfind("free_vertex_buffer", 0), 0u);
    EXPECT_EQ(seen[2], "shutdown");
}

// Without the shader generator no renderer can be made; the transform pushed for it is popped.
class PrimitiveRegistryNoShaders : public cRuvoTest {
protected:
    void SetUp() override {
        cHeadlessPlatformTest::SetUp();  // without the shader generator
    }
};

TEST_F(PrimitiveRegistryNoShaders, ATransformPushedForARendererThatFailsIsPopped) {
    // Building the set and the state must succeed without a generator; the failure is expected
    // later, inside the draw.
    const auto set = std::make_shared<cShaderSet>(graphics(), nullptr, std::array<std::int16_t, 4>{1, -1, 2, -1});
    const crRenderState made(*hobbin, nullptr, set, {}, make_default_lights(), BLENDING_DEFAULT);
    const auto before = mark();
    EXPECT_THROW(draw_sphere(registry(), origin, made, 24, 16, false), std::runtime_error);
    // Two lines are one push and its pop, so the exception leaves the transform stack balanced.
    EXPECT_EQ(since(before, {"push_transform_3d", "pop"}).size(), 2u);
    // The container has not even grown: the failure comes before a sphere is stored.
    EXPECT_TRUE(registry().spheres().empty());
}

class PrimitiveRegistryNoBuffers : public cRuvoTest {
protected:
    void SetUp() override {
        // The option has to be in place before the base SetUp, which starts the platform with it.
        headless_options = "vertexbuffers false\n";
        cRuvoTest::SetUp();
    }
};

TEST_F(PrimitiveRegistryNoBuffers, WithoutVertexBuffersEveryShapeIsDrawnFromItsCache) {
    const auto before = mark();
    draw_sphere(registry(), origin, state(), 24, 16, false);
    // -1 means no buffer; the shape is still built and kept, and its two passes go through the
    // cache instead.
    EXPECT_EQ(registry().spheres()[16][24]->get_vertex_buffer(), -1);
    EXPECT_EQ(since(before, {"draw_cache"}).size(), 2u);
    EXPECT_TRUE(since(before, {"upload_vertex_buffer", "draw_vertex_buffer"}).empty());
}

}  // namespace
}  // namespace Ivra::Ruvo::test
