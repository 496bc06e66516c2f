// Folder and file-name rules of assets on Linux: folder normalisation and extension look-up.
#pragma once

#include <string>

namespace Ivra {

// An empty folder stays empty; otherwise a leading '/' goes (unless the folder is absolute: its
// first folder exists at the file system's root, as a project folder's does) and a trailing
// '/' is added.
std::string normalize_asset_folder(const std::string& folder);

// Whether the read bounds let the file be read; a warning names it when they do not.
bool may_read_asset_file(const std::string& path);

// base + "." + extension when that file exists (and may be read); otherwise the file in base's folder whose name
// is base's with an extension equal to this one regardless of case (Hero.PNG for "png");
// otherwise "".
std::string find_file_with_extension(const std::string& base, const std::string& extension);

}  // namespace Ivra
