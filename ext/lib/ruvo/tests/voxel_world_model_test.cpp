// The voxel world: the voxel a position names (chunk and octree alike), lasting edits across
// unloads and worlds, refused settings, meshless chunks, and character walls and ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "dov_log_capture.h"
#include "object/object_physical.h"
#include "voxel/delta_octree_io_disk.h"
#include "voxel/voxel_delta_octree.h"
#include "voxel/voxel_world_model.h"
#include "voxel_fixture.h"
#include "voxel_world_fixture.h"

namespace Ivra::Ruvo::test {
namespace {

// Checks voxel worlds over flat generated ground by comparing, for one position, the chunk's
// voxel, the octree's delta and the world's own answer, then lets bodies collide with that ground.
// A cell is 16 voxels wide and cell 0 is centred on the origin, so a global voxel is floor(world +
// 8) on each axis, and the expected numbers rest on that. Generation reads the generator's
// heights, so a test sets them before it requests chunks. Characters have their position at their
// feet, and each step integrates first and collides after.
class cVoxelWorldBody : public crObjectPhysicalConfig {
public:
    double get_height() const override { return 1.8; }
    // The feet sink below the floor by a frame's fall before the floor lifts them: within the
    // margin that reads as ground, not as a wall.
    double get_margin() const override { return 0.2; }
};

class VoxelWorld : public cVoxelFolderTest {
protected:
    std::shared_ptr<crVoxelWorldModel> make(bool meshes = true, std::shared_ptr<iDeltaOctreeIO> io = nullptr) {
        return std::make_shared<crVoxelWorldModel>(nullptr, 7, voxel_world_settings(generator, meshes), std::move(io));
    }
    // Null when the cell has no chunk. The raw pointer owns nothing, so it must not be used after
    // the world unloads that chunk.
    static crVoxelChunkModel* chunk_of(crVoxelWorldModel& world, const cVector3D<long long>& cell) {
        return dynamic_cast<crVoxelChunkModel*>(world.get_chunk(cell).get());
    }
    static std::shared_ptr<crObjectPhysical> character_at(const cVector3D<double>& position) {
        auto body = std::make_shared<crObjectPhysical>(nullptr, 7);
        body->set_config(std::make_shared<cVoxelWorldBody>());
        body->radius = 0.4f;
        body->position = position;
        return body;
    }

