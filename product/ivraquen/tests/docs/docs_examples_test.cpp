// The guides' examples: every ```quen block of docs/quen.md and docs/engine.md runs as the
// main.quen of a fresh project, in the program's own modules with the headless plug-in, for
// a few frames; what it prints must be the ```output block under it, and a load or run error
// must hold the text of the ```error block under it. ```file NAME blocks above an example are
// the other files of its project.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "docs/docs_examples.h"
#include "dov_log_capture.h"
#include "ivraquen_test_support.h"
#include "program_frames.h"
#include "quen_output_capture.h"

namespace Ivra::test {

// A failing example names its place, not its bytes.
void PrintTo(const cDocExample& example, std::ostream* out) { *out << example.file << ":" << example.line; }

namespace {

namespace fs = std::filesystem;

constexpr int example_frames = 3;  // scenes open in the first, so their callbacks have run

struct cExampleRun {
    std::string output;
    std::string errors;  // the error lines of the log
};

cExampleRun run_example(const fs::path& folder, const cDocExample& example) {
    fs::remove_all(folder);
    fs::create_directories(folder / "project");
    write_text(folder / "project" / "main.quen", example.code);
    for (const auto& [name, text] : example.files) {
        fs::create_directories((folder / "project" / name).parent_path());
        write_text(folder / "project" / name, text);
    }
    cExampleRun run;
    cDovLogCapture log;
    {
        cOutputCapture output;
        run_program_frames({folder.string(), fs::path(IVRAQUEN_PLUGIN_DIR).parent_path().string(),
                            (folder / "project").string(), {"--maxframerate", "0", "--prefermodules", "headless"},
                            [](int frame) { return frame + 1 < example_frames; }, nullptr});
        std::cout.flush();
        run.output = output.text();
    }
    for (const std::string& line : log.lines())
        if (line.find("Exception") != std::string::npos || line.find("exception") != std::string::npos)
            run.errors += line + "\n";
    return run;
}

class cDocsExamplesTest : public ::testing::TestWithParam<cDocExample> {
protected:
    void SetUp() override {
        _folder = fs::temp_directory_path() / ("ivraquen_docs_" + std::to_string(::getpid()));
    }
    void TearDown() override { fs::remove_all(_folder); }

    fs::path _folder;
};

TEST_P(cDocsExamplesTest, RunsAsWritten) {
    const cDocExample& example = GetParam();
    const cExampleRun run = run_example(_folder, example);
    const std::string where = example.file + ":" + std::to_string(example.line);
    EXPECT_EQ(run.output, example.output) << where << "\n" << run.errors;
    if (example.error.empty())
        EXPECT_EQ(run.errors, "") << where;
    else
        EXPECT_NE(run.errors.find(example.error), std::string::npos) << where << "\n" << run.errors;
}

std::vector<cDocExample> every_example() {
    std::vector<cDocExample> all;
    for (const char* guide : {"quen.md", "engine.md"}) {
        const std::vector<cDocExample> found = read_doc_examples(std::string(IVRAQUEN_DOCS_DIR) + "/" + guide);
        all.insert(all.end(), found.begin(), found.end());
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Guides, cDocsExamplesTest, ::testing::ValuesIn(every_example()),
                         [](const ::testing::TestParamInfo<cDocExample>& info) { return info.param.test_name(); });

// The reader of the guides: a block's expectations are the blocks right under it.
TEST(DocExamples, ABlockTakesTheOutputAndErrorBlocksUnderIt) {
    const fs::path file = fs::temp_directory_path() / ("ivraquen_docs_reader_" + std::to_string(::getpid()) + ".md");
    write_text(file,
               "# Guide\n\n```quen\nconsole_print(\"a\\n\");\n```\n\n```output\na\n```\n\ntext\n\n"
               "```quen\nbad;\n```\n```error\nBinary\n```\n\n```text\nnot run\n```\n\n"
               "```file lib/a.quen\nInteger a = 1;\n```\n\n```quen\nquiet();\n```\n");
    const std::vector<cDocExample> examples = read_doc_examples(file.string());
    fs::remove(file);
    ASSERT_EQ(examples.size(), 3u);
    EXPECT_EQ(examples[0].code, "console_print(\"a\\n\");\n");
    EXPECT_EQ(examples[0].output, "a\n");
    EXPECT_EQ(examples[0].line, 3);
    EXPECT_EQ(examples[1].output, "");
    EXPECT_EQ(examples[1].error, "Binary");
    EXPECT_EQ(examples[2].code, "quiet();\n");
    EXPECT_EQ(examples[2].output, "");
    EXPECT_EQ(examples[2].files, (std::map<std::string, std::string>{{"lib/a.quen", "Integer a = 1;\n"}}));
    EXPECT_TRUE(examples[0].files.empty());
    EXPECT_EQ(examples[2].test_name(), "ivraquen_docs_reader_" + std::to_string(::getpid()) + "_line_28");
}

}  // namespace
}  // namespace Ivra::test
