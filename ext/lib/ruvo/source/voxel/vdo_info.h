// vdo_info: the listing of "vdoinfo [--edge N] FILE...": each edit of each ".vdo" file.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace Ivra::Ruvo {

// Writes each file's edits (global voxel, the column taken from the file name, and the two
// delta words) to out, and each unreadable file's reason to err; 0 when every file read, 1
// when one did not or the arguments are wrong.
int vdo_info(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace Ivra::Ruvo
