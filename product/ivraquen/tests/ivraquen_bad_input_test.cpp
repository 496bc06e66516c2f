// The program against bad input and outside ends: each run is bounded, says what happened in
// its log, exits with 0 and keeps what the project saved.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "program_test_support.h"

namespace Ivra::test {
namespace {

using namespace std::chrono_literals;

class BadInputTest : public ProgramTest {
protected:
    // A project folder "spin" of one script.
    fs::path project(const std::string& script) {
        const fs::path folder = _folder / "spin";
        fs::create_directories(folder);
        std::ofstream(folder / "main.quen", std::ios::binary) << script;
        return folder;
    }
    fs::path data_file() const { return _folder / "local" / "ivraQuen" / "spin.dat"; }
    bool has(const cRun& result, const std::string& text) const {
        return result.output.find(text) != std::string::npos;
    }
};

// Writes a value at load, then loops for ever in its first on_update (the warning of
// _debugbreak tells the test the loop has begun).
const char* const looping_script =
    "write_local(\"before\", 4242);\n"
    "mutable Scene scene = create_scene(\"game\");\n"
    "scene.on_update = Function<Boolean>() { _debugbreak(); mutable Integer i = 0; while (true) { i += 1; } "
    "return true; };\n";

// The stop signals end a looping script: promptly, exit 0, the value saved. Promptly is five
// seconds: a sanitized build's teardown (the window, the leak check) on a loaded machine takes
// more than two; a loop the signal failed to stop would never end.
void expect_signals_end_the_loop(const fs::path& program, const fs::path& folder,
                                 const std::vector<std::string>& options, const fs::path& data) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        fs::remove_all(data.parent_path());
        std::vector<std::string> arguments{folder.string(), "--scripttimelimit", "0"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        cRunningProgram running(program, arguments);
        ASSERT_TRUE(running.wait_for_output("_debugbreak called", 60s)) << running.output();
        running.send(signal);
        const auto sent = std::chrono::steady_clock::now();
        EXPECT_EQ(running.wait_for_exit(10s), 0) << running.output();
        EXPECT_LT(std::chrono::steady_clock::now() - sent, 5s);
        EXPECT_NE(running.output().find("Ending the run on signal " + std::to_string(signal)), std::string::npos)
            << running.output();
        EXPECT_NE(read_text(data).find("before"), std::string::npos);
    }
}

TEST_F(BadInputTest, AStopSignalEndsALoopingScriptAndSavesItsData) {
    const fs::path folder = project(looping_script);
    expect_signals_end_the_loop(_folder / "ivraquen", folder,
                                {"--prefermodules", "headless", "--maxframerate", "0"}, data_file());
}

// The same with the window of the sdl plug-in (run under xvfb-run by its own ctest entry).
TEST_F(BadInputTest, AStopSignalEndsALoopingScriptInAWindow) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: the sdl_program_stop test runs this under xvfb-run";
    const fs::path folder = project(looping_script);
    expect_signals_end_the_loop(_folder / "ivraquen", folder, {}, data_file());
}

// Past the time limit on_update stops with an error; what the script saved before is written,
// and the quit keys work again: held, or pressed and let go within one update (as all the key
// events of a callback that ran on come in the update after it).
TEST_F(BadInputTest, ACallbackPastTheTimeLimitIsAnErrorAndTheKeysWorkAgain) {
    const fs::path folder = project(looping_script);
    const std::string tapped = "input { script < { update 5 down < \"Left Alt\" F4 > up < \"Left Alt\" F4 > } > }\n";
    std::ofstream(_folder / "tap.dov") << tapped;
    const std::string tapping = " --prefermodules headless --headless '" + (_folder / "tap.dov").string() + "'";
    for (const std::string& quitting : {quitting_headless(_folder, 5), tapping}) {
        SCOPED_TRACE(quitting);
        fs::remove_all(_folder / "local");
        const cRun result = run("'" + folder.string() + "' --scripttimelimit 200 --maxframerate 0" + quitting);
        EXPECT_EQ(result.exit_code, 0) << result.output;
        EXPECT_TRUE(has(result, "Script time limit exceeded: project code ran longer than 200 ms at once "
                                "(setting scripttimelimit)"))
            << result.output;
        EXPECT_NE(read_text(_folder / "local" / "ivraquen.dov").find("scripttimelimit 10000"),
                  std::string::npos);
        EXPECT_NE(read_text(data_file()).find("before"), std::string::npos);
    }
}

