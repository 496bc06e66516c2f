// Pruning the program's log files to the last few runs.
#include "log_files.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>
#include <vector>

namespace Ivra {

namespace {

// The run of a log file name: its process id, the text after the last '.' (the files of one
// run may differ in their time, each being made at its first line); empty when the name is no
// log file of program.
std::string run_of(const std::string& name, const std::string& program) {
    if (name.rfind(program + ".", 0) != 0) return {};
    const std::size_t log = name.find(".log.", program.size());
    if (log == std::string::npos) return {};
    const std::size_t dot = name.rfind('.');
    if (dot <= log + 5 || dot + 1 >= name.size()) return {};
    return name.substr(dot + 1);
}

}  // namespace

std::size_t prune_log_files(const std::string& folder, const std::string& program, std::size_t kept_runs) {
    namespace fs = std::filesystem;
    struct cRun {
        fs::file_time_type newest = fs::file_time_type::min();
        std::vector<fs::path> files;
    };
    std::map<std::string, cRun> runs;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_symlink(error) || !it->is_regular_file(error)) continue;
        const std::string run = run_of(it->path().filename().string(), program);
        if (run.empty()) continue;
        cRun& files = runs[run];
        files.newest = std::max(files.newest, it->last_write_time(error));
        files.files.push_back(it->path());
    }
    // Oldest first, by the newest of each run's files.
    std::vector<std::pair<fs::file_time_type, std::string>> order;
    for (const auto& [run, files] : runs) order.emplace_back(files.newest, run);
    std::sort(order.begin(), order.end());
    std::size_t removed = 0;
    for (std::size_t i = 0; i + kept_runs < order.size(); ++i)
        for (const fs::path& path : runs[order[i].second].files) removed += fs::remove(path, error) ? 1 : 0;
    return removed;
}

}  // namespace Ivra
