// The guides' examples: every ```quen block of docs/quen.md and docs/engine.md runs as the
// main.quen of a fresh project, in the program's own modules with the headless plug-in, for
// a few frames; what it prints must be the ```output block under it, and a load or run error
// must hold the text of the ```error block under it. ```file NAME blocks above an example are
// the other files of its project.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "docs/docs_examples.h"
#include "ivraquen_test_support.h"

namespace Ivra::test {

// A failing example names its place, not its bytes.
void PrintTo(const cDocExample& example, std::ostream* out) { *out << example.file << ":" << example.line; }

namespace {

namespace fs = std::filesystem;

constexpr int example_frames = 3;  // scenes open in the first, so their callbacks have run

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
    const cDocExampleRun run =
        run_doc_example(_folder, example, {"--maxframerate", "0", "--prefermodules", "headless"}, example_frames);
    const std::string where = example.file + ":" + std::to_string(example.line);
    EXPECT_EQ(run.output, example.output) << where << "\n" << run.errors;
    if (example.error.empty())
        EXPECT_EQ(run.errors, "") << where;
    else
        EXPECT_NE(run.errors.find(example.error), std::string::npos) << where << "\n" << run.errors;
}

INSTANTIATE_TEST_SUITE_P(Guides, cDocsExamplesTest, ::testing::ValuesIn(read_guides_examples()),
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
