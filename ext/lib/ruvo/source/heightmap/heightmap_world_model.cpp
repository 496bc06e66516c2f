// crHeightMapWorldModel: checked construction; the model algorithm and the chunk loader.
#include "heightmap/heightmap_world_model.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "heightmap/heightmap_model.h"

namespace Ivra::Ruvo {

namespace {

// Builds endless terrain out of square height-map chunks. The public constructor checks the
// application's parameters and packs them into one chunk record, which the algorithm keeps and
// copies into each loader; the loader's load() then makes, places, fills and meshes one model. The
// scalar values are copies taken at construction, so changing them in the application's object
// afterwards does not reach the loaders, while the generator itself stays shared by pointer.
bool hmw_finite_positive(float value) { return std::isfinite(value) && value > 0; }

// The chunks' parameters, once they are known to be sound.
crHeightMapChunkParams hmw_chunk_params(const std::shared_ptr<crHeightMapWorldParams>& params) {
    // This comes first because the checks below read through the pointer.
    if (!params) throw std::invalid_argument("a height-map world needs its parameters");
    if (params->chunk_cells == 0) throw std::invalid_argument("a height-map world's chunks need at least one cell");
    if (!hmw_finite_positive(params->cell_spacing) || !hmw_finite_positive(params->texture_repeat))
        throw std::invalid_argument("a height-map world's spacing and texture repeat must be finite and positive");
    return {params->chunk_cells, params->cell_spacing, params->texture_repeat, params, params->generate_meshes};
}

}  // namespace

// The checks run while the delegated constructor's argument is evaluated, so bad parameters throw
// before the grid base or the algorithm exists.
crHeightMapWorldModel::crHeightMapWorldModel(cApplication* application, std::int32_t owner_tag,
                                             std::shared_ptr<crHeightMapWorldParams> params)
    : crHeightMapWorldModel(application, owner_tag, hmw_chunk_params(params)) {}

// The grid's cell size is the chunk's side length: 16 cells at a spacing of 0.5 give 8.
// chunk.params is read without a test, which relies on hmw_chunk_params having refused a null one.
crHeightMapWorldModel::crHeightMapWorldModel(cApplication* application, std::int32_t owner_tag,
                                             const crHeightMapChunkParams& chunk)
    : crInfiniteGridModel(application, owner_tag,
                          std::make_shared<crHeightMapWorldModelAlgorithm>(application, owner_tag, chunk),
                          double(float(chunk.chunk_cells) * chunk.cell_spacing), 1, chunk.params->unload_time,
                          chunk.params->max_pending_loads),
      _params(chunk.params),
      _chunk_cells(chunk.chunk_cells),
      _generate_meshes(chunk.generate_meshes) {}

crHeightMapWorldModel::~crHeightMapWorldModel() { _params.reset(); }

}  // namespace Ivra::Ruvo

using Ivra::Ruvo::crHeightMapChunkParams;

crHeightMapWorldModelAlgorithm::crHeightMapWorldModelAlgorithm(Ivra::cApplication* application, std::int32_t owner_tag,
                                                               crHeightMapChunkParams params)
    : crInfiniteGridModelAlgorithm(application, owner_tag), _params(std::move(params)) {}

std::shared_ptr<Ivra::Ruvo::crObjectLoader> crHeightMapWorldModelAlgorithm::create_loader(
    const Ivra::cVector3D<long long>& cell) {
    // The world is one layer high, so the cell's y is dropped and the pair holds x and z.
    return std::make_shared<crHeightMapLoader>(get_application(), get_owner_tag(), Ivra::cVector2D<long long>(cell.x, cell.z),
                                               _params);
}

crHeightMapLoader::crHeightMapLoader(Ivra::cApplication* application, std::int32_t owner_tag,
                                     const Ivra::cVector2D<long long>& cell, crHeightMapChunkParams params)
    : crObjectLoader(application, owner_tag), _params(std::move(params)), _cell(cell) {}

// Joins here rather than leaving it to the base: load() reads _params and _cell, which are gone by
// the time a base destructor runs.
crHeightMapLoader::~crHeightMapLoader() { join(); }

std::shared_ptr<Ivra::Ruvo::crObject> crHeightMapLoader::load() {
    // One sample more than cells, as both edges are sampled: 16 cells need 17. The sum is made in
    // int, so 255 cells give 256 and do not wrap.
    const long long samples = _params.chunk_cells + 1;
    auto model = std::make_shared<Ivra::Ruvo::crHeightMapModel>(get_application(), get_owner_tag(),
                                                                Ivra::cVector2D<long long>(samples, samples),
                                                                _params.cell_spacing, _params.texture_repeat,
                                                                _params.generate_meshes);
    // Centred on its cell once the grid adds the cell's position: edges meet their neighbours'.
    const double half = double(_params.chunk_cells) * double(_params.cell_spacing) / 2;
    // With 16 cells at spacing 1, half is 8: the chunk spans -8 to 8 about its cell, and the next
    // one, 16 further on, starts at 8.
    model->position -= Ivra::cVector3D<double>(half, 0, half);
    // The generator must run before rebuild_meshes, since the meshes are made from the heights it
    // writes.
    if (_params.params) _params.params->generate(_cell, model.get());
    if (_params.generate_meshes) model->rebuild_meshes(false);
    return model;
}
