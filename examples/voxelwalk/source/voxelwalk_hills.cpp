// The hills, the voxel materials, their interpreter and generator, and the tile atlas.
#include "voxelwalk_hills.h"

#include <cmath>
#include <random>

#include "classes/color.h"
#include "grid/grid_cell.h"

namespace voxelwalk {

using namespace Ivra;
using namespace Ivra::Ruvo;

namespace {

// Turns a seed into ground heights, and those heights into voxels and their faces. The heights
// feed the generator, which packs a material into each voxel; the interpreter unpacks it again to
// choose a face's tile, so packing, unpacking and the atlas's tile order must change together.
constexpr double hills_tau = 6.283185307179586;

// A fraction in [0, 1) from the engine's raw output, the same on every standard library.
double hills_unit(std::mt19937& engine) { return static_cast<double>(engine()) / 4294967296.0; }

}  // namespace

// The order of the draws is part of the result: four phases, then two angles, from one engine.
// Adding or moving a draw gives the same seed other hills.
cHills::cHills(std::uint32_t seed) {
    std::mt19937 engine(seed);
    for (double& phase : _phase) phase = hills_unit(engine) * hills_tau;
    for (double& angle : _angle) angle = hills_unit(engine) * hills_tau;
}

double cHills::height(double x, double z) const {
    const double u = x * std::cos(_angle[0]) + z * std::sin(_angle[0]);
    const double w = x * std::cos(_angle[1]) + z * std::sin(_angle[1]);
    // The waves add at most 2.5 + 1.5 + 0.5 = 4.5 either way, so h stays within 3.5 and 12.5 and
    // the clamp below only matters once these numbers grow.
    const double h = 8 + 2.5 * std::sin(u / 11 + _phase[0]) * std::cos(w / 15 + _phase[1]) +
                     1.5 * std::sin(w / 9 + _phase[2]) + 0.5 * std::sin((u + w) / 5 + _phase[3]);
    return std::fmin(14, std::fmax(2, h));
}

long long cHills::column_top(long long x, long long z) const {
    // Voxel column (x, z) spans world x - 8 .. x - 7 (and z alike); it is sampled at its centre.
    return static_cast<long long>(std::floor(height(double(x) - 7.5, double(z) - 7.5)));
}

crVoxel make_voxel(eMaterial material) {
    // The | binds tighter than the ?:, so an empty voxel is 0 throughout, while dirt is 1 | 2 << 8
    // = 513.
    return crVoxel{{material == MATERIAL_NONE ? 0u : 1u | (static_cast<std::uint32_t>(material) << 8), 0}};
}

eMaterial material_of(const crVoxel& voxel) {
    const std::uint32_t material = (voxel.word[0] >> 8) & 255;
    // A kind other than 1 or a material above stone reads as none, so the cast never makes a value
    // outside the enum.
    return (voxel.word[0] & 255) == 1 && material <= MATERIAL_STONE ? static_cast<eMaterial>(material) : MATERIAL_NONE;
}

std::uint8_t cInterpreter::get_kind(const crVoxel& voxel) { return static_cast<std::uint8_t>(voxel.word[0] & 255); }

crVoxelFaceDescription cInterpreter::describe_face(const crVoxelFaceQuery& query) {
    crVoxelFaceDescription description;
    const eMaterial own = query.voxel ? material_of(*query.voxel) : MATERIAL_NONE;
    const bool across_solid = query.across && material_of(*query.across) != MATERIAL_NONE;
    if (own == MATERIAL_NONE || across_solid) return description;
    description.flags = crVoxelFaceDescription::SET_A;
    // A grass voxel shows dirt on its sides and below.
    const eMaterial shown = own == MATERIAL_GRASS && query.side != CD_POS_Y ? MATERIAL_DIRT : own;
    // Tiles count from 0 and materials from 1: stone, 3, takes tile 2. None has returned above, so
    // this cannot wrap.
    description.tile_a = static_cast<std::uint16_t>(shown - 1);
    return description;
}

void cGenerator::generate(const cVector3D<long long>& cell, crVoxelChunkModel* chunk) {
    crVoxel* voxels = chunk->get_voxels();
    for (unsigned z = 0; z < 16; ++z)
        for (unsigned x = 0; x < 16; ++x) {
            // Global voxel y v spans world v - 8 .. v - 7: it is solid below the column's top.
            const long long top = _hills->column_top(cell.x * 16 + x, cell.z * 16 + z) + 8;
            for (unsigned y = 0; y < 16; ++y) {
                // With a column top of 8, top is 16: v 15 is grass, 12 to 14 dirt, 11 and below
                // stone.
                const long long v = cell.y * 16 + y;
                const eMaterial material = v >= top       ? MATERIAL_NONE
                                           : v == top - 1 ? MATERIAL_GRASS
                                           : v >= top - 4 ? MATERIAL_DIRT
                                                          : MATERIAL_STONE;
                // x runs fastest, then y, then z.
                voxels[x + 16 * y + 256 * z] = make_voxel(material);
            }
        }
}

cBitmap make_atlas(int tile, int count) {
    const cColor base[3] = {cColor(0.30f, 0.62f, 0.22f, 1), cColor(0.50f, 0.34f, 0.20f, 1),
                            cColor(0.52f, 0.52f, 0.55f, 1)};
    cBitmap atlas(static_cast<long long>(count) * tile, tile);
    // A fixed seed, apart from the world's, paints the same atlas on every run.
    std::mt19937 engine(7);
    for (int t = 0; t < count && t < 3; ++t)
        for (int y = 0; y < tile; ++y)
            for (int x = 0; x < tile; ++x) {
                const float shade = 0.85f + 0.3f * static_cast<float>(hills_unit(engine));
                const cColor& c = base[t];
                atlas.set_pixel(t * tile + x, y, cColor(std::fmin(1.0f, c.r * shade), std::fmin(1.0f, c.g * shade),
                                                        std::fmin(1.0f, c.b * shade), 1));
            }
    return atlas;
}

}  // namespace voxelwalk
