// Folder normalisation and extension look-up of asset files.
#include "asset/asset_paths.h"

#include <glog/logging.h>

#include <filesystem>
#include <system_error>

#include "util/files.h"
#include "util/read_bounds.h"
#include "util/strings.h"

namespace Ivra {

namespace {

// "/home/me/game" is absolute: its first folder exists at the root. "/gfx/" is a manifest's
// folder written with a leading slash, relative to the manifest.
bool is_absolute_folder(const std::string& folder) {
    if (folder.size() < 2 || folder[0] != '/' || folder[1] == '/')
        return false;
    std::error_code error;
    return std::filesystem::is_directory(folder.substr(0, folder.find('/', 1)), error);
}

}  // namespace

std::string normalize_asset_folder(const std::string& folder) {
    if (folder.empty())
        return folder;
    std::string result = folder;
    if (result[0] == '/' && !is_absolute_folder(result))
        result.erase(0, 1);
    // "/" alone means the folder it is relative to, not the file system's root.
    if (result.empty())
        return result;
    if (result.back() != '/')
        result += '/';
    return result;
}

bool may_read_asset_file(const std::string& path) {
    const std::string refused = refuse_reading_file(path);
    if (refused.empty())
        return true;
    LOG(WARNING) << "Asset file skipped, " << refused << ": " << path;
    return false;
}

std::string find_file_with_extension(const std::string& base, const std::string& extension) {
    const std::string exact = base + "." + extension;
    if (file_exists(exact))
        return may_read_asset_file(exact) ? exact : std::string();
    const std::size_t slash = base.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : base.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? base : base.substr(slash + 1);
    std::error_code error;
    std::filesystem::directory_iterator entries(folder.empty() ? "/" : folder, error);
    if (error)
        return {};
    const std::string wanted = to_lower(extension);
    for (const auto& entry : entries) {
        const std::string file = entry.path().filename().string();
        if (file.size() == name.size() + 1 + extension.size() && file.compare(0, name.size(), name) == 0 &&
            file[name.size()] == '.' && to_lower(file.substr(name.size() + 1)) == wanted) {
            const std::string found = slash == std::string::npos ? file : base.substr(0, slash + 1) + file;
            return may_read_asset_file(found) ? found : std::string();
        }
    }
    return {};
}

}  // namespace Ivra
