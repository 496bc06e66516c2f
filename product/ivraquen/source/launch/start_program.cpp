// start_program: posix_spawn with an argument vector and a detached reaper.
#include "launch/start_program.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include <glog/logging.h>

extern char** environ;

namespace Ivra {

bool start_program(const std::string& path, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t child = 0;
    const int error = ::posix_spawn(&child, path.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        LOG(ERROR) << "Could not start `" << path << "`: " << std::strerror(error);
        return false;
    }
    // The caller goes on at once; the reaper keeps the finished child from staying a zombie.
    std::thread([child] {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace Ivra