    // New for each test, but shared by the worlds made within it: a changed height shows in chunks
    // generated later, not in those already filled.
    std::shared_ptr<cGroundGenerator> generator = std::make_shared<cGroundGenerator>();
};

// Differs from both voxels the generator writes, so finding it in a chunk means that an edit or a
// raw write put it there.
const crVoxel MARKED{{7, 0x55}};

// The octree's delta of a global voxel (reading applies it to a zero voxel).
crVoxel delta_at(crVoxelWorldModel& world, const cVector3D<long long>& global) {
    crVoxel delta;
    world.get_delta_octree()->read_delta(global, delta);
    return delta;
}

TEST_F(VoxelWorld, APositionNamesOneVoxelInChunkAndOctree) {
    // Take x = -8.5: floor(-8.5 + 8) = -1 is the global voxel, floor(-1 / 16) = -1 the cell, and
    // -1 + 16 = 15 the index in it. Rounding toward zero would give voxel 0 in cell 0 instead.
    struct {
        cVector3D<double> at;
        cVector3D<long long> global, cell;
        crVoxelIndex index;
    } const cases[] = {
        {{0.2, 0.2, 0.2}, {8, 8, 8}, {0, 0, 0}, {8, 8, 8}},
        // A point on a chunk's upper face belongs to the next chunk.
        {{8, 0, 0}, {16, 8, 8}, {1, 0, 0}, {0, 8, 8}},
        {{-8.5, -0.5, 7.99}, {-1, 7, 15}, {-1, 0, 0}, {15, 7, 15}},
        {{-24, 7.5, -8.01}, {-16, 15, -1}, {-1, 0, -1}, {0, 15, 15}},
    };
    auto world = make();
    for (const auto& c : cases) world->request_chunk(c.cell, true);
    for (const auto& c : cases) {
        EXPECT_EQ(world->world_to_voxel(c.at), c.global);
        world->edit_voxel(c.at, MARKED);
        const crVoxelChunkModel* chunk = chunk_of(*world, c.cell);
        ASSERT_NE(chunk, nullptr);
        EXPECT_EQ(*chunk->get_voxel(c.index), MARKED) << c.at.x;
        crVoxel voxel;
        ASSERT_TRUE(world->get_voxel_at(c.at, voxel));
        EXPECT_EQ(voxel, MARKED);
        // With ground at 8, global y 7 was generated solid while 8 and 15 were empty, so the cases
        // cover deltas taken from both kinds of voxel.
        const crVoxel generated = c.global.y < generator->ground ? SOLID_VOXEL : EMPTY_VOXEL;
        // A delta is the old voxel XOR the new one. That lets the same operation apply it to a
        // freshly generated chunk.
        EXPECT_EQ(delta_at(*world, c.global).word[0], generated.word[0] ^ MARKED.word[0]);
        // A raw write touches the chunk alone.
        world->set_voxel_raw(c.at, generated);
        EXPECT_EQ(*chunk->get_voxel(c.index), generated);
        // The raw write put the generated voxel back in the chunk, yet the edit's delta stays in
        // the octree and would return with a reload.
        EXPECT_NE(delta_at(*world, c.global), crVoxel{});
    }
}

TEST_F(VoxelWorld, PositionsOutsideTheLoadedChunksAnswerFalseAndWriteNothing) {
    auto world = make();
    world->request_chunk({0, 0, 0}, true);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // In turn: the cell beside the loaded one, the cells above and below it, then values that name
    // no usable voxel. The last one falls in cell 2^32, whose low 32 bits are zero, so a cell
    // number cut to 32 bits would wrongly find the loaded chunk 0.
    for (const cVector3D<double>& at : {cVector3D<double>(8, 0, 0), cVector3D<double>(0, 8, 0),
                                       cVector3D<double>(0, -8.5, 0), cVector3D<double>(nan, 0, 0),
                                       cVector3D<double>(1e300, 0, 0), cVector3D<double>(16.0 * (1LL << 32), 0, 0)}) {
        // Starts out marked to show that a failed read leaves the caller's voxel as it was.
        crVoxel voxel = MARKED;
        EXPECT_FALSE(world->get_voxel_at(at, voxel)) << at.x << " " << at.y;
        EXPECT_EQ(voxel, MARKED);
        world->edit_voxel(at, MARKED);
        world->set_voxel_raw(at, MARKED);
    }
    // A refused edit must not even create an empty column; the loop below checks that the raw
    // writes did not land in the loaded chunk either.
    EXPECT_EQ(world->get_delta_octree()->count_samples(), 0u);
    const crVoxelChunkModel* chunk = chunk_of(*world, {0, 0, 0});
    for (unsigned n = 0; n < 4096; ++n) EXPECT_NE(*chunk->get_voxel(crVoxelIndex::of_linear(n)), MARKED);
}

// A chunk moved off its cell does not hold every position of the cell: an edit there is refused
// with its assertion and stored nowhere, and reads and raw writes find no voxel.
TEST_F(VoxelWorld, AnEditOutsideTheChunksVoxelsIsABadVoxelIndex) {
    auto world = make();
    world->request_chunk({0, 0, 0}, true);
    crVoxelChunkModel* chunk = chunk_of(*world, {0, 0, 0});
    chunk->position.x += 4;
    // Both positions lie in cell 0, but the chunk now begins at x = -4 instead of -8. From there
    // -7.5 is at -3.5, outside its voxels, and -3.5 is at 0.5, in voxel 0.
    const cVector3D<double> outside(-7.5, 0, 0), inside(-3.5, 0, 0);
    // Hides the fixture's log member within this test.
    cDovLogCapture log;
    world->edit_voxel(outside, MARKED);
    EXPECT_TRUE(log.contains("ASSERT: Bad Voxel Index"));
    EXPECT_EQ(world->get_delta_octree()->count_samples(), 0u);
    crVoxel voxel = EMPTY_VOXEL;
    world->set_voxel_raw(outside, MARKED);
    EXPECT_FALSE(world->get_voxel_at(outside, voxel));
    for (unsigned n = 0; n < 4096; ++n) EXPECT_NE(*chunk->get_voxel(crVoxelIndex::of_linear(n)), MARKED);
    // Inside the moved chunk the edit lands in its first voxel column.
    world->edit_voxel(inside, MARKED);
    EXPECT_EQ(*chunk->get_voxel(chunk->get_voxel_index(inside)), MARKED);
    EXPECT_EQ(chunk->get_voxel_index(inside).x, 0);
    // Only the refused edit may assert: the raw write, the read and the edit inside add no such
    // line.
    const auto lines = log.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("Bad Voxel Index") != std::string::npos; }),
              1);
}

