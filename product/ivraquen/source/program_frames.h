// The program's modules run in-process for a counted number of frames, over a folder laid out
// as a runnable tree: for the tools, tests and benchmarks that look at a project's run.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Ivra {

class cApplication;

struct cProgramFrames {
    std::string folder;   // the caller's, made when missing; data/ and plugin/ link to run_dir's there
    std::string run_dir;  // a runnable tree (data/, plugin/debug/)
    std::string project;  // the project folder, or empty for none
    std::vector<std::string> arguments;  // after the program name and the project
    // Called after every other module's update with the frame's number from 0; false ends the run.
    std::function<bool(int frame)> frame;
    // Called when the run ends, before the modules go.
    std::function<void(cApplication&)> at_end;
};

// Runs the modules until `frame` answers false, then makes the starting folder the working
// one again (the program makes the folder its working one).
void run_program_frames(const cProgramFrames& run);

}  // namespace Ivra
