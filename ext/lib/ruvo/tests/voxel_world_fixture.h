// Voxel worlds for tests: a generator of flat ground with an optional wall, safe on loader
// threads, and the world's settings over the test interpreter.
#pragma once

#include <atomic>
#include <memory>

#include "voxel/voxel_chunk_model.h"
#include "voxel/voxel_world_model.h"
#include "voxel_chunk_fixture.h"

namespace Ivra::Ruvo::test {

// Solid below global y = ground and from global y = ceiling up; solid where global x >= wall_x
// and y < wall_top as well.
class cGroundGenerator : public iVoxelGenerator {
public:
    void generate(const cVector3D<long long>& cell, crVoxelChunkModel* chunk) override {
        crVoxel* voxels = chunk->get_voxels();
        for (unsigned n = 0; n < 16u * 16u * 16u; ++n) {
            const crVoxelIndex i = crVoxelIndex::of_linear(n);
            const long long x = cell.x * 16 + i.x, y = cell.y * 16 + i.y;
            const bool solid = y < ground || y >= ceiling || (x >= wall_x && y < wall_top);
            voxels[n] = solid ? SOLID_VOXEL : EMPTY_VOXEL;
        }
        ++generated;
    }

    long long ground = 8, ceiling = 1LL << 40;
    long long wall_x = 1LL << 40, wall_top = 0;
    std::atomic<int> generated{0};
};

inline crVoxelWorldSettings voxel_world_settings(std::shared_ptr<iVoxelGenerator> generator, bool meshes = true,
                                                 std::uint8_t layers = 1) {
    crVoxelWorldSettings settings;
    settings.interpreter = std::make_shared<cTestVoxelInterpreter>();
    settings.generator = std::move(generator);
    settings.layers = layers;
    settings.generate_meshes = meshes;
    return settings;
}

}  // namespace Ivra::Ruvo::test