// A kind of /proc/PID/status of a running program, in bytes.
std::uint64_t status_bytes(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field + ":", 0) == 0) return std::stoull(line.substr(field.size() + 1)) * 1024;
    return 0;
}

// A value that doubles for ever in on_update stops with the memory error within seconds; the
// program's memory stays under the bound plus its own, the run goes on (the quit key ends it)
// and the value written before is in the file.
TEST_F(BadInputTest, AScriptThatTakesAllMemoryStopsWithAnError) {
    const fs::path folder = project(
        "write_local(\"before\", 4242);\n"
        "mutable Scene scene = create_scene(\"game\");\n"
        "scene.on_update = Function<Boolean>() { _debugbreak(); mutable String t = \"x\"; while (true) { t = t + t; } "
        "return true; };\n");
    std::ofstream(_folder / "late.dov") << "input { script < { update 40 down < \"Left Alt\" F4 > } > }\n";
    const std::uint64_t limit = 256ull << 20;
    cRunningProgram running(_folder / "ivraquen",
                            {folder.string(), "--scriptmemorylimit", "256", "--maxframerate", "30", "--prefermodules",
                             "headless", "--headless", (_folder / "late.dov").string()});
    ASSERT_TRUE(running.wait_for_output("_debugbreak called", 60s)) << running.output();
    const std::uint64_t own = status_bytes(running.pid(), "VmRSS");
    const auto began = std::chrono::steady_clock::now();
    ASSERT_TRUE(running.wait_for_output("Script memory limit exceeded", 20s)) << running.output();
    EXPECT_LT(std::chrono::steady_clock::now() - began, 5s);
    EXPECT_LT(status_bytes(running.pid(), "VmHWM"), own + limit) << own;
    EXPECT_EQ(running.wait_for_exit(60s), 0) << running.output();
    EXPECT_TRUE(has(cRun{0, running.output()}, "project values would take more than 256 MB beyond the program's own "
                                                "(setting scriptmemorylimit)"))
        << running.output();
    EXPECT_NE(read_text(data_file()).find("before"), std::string::npos);
}

TEST_F(BadInputTest, ACorruptSettingsFileIsKeptAsideAndTheRunStartsFromTheDefaults) {
    const std::string corrupt = "api { maxframerate 30 resolution < 800 ";
    fs::create_directories(_folder / "local");
    std::ofstream(_folder / "local" / "ivraquen.dov", std::ios::binary) << corrupt;
    const cRun result = run("''" + quitting_headless(_folder));
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_TRUE(has(result, "The settings file 'local/ivraquen.dov' could not be read")) << result.output;
    EXPECT_EQ(read_text(_folder / "local" / "ivraquen.dov.bad"), corrupt);
    EXPECT_NE(read_text(_folder / "local" / "ivraquen.dov").find("maxframerate 60"), std::string::npos);
}

