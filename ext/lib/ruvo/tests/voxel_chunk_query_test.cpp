// Voxel chunk collision and ray casts against solid voxels, as tables of bodies and rays.
#include <gtest/gtest.h>

#include <limits>

#include "voxel_chunk_fixture.h"

namespace Ivra::Ruvo::test {
namespace {

// Puts a few solid voxels in a chunk and checks where collide leaves a body, whether intersects
// sees it and what raycast meets. The chunk is built without mesh data, so the answers depend on
// the voxels alone. The collision and ray tables are written in the chunk's own coordinates. Their
// tests move the chunk away from the origin and convert on the way in and out, so a query that
// ignored the chunk's position would fail.
std::shared_ptr<crVoxelChunkModel> vxq_chunk_with(std::initializer_list<crVoxelIndex> solid) {
    auto chunk = make_voxel_chunk(std::make_shared<cTestVoxelInterpreter>(), false);
    for (const auto& index : solid) chunk->set_voxel(index, SOLID_VOXEL);
    return chunk;
}

TEST(VoxelQuery, BodiesArePushedOutAlongTheShallowestAxis) {
    struct Row {
        const char* what;
        crVoxelIndex solid;
        cVector3D<double> centre;
        double radius;
        cVector3D<double> moved;
        // One bit per direction, naming the side of the body that touches: resting on top of a
        // voxel sets CD_NEG_Y.
        std::uint8_t contact;
    } rows[] = {
        {"corner on a voxel's lower corner", {1, 1, 1}, {0.5, 0.5, 0.5}, 0.5, {0.5, 0.5, 0.5}, 0},
        {"0.1 into the top", {2, 2, 2}, {2.5, 3.15, 2.5}, 0.25, {2.5, 3.25, 2.5}, 1u << CD_NEG_Y},
        {"x and y equally deep", {5, 5, 5}, {4.75, 4.75, 4.875}, 0.5, {4.75, 4.5, 4.875}, 1u << CD_POS_Y},
        {"all three equally deep", {5, 5, 5}, {4.75, 4.75, 4.75}, 0.5, {4.75, 4.75, 4.5}, 1u << CD_POS_Z},
        {"clear of every voxel", {5, 5, 5}, {9, 9, 9}, 0.5, {9, 9, 9}, 0},
    };
    // Voxel (2, 2, 2) ends at y 3 and the second body reaches down to 3.15 - 0.25 = 2.9, so it
    // rises by 0.1 to 3.25. Equal depths go to the later axis: 0.25 in x and y moves the body in
    // y, 0.25 in all three moves it in z. A corner at exactly 1.0 has depth 0, which gives neither
    // push nor contact.
    for (const auto& row : rows) {
        auto chunk = vxq_chunk_with({row.solid});
        chunk->position = {32, 0, 16};
        auto body = std::make_shared<crObject>(nullptr, 7);
        body->radius = static_cast<float>(row.radius);
        body->position = row.centre + chunk->position;
        // collide changes the body's own position, so the result is read back after this call.
        EXPECT_EQ(chunk->collide(body, {0, 0, 0}), row.contact) << row.what;
        const cVector3D<double> moved = body->position - chunk->position;
        EXPECT_NEAR(moved.x, row.moved.x, 1e-6) << row.what;
        EXPECT_NEAR(moved.y, row.moved.y, 1e-6) << row.what;
        EXPECT_NEAR(moved.z, row.moved.z, 1e-6) << row.what;
    }
}

// Corners are floored: one just below 0 is outside the chunk, not in its first layer.
TEST(VoxelQuery, IntersectsSolidVoxelsUnderACorner) {
    auto chunk = vxq_chunk_with({{0, 0, 0}});
    auto body = std::make_shared<crObject>(nullptr, 7);
    body->radius = 0.25f;
    struct Row {
        cVector3D<double> centre;
        bool touches;
    } rows[] = {{{0.5, 0.5, 0.5}, true}, {{-0.5, 0.5, 0.5}, false}, {{1.2, 0.5, 0.5}, true}, {{1.3, 0.5, 0.5}, false}};
    // The voxel spans 0 to 1. At x 1.2 the low corner is 0.95, which floors to 0 and touches; at
    // 1.3 it is 1.05, which floors to 1 and does not.
    for (const auto& row : rows) {
        body->position = row.centre;
        EXPECT_EQ(chunk->intersects(body, {0, 0, 0}), row.touches) << row.centre.x;
    }
}

TEST(VoxelQuery, RaysReportTheNearestSolidFace) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* what;
        cRay ray;
        bool hit;
        cVector3D<double> point, normal;
        double distance;
    } rows[] = {
        {"parallel to two axes", cRay({-5, 2.5, 2.5}, {1, 0, 0}, 0), true, {4, 2.5, 2.5}, {-1, 0, 0}, 9},
        {"the nearer of two", cRay({0, 3.5, 3.5}, {1, 0, 0}, 0), true, {6, 3.5, 3.5}, {-1, 0, 0}, 6},
        {"coming back", cRay({15, 3.5, 3.5}, {-1, 0, 0}, 30), true, {10, 3.5, 3.5}, {1, 0, 0}, 5},
        {"from inside a solid voxel", cRay({4.5, 2.5, 2.5}, {1, 0, 0}, 0), true, {6, 2.5, 2.5}, {-1, 0, 0}, 1.5},
        {"down onto a top", cRay({4.5, 20, 2.5}, {0, -1, 0}, 0), true, {4.5, 3, 2.5}, {0, 1, 0}, 17},
        {"too short", cRay({-5, 2.5, 2.5}, {1, 0, 0}, 8), false, {0, 0, 0}, {0, 1, 0}, 0},
        {"clipped to nothing", cRay({-5, 100, 0}, {0, 1, 0}, 10), false, {0, 0, 0}, {0, 1, 0}, 0},
        {"NaN", cRay({nan, 0, 0}, {1, 0, 0}, 0), false, {0, 0, 0}, {0, 1, 0}, 0},
        {"no direction", cRay({0, 0, 0}, {0, 0, 0}, 5), false, {0, 0, 0}, {0, 1, 0}, 0},
    };
    // Solid: (4, 2, 2) and (6, 2, 2) on row y 2; (6, 3, 3) and (9, 3, 3) on row y 3.
    auto chunk = vxq_chunk_with({{4, 2, 2}, {6, 2, 2}, {6, 3, 3}, {9, 3, 3}});
    chunk->position = {16, 0, 0};
    // Length 0 means no limit, while 8 falls short of the face 9 away. The voxel a ray starts in
    // is skipped: from x 4.5 the first face reported is at x 6.
    for (const auto& row : rows) {
        const cRay ray(row.ray.get_origin() + chunk->position, row.ray.get_direction(), row.ray.get_length());
        const cRaycastResult result = chunk->raycast(ray);
        EXPECT_EQ(result.hit, row.hit) << row.what;
        // A miss reports a fixed zero point, so the chunk's position is added for hits only.
        const cVector3D<double> point = row.hit ? row.point + chunk->position : row.point;
        EXPECT_NEAR((result.point - point).magnitude(), 0, 1e-9) << row.what;
        EXPECT_NEAR((result.normal - row.normal).magnitude(), 0, 1e-9) << row.what;
        EXPECT_NEAR(result.distance, row.distance, 1e-9) << row.what;
    }
}

}  // namespace
}  // namespace Ivra::Ruvo::test
