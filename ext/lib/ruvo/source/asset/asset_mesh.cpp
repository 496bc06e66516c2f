// crAssetMesh: the levels' paths from the definition, the level a load picks, the loader
// thread's read, the main thread's vertex buffers, the look-ups and the factories.
#include "asset/asset_mesh.h"

#include <glog/logging.h>

#include "asset/asset_paths.h"
#include "asset/brenn_resource_exception.h"
#include "asset/factory.h"
#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "mesh/mesh_collection.h"
#include "module/module_hobbin.h"
#include "util/strings.h"

namespace Ivra::Ruvo {

namespace {
using tMeshAssetFactory = cFactory<cAsset, crAssetMesh, cAsset::AssetParam>;
// Built during static initialisation, one for the type's own hash and one for each file kind, all
// making a crAssetMesh.
const tMeshAssetFactory mesh_asset_factory(crAssetMesh::type_hash());
const tMeshAssetFactory mesh_asset_fbx_factory(hash64("FILE:FBX"));
const tMeshAssetFactory mesh_asset_pqm_factory(hash64("FILE:PQM"));

// Must agree with the size of _lods in the header.
constexpr int mesh_level_count = 3;
}  // namespace

std::uint64_t crAssetMesh::type_hash() {
    // A function-local static is set on the first call, so the factory objects above can use it
    // during static initialisation, whatever order the files start in.
    static const std::uint64_t hash = hash64("MDL");
    return hash;
}

crAssetMesh::crAssetMesh(const AssetParam& param) : cAsset(type_hash(), param) {
    // Without a "lod" list only level 0 has a file, the asset's own; "*" marks a level without
    // one.
    std::string names[mesh_level_count] = {get_file_name(), "*", "*"};
    const cDovValue& definition = param.definition;
    if (!definition.is_nil() && definition.is_aggregate() && definition.has_key("lod")) {
        const cDovValue& lod = definition.at("lod");
        if (!lod.is_type(cDovValue::LIST))
            throw exBrennResourceException("Texture has lod dov field of type other than list " + id());
        // An empty list names no file; a short one repeats its last name.
        names[0] = lod.size() >= 1 ? lod.at(0).to_string() : "*";
        // A list of two names a and b gives the levels a, b and b. The repeated file is read again
        // for its own level, with its own buffers.
        names[1] = lod.size() >= 2 ? lod.at(1).to_string() : names[0];
        names[2] = lod.size() >= 3 ? lod.at(2).to_string() : names[1];
    }
    for (int level = 0; level < mesh_level_count; ++level)
        _lods[level].set_path(resolve_lod_path(names[level]));
}

// The loader thread works on this class's members, so it must have ended before they are
// destroyed; the base destructor would be too late.
crAssetMesh::~crAssetMesh() { join_loader(); }

std::string crAssetMesh::resolve_lod_path(const std::string& name) const {
    if (name == "*") return {};
    const std::string base = get_path() + name;
    // The ".pqm" is tried first, so a copy written by an earlier load is taken in place of its
    // ".fbx".
    std::string found = find_file_with_extension(base, "pqm");
    if (found.empty()) found = find_file_with_extension(base, "fbx");
    return found;
}

void crAssetMesh::Lod::set_path(const std::string& resolved) {
    path = resolved;
    loaded = false;
    // The file is looked for only when the path is resolved; the loads that follow rely on this
    // flag.
    fileExists = !path.empty();
}

// Leaves the level untouched and returns a new collection, because this runs on the loader thread
// while the main thread may be drawing the level. Null means no file, and an empty collection a
// file without usable meshes.
std::shared_ptr<crMeshCollection> crAssetMesh::Lod::load(cModuleHobbin* owner) const {
    if (!fileExists) {
        LOG(ERROR) << "ASSERT: " << "could not find mesh file " << path;
        return nullptr;
    }
    auto meshes = std::make_shared<crMeshCollection>(owner, path);
    if (meshes->_meshes.empty()) {
        LOG(ERROR) << "ASSERT: " << "Could not load mesh data for " << path;
        return meshes;
    }
    // Only a copy with meshes: an empty one would win over the ".fbx" from then on.
    if (path.size() >= 4 && to_lower(path.substr(path.size() - 4)) == ".fbx") {
        // Cuts off the last four characters, so "rock.FBX" becomes "rock.pqm". If the copy cannot
        // be written, that is only logged and the meshes are still used.
        const std::string copy = path.substr(0, path.size() - 4) + ".pqm";
        if (!meshes->export_file(copy))
            LOG(WARNING) << "WARNING: " << "Could not write the mesh copy " << copy;
    }
    return meshes;
}

void crAssetMesh::Lod::make_vbos(cApiGraphics& graphics) {
    // Returning here leaves loaded false, so the level can be chosen again.
    if (!pMeshes) {
        LOG(ERROR) << "ASSERT: " << "Could not load mesh data for " << path;
        return;
    }
    const auto& meshes = pMeshes->_meshes;
    if (!vbos.empty()) {
        // Buffers that exist are uploaded again with their old ids passed in, up to the shorter of
        // the two lists.
        for (std::size_t j = 0; j < meshes.size() && j < vbos.size(); ++j) {
            vbos[j] = graphics.vbos->upload(*meshes[j], vbos[j]);
            if (vbos[j] == UNUSED) LOG(ERROR) << "ASSERT: " << "Could not regenerate VBO " << path;
        }
    } else {
        vbos.reserve(meshes.size());
        for (const auto& mesh : meshes) {
            const std::int32_t id = graphics.vbos->upload(*mesh, UNUSED);
            if (id == UNUSED) LOG(ERROR) << "ASSERT: " << "Could not generate VBO " << path;
            // A failed upload still takes its place in the list, because get_vbo relies on a mesh
            // and its buffer having the same index.
            vbos.push_back(id);
            // When two meshes share a name, the later one wins.
            vboByName[hash64(mesh->get_name())] = id;
        }
    }
    // Kept as a weak handle, so the asset does not hold the graphics service alive and unload can
    // tell whether it still exists.
    vbosOwner = graphics.get_handle();
    // Set even if uploads failed or the collection is empty, which stops the level from being read
    // again at every update.
    loaded = true;
}

void crAssetMesh::Lod::unload() {
    if (!pMeshes) return;
    // Buffers of a service that has shut down went with it.
    if (const auto graphics = vbosOwner.lock())
        for (const std::int32_t id : vbos)
            if (id != UNUSED) graphics->vbos->free(id);
    pMeshes.reset();
    vbos.clear();
    vboByName.clear();
    // The path and fileExists stay as they are, so the level can be loaded again later.
    loaded = false;
}

// Picks one level for each load, the coarsest still missing: with all three files and a detail of
// 2, successive loads give 0, 1 and 2. A level without a file is passed over.
int crAssetMesh::_choose_level() const {
    if (!_lods[0].loaded && _lods[0].fileExists) return 0;
    if (!_lods[1].loaded && _loadDetail != 0 && _lods[1].fileExists) return 1;
    if (!_lods[2].loaded && _loadDetail >= 2 && _lods[2].fileExists) return 2;
    return -1;
}

void crAssetMesh::load() {
    if (_currentLoadDet != -1) LOG(ERROR) << "ASSERT: " << "Trying to start load with currentLoadDet != -1";
    const int level = _choose_level();
    // _currentLoadDet stays at -1, which is how finish_load learns that nothing was read.
    if (level == -1) return;
    _currentLoadDet = static_cast<std::int16_t>(level);
    // The result waits in _pendingMeshes, not in the level, until finish_load takes it on the main
    // thread.
    _pendingMeshes = _lods[level].load(get_platform_module());
}

void crAssetMesh::finish_load() {
    if (_currentLoadDet == -1) {
        LOG(WARNING) << "WARNING: " << "Could not load any LOD's for model asset " << id();
        return;
    }
    Lod& level = _lods[_currentLoadDet];
    // Cleared before anything below can throw, so a failure does not leave the next load with a
    // stale level.
    _currentLoadDet = -1;
    // The loader's collection enters its level here, on the main thread that draws it.
    level.pMeshes = std::move(_pendingMeshes);
    _pendingMeshes.reset();
    cModuleHobbin* platform = get_platform_module();
    if (!platform) throw exBrennResourceException("No platform to make the vertex buffers of " + id());
    level.make_vbos(platform->get_api<cApiGraphics>());
}

void crAssetMesh::release() {
    // Also run on the unloader thread after the main thread's call: it then finds nothing held
    // and writes nothing, as the main thread may be reading the levels.
    bool held = _pendingMeshes != nullptr;
    for (const Lod& level : _lods)
        held = held || level.pMeshes;
    if (!held) return;
    _pendingMeshes.reset();
    _currentLoadDet = -1;
    for (Lod& level : _lods)
        level.unload();
}

void crAssetMesh::update(float delta) {
    cAsset::update(delta);
    // The loader thread reads _loadDetail, so it may change only while no load is running.
    if (!is_busy()) _loadDetail = get_wanted_detail();
    // One level is added at a time: the next is asked for only when the asset is active again.
    if (get_state() == HRS_ACTIVE && wants_more_detail()) run_load_guarded();
}

// Has to agree with _choose_level; a yes here with nothing to choose there would start a load that
// ends in finish_load's warning.
bool crAssetMesh::wants_more_detail() const {
    const int wanted = get_wanted_detail();
    for (int i = 0; i < mesh_level_count; ++i)
        if (wanted >= i && !_lods[i].loaded && _lods[i].fileExists) return true;
    return false;
}

// Searches downwards, so a detail of 2 gives level 0 while the finer ones are not there yet. A
// negative detail gives null.
std::shared_ptr<crMeshCollection> crAssetMesh::get_meshes(int detail) const {
    for (int level = mesh_level_count - 1; level >= 0; --level)
        if (_lods[level].pMeshes && detail >= level) return _lods[level].pMeshes;
    return nullptr;
}

int crAssetMesh::get_mesh_count(int detail) const {
    const auto meshes = get_meshes(detail);
    return meshes ? static_cast<int>(meshes->_meshes.size()) : 0;
}

std::shared_ptr<crMesh> crAssetMesh::get_mesh(int index, int detail) const {
    const auto meshes = get_meshes(detail);
    // The index is checked against the one level get_meshes picked; a coarser level is not tried.
    if (!meshes || index < 0 || static_cast<std::size_t>(index) >= meshes->_meshes.size()) return nullptr;
    return meshes->_meshes[static_cast<std::size_t>(index)];
}

std::shared_ptr<crMesh> crAssetMesh::get_mesh(const std::string& name, int detail) const {
    const auto meshes = get_meshes(detail);
    return meshes ? meshes->get_mesh(name) : nullptr;
}

// Unlike get_mesh, this goes on to coarser levels when the index is missing or its upload failed.
// If level 1 has 2 meshes and level 0 has 5, index 4 at detail 1 gives level 0's buffer, while
// get_mesh gives null.
std::int32_t crAssetMesh::get_vbo(int index, int detail) const {
    if (index < 0) return UNUSED;
    const auto at = static_cast<std::size_t>(index);
    for (int level = mesh_level_count - 1; level >= 0; --level) {
        const auto& vbos = _lods[level].vbos;
        if (detail >= level && at < vbos.size() && vbos[at] != UNUSED) return vbos[at];
    }
    return UNUSED;
}

std::int32_t crAssetMesh::get_vbo(const std::string& name, int detail) const {
    // Must be the same hash of the mesh name that make_vbos used for its keys.
    const std::uint64_t hash = hash64(name);
    for (int level = mesh_level_count - 1; level >= 0; --level) {
        const Lod& lod = _lods[level];
        if (detail < level || lod.vbos.empty()) continue;
        const auto found = lod.vboByName.find(hash);
        if (found != lod.vboByName.end()) return found->second;
    }
    return UNUSED;
}

}  // namespace Ivra::Ruvo
