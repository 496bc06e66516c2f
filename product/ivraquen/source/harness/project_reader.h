// The project reader: walks a project folder and its sub-folders, handing manifests to the
// asset manager, binding content files as script values and executing the scripts.
#pragma once

#include <string>
#include <vector>

namespace Ivra {

class cAssetManifestDynamic;
class cModuleHobbin;
class cQuenContextStated;

// Reads folder (sub-folders first, each under its name in the script root) and returns the
// report of the first failure, empty when everything loaded. A folder reached twice (by a
// symbolic link) is read once. The context's root is restored however the walk ends.
std::string load_project_folder(cQuenContextStated& context, cModuleHobbin& platform,
                                cAssetManifestDynamic& manifest, const std::string& folder,
                                const std::vector<std::string>& scope_path);

// The "Found files: " log text: at most the first 100 names, then " ...".
std::string describe_found_files(const std::vector<std::string>& names);

}  // namespace Ivra
