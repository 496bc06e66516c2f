// The runnable examples of a Markdown guide (each ```quen block with the ```output and
// ```error blocks written right under it, and the ```file NAME blocks, other files of its
// project, written above it), and the run of one in the program's modules.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Ivra::test {

struct cDocExample {
    std::string file;  // the guide's file name
    int line = 0;      // of the opening fence
    std::string code;
    std::string output;  // what it prints, exactly
    std::string error;   // a part of the error it reports; empty when it reports none
    std::map<std::string, std::string> files;  // by name below the project folder
    // A test name: the guide's stem and the line.
    std::string test_name() const;
};

std::vector<cDocExample> read_doc_examples(const std::string& path);

// Every example of the two guides, in their order.
std::vector<cDocExample> read_guides_examples();

struct cDocExampleRun {
    std::string output;
    std::string errors;  // the error lines of the log
};

// The example as the main.quen of a fresh project in `folder`, run in-process by the program's
// modules with the arguments for a number of frames.
cDocExampleRun run_doc_example(const std::filesystem::path& folder, const cDocExample& example,
                               const std::vector<std::string>& arguments, int frames);

}  // namespace Ivra::test