// A folder in the place of the data file, a second bad file beside the first, or a bad entry
// after good ones: the project runs and saves, the good entries stay, and the earlier bad file
// stays as it was.
TEST_F(BadInputTest, UnreadableDataFilesAreKeptAsideAndTheProjectRuns) {
    const fs::path folder = project("write_local(\"saved\", 7);\ncreate_scene(\"game\");\n");
    const fs::path bad = data_file().string() + ".bad";
    struct Case {
        const char* name;
        void (*make)(const fs::path& data, const fs::path& bad);
        fs::path kept;                     // where the unreadable file ends up
        const char* entry_kept = "saved";  // a key the new file holds
    };
    const Case cases[] = {
        {"a folder",
         [](const fs::path& data, const fs::path&) { fs::create_directories(data / "inside"); }, bad},
        {"a second bad file",
         [](const fs::path& data, const fs::path& bad) {
             std::ofstream(bad, std::ios::binary) << "first";
             std::ofstream(data, std::ios::binary) << "second";
         },
         bad.string() + ".1"},
        // A fuzz seed cut inside a later entry: the entries before it ("count" the first) stay.
        {"a bad entry after good ones",
         [](const fs::path& data, const fs::path&) {
             fs::copy_file(fs::path(IVRAQUEN_TESTS_DIR) / "../../../fuzz/corpus/persistence_dat/cut_in_an_entry.dat",
                           data);
         },
         bad, "count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(_folder / "local");
        fs::create_directories(data_file().parent_path());
        c.make(data_file(), bad);
        const cRun result = run("'" + folder.string() + "'" + quitting_headless(_folder));
        EXPECT_EQ(result.exit_code, 0) << result.output;
        EXPECT_TRUE(has(result, "is kept as " + fs::relative(c.kept, _folder).string())) << result.output;
        EXPECT_TRUE(fs::exists(c.kept));
        EXPECT_NE(read_text(data_file()).find("saved"), std::string::npos);
        EXPECT_NE(read_text(data_file()).find(c.entry_kept), std::string::npos);
        if (c.kept != bad) {
            EXPECT_EQ(read_text(bad), "first");
        }
    }
}

TEST_F(BadInputTest, ANulByteInAScriptIsAnErrorWithItsPlace) {
    const char script[] = "create_scene(\"game\");\nInteger x = 1;\n  \0 x;\n";
    const fs::path folder = project(std::string(script, sizeof script - 1));
    const cRun result = run("'" + folder.string() + "'" + quitting_headless(_folder));
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_TRUE(has(result, "NUL byte")) << result.output;
    EXPECT_TRUE(has(result, "line 3, column 3")) << result.output;
}

// Two projects named "game" in two folders share local/ivraQuen/game.dat: B reads A's plain
// values but never runs the Function A stored, and keeps its own values from run to run.
TEST_F(BadInputTest, AProjectLoadsFunctionsOnlyFromAFileItsOwnFolderWrote) {
    const auto game = [&](const std::string& place, const std::string& script) {
        const fs::path folder = _folder / place / "game";
        fs::create_directories(folder);
        std::ofstream(folder / "main.quen", std::ios::binary) << script << "create_scene(\"game\");\n";
        return "'" + folder.string() + "'" + quitting_headless(_folder);
    };
    const std::string a = game("a",
                               "Function<Integer> code(Integer n) { console_print(\"A's code ran\\n\"); return n; };\n"
                               "write_local(\"code\", code);\nwrite_local(\"shared\", \"from A\");\n");
    const std::string b = game("b",
                               "Function<Integer> fallback(Integer n) { return 0; };\n"
                               "Function<Integer> f = read_local(\"code\", fallback);\n"
                               "console_print(\"B got \" + to_string(f(5)) + \" \" + read_local(\"shared\", \"-\") + \" \" + "
                               "to_string(read_local(\"mine\", 0)) + \"\\n\");\n"
                               "write_local(\"mine\", 7);\n");
    const cRun first_a = run(a);
    ASSERT_EQ(first_a.exit_code, 0) << first_a.output;
    const cRun first_b = run(b);
    EXPECT_EQ(first_b.exit_code, 0) << first_b.output;
    EXPECT_FALSE(has(first_b, "A's code ran")) << first_b.output;
    EXPECT_TRUE(has(first_b, "B got 0 from A 0")) << first_b.output;
    EXPECT_TRUE(has(first_b, "a Function stored by a project in another folder is not loaded")) << first_b.output;
    const cRun second_b = run(b);
    EXPECT_TRUE(has(second_b, "B got 0 from A 7")) << second_b.output;
    // A's own file again, once A has written it.
    run(a);
    fs::remove_all(_folder / "logs");
    const cRun again_a = run(a);
    EXPECT_FALSE(has(again_a, "not loaded")) << again_a.output;
}

TEST_F(BadInputTest, CommandLineNumbersAreReadWhole) {
    const cRun result = run("'' --maxframerate 1e999 --resolution -5 -5" + quitting_headless(_folder));
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_TRUE(has(result, "The command line's --maxframerate is ignored: \"1e999\" is not a whole number; "
                            "the setting keeps 60"))
        << result.output;
    EXPECT_FALSE(has(result, "Target frame rate: 1")) << result.output;
}

}  // namespace
}  // namespace Ivra::test
