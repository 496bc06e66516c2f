// cAssetControlSchemeOutline: finding and reading the outline file.
#include "asset/asset_control_scheme_outline.h"

#include "asset/asset_paths.h"
#include "asset/brenn_resource_exception.h"

namespace Ivra {

// Finds a .cso file and builds a cControlSchemeOutline from it during load. The constructor loads
// at once through hard_load, and get_outline hands the result out only while the asset is Active.
std::uint64_t cAssetControlSchemeOutline::type_hash() {
    static const std::uint64_t hash = hash64("CSO");
    return hash;
}

cAssetControlSchemeOutline::cAssetControlSchemeOutline(const AssetParam& param) : cAsset(type_hash(), param) {
    hard_load();
}

// Must run before _outline is destroyed, since a loader thread's load writes it.
cAssetControlSchemeOutline::~cAssetControlSchemeOutline() { join_loader(); }

std::string cAssetControlSchemeOutline::get_file_path() const {
    return find_file_with_extension(get_path() + get_file_name(), "cso");
}

void cAssetControlSchemeOutline::load() {
    const std::string path = get_file_path();
    if (path.empty()) {
        // A failed search must not keep the outline of an earlier load.
        _outline.reset();
        throw exBrennResourceException("Resource file not found " + get_path() + get_file_name() + ".cso");
    }
    _outline = std::make_unique<cControlSchemeOutline>(id(), path);
}

}  // namespace Ivra
