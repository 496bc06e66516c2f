// crVoxelWorldModel: construction, the voxel a world position names, raw writes and lasting
// edits; the model algorithm and the chunk loader.
#include "voxel/voxel_world_model.h"

#include "grid/grid_cell.h"

#include <glog/logging.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "voxel/voxel_chunk_model.h"
#include "voxel/voxel_delta_octree.h"

namespace Ivra::Ruvo {

namespace {

// The edge as the grid's chunk size, once the settings are known to be sound.
double vxw_checked_edge(const crVoxelWorldSettings& settings) {
    if (settings.edge != crVoxelChunkModel::EDGE)
        throw std::invalid_argument("a voxel world's edge must be 16, not " + std::to_string(settings.edge));
    const unsigned layers = settings.layers;
    if (layers != 1 && layers != 2 && layers != 4 && layers != 8)
        throw std::invalid_argument("a voxel world needs 1, 2, 4 or 8 layers, not " + std::to_string(layers));
    return double(settings.edge);
}

}  // namespace

crVoxelWorldModel::crVoxelWorldModel(cApplication* application, std::int32_t owner_tag,
                                     const crVoxelWorldSettings& settings, std::shared_ptr<iDeltaOctreeIO> io)
    : crInfiniteGridModel(application, owner_tag, nullptr, vxw_checked_edge(settings), settings.layers,
                          settings.unload_time, settings.max_pending_loads),
      _pVoxelInterpreter(settings.interpreter),
      _pGenerator(settings.generator),
      _Edge(settings.edge),
      _GenerateMeshes(settings.generate_meshes) {
    // Columns as wide as the world is high, so every voxel of a column has its own delta.
    _DeltaOctree = std::make_shared<crVoxelDeltaOctree>(std::move(io), static_cast<unsigned char>(_Edge * settings.layers));
    set_algorithm(std::make_shared<crVoxelWorldModelAlgorithm>(
        application, owner_tag, crVoxelChunkSettings{_Edge, _pVoxelInterpreter, _pGenerator, _DeltaOctree, _GenerateMeshes}));
}

// The grid part then joins the loaders; the octree saves when its last holder lets it go.
crVoxelWorldModel::~crVoxelWorldModel() {
    _pGenerator.reset();
    _pVoxelInterpreter.reset();
    _DeltaOctree.reset();
}

cVector3D<long long> crVoxelWorldModel::world_to_voxel(const cVector3D<double>& world) const {
    const double h = double(_Edge / 2);
    return {saturate_to_cell(std::floor(world.x + h)), saturate_to_cell(std::floor(world.y + h)),
            saturate_to_cell(std::floor(world.z + h))};
}

crVoxelChunkModel* crVoxelWorldModel::_locate(const cVector3D<double>& world, crVoxelIndex& index) const {
    if (!std::isfinite(world.x) || !std::isfinite(world.y) || !std::isfinite(world.z)) return nullptr;
    const cVector3D<long long> global = world_to_voxel(world);
    const cVector3D<long long> cell(floor_div(global.x, _Edge), floor_div(global.y, _Edge),
                                    floor_div(global.z, _Edge));
    // Chunk keys hold 32-bit cells: a farther cell would alias a near one.
    constexpr long long low = std::numeric_limits<std::int32_t>::min(), high = std::numeric_limits<std::int32_t>::max();
    if (cell.y < 0 || cell.y >= get_layer_count() || cell.x < low || cell.x > high || cell.z < low || cell.z > high)
        return nullptr;
    auto* chunk = dynamic_cast<crVoxelChunkModel*>(get_chunk(cell).get());
    if (!chunk) return nullptr;
    // The chunk's own frame names the voxel: a chunk moved off its cell may not hold the position.
    index = chunk->get_voxel_index(world);
    return chunk;
}

bool crVoxelWorldModel::get_voxel_at(const cVector3D<double>& world, crVoxel& voxel) const {
    crVoxelIndex index;
    const crVoxelChunkModel* chunk = _locate(world, index);
    if (!chunk || !chunk->voxel_index_is_valid(index)) return false;
    voxel = *chunk->get_voxel(index);
    return true;
}

void crVoxelWorldModel::set_voxel_raw(const cVector3D<double>& world, const crVoxel& voxel) {
    crVoxelIndex index;
    crVoxelChunkModel* chunk = _locate(world, index);
    if (chunk && chunk->voxel_index_is_valid(index)) chunk->get_voxels()[index.linear()] = voxel;
}

void crVoxelWorldModel::edit_voxel(const cVector3D<double>& world, const crVoxel& voxel) {
    crVoxelIndex index;
    crVoxelChunkModel* chunk = _locate(world, index);
    if (!chunk) return;
    // Outside the chunk's array the edit cannot be stored, in the chunk or as a delta.
    if (!chunk->voxel_index_is_valid(index)) {
        LOG(ERROR) << "ASSERT: Bad Voxel Index (targetChunk->voxel_index_is_valid( vindex ))";
        return;
    }
    const crVoxel old = *chunk->get_voxel(index);
    chunk->set_voxel(index, voxel);
    _DeltaOctree->augment_delta(world_to_voxel(world), old, voxel);
}

}  // namespace Ivra::Ruvo

using Ivra::Ruvo::crVoxelChunkModel;
using Ivra::Ruvo::crVoxelChunkSettings;

crVoxelWorldModelAlgorithm::crVoxelWorldModelAlgorithm(Ivra::cApplication* application, std::int32_t owner_tag,
                                                       crVoxelChunkSettings settings)
    : crInfiniteGridModelAlgorithm(application, owner_tag), _settings(std::move(settings)) {}

std::shared_ptr<Ivra::Ruvo::crObjectLoader> crVoxelWorldModelAlgorithm::create_loader(
    const Ivra::cVector3D<long long>& cell) {
    return std::make_shared<crVoxelWorldChunkLoader>(get_application(), get_owner_tag(), cell, _settings);
}

crVoxelWorldChunkLoader::crVoxelWorldChunkLoader(Ivra::cApplication* application, std::int32_t owner_tag,
                                                 const Ivra::cVector3D<long long>& cell, crVoxelChunkSettings settings)
    : crObjectLoader(application, owner_tag), _settings(std::move(settings)), _cell(cell) {}

crVoxelWorldChunkLoader::~crVoxelWorldChunkLoader() { join(); }

std::shared_ptr<Ivra::Ruvo::crObject> crVoxelWorldChunkLoader::load() {
    const int edge = _settings.edge;
    auto chunk = std::make_shared<crVoxelChunkModel>(get_application(), get_owner_tag(), edge, _settings.interpreter,
                                                     _settings.generate_meshes);
    // Centred on its cell once the grid adds the cell's position.
    const double h = double(edge / 2);
    chunk->position -= Ivra::cVector3D<double>(h, h, h);
    if (_settings.generator) _settings.generator->generate(_cell, chunk.get());
    if (_settings.delta_octree)
        _settings.delta_octree->apply_deltas({_cell.x * edge, _cell.y * edge, _cell.z * edge}, unsigned(edge),
                                             chunk->get_voxels());
    if (_settings.generate_meshes) chunk->rebuild_all_meshes();
    return chunk;
}
