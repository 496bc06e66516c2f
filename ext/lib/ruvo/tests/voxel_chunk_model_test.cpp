// Voxel chunks: indices, the voxel across a side, edits with and without neighbours, links, the
// messages edits send, and an edit beside a neighbour whose boundary a loader's thread rebuilds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/message.h"
#include "app/message_router.h"
#include "mesh/mesh.h"
#include "voxel_chunk_fixture.h"
#include "voxel_fixture.h"

namespace Ivra::Ruvo::test {
namespace {

const crVoxelIndex VXC_NO_VOXEL{255, 255, 255};

bool vxc_has_face(const crVoxelChunkModel& chunk, int slot, const crVoxelIndex& index, int side) {
    return chunk.get_faces(slot, false)->count(crVoxelChunkModel::face_key(index, side)) == 1;
}

TEST(VoxelChunk, EdgesOtherThan16AreRefusedAndVoxelsStartZeroed) {
    auto interpreter = std::make_shared<cTestVoxelInterpreter>();
    for (int edge : {8, 0, 32, 255})
        EXPECT_THROW(crVoxelChunkModel(nullptr, 7, edge, interpreter, true), std::invalid_argument) << edge;
    auto chunk = make_voxel_chunk(interpreter);
    std::vector<crVoxel> copy(4096, SOLID_VOXEL);
    chunk->copy_voxels(copy.data());
    for (const auto& voxel : copy) ASSERT_EQ(voxel, EMPTY_VOXEL);
}

TEST(VoxelChunk, PositionsConvertToIndicesSaturating) {
    auto chunk = make_voxel_chunk(std::make_shared<cTestVoxelInterpreter>());
    chunk->position = {16, 0, -32};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        cVector3D<double> local;
        crVoxelIndex index;
    } rows[] = {
        {{-1, 0, 0}, VXC_NO_VOXEL},        {{16, 0, 0}, VXC_NO_VOXEL},      {{0, -1.5, 0}, VXC_NO_VOXEL},
        {{-0.5, 0, 0}, {0, 0, 0}},     {{15.9, 3.2, 7}, {15, 3, 7}}, {{nan, 0, 0}, VXC_NO_VOXEL},
        {{0, 0, 1e300}, VXC_NO_VOXEL},     {{0, 0, -1e300}, VXC_NO_VOXEL},
    };
    for (const auto& row : rows) {
        const crVoxelIndex index = chunk->get_voxel_index(row.local + chunk->position);
        EXPECT_EQ(index, row.index) << row.local.x << " " << row.local.y << " " << row.local.z;
        EXPECT_EQ(chunk->voxel_index_is_valid(index), !(row.index == VXC_NO_VOXEL));
    }
    // An invalid index reads null and writes nothing.
    EXPECT_EQ(chunk->get_voxel(VXC_NO_VOXEL), nullptr);
    EXPECT_EQ(chunk->get_voxel({16, 0, 0}), nullptr);
    chunk->set_voxel({0, 16, 0}, SOLID_VOXEL);
    std::vector<crVoxel> copy(4096);
    chunk->copy_voxels(copy.data());
    for (const auto& voxel : copy) ASSERT_EQ(voxel, EMPTY_VOXEL);
}

TEST(VoxelChunk, OppositesAndTheVoxelAcrossASide) {
    EXPECT_EQ(OPPOSITE_CARDINAL_DIRECTION[CD_POS_Y], CD_NEG_Y);
    EXPECT_EQ(OPPOSITE_CARDINAL_DIRECTION[CD_POS_Z], CD_NEG_Z);
    auto chunk = make_voxel_chunk(std::make_shared<cTestVoxelInterpreter>());
    EXPECT_EQ(chunk->get_neighbor_voxel({3, 4, 5}, CD_POS_Y), chunk->get_voxel({3, 5, 5}));
    EXPECT_EQ(chunk->get_neighbor_voxel({3, 4, 5}, CD_NEG_Z), chunk->get_voxel({3, 4, 4}));
    // Across the boundary without a neighbour there is none; with one, the mirrored voxel.
    EXPECT_EQ(chunk->get_neighbor_voxel({3, 15, 5}, CD_POS_Y), nullptr);
    auto above = make_voxel_chunk(std::make_shared<cTestVoxelInterpreter>());
    link_voxel_chunks(chunk, CD_POS_Y, above);
    EXPECT_EQ(chunk->get_neighbor_voxel({3, 15, 5}, CD_POS_Y), above->get_voxel({3, 0, 5}));
    cVoxelLogCapture log;
    EXPECT_EQ(chunk->get_neighbor_voxel({3, 4, 5}, NUM_CARDINAL_DIRECTIONS), nullptr);
    chunk->set_neighbour(NUM_CARDINAL_DIRECTIONS, above);
    EXPECT_EQ(log.count("ASSERT: invalid cardinal direction"), 2u);
}

// A corner edit with neighbours on -x, -y and -z, whose voxels beside the corner are solid: it
// hides one face in each neighbour, adds the three inner faces, and sends four messages whose
// handlers can read the chunk. Emptying the neighbours' voxels then shows the three faces here.
TEST(VoxelChunk, CornerEditUpdatesNeighboursAndSendsFourMessages) {
    auto interpreter = std::make_shared<cTestVoxelInterpreter>();
    auto chunk = make_voxel_chunk(interpreter);
    std::shared_ptr<crVoxelChunkModel> neighbours[3];
    const int sides[3] = {CD_NEG_X, CD_NEG_Y, CD_NEG_Z};
    const crVoxelIndex mirrored[3] = {{15, 0, 0}, {0, 15, 0}, {0, 0, 15}};
    for (int k = 0; k < 3; ++k) {
        neighbours[k] = make_voxel_chunk(interpreter);
        neighbours[k]->get_voxels()[mirrored[k].linear()] = SOLID_VOXEL;
        neighbours[k]->rebuild_all_meshes();
        link_voxel_chunks(chunk, sides[k], neighbours[k]);
        ASSERT_TRUE(vxc_has_face(*neighbours[k], OPPOSITE_CARDINAL_DIRECTION[sides[k]], mirrored[k],
                             OPPOSITE_CARDINAL_DIRECTION[sides[k]]));
    }
    cMessageRouter router;
    chunk->set_router(&router);
    std::vector<const void*> senders;
    int owner = 0;
    router.subscribe(&owner, [&](const cMessage& message) {
        senders.push_back(message.get_sender());
        EXPECT_EQ(*chunk->get_voxel({0, 0, 0}), SOLID_VOXEL);
        EXPECT_NE(chunk->get_neighbor_voxel({0, 0, 0}, CD_NEG_X), nullptr);
    }, "ElementChanged");
    chunk->set_voxel({0, 0, 0}, SOLID_VOXEL);

    ASSERT_EQ(senders.size(), 4u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(senders[static_cast<std::size_t>(k)], static_cast<crObject*>(neighbours[k].get()));
        const int opposite = OPPOSITE_CARDINAL_DIRECTION[sides[k]];
        EXPECT_FALSE(vxc_has_face(*neighbours[k], opposite, mirrored[k], opposite)) << k;
        EXPECT_EQ(neighbours[k]->get_mesh(opposite, false)->get_primitive_count(), 0) << k;
        EXPECT_TRUE(chunk->get_faces(sides[k], false)->empty()) << k;
    }
    EXPECT_EQ(senders[3], static_cast<crObject*>(chunk.get()));
    EXPECT_EQ(chunk->get_faces(crVoxelChunkModel::CENTRAL_SLOT, false)->size(), 3u);
    EXPECT_EQ(chunk->get_mesh(crVoxelChunkModel::CENTRAL_SLOT, false)->get_primitive_count(), 3);

    for (int k = 0; k < 3; ++k) neighbours[k]->set_voxel(mirrored[k], EMPTY_VOXEL);
    for (int side : sides) {
        EXPECT_TRUE(vxc_has_face(*chunk, side, {0, 0, 0}, side)) << side;
        EXPECT_EQ(chunk->get_mesh(side, false)->get_primitive_count(), 1) << side;
    }
}

TEST(VoxelChunk, NeighbourFacesFollowAnEditBesideThem) {
    auto interpreter = std::make_shared<cTestVoxelInterpreter>();
    auto chunk = make_voxel_chunk(interpreter);
    auto west = make_voxel_chunk(interpreter);
    west->set_voxel({15, 2, 3}, SOLID_VOXEL);
    link_voxel_chunks(chunk, CD_NEG_X, west);
    ASSERT_TRUE(vxc_has_face(*west, CD_POS_X, {15, 2, 3}, CD_POS_X));
    // Filling the voxel beside it hides the neighbour's face.
    chunk->set_voxel({0, 2, 3}, SOLID_VOXEL);
    EXPECT_FALSE(vxc_has_face(*west, CD_POS_X, {15, 2, 3}, CD_POS_X));
    EXPECT_FALSE(vxc_has_face(*chunk, CD_NEG_X, {0, 2, 3}, CD_NEG_X));
    chunk->set_voxel({0, 2, 3}, EMPTY_VOXEL);
    EXPECT_TRUE(vxc_has_face(*west, CD_POS_X, {15, 2, 3}, CD_POS_X));
}

TEST(VoxelChunk, BoundaryFacesComeAtLinkingAlsoAfterAnEdit) {
    auto interpreter = std::make_shared<cTestVoxelInterpreter>();
    auto chunk = make_voxel_chunk(interpreter);
    chunk->get_voxels()[15] = SOLID_VOXEL;  // (15, 0, 0)
    chunk->rebuild_all_meshes();
    EXPECT_TRUE(chunk->get_faces(CD_POS_X, false)->empty());
    // An edit at the side while the neighbour is missing changes no face there...
    chunk->set_voxel({15, 3, 3}, SOLID_VOXEL);
    EXPECT_TRUE(chunk->get_faces(CD_POS_X, false)->empty());
    // ...and both faces come with the link.
    link_voxel_chunks(chunk, CD_POS_X, make_voxel_chunk(interpreter));
    EXPECT_TRUE(vxc_has_face(*chunk, CD_POS_X, {15, 0, 0}, CD_POS_X));
    EXPECT_TRUE(vxc_has_face(*chunk, CD_POS_X, {15, 3, 3}, CD_POS_X));
    EXPECT_EQ(chunk->get_faces(CD_POS_X, false)->size(), 2u);
}

TEST(VoxelChunk, MeshlessChunksOnlyStore) {
    auto chunk = make_voxel_chunk(std::make_shared<cTestVoxelInterpreter>(), false);
    cMessageRouter router;
    chunk->set_router(&router);
    int messages = 0, owner = 0;
    router.subscribe(&owner, [&](const cMessage&) { ++messages; }, "ElementChanged");
    chunk->set_voxel({4, 4, 4}, SOLID_VOXEL);
    EXPECT_EQ(*chunk->get_voxel({4, 4, 4}), SOLID_VOXEL);
    EXPECT_EQ(messages, 0);
    for (int slot = 0; slot < crVoxelChunkModel::SLOT_COUNT; ++slot) EXPECT_TRUE(chunk->get_faces(slot, false)->empty());
}

// The grid links a loaded chunk on the loader's thread while the main thread edits beside it: the
// edit changes the neighbour's slot that the link rebuilds. Run by the ThreadSanitizer stage.
TEST(VoxelChunkBackground, AnEditBesideANeighbourAndItsBoundaryRebuildDoNotRace) {
    auto interpreter = std::make_shared<cTestVoxelInterpreter>();
    auto chunk = make_voxel_chunk(interpreter);
    auto east = make_voxel_chunk(interpreter);
    for (std::uint8_t j = 0; j < 16; ++j)
        for (std::uint8_t i = 0; i < 16; ++i) east->get_voxels()[crVoxelIndex{0, j, i}.linear()] = SOLID_VOXEL;
    east->rebuild_all_meshes();
    link_voxel_chunks(chunk, CD_POS_X, east);
    ASSERT_EQ(east->get_faces(CD_NEG_X, false)->size(), 256u);

    const auto boundary = [](int k) {
        return crVoxelIndex{15, static_cast<std::uint8_t>(k & 15), static_cast<std::uint8_t>(k >> 4)};
    };
    std::thread loader([&] {
        for (int n = 0; n < 60; ++n) east->set_neighbour(CD_NEG_X, chunk);
    });
    for (int k = 0; k < 256; ++k) chunk->set_voxel(boundary(k), SOLID_VOXEL);
    for (int k = 0; k < 128; ++k) chunk->set_voxel(boundary(k), EMPTY_VOXEL);
    loader.join();

    // Whatever the interleaving, the faces are those of the voxels as they end.
    EXPECT_EQ(east->get_faces(CD_NEG_X, false)->size(), 128u);
    for (int k = 0; k < 256; ++k)
        EXPECT_EQ(vxc_has_face(*east, CD_NEG_X, {0, boundary(k).y, boundary(k).z}, CD_NEG_X), k < 128) << k;
    EXPECT_EQ(east->get_mesh(CD_NEG_X, false)->get_primitive_count(), 128);
    EXPECT_TRUE(chunk->get_faces(CD_POS_X, false)->empty());
}

}  // namespace
}  // namespace Ivra::Ruvo::test
