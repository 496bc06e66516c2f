// crHeightMapWorldModel: endless terrain on a one-layer infinite grid whose chunks are height
// maps made on loader threads by the application's generator; the loader and the algorithm.
#pragma once

#include <cstdint>
#include <memory>

#include "classes/vector.h"
#include "grid/infinite_grid_model.h"
#include "object/object_loader.h"

namespace Ivra::Ruvo {

class crHeightMapModel;

// Supplied by the application. generate runs on loader threads, up to eight at once: it may
// touch only the model it is given and state that is safe to share.
class crHeightMapWorldParams {
public:
    virtual ~crHeightMapWorldParams() = default;
    // cell: (x, z). Fills the chunk's heights, and may set colours and layer weights.
    virtual void generate(const cVector2D<long long>& cell, crHeightMapModel* model) = 0;

    // N: a chunk has (N + 1) x (N + 1) samples, its edges shared with its neighbours.
    std::uint8_t chunk_cells = 16;
    float cell_spacing = 1;
    float texture_repeat = 1;
    float unload_time = 5;
    std::int32_t max_pending_loads = 0;
    bool generate_meshes = true;
};

// Copied into the algorithm and into each loader.
struct crHeightMapChunkParams {
    std::uint8_t chunk_cells = 16;
    float cell_spacing = 1;
    float texture_repeat = 1;
    std::shared_ptr<crHeightMapWorldParams> params;
    bool generate_meshes = true;
};

class crHeightMapWorldModel : public crInfiniteGridModel {
public:
    // Throws std::invalid_argument without params, for 0 cells per side, or for a spacing or
    // texture repeat that is not finite and positive.
    crHeightMapWorldModel(cApplication* application, std::int32_t owner_tag,
                          std::shared_ptr<crHeightMapWorldParams> params);
    ~crHeightMapWorldModel() override;

    bool get_generate_meshes() const { return _generate_meshes; }
    std::uint8_t get_chunk_cells() const { return _chunk_cells; }

private:
    crHeightMapWorldModel(cApplication* application, std::int32_t owner_tag, const crHeightMapChunkParams& chunk);

    std::shared_ptr<crHeightMapWorldParams> _params;
    std::uint8_t _chunk_cells;
    bool _generate_meshes;
};

}  // namespace Ivra::Ruvo

// Makes a height-map world's chunk loaders.
class crHeightMapWorldModelAlgorithm : public Ivra::Ruvo::crInfiniteGridModelAlgorithm {
public:
    crHeightMapWorldModelAlgorithm(Ivra::cApplication* application, std::int32_t owner_tag,
                                   Ivra::Ruvo::crHeightMapChunkParams params);

    // Never empty.
    std::shared_ptr<Ivra::Ruvo::crObjectLoader> create_loader(const Ivra::cVector3D<long long>& cell) override;

private:
    Ivra::Ruvo::crHeightMapChunkParams _params;
};

// One chunk: a height map centred on its cell, generated and meshed.
class crHeightMapLoader : public Ivra::Ruvo::crObjectLoader {
public:
    crHeightMapLoader(Ivra::cApplication* application, std::int32_t owner_tag, const Ivra::cVector2D<long long>& cell,
                      Ivra::Ruvo::crHeightMapChunkParams params);
    ~crHeightMapLoader() override;

    std::shared_ptr<Ivra::Ruvo::crObject> load() override;

private:
    Ivra::Ruvo::crHeightMapChunkParams _params;
    Ivra::cVector2D<long long> _cell;
};