TEST_F(VoxelWorld, AnEditSurvivesReloadAndAnEditBackLeavesAZeroDelta) {
    auto world = make();
    // World y -2 is global y 6, below the ground at 8, so this voxel is generated solid and
    // emptying it is a real change.
    const cVector3D<double> at(3.5, -2, 1);
    world->request_chunk({0, 0, 0}, true);
    world->edit_voxel(at, EMPTY_VOXEL);
    // An idle limit of 0 drops the chunk at once, as the failed read below confirms. The next
    // request generates solid ground again, and only the octree's delta can make the voxel empty.
    world->unload_idle_chunks(0);
    crVoxel voxel;
    EXPECT_FALSE(world->get_voxel_at(at, voxel));
    world->request_chunk({0, 0, 0}, true);
    ASSERT_TRUE(world->get_voxel_at(at, voxel));
    EXPECT_EQ(voxel, EMPTY_VOXEL);
    // Writing the generated value back XORs the same difference in a second time, which cancels it
    // to zero.
    world->edit_voxel(at, SOLID_VOXEL);
    EXPECT_EQ(delta_at(*world, world->world_to_voxel(at)), crVoxel{});
}

TEST_F(VoxelWorld, SavedEditsReappearInANewWorldOnTheSameFolder) {
    // Global voxel (-12, 11, 49), so cell (-1, 0, 3) and index (4, 11, 1): a negative cell has to
    // survive the trip through the folder too.
    const cVector3D<double> at(-20, 3, 41);
    {
        // No save is called here, so the edit has to be in the folder by the time this world is
        // destroyed at the end of the block. The second world opens the folder only after that.
        auto world = make(true, std::make_shared<deltaOctreeIODisk>(folder()));
        world->request_chunk(world->get_cell_at(at), true);
        world->edit_voxel(at, MARKED);
    }
    auto world = make(true, std::make_shared<deltaOctreeIODisk>(folder()));
    world->request_chunk(world->get_cell_at(at), true);
    crVoxel voxel;
    ASSERT_TRUE(world->get_voxel_at(at, voxel));
    EXPECT_EQ(voxel, MARKED);
}

TEST_F(VoxelWorld, ColumnsSpanTheLayersAndUnsoundSettingsAreRefused) {
    for (const unsigned layers : {1u, 2u, 4u, 8u}) {
        auto settings = voxel_world_settings(generator, true, static_cast<std::uint8_t>(layers));
        crVoxelWorldModel world(nullptr, 7, settings, nullptr);
        // One octree column covers the full height of the world, so 4 layers give an edge of 64.
        EXPECT_EQ(world.get_delta_octree()->get_edge(), 16 * layers);
        EXPECT_EQ(world.get_layer_count(), layers);
    }
    // Each row breaks one setting and keeps the other valid: the first four have a layer count
    // other than 1, 2, 4 or 8, the last three an edge other than 16.
    struct {
        unsigned edge, layers;
    } const refused[] = {{16, 0}, {16, 3}, {16, 16}, {16, 5}, {8, 1}, {32, 1}, {0, 1}};
    for (const auto& r : refused) {
        auto settings = voxel_world_settings(generator, true, static_cast<std::uint8_t>(r.layers));
        settings.edge = static_cast<std::uint8_t>(r.edge);
        EXPECT_THROW(crVoxelWorldModel(nullptr, 7, settings, nullptr), std::invalid_argument) << r.edge << " " << r.layers;
    }
}

