// The seeded hills both worlds are made of, the voxels' materials and their interpreter and
// generator, and the tile atlas drawn at start.
#pragma once

#include <cstdint>
#include <memory>

#include "classes/bitmap.h"
#include "voxel/voxel.h"
#include "voxel/voxel_chunk_model.h"
#include "voxel/voxel_world_model.h"

namespace voxelwalk {

// Ground heights of world positions: a few waves whose phases and directions the seed picks.
// Shared by loader threads: it never changes after construction.
class cHills {
public:
    explicit cHills(std::uint32_t seed);
    // The ground's height at (x, z), between 2 and 14.
    double height(double x, double z) const;
    // The top of the voxel column holding (x, z): a whole number.
    long long column_top(long long x, long long z) const;

private:
    double _phase[4];
    double _angle[2];
};

// Word 0: the kind (1 solid, 0 empty) in its low byte, the material in the next.
enum eMaterial : std::uint32_t { MATERIAL_NONE = 0, MATERIAL_GRASS = 1, MATERIAL_DIRT = 2, MATERIAL_STONE = 3 };
Ivra::Ruvo::crVoxel make_voxel(eMaterial material);
eMaterial material_of(const Ivra::Ruvo::crVoxel& voxel);

// Faces between a solid voxel and an empty (or unloaded) one are drawn in set A, with the
// material's tile of the atlas (grass, dirt, stone in one row).
class cInterpreter : public Ivra::Ruvo::iVoxelInterpreter {
public:
    std::uint8_t get_kind(const Ivra::Ruvo::crVoxel& voxel) override;
    Ivra::Ruvo::crVoxelFaceDescription describe_face(const Ivra::Ruvo::crVoxelFaceQuery& query) override;
    Ivra::cVector2D<long long> get_atlas_size() override { return {3, 1}; }
};

// Grass on top of each column, three voxels of dirt below it and stone under those.
class cGenerator : public Ivra::Ruvo::iVoxelGenerator {
public:
    explicit cGenerator(std::shared_ptr<const cHills> hills) : _hills(std::move(hills)) {}
    void generate(const Ivra::cVector3D<long long>& cell, Ivra::Ruvo::crVoxelChunkModel* chunk) override;

private:
    std::shared_ptr<const cHills> _hills;
};

// The first `count` tiles (grass, dirt, stone) side by side, each `tile` pixels square, with a
// little noise.
Ivra::cBitmap make_atlas(int tile, int count);

}  // namespace voxelwalk
