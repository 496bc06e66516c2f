// Resolving the texts that name a project folder.
#include "harness/project_path.h"

#include <filesystem>
#include <system_error>

namespace Ivra {

std::string resolve_project_folder(const std::string& text, const std::string& base) {
    if (text.empty()) return {};
    namespace fs = std::filesystem;
    fs::path path(text);
    if (path.is_relative() && !base.empty()) path = fs::path(base) / path;
    std::error_code error;
    // The error_code overload makes a missing path or a failed lookup give false instead of
    // throwing, so both end as an empty result.
    if (!fs::is_directory(path, error)) return {};
    // Normalising works on the text alone: "a/./b/../c/" becomes "a/c/", and the loop below strips
    // the final slash but keeps a lone "/".
    std::string folder = path.lexically_normal().string();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string project_owner(const std::string& folder) {
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::canonical(folder, error);
    return error ? folder : canonical.string();
}

}  // namespace Ivra
