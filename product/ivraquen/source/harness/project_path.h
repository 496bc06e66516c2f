// Which texts name a project: the command-line argument, "lastRunProject" and a dropped path.
#pragma once

#include <string>

namespace Ivra {

// The folder that text names, made absolute against base when relative, with ".", ".." and
// trailing separators resolved (so "examples/move/" and "examples/move" are one project);
// empty when text is empty or names no folder.
std::string resolve_project_folder(const std::string& text, const std::string& base);

// What names a project folder as the owner of its saved data: its canonical path (links
// resolved), or the folder as given when that cannot be had.
std::string project_owner(const std::string& folder);

}  // namespace Ivra
