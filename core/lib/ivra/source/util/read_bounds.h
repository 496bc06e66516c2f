// Where a project's files may be read from and how large they may be: files and folders that
// resolve (links followed) outside the roots, files that are no regular files (FIFOs, devices)
// and files above the size are not read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Ivra {

struct cReadBounds {
    std::vector<std::string> roots;  // folders; none: any folder
    std::uint64_t max_size = 256ull << 20;
};

// Process-wide, read by loader threads too.
void set_read_bounds(const cReadBounds& bounds);
cReadBounds get_read_bounds();

// Empty when the file may be read; otherwise why not ("it resolves outside the project", ...).
std::string refuse_reading_file(const std::string& path);
// Empty when the folder may be walked; otherwise why not.
std::string refuse_reading_folder(const std::string& path);

}  // namespace Ivra
