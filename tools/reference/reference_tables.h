// The reference's tables that are not bindings: the project files and the asset type each
// becomes, and the String ids the constructors take (directions, presets).
#pragma once

#include <filesystem>
#include <map>
#include <ostream>
#include <string>

namespace Ivra {

class cModuleHobbin;
class cQuenContextStated;

// Writes one empty file per extension the reference asks about into `folder`, each named
// "probe_" + its extension.
void write_probe_files(const std::filesystem::path& folder);

// The type of the script value the project reader binds a file of each extension as, by
// extension ("" for a file it skips).
std::map<std::string, std::string> probed_types(cModuleHobbin& platform, const std::filesystem::path& folder);

void write_project_files(std::ostream& out, const std::map<std::string, std::string>& types);
void write_constructor_names(std::ostream& out, cQuenContextStated& context);

}  // namespace Ivra
