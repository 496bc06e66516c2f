// Reads the fenced blocks of a Markdown guide into runnable examples, and runs one.
#include "docs/docs_examples.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "dov_log_capture.h"
#include "ivraquen_test_support.h"
#include "program_frames.h"
#include "quen_output_capture.h"

namespace Ivra::test {

namespace {

// Guides are read in two steps: read_fences() collects the blocks and notes which follow each
// other without prose, then read_doc_examples() groups them around each quen block.
// run_doc_example() writes such a group out as a project, runs it and returns the captured output
// with the exception lines of the log.
struct cFence {
    std::string info;  // the word after the opening fence
    int line = 0;
    std::string body;
};

// Every fenced block in file order; text between blocks only matters as a separator.
std::vector<cFence> read_fences(std::istream& in, std::vector<bool>& adjacent) {
    std::vector<cFence> fences;
    bool inside = false, prose_since_fence = false;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.rfind("```", 0) == 0) {
            if (inside) {
                inside = false;
                // Cleared at the closing fence, so the flag covers only the text between this
                // block and the next.
                prose_since_fence = false;
            } else {
                inside = true;
                fences.push_back({line.substr(3), number, ""});
                // Pushed together with the fence, so both vectors share their indexes.
                adjacent.push_back(!prose_since_fence);
            }
        } else if (inside) {
            fences.back().body += line + "\n";
        } else if (!line.empty()) {
            prose_since_fence = true;
        }
    }
    return fences;
}

}  // namespace

std::string cDocExample::test_name() const {
    std::string name = std::filesystem::path(file).stem().string() + "_line_" + std::to_string(line);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

std::vector<cDocExample> read_doc_examples(const std::string& path) {
    std::ifstream in(path);
    std::vector<bool> adjacent;  // whether only blank lines stand between a block and the one before
    const std::vector<cFence> fences = read_fences(in, adjacent);
    std::vector<cDocExample> examples;
    const std::string file = std::filesystem::path(path).filename().string();
    std::map<std::string, std::string> files;  // the file blocks since the last example
    for (size_t i = 0; i < fences.size(); ++i) {
        if (fences[i].info.rfind("file ", 0) == 0) {
            // Skips the five characters of "file ", so "file lib/a.quen" is stored under
            // lib/a.quen.
            files[fences[i].info.substr(5)] = fences[i].body;
            continue;
        }
        // Another kind of block between a file block and the next example drops the files
        // collected so far.
        if (fences[i].info != "quen") {
            files.clear();
            continue;
        }
        cDocExample example{file, fences[i].line, fences[i].body, "", "", files};
        files.clear();
        // Stops at the first block with prose before it or of another kind; output and error may
        // come in either order.
        for (size_t j = i + 1; j < fences.size() && adjacent[j]; ++j) {
            // Output keeps its last newline for an exact comparison, while error text loses its
            // trailing ones: "Binary\n" becomes "Binary". An error block of newlines only gives
            // npos + 1, which is 0, hence an empty text.
            if (fences[j].info == "output")
                example.output = fences[j].body;
            else if (fences[j].info == "error")
                example.error = fences[j].body.substr(0, fences[j].body.find_last_not_of('\n') + 1);
            else
                break;
        }
        examples.push_back(example);
    }
    return examples;
}

std::vector<cDocExample> read_guides_examples() {
    std::vector<cDocExample> all;
    for (const char* guide : {"quen.md", "engine.md"}) {
        const std::vector<cDocExample> found = read_doc_examples(std::string(IVRAQUEN_DOCS_DIR) + "/" + guide);
        all.insert(all.end(), found.begin(), found.end());
    }
    return all;
}

cDocExampleRun run_doc_example(const std::filesystem::path& folder, const cDocExample& example,
                               const std::vector<std::string>& arguments, int frames) {
    namespace fs = std::filesystem;
    // Starts from an empty folder, so files of an earlier run cannot reach this one.
    fs::remove_all(folder);
    fs::create_directories(folder / "project");
    write_text(folder / "project" / "main.quen", example.code);
    for (const auto& [name, text] : example.files) {
        // A name such as lib/a.quen needs its subfolder before the file can be written.
        fs::create_directories((folder / "project" / name).parent_path());
        write_text(folder / "project" / name, text);
    }
    cDocExampleRun run;
    cDovLogCapture log;
    {
        cOutputCapture output;
        // The frame callback returns true while frame + 1 < frames: with 3 frames, true for 0 and
        // 1 and false for 2.
        run_program_frames({folder.string(), fs::path(IVRAQUEN_PLUGIN_DIR).parent_path().string(),
                            (folder / "project").string(), arguments,
                            [frames](int frame) { return frame + 1 < frames; }, nullptr});
        // Flushed before text() is read, so that output still buffered in std::cout is not missed.
        std::cout.flush();
        run.output = output.text();
    }
    for (const std::string& line : log.lines())
        if (line.find("Exception") != std::string::npos || line.find("exception") != std::string::npos)
            run.errors += line + "\n";
    return run;
}

}  // namespace Ivra::test
