// cAssetDov: reading the document and handing out copies.
#include "asset/asset_dov.h"

#include "asset/asset_paths.h"
#include "asset/brenn_resource_exception.h"
#include "dov_reader.h"

namespace Ivra {

// Reads a .dov file into _value, at once on construction through hard_load. get_value copies it
// out only while the asset is Active; finish_unload, not release, empties it.
std::uint64_t cAssetDov::type_hash() {
    static const std::uint64_t hash = hash64("DOV");
    return hash;
}

cAssetDov::cAssetDov(const AssetParam& param) : cAsset(type_hash(), param) { hard_load(); }

// Joins before _value is destroyed, because a loader thread's load writes it.
cAssetDov::~cAssetDov() { join_loader(); }

cDovValue cAssetDov::get_value() const { return get_state() == HRS_ACTIVE ? _value : cDovValue(); }

std::string cAssetDov::get_file_path() const { return find_file_with_extension(get_path() + get_file_name(), "dov"); }

void cAssetDov::load() {
    const std::string path = get_file_path();
    if (path.empty()) {
        // Forgets the document of an earlier load before failing.
        _value = cDovValue();
        throw exBrennResourceException("Resource file not found " + get_path() + get_file_name() + ".dov");
    }
    _value = dov_read_file(path);
}

}  // namespace Ivra
