// Pruning the program's log files to the last few runs.
#include "launch/log_files.h"

#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

namespace Ivra {

namespace {

// The run of a log file name ("<date>-<time>.<pid>"), empty when the name is no log file of
// program.
std::string run_of(const std::string& name, const std::string& program) {
    if (name.rfind(program + ".", 0) != 0) return {};
    const std::size_t log = name.find(".log.", program.size());
    if (log == std::string::npos) return {};
    const std::size_t level_end = name.find('.', log + 5);
    if (level_end == std::string::npos || level_end + 1 >= name.size()) return {};
    return name.substr(level_end + 1);
}

}  // namespace

std::size_t prune_log_files(const std::string& folder, const std::string& program, std::size_t kept_runs) {
    namespace fs = std::filesystem;
    // Runs in time order: the date and time lead the key.
    std::map<std::string, std::vector<fs::path>> runs;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error) || it->is_symlink(error)) continue;
        const std::string run = run_of(it->path().filename().string(), program);
        if (!run.empty()) runs[run].push_back(it->path());
    }
    std::size_t removed = 0;
    while (runs.size() > kept_runs) {
        for (const fs::path& path : runs.begin()->second) removed += fs::remove(path, error) ? 1 : 0;
        runs.erase(runs.begin());
    }
    return removed;
}

}  // namespace Ivra
