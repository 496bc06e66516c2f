// The program's log files in logs/: only the last few runs' files are kept.
#pragma once

#include <cstddef>
#include <string>

namespace Ivra {

// Removes from folder the log files of program (glog's "<program>.<host>.<user>.log.<level>.
// <date>-<time>.<pid>") of all but the newest `kept_runs` runs, a run being the files of one
// process id. Other files stay. Answers how many files were removed.
std::size_t prune_log_files(const std::string& folder, const std::string& program, std::size_t kept_runs);

}  // namespace Ivra
