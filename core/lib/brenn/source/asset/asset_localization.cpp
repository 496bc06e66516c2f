// cAssetLocalization: the language folder, the table and its placeholders.
#include "asset/asset_localization.h"

#include <glog/logging.h>

#include "api/api_asset_manager.h"
#include "asset/asset_manifest.h"
#include "asset/asset_paths.h"
#include "asset/brenn_resource_exception.h"
#include "dov_reader.h"

namespace Ivra {

std::uint64_t cAssetLocalization::type_hash() {
    static const std::uint64_t hash = hash64("LCL");
    return hash;
}

cAssetLocalization::cAssetLocalization(const AssetParam& param) : cAsset(type_hash(), param) {}

cAssetLocalization::~cAssetLocalization() { join_loader(); }

// The file's path without its extension, in the folder of the manager's language.
std::string cAssetLocalization::sought_base() const {
    // Loader threads read the language too: the manager answers a copy taken under its lock.
    const cAssetManifest* manifest = get_manifest();
    const cApiAssetManager* manager = manifest ? manifest->get_asset_manager() : nullptr;
    const std::string language = manager ? manager->get_language() : std::string();
    return get_path() + language + "/" + get_file_name();
}

std::string cAssetLocalization::get_file_path() const { return find_file_with_extension(sought_base(), "lcl"); }

std::string cAssetLocalization::localize(const std::string& key) const {
    // A table being read on a loader thread is not looked at.
    if (get_state() != HRS_ACTIVE || _value.is_nil())
        return "Localization Not Loaded";
    return _value.at(key).to_string();
}

std::string& cAssetLocalization::apply_parameter(std::string& text, const std::string& parameter) {
    static const std::string placeholder = "%VAR%";
    const std::size_t at = text.find(placeholder);
    if (at == std::string::npos)
        LOG(WARNING) << "Localization output string fed more params than it had variables: " << text;
    else
        text.replace(at, placeholder.size(), parameter);
    return text;
}

void cAssetLocalization::load() {
    const std::string path = get_file_path();
    if (path.empty()) {
        _value = cDovValue();
        throw exBrennResourceException("Resource file not found " + sought_base() + ".lcl");
    }
    _value = dov_read_file(path);
}

}  // namespace Ivra
