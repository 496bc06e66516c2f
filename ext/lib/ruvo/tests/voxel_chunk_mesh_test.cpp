// Voxel chunk meshing: the corner table, face records, sets A and B, atlas tiles, a lone chunk's
// slots and the quads written, and the checks of meshless or interpreter-less chunks.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "mesh/mesh.h"
#include "voxel_chunk_fixture.h"
#include "voxel_fixture.h"

namespace Ivra::Ruvo::test {
namespace {

using tVxmCorner = std::tuple<double, double, double>;

// A tuple has a ready ordering, which std::set needs to hold corners.
tVxmCorner vxm_corner_of(const cVector3D<double>& v) { return {v.x, v.y, v.z}; }

// Each mesh quad as the set of its corners, so quads compare whatever the map's order.
std::set<std::set<tVxmCorner>> vxm_quads_of(const crMesh& mesh) {
    // Sets also forget the winding and merge equal quads, so a mesh with the same quad twice would
    // compare equal; the winding is tested on the corner table instead.
    std::set<std::set<tVxmCorner>> quads;
    for (int p = 0; p < mesh.get_primitive_count(); ++p) {
        std::set<tVxmCorner> quad;
        for (int c = 0; c < 4; ++c) quad.insert(vxm_corner_of(mesh.read_vertex(p, c)));
        quads.insert(quad);
    }
    return quads;
}

TEST(VoxelMesh, EveryFaceLiesInItsPlaneClockwiseSeenFromOutside) {
    for (int side = 0; side < NUM_CARDINAL_DIRECTIONS; ++side) {
        const auto& corners = VOXEL_FACE_CORNERS[static_cast<std::size_t>(side)];
        const cVector3D<long long>& n = get_cardinal_direction(side);
        const cVector3D<double> normal(static_cast<double>(n.x), static_cast<double>(n.y), static_cast<double>(n.z));
        // The corners belong to a unit cube centred on the origin, so each lies half a unit out
        // along its side's normal: for +y, every corner has y = 0.5.
        for (const auto& corner : corners) EXPECT_DOUBLE_EQ(corner.dot(normal), 0.5) << side;
        // Counter-clockwise corners would turn along the normal.
        const cVector3D<double> turn = (corners[1] - corners[0]).cross(corners[2] - corners[0]);
        // The cross product of two edges from the first corner points against the normal exactly
        // when the corners run clockwise seen from outside.
        EXPECT_LT(turn.dot(normal), 0) << side;
    }
}

TEST(VoxelMesh, FaceRecordsPackTheirFieldsAndClampColours) {
    // The colour has one channel above 1, one below 0 and one between. They pack into the second
    // word from the low byte up as 255, 0 and 127, since 0.5 * 255 = 127.5 loses its fraction.
    const crVoxelFace face({3, 9, 15}, CD_NEG_Z, 200, 7, cColor(1.2f, -0.5f, 0.5f, 1));
    EXPECT_EQ(face.index(), (crVoxelIndex{3, 9, 15}));
    EXPECT_EQ(face.side(), CD_NEG_Z);
    EXPECT_EQ(face.u(), 200u);
    EXPECT_EQ(face.v(), 7u);
    EXPECT_EQ(face.word[1] & 255u, 255u);
    EXPECT_EQ((face.word[1] >> 8) & 255u, 0u);
    EXPECT_EQ((face.word[1] >> 16) & 255u, 127u);
    // The key packs x, y, z and side into separate digits, so no two faces of a chunk share one: 3
    // + 144 + 3840 + 20480 = 24467.
    EXPECT_EQ(crVoxelChunkModel::face_key({3, 9, 15}, CD_NEG_Z), 3 + 16 * 9 + 256 * 15 + 4096 * 5);
}

// One solid voxel at the corner of a lone chunk: no boundary face, three inner faces, the +Y
// quad on the voxel's top.
TEST(VoxelMesh, ALoneChunkKeepsOnlyItsInnerFaces) {
    auto interpreter = std::make_shared<cTestVoxelInterpreter>();
    auto chunk = make_voxel_chunk(interpreter);
    // Written straight into the array, which builds no faces; that is why rebuild_all_meshes has
    // to follow.
    chunk->get_voxels()[0] = SOLID_VOXEL;
    chunk->rebuild_all_meshes();
    for (int side = 0; side < NUM_CARDINAL_DIRECTIONS; ++side) {
        // The voxel touches the -x, -y and -z boundaries, but with no neighbour linked there is no
        // voxel across to compare with, so those slots stay empty.
        EXPECT_TRUE(chunk->get_faces(side, false)->empty()) << side;
        EXPECT_EQ(chunk->get_mesh(side, false)->get_primitive_count(), 0) << side;
    }
    const crMesh& centre = *chunk->get_mesh(crVoxelChunkModel::CENTRAL_SLOT, false);
    // Voxel (0, 0, 0) fills the space from 0 to 1 on each axis, so its three inner faces lie in
    // the planes x = 1, y = 1 and z = 1.
    const std::set<std::set<tVxmCorner>> expected = {
        {{1, 1, 1}, {1, 1, 0}, {1, 0, 0}, {1, 0, 1}},   // +x
        {{1, 1, 1}, {0, 1, 1}, {0, 1, 0}, {1, 1, 0}},   // +y: the top
        {{0, 1, 1}, {1, 1, 1}, {1, 0, 1}, {0, 0, 1}},   // +z
    };
    EXPECT_EQ(vxm_quads_of(centre), expected);
    for (int p = 0; p < centre.get_primitive_count(); ++p) {
        const cVector3D<double> normal = centre.read_normal(p, 0);
        // Only the top quad is looked at here; that it exists was settled by the comparison above.
        if (normal.y != 1) continue;
        for (int c = 0; c < 4; ++c) EXPECT_EQ(centre.read_vertex(p, c).y, 1);
        EXPECT_EQ(centre.read_tangent(p, 0), (cVector3D<double>(-1, 0, -1)));
    }
}

TEST(VoxelMesh, SetsTilesAndColoursOfTheDescription) {
    auto interpreter = std::make_shared<cTestVoxelInterpreter>();
    interpreter->flags = crVoxelFaceDescription::SET_A | crVoxelFaceDescription::SET_B;
    interpreter->atlas = {4, 4};
    // In an atlas 4 tiles wide, tile 6 is column 6 % 4 = 2 of row 6 / 4 = 1. Each tile spans a
    // quarter, so its texture coordinates run from 0.5 to 0.75 and from 0.25 to 0.5.
    interpreter->tile_a = 6;
    interpreter->tile_b = 1;
    interpreter->color = cColor(1.2f, -0.5f, 0.5f, 1);
    auto chunk = make_voxel_chunk(interpreter);
    chunk->get_voxels()[0] = SOLID_VOXEL;
    chunk->rebuild_all_meshes();
    const int slot = crVoxelChunkModel::CENTRAL_SLOT;
    ASSERT_EQ(chunk->get_faces(slot, false)->size(), 3u);
    ASSERT_EQ(chunk->get_faces(slot, true)->size(), 3u);
    for (const auto& [key, face] : *chunk->get_faces(slot, false)) {
        // Both sets must hold the same faces, since the description asks for A and B together.
        EXPECT_EQ(chunk->get_faces(slot, true)->count(key), 1u);
        EXPECT_EQ(face.u(), 2u);
        EXPECT_EQ(face.v(), 1u);
    }
    const crMesh& a = *chunk->get_mesh(slot, false);
    const crMesh& b = *chunk->get_mesh(slot, true);
    ASSERT_EQ(a.get_primitive_count(), 3);
    for (int p = 0; p < 3; ++p) {
        // Starting values outside the range from 0 to 1, so the first corner replaces them all.
        double low_u = 9, low_v = 9, high_u = -9, high_v = -9;
        for (int c = 0; c < 4; ++c) {
            const auto uv = a.read_uv(p, c);
            low_u = std::min(low_u, uv.x), high_u = std::max(high_u, uv.x);
            low_v = std::min(low_v, uv.y), high_v = std::max(high_v, uv.y);
            const cColor colour = a.read_color(p, c), white = b.read_color(p, c);
            EXPECT_FLOAT_EQ(colour.r, 1);
            EXPECT_FLOAT_EQ(colour.g, 0);
            EXPECT_FLOAT_EQ(colour.b, 127.0f / 255);
            // Set B takes no colour from the description: its four channels add up to 4, white and
            // opaque.
            EXPECT_FLOAT_EQ(white.r + white.g + white.b + white.a, 4);
        }
        EXPECT_DOUBLE_EQ(low_u, 0.5);
        EXPECT_DOUBLE_EQ(low_v, 0.25);
        EXPECT_DOUBLE_EQ(high_u, 0.75);
        EXPECT_DOUBLE_EQ(high_v, 0.5);
    }
    // A description with neither bit removes the faces it touches.
    interpreter->flags = 0;
    // Kind 2 is still solid to the interpreter, so the faces go because the flags are 0 and not
    // because the voxel was emptied.
    chunk->set_voxel({0, 0, 0}, crVoxel{{2, 0}});
    EXPECT_TRUE(chunk->get_faces(slot, false)->empty());
    EXPECT_TRUE(chunk->get_faces(slot, true)->empty());
    // b was taken before the edit, so the edit must have rewritten that same mesh.
    EXPECT_EQ(b.get_primitive_count(), 0);
}

TEST(VoxelMesh, AnAtlasWithoutTilesCountsAsOneAndIsLoggedOnce) {
    auto interpreter = std::make_shared<cTestVoxelInterpreter>();
    // A width of 0 would mean dividing by zero when a tile is split into column and row. Counted
    // as 1, tile 5 gives column 5 % 1 = 0 and row 5 / 1 = 5, and the row is not held to the atlas
    // height of 4.
    interpreter->atlas = {0, 4};
    interpreter->tile_a = 5;
    auto chunk = make_voxel_chunk(interpreter);
    chunk->get_voxels()[0] = SOLID_VOXEL;
    cVoxelLogCapture log;
    chunk->rebuild_all_meshes();
    chunk->rebuild_all_meshes();
    // Two rebuilds, one warning.
    EXPECT_EQ(log.count("WARNING: voxel atlas of 0 x 4"), 1u);
    for (const auto& [key, face] : *chunk->get_faces(crVoxelChunkModel::CENTRAL_SLOT, false)) {
        (void)key;
        EXPECT_EQ(face.u(), 0u);
        EXPECT_EQ(face.v(), 5u);
    }
}

TEST(VoxelMesh, MeshlessOrInterpreterlessChunksAreReported) {
    cVoxelLogCapture log;
    auto meshless = make_voxel_chunk(std::make_shared<cTestVoxelInterpreter>(), false);
    meshless->get_voxels()[0] = SOLID_VOXEL;
    meshless->rebuild_all_meshes();
    EXPECT_EQ(log.count("ASSERT: Mesh building call triggered in a meshless voxel chunk: rebuild_all_meshes"), 1u);
    // It fills its slots all the same.
    EXPECT_EQ(meshless->get_faces(crVoxelChunkModel::CENTRAL_SLOT, false)->size(), 3u);
    auto blind = make_voxel_chunk(nullptr);
    blind->get_voxels()[0] = SOLID_VOXEL;
    blind->rebuild_all_meshes();
    blind->set_voxel({1, 1, 1}, SOLID_VOXEL);
    // One report comes from the rebuild and one from the edit; neither makes a face.
    EXPECT_EQ(log.count("ASSERT: No voxel interpreter set"), 2u);
    EXPECT_TRUE(blind->get_faces(crVoxelChunkModel::CENTRAL_SLOT, false)->empty());
    // An edit beside it meshes its own side only.
    auto seeing = make_voxel_chunk(std::make_shared<cTestVoxelInterpreter>());
    link_voxel_chunks(seeing, CD_POS_X, blind);
    seeing->set_voxel({15, 0, 0}, SOLID_VOXEL);
    // The voxel across the side is blind's (0, 0, 0), filled above. Two solid voxels meet there,
    // so even the chunk that has an interpreter shows no face.
    EXPECT_EQ(seeing->get_faces(CD_POS_X, false)->size(), 0u);
    EXPECT_TRUE(blind->get_faces(CD_NEG_X, false)->empty());
}

}  // namespace
}  // namespace Ivra::Ruvo::test