TEST_F(VoxelWorld, TwoLayersStackTheirChunksInOneColumn) {
    auto world = std::make_shared<crVoxelWorldModel>(nullptr, 7, voxel_world_settings(generator, true, 2), nullptr);
    world->request_chunk({0, 0, 0}, true);
    world->request_chunk({0, 1, 0}, true);
    // World y 7.5 is global 15, the top voxel of cell 0, and 8 is global 16, the bottom voxel of
    // cell 1. They are neighbours across the border between the layers.
    const cVector3D<double> low(0, 7.5, 0), high(0, 8, 0);
    world->edit_voxel(low, MARKED);
    world->edit_voxel(high, MARKED);
    EXPECT_EQ(*chunk_of(*world, {0, 0, 0})->get_voxel({8, 15, 8}), MARKED);
    EXPECT_EQ(*chunk_of(*world, {0, 1, 0})->get_voxel({8, 0, 8}), MARKED);
    // One column holds both, 32 voxels high.
    EXPECT_EQ(world->get_delta_octree()->count_samples(), 1u);
}

TEST_F(VoxelWorld, MeshlessChunksBuildNoFacesYetCollide) {
    for (const bool meshes : {true, false}) {
        auto world = make(meshes);
        world->request_chunk({0, 0, 0}, true);
        const crVoxelChunkModel* chunk = chunk_of(*world, {0, 0, 0});
        ASSERT_NE(chunk, nullptr);
        // Without meshes the voxels are still there but no faces are built, so the collision below
        // has to work from the voxels alone.
        EXPECT_EQ(chunk->get_faces(crVoxelChunkModel::CENTRAL_SLOT, false)->empty(), !meshes);
        auto ball = std::make_shared<crObject>(nullptr, 7);
        ball->radius = 0.5f;
        // The ground's top is at world y 0 and the ball reaches down to -0.2, so it starts 0.2
        // deep and must be pushed up.
        ball->position = {0.2, 0.3, 0.2};
        EXPECT_TRUE(world->resolve_collision(ball, {0, 0, 0}));
        EXPECT_GT(ball->position.y, 0.3);
    }
}

TEST_F(VoxelWorld, SideLimitsOfACorridorKeepOnlyTheSideMovedInto) {
    // Two corridors one voxel wide: along z between walls at world x -1..0 and 1..2, and along x
    // (at x -7..-3) between walls at z -1..0 and 1..2.
    auto world = make();
    world->request_chunk({0, 0, 0}, true);
    // Three voxels up from the ground, which is higher than the body's 1.8.
    for (double y = 0; y < 3; ++y)
        for (double along = -3; along <= 3; ++along) {
            for (const double side : {-0.5, 1.5}) {
                world->set_voxel_raw({side, y, along}, SOLID_VOXEL);
                world->set_voxel_raw({along - 5, y, side}, SOLID_VOXEL);
            }
        }
    // Off the middle: the corners reach 0.05 into the walls toward minus, 0.15 toward plus.
    struct {
        cVector3D<double> at, velocity;
        // In the order -x, +x, -z, +z; -1 stands for no limit on that side. A body at rest keeps
        // both sides of its corridor.
        double limits[4];
    } const cases[] = {
        {{0.55, 0, 0.5}, {1, 0, 0}, {-1, 0.15, -1, -1}},
        {{0.55, 0, 0.5}, {-1, 0, 0}, {0.05, -1, -1, -1}},
        {{0.55, 0, 0.5}, {0, 0, 0}, {0.05, 0.15, -1, -1}},
        {{-5, 0, 0.55}, {0, 0, 1}, {-1, -1, -1, 0.15}},
        {{-5, 0, 0.55}, {0, 0, -1}, {-1, -1, 0.05, -1}},
    };
    for (const auto& c : cases) {
        auto body = character_at(c.at);
        // Wider than the usual 0.4, with which a body at 0.55 would span 0.15 to 0.95 and touch
        // neither wall.
        body->radius = 0.6f;
        body->velocity = c.velocity;
        tSurfaceHeight floors[4], ceilings[4];
        double limits[4];
        const auto chunks = world->collect_chunks_in_box(body->get_collision_centre(), 2);
        // Has to run first: it fills the floors and ceilings that the side limits are then worked
        // out from.
        probe_character_corners(*body, chunks, floors, ceilings);
        world->get_character_side_limits(body, chunks, floors, ceilings, limits);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(limits[k], c.limits[k], 1e-6) << c.at.x << " " << c.velocity.x << c.velocity.z << " limit " << k;
    }
}

