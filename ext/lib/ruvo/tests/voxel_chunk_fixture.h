// Voxel chunks for tests: an interpreter whose solid kind is word 0's low byte and whose faces
// are drawn between a solid voxel and an empty one, with knobs for flags, tiles and the atlas.
#pragma once

#include <memory>

#include "voxel/voxel_chunk_model.h"

namespace Ivra::Ruvo::test {

class cTestVoxelInterpreter : public iVoxelInterpreter {
public:
    std::uint8_t get_kind(const crVoxel& voxel) override { return static_cast<std::uint8_t>(voxel.word[0] & 255); }
    crVoxelFaceDescription describe_face(const crVoxelFaceQuery& query) override {
        crVoxelFaceDescription description;
        const bool solid = is_solid(*query.voxel), across = is_solid(*query.across);
        description.flags = solid && !across ? flags : 0;
        description.tile_a = tile_a;
        description.tile_b = tile_b;
        description.color = color;
        return description;
    }
    cVector2D<long long> get_atlas_size() override { return atlas; }

    bool is_solid(const crVoxel& voxel) {
        const auto kind = get_kind(voxel);
        return kind == 1 || kind == 2;
    }

    std::uint8_t flags = crVoxelFaceDescription::SET_A;
    std::uint16_t tile_a = 0, tile_b = 0;
    cColor color{1, 1, 1, 1};
    cVector2D<long long> atlas{1, 1};
};

inline const crVoxel SOLID_VOXEL{{1, 0}};
inline const crVoxel EMPTY_VOXEL{{0, 0}};

inline std::shared_ptr<crVoxelChunkModel> make_voxel_chunk(std::shared_ptr<iVoxelInterpreter> interpreter,
                                                           bool meshes = true) {
    return std::make_shared<crVoxelChunkModel>(nullptr, 7, crVoxelChunkModel::EDGE, std::move(interpreter), meshes);
}

// Links two chunks both ways, a's side toward b.
inline void link_voxel_chunks(const std::shared_ptr<crVoxelChunkModel>& a, int side,
                              const std::shared_ptr<crVoxelChunkModel>& b) {
    a->set_neighbour(static_cast<short>(side), b);
    b->set_neighbour(static_cast<short>(OPPOSITE_CARDINAL_DIRECTION[side]), a);
}

}  // namespace Ivra::Ruvo::test
