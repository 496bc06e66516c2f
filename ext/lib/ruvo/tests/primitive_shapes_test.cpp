// The primitive builders' counts and values, and the surfaces they make: closed shapes use each
// edge once each way and enclose a positive volume; shells turn them inside out.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "render/primitive_data.h"
#include "render/primitive_tables.h"
#include "ruvo_fixture.h"

namespace Ivra::Ruvo::test {
namespace {

using tVec3 = cVector3D<double>;

// The cache's triangles over positions welded within 1e-5, zero-area ones dropped.
struct cSurface {
    // Each distinct position is held once, and triangles refer to it by index, so faces that meet
    // in space share indices even where the builder duplicated vertices.
    std::vector<tVec3> points;
    std::vector<std::array<int, 3>> triangles;

    explicit cSurface(const cGraphicsRenderCache& cache) {
        for (int p = 0; p < cache.get_primitive_count(); ++p) {
            std::array<int, 3> corners{};
            for (int c = 0; c < 3; ++c)
                corners[c] = weld(cache.read_vertex(p, c));
            // The cross product's length is twice the triangle's area. Where a grid row shrinks to
            // a pole, two corners weld into one and the area is zero; kept, such a triangle would
            // add an edge from a point to itself and spoil the edge count.
            const tVec3 normal = (points[corners[1]] - points[corners[0]]).cross(points[corners[2]] - points[corners[0]]);
            if (normal.magnitude() > 1e-6) triangles.push_back(corners);
        }
    }
    // Returns the index of the first known point within the tolerance, or adds the point. This
    // joins seams, where the last column of a grid repeats the positions of the first.
    int weld(const tVec3& point) {
        for (std::size_t i = 0; i < points.size(); ++i)
            if ((points[i] - point).magnitude() < 1e-5) return static_cast<int>(i);
        points.push_back(point);
        return static_cast<int>(points.size()) - 1;
    }
    // Every directed edge once, and its reverse once.
    bool closed() const {
        // Edges are keyed by direction, from corner to corner in winding order. Two neighbours
        // wound alike run along their shared edge in opposite directions.
        std::map<std::pair<int, int>, int> edges;
        for (const auto& t : triangles)
            for (int c = 0; c < 3; ++c)
                ++edges[{t[c], t[(c + 1) % 3]}];
        for (const auto& [edge, count] : edges) {
            const auto back = edges.find({edge.second, edge.first});
            // A count above 1 means a doubled or wrongly wound triangle, and a missing reverse
            // means a hole.
            if (count != 1 || back == edges.end() || back->second != 1) return false;
        }
        // A surface without triangles also gets here, so closedness alone does not prove that a
        // shape was built; the volume checks do.
        return true;
    }
    // Sums the signed volumes of the tetrahedra from the origin to each triangle: positive when
    // the faces wind counter-clockwise seen from outside, negative when they are turned round. For
    // the cube of edge 2 each face adds 4/3, and six of them make 8.
    double volume() const {
        double sum = 0;
        for (const auto& t : triangles)
            sum += points[t[0]].dot(points[t[1]].cross(points[t[2]])) / 6;
        return sum;
    }
};

using PrimitiveShapes = cRuvoTest;

TEST_F(PrimitiveShapes, CountsAndTheValuesThatFixTheLayout) {
    const crDiscData disc(graphics(), 16);
    EXPECT_EQ(disc.get_vertex_count(), 17u);
    EXPECT_EQ(disc.get_triangle_count(), 16u);
    // Sixteen triangles take 48 indices, so index 45 starts the last one: rim vertex 15, back
    // round to 0, then the centre, 16.
    EXPECT_EQ(std::vector<std::uint32_t>(disc.indices.begin() + 45, disc.indices.end()),
              (std::vector<std::uint32_t>{15, 0, 16}));

    const crSphereData sphere(graphics(), 16, 24, false);
    // 17 rows of 25 vertices, one more each way than the detail counts, make 425; 16 x 24 cells of
    // two triangles make 768.
    EXPECT_EQ(sphere.get_vertex_count(), 425u);
    EXPECT_EQ(sphere.get_triangle_count(), 768u);
    EXPECT_DOUBLE_EQ(sphere.uvs[25].x, 0);
    EXPECT_DOUBLE_EQ(sphere.uvs[50].x, 1.0 / 24);

    crSpineData spine(graphics(), 4, 8, 0, false);
    spine.set_height(0);
    // A grid of 5 x 9 gives 45 positions, and each of the 4 x 8 cells adds an apex, 77 together.
    // Each apex has four normals, one per side of its spine: 45 + 4 x 32 = 173.
    EXPECT_EQ(spine.positions.size(), 77u);
    EXPECT_EQ(spine.normals.size(), 173u);
    EXPECT_EQ(spine.get_triangle_count(), 128u);
    for (unsigned apex = 45; apex < 77; ++apex) {
        EXPECT_NEAR(spine.positions[apex].magnitude(), 1, 1e-6);
        // The four normals of one apex lie 32 apart. At height 0 the apex sits on the unit sphere,
        // so each of them equals its position.
        for (unsigned side = 0; side < 4; ++side)
            EXPECT_NEAR((spine.normals[apex + side * 32] - spine.positions[apex]).magnitude(), 0, 1e-6);
    }

    const crCylinderData tube(graphics(), 24, false, false), capped(graphics(), 24, true, false);
    EXPECT_EQ(tube.positions.size(), 50u);
    EXPECT_EQ(tube.normals.size(), 50u);
    EXPECT_EQ(tube.get_triangle_count(), 48u);
    // The caps add two positions but 52 normals, so the two arrays differ in length and cannot
    // share one index.
    EXPECT_EQ(capped.positions.size(), 52u);
    EXPECT_EQ(capped.normals.size(), 102u);
    EXPECT_EQ(capped.get_triangle_count(), 96u);

    crCapsuleData capsule(graphics(), 16, 24, false);
    // Two halves of 425 vertices. Their 768 triangles each, plus a band of 24 cells joining them,
    // make 1584.
    EXPECT_EQ(capsule.get_vertex_count(), 850u);
    EXPECT_EQ(capsule.get_triangle_count(), 1584u);
    capsule.set_height(3);
    EXPECT_NEAR(capsule.positions[0].z, 2, 1e-6);
    EXPECT_NEAR(capsule.positions[425].z, -2, 1e-6);
    capsule.set_height(1);
    for (unsigned j = 0; j <= 24; ++j) {
        // Height 1 leaves no gap between the halves: the last row of the first, from index 400,
        // and that of the second, from 825, both lie at z = 0.
        EXPECT_NEAR(capsule.positions[25 * 16 + j].z, 0, 1e-6);
        EXPECT_NEAR(capsule.positions[425 + 25 * 16 + j].z, 0, 1e-6);
    }

    crTorusData torus(graphics(), 16, 24, false);
    // A ring 0.5 thick inside an outer radius of 1 has its centre line at 0.75, so distances from
    // the axis run from 0.5 to 1 and z stays within 0.25.
    torus.set_ring_diameter(0.5);
    EXPECT_EQ(torus.get_vertex_count(), 425u);
    EXPECT_EQ(torus.get_triangle_count(), 768u);
    for (const auto& p : torus.positions) {
        const double radius = std::hypot(p.x, p.y);
        EXPECT_GE(radius, 0.5 - 1e-6);
        EXPECT_LE(radius, 1 + 1e-6);
        EXPECT_LE(std::fabs(p.z), 0.25 + 1e-6);
    }
}

// The vertex arrays of a builder of either kind.
struct cArrays {
    // The pointer cast gives null for a shape that is not a grid; the reference cast then throws
    // if it is not a split one either. The object keeps pointers into the data, which must outlive
    // it.
    explicit cArrays(const crPrimitiveData& data) {
        if (const auto* grid = dynamic_cast<const crPrimitiveGrid*>(&data))
            set(*grid);
        else
            set(dynamic_cast<const crPrimitiveSplit&>(data));
    }
    template <class T>
    void set(const T& data) {
        positions = &data.positions;
        normals = &data.normals;
        uvs = &data.uvs;
    }
    const std::vector<tVec3>* positions = nullptr;
    const std::vector<tVec3>* normals = nullptr;
    const std::vector<cVector2D<double>>* uvs = nullptr;
};

// Each row: a solid and its shell (the cube's caches are the renderer's own).
struct cShapePair {
    const char* name;
    // The flag asks for the shell; the detail counts and parameter are fixed in each row, so a
    // pair differs in nothing else.
    std::function<std::shared_ptr<crPrimitiveData>(cApiGraphics&, bool)> make;
};

const cShapePair closed_shapes[] = {
    {"sphere", [](cApiGraphics& g, bool shell) { return std::make_shared<crSphereData>(g, 16, 24, shell); }},
    {"spine",
     [](cApiGraphics& g, bool shell) {
         auto spine = std::make_shared<crSpineData>(g, 4, 8, 0.5, shell);
         spine->set_height(0.5);
         return spine;
     }},
    {"capped cylinder", [](cApiGraphics& g, bool shell) { return std::make_shared<crCylinderData>(g, 24, true, shell); }},
    {"capsule",
     [](cApiGraphics& g, bool shell) {
         auto capsule = std::make_shared<crCapsuleData>(g, 16, 24, shell);
         capsule->set_height(3);
         return capsule;
     }},
    {"torus",
     [](cApiGraphics& g, bool shell) {
         auto torus = std::make_shared<crTorusData>(g, 16, 24, shell);
         torus->set_ring_diameter(0.5);
         return torus;
     }},
};

TEST_F(PrimitiveShapes, ClosedShapesUseEachEdgeOnceEachWayAndShellsTurnThemInsideOut) {
    for (const auto& row : closed_shapes) {
        const auto solid = row.make(graphics(), false), shell = row.make(graphics(), true);
        const cSurface outside(solid->get_cache()), inside(shell->get_cache());
        EXPECT_TRUE(outside.closed()) << row.name;
        EXPECT_TRUE(inside.closed()) << row.name;
        EXPECT_GT(outside.volume(), 0) << row.name;
        // Reversing a triangle's winding negates its term in the sum, so a shell encloses the same
        // volume with the opposite sign.
        EXPECT_NEAR(inside.volume(), -outside.volume(), 1e-6) << row.name;
        // Shells keep the positions and uvs of each vertex and negate its normal.
        const cArrays a(*solid), b(*shell);
        EXPECT_EQ(*a.positions, *b.positions) << row.name;
        EXPECT_EQ(*a.uvs, *b.uvs) << row.name;
        // The first mismatch ends the whole test, so the shapes after it go unchecked, but the
        // output is not flooded with one failure per normal.
        for (std::size_t i = 0; i < a.normals->size(); ++i)
            ASSERT_EQ((*a.normals)[i] * -1.0, (*b.normals)[i]) << row.name << " normal " << i;
    }
    const cSurface cube(cube_cache(false)), cube_shell(cube_cache(true));
    EXPECT_TRUE(cube.closed());
    EXPECT_NEAR(cube.volume(), 8, 1e-6);
    EXPECT_NEAR(cube_shell.volume(), -8, 1e-6);
    // Unlike the built shells above, the cube's shell reverses the winding and leaves the normals
    // as they are.
    for (int t = 0; t < 12; ++t)  // the shell's normals stay outward
        EXPECT_EQ(cube_cache(true).read_normal(t, 0), cube_cache(false).read_normal(t, 0));

    // The cylinder is a temporary that dies at the end of this statement; that suffices because
    // the surface copies the points it needs. Without caps, the rim edges have no reverse.
    const cSurface tube(crCylinderData(graphics(), 24, false, false).get_cache());
    EXPECT_FALSE(tube.closed());
}

TEST_F(PrimitiveShapes, TheQuadsTopLeftCornerShowsTheImagesTopLeft) {
    const cGraphicsRenderCache& quad = quad_cache();
    int found = 0;
    for (int p = 0; p < quad.get_primitive_count(); ++p)
        for (int c = 0; c < 3; ++c)
            if (quad.read_vertex(p, c) == tVec3(-1, 1, 0)) {
                ++found;
                EXPECT_EQ(quad.read_uv(p, c), cVector2D<double>(0, 0));
            }
    // The quad's two triangles both touch this corner. The count also keeps the test from passing
    // when the corner is never met.
    EXPECT_EQ(found, 2);
}

// A detail count of zero builds nothing: no cache memory, no buffer, no draw.
TEST_F(PrimitiveShapes, ZeroDetailBuildsAnEmptyShapeThatDrawsNothing) {
    // The mark comes before the constructors, so an upload made while building would be counted
    // too.
    const auto before = mark();
    std::vector<std::shared_ptr<crPrimitiveData>> empty = {
        std::make_shared<crDiscData>(graphics(), 0),
        std::make_shared<crSphereData>(graphics(), 0, 24, false),
        std::make_shared<crSphereData>(graphics(), 16, 0, true),
        std::make_shared<crSpineData>(graphics(), 0, 1, 1.0, false),
        std::make_shared<crCylinderData>(graphics(), 0, true, false),
        std::make_shared<crCapsuleData>(graphics(), 16, 0, false),
        std::make_shared<crTorusData>(graphics(), 0, 24, false),
    };
    // These casts are unchecked and go by position in the list above: 3 is the spine, 5 the
    // capsule, 6 the torus. Reordering the list means changing them. On filled shapes a height
    // change uploads again; here it must not.
    static_cast<crSpineData&>(*empty[3]).set_height(2);
    static_cast<crCapsuleData&>(*empty[5]).set_height(2);
    static_cast<crTorusData&>(*empty[6]).set_ring_diameter(0.5);
    for (const auto& shape : empty) {
        EXPECT_EQ(shape->get_triangle_count(), 0u);
        EXPECT_EQ(shape->get_vertex_buffer(), -1);
        EXPECT_EQ(shape->get_cache().get_arrays(), nullptr);
        shape->draw_shape();
    }
    EXPECT_TRUE(since(before, {"upload_vertex_buffer", "draw_cache", "draw_vertex_buffer"}).empty());
}

}  // namespace
}  // namespace Ivra::Ruvo::test
