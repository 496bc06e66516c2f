// The read bounds: the roots resolved once, each path resolved with its links before it is read.
#include "util/read_bounds.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace Ivra {

namespace {

namespace fs = std::filesystem;

// Decides whether a path may be read by comparing its resolved form with roots that were resolved
// when the bounds were set. set_read_bounds does its file system work first, then swaps in the
// resolved roots and the caller's own values together under the mutex. Checks copy what they need
// under that mutex and release it before touching the disk. Files must pass the root check, then
// the type and size checks; folders have the root check alone.
struct cResolvedBounds {
    std::vector<fs::path> roots;
    cReadBounds given;
};

std::mutex& bounds_mutex() {
    static std::mutex mutex;
    return mutex;
}
cResolvedBounds& bounds() {
    static cResolvedBounds resolved;
    return resolved;
}

bool is_within(const fs::path& path, const fs::path& root) {
    // Compares whole path elements, not characters, so /data/project2 is not inside /data/project.
    return std::mismatch(root.begin(), root.end(), path.begin(), path.end()).first == root.end();
}

// Empty when the path resolves into a root (or there are none).
std::string check_inside(const std::string& path) {
    std::vector<fs::path> roots;
    {
        std::lock_guard lock(bounds_mutex());
        roots = bounds().roots;
    }
    if (roots.empty()) return {};
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
    if (error) return "it cannot be resolved";
    for (const fs::path& root : roots)
        if (is_within(resolved, root)) return {};
    return "it resolves outside the project (to " + resolved.string() + ")";
}

}  // namespace

void set_read_bounds(const cReadBounds& given) {
    cResolvedBounds resolved{{}, given};
    for (const std::string& root : given.roots) {
        std::error_code error;
        fs::path path = fs::weakly_canonical(fs::absolute(root, error), error);
        if (error) continue;
        // A trailing slash can leave an empty last element, which would match no path below the
        // root.
        if (path.filename().empty()) path = path.parent_path();
        resolved.roots.push_back(path);
    }
    std::lock_guard lock(bounds_mutex());
    bounds() = std::move(resolved);
}

cReadBounds get_read_bounds() {
    std::lock_guard lock(bounds_mutex());
    return bounds().given;
}

std::string refuse_reading_file(const std::string& path) {
    std::string outside = check_inside(path);
    if (!outside.empty()) return outside;
    struct stat status {};
    // stat follows links and opens nothing, so type and size are the target's and a FIFO cannot
    // block here.
    if (::stat(path.c_str(), &status) != 0) return "it cannot be opened";
    if (!S_ISREG(status.st_mode)) return "it is no regular file";
    const std::uint64_t max_size = get_read_bounds().max_size;
    if (static_cast<std::uint64_t>(status.st_size) > max_size)
        return "it is larger than " + std::to_string(max_size) + " bytes";
    return {};
}

std::string refuse_reading_folder(const std::string& path) { return check_inside(path); }

}  // namespace Ivra