TEST_F(VoxelWorld, ACharacterDroppedOnTheGroundStandsAndStopsAtAWall) {
    // Ground up to world y 0; a wall from world x 12 on, four voxels high.
    generator->wall_x = 20;
    generator->wall_top = 12;
    auto world = make();
    world->request_chunk({0, 0, 0}, true);
    // The wall begins at global x 20, which is voxel 4 of cell 1, so this chunk has to be loaded
    // as well.
    world->request_chunk({1, 0, 0}, true);
    auto body = character_at({4, 1.5, 0.3});
    body->force = {0, -9.8, 0};
    std::uint8_t touched = 0;
    for (int step = 0; step < 60; ++step) {
        body->integrate(1.0f / 60);
        touched = world->collide_character(body);
    }
    EXPECT_NEAR(body->position.y, 0, 1e-6);
    EXPECT_TRUE(touched & crObjectPhysical::TOUCHED_FLOOR);
    for (int step = 0; step < 240; ++step) {
        // Set anew each step, so the push goes on whatever the collision does to the velocity.
        // Unhindered, 240 steps of 0.05 would carry the body from x 4 to 16, well past the wall at
        // 12.
        body->velocity.x = 3;
        body->integrate(1.0f / 60);
        world->collide_character(body);
    }
    // The centre stops one radius before the wall, at 11.6; the tolerance leaves room for a single
    // step of 0.05.
    EXPECT_NEAR(body->position.x, 12 - 0.4, 0.06);
    EXPECT_NEAR(body->position.y, 0, 1e-6);
    EXPECT_NEAR(body->position.z, 0.3, 1e-9);
}

// Ground tops and ceilings at every height, -1 too (world y = global y - 8): a body dropped on the
// ground comes to stand on its top, one rising into a ceiling stops with its head under it.
TEST_F(VoxelWorld, ACharacterRestsOnGroundAndUnderCeilingsAtAnyHeight) {
    const struct {
        long long top;
        bool ceiling;
    } cases[] = {{1, false}, {0, false}, {-1, false}, {-2, false}, {0, true}, {-1, true}};
    for (const auto& c : cases) {
        generator->ground = c.ceiling ? 0 : c.top + 8;
        generator->ceiling = c.ceiling ? c.top + 8 : 1LL << 40;
        // A new world for each case, because the heights set above only reach chunks that are
        // generated after the change.
        auto world = make();
        world->request_chunk({0, 0, 0}, true);
        // A falling body starts 1.5 above the ground. A rising one starts with its feet 2.4 below
        // the ceiling, so its head has 0.6 to go.
        auto body = character_at({4, c.ceiling ? double(c.top) - 2.4 : double(c.top) + 1.5, 0.3});
        const std::uint8_t stop = c.ceiling ? crObjectPhysical::TOUCHED_CEILING : crObjectPhysical::TOUCHED_FLOOR;
        std::uint8_t touched = 0;
        // At 0.05 a step the ground is about 30 steps away and the ceiling about 12, within the 60
        // allowed. Stopping at the first touch checks the very position that collision gave the
        // body.
        for (int step = 0; step < 60 && !(touched & stop); ++step) {
            body->velocity.y = c.ceiling ? 3 : -3;
            body->integrate(1.0f / 60);
            touched = world->collide_character(body);
        }
        EXPECT_TRUE(touched & stop) << c.top << (c.ceiling ? " ceiling" : " ground");
        EXPECT_NEAR(body->position.y, c.ceiling ? double(c.top) - 1.8 : double(c.top), 1e-6)
            << c.top << (c.ceiling ? " ceiling" : " ground");
    }
}

}  // namespace
}  // namespace Ivra::Ruvo::test
